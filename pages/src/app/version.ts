// The release shown in the settings and the release-notes popup.
export const APP_VERSION = '1.2.0';

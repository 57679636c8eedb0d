// The release shown in the settings and the release-notes popup. The bundler
// (and the unit tests' configuration) puts in the project's version from the
// root CMakeLists.txt, the one place it is written.
declare const __CARVELLE_VERSION__: string;

export const APP_VERSION: string = __CARVELLE_VERSION__;

// Values fixed when the pages are bundled. The bundler replaces
// __CARVELLE_SETTINGS__ with the contents of build-settings.json at the project
// root; tests and tools that import the sources directly get the defaults below.
// The release version is not among them: see app/version.ts.
export interface BuildSettings {
  /** Password that the first release gave its built-in profile. */
  loginPassword: string;
  cloudBaseUrl: string;
}

declare const __CARVELLE_SETTINGS__: Partial<BuildSettings> | undefined;

const injected: Partial<BuildSettings> =
  typeof __CARVELLE_SETTINGS__ === 'object' && __CARVELLE_SETTINGS__ !== null ? __CARVELLE_SETTINGS__ : {};

export const BUILD_SETTINGS: Readonly<BuildSettings> = Object.freeze({
  loginPassword: injected.loginPassword ?? '000000',
  cloudBaseUrl: injected.cloudBaseUrl ?? 'https://api.carvelle.invalid',
});

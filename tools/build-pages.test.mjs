// The bundler hands build-settings.json to the page code, the file CMake reads
// for the host's security policy: both sides use one cloud base address.
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { describe, expect, it } from 'vitest';
import { bundleDefines } from './build-pages.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');

async function bundledSettings(define) {
  const result = await esbuild.build({
    stdin: {
      contents: "import { BUILD_SETTINGS } from './pages/src/shared/build-settings'; globalThis.__seen = BUILD_SETTINGS;",
      resolveDir: ROOT,
      loader: 'ts',
    },
    bundle: true,
    write: false,
    format: 'iife',
    define,
    logLevel: 'silent',
  });
  const scope = {};
  new Function('globalThis', result.outputFiles[0].text)(scope);
  return scope.__seen;
}

describe('build settings in the bundle', () => {
  it('the bundled pages read build-settings.json, not their own defaults', async () => {
    const root = mkdtempSync(join(tmpdir(), 'carvelle-settings-'));
    writeFileSync(join(root, 'build-settings.json'),
      JSON.stringify({ loginPassword: '135790', cloudBaseUrl: 'https://cloud.example.test' }));
    writeFileSync(join(root, 'CMakeLists.txt'), 'project(carvelle VERSION 9.8.7 LANGUAGES CXX)\n');
    expect(await bundledSettings(bundleDefines(root)))
      .toEqual({ loginPassword: '135790', cloudBaseUrl: 'https://cloud.example.test' });
  });

  it('with the project\'s file', async () => {
    const file = JSON.parse(readFileSync(join(ROOT, 'build-settings.json'), 'utf8'));
    expect((await bundledSettings(bundleDefines())).cloudBaseUrl).toBe(file.cloudBaseUrl);
  });
});

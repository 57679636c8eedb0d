import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { APP_VERSION } from '../pages/src/app/version';
import { bundleDefines } from './build-pages.mjs';
import { parseProjectVersion, projectVersion } from './project-version.mjs';

describe('the release version from CMakeLists.txt', () => {
  it.each([
    ['one line', 'cmake_minimum_required(VERSION 3.22)\nproject(carvelle VERSION 1.2.0 LANGUAGES C CXX ASM)\n', '1.2.0'],
    ['arguments on several lines', 'project(\n  carvelle\n  VERSION 10.20.30\n  LANGUAGES CXX)\n', '10.20.30'],
    ['upper-case command, version last', 'PROJECT(carvelle VERSION 2.0.1)', '2.0.1'],
  ])('reads %s', (_, text, version) => {
    expect(parseProjectVersion(text)).toBe(version);
  });

  it.each([
    ['no project line', 'cmake_minimum_required(VERSION 3.22)\n'],
    ['another project', 'project(other VERSION 1.0.0)'],
    ['a project without a version', 'project(carvelle LANGUAGES CXX)\nset(X VERSION 9.9.9)'],
    ['a version that is not x.y.z', 'project(carvelle VERSION 1.2)'],
    ['a version with a suffix', 'project(carvelle VERSION 1.2.0-rc1)'],
  ])('refuses %s', (_, text) => {
    expect(() => parseProjectVersion(text)).toThrow(/project\(carvelle VERSION/);
  });

  it('is what the pages show and what the bundler puts in', () => {
    const version = projectVersion();
    expect(version).toMatch(/^\d+\.\d+\.\d+$/);
    expect(APP_VERSION).toBe(version);
    expect(bundleDefines().__CARVELLE_VERSION__).toBe(JSON.stringify(version));
  });

  it('bundles build-settings.json as the settings global', () => {
    const root = mkdtempSync(join(tmpdir(), 'carvelle-version-'));
    try {
      writeFileSync(join(root, 'CMakeLists.txt'), 'project(carvelle VERSION 3.4.5)\n');
      writeFileSync(join(root, 'build-settings.json'), '{"loginPassword":"123456","cloudBaseUrl":"https://x.invalid"}');
      expect(bundleDefines(root)).toEqual({
        __CARVELLE_VERSION__: '"3.4.5"',
        __CARVELLE_SETTINGS__: '{"loginPassword":"123456","cloudBaseUrl":"https://x.invalid"}',
      });
    } finally {
      rmSync(root, { recursive: true, force: true });
    }
  });
});

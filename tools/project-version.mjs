// The release version, read from the project line of the root CMakeLists.txt:
// the one place it is written. The page bundler and the unit tests take it
// from here, the host and the package from CMake itself.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');

/** The VERSION of `project(carvelle VERSION x.y.z …)` in a CMakeLists text. */
export function parseProjectVersion(cmakeText) {
  const match = /^\s*project\s*\(\s*carvelle\b[^)]*?\bVERSION\s+(\d+\.\d+\.\d+)(?=[\s)])/im.exec(cmakeText);
  if (!match) throw new Error('CMakeLists.txt 里没有 project(carvelle VERSION x.y.z)');
  return match[1];
}

export function projectVersion(root = ROOT) {
  return parseProjectVersion(readFileSync(join(root, 'CMakeLists.txt'), 'utf8'));
}

// Build step: copies the pictures the datasets name from the sprite package into
// outDir/assets/… under our names. The list is tools/images/manifest.json, written by the
// dataset generator, so the archive holds exactly the files the datasets reference.
import { readFile, mkdir, copyFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { PACKAGE_DIR } from './sprites.mjs';

const MANIFEST = resolve(dirname(fileURLToPath(import.meta.url)), 'manifest.json');

export async function readManifest(path = MANIFEST) {
  const data = JSON.parse(await readFile(path, 'utf8'));
  if (!Array.isArray(data.files)) throw new Error(`image manifest ${path} has no file list`);
  return data.files;
}

/** Copies every manifest entry; returns the number of files written. */
export async function copyImages(outDir, { manifestPath = MANIFEST, packageDir = PACKAGE_DIR } = {}) {
  const files = await readManifest(manifestPath);
  const made = new Set();
  const missing = [];
  let copied = 0;
  const queue = files.slice();
  const worker = async () => {
    for (let entry = queue.shift(); entry; entry = queue.shift()) {
      const [to, from] = entry;
      if (to.includes('..') || from.includes('..')) throw new Error(`image manifest entry leaves its folder: ${to}`);
      const target = join(outDir, 'assets', to);
      const dir = dirname(target);
      if (!made.has(dir)) { await mkdir(dir, { recursive: true }); made.add(dir); }
      try {
        await copyFile(join(packageDir, from), target);
        copied++;
      } catch (err) {
        if (err.code === 'ENOENT') missing.push(from); else throw err;
      }
    }
  };
  await Promise.all(Array.from({ length: 16 }, worker));
  if (missing.length) throw new Error(`sprite package lacks ${missing.length} files, e.g. ${missing.slice(0, 3).join(', ')}; run npm install`);
  return copied;
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const out = resolve(process.argv[2] ?? 'build/pages');
  copyImages(out).then((n) => console.log(`copied ${n} images into ${out}/assets`), (err) => { console.error(err.message); process.exit(1); });
}

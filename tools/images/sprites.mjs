// What the sprite package offers, by file base name, and the asset names we give its files.
// The generator and the copy step share this so datasets only name files that get copied.
import { existsSync, readdirSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

export const PACKAGE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), '../../node_modules/pokesprite-images');

const pad = (n, width) => String(n).padStart(width, '0');
/** Three digits, four from 1000 up: the species number as image names spell it. */
export const pad3 = (n) => pad(n, n >= 1000 ? 4 : 3);
export const pad4 = (n) => pad(n, 4);

function listPng(dir) {
  return existsSync(dir) ? readdirSync(dir).filter((f) => f.endsWith('.png')).map((f) => f.slice(0, -4)).sort() : [];
}

/** Index of the box sprites: base name → package-relative paths of the four variants. */
export function spriteIndex(packageDir = PACKAGE_DIR) {
  const base = join(packageDir, 'pokemon-gen8');
  const sets = {
    regular: new Set(listPng(join(base, 'regular'))),
    shiny: new Set(listPng(join(base, 'shiny'))),
    femaleRegular: new Set(listPng(join(base, 'regular', 'female'))),
    femaleShiny: new Set(listPng(join(base, 'shiny', 'female'))),
  };
  const femaleOnly = (name) => name.startsWith('female:') && sets.femaleRegular.has(name.slice(7));
  return {
    has: (name) => sets.regular.has(name) || femaleOnly(name),
    all: () => [...sets.regular],
    files(name) {
      if (femaleOnly(name)) {
        const base = name.slice(7);
        return {
          regular: `pokemon-gen8/regular/female/${base}.png`,
          shiny: sets.femaleShiny.has(base) ? `pokemon-gen8/shiny/female/${base}.png` : null,
          female: null,
          femaleShiny: null,
        };
      }
      if (!sets.regular.has(name)) return null;
      return {
        regular: `pokemon-gen8/regular/${name}.png`,
        shiny: sets.shiny.has(name) ? `pokemon-gen8/shiny/${name}.png` : null,
        female: sets.femaleRegular.has(name) ? `pokemon-gen8/regular/female/${name}.png` : null,
        femaleShiny: sets.femaleShiny.has(name) ? `pokemon-gen8/shiny/female/${name}.png` : null,
      };
    },
  };
}

/** Base names of the files of one package folder (balls, ribbons, marks …). */
export function folderIndex(relDir, packageDir = PACKAGE_DIR) {
  return listPng(join(packageDir, relDir));
}

/** Every item icon of the package: base name → package-relative path (first folder wins). */
export function itemIconIndex(packageDir = PACKAGE_DIR) {
  const root = join(packageDir, 'items');
  const out = new Map();
  if (!existsSync(root)) return out;
  for (const group of readdirSync(root).sort()) {
    for (const name of listPng(join(root, group))) {
      if (!out.has(name)) out.set(name, `items/${group}/${name}.png`);
    }
  }
  return out;
}

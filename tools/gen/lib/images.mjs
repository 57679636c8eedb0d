// The image plan: every asset a dataset names is registered here with the package file it
// is copied from, so a dataset can only reference files that the copy step will produce.
import { spriteIndex, pad3, pad4 } from '../../images/sprites.mjs';

const EMPTY = { default: '', shiny: '', sprite: '', female: '', female_shiny: '' };

export function createImagePlan(packageDir) {
  const sprites = spriteIndex(packageDir);
  const copies = new Map(); // asset path under assets/ → package-relative source
  const missing = [];
  const used = new Set();

  const add = (from, to) => {
    const prev = copies.get(to);
    if (prev && prev !== from) throw new Error(`two sources for ${to}: ${prev}, ${from}`);
    copies.set(to, from);
    return to;
  };

  function formImages(speciesId, formSlug, candidates, pokemonId) {
    const name = candidates.find((c) => sprites.has(c));
    if (!name) { missing.push(`${speciesId} ${formSlug}`); return { ...EMPTY }; }
    used.add(name);
    const f = sprites.files(name);
    const boxName = pokemonId != null ? (pokemonId > 10000 ? String(pokemonId) : pad4(pokemonId))
      : `${pad4(speciesId)}_${formSlug}`;
    const stem = `${pad3(speciesId)}_${formSlug}`;
    return {
      default: `assets/${add(f.regular, `box_sprites/regular/${boxName}.png`)}`,
      shiny: f.shiny ? `assets/${add(f.shiny, `box_sprites/shiny/${boxName}.png`)}` : '',
      sprite: add(f.regular, `images/${stem}_sprite.png`),
      female: f.female ? add(f.female, `images/${stem}_female.png`) : '',
      female_shiny: f.femaleShiny ? add(f.femaleShiny, `images/${stem}_female_shiny.png`) : '',
    };
  }

  function speciesImages(speciesId, slug, defaultForm) {
    return defaultForm ? { ...defaultForm.images } : { ...EMPTY };
  }

  return {
    add,
    formImages,
    speciesImages,
    missing,
    unusedSprites: () => sprites.all().filter((n) => !used.has(n)),
    /** Sorted [asset path, package path] pairs for the copy step. */
    manifest: () => [...copies].sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0)),
  };
}

// Species names and pictures as the home page and the goal board draw them;
// a species without a picture gets the shared placeholder tile, never a broken image.

import { getDataLookups } from '../../shared/data/lookups';
import { safeImageAddress } from '../../shared/data/paths';
import { indexImageOf } from '../../shared/rules';
import { escapeAttr, padSpeciesNumber } from '../../shared/ui/escape';
import { pokemonPlaceholderHtml, type PictureFrame } from '../../shared/ui/pokemon-picture';

export function speciesName(id: number): string {
  return getDataLookups().speciesById.get(id)?.name_zh || `#${padSpeciesNumber(id)}`;
}

export function speciesPicture(id: number, mode: 'sprite' | 'shiny' | 'default' = 'sprite'): string {
  const species = getDataLookups().speciesById.get(id);
  if (!species) return '';
  return safeImageAddress(indexImageOf(species, species.forms?.[0], mode));
}

/**
 * An <img> of the species, or the shared placeholder tile in the frame the
 * picture would fill ("1x" for the wall's cells, "half" for the small thumbs).
 */
export function speciesImg(id: number, cls: string, mode: 'sprite' | 'shiny' | 'default' = 'sprite', frame: PictureFrame = 'half'): string {
  const src = speciesPicture(id, mode);
  const name = speciesName(id);
  if (!src) {
    const species = getDataLookups().speciesById.get(id);
    return pokemonPlaceholderHtml({ id, nameZh: species?.name_zh ?? '', types: species?.types }, { frame, className: cls });
  }
  return `<img class="${escapeAttr(cls)}" src="${escapeAttr(src)}" alt="${escapeAttr(name)}" loading="lazy" decoding="async">`;
}

/** Replaces a picture that failed to load with the flat placeholder, or hides one marked data-hide-broken (bound once per container). */
export function bindPictureFallback(root: HTMLElement): void {
  if (root.dataset.pictureFallback) return;
  root.dataset.pictureFallback = '1';
  root.addEventListener('error', (event) => {
    const img = event.target;
    if (!(img instanceof HTMLImageElement) || img.classList.contains('img-placeholder')) return;
    // A picture beside its own text (a game logo) just goes; the others leave a placeholder.
    if (img.hasAttribute('data-hide-broken')) {
      img.hidden = true;
      return;
    }
    const span = document.createElement('span');
    span.className = `${img.className} img-placeholder`;
    span.setAttribute('role', 'img');
    span.setAttribute('aria-label', img.alt);
    img.replaceWith(span);
  }, true);
}

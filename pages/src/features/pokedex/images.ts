// Which picture a Pokédex card or detail shows in each image mode, and which modes a
// form has at all (the detail offers only those).

import { getDataLookups } from '../../shared/data/lookups';
import { homeImageOf, homeModeLabel, homeVariantCode, imageVariantCode, indexImageOf, IMAGE_MODE_LABELS } from '../../shared/data/forms';
import { escapeAttr } from '../../shared/ui/escape';
import { pokemonPlaceholderHtml, type PictureFrame } from '../../shared/ui/pokemon-picture';
import { safeImageAddress } from '../../shared/data/paths';
import type { FormRecord, SpeciesRecord } from '../../shared/data/types';

export type DetailImageMode = 'default' | 'shiny' | 'sprite' | 'female' | 'home_default' | 'home_shiny' | 'home_female' | 'home_female_shiny';

function models(speciesId: number) {
  return getDataLookups().modelImages?.[String(speciesId)]?.images;
}

const HOME: Record<string, 'default' | 'shiny' | 'female' | 'female_shiny'> = {
  home_default: 'default', home_shiny: 'shiny', home_female: 'female', home_female_shiny: 'female_shiny',
};

/** The picture of a form in a mode (HOME modes from the model images, else the index images), made safe; '' when none. */
export function formImage(species: SpeciesRecord, form: FormRecord, mode: string): string {
  if (HOME[mode]) {
    const home = homeImageOf(models(species.id), homeVariantCode(form, species.name_en), HOME[mode]);
    if (home) return safeImageAddress(home);
    return safeImageAddress(indexImageOf(species, form, mode === 'home_shiny' || mode === 'home_female_shiny' ? 'shiny' : 'default'));
  }
  const indexMode = mode === 'shiny' ? 'shiny' : mode === 'sprite' ? 'sprite' : mode === 'female' ? 'female' : 'default';
  return safeImageAddress(indexImageOf(species, form, indexMode));
}

/** The image modes a form really has a picture for, with their labels. */
export function imageModesOf(species: SpeciesRecord, form: FormRecord): { mode: DetailImageMode; label: string }[] {
  const own = form.images ?? species.images;
  const out: { mode: DetailImageMode; label: string }[] = [];
  if (own?.default) out.push({ mode: 'default', label: IMAGE_MODE_LABELS.default });
  if (own?.shiny) out.push({ mode: 'shiny', label: IMAGE_MODE_LABELS.shiny });
  if (own?.sprite) out.push({ mode: 'sprite', label: IMAGE_MODE_LABELS.sprite });
  if (own?.female || (form.name === species.name_en && species.images?.female)) out.push({ mode: 'female', label: IMAGE_MODE_LABELS.female });
  const list = models(species.id)?.filter((m) => m?.local) ?? [];
  const code = homeVariantCode(form, species.name_en);
  const has = (mode: string) => list.some((m) => m.mode === mode && [code, ''].includes(imageVariantCode(m)));
  if (has('default')) out.push({ mode: 'home_default', label: homeModeLabel('home_default', species.has_gender_diff) });
  if (has('shiny')) out.push({ mode: 'home_shiny', label: homeModeLabel('home_shiny', species.has_gender_diff) });
  if (has('female')) out.push({ mode: 'home_female', label: IMAGE_MODE_LABELS.home_female });
  if (has('female_shiny')) out.push({ mode: 'home_female_shiny', label: IMAGE_MODE_LABELS.home_female_shiny });
  return out;
}

/** An image tag, or an honest placeholder when no source has a picture. */
export function imageTag(src: string, alt: string, className: string): string {
  return src
    ? `<img class="${escapeAttr(className)}" src="${escapeAttr(src)}" alt="${escapeAttr(alt)}" loading="lazy" decoding="async">`
    : `<span class="${escapeAttr(className)} dex-no-picture" role="img" aria-label="${escapeAttr(alt)}（暂无图片）"><span>暂无图片</span></span>`;
}

/**
 * A Pokémon's picture, or the shared placeholder tile (number, Chinese name,
 * type colours) in the frame the picture would fill.
 */
export function pokemonImageTag(src: string, species: SpeciesRecord, className: string, frame: PictureFrame, form?: FormRecord | null): string {
  if (src) return imageTag(src, species.name_zh, `${className} is-pixel`);
  const types = form?.types?.length ? form.types : species.types;
  return pokemonPlaceholderHtml({ id: species.id, nameZh: species.name_zh, types }, { frame, className });
}

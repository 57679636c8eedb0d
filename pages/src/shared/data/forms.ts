// Forms the index does not list (cosmetic forms completed from the HOME model
// images), HOME variant codes, and which image a form shows in each mode.
import { assetPath } from './paths';
import type { FormRecord, ModelImage, SpeciesRecord } from './types';

import FORM_TABLES from './form-tables.json';

/** A species' cosmetic forms as [key, HOME variant code]; every model code for the species that lists none. */
type FormList = readonly (readonly [key: string, code: string])[] | 'all-model-codes';

// The tables are shared with the dataset generator, so both always agree.
const cosmeticTable = FORM_TABLES.cosmeticForms as unknown as Record<string, [string, string][] | null>;

/** Species whose form list is completed from the model images, and how. */
export const COSMETIC_FORMS: Readonly<Record<string, FormList>> = Object.freeze(
  Object.fromEntries(
    Object.entries(cosmeticTable).map(([slug, forms]): [string, FormList] => [slug, forms ?? 'all-model-codes']),
  ),
);

const REPLACING_DEFAULT = new Set<string>(FORM_TABLES.replacingDefault);

/** HOME variant codes of form slugs that the word rules below do not give. */
export const FORM_CODES: Readonly<Record<string, string>> = Object.freeze({ ...FORM_TABLES.formCodes });

/** The letters after the number in a HOME model file name ("HOME_003M.png" → "M"), from the wiki file page, address or local name. */
export function modelVariantCode(image: Pick<ModelImage, 'local' | 'url' | 'file_page'>): string {
  for (const source of [image.file_page, image.url, image.local]) {
    const text = decodeSafely(String(source ?? ''));
    const file = text.slice(text.lastIndexOf('/') + 1);
    const match = /HOME_?\d+([A-Za-z]*)\.\w+$/i.exec(file) ?? /HOME_?\d+([A-Za-z]*)/i.exec(file);
    if (match) return match[1].toUpperCase();
  }
  return '';
}

function decodeSafely(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/** The code a model image carries: its explicit code field when the dataset has one, else from its name. */
export function imageVariantCode(image: ModelImage & { variant?: string; code?: string }): string {
  if (typeof image.variant === 'string') return image.variant;
  if (typeof image.code === 'string') return image.code;
  return modelVariantCode(image);
}

const WORD_CODES: readonly (readonly [string, string])[] = [
  ['alola', 'A'], ['galar', 'G'], ['hisui', 'H'], ['paldea', 'P'], ['orange', 'O'], ['blue', 'B'],
  ['white', 'W'], ['yellow', 'Y'], ['red', ''], ['eternal', 'E'],
];

/** The HOME variant code of a form of a species. */
export function homeVariantCode(form: Pick<FormRecord, 'name'> & { home_variant?: string }, speciesSlug: string): string {
  if (typeof form.home_variant === 'string') return form.home_variant;
  const slug = String(form.name ?? '');
  if (Object.prototype.hasOwnProperty.call(FORM_CODES, slug)) return FORM_CODES[slug];
  const rest = slug.startsWith(`${speciesSlug}-`) ? slug.slice(speciesSlug.length + 1) : slug === speciesSlug ? '' : slug;
  const words = rest.split('-').filter(Boolean);
  if (words.includes('gmax')) return 'GM';
  if (words.includes('mega')) {
    if (words.includes('x')) return 'MX';
    if (words.includes('y')) return 'MY';
    return 'M';
  }
  for (const [word, code] of WORD_CODES) if (words.includes(word)) return code;
  return '';
}

function localImages(images: readonly ModelImage[] | undefined): ModelImage[] {
  return (images ?? []).filter((image) => image && typeof image.local === 'string' && image.local);
}

function codesOf(images: readonly ModelImage[]): Set<string> {
  return new Set(images.map((image) => imageVariantCode(image)));
}

function findModel(images: readonly ModelImage[], mode: string, code: string): ModelImage | undefined {
  return images.find((image) => image.mode === mode && imageVariantCode(image) === code);
}

/** Adds the cosmetic forms of one species from its model images (the record is not changed). */
export function withCosmeticForms(species: SpeciesRecord, models: readonly ModelImage[] | undefined): SpeciesRecord {
  const list = COSMETIC_FORMS[species.name_en];
  const images = localImages(models);
  if (!list || !images.length || !species.forms?.length) return species;
  const available = codesOf(images);
  const pairs: (readonly [string, string])[] = list === 'all-model-codes'
    ? Array.from(available).filter((code) => code && code !== 'GM').sort().map((code) => [code.toLowerCase(), code] as const)
    : list.filter(([, code]) => available.has(code));
  const defaultForm = species.forms.find((form) => form.is_default) ?? species.forms[0];
  const existing = new Set(species.forms.map((form) => form.name));
  const added: FormRecord[] = [];
  for (const [key, code] of pairs) {
    const name = `${species.name_en}-${key}`;
    if (existing.has(name)) continue;
    existing.add(name);
    const homeDefault = code ? findModel(images, 'default', code) : undefined;
    const homeShiny = code ? findModel(images, 'shiny', code) : undefined;
    const formImages = code
      ? { default: homeDefault ? assetPath(homeDefault.local) : '', shiny: homeShiny ? assetPath(homeShiny.local) : '', sprite: '', female: '', female_shiny: '' }
      : { ...defaultForm.images };
    added.push({
      pokemon_id: species.id,
      name,
      is_default: false,
      home_variant: code,
      types: defaultForm.types,
      images: formImages,
    });
  }
  if (!added.length) return species;
  const forms = REPLACING_DEFAULT.has(species.name_en)
    ? [...added, ...species.forms.filter((form) => form !== defaultForm)]
    : [...species.forms, ...added];
  return { ...species, forms };
}

export type HomeMode = 'default' | 'shiny' | 'female' | 'female_shiny';

const HOME_MODE_ORDER: Record<HomeMode, readonly string[]> = {
  default: ['default', 'shiny'],
  shiny: ['shiny', 'default'],
  female: ['female', 'default', 'shiny'],
  female_shiny: ['female_shiny', 'shiny', 'female', 'default'],
};

/** The HOME model image of a form in a mode, or "" (the pages then use the index images). */
export function homeImageOf(models: readonly ModelImage[] | undefined, code: string, mode: HomeMode): string {
  const images = localImages(models);
  if (!images.length) return '';
  const modes = HOME_MODE_ORDER[mode];
  for (const wanted of [code, '']) {
    for (const candidate of modes) {
      const hit = findModel(images, candidate, wanted);
      if (hit) return assetPath(hit.local);
    }
  }
  for (const candidate of modes) {
    const hit = images.find((image) => image.mode === candidate);
    if (hit) return assetPath(hit.local);
  }
  return '';
}

export type IndexMode = 'default' | 'shiny' | 'sprite' | 'female' | 'female_shiny';

/** The index image of a form: its own image of the mode, else default, shiny, sprite; female forms first take the species' female images. */
export function indexImageOf(species: Pick<SpeciesRecord, 'images'>, form: Pick<FormRecord, 'name' | 'images'>, mode: IndexMode): string {
  const own = form.images ?? ({} as FormRecord['images']);
  const female = String(form.name ?? '').endsWith('-female');
  const candidates: string[] = [];
  if (female && (mode === 'default' || mode === 'shiny' || mode === 'female' || mode === 'female_shiny')) {
    const femaleMode = mode === 'shiny' || mode === 'female_shiny' ? 'female_shiny' : 'female';
    candidates.push(own[mode], own[femaleMode], species.images?.[femaleMode]);
  } else {
    candidates.push(own[mode]);
  }
  candidates.push(own.default, own.shiny, own.sprite);
  const hit = candidates.find((path) => typeof path === 'string' && path);
  return hit ? assetPath(hit) : '';
}

export const IMAGE_MODE_LABELS = Object.freeze({
  default: '普通贴图',
  shiny: '闪光贴图',
  sprite: '像素贴图',
  female: '像素雌性贴图',
  home_female: '雌性建模',
  home_female_shiny: '雌性闪光',
});

/** The label of a HOME mode, which names the male model for species with gender differences. */
export function homeModeLabel(mode: 'home_default' | 'home_shiny', hasGenderDiff: boolean): string {
  if (mode === 'home_default') return hasGenderDiff ? '雄性建模' : '普通建模';
  return hasGenderDiff ? '雄性闪光' : '闪光建模';
}

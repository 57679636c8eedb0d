// Forms the index does not list (cosmetic forms completed from the HOME model
// images), HOME variant codes, and which image a form shows in each mode.
import { assetPath } from './paths';
import type { FormRecord, ModelImage, SpeciesRecord } from './types';

type FormList = readonly (readonly [key: string, code: string])[] | 'all-model-codes';

const TYPE_KEYS = ['fighting', 'flying', 'poison', 'ground', 'rock', 'bug', 'ghost', 'steel', 'fire', 'water', 'grass', 'electric', 'psychic', 'ice', 'dragon', 'dark', 'fairy'];
const typeForms = TYPE_KEYS.map((type) => [type, type.toUpperCase()] as const);
const flowerForms = [['red', ''], ['orange', 'O'], ['blue', 'B'], ['white', 'W'], ['yellow', 'Y']] as const;
const unownForms = [
  ...'bcdefghijklmnopqrstuvwxyz'.split('').map((letter) => [letter, letter.toUpperCase()] as const),
  ['exclamation', 'EX'] as const,
  ['question', 'QU'] as const,
];

/** Species whose form list is completed from the model images, and how. */
export const COSMETIC_FORMS: Readonly<Record<string, FormList>> = Object.freeze<Record<string, FormList>>({
  flabebe: flowerForms,
  floette: flowerForms,
  florges: flowerForms,
  unown: unownForms,
  burmy: [['sandy', 'S'], ['trash', 'G']],
  cherrim: [['sunshine', 'S']],
  shellos: [['east', 'E']],
  gastrodon: [['east', 'E']],
  arceus: typeForms,
  silvally: typeForms,
  deerling: [['summer', 'S'], ['autumn', 'A'], ['winter', 'W']],
  sawsbuck: [['summer', 'S'], ['autumn', 'A'], ['winter', 'W']],
  genesect: [['shock', 'S'], ['burn', 'B'], ['chill', 'C'], ['douse', 'D']],
  vivillon: [
    ['icy-snow', 'ICY'], ['polar', 'POL'], ['tundra', 'TUN'], ['continental', 'CON'], ['garden', 'GAR'],
    ['elegant', 'ELE'], ['modern', 'MOD'], ['marine', 'MAR'], ['archipelago', 'ARC'], ['high-plains', 'HIG'],
    ['sandstorm', 'SAN'], ['river', 'RIV'], ['monsoon', 'MON'], ['savanna', 'SAV'], ['sun', 'SUN'],
    ['ocean', 'OCE'], ['jungle', 'JUN'], ['fancy', 'FAN'], ['poke-ball', 'POK'],
  ],
  furfrou: [
    ['heart', 'HE'], ['star', 'ST'], ['diamond', 'DI'], ['debutante', 'DE'], ['matron', 'MA'],
    ['dandy', 'DA'], ['la-reine', 'LA'], ['kabuki', 'KA'], ['pharaoh', 'PH'],
  ],
  xerneas: [['neutral', 'N']],
  alcremie: 'all-model-codes',
  sinistea: [['phony', 'P'], ['antique', 'A']],
  polteageist: [['phony', 'P'], ['antique', 'A']],
  poltchageist: [['counterfeit', 'C'], ['artisan', 'A']],
  sinistcha: [['unremarkable', 'U'], ['masterpiece', 'M']],
});

const REPLACING_DEFAULT = new Set(['flabebe', 'floette', 'florges']);

/** HOME variant codes of form slugs that the word rules below do not give. */
export const FORM_CODES: Readonly<Record<string, string>> = Object.freeze({
  'pikachu-original-cap': 'O',
  'pikachu-hoenn-cap': 'H',
  'pikachu-sinnoh-cap': 'S',
  'pikachu-unova-cap': 'U',
  'pikachu-kalos-cap': 'K',
  'pikachu-alola-cap': 'A',
  'pikachu-partner-cap': 'P',
  'pikachu-world-cap': 'W',
  'tauros-paldea-combat-breed': 'PA',
  'tauros-paldea-blaze-breed': 'PB',
  'tauros-paldea-aqua-breed': 'PC',
  'castform-sunny': 'S',
  'castform-rainy': 'R',
  'castform-snowy': 'H',
  'absol-mega-z': 'MZ',
  'kyogre-primal': 'P',
  'groudon-primal': 'P',
  'deoxys-attack': 'A',
  'deoxys-defense': 'D',
  'deoxys-speed': 'S',
  'wormadam-sandy': 'S',
  'wormadam-trash': 'G',
  'garchomp-mega-z': 'MZ',
  'lucario-mega-z': 'MZ',
  'rotom-heat': 'H',
  'rotom-wash': 'W',
  'rotom-frost': 'F',
  'rotom-fan': 'FA',
  'rotom-mow': 'M',
  'dialga-origin': 'O',
  'palkia-origin': 'O',
  'giratina-origin': 'O',
  'shaymin-sky': 'S',
  'darmanitan-zen': 'Z',
  'darmanitan-galar-standard': 'G',
  'darmanitan-galar-zen': 'GZ',
  'tornadus-therian': 'T',
  'thundurus-therian': 'T',
  'landorus-therian': 'T',
  'kyurem-black': 'B',
  'kyurem-white': 'W',
  'keldeo-resolute': 'R',
  'meloetta-pirouette': 'P',
  'greninja-ash': 'A',
  'aegislash-blade': 'B',
  'pumpkaboo-small': 'SM',
  'pumpkaboo-large': 'LA',
  'pumpkaboo-super': 'SU',
  'gourgeist-small': 'SM',
  'gourgeist-large': 'LA',
  'gourgeist-super': 'SU',
  'zygarde-10-power-construct': 'T',
  'zygarde-complete': 'C',
  'zygarde-10': 'T',
  'hoopa-unbound': 'U',
  'oricorio-pom-pom': 'PO',
  'oricorio-pau': 'PA',
  'oricorio-sensu': 'SE',
  'lycanroc-midnight': 'MN',
  'lycanroc-dusk': 'D',
  'wishiwashi-school': 'SC',
  'minior-red-meteor': '',
  'minior-orange-meteor': '',
  'minior-yellow-meteor': '',
  'minior-green-meteor': '',
  'minior-blue-meteor': '',
  'minior-indigo-meteor': '',
  'minior-violet-meteor': '',
  'minior-red': 'R',
  'minior-orange': 'O',
  'minior-yellow': 'Y',
  'minior-green': 'G',
  'minior-blue': 'B',
  'minior-indigo': 'I',
  'minior-violet': 'V',
  'mimikyu-busted': 'B',
  'mimikyu-totem-busted': 'B',
  'necrozma-dusk': 'DM',
  'necrozma-dawn': 'DW',
  'necrozma-ultra': 'U',
  'magearna-original': 'O',
  'magearna-mega': 'M',
  'magearna-original-mega': 'OM',
  'cramorant-gulping': 'GU',
  'cramorant-gorging': 'GO',
  'toxtricity-low-key': 'L',
  'toxtricity-amped-gmax': 'GM',
  'toxtricity-low-key-gmax': 'GM',
  'eiscue-noice': 'NF',
  'morpeko-hangry': 'HM',
  'zacian-crowned': 'C',
  'zamazenta-crowned': 'C',
  'eternatus-eternamax': 'E',
  'urshifu-rapid-strike': 'R',
  'urshifu-single-strike-gmax': 'GM',
  'urshifu-rapid-strike-gmax': 'RGM',
  'zarude-dada': 'D',
  'calyrex-ice': 'I',
  'calyrex-shadow': 'S',
  'ursaluna-bloodmoon': 'B',
  'enamorus-therian': 'T',
  'maushold-family-of-four': 'F',
  'maushold-family-of-three': '',
  'palafin-hero': 'H',
  'tatsugiri-droopy': 'D',
  'tatsugiri-stretchy': 'S',
  'tatsugiri-curly-mega': 'M',
  'tatsugiri-droopy-mega': 'DM',
  'tatsugiri-stretchy-mega': 'SM',
  'dudunsparce-three-segment': 'TH',
  'gimmighoul-roaming': 'R',
  'ogerpon-wellspring-mask': 'W',
  'ogerpon-hearthflame-mask': 'H',
  'ogerpon-cornerstone-mask': 'C',
  'terapagos-terastal': 'T',
  'terapagos-stellar': 'S'
});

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

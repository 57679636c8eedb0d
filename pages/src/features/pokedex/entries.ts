// The Pokédex as a list: its entries (species and the forms that get a card of their
// own), the view state with its filters and sorts, and the step that turns one into the
// other. DOM-free; the view draws what `filterAndSort` answers.

import type { FormRecord, SpeciesRecord, TypeRef } from '../../shared/data/types';
import { hasCountedForms, isCountedForm } from '../../shared/rules';
import { normaliseSearchName } from '../../app/quick-nav/search';

export const REGIONAL_WORDS = Object.freeze({ alola: '阿罗拉', galar: '伽勒尔', hisui: '洗翠', paldea: '帕底亚' } as const);
export type RegionWord = keyof typeof REGIONAL_WORDS;

export const GENERATIONS: readonly { n: number; label: string; from: number; to: number }[] = Object.freeze([
  { n: 1, label: 'I', from: 1, to: 151 }, { n: 2, label: 'II', from: 152, to: 251 }, { n: 3, label: 'III', from: 252, to: 386 },
  { n: 4, label: 'IV', from: 387, to: 493 }, { n: 5, label: 'V', from: 494, to: 649 }, { n: 6, label: 'VI', from: 650, to: 721 },
  { n: 7, label: 'VII', from: 722, to: 809 }, { n: 8, label: 'VIII', from: 810, to: 905 }, { n: 9, label: 'IX', from: 906, to: 1025 },
]);

export function generationOf(speciesId: number): number {
  return GENERATIONS.find((g) => speciesId >= g.from && speciesId <= g.to)?.n ?? 0;
}

export const PAGE_SIZE = 72;

export interface PokedexEntry {
  species: SpeciesRecord;
  form: FormRecord;
  formIndex: number;
  /** Favourite key: species number ":" form index. */
  key: string;
  isRegional: boolean;
  region: RegionWord | '';
  /** The form's Chinese name ('' for the default form). */
  formName: string;
  types: readonly TypeRef[];
  /** Lower-case search text: numbers with and without padding and "#", names, the form name. */
  searchText: string;
}

function words(form: FormRecord, species: SpeciesRecord): string[] {
  const slug = String(form.name ?? '');
  const rest = slug.startsWith(`${species.name_en}-`) ? slug.slice(species.name_en.length + 1) : '';
  return rest.split('-').filter(Boolean);
}

/** The regional word of a form's name, unless it is a totem or cap form. */
export function regionOfForm(form: FormRecord, species: SpeciesRecord): RegionWord | '' {
  const w = words(form, species);
  if (w.includes('totem') || w.includes('cap')) return '';
  return (Object.keys(REGIONAL_WORDS) as RegionWord[]).find((word) => w.includes(word)) ?? '';
}

/** A form's Chinese name: the dataset's `form_zh` (older data: `name_zh`), '' for the default form. */
export function formNameOf(species: SpeciesRecord, formIndex: number): string {
  const form = species.forms?.[formIndex];
  if (!form || formIndex === 0) return '';
  const zh = typeof form.form_zh === 'string' ? form.form_zh : typeof form.name_zh === 'string' ? form.name_zh : '';
  return zh || words(form, species).join(' ');
}

function pad(n: number): string {
  return String(n).padStart(3, '0');
}

function pad4(n: number): string {
  return String(n).padStart(4, '0');
}

function entryOf(species: SpeciesRecord, form: FormRecord, formIndex: number): PokedexEntry {
  const region = formIndex === 0 ? '' : regionOfForm(form, species);
  const formName = formNameOf(species, formIndex);
  const types = form.types?.length ? form.types : species.types ?? [];
  const text = [
    String(species.id), pad(species.id), `#${pad(species.id)}`, `#${species.id}`, `#${pad4(species.id)}`, species.name_zh, species.name_en, form.name, formName,
    region ? REGIONAL_WORDS[region] : '',
  ].filter(Boolean).join(' ').toLowerCase();
  return {
    species, form, formIndex, key: `${species.id}:${formIndex}`, isRegional: !!region, region, formName, types,
    searchText: `${text} ${normaliseSearchName(text)}`,
  };
}

/** Every species' default form, its separately counted forms, and for the others their regional forms. */
export function buildEntries(species: readonly SpeciesRecord[]): PokedexEntry[] {
  const out: PokedexEntry[] = [];
  for (const s of species) {
    const forms = s.forms?.length ? s.forms : [{ pokemon_id: s.id, name: s.name_en, is_default: true, types: s.types, images: s.images } as FormRecord];
    out.push(entryOf(s, forms[0], 0));
    const counted = hasCountedForms(s.id);
    forms.forEach((form, index) => {
      if (index === 0) return;
      if (counted ? isCountedForm(s.id, index) : !!regionOfForm(form, s)) out.push(entryOf(s, form, index));
    });
  }
  return out;
}

// ---- view state ------------------------------------------------------------------------

export type CollectionStatus = '' | 'missing' | 'owned';
export type PokedexSort = 'id-asc' | 'id-desc' | 'name-asc' | 'name-desc' | 'regional-asc' | 'regional-desc';
export type PokedexImageMode = 'default' | 'shiny' | 'sprite' | 'home_default' | 'home_shiny';

export const SORT_CHOICES: readonly { value: PokedexSort; label: string; regional?: true }[] = Object.freeze([
  { value: 'regional-asc', label: '地图编号升序', regional: true },
  { value: 'regional-desc', label: '地图编号降序', regional: true },
  { value: 'id-asc', label: '编号升序' },
  { value: 'id-desc', label: '编号降序' },
  { value: 'name-asc', label: '英文名 A-Z' },
  { value: 'name-desc', label: '英文名 Z-A' },
]);

export const IMAGE_MODE_CHOICES: readonly { value: PokedexImageMode; label: string }[] = Object.freeze([
  { value: 'default', label: '普通贴图' }, { value: 'shiny', label: '闪光贴图' }, { value: 'sprite', label: '像素贴图' },
  { value: 'home_default', label: '普通建模' }, { value: 'home_shiny', label: '闪光建模' },
]);

export interface PokedexState {
  query: string;
  types: string[];
  generation: number;
  region: string;
  /** '' off, 'any' every regional form, or one region word. */
  regionalForms: '' | 'any' | RegionWord;
  status: CollectionStatus;
  favorites: '' | 'favorite';
  imageMode: PokedexImageMode;
  sort: PokedexSort;
  visible: number;
}

export function defaultState(imageMode: PokedexImageMode = 'sprite', favorites: '' | 'favorite' = ''): PokedexState {
  return { query: '', types: [], generation: 0, region: '', regionalForms: '', status: '', favorites, imageMode, sort: 'id-asc', visible: PAGE_SIZE };
}

/** A regional sort without a regional dex falls back to id-asc. */
export function effectiveSort(state: Pick<PokedexState, 'sort' | 'region'>): PokedexSort {
  return state.sort.startsWith('regional') && !state.region ? 'id-asc' : state.sort;
}

/** Toggles a type; at most two are chosen (a third replaces the older one). */
export function toggleType(types: readonly string[], type: string): string[] {
  if (types.includes(type)) return types.filter((t) => t !== type);
  return [...types, type].slice(-2);
}

export interface FilterContext {
  /** Species sets of the regional dexes. */
  dexSpecies: ReadonlyMap<string, ReadonlySet<number>>;
  /** Dex key → species → smallest dex number. */
  dexNumbers: ReadonlyMap<string, ReadonlyMap<number, number>>;
  /** Species with at least one complete edit card. */
  owned: ReadonlySet<number>;
  isFavorite(key: string): boolean;
  /** The evolution family of a species. */
  family(speciesId: number): readonly number[];
}

/** The query without a leading "#NNN " that picking a species writes, split into words. */
export function queryWords(query: string): string[] {
  return String(query ?? '').trim().replace(/^#\d{1,4}\s+/, '').toLowerCase().split(/\s+/).filter(Boolean);
}

/**
 * Species found by identity (number with and without padding and "#", English and
 * Chinese names, the form of separately counted forms): every word in the identity text
 * or its normalised form. Null when none matches (the entries' own texts are searched then).
 */
export function speciesByIdentity(entries: readonly PokedexEntry[], words: readonly string[]): Set<number> | null {
  if (!words.length) return null;
  const found = new Set<number>();
  for (const entry of entries) {
    if (entry.formIndex !== 0 && !hasCountedForms(entry.species.id)) continue;
    const s = entry.species;
    const identity = [String(s.id), pad(s.id), `#${pad(s.id)}`, `#${s.id}`, `#${pad4(s.id)}`, s.name_en, s.name_zh, entry.formIndex ? entry.formName : ''].join(' ').toLowerCase();
    const normal = normaliseSearchName(identity);
    if (words.every((w) => identity.includes(w) || normal.includes(normaliseSearchName(w)))) found.add(s.id);
  }
  return found.size ? found : null;
}

function regionalNumber(ctx: FilterContext, region: string, speciesId: number): number | null {
  return ctx.dexNumbers.get(region)?.get(speciesId) ?? null;
}

function compareEntries(sort: PokedexSort, ctx: FilterContext, region: string) {
  const byNational = (a: PokedexEntry, b: PokedexEntry) => a.species.id - b.species.id || a.formIndex - b.formIndex;
  const nameOf = (e: PokedexEntry) => `${e.species.name_en}${e.isRegional ? ` ${e.form.name}` : ''}`.toLowerCase();
  switch (sort) {
    case 'id-desc': return (a: PokedexEntry, b: PokedexEntry) => b.species.id - a.species.id || a.formIndex - b.formIndex;
    case 'name-asc': return (a: PokedexEntry, b: PokedexEntry) => (nameOf(a) < nameOf(b) ? -1 : nameOf(a) > nameOf(b) ? 1 : byNational(a, b));
    case 'name-desc': return (a: PokedexEntry, b: PokedexEntry) => (nameOf(a) < nameOf(b) ? 1 : nameOf(a) > nameOf(b) ? -1 : byNational(a, b));
    case 'regional-asc':
    case 'regional-desc': {
      const sign = sort === 'regional-asc' ? 1 : -1;
      return (a: PokedexEntry, b: PokedexEntry) => {
        const na = regionalNumber(ctx, region, a.species.id);
        const nb = regionalNumber(ctx, region, b.species.id);
        if (na !== null && nb !== null && na !== nb) return sign * (na - nb);
        if ((na === null) !== (nb === null)) return na === null ? 1 : -1;
        return byNational(a, b);
      };
    }
    default: return byNational;
  }
}

/** Every entry that passes the filters, in the chosen order (all of them; the view shows `visible`). */
export function filterAndSort(entries: readonly PokedexEntry[], state: PokedexState, ctx: FilterContext): PokedexEntry[] {
  const gen = GENERATIONS.find((g) => g.n === state.generation);
  const dex = state.region ? ctx.dexSpecies.get(state.region) : null;
  const words = queryWords(state.query);
  const identity = speciesByIdentity(entries, words);
  const wanted = identity ? new Set([...identity].flatMap((id) => ctx.family(id))) : null;
  const list = entries.filter((e) => {
    const id = e.species.id;
    if (gen && (id < gen.from || id > gen.to)) return false;
    if (dex && !dex.has(id)) return false;
    if (state.status === 'owned' && !ctx.owned.has(id)) return false;
    if (state.status === 'missing' && ctx.owned.has(id)) return false;
    if (wanted) {
      if (!wanted.has(id)) return false;
    } else if (words.length && !words.every((w) => e.searchText.includes(w) || e.searchText.includes(normaliseSearchName(w)))) return false;
    if (state.types.length && !state.types.every((t) => e.types.some((type) => type.name === t))) return false;
    if (state.regionalForms && (!e.isRegional || (state.regionalForms !== 'any' && e.region !== state.regionalForms))) return false;
    if (state.favorites === 'favorite' && !ctx.isFavorite(e.key)) return false;
    return true;
  });
  return list.sort(compareEntries(effectiveSort(state), ctx, state.region));
}

/** The counts line: entries, and with the regional-form filter the split into species and regional forms. */
export function countsOf(list: readonly PokedexEntry[]): { total: number; species: number; regional: number } {
  const regional = list.filter((e) => e.isRegional).length;
  return { total: list.length, species: list.length - regional, regional };
}

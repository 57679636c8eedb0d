// The species list of the catch calculator: the game's Pokédex choices, one
// entry per species and form of the chosen Pokédex, the menu search (the
// shared Pokédex scoring) and the resolution of typed text to a species.
// DOM-free: the lookups and the capture tables are passed in.

import { scoreItem, searchTokens, type SearchItem } from '../../app/quick-nav/search';
import type { SpeciesRecord } from '../../shared/data/types';
import { subDexLabel } from '../../shared/rules/versions';
import type { CaptureTables } from './engine';
import { GAME_DEXES, GAME_TABLE_DEX, GameId } from './games';

export interface DexSource {
  speciesById: ReadonlyMap<number, SpeciesRecord>;
  dexSpecies: ReadonlyMap<string, ReadonlySet<number>>;
  dexNumbers: ReadonlyMap<string, ReadonlyMap<number, number>>;
}

export interface DexOption {
  /** '' for the entry that lists all the game's Pokédexes together. */
  key: string;
  label: string;
}

export const ALL_DEX_LABEL = '全部图鉴';
const TABLE_DEX_LABEL = '全国图鉴';

function dexLabel(key: string): string {
  return key === GAME_TABLE_DEX ? TABLE_DEX_LABEL : subDexLabel(key);
}

function tableSpecies(game: GameId, tables: CaptureTables | null): number[] {
  const table = tables?.byGame[game];
  return table ? Object.keys(table).map(Number).filter((n) => Number.isInteger(n) && n > 0).sort((a, b) => a - b) : [];
}

/** The Pokédexes of a game that have species; the national entry lists what the game's table holds beyond them. */
export function keyedDexes(game: GameId, source: DexSource, tables: CaptureTables | null): string[] {
  const keys = GAME_DEXES[game].filter((key) => (source.dexSpecies.get(key)?.size ?? 0) > 0);
  const listed = new Set(keys.flatMap((key) => [...(source.dexSpecies.get(key) ?? [])]));
  if (tableSpecies(game, tables).some((id) => !listed.has(id))) keys.push(GAME_TABLE_DEX);
  return keys;
}

/** The options of the 图鉴 select: Sword/Shield and Scarlet/Violet list only keyed entries, the others lead with 全部图鉴. */
export function dexOptions(game: GameId, source: DexSource, tables: CaptureTables | null): DexOption[] {
  const keyed = keyedDexes(game, source, tables).map((key) => ({ key, label: dexLabel(key) }));
  if (game === 'swsh' || game === 'sv' || keyed.length < 2) return keyed;
  return [{ key: '', label: ALL_DEX_LABEL }, ...keyed];
}

export function showsDexSelect(game: GameId, source: DexSource, tables: CaptureTables | null): boolean {
  return keyedDexes(game, source, tables).length > 1;
}

/** The saved Pokédex when it is still offered, else the 全部 entry, else the first keyed one. */
export function chooseDex(options: readonly DexOption[], saved: string): string {
  if (options.some((o) => o.key === saved)) return saved;
  if (options.some((o) => o.key === '')) return '';
  return options[0]?.key ?? '';
}

export interface SpeciesEntry {
  id: number;
  formIndex: number;
  /** Number in the chosen Pokédex, when one is chosen and lists the species. */
  regionalNo: number | null;
  numberText: string;
  nameZh: string;
  formLabel: string;
  englishName: string;
  /** Picture path from the index (may be empty). */
  image: string;
  search: SearchItem;
}

function titleCase(slug: string): string {
  return slug.split('-').filter(Boolean).map((w) => w[0].toUpperCase() + w.slice(1)).join(' ');
}

export function formLabelOf(species: SpeciesRecord, formIndex: number): string {
  const form = species.forms?.[formIndex];
  if (!form || formIndex === 0 || form.is_default) return '';
  const zh = typeof form.form_zh === 'string' ? form.form_zh : '';
  if (zh) return zh;
  return form.name.startsWith(`${species.name_en}-`) ? titleCase(form.name.slice(species.name_en.length + 1)) : titleCase(form.name);
}

function speciesOfDex(key: string, game: GameId, source: DexSource, tables: CaptureTables | null): number[] {
  if (key === GAME_TABLE_DEX) return tableSpecies(game, tables);
  return [...(source.dexSpecies.get(key) ?? [])];
}

const pad = (n: number, width: number) => String(n).padStart(width, '0');

/** Every species and form of the chosen Pokédex (or of all the game's Pokédexes), first occurrence kept, sorted. */
export function speciesEntries(game: GameId, dexKey: string, source: DexSource, tables: CaptureTables | null): SpeciesEntry[] {
  const keys = dexKey ? [dexKey] : keyedDexes(game, source, tables);
  const seen = new Set<number>();
  const ids: number[] = [];
  for (const key of keys) {
    for (const id of speciesOfDex(key, game, source, tables)) {
      if (!seen.has(id)) {
        seen.add(id);
        ids.push(id);
      }
    }
  }
  const numbers = dexKey && dexKey !== GAME_TABLE_DEX ? source.dexNumbers.get(dexKey) : undefined;
  const shortLabel = dexKey ? dexLabel(dexKey).replace(/图鉴$/, '') : '';
  const entries: SpeciesEntry[] = [];
  for (const id of ids) {
    const species = source.speciesById.get(id);
    if (!species) continue;
    const regionalNo = numbers?.get(id) ?? null;
    const forms = species.forms?.length ? species.forms : [undefined];
    forms.forEach((form, formIndex) => {
      const formLabel = formLabelOf(species, formIndex);
      const englishName = titleCase(form?.name ?? species.name_en);
      const images = (form?.images ?? species.images ?? {}) as unknown as Record<string, string>;
      entries.push({
        id,
        formIndex,
        regionalNo,
        numberText: regionalNo ? `${shortLabel} #${pad(regionalNo, 3)}` : `全国 #${pad(id, 4)}`,
        nameZh: species.name_zh,
        formLabel,
        englishName,
        image: images.default || images.sprite || species.images?.default || '',
        search: {
          group: 'pokemon', names: [species.name_zh, species.name_en, englishName, formLabel].filter(Boolean),
          number: id, isForm: formIndex > 0, title: species.name_zh, open: () => undefined,
        },
      });
    });
  }
  return entries.sort((a, b) => (a.regionalNo !== null && b.regionalNo !== null && a.regionalNo !== b.regionalNo
    ? a.regionalNo - b.regionalNo
    : a.id - b.id || a.formIndex - b.formIndex));
}

/** The menu's matches: every entry for an empty text, else by the shared Pokédex score. */
export function searchSpecies(entries: readonly SpeciesEntry[], text: string): SpeciesEntry[] {
  const tokens = searchTokens(text);
  if (!tokens.length) return [...entries];
  const hits: { entry: SpeciesEntry; score: number; order: number }[] = [];
  entries.forEach((entry, order) => {
    const score = scoreItem(entry.search, tokens);
    if (score !== null) hits.push({ entry, score, order });
  });
  return hits.sort((a, b) => b.score - a.score || a.order - b.order).map((hit) => hit.entry);
}

/**
 * The species that typed text names: a number of up to 4 digits with or
 * without "#", the Chinese name, the English name, or "#NNNN English name";
 * with a form index, that form of it.
 */
export function resolveSpecies(entries: readonly SpeciesEntry[], text: string, formIndex: number | null): SpeciesEntry | null {
  const value = text.trim();
  if (!value) return null;
  let id: number | null = null;
  const numeric = /^#?(\d{1,4})$/.exec(value);
  const numbered = /^#(\d{4})\s+(.+)$/.exec(value);
  const lower = value.toLowerCase();
  const englishOf = (entry: SpeciesEntry) => [entry.search.names[1], titleCase(entry.search.names[1] ?? '')].map((n) => (n ?? '').toLowerCase());
  if (numeric) id = Number(numeric[1]);
  else if (numbered) {
    const wanted = numbered[2].toLowerCase();
    const hit = entries.find((e) => e.id === Number(numbered[1]) && (englishOf(e).includes(wanted) || e.englishName.toLowerCase() === wanted));
    id = hit ? hit.id : null;
  } else {
    const hit = entries.find((e) => e.nameZh === value) ?? entries.find((e) => englishOf(e).includes(lower));
    id = hit ? hit.id : null;
  }
  if (id === null) return null;
  const ofSpecies = entries.filter((e) => e.id === id);
  if (!ofSpecies.length) return null;
  if (formIndex !== null) return ofSpecies.find((e) => e.formIndex === formIndex) ?? ofSpecies[0];
  return ofSpecies.find((e) => e.formIndex === 0) ?? ofSpecies[0];
}

export interface SpeciesFacts {
  types: string[];
  weightKg: number | null;
  baseSpeed: number | null;
}

const numberOrNull = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

/** Weight, base Speed and types: the form's values first, the species' second. */
export function speciesFacts(species: SpeciesRecord, formIndex: number): SpeciesFacts {
  const form = species.forms?.[formIndex];
  const types = (form?.types?.length ? form.types : species.types ?? []).map((t) => t.name);
  return {
    types,
    weightKg: numberOrNull(form?.weight_kg) ?? numberOrNull(species.weight_kg),
    baseSpeed: numberOrNull(form?.base_stats?.speed) ?? numberOrNull(species.base_stats?.speed),
  };
}

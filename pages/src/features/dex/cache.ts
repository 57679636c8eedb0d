// The user's own dex records: computed from the edit-card store, the manual table, the
// single-dex mode and the loaded reference data; cached per dex and per option set until
// the data-changed event, a new card list, manual table, single-dex mode or dataset load.

import { getDataLookups, type DataLookups } from '../../shared/data/lookups';
import { DATA_LOADED_EVENT } from '../../shared/data/loader';
import { readPref, SINGLE_DEX_PREF } from '../../shared/state/ui-prefs';
import { onDataChanged } from '../../shared/storage';
import type { EditCard } from '../../shared/rules';
import { allCards, cardIsIncomplete } from '../custom-cards/store';
import { manualTableText, readManualTable } from './manual';
import type { ManualTable } from './manual-table';
import { computeDexRecords, prepareCards, type DexData, type DexInput, type DexOptions, type DexRecord, type OutbreakEntry } from './records';

/** The reference data the records read, from the loader's lookups. */
export function dexDataFrom(lookups: DataLookups): DexData {
  return {
    speciesIds: lookups.species.map((s) => s.id),
    dexes: lookups.regionalDexes,
    dexSpecies: lookups.dexSpecies,
    dexNumbers: lookups.dexNumbers,
    dexForms: lookups.dexForms,
    formNames: (speciesId, formIndex) => {
      const species = lookups.speciesById.get(speciesId);
      const form = species?.forms?.[formIndex];
      if (!species) return '';
      if (formIndex === 0) return species.name_zh;
      return typeof form?.form_zh === 'string' ? form.form_zh : '';
    },
    outbreaks: (lookups.massOutbreaks?.all_pokemon_entries ?? []) as unknown as OutbreakEntry[],
  };
}

interface Stamp {
  cards: readonly EditCard[];
  manualText: string;
  singleDexMode: boolean;
  lookups: DataLookups;
}

let stamp: Stamp | null = null;
let input: DexInput | null = null;
let prepared: ReturnType<typeof prepareCards> | null = null;
interface OptionCache {
  all: DexRecord[] | null;
  /** Dex key → record (null: the dex has no record). */
  single: Map<string, DexRecord | null>;
}
/** Per option set (challenge rows, outbreak activity). */
let byOptions = new Map<string, OptionCache>();
let bound = false;

function currentStamp(): Stamp {
  return {
    cards: allCards(),
    manualText: manualTableText(),
    singleDexMode: readPref(SINGLE_DEX_PREF) === 'on',
    lookups: getDataLookups(),
  };
}

function sameStamp(a: Stamp, b: Stamp): boolean {
  return a.cards === b.cards && a.manualText === b.manualText && a.singleDexMode === b.singleDexMode && a.lookups === b.lookups;
}

/** Forgets every cached record. */
export function dropDexRecordCache(): void {
  stamp = null;
  input = null;
  prepared = null;
  byOptions = new Map();
}

function bindInvalidation(): void {
  if (bound) return;
  bound = true;
  onDataChanged(dropDexRecordCache);
  if (typeof document !== 'undefined') document.addEventListener(DATA_LOADED_EVENT, dropDexRecordCache);
}

function ensureBase(): { input: DexInput; prepared: ReturnType<typeof prepareCards> } {
  bindInvalidation();
  const now = currentStamp();
  if (!stamp || !input || !prepared || !sameStamp(stamp, now)) {
    dropDexRecordCache();
    stamp = now;
    input = {
      cards: now.cards,
      isCounted: (card) => !cardIsIncomplete(card),
      manual: readManualTable(now.manualText),
      singleDexMode: now.singleDexMode,
      data: dexDataFrom(now.lookups),
    };
    prepared = prepareCards(input);
  }
  return { input, prepared };
}

function optionKey(options: DexOptions): string {
  return `${options.challenges ? 1 : 0}|${options.activity ?? ''}`;
}

/**
 * The user's dex records: every dex (national, regional, special, in that order) when
 * `key` is omitted, else the one dex ([] when it has none). Cached until the data changes.
 */
export function dexRecords(key?: string, options: Omit<DexOptions, 'only'> = {}): DexRecord[] {
  const base = ensureBase();
  const opt = optionKey(options);
  let cache = byOptions.get(opt);
  if (!cache) byOptions.set(opt, (cache = { all: null, single: new Map() }));
  if (key === undefined) {
    if (!cache.all) {
      cache.all = computeDexRecords(base.input, options, base.prepared);
      for (const record of cache.all) cache.single.set(record.key, record);
    }
    return cache.all;
  }
  if (!cache.single.has(key)) {
    const record = cache.all ? null : computeDexRecords(base.input, { ...options, only: [key] }, base.prepared)[0] ?? null;
    cache.single.set(key, record);
  }
  const hit = cache.single.get(key);
  return hit ? [hit] : [];
}

/** One dex record, or null. */
export function dexRecord(key: string, options: Omit<DexOptions, 'only'> = {}): DexRecord | null {
  return dexRecords(key, options)[0] ?? null;
}

/**
 * Records for a caller's own card list and manual table (the data health check): the
 * same rules, computed afresh, nothing cached.
 */
export function computeDexRecordsFor(cards: readonly EditCard[], manual: ManualTable, options: DexOptions = {}): DexRecord[] {
  return computeDexRecords({
    cards,
    isCounted: (card) => !cardIsIncomplete(card),
    manual,
    singleDexMode: readPref(SINGLE_DEX_PREF) === 'on',
    data: dexDataFrom(getDataLookups()),
  }, options);
}

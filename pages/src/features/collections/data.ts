// The collection views' datasets, with a load that tells a failed read from a dataset
// that is there but empty (an empty dataset is not a failure). Start-up datasets that
// came up empty are read once more; lazy ones share the loaders of the other features.

import { DATA_CATALOG } from '../../shared/data/catalog';
import { fetchJson } from '../../shared/data/fetch';
import { loadEventsDex, loadItems, loadLearnsets, type EventsDex, type ItemList, type Learnsets } from '../../shared/data/lazy';
import { DATA_LOADED_EVENT } from '../../shared/data/loader';
import { getDataLookups, setDataLookups, withCollections } from '../../shared/data/lookups';
import type { LoadState } from './controller';

type StartupCollection = 'balls' | 'ribbons' | 'marks';

const LISTS: Record<StartupCollection, string> = { balls: 'balls', ribbons: 'ribbons', marks: 'marks' };

/**
 * Balls, ribbons and marks come with the start-up batch, which falls back to an empty
 * list on a failure. An empty list is read once more here: a failing read is a failure,
 * a list that is still empty is an empty dataset; a good read replaces the lookups.
 */
export async function ensureStartupCollection(kind: StartupCollection): Promise<LoadState> {
  const lookups = getDataLookups();
  const present = kind === 'marks' ? lookups.marks.length + lookups.ribbons.filter((r) => r.markFileNumber !== undefined).length : lookups[kind].length;
  if (present > 0) return 'ready';
  let value: unknown;
  try {
    value = await fetchJson<unknown>(DATA_CATALOG[kind]);
  } catch (error) {
    console.warn(`[data] 读取 ${DATA_CATALOG[kind]} 失败`, error);
    return 'failed';
  }
  const list = (value as Record<string, unknown> | null)?.[LISTS[kind]];
  if (!Array.isArray(list)) return 'failed';
  if (list.length) {
    setDataLookups(withCollections(getDataLookups(), { [kind]: value } as never));
    document.dispatchEvent(new CustomEvent(DATA_LOADED_EVENT));
  }
  return 'ready';
}

/** An empty result of a shared lazy loader is read once more, to tell a failure from an empty dataset. */
async function emptyOrFailed(path: string, listKey: string): Promise<LoadState> {
  try {
    const value = await fetchJson<Record<string, unknown>>(path);
    return Array.isArray(value?.[listKey]) ? 'ready' : 'failed';
  } catch {
    return 'failed';
  }
}

export interface ItemsData {
  held: ItemList | null;
  key: ItemList | null;
}

let items: ItemsData = { held: null, key: null };

export async function loadItemViews(): Promise<LoadState> {
  items = await loadItems();
  if (items.held && items.key) return 'ready';
  const checks = await Promise.all([
    items.held ? 'ready' : emptyOrFailed(DATA_CATALOG.itemsHeld, 'items'),
    items.key ? 'ready' : emptyOrFailed(DATA_CATALOG.itemsKey, 'items'),
  ]);
  return checks.every((c) => c === 'ready') ? 'ready' : 'failed';
}

export function itemsData(): ItemsData {
  return items;
}

export interface TmVersion {
  key: string;
  label: string;
  gen: number;
  groups: string[];
  incomplete?: boolean;
  tms: { code: string; n: number; moveId: number; group: number; acquire: string[][] }[];
}

let tmDex: { versions: TmVersion[] } | null = null;
let learnsets: Learnsets | null = null;

/** The TM dataset and the learnsets that give the moves' values (both are needed). */
export async function loadTmViews(): Promise<LoadState> {
  const [dex, ls] = await Promise.all([
    tmDex ? Promise.resolve(tmDex) : fetchJson<{ versions: TmVersion[] }>(DATA_CATALOG.tmDex).catch((error) => {
      console.warn('[data] 读取技能机资料失败', error);
      return null;
    }),
    loadLearnsets(),
  ]);
  if (dex && Array.isArray(dex.versions)) tmDex = dex;
  learnsets = ls;
  return tmDex && learnsets ? 'ready' : 'failed';
}

export function tmData(): { versions: TmVersion[]; learnsets: Learnsets | null } {
  return { versions: tmDex?.versions ?? [], learnsets };
}

let events: EventsDex & { notes?: string } = { generations: [], events: [] };

export async function loadEventViews(): Promise<LoadState> {
  const dex = await loadEventsDex();
  if (dex.events.length) {
    events = dex;
    return 'ready';
  }
  try {
    const value = await fetchJson<EventsDex>(DATA_CATALOG.eventsDex);
    if (!Array.isArray(value?.events)) return 'failed';
    events = value;
    return 'ready';
  } catch {
    return 'failed';
  }
}

export function eventsData(): EventsDex & { notes?: string } {
  return events;
}

/** Test hook. */
export function resetCollectionDataForTests(): void {
  items = { held: null, key: null };
  tmDex = null;
  learnsets = null;
  events = { generations: [], events: [] };
}

// The detail's own datasets, each read once per page life on first use and read again
// after a failure: the type chart and the two encounter tables.

import { DATA_CATALOG, EXTRA_DATASETS } from '../../shared/data/catalog';
import { softFetch } from '../../shared/data/fetch';
import { lazyLoader } from '../../shared/data/lazy';

export interface TypeChart {
  types: { key: string; name_zh: string }[];
  /** Attacking type → defending type → factor; unlisted pairs are 1. */
  efficacy: Record<string, Record<string, number>>;
}

export interface EncounterRow {
  version: string;
  location: string;
  method: string;
  note?: string;
}

export interface WildRow {
  version: string;
  location_area: string;
  method: string;
  min_level: number;
  max_level: number;
  chance: number;
  max_chance?: number;
}

const hasKeys = (value: unknown) => !!value && typeof value === 'object' && Object.keys(value as object).length > 0;

const typeChart = lazyLoader(
  () => softFetch<TypeChart | null>(EXTRA_DATASETS.typeChart, null),
  (value) => !!value && Array.isArray(value.types) && hasKeys(value.efficacy),
);
const encounters = lazyLoader(
  () => softFetch<{ pokemon: Record<string, EncounterRow[]> } | null>(DATA_CATALOG.encountersDetail, null),
  (value) => !!value && hasKeys(value.pokemon),
);
const wild = lazyLoader(
  () => softFetch<{ pokemon: Record<string, WildRow[]> } | null>(DATA_CATALOG.wildEncounters, null),
  (value) => !!value && hasKeys(value.pokemon),
);

/** The type chart, or null when it could not be read (the next call tries again). */
export function loadTypeChart(): Promise<TypeChart | null> {
  return typeChart.get().then((v) => (v && hasKeys(v.efficacy) ? v : null));
}

export function loadEncounterDetail(): Promise<{ pokemon: Record<string, EncounterRow[]> } | null> {
  return encounters.get().then((v) => (v && hasKeys(v.pokemon) ? v : null));
}

export function loadWildEncounters(): Promise<{ pokemon: Record<string, WildRow[]> } | null> {
  return wild.get().then((v) => (v && hasKeys(v.pokemon) ? v : null));
}

/** Test hook. */
export function resetDetailDataForTests(): void {
  for (const loader of [typeChart, encounters, wild]) loader.reset();
}

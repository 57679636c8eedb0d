// Datasets loaded on first use: one shared promise each, fetched once per page
// life; a failed or empty result is forgotten so the next use tries again.
import { DATA_CATALOG, EXTRA_DATASETS } from './catalog';
import { fetchJson, softFetch } from './fetch';
import { refineEvolutionFamilies } from './lookups';

export interface PokemonProfiles {
  abilities: Record<string, [string, string]>;
  species: Record<string, { genus?: string; chain?: number; [field: string]: unknown }>;
  pokemon: Record<string, { abilities?: [number, boolean][]; [field: string]: unknown }>;
  evolution: Record<string, { edges: number[][] }>;
}

export interface HeldItemsByPokemon {
  pokemon: Record<string, { version: string; items: { name: string; rate: string; note?: string }[] }[]>;
}

export interface ItemRecord {
  id: number | string;
  name_zh: string;
  name_ja?: string;
  name_en?: string;
  category: string;
  also_in?: string[];
  gen?: number | null;
  gens?: number[];
  intro?: string;
  effect?: string[];
  bag?: { versions: string; text: string }[];
  obtain?: { versions: string; text: string }[];
  local_image?: string;
}

export interface ItemList {
  categories: string[];
  items: ItemRecord[];
}

export interface EventsDex {
  generations: { gen: number; label: string; count: number; games: string[] }[];
  events: Record<string, unknown>[];
}

export interface Learnsets {
  versionGroups: { key: string; label: string; gen: number }[];
  moves: Record<string, [string, string, string, number, number | null, number | null, number | null]>;
  overrides: Record<string, Record<string, [string, number | null, number | null, number | null]>>;
  za: Record<string, [string, number, number | null, number | null]>;
  machines: Record<string, Record<string, string>>;
  pokemon: Record<string, Record<string, Record<string, unknown>>>;
}

/** A lazily created shared promise that is reset when its result does not count as loaded. */
export function lazyLoader<T>(load: () => Promise<T>, isLoaded: (value: T) => boolean): { get(): Promise<T>; reset(): void } {
  let promise: Promise<T> | null = null;
  return {
    get() {
      if (!promise) {
        const current = load().then((value) => {
          if (!isLoaded(value) && promise === current) promise = null;
          return value;
        }, (error: unknown) => {
          if (promise === current) promise = null;
          throw error;
        });
        promise = current;
      }
      return promise;
    },
    reset() {
      promise = null;
    },
  };
}

const hasKeys = (value: unknown) => !!value && typeof value === 'object' && Object.keys(value as object).length > 0;

/** The evolution chain id of each species, from the profiles. */
export function chainLookup(profileData: Pick<PokemonProfiles, 'species'>): (id: number) => number | undefined {
  return (id) => {
    const chain = profileData.species?.[String(id)]?.chain;
    return typeof chain === 'number' ? chain : undefined;
  };
}

const EMPTY_PROFILES: PokemonProfiles = { abilities: {}, species: {}, pokemon: {}, evolution: {} };

const profiles = lazyLoader(async () => {
  const [profileData, heldItems] = await Promise.all([
    softFetch<PokemonProfiles>(EXTRA_DATASETS.pokemonProfiles, EMPTY_PROFILES),
    softFetch<HeldItemsByPokemon>(EXTRA_DATASETS.heldItems, { pokemon: {} }),
  ]);
  const loaded = hasKeys(profileData?.species);
  if (loaded) refineEvolutionFamilies(chainLookup(profileData));
  return { profiles: profileData ?? EMPTY_PROFILES, heldItems: heldItems ?? { pokemon: {} }, loaded };
}, (value) => value.loaded);

/** Pokémon profiles with the wild held items (loaded together). */
export function loadPokemonProfiles(): Promise<{ profiles: PokemonProfiles; heldItems: HeldItemsByPokemon; loaded: boolean }> {
  return profiles.get();
}

const learnsets = lazyLoader(() => softFetch<Learnsets | null>(EXTRA_DATASETS.learnsets, null), (value) => !!value && hasKeys(value.moves));
export function loadLearnsets(): Promise<Learnsets | null> {
  return learnsets.get();
}

const moveDescriptions = lazyLoader(
  () => softFetch<{ moves: Record<string, string> }>(EXTRA_DATASETS.moveDescriptions, { moves: {} }),
  (value) => hasKeys(value?.moves),
);
export function loadMoveDescriptions(): Promise<{ moves: Record<string, string> }> {
  return moveDescriptions.get();
}

const abilityDescriptions = lazyLoader(
  () => softFetch<{ abilities: Record<string, string> }>(EXTRA_DATASETS.abilityDescriptions, { abilities: {} }),
  (value) => hasKeys(value?.abilities),
);
export function loadAbilityDescriptions(): Promise<{ abilities: Record<string, string> }> {
  return abilityDescriptions.get();
}

const itemLists: { held: ItemList | null; key: ItemList | null } = { held: null, key: null };
function validItems(value: ItemList | null): ItemList | null {
  return value && Array.isArray(value.items) && value.items.length ? value : null;
}
const items = lazyLoader(async () => {
  const [held, key] = await Promise.all([
    itemLists.held ? Promise.resolve(itemLists.held) : softFetch<ItemList | null>(DATA_CATALOG.itemsHeld, null),
    itemLists.key ? Promise.resolve(itemLists.key) : softFetch<ItemList | null>(DATA_CATALOG.itemsKey, null),
  ]);
  itemLists.held = validItems(held);
  itemLists.key = validItems(key);
  return { held: itemLists.held, key: itemLists.key };
}, (value) => !!value.held && !!value.key);

/** Held and key items; each list is fetched only while it is still missing. */
export function loadItems(): Promise<{ held: ItemList | null; key: ItemList | null }> {
  return items.get();
}

const eventsDex = lazyLoader(async (): Promise<EventsDex> => {
  const value = await fetchJson<Partial<EventsDex> | null>(DATA_CATALOG.eventsDex);
  if (!value || typeof value !== 'object' || !Array.isArray(value.events)) throw new Error('配信资料格式不对');
  return { generations: Array.isArray(value.generations) ? value.generations : [], events: value.events };
}, (value) => value.events.length > 0);
/**
 * The distributions. An empty list is a valid answer (the dataset may have no
 * source yet); only a failed read or a broken file rejects. A result without
 * events is fetched again at the next use.
 */
export function loadEventsDex(): Promise<EventsDex> {
  return eventsDex.get();
}

/** Test hook. */
export function resetLazyLoadersForTests(): void {
  for (const loader of [profiles, learnsets, moveDescriptions, abilityDescriptions, items, eventsDex]) loader.reset();
  itemLists.held = null;
  itemLists.key = null;
}

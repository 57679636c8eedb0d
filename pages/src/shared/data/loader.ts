// The start-up batch: the required Pokédex index and the soft-fetched datasets,
// then the game covers, then the lookups.
import { DATA_CATALOG } from './catalog';
import { fetchJson, softFetch } from './fetch';
import { buildLookups, refineEvolutionFamilies, setDataLookups, type DataLookups, type StartupDatasets } from './lookups';
import { chainLookup, loadPokemonProfiles } from './lazy';
import type { SpeciesRecord } from './types';

export const DATA_LOADED_EVENT = 'carvelle:data-loaded';

/** Fetches every start-up dataset; throws when the Pokédex index cannot be read. */
export async function fetchStartupDatasets(): Promise<StartupDatasets> {
  const index = fetchJson<SpeciesRecord[]>(DATA_CATALOG.pokedexIndex).then((value) => {
    if (!Array.isArray(value) || !value.length) throw new Error('图鉴索引格式不正确');
    return value;
  });
  const [
    pokedexIndex, encountersDigest, balls, ribbons, marks, regionalPokedex, regionalPokedexLegacy,
    pokemonModelImages, shinyIcons, trainerAvatars, massOutbreaks, breedableSpecial, swshCounterEncounters,
    plaHuntLists, swshCurryMap, swshFishingMap,
  ] = await Promise.all([
    index,
    softFetch(DATA_CATALOG.encountersDigest, { pokemon: {}, row_count: 0 }),
    softFetch(DATA_CATALOG.balls, { balls: [] }),
    softFetch(DATA_CATALOG.ribbons, { ribbons: [] }),
    softFetch(DATA_CATALOG.marks, { marks: [] }),
    softFetch(DATA_CATALOG.regionalPokedex, { pokedexes: [] }),
    softFetch(DATA_CATALOG.regionalPokedexLegacy, { pokedexes: [] }),
    softFetch(DATA_CATALOG.pokemonModelImages, { pokemon: {} }),
    softFetch(DATA_CATALOG.shinyIcons, { icons: [] }),
    softFetch(DATA_CATALOG.trainerAvatars, { trainers: [] }),
    softFetch(DATA_CATALOG.massOutbreaks, { all_pokemon_entries: [] }),
    softFetch(DATA_CATALOG.breedableSpecial, { games: {} }),
    softFetch(DATA_CATALOG.swshCounterEncounters, { fishing: {}, curry: {}, hatching: {} }),
    softFetch(DATA_CATALOG.plaHuntLists, {}),
    softFetch<unknown>(DATA_CATALOG.swshCurryMap, null),
    softFetch<unknown>(DATA_CATALOG.swshFishingMap, null),
  ]);
  const gameCovers = await softFetch(DATA_CATALOG.gameCovers, { games: [] });
  return {
    pokedexIndex, encountersDigest, balls, ribbons, marks, regionalPokedex, regionalPokedexLegacy,
    pokemonModelImages, shinyIcons, trainerAvatars, massOutbreaks, breedableSpecial, swshCounterEncounters,
    plaHuntLists, swshCurryMap, swshFishingMap, gameCovers,
  } as StartupDatasets;
}

/** Runs the start-up batch and installs the lookups; a failing index rejects. */
export async function loadStartupData(): Promise<DataLookups> {
  const started = performance.now();
  // The evolution families must be known at start-up (the searches widen to them).
  // The index carries no chain ids, so the profiles, which the Pokédex detail
  // needs anyway, are fetched with the batch and shared with it.
  const profiles = loadPokemonProfiles();
  const raw = await fetchStartupDatasets();
  const fetched = performance.now();
  const lookups = buildLookups(raw);
  setDataLookups(lookups);
  if (!raw.pokedexIndex.some((record) => typeof record.evolution_chain === 'number')) {
    const loaded = await profiles;
    if (loaded.loaded) refineEvolutionFamilies(chainLookup(loaded.profiles));
  }
  // Kept for the start-up benchmark, which reads them from the real window.
  performance.measure?.('carvelle:startup-fetch', { start: started, end: fetched });
  performance.measure?.('carvelle:startup-batch', { start: started, end: performance.now() });
  document.dispatchEvent(new CustomEvent(DATA_LOADED_EVENT));
  return lookups;
}

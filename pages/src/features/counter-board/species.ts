// The reference data the board reads: species names, pictures, forms and the
// sub-dexes a mode offers. A thin adapter over the dataset loader.

import { getDataLookups } from '../../shared/data/lookups';
import { loadPokemonProfiles } from '../../shared/data/lazy';
import { indexImageOf, homeImageOf, homeVariantCode } from '../../shared/data/forms';
import { safeImageAddress } from '../../shared/data/paths';
import { OUTBREAK_GROUP, cardVersion, subDexLabel, subDexSpecies, versionSubDexes, type DexMembership } from '../../shared/rules/versions';
import {
  COUNTER_GROUPS_FROM_EDITOR,
  counterPanelMode,
  type CounterCard,
} from '../counter';
import type { SpeciesInfo } from './descriptors';
import {
  hatchableSpecies, huntListKinds, isPlaceKey, parsePlaceKey, placeLabel, placeRegions, placeSpecies, placeSpots,
  readHuntLists, readOutbreakEvents,
  type BreedingInfo, type HuntListKind, type HuntLists, type HuntSpot, type OutbreakEvent,
} from './places';

export function speciesNameZh(id: number | null): string {
  if (!id) return '';
  return getDataLookups().speciesById.get(id)?.name_zh ?? `#${id}`;
}

export function speciesNameEn(id: number | null): string {
  if (!id) return '';
  return getDataLookups().speciesById.get(id)?.name_en ?? '';
}

export function speciesFormCount(id: number | null): number {
  if (!id) return 0;
  return getDataLookups().speciesById.get(id)?.forms?.length ?? 0;
}

export function speciesFormName(id: number | null, formIndex: number): string {
  if (!id || !formIndex) return '';
  const form = getDataLookups().speciesById.get(id)?.forms?.[formIndex];
  return (form?.form_zh as string | undefined) ?? (form?.name_zh as string | undefined) ?? form?.name ?? '';
}

/** The card's picture address (already made safe), '' when there is none. */
export function counterCardImage(id: number | null, card: CounterCard | undefined): string {
  if (!id) return '';
  const species = getDataLookups().speciesById.get(id);
  if (!species) return '';
  const index = card?.formIndex ?? 0;
  const form = species.forms?.[index] ?? species.forms?.[0] ?? { name: '', images: species.images, pokemon_id: id };
  const mode = card?.imageMode ?? 'default';
  try {
    if (mode === 'home_default' || mode === 'home_shiny') {
      const code = homeVariantCode(form, (species.name_en ?? '').toLowerCase());
      const home = homeImageOf(getDataLookups().modelImages?.[String(id)] as never, code, mode === 'home_shiny' ? 'shiny' : 'default');
      if (home) return safeImageAddress(home);
    }
    const indexMode = mode === 'shiny' || mode === 'home_shiny' ? 'shiny' : mode === 'sprite' ? 'sprite' : 'default';
    return safeImageAddress(indexImageOf(species, form, indexMode));
  } catch {
    return '';
  }
}

function dexes(): DexMembership {
  return getDataLookups().dexSpecies as DexMembership;
}

// ---- location lists, outbreak events and the egg groups, read once per loaded dataset ----

let listsFor: unknown = null;
let lists: HuntLists | null = null;
let eventsFor: unknown = null;
let events: OutbreakEvent[] = [];

/** The location lists of the loaded datasets (empty lists before the data load). */
export function huntLists(): HuntLists {
  const l = getDataLookups();
  if (!lists || listsFor !== l) {
    lists = readHuntLists(l.swshCounterEncounters, l.plaHuntLists);
    listsFor = l;
  }
  return lists;
}

/** The Scarlet/Violet outbreak events of the loaded datasets. */
export function outbreakEvents(): OutbreakEvent[] {
  const l = getDataLookups();
  if (eventsFor !== l) {
    events = readOutbreakEvents(l.massOutbreaks);
    eventsFor = l;
  }
  return events;
}

/** The egg modes' "其他" groups: the specially breedable forms of the game. */
const EGG_EXTRA_GROUPS: Record<string, string> = { grp_swsh_egg_extra: 'swsh', grp_sv_egg_extra: 'sv' };

function eggExtraSpecies(key: string): Set<number> {
  const games = getDataLookups().breedableSpecial?.games as Record<string, { entries?: unknown }> | undefined;
  const entries = games?.[EGG_EXTRA_GROUPS[key]]?.entries;
  const ids = Array.isArray(entries) ? entries.map((e) => Number((e as { national_id?: unknown })?.national_id)) : [];
  return new Set(ids.filter((n) => Number.isInteger(n) && n > 0));
}

/** The location lists a mode picks from, in the order of its switch; [] for other modes. */
export function modeHuntKinds(version: string, mode: string): HuntListKind[] {
  return huntListKinds(counterPanelMode(mode, version)?.huntList);
}

export interface ModeRegion {
  key: string;
  label: string;
  /** The heading of the region in grouped lists (the map list's label), '' for sub-dexes. */
  group: string;
}

/**
 * The sub-dexes or places a mode hunts in: the maps of its location lists, or
 * its extra groups and the editor's sub-dex list. Groups without species are
 * not offered.
 */
export function modeRegions(version: string, mode: string): ModeRegion[] {
  const def = counterPanelMode(mode, version);
  if (!def) return [];
  const kinds = huntListKinds(def.huntList);
  if (kinds.length) return placeRegions(kinds, huntLists());
  const out: ModeRegion[] = [];
  if (def.includeRegions !== false || def.extraGroups === COUNTER_GROUPS_FROM_EDITOR) {
    for (const sub of versionSubDexes(cardVersion(version), dexes())) {
      if (def.extraGroups !== COUNTER_GROUPS_FROM_EDITOR && sub.isGroup) continue;
      out.push({ key: sub.key, label: sub.label, group: '' });
    }
  }
  if (Array.isArray(def.extraGroups)) {
    for (const g of def.extraGroups) {
      if (out.some((o) => o.key === g.key) || regionSpecies(g.key).size === 0) continue;
      out.push({ key: g.key, label: g.label, group: '' });
    }
  }
  return out;
}

export function regionLabel(key: string): string {
  if (!key) return '';
  if (isPlaceKey(key)) return placeLabel(key);
  if (Object.prototype.hasOwnProperty.call(EGG_EXTRA_GROUPS, key)) return '其他';
  return subDexLabel(key);
}

export function regionSpecies(key: string): ReadonlySet<number> {
  if (isPlaceKey(key)) return placeSpecies(key, huntLists());
  if (key === OUTBREAK_GROUP) {
    // The events read here, whether or not the edit cards have filled the shared group yet.
    const ids = new Set(subDexSpecies(key, dexes()));
    for (const event of outbreakEvents()) for (const id of event.species) ids.add(id);
    return ids;
  }
  if (Object.prototype.hasOwnProperty.call(EGG_EXTRA_GROUPS, key)) return eggExtraSpecies(key);
  return subDexSpecies(key, dexes());
}

/** The regional number of a species in a regional dex, or null (groups and places have none). */
export function regionalDexNumber(regionKey: string, id: number | null): number | null {
  if (!regionKey || !id) return null;
  return getDataLookups().dexNumbers.get(regionKey)?.get(id) ?? null;
}

export const boardSpecies: SpeciesInfo = {
  nameZh: (id) => speciesNameZh(id),
  nameEn: (id) => speciesNameEn(id),
  inRegion: (region, id, card) => {
    if (card?.regionKey === region) return true;
    const p = parsePlaceKey(region);
    const own = card?.regionKey ? parsePlaceKey(card.regionKey) : null;
    // A card tied to another map does not show under this one; on its own map, a place narrows by species.
    if (p && own && (own.kind !== p.kind || own.map !== p.map)) return false;
    return regionSpecies(region).has(id);
  },
  inActivity: (activity, id) => !!outbreakEvents().find((e) => e.name === activity)?.species.has(id),
};

let breeding: BreedingInfo | null = null;
let breedingLoad: Promise<void> | null = null;

/**
 * The egg groups for the hatchable filter: the profiles come with the data load;
 * until they are there the filter keeps every species, and `onReady` runs once
 * they arrive.
 */
function breedingInfo(onReady: () => void): BreedingInfo | null {
  if (breeding) return breeding;
  breedingLoad ??= loadPokemonProfiles().then(({ profiles, loaded }) => {
    if (!loaded) {
      breedingLoad = null;
      return;
    }
    breeding = {
      eggGroups: (id) => {
        const groups = (profiles.species?.[String(id)] as { eggGroups?: unknown } | undefined)?.eggGroups;
        return Array.isArray(groups) ? groups.filter((g): g is string => typeof g === 'string') : undefined;
      },
      family: (id) => getDataLookups().evolutionFamily.get(id) ?? [id],
    };
  }).catch(() => {
    breedingLoad = null;
  });
  void breedingLoad.then(() => {
    if (breeding) onReady();
  });
  return null;
}

export interface CandidateQuery {
  version: string;
  mode: string;
  regionKey: string;
  query: string;
  /** The chosen outbreak event: only its species. */
  outbreakActivity?: string;
  /** Called once when data the list waited for (the egg groups) arrives. */
  onLateData?: () => void;
  /** For a mode with a switch of lists (头目 / 扭曲): the list shown when no place is chosen. */
  listKind?: HuntListKind;
}

/** The species the mode's regions (or the chosen one) hold; the game's whole dex when none holds any. */
function candidatePool(version: string, mode: string, regionKey: string, listKind?: HuntListKind): number[] {
  const keys = regionKey ? [regionKey]
    : listKind ? placeRegions([listKind], huntLists()).map((r) => r.key)
    : modeRegions(version, mode).map((r) => r.key);
  const ids = new Set<number>();
  for (const key of keys) for (const id of regionSpecies(key)) ids.add(id);
  if (!ids.size && !regionKey) {
    // A location list without records: the game's own dexes, else every species.
    for (const sub of versionSubDexes(cardVersion(version), dexes())) if (!sub.isGroup) for (const id of subDexSpecies(sub.key, dexes())) ids.add(id);
    if (!ids.size) for (const s of getDataLookups().species) ids.add(s.id);
  }
  return [...ids].sort((a, b) => a - b);
}

/** The species a blank card may pick in a mode and sub-dex, in dex order. */
export function candidateSpecies(version: string, mode: string, regionKey: string, query: string, options: Partial<CandidateQuery> = {}): number[] {
  const q = query.trim().toLowerCase();
  let ids = candidatePool(version, mode, regionKey, options.listKind);
  if (options.outbreakActivity) {
    const event = outbreakEvents().find((e) => e.name === options.outbreakActivity);
    if (event) ids = ids.filter((id) => event.species.has(id));
  }
  if (counterPanelMode(mode, version)?.candidateFilter === 'hatchable' && !(regionKey && EGG_EXTRA_GROUPS[regionKey])) {
    const info = breedingInfo(options.onLateData ?? (() => {}));
    if (info) ids = hatchableSpecies(ids, info);
  }
  return ids.filter((id) => !q || String(id) === q || speciesNameZh(id).toLowerCase().includes(q) || speciesNameEn(id).toLowerCase().includes(q));
}

/** The spots of a species in a place (or in every map of the mode's lists), for the badges of the species list. */
export function candidateSpots(version: string, mode: string, regionKey: string, id: number, listKind?: HuntListKind): HuntSpot[] {
  const all = huntLists();
  if (isPlaceKey(regionKey)) return placeSpots(regionKey, all).filter((s) => s.pokemonId === id);
  const kinds = listKind ? [listKind] : modeHuntKinds(version, mode);
  return kinds.flatMap((kind) => all[kind].spots.filter((s) => s.pokemonId === id));
}

/** Test hook: forget the read lists and the egg groups. */
export function resetBoardDataForTests(): void {
  lists = null;
  listsFor = null;
  eventsFor = null;
  events = [];
  breeding = null;
  breedingLoad = null;
}

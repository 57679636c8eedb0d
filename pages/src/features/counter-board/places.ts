// The places a hunt can be tied to beyond the sub-dexes: the location lists
// (Sword/Shield fishing spots and curry areas, Legends: Arceus fixed alphas,
// distortions and massive mass outbreaks) and the Scarlet/Violet outbreak
// events. Pure: the raw datasets come in, normalised lists go out; a dataset
// without records gives empty lists, which the views show as "暂无资料".
//
// Location entries read (each a record of the list; other fields are ignored):
//   pokemon_id (or national_id)  species number
//   form_index                   the form shown, optional
//   map                          the map the place lies on
//   place (or location, area)    the place on that map
//   levels                       number or list of numbers, or text such as "62-65"
//   alpha_level                  the alpha's level, optional
//   second_wave                  true for a massive mass outbreak's second wave
//   condition                    text (time, weather …), optional
//   fixed                        true for a fixed spawn
// The lists: swshCounterEncounters.fishing.entries and .curry.entries;
// plaHuntLists.alpha, .distortion, .mmo (and the older .other, read as alpha);
// plaHuntLists.maps and the Sword/Shield lists' `maps` give the order of maps.

export type HuntListKind = 'swsh_fishing' | 'swsh_curry' | 'pla_alpha' | 'pla_distortion' | 'pla_mmo';

export const NO_DATA_TEXT = '暂无资料';

export const HUNT_LIST_KIND_LABELS: Record<HuntListKind, string> = {
  swsh_fishing: '钓鱼',
  swsh_curry: '咖喱',
  pla_alpha: '头目',
  pla_distortion: '扭曲',
  pla_mmo: '大大大量出现',
};

/** The catalogue's `huntList` names and the lists each one picks from (pla_fixed: a switch between two). */
const LISTS_OF_HUNT: Record<string, HuntListKind[]> = {
  swsh_fishing: ['swsh_fishing'],
  swsh_curry: ['swsh_curry'],
  pla_fixed: ['pla_alpha', 'pla_distortion'],
  pla_mmo: ['pla_mmo'],
};

export const LEVEL_HIGH_ABOVE = 70;

export interface HuntSpot {
  pokemonId: number;
  formIndex: number;
  map: string;
  place: string;
  levels: number[];
  alphaLevel: number | null;
  secondWave: boolean;
  condition: string;
  fixed: boolean;
}

export interface HuntList {
  kind: HuntListKind;
  /** Maps in their order, each with its places in order of first appearance. */
  maps: { name: string; places: string[] }[];
  spots: HuntSpot[];
}

export type HuntLists = Record<HuntListKind, HuntList>;

function record(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

function text(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

function positiveInt(value: unknown): number | null {
  const n = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof n === 'number' && Number.isInteger(n) && n > 0 ? n : null;
}

function levelsOf(value: unknown): number[] {
  const raw = Array.isArray(value) ? value : typeof value === 'string' ? value.split(/[^\d]+/) : [value];
  return raw.map(positiveInt).filter((n): n is number => n !== null && n <= 100);
}

function spotOf(value: unknown): HuntSpot | null {
  const r = record(value);
  const pokemonId = positiveInt(r.pokemon_id) ?? positiveInt(r.national_id);
  const map = text(r.map);
  if (pokemonId === null || !map) return null;
  return {
    pokemonId,
    formIndex: positiveInt(r.form_index) ?? 0,
    map,
    place: text(r.place) || text(r.location) || text(r.area),
    levels: levelsOf(r.levels),
    alphaLevel: positiveInt(r.alpha_level),
    secondWave: r.second_wave === true,
    condition: text(r.condition),
    fixed: r.fixed === true,
  };
}

function mapName(value: unknown): string {
  return text(value) || text(record(value).name);
}

function buildList(kind: HuntListKind, entries: unknown[], mapOrder: unknown[]): HuntList {
  const spots = entries.map(spotOf).filter((s): s is HuntSpot => s !== null);
  const order = mapOrder.map(mapName).filter(Boolean);
  const maps = new Map<string, string[]>();
  for (const name of order) if (spots.some((s) => s.map === name)) maps.set(name, []);
  for (const spot of spots) {
    const places = maps.get(spot.map) ?? [];
    if (spot.place && !places.includes(spot.place)) places.push(spot.place);
    maps.set(spot.map, places);
  }
  return { kind, maps: [...maps].map(([name, places]) => ({ name, places })), spots };
}

/** The five location lists from the start-up datasets. */
export function readHuntLists(swshEncounters: unknown, plaLists: unknown): HuntLists {
  const swsh = record(swshEncounters);
  const pla = record(plaLists);
  const plaMaps = list(pla.maps);
  const swshList = (kind: 'swsh_fishing' | 'swsh_curry', part: unknown) => buildList(kind, list(record(part).entries), list(record(part).maps));
  return {
    swsh_fishing: swshList('swsh_fishing', swsh.fishing),
    swsh_curry: swshList('swsh_curry', swsh.curry),
    pla_alpha: buildList('pla_alpha', [...list(pla.alpha), ...list(pla.other)], plaMaps),
    pla_distortion: buildList('pla_distortion', list(pla.distortion), plaMaps),
    pla_mmo: buildList('pla_mmo', list(pla.mmo), plaMaps),
  };
}

/** The lists a catalogue `huntList` picks from, in switch order; [] for a mode without one. */
export function huntListKinds(huntList: string | undefined): HuntListKind[] {
  return huntList && Object.prototype.hasOwnProperty.call(LISTS_OF_HUNT, huntList) ? [...LISTS_OF_HUNT[huntList]] : [];
}

// ---- place keys ----
// A card's place is "{kind}:{map}" (Part of the stored regionKey); the board's
// second filter row narrows it to one place as "{kind}:{map}|{place}".

export interface PlaceKey {
  kind: HuntListKind;
  map: string;
  place: string;
}

export function placeKey(kind: HuntListKind, map: string, place = ''): string {
  return place ? `${kind}:${map}|${place}` : `${kind}:${map}`;
}

export function parsePlaceKey(key: string): PlaceKey | null {
  const colon = key.indexOf(':');
  if (colon < 0) return null;
  let kind = key.slice(0, colon);
  if (kind === 'pla_other') kind = 'pla_alpha';
  if (!Object.prototype.hasOwnProperty.call(HUNT_LIST_KIND_LABELS, kind)) return null;
  const rest = key.slice(colon + 1);
  const bar = rest.indexOf('|');
  const map = bar < 0 ? rest : rest.slice(0, bar);
  if (!map) return null;
  return { kind: kind as HuntListKind, map, place: bar < 0 ? '' : rest.slice(bar + 1) };
}

export function isPlaceKey(key: string): boolean {
  return parsePlaceKey(key) !== null;
}

export function placeLabel(key: string): string {
  const p = parsePlaceKey(key);
  if (!p) return '';
  return [HUNT_LIST_KIND_LABELS[p.kind], p.map, p.place].filter(Boolean).join(' · ');
}

/** The spots of a place key (the whole map, or one place on it). */
export function placeSpots(key: string, lists: HuntLists): HuntSpot[] {
  const p = parsePlaceKey(key);
  if (!p) return [];
  return lists[p.kind].spots.filter((s) => s.map === p.map && (!p.place || s.place === p.place));
}

export function placeSpecies(key: string, lists: HuntLists): Set<number> {
  return new Set(placeSpots(key, lists).map((s) => s.pokemonId));
}

export interface PlaceRegion {
  key: string;
  label: string;
  /** The heading the region sits under in grouped lists. */
  group: string;
}

/** One entry per map of each list, grouped under the list's label. */
export function placeRegions(kinds: readonly HuntListKind[], lists: HuntLists): PlaceRegion[] {
  return kinds.flatMap((kind) => lists[kind].maps.map((m) => ({ key: placeKey(kind, m.name), label: m.name, group: HUNT_LIST_KIND_LABELS[kind] })));
}

/** The places of a map key, as keys of the board's second row; [] for any other key. */
export function placesWithin(key: string, lists: HuntLists): { key: string; label: string }[] {
  const p = parsePlaceKey(key);
  if (!p || p.place) return [];
  return (lists[p.kind].maps.find((m) => m.name === p.map)?.places ?? []).map((place) => ({ key: placeKey(p.kind, p.map, place), label: place }));
}

/** The badges of one spot in the species list: levels, alpha level, second wave, condition, fixed. */
export function spotBadges(spot: HuntSpot): { text: string; high?: boolean }[] {
  const out: { text: string; high?: boolean }[] = [];
  if (spot.levels.length) {
    const low = Math.min(...spot.levels);
    const top = Math.max(...spot.levels);
    out.push({ text: `Lv.${low === top ? low : `${low}-${top}`}`, high: top > LEVEL_HIGH_ABOVE });
  }
  if (spot.alphaLevel !== null) out.push({ text: `头目 Lv.${spot.alphaLevel}`, high: spot.alphaLevel > LEVEL_HIGH_ABOVE });
  if (spot.secondWave) out.push({ text: '第二波' });
  if (spot.condition) out.push({ text: spot.condition });
  if (spot.fixed) out.push({ text: '★' });
  return out;
}

// ---- Scarlet/Violet outbreak events ----

export interface OutbreakEvent {
  name: string;
  period: string;
  /** The first date of the period, as YYYY-MM-DD; '' when the period names none. */
  start: string;
  species: Set<number>;
}

function firstDate(period: string): string {
  const m = /(\d{4})[-/.年](\d{1,2})[-/.月](\d{1,2})/.exec(period);
  return m ? `${m[1]}-${m[2].padStart(2, '0')}-${m[3].padStart(2, '0')}` : '';
}

/** The events of the outbreak dataset, in dataset order, each with its species. */
export function readOutbreakEvents(massOutbreaks: unknown): OutbreakEvent[] {
  const events = new Map<string, OutbreakEvent>();
  for (const entry of list(record(massOutbreaks).all_pokemon_entries)) {
    const r = record(entry);
    const name = text(r.activity_name);
    const pokemonId = positiveInt(r.pokemon_id);
    if (!name) continue;
    let event = events.get(name);
    if (!event) {
      const period = text(r.period);
      event = { name, period, start: firstDate(period), species: new Set() };
      events.set(name, event);
    }
    if (pokemonId !== null) event.species.add(pokemonId);
  }
  return [...events.values()];
}

/** "{name}（{period}）", or the name alone without a period. */
export function outbreakEventLabel(event: OutbreakEvent): string {
  return event.period ? `${event.name}（${event.period}）` : event.name;
}

/** The events a species takes part in; every event without a species. */
export function eventsOfSpecies(events: readonly OutbreakEvent[], pokemonId: number | null): OutbreakEvent[] {
  return pokemonId === null ? [...events] : events.filter((e) => e.species.has(pokemonId));
}

export interface EditCardEvent {
  pokemonId: number;
  outbreakActivity?: string;
  /** Milliseconds or an ISO time, as the edit cards store it. */
  createdAt?: string | number;
}

function createdMs(card: EditCardEvent): number {
  const t = typeof card.createdAt === 'number' ? card.createdAt : Date.parse(String(card.createdAt ?? ''));
  return Number.isFinite(t) ? t : 0;
}

/**
 * The event an edit-card rule picks for a species: the one named by the newest
 * edit card of the species that names one of its events, else the earliest of
 * its events by start date (events without a date after the dated ones, then
 * in dataset order); '' when the species takes part in none.
 */
export function autoMatchOutbreakEvent(events: readonly OutbreakEvent[], pokemonId: number, cards: readonly EditCardEvent[]): string {
  const own = eventsOfSpecies(events, pokemonId);
  if (!own.length) return '';
  const names = new Set(own.map((e) => e.name));
  let newest: EditCardEvent | null = null;
  for (const card of cards) {
    if (card.pokemonId !== pokemonId || !card.outbreakActivity || !names.has(card.outbreakActivity)) continue;
    if (!newest || createdMs(card) > createdMs(newest)) newest = card;
  }
  if (newest?.outbreakActivity) return newest.outbreakActivity;
  const ranked = own.map((e, i) => ({ e, i })).sort((a, b) =>
    (a.e.start ? 0 : 1) - (b.e.start ? 0 : 1) || a.e.start.localeCompare(b.e.start) || a.i - b.i);
  return ranked[0].e.name;
}

// ---- hatchable candidates ----

/** Egg groups of the species that never come out of an egg of their own. */
const NOT_BREEDING_GROUPS = new Set(['未发现', '百变怪']);

export interface BreedingInfo {
  /** Egg groups by species number (Chinese names, as the profiles carry them). */
  eggGroups(id: number): readonly string[] | undefined;
  /** The species of the evolution family of a species (at least itself). */
  family(id: number): readonly number[];
}

/**
 * Species that can hatch: a species that breeds itself, or one whose family
 * holds a breeding member (the baby species such as 皮丘 hatch from their
 * parents' eggs). Species without known egg groups are kept: nothing is ruled
 * out on missing data.
 */
export function hatchableSpecies(ids: readonly number[], info: BreedingInfo): number[] {
  const breeds = (id: number) => {
    const groups = info.eggGroups(id);
    return groups === undefined || groups.some((g) => !NOT_BREEDING_GROUPS.has(g));
  };
  return ids.filter((id) => breeds(id) || info.family(id).some((other) => other !== id && breeds(other) && info.eggGroups(other) !== undefined));
}

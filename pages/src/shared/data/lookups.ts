// The in-memory lookups built from the start-up datasets. Every part reads the
// reference data through getDataLookups().
import { withCosmeticForms } from './forms';
import type {
  BallRecord, GameCover, ModelImages, RegionalDex, RibbonRecord, ShinyIcon, SpeciesRecord, TrainerAvatar,
} from './types';

export interface Ball extends BallRecord {
  id: number;
}

export interface Ribbon extends RibbonRecord {
  id: number;
  /** For the marks shown as ribbons: the mark's number in the marks file (1–49). */
  markFileNumber?: number;
}

export interface Mark extends RibbonRecord {
  /** Position in the mark list (after the marks shown as ribbons left it), from 1. */
  id: number;
  /** Position in the marks file, 1–49: the number other records store. */
  fileNumber: number;
}

export interface EncounterDigest {
  row_count: number;
  pokemon: Record<string, { v: string[]; p: string[] }>;
}

export interface StartupDatasets {
  pokedexIndex: SpeciesRecord[];
  encountersDigest: EncounterDigest;
  balls: { balls: BallRecord[] };
  ribbons: { ribbons: RibbonRecord[] };
  marks: { marks: RibbonRecord[] };
  regionalPokedex: { pokedexes: RegionalDex[] };
  regionalPokedexLegacy: { pokedexes: RegionalDex[] };
  pokemonModelImages: ModelImages;
  shinyIcons: { icons: ShinyIcon[] };
  trainerAvatars: { trainers: TrainerAvatar[] };
  massOutbreaks: { all_pokemon_entries: Record<string, unknown>[]; [extra: string]: unknown };
  breedableSpecial: { games: Record<string, unknown> };
  swshCounterEncounters: { fishing: Record<string, unknown>; curry: Record<string, unknown>; hatching: Record<string, unknown> };
  plaHuntLists: Record<string, unknown>;
  swshCurryMap: unknown;
  swshFishingMap: unknown;
  gameCovers: { games: GameCover[] };
}

export interface DataLookups {
  species: SpeciesRecord[];
  speciesById: Map<number, SpeciesRecord>;
  /** Species numbers of the evolution family of each species (at least the species itself). */
  evolutionFamily: Map<number, number[]>;
  regionalDexes: RegionalDex[];
  legacyDexes: RegionalDex[];
  dexSpecies: Map<string, Set<number>>;
  /** Dex key → species number → smallest non-zero regional number. */
  dexNumbers: Map<string, Map<number, number>>;
  /** Dex key → species number → the entry names listed for it (species or form names). */
  dexForms: Map<string, Map<number, string[]>>;
  balls: Ball[];
  ballById: Map<number, Ball>;
  ballByKey: Map<string, Ball>;
  ballByName: Map<string, Ball>;
  ribbons: Ribbon[];
  ribbonById: Map<number, Ribbon>;
  ribbonByName: Map<string, Ribbon>;
  marks: Mark[];
  markById: Map<number, Mark>;
  markByFileNumber: Map<number, Mark>;
  markByName: Map<string, Mark>;
  encountersDigest: EncounterDigest['pokemon'];
  encounterRowCount: number;
  shinyIcons: ShinyIcon[];
  modelImages: ModelImages['pokemon'];
  trainerAvatars: TrainerAvatar[];
  avatarByKey: Map<string, TrainerAvatar>;
  gameCovers: GameCover[];
  coverByWork: Map<string, GameCover>;
  massOutbreaks: StartupDatasets['massOutbreaks'];
  breedableSpecial: StartupDatasets['breedableSpecial'];
  swshCounterEncounters: StartupDatasets['swshCounterEncounters'];
  plaHuntLists: Record<string, unknown>;
  swshCurryMap: unknown;
  swshFishingMap: unknown;
}

/** The marks that the pages list among the ribbons. */
export const MARKS_SHOWN_AS_RIBBONS = Object.freeze(['捡拾之证', '搭档之证', '美食之证', '最强之证']);

function arrayOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

function objectOf<T extends object>(value: unknown, fallback: T): T {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as T) : fallback;
}

/** Groups species by evolution chain id where the index carries one; a species without one is its own family. */
export function buildEvolutionFamilies(species: readonly Pick<SpeciesRecord, 'id' | 'evolution_chain'>[], chainOf?: (id: number) => number | undefined): Map<number, number[]> {
  const byChain = new Map<number, number[]>();
  const families = new Map<number, number[]>();
  for (const record of species) {
    const chain = chainOf?.(record.id) ?? (typeof record.evolution_chain === 'number' ? record.evolution_chain : undefined);
    if (chain === undefined) {
      families.set(record.id, [record.id]);
      continue;
    }
    const members = byChain.get(chain) ?? [];
    members.push(record.id);
    byChain.set(chain, members);
    families.set(record.id, members);
  }
  for (const members of byChain.values()) members.sort((a, b) => a - b);
  return families;
}

function validDexes(value: unknown): RegionalDex[] {
  return arrayOf<RegionalDex>(objectOf<{ pokedexes?: unknown }>(value, {}).pokedexes).filter(
    (dex) => dex && typeof dex.key === 'string' && Array.isArray(dex.pokemon_ids) && dex.pokemon_ids.length > 0,
  );
}

function indexDexes(dexes: readonly RegionalDex[], lookups: Pick<DataLookups, 'dexSpecies' | 'dexNumbers' | 'dexForms'>): void {
  for (const dex of dexes) {
    lookups.dexSpecies.set(dex.key, new Set(dex.pokemon_ids.map(Number)));
    const numbers = new Map<number, number>();
    const forms = new Map<number, string[]>();
    for (const entry of arrayOf<RegionalDex['entries'][number]>(dex.entries)) {
      const id = Number(entry.pokemon_id);
      const no = Number(entry.dex_no);
      if (no > 0 && (!numbers.has(id) || no < (numbers.get(id) as number))) numbers.set(id, no);
      if (entry.name_zh) forms.set(id, [...(forms.get(id) ?? []), entry.name_zh]);
    }
    lookups.dexNumbers.set(dex.key, numbers);
    lookups.dexForms.set(dex.key, forms);
  }
}

function splitMarks(ribbonList: RibbonRecord[], markList: RibbonRecord[]): { ribbons: Ribbon[]; marks: Mark[] } {
  const ribbonNames = new Set(ribbonList.map((ribbon) => ribbon.name_zh));
  const extraRibbons: Omit<Ribbon, 'id'>[] = [];
  const marks: Mark[] = [];
  markList.forEach((mark, index) => {
    const fileNumber = index + 1;
    if (MARKS_SHOWN_AS_RIBBONS.includes(mark.name_zh)) {
      if (!ribbonNames.has(mark.name_zh)) {
        extraRibbons.push({ ...mark, category: '证章', locations: mark.methods, probability: mark.probability, markFileNumber: fileNumber });
      }
      return;
    }
    marks.push({ ...mark, fileNumber, id: marks.length + 1 });
  });
  const ribbons = [...ribbonList, ...extraRibbons].map((ribbon, index) => ({ ...ribbon, id: index + 1 }) as Ribbon);
  return { ribbons, marks };
}

function byName<T extends { name_zh: string }>(list: readonly T[]): Map<string, T> {
  const map = new Map<string, T>();
  for (const item of list) if (item.name_zh && !map.has(item.name_zh)) map.set(item.name_zh, item);
  return map;
}

/** Builds every lookup from the start-up datasets; missing parts become empty. */
export function buildLookups(raw: StartupDatasets): DataLookups {
  const models = objectOf<ModelImages['pokemon']>(objectOf<{ pokemon?: unknown }>(raw.pokemonModelImages, {}).pokemon, {});
  const species = arrayOf<SpeciesRecord>(raw.pokedexIndex)
    .filter((record) => record && Number.isInteger(record.id))
    .map((record) => withCosmeticForms(record, models[String(record.id)]?.images));
  const evolutionFamily = buildEvolutionFamilies(species);
  const speciesById = new Map(species.map((record) => [record.id, record]));

  const dexMaps = { dexSpecies: new Map(), dexNumbers: new Map(), dexForms: new Map() } as Pick<DataLookups, 'dexSpecies' | 'dexNumbers' | 'dexForms'>;
  const regionalDexes = validDexes(raw.regionalPokedex);
  const legacyDexes = validDexes(raw.regionalPokedexLegacy);
  indexDexes([...legacyDexes, ...regionalDexes], dexMaps);

  const balls = arrayOf<BallRecord>(objectOf<{ balls?: unknown }>(raw.balls, {}).balls).map((ball, index) => ({ ...ball, id: index + 1 }));
  const ballByName = new Map<string, Ball>();
  for (const ball of balls) if (ball.display_name && !ballByName.has(ball.display_name)) ballByName.set(ball.display_name, ball);
  for (const ball of balls) if (ball.name_zh && !ballByName.has(ball.name_zh)) ballByName.set(ball.name_zh, ball);

  const { ribbons, marks } = splitMarks(
    arrayOf<RibbonRecord>(objectOf<{ ribbons?: unknown }>(raw.ribbons, {}).ribbons),
    arrayOf<RibbonRecord>(objectOf<{ marks?: unknown }>(raw.marks, {}).marks),
  );

  const digest = objectOf<Partial<EncounterDigest>>(raw.encountersDigest, {});
  const trainerAvatars = arrayOf<TrainerAvatar>(objectOf<{ trainers?: unknown }>(raw.trainerAvatars, {}).trainers);
  const gameCovers = arrayOf<GameCover>(objectOf<{ games?: unknown }>(raw.gameCovers, {}).games);
  const coverByWork = new Map<string, GameCover>();
  for (const cover of gameCovers) {
    for (const name of [cover.work, ...arrayOf<string>(cover.aliases)]) if (name && !coverByWork.has(name)) coverByWork.set(name, cover);
  }

  return {
    species,
    speciesById,
    evolutionFamily,
    regionalDexes,
    legacyDexes,
    ...dexMaps,
    balls,
    ballById: new Map(balls.map((ball) => [ball.id, ball])),
    ballByKey: new Map(balls.map((ball) => [ball.key, ball])),
    ballByName,
    ribbons,
    ribbonById: new Map(ribbons.map((ribbon) => [ribbon.id, ribbon])),
    ribbonByName: byName(ribbons),
    marks,
    markById: new Map(marks.map((mark) => [mark.id, mark])),
    markByFileNumber: new Map(marks.map((mark) => [mark.fileNumber, mark])),
    markByName: byName(marks),
    encountersDigest: objectOf(digest.pokemon, {}),
    encounterRowCount: Number(digest.row_count) || 0,
    shinyIcons: arrayOf<ShinyIcon>(objectOf<{ icons?: unknown }>(raw.shinyIcons, {}).icons),
    modelImages: models,
    trainerAvatars,
    avatarByKey: new Map(trainerAvatars.map((avatar) => [avatar.key, avatar])),
    gameCovers,
    coverByWork,
    massOutbreaks: objectOf(raw.massOutbreaks, { all_pokemon_entries: [] }),
    breedableSpecial: objectOf(raw.breedableSpecial, { games: {} }),
    swshCounterEncounters: objectOf(raw.swshCounterEncounters, { fishing: {}, curry: {}, hatching: {} }),
    plaHuntLists: objectOf(raw.plaHuntLists, {}),
    swshCurryMap: raw.swshCurryMap ?? null,
    swshFishingMap: raw.swshFishingMap ?? null,
  };
}

export const EMPTY_STARTUP_DATASETS: Readonly<StartupDatasets> = Object.freeze({
  pokedexIndex: [],
  encountersDigest: { pokemon: {}, row_count: 0 },
  balls: { balls: [] },
  ribbons: { ribbons: [] },
  marks: { marks: [] },
  regionalPokedex: { pokedexes: [] },
  regionalPokedexLegacy: { pokedexes: [] },
  pokemonModelImages: { pokemon: {} },
  shinyIcons: { icons: [] },
  trainerAvatars: { trainers: [] },
  massOutbreaks: { all_pokemon_entries: [] },
  breedableSpecial: { games: {} },
  swshCounterEncounters: { fishing: {}, curry: {}, hatching: {} },
  plaHuntLists: {},
  swshCurryMap: null,
  swshFishingMap: null,
  gameCovers: { games: [] },
});

/**
 * The lookups with the balls, ribbons or marks replaced, for a start-up dataset read
 * again after it failed (the collection views retry it); the other parts stay.
 */
export function withCollections(base: DataLookups, patch: Partial<Pick<StartupDatasets, 'balls' | 'ribbons' | 'marks'>>): DataLookups {
  const next: DataLookups = { ...base };
  if (patch.balls) {
    const balls = arrayOf<BallRecord>(objectOf<{ balls?: unknown }>(patch.balls, {}).balls).map((ball, index) => ({ ...ball, id: index + 1 }));
    const ballByName = new Map<string, Ball>();
    for (const ball of balls) if (ball.display_name && !ballByName.has(ball.display_name)) ballByName.set(ball.display_name, ball);
    for (const ball of balls) if (ball.name_zh && !ballByName.has(ball.name_zh)) ballByName.set(ball.name_zh, ball);
    Object.assign(next, { balls, ballById: new Map(balls.map((b) => [b.id, b])), ballByKey: new Map(balls.map((b) => [b.key, b])), ballByName });
  }
  if (patch.ribbons || patch.marks) {
    const ribbonList = patch.ribbons ? arrayOf<RibbonRecord>(objectOf<{ ribbons?: unknown }>(patch.ribbons, {}).ribbons) : null;
    const markList = patch.marks ? arrayOf<RibbonRecord>(objectOf<{ marks?: unknown }>(patch.marks, {}).marks) : null;
    const baseRibbons = base.ribbons.filter((r) => r.markFileNumber === undefined).map(({ id: _id, ...rest }) => rest as RibbonRecord);
    const baseMarks = [...base.marks, ...base.ribbons.filter((r) => r.markFileNumber !== undefined).map((r) => ({ ...r, fileNumber: r.markFileNumber! }))]
      .sort((a, b) => (a as Mark).fileNumber - (b as Mark).fileNumber)
      .map(({ id: _id, fileNumber: _n, markFileNumber: _m, ...rest }) => rest as RibbonRecord);
    const { ribbons, marks } = splitMarks(ribbonList ?? baseRibbons, markList ?? baseMarks);
    Object.assign(next, {
      ribbons, ribbonById: new Map(ribbons.map((r) => [r.id, r])), ribbonByName: byName(ribbons),
      marks, markById: new Map(marks.map((m) => [m.id, m])), markByFileNumber: new Map(marks.map((m) => [m.fileNumber, m])), markByName: byName(marks),
    });
  }
  return next;
}

let current: DataLookups = buildLookups(EMPTY_STARTUP_DATASETS);
let loaded = false;

/** The reference data in memory (empty lists until the start-up load has run). */
export function getDataLookups(): DataLookups {
  return current;
}

export function isDataLoaded(): boolean {
  return loaded;
}

export function setDataLookups(next: DataLookups): void {
  current = next;
  loaded = true;
}

/** Replaces the evolution families once a source of chain ids arrives (the lazily loaded profiles). */
export function refineEvolutionFamilies(chainOf: (id: number) => number | undefined): void {
  current.evolutionFamily = buildEvolutionFamilies(current.species, (id) => chainOf(id) ?? current.speciesById.get(id)?.evolution_chain);
}

/** The evolution family of a species (the species alone when unknown). */
export function evolutionFamilyOf(id: number): number[] {
  return current.evolutionFamily.get(id) ?? [id];
}

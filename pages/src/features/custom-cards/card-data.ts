// The reference data the edit-card store and editor read, kept behind one
// small seam: the start-up task fills it from the dataset loader, tests fill
// it with fixtures. Everything here is read-only after it is set.

import type { BallRecord, DexMembership, MarkRecord, ModelImage, RibbonRecord, SpeciesRecord } from '../../shared/rules';

/** One distribution record of the events dataset (fields the editor reads). */
export interface EventRecord {
  id: string | number;
  gen?: number | string;
  pokemon_id: number;
  species?: string;
  title?: string;
  shiny?: string | boolean;
  gender?: string;
  ball?: string;
  ot?: string;
  tid?: string | number;
  ribbon?: string;
  date?: string;
  games?: string[];
  custom_versions?: string[];
}

export interface OutbreakEntry {
  pokemon_id: number;
  activity_name: string;
  period?: string;
}

export interface CardDataSource {
  species: readonly SpeciesRecord[];
  balls: readonly BallRecord[];
  /** HOME model images by species number. */
  models: Readonly<Record<string, { images: readonly ModelImage[] }>>;
  dexes: DexMembership;
  /** Regional dex numbers: dex key → species → smallest non-zero dex_no. */
  dexNumbers: ReadonlyMap<string, ReadonlyMap<number, number>>;
  marks: readonly MarkRecord[];
  ribbons: readonly RibbonRecord[];
  events: readonly EventRecord[];
  outbreaks: readonly OutbreakEntry[];
  /** Game names where a species can be met (encounter digest `v`). */
  encounterGames: Readonly<Record<string, readonly string[]>>;
  shinyIcons: readonly { name_zh?: string; works?: string[]; local_image?: string }[];
}

const EMPTY: CardDataSource = {
  species: [], balls: [], models: {}, dexes: new Map(), dexNumbers: new Map(), marks: [], ribbons: [], events: [],
  outbreaks: [], encounterGames: {}, shinyIcons: [],
};

let source: CardDataSource = EMPTY;
let speciesById = new Map<number, SpeciesRecord>();
let ballByKey = new Map<string, BallRecord>();
let ballByName = new Map<string, BallRecord>();

/** Replaces (part of) the reference data; missing parts keep their previous value. */
export function setCardData(data: Partial<CardDataSource>): void {
  source = { ...source, ...data };
  speciesById = new Map(source.species.map((s) => [s.id, s]));
  ballByKey = new Map(source.balls.map((b) => [b.key, b]));
  ballByName = new Map();
  for (const b of source.balls) if (b.display_name && !ballByName.has(b.display_name)) ballByName.set(b.display_name, b);
  for (const b of source.balls) if (b.name_zh && !ballByName.has(b.name_zh)) ballByName.set(b.name_zh, b);
}

export function resetCardData(): void {
  setCardData(EMPTY);
}

export function cardData(): CardDataSource {
  return source;
}

export function speciesOf(id: number): SpeciesRecord | null {
  return speciesById.get(id) ?? null;
}

export function ballOfKey(key: string): BallRecord | null {
  return ballByKey.get(key) ?? null;
}

export function ballOfName(name: string): BallRecord | null {
  return ballByName.get(name) ?? null;
}

export function modelsOf(id: number): readonly ModelImage[] {
  return source.models[String(id)]?.images ?? [];
}

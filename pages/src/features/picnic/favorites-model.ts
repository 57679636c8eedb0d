// Favourite sandwiches as records: their rules (an entry that breaks them is
// dropped on reading), their names and derived purposes, and the toggle that
// finds a favourite by its source or by what is on the plate. DOM-free; the
// clock and the random source are passed in.

import {
  Effect, POWER_LABELS, PicnicData, Recipe, Sandwich, TYPE_LABELS, TypeKey, computeSandwich, isTypeKey, recipeSandwich,
  requiredPlayers,
} from './engine';
import type { Dish, DishCategory } from './dishes';

export type Purpose = 'size' | 'encounter' | 'raid' | 'catch';
export const PURPOSES: readonly [Purpose, string][] = [['size', '体型'], ['encounter', '遭遇'], ['raid', '团战'], ['catch', '捕获']];
export type SourceKind = 'free' | 'recipe' | 'common';
export const SOURCE_LABELS: Readonly<Record<SourceKind, string>> = { recipe: '食谱图鉴', common: '常用料理', free: '自由制作' };

export const DEFAULT_FAVORITE_NAME = '未命名料理';
export const FAVORITE_NAME_MAX = 40;

export interface Favorite {
  id: string;
  name: string;
  pokemon: { name: string; dex?: number }[];
  type: TypeKey | '';
  purposes: Purpose[];
  fillings: { name: string; pieces: number }[];
  condiments: string[];
  players: number;
  hasBread: boolean;
  source: { kind: SourceKind; ref?: string };
  createdAt: string;
}

const isRecord = (value: unknown): value is Record<string, unknown> => !!value && typeof value === 'object' && !Array.isArray(value);
const positiveInt = (value: unknown): value is number => typeof value === 'number' && Number.isInteger(value) && value > 0;
const SOURCE_KINDS = new Set<string>(['free', 'recipe', 'common']);
const PURPOSE_KEYS = PURPOSES.map(([key]) => key);

/** One stored favourite, or null when it breaks the record's rules. */
export function normalizeFavorite(raw: unknown): Favorite | null {
  if (!isRecord(raw) || typeof raw.id !== 'string' || !raw.id) return null;
  if (raw.name !== undefined && typeof raw.name !== 'string') return null;
  const source = raw.source;
  if (!isRecord(source) || typeof source.kind !== 'string' || !SOURCE_KINDS.has(source.kind)) return null;
  if (source.ref !== undefined && typeof source.ref !== 'string') return null;
  if (!Array.isArray(raw.fillings) || !Array.isArray(raw.condiments)) return null;
  const fillings: Favorite['fillings'] = [];
  for (const f of raw.fillings) {
    if (!isRecord(f) || typeof f.name !== 'string' || !f.name || !positiveInt(f.pieces)) return null;
    fillings.push({ name: f.name, pieces: f.pieces });
  }
  if (!raw.condiments.every((c) => typeof c === 'string' && c)) return null;
  const pokemon: Favorite['pokemon'] = [];
  if (raw.pokemon !== undefined) {
    if (!Array.isArray(raw.pokemon)) return null;
    for (const p of raw.pokemon) {
      if (!isRecord(p) || typeof p.name !== 'string' || !p.name) return null;
      if (p.dex !== undefined && !positiveInt(p.dex)) return null;
      pokemon.push(p.dex === undefined ? { name: p.name } : { name: p.name, dex: p.dex });
    }
  }
  const type = raw.type === undefined || raw.type === '' ? '' : isTypeKey(raw.type) ? raw.type : null;
  if (type === null) return null;
  if (raw.purposes !== undefined && !(Array.isArray(raw.purposes) && raw.purposes.every((p) => PURPOSE_KEYS.includes(p as Purpose)))) return null;
  const purposes = PURPOSE_KEYS.filter((key) => Array.isArray(raw.purposes) && raw.purposes.includes(key));
  let players = 1;
  if (raw.players !== undefined) {
    if (!positiveInt(raw.players) || raw.players > 4) return null;
    players = raw.players;
  }
  if (raw.hasBread !== undefined && typeof raw.hasBread !== 'boolean') return null;
  if (typeof raw.createdAt !== 'string' || Number.isNaN(Date.parse(raw.createdAt))) return null;
  return {
    id: raw.id,
    name: typeof raw.name === 'string' && raw.name.trim() ? raw.name : DEFAULT_FAVORITE_NAME,
    pokemon,
    type,
    purposes,
    fillings,
    condiments: [...(raw.condiments as string[])],
    players,
    hasBread: raw.hasBread !== false,
    source: source.ref === undefined ? { kind: source.kind as SourceKind } : { kind: source.kind as SourceKind, ref: source.ref as string },
    createdAt: raw.createdAt,
  };
}

export function normalizeFavorites(raw: unknown): Favorite[] {
  if (!Array.isArray(raw)) return [];
  const seen = new Set<string>();
  const out: Favorite[] = [];
  for (const item of raw) {
    const fav = normalizeFavorite(item);
    if (!fav || seen.has(fav.id)) continue;
    seen.add(fav.id);
    out.push(fav);
  }
  return out;
}

/** "fav-" + the time in base 36 + "-" + five random base-36 characters. */
export function newFavoriteId(now: Date, random: () => number): string {
  let tail = '';
  for (let i = 0; i < 5; i++) tail += Math.floor(random() * 36).toString(36);
  return `fav-${now.getTime().toString(36)}-${tail}`;
}

/** What is on a free-made plate: the sorted fillings with pieces, the sorted condiments, players and bread. */
export function freeSignature(s: Pick<Sandwich, 'fillings' | 'players' | 'hasBread'> & { condiments: readonly (string | { name: string })[] }): string {
  const fillings = s.fillings.map((f) => `${f.name}:${f.pieces}`).sort();
  const condiments = s.condiments.map((c) => (typeof c === 'string' ? c : c.name)).sort();
  return JSON.stringify([fillings, condiments, s.players, s.hasBread]);
}

export function derivePurposes(effects: readonly Effect[]): Purpose[] {
  const powers = new Set(effects.map((e) => e.power));
  const out: Purpose[] = [];
  if (powers.has('Humungo') || powers.has('Teensy')) out.push('size');
  if (powers.has('Encounter')) out.push('encounter');
  if (powers.has('Raid')) out.push('raid');
  if (powers.has('Catch')) out.push('catch');
  return out;
}

export function deriveType(effects: readonly Effect[]): TypeKey | '' {
  for (const power of ['Humungo', 'Teensy', 'Encounter', 'Sparkling'] as const) {
    const effect = effects.find((e) => e.power === power && e.type);
    if (effect) return effect.type;
  }
  return effects.find((e) => e.type)?.type ?? '';
}

/** What a toggle looks for and, when absent, adds. */
export interface FavoriteCandidate {
  kind: SourceKind;
  ref?: string;
  name: string;
  sandwich: Sandwich;
  pokemon?: Favorite['pokemon'];
  type?: TypeKey | '';
}

export function recipeCandidate(recipe: Recipe, data: PicnicData): FavoriteCandidate {
  return { kind: 'recipe', ref: String(recipe.number), name: `#${recipe.number} ${recipe.zhName}`, sandwich: recipeSandwich(recipe, data) };
}

export function dishTitle(dish: Dish, category: DishCategory | undefined): string {
  if (dish.pokemon) return `${dish.pokemon} ${dish.variant}`;
  const type = dish.type ? TYPE_LABELS[dish.type] : '';
  return `${category?.label ?? ''} ${type}·${dish.variant}`.trim();
}

export function dishCandidate(dish: Dish, category: DishCategory | undefined, sandwich: Sandwich): FavoriteCandidate {
  return {
    kind: 'common', ref: dish.id, name: dishTitle(dish, category), sandwich,
    pokemon: dish.pokemon ? [dish.dex ? { name: dish.pokemon, dex: dish.dex } : { name: dish.pokemon }] : [],
    type: dish.type ?? '',
  };
}

export function freeCandidate(sandwich: Sandwich, data: PicnicData): FavoriteCandidate {
  const result = computeSandwich(sandwich, data);
  let name = '自定义三明治';
  if (result?.recipe) name = `#${result.recipe.number} ${result.recipe.zhName}`;
  else if (result?.effects.length) {
    const first = result.effects[0];
    name += `（${[POWER_LABELS[first.power], first.type ? TYPE_LABELS[first.type] : ''].filter(Boolean).join(' ')}）`;
  }
  return { kind: 'free', name, sandwich };
}

/** The favourite a candidate stands for: by source for recipes and dishes, by the plate for free making. */
export function findFavorite(list: readonly Favorite[], candidate: Pick<FavoriteCandidate, 'kind' | 'ref' | 'sandwich'>): Favorite | undefined {
  if (candidate.kind !== 'free') return list.find((f) => f.source.kind === candidate.kind && f.source.ref === candidate.ref);
  const signature = freeSignature(candidate.sandwich);
  return list.find((f) => f.source.kind === 'free' && freeSignature(f) === signature);
}

export function favoriteFrom(candidate: FavoriteCandidate, data: PicnicData, now: Date, random: () => number): Favorite {
  const { sandwich } = candidate;
  const effects = computeSandwich(sandwich, data)?.effects ?? [];
  const players = candidate.kind === 'free'
    ? sandwich.players
    : requiredPlayers(sandwich.fillings, sandwich.condiments.length);
  return {
    id: newFavoriteId(now, random),
    name: candidate.name || DEFAULT_FAVORITE_NAME,
    pokemon: candidate.pokemon ?? [],
    type: candidate.type || deriveType(effects),
    purposes: derivePurposes(effects),
    fillings: sandwich.fillings.map((f) => ({ name: f.name, pieces: f.pieces })),
    condiments: sandwich.condiments.map((c) => c.name),
    players: Math.min(4, Math.max(1, players)),
    hasBread: sandwich.hasBread,
    source: candidate.ref === undefined ? { kind: candidate.kind } : { kind: candidate.kind, ref: candidate.ref },
    createdAt: now.toISOString(),
  };
}

/** Removes the favourite the candidate stands for, or adds a new one in front. */
export function toggleFavorite(list: readonly Favorite[], candidate: FavoriteCandidate, data: PicnicData, now: Date, random: () => number): { list: Favorite[]; added: boolean } {
  const existing = findFavorite(list, candidate);
  if (existing) return { list: list.filter((f) => f !== existing), added: false };
  return { list: [favoriteFrom(candidate, data, now, random), ...list], added: true };
}

/** A favourite as a sandwich on the plate; ingredient names the datasets lack are skipped. */
export function favoriteSandwich(fav: Favorite, data: PicnicData): Sandwich {
  const fillings = fav.fillings.filter((f) => data.fillingByName.has(f.name))
    .map((f) => ({ name: f.name, pieces: Math.min(data.fillingByName.get(f.name)!.pieces, f.pieces) }));
  const condiments = fav.condiments.filter((name) => data.condimentByName.has(name)).map((name) => ({ name }));
  return { fillings, condiments, hasBread: fav.hasBread, players: fav.players };
}

/** The players badge of a favourite card: the larger of the stored and the required players. */
export function favoritePlayers(fav: Favorite, data: PicnicData): number {
  const s = favoriteSandwich(fav, data);
  return Math.max(fav.players, requiredPlayers(s.fillings, s.condiments.length));
}

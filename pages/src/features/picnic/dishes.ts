// Common dishes: their categories and dishes as the dataset gives them, the
// sandwich a dish makes (with the user's condiment pick), the check against
// the effects a dish states, and the other Herba Mystica pairs that reach them.
// DOM-free.

import {
  Effect, PicnicData, PicnicResult, PowerKey, Sandwich, TypeKey, computeSandwich, fillingsAsPlaced, isPowerKey, isTypeKey,
  requiredPlayers,
} from './engine';

export const COMMON_CATEGORY_IDS = ['humungo-shiny', 'encounter-shiny', 'paradox', 'special', 'sweet-humungo', 'raid-encounter'] as const;
export const DEFAULT_COMMON_CATEGORY = 'humungo-shiny';

export interface DishCategory {
  id: string;
  label: string;
  pick: 'type' | 'pokemon';
  hint: string;
}

export interface Dish {
  id: string;
  category: string;
  variant: string;
  type?: TypeKey;
  pokemon?: string;
  dex?: number;
  fillings: { name: string; pieces?: number }[];
  condiments: string[];
  claimed?: [PowerKey, TypeKey | '', number][];
  claimedText?: string;
  partialClaim?: boolean;
  note?: string;
  herbaSwap?: boolean;
  baseOptions?: string[];
  recipeNumbers?: number[];
}

export interface CommonDishes {
  categories: DishCategory[];
  dishes: Dish[];
}

const isRecord = (value: unknown): value is Record<string, unknown> => !!value && typeof value === 'object' && !Array.isArray(value);
const strings = (value: unknown): string[] => (Array.isArray(value) ? value.filter((x): x is string => typeof x === 'string') : []);

function dishOf(raw: unknown): Dish | null {
  if (!isRecord(raw) || typeof raw.id !== 'string' || typeof raw.category !== 'string' || !Array.isArray(raw.fillings)) return null;
  const fillings = raw.fillings.filter(isRecord).filter((f) => typeof f.name === 'string')
    .map((f) => (Number.isInteger(f.pieces) ? { name: f.name as string, pieces: f.pieces as number } : { name: f.name as string }));
  const dish: Dish = { id: raw.id, category: raw.category, variant: String(raw.variant ?? ''), fillings, condiments: strings(raw.condiments) };
  if (isTypeKey(raw.type)) dish.type = raw.type;
  if (typeof raw.pokemon === 'string' && raw.pokemon) dish.pokemon = raw.pokemon;
  if (Number.isInteger(raw.dex) && (raw.dex as number) > 0) dish.dex = raw.dex as number;
  if (Array.isArray(raw.claimed)) {
    dish.claimed = raw.claimed.filter((c): c is [PowerKey, TypeKey | '', number] => Array.isArray(c) && isPowerKey(c[0]) && (c[1] === '' || isTypeKey(c[1])) && Number.isInteger(c[2]));
  }
  if (typeof raw.claimedText === 'string') dish.claimedText = raw.claimedText;
  if (raw.partialClaim === true) dish.partialClaim = true;
  if (typeof raw.note === 'string' && raw.note) dish.note = raw.note;
  if (raw.herbaSwap === true) dish.herbaSwap = true;
  if (Array.isArray(raw.baseOptions)) dish.baseOptions = strings(raw.baseOptions);
  if (Array.isArray(raw.recipeNumbers)) dish.recipeNumbers = raw.recipeNumbers.filter((n): n is number => Number.isInteger(n));
  return dish;
}

/** The common-dish dataset, or null when it is not usable. */
export function normalizeCommonDishes(raw: unknown): CommonDishes | null {
  if (!isRecord(raw) || !Array.isArray(raw.categories) || !Array.isArray(raw.dishes)) return null;
  const categories = raw.categories.filter(isRecord).filter((c) => typeof c.id === 'string' && (c.pick === 'type' || c.pick === 'pokemon'))
    .map((c) => ({ id: c.id as string, label: String(c.label ?? c.id), pick: c.pick as 'type' | 'pokemon', hint: String(c.hint ?? '') }));
  const dishes = raw.dishes.map(dishOf).filter((d): d is Dish => d !== null && categories.some((c) => c.id === d.category));
  return { categories, dishes };
}

/** The condiments a dish is made with: the user's pick when it is valid for the dish, else its own. */
export function dishCondiments(dish: Dish, data: PicnicData, pick?: readonly string[] | null): string[] {
  const valid = !!pick && pick.length === dish.condiments.length && pick.every((name) => data.condimentByName.has(name));
  return (valid ? [...pick] : dish.condiments).filter((name) => data.condimentByName.has(name));
}

/** A dish as a sandwich: its pieces, bread on, the players it needs. */
export function dishSandwich(dish: Dish, data: PicnicData, condiments: readonly string[]): Sandwich {
  const fillings = fillingsAsPlaced(dish.fillings, data);
  return { fillings, condiments: condiments.map((name) => ({ name })), hasBread: true, players: requiredPlayers(fillings, condiments.length) };
}

const effectKey = (e: { power: string; type: string; level: number }) => `${e.power}|${e.type}|${e.level}`;

/** True when every effect the dish states is among the simulated ones (a dish that states none always matches). */
export function dishMatches(dish: Dish, result: PicnicResult | null): boolean {
  if (!dish.claimed?.length) return true;
  const simulated = new Set((result?.effects ?? []).map(effectKey));
  return dish.claimed.every(([power, type, level]) => simulated.has(effectKey({ power, type, level })));
}

export interface DishCheck {
  sandwich: Sandwich;
  result: PicnicResult | null;
  matches: boolean;
}

export function checkDish(dish: Dish, data: PicnicData, pick?: readonly string[] | null): DishCheck {
  const sandwich = dishSandwich(dish, data, dishCondiments(dish, data, pick));
  const result = computeSandwich(sandwich, data);
  return { sandwich, result, matches: dishMatches(dish, result) };
}

export const MISMATCH_TEXT = '⚠ 模拟结果与原表不同，以游戏内实际为准';

/** The five Herba Mystica in pair order with their one-character labels. */
export const HERBA_ORDER: readonly [string, string][] = [
  ['Spicy Herba Mystica', '辣'], ['Salty Herba Mystica', '咸'], ['Sour Herba Mystica', '酸'], ['Bitter Herba Mystica', '苦'], ['Sweet Herba Mystica', '甜'],
];

export interface HerbaPair {
  label: string;
  condiments: string[];
  active: boolean;
  /** The pair the dish itself uses. */
  original: boolean;
}

export interface HerbaRow {
  /** Chinese name of the base condiment, or 秘传 without one. */
  label: string;
  base: string | null;
  pairs: HerbaPair[];
}

/** Same condiments: the same leading ones in order and the same last two in either order. */
function sameCondiments(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false;
  const lead = a.length - 2;
  if (!a.slice(0, lead).every((x, i) => x === b[i])) return false;
  return [...a.slice(lead)].sort().join('\u0001') === [...b.slice(lead)].sort().join('\u0001');
}
const sameEffects = (a: readonly Effect[], b: readonly Effect[]) => a.length === b.length && a.every((e, i) => effectKey(e) === effectKey(b[i]));

/**
 * The Herba Mystica pairs that still make the dish: for each base condiment,
 * every unordered pair of the five (15), tried in place of the dish's last two.
 * A pair passes the dish's stated effects; a dish that states none must keep
 * the effects of its own recipe (else every pair would pass).
 */
export function herbaPairs(dish: Dish, data: PicnicData, current: readonly string[]): HerbaRow[] {
  if (!dish.herbaSwap || dish.condiments.length < 2) return [];
  const rest = dish.condiments.slice(0, -2);
  const bases: (string | null)[] = dish.baseOptions?.length && rest.length ? dish.baseOptions : [rest[0] ?? null];
  const own = checkDish(dish, data, null).result?.effects ?? [];
  const passes = (condiments: string[]) => {
    const result = computeSandwich(dishSandwich(dish, data, condiments), data);
    return dish.claimed?.length ? dishMatches(dish, result) : sameEffects(result?.effects ?? [], own);
  };
  return bases.map((base) => {
    const pairs: HerbaPair[] = [];
    for (let i = 0; i < HERBA_ORDER.length; i++) {
      for (let j = i; j < HERBA_ORDER.length; j++) {
        const pair = [HERBA_ORDER[i][0], HERBA_ORDER[j][0]];
        const condiments = [...(base === null ? [] : [base]), ...rest.slice(1), ...pair];
        if (!condiments.every((name) => data.condimentByName.has(name)) || !passes(condiments)) continue;
        pairs.push({
          label: `${HERBA_ORDER[i][1]}+${HERBA_ORDER[j][1]}`,
          condiments,
          active: sameCondiments(condiments, current),
          original: sameCondiments(condiments, dish.condiments),
        });
      }
    }
    return { label: base === null ? '秘传' : data.condimentByName.get(base)?.zhName ?? base, base, pairs };
  });
}

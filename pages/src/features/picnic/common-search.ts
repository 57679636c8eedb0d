// Our own table of common dishes, found with the engine itself: for every aim
// (the effects a player wants) the cheapest sandwich that reaches them among
// small ones — one or two fillings (whole servings or fewer pieces) and a
// given set of condiments. No source states these dishes; the generator
// writes them with this search, and nothing here is claimed beyond what the
// simulation gives. DOM-free.

import {
  Effect, PicnicData, PowerKey, Sandwich, TYPES, TYPE_LABELS, TypeKey, computeSandwich, requiredPlayers,
} from './engine';
import type { CommonDishes, Dish, DishCategory } from './dishes';
import { HERBA_ORDER } from './dishes';

export { buildPicnicData } from './engine';

/** The paradox Pokémon met in the wild, by National number. */
export const PARADOX_DEX: readonly number[] = [984, 985, 986, 987, 988, 989, 990, 991, 992, 993, 994, 995, 1005, 1006];

export interface SearchCandidate {
  fillings: { name: string; pieces: number }[];
  condiments: string[];
}

/** Cheapest first: fewer filling entries, fewer condiments, fewer pieces, fewer players, then search order. */
function cost(candidate: SearchCandidate): number[] {
  const pieces = candidate.fillings.reduce((sum, f) => sum + f.pieces, 0);
  return [candidate.fillings.length, candidate.condiments.length, pieces];
}

function cheaper(a: number[], b: number[]): boolean {
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return a[i] < b[i];
  return false;
}

/** Every sandwich of one or two filling entries (1 … serving pieces each) with each condiment set, in a fixed order. */
export function* candidates(data: PicnicData, condimentSets: readonly string[][]): Generator<SearchCandidate> {
  const singles: { name: string; pieces: number }[] = [];
  for (const f of data.fillings) for (let p = 1; p <= f.pieces; p++) singles.push({ name: f.name, pieces: p });
  for (const condiments of condimentSets) {
    for (const a of singles) yield { fillings: [a], condiments };
  }
  for (const condiments of condimentSets) {
    for (let i = 0; i < singles.length; i++) {
      for (let j = i; j < singles.length; j++) {
        if (singles[i].name === singles[j].name) continue;
        yield { fillings: [singles[i], singles[j]], condiments };
      }
    }
  }
}

export const effectsKey = (effects: readonly Effect[]) => effects.map((e) => `${e.power}:${e.type}:${e.level}`).join('|');

/**
 * The cheapest candidate for each outcome (the exact list of effects), over
 * the candidates in search order: a later candidate replaces a found one only
 * when it is strictly cheaper.
 */
export function cheapestByOutcome(data: PicnicData, condimentSets: readonly string[][]): Map<string, SearchCandidate> {
  const best = new Map<string, { candidate: SearchCandidate; cost: number[] }>();
  for (const candidate of candidates(data, condimentSets)) {
    const sandwich: Sandwich = {
      fillings: candidate.fillings, condiments: candidate.condiments.map((name) => ({ name })), hasBread: true,
      players: requiredPlayers(candidate.fillings, candidate.condiments.length),
    };
    const result = computeSandwich(sandwich, data);
    if (!result || result.recipe) continue;
    const key = effectsKey(result.effects);
    const c = cost(candidate);
    const found = best.get(key);
    if (!found || cheaper(c, found.cost)) best.set(key, { candidate, cost: c });
  }
  return new Map([...best].map(([key, value]) => [key, value.candidate]));
}

/** Every unordered pair of the five Herba Mystica, in pair order. */
export function herbaPairSets(): string[][] {
  const out: string[][] = [];
  for (let i = 0; i < HERBA_ORDER.length; i++) for (let j = i; j < HERBA_ORDER.length; j++) out.push([HERBA_ORDER[i][0], HERBA_ORDER[j][0]]);
  return out;
}

export interface CommonSpecies {
  dex: number;
  name: string;
  types: TypeKey[];
}

interface Aim {
  variant: string;
  powers: PowerKey[];
  level: number;
}

const SHINY_SIZE: Aim[] = [{ variant: '大大', powers: ['Sparkling', 'Title', 'Humungo'], level: 3 }, { variant: '小小', powers: ['Sparkling', 'Title', 'Teensy'], level: 3 }];
const SHINY_ENCOUNTER: Aim = { variant: '遭遇', powers: ['Sparkling', 'Title', 'Encounter'], level: 3 };
const SHINY_CATCH: Aim = { variant: '捕获', powers: ['Sparkling', 'Title', 'Catch'], level: 3 };
const SHINY_RAID: Aim = { variant: '团战', powers: ['Sparkling', 'Title', 'Raid'], level: 3 };

const wantedKey = (aim: Aim, type: TypeKey) => aim.powers.map((power) => `${power}:${type}:${aim.level}`).join('|');

const SEARCH_NOTE = '卡维尔用模拟器自己搜出来的最省材料组合，没有来源表可对照；请以游戏内实际为准。';

export const COMMON_CATEGORIES: readonly DishCategory[] = [
  { id: 'humungo-shiny', label: '闪光＋大小', pick: 'type', hint: `两个秘传调味料：闪耀力、称号力 Lv.3，再加同属性的大大力或小小力 Lv.3，刷闪光的大个子／小不点。${SEARCH_NOTE}` },
  { id: 'encounter-shiny', label: '闪光＋遭遇', pick: 'type', hint: `两个秘传调味料：闪耀力、称号力、遭遇力都是 Lv.3，同一属性的宝可梦出现得更多、更容易出闪。${SEARCH_NOTE}` },
  { id: 'paradox', label: '悖论宝可梦', pick: 'pokemon', hint: `按悖论宝可梦的属性选闪光遭遇三明治（每个属性一份）。${SEARCH_NOTE}` },
  { id: 'special', label: '闪光＋捕获', pick: 'type', hint: `两个秘传调味料：闪耀力、称号力、捕获力 Lv.3，遇到闪光时更容易抓住。${SEARCH_NOTE}` },
  { id: 'sweet-humungo', label: '用甜味秘传', pick: 'type', hint: `两个秘传调味料里有一个是甜味料时能做的闪光三明治（大大／小小／遭遇，搜不到的属性就空着）。${SEARCH_NOTE}` },
  { id: 'raid-encounter', label: '闪光＋团战', pick: 'type', hint: `两个秘传调味料：闪耀力、称号力、团战力 Lv.3。${SEARCH_NOTE}` },
];

function dishFrom(id: string, category: string, variant: string, type: TypeKey, found: SearchCandidate, data: PicnicData, extra: Partial<Dish> = {}): Dish {
  return {
    id,
    category,
    variant,
    type,
    ...extra,
    fillings: found.fillings.map((f) => (f.pieces === data.fillingByName.get(f.name)?.pieces ? { name: f.name } : { name: f.name, pieces: f.pieces })),
    condiments: [...found.condiments],
    herbaSwap: true,
  };
}

const SWEET = 'Sweet Herba Mystica';

/** The whole table: categories and dishes, ids stable across runs. */
export function buildCommonDishes(data: PicnicData, paradox: readonly CommonSpecies[]): CommonDishes {
  const pairs = herbaPairSets().filter((pair) => pair.every((name) => data.condimentByName.has(name)));
  const anyPair = cheapestByOutcome(data, pairs);
  const sweetPairs = cheapestByOutcome(data, pairs.filter((pair) => pair.includes(SWEET)));
  const dishes: Dish[] = [];
  const add = (category: string, aim: Aim, table: Map<string, SearchCandidate>, type: TypeKey, idPart = '') => {
    const found = table.get(wantedKey(aim, type));
    if (found) dishes.push(dishFrom(`${category}-${idPart || aim.powers[2].toLowerCase()}-${type.toLowerCase()}`, category, aim.variant, type, found, data));
  };
  for (const type of TYPES) for (const aim of SHINY_SIZE) add('humungo-shiny', aim, anyPair, type);
  for (const type of TYPES) add('encounter-shiny', SHINY_ENCOUNTER, anyPair, type);
  for (const type of TYPES) add('special', SHINY_CATCH, anyPair, type);
  for (const type of TYPES) for (const aim of [...SHINY_SIZE, SHINY_ENCOUNTER]) add('sweet-humungo', aim, sweetPairs, type);
  for (const type of TYPES) add('raid-encounter', SHINY_RAID, anyPair, type);
  for (const species of paradox) {
    for (const type of species.types) {
      const found = anyPair.get(wantedKey(SHINY_ENCOUNTER, type));
      if (!found) continue;
      dishes.push(dishFrom(`paradox-${species.dex}-${type.toLowerCase()}`, 'paradox', `${TYPE_LABELS[type]}·遭遇`, type, found, data, { pokemon: species.name, dex: species.dex }));
    }
  }
  return { categories: COMMON_CATEGORIES.map((c) => ({ ...c })), dishes };
}

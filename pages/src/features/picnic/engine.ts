// The sandwich engine: from fillings, pieces, condiments, bread and players
// to tastes, stars, meal-power and type points and up to three meal effects;
// the fixed-recipe match, the players a sandwich needs, the common-dish check
// and the Herba Mystica pairs. Pure functions of the picnic datasets; no DOM.

export const TASTES = ['Sweet', 'Salty', 'Sour', 'Bitter', 'Hot'] as const;
export type TasteKey = (typeof TASTES)[number];
export const TASTE_LABELS: Readonly<Record<TasteKey, string>> = { Sweet: '甜', Salty: '咸', Sour: '酸', Bitter: '苦', Hot: '辣' };
/** Flavour codes of the tastes. */
export const FLAVOR_CODES: Readonly<Record<TasteKey, number>> = { Hot: 0, Sweet: 1, Salty: 2, Sour: 3, Bitter: 4 };

export const POWERS = ['Egg', 'Catch', 'Exp', 'Item', 'Raid', 'Sparkling', 'Title', 'Humungo', 'Teensy', 'Encounter'] as const;
export type PowerKey = (typeof POWERS)[number];
export const POWER_LABELS: Readonly<Record<PowerKey, string>> = {
  Egg: '蛋蛋力', Catch: '捕获力', Exp: '经验力', Item: '掉物力', Raid: '团战力',
  Sparkling: '闪耀力', Title: '称号力', Humungo: '大大力', Teensy: '小小力', Encounter: '遭遇力',
};
/** The recipe dataset's long power names. */
export const POWER_LONG_NAMES: Readonly<Record<string, PowerKey>> = {
  'Egg Power': 'Egg', 'Catching Power': 'Catch', 'Exp. Point Power': 'Exp', 'Item Drop Power': 'Item', 'Raid Power': 'Raid',
  'Sparkling Power': 'Sparkling', 'Title Power': 'Title', 'Humungo Power': 'Humungo', 'Teensy Power': 'Teensy', 'Encounter Power': 'Encounter',
};
export const POWER_HINTS: Readonly<Record<PowerKey, string>> = {
  Egg: '甜', Catch: '甜 → 酸', Raid: '甜 → 辣', Encounter: '咸', Exp: '苦 → 咸', Teensy: '酸', Item: '苦', Humungo: '辣',
  Title: '使用 1 个秘传调味料', Sparkling: '使用 2 个秘传调味料',
};

export const TYPES = [
  'Normal', 'Fighting', 'Flying', 'Poison', 'Ground', 'Rock', 'Bug', 'Ghost', 'Steel',
  'Fire', 'Water', 'Grass', 'Electric', 'Psychic', 'Ice', 'Dragon', 'Dark', 'Fairy',
] as const;
export type TypeKey = (typeof TYPES)[number];
export const TYPE_LABELS: Readonly<Record<TypeKey, string>> = {
  Normal: '一般', Fighting: '格斗', Flying: '飞行', Poison: '毒', Ground: '地面', Rock: '岩石', Bug: '虫', Ghost: '幽灵', Steel: '钢',
  Fire: '火', Water: '水', Grass: '草', Electric: '电', Psychic: '超能力', Ice: '冰', Dragon: '龙', Dark: '恶', Fairy: '妖精',
};
export const TYPE_COLORS: Readonly<Record<TypeKey, string>> = {
  Normal: '#a8a77a', Fighting: '#c22e28', Flying: '#a98ff3', Poison: '#a33ea1', Ground: '#e2bf65', Rock: '#b6a136', Bug: '#a6b91a',
  Ghost: '#735797', Steel: '#b7b7ce', Fire: '#ee8130', Water: '#6390f0', Grass: '#7ac74c', Electric: '#f7d02c', Psychic: '#f95587',
  Ice: '#96d9d6', Dragon: '#6f35fc', Dark: '#705746', Fairy: '#d685ad',
};
export const UNKNOWN_TYPE_COLOR = '#888';

export function isTypeKey(value: unknown): value is TypeKey {
  return typeof value === 'string' && (TYPES as readonly string[]).includes(value);
}

export function isPowerKey(value: unknown): value is PowerKey {
  return typeof value === 'string' && (POWERS as readonly string[]).includes(value);
}

export function typeColor(type: string): string {
  return isTypeKey(type) ? TYPE_COLORS[type] : UNKNOWN_TYPE_COLOR;
}

export function typeLabel(type: string): string {
  return isTypeKey(type) ? TYPE_LABELS[type] : '';
}

// ---- Datasets -----------------------------------------------------------------

export interface Ingredient {
  name: string;
  zhName: string;
  kind: 'filling' | 'condiment';
  tastes: Partial<Record<TasteKey, number>>;
  powers: Partial<Record<PowerKey, number>>;
  types: Partial<Record<TypeKey, number>>;
  /** Pieces in one serving (fillings). */
  pieces: number;
  herba: boolean;
}

export interface RecipeEffect {
  power: PowerKey;
  type: TypeKey | '';
  level: number;
}

export interface Recipe {
  number: number;
  name: string;
  zhName: string;
  description: string;
  fillings: string[];
  condiments: string[];
  effects: RecipeEffect[];
  location: string;
}

export interface PicnicData {
  fillings: Ingredient[];
  condiments: Ingredient[];
  recipes: Recipe[];
  fillingByName: ReadonlyMap<string, Ingredient>;
  condimentByName: ReadonlyMap<string, Ingredient>;
}

const isRecord = (value: unknown): value is Record<string, unknown> => !!value && typeof value === 'object' && !Array.isArray(value);

function numbers<K extends string>(raw: unknown, keys: readonly K[]): Partial<Record<K, number>> {
  const out: Partial<Record<K, number>> = {};
  if (!isRecord(raw)) return out;
  for (const key of keys) {
    const value = raw[key];
    if (typeof value === 'number' && Number.isFinite(value) && value !== 0) out[key] = value;
  }
  return out;
}

function ingredientOf(raw: unknown, kind: Ingredient['kind']): Ingredient | null {
  if (!isRecord(raw) || typeof raw.name !== 'string' || !raw.name) return null;
  const pieces = Number(raw.pieces);
  if (kind === 'filling' && !(Number.isInteger(pieces) && pieces >= 1)) return null;
  return {
    name: raw.name,
    zhName: typeof raw.zhName === 'string' && raw.zhName ? raw.zhName : raw.name,
    kind,
    tastes: numbers(raw.tastes, TASTES),
    powers: numbers(raw.powers, POWERS),
    types: numbers(raw.types, TYPES),
    pieces: kind === 'filling' ? pieces : 1,
    herba: raw.herba === true,
  };
}

function recipeOf(raw: unknown): Recipe | null {
  if (!isRecord(raw) || !Number.isInteger(raw.number) || !Array.isArray(raw.fillings) || !Array.isArray(raw.condiments)) return null;
  const effects: RecipeEffect[] = [];
  for (const effect of Array.isArray(raw.effects) ? raw.effects : []) {
    if (!isRecord(effect)) continue;
    const power = POWER_LONG_NAMES[String(effect.power)] ?? (isPowerKey(effect.power) ? effect.power : undefined);
    if (!power) continue;
    effects.push({ power, type: power === 'Egg' || !isTypeKey(effect.type) ? '' : effect.type, level: Number(effect.level) || 0 });
  }
  return {
    number: raw.number as number,
    name: String(raw.name ?? ''),
    zhName: String(raw.zhName || raw.name || ''),
    description: String(raw.description ?? ''),
    fillings: raw.fillings.filter((n): n is string => typeof n === 'string'),
    condiments: raw.condiments.filter((n): n is string => typeof n === 'string'),
    effects,
    location: String(raw.location ?? ''),
  };
}

/** The engine's view of the three datasets; malformed entries are left out. */
export function buildPicnicData(fillings: unknown, condiments: unknown, recipes: unknown): PicnicData {
  const list = <T>(raw: unknown, make: (item: unknown) => T | null) => (Array.isArray(raw) ? raw.map(make).filter((x): x is T => x !== null) : []);
  const f = list(fillings, (x) => ingredientOf(x, 'filling'));
  const c = list(condiments, (x) => ingredientOf(x, 'condiment'));
  return {
    fillings: f,
    condiments: c,
    recipes: list(recipes, recipeOf).sort((a, b) => a.number - b.number),
    fillingByName: new Map(f.map((x) => [x.name, x])),
    condimentByName: new Map(c.map((x) => [x.name, x])),
  };
}

// ---- Sandwich and result ------------------------------------------------------

export interface SandwichFilling {
  name: string;
  pieces: number;
}

export interface Sandwich {
  fillings: SandwichFilling[];
  condiments: { name: string }[];
  hasBread: boolean;
  players: number;
}

export interface Effect {
  power: PowerKey;
  type: TypeKey | '';
  level: number;
}

export interface TypeSlot {
  name: TypeKey;
  point: number;
}

export interface PicnicResult {
  recipe: Recipe | null;
  effects: Effect[];
  stars: number;
  deliciousness: number;
  tastes: { name: TasteKey; type: number; point: number }[];
  skills: { name: PowerKey; index: number; power: number }[];
  types: TypeSlot[];
  allTypes: TypeSlot[];
  bonus: { power: PowerKey; amount: number } | null;
  herbaCount: number;
  /** The points every type got from the star rating (−500, 0, 20 or 100). */
  deliciousnessPoints: number;
}

export const FILLINGS_PER_PLAYER = 6;
export const CONDIMENTS_PER_PLAYER = 4;
export const PLAYERS_MAX = 4;

/** Most pieces of one filling before the sandwich falls apart. */
export function pieceLimit(players: number): number {
  return players >= 4 ? 25 : players === 3 ? 19 : 13;
}

/** The largest number of pieces of one filling, summed over its entries. */
export function largestFillingTotal(fillings: readonly SandwichFilling[]): number {
  const totals = new Map<string, number>();
  for (const f of fillings) totals.set(f.name, (totals.get(f.name) ?? 0) + f.pieces);
  return Math.max(0, ...totals.values());
}

/** Ranks keys by points, high first; ties keep the list order. */
function ranked<K extends string>(keys: readonly K[], points: Record<K, number>): K[] {
  return keys.map((key, order) => ({ key, order })).sort((a, b) => points[b.key] - points[a.key] || a.order - b.order).map((x) => x.key);
}

const PRIMES: Readonly<Record<TasteKey, number>> = { Hot: 2, Sweet: 3, Salty: 5, Sour: 7, Bitter: 11 };
const BONUS_RULES: readonly [TasteKey[], PowerKey][] = [
  [['Sweet', 'Hot'], 'Raid'], [['Sweet', 'Sour'], 'Catch'], [['Bitter', 'Salty'], 'Exp'],
  [['Sweet'], 'Egg'], [['Hot'], 'Humungo'], [['Salty'], 'Encounter'], [['Sour'], 'Teensy'], [['Bitter'], 'Item'],
];
export const FLAVOR_BONUS = 100;

/** The power the top tastes favour: the first rule whose tastes are the top ones (two-taste rules as a set). */
export function flavorBonus(rankedTastes: readonly TasteKey[]): PowerKey {
  for (const [tastes, power] of BONUS_RULES) {
    const wanted = tastes.reduce((p, t) => p * PRIMES[t], 1);
    const top = rankedTastes.slice(0, tastes.length).reduce((p, t) => p * PRIMES[t], 1);
    if (wanted === top) return power;
  }
  return 'Egg';
}

function zeroes<K extends string>(keys: readonly K[]): Record<K, number> {
  return Object.fromEntries(keys.map((k) => [k, 0])) as Record<K, number>;
}

export interface PointTotals {
  tastes: Record<TasteKey, number>;
  powers: Record<PowerKey, number>;
  types: Record<TypeKey, number>;
  herbaCount: number;
}

/** Taste, power and type points of the placed pieces and condiments (no bonuses yet). */
export function pointTotals(sandwich: Sandwich, data: PicnicData): PointTotals {
  const tastes = zeroes(TASTES);
  const powers = zeroes(POWERS);
  const types = zeroes(TYPES);
  let herbaCount = 0;
  const add = (item: Ingredient, times: number) => {
    for (const key of TASTES) tastes[key] += (item.tastes[key] ?? 0) * times;
    for (const key of POWERS) powers[key] += (item.powers[key] ?? 0) * times;
    for (const key of TYPES) types[key] += (item.types[key] ?? 0) * times;
  };
  for (const f of sandwich.fillings) {
    const item = data.fillingByName.get(f.name);
    if (item) add(item, f.pieces);
  }
  for (const c of sandwich.condiments) {
    const item = data.condimentByName.get(c.name);
    if (!item) continue;
    add(item, 1);
    if (item.herba) herbaCount += 1;
  }
  return { tastes, powers, types, herbaCount };
}

/** 0 (failed), 1, 2 or 3 before any recipe match. */
export function deliciousnessOf(sandwich: Sandwich, data: PicnicData, tastes: Record<TasteKey, number>): number {
  if (largestFillingTotal(sandwich.fillings) >= pieceLimit(sandwich.players)) return 0;
  if (TASTES.every((t) => tastes[t] >= 100)) return 3;
  let serving = 0;
  let placed = 0;
  for (const f of sandwich.fillings) {
    serving += data.fillingByName.get(f.name)?.pieces ?? f.pieces;
    placed += f.pieces;
  }
  const rest = placed + (sandwich.hasBread ? 1 : 0);
  return serving - rest <= sandwich.fillings.length ? 2 : 1;
}

const STAR_TYPE_POINTS = [-500, 0, 20, 100];

/** The three type slots from the ranked types (see the adjusted list for slots the top type does not take). */
export function typeSlots(allTypes: readonly TypeSlot[], deliciousness: number): TypeSlot[] {
  const [first, second, third] = allTypes;
  if (deliciousness === 0) return allTypes.slice(0, 3).map((t) => ({ ...t }));
  const slots: TypeSlot[] = [{ ...first }];
  if (first.point > 300) slots.push({ ...first });
  if (first.point > 500) slots.push({ ...first });
  const adjusted: TypeSlot[] = [
    { name: first.name, point: Math.trunc(first.point / 3) - 20 },
    { name: second.name, point: Math.trunc(second.point / 2) },
    { name: third.name, point: third.point },
  ].map((t, order) => ({ t, order })).sort((a, b) => b.t.point - a.t.point || a.order - b.order).map((x) => x.t);
  for (const entry of adjusted) {
    if (slots.length >= 3) break;
    slots.push(entry);
  }
  return slots;
}

export function effectLevel(points: number): number {
  return points >= 400 ? 3 : points >= 200 ? 2 : points >= 1 ? 1 : 0;
}

function multisetKey(names: readonly string[]): string {
  return [...names].sort().join('\u0001');
}

/** The fixed recipe this sandwich is: only with the bread on and every filling at its full serving. */
export function matchRecipe(sandwich: Sandwich, data: PicnicData): Recipe | null {
  if (!sandwich.hasBread) return null;
  if (!sandwich.fillings.every((f) => f.pieces === data.fillingByName.get(f.name)?.pieces)) return null;
  const fillingKey = multisetKey(sandwich.fillings.map((f) => f.name));
  const condimentKey = multisetKey(sandwich.condiments.map((c) => c.name));
  return data.recipes.find((r) => r.fillings.length === sandwich.fillings.length && r.condiments.length === sandwich.condiments.length
    && multisetKey(r.fillings) === fillingKey && multisetKey(r.condiments) === condimentKey) ?? null;
}

/** What the sandwich does; null for a sandwich with neither fillings nor condiments. */
export function computeSandwich(sandwich: Sandwich, data: PicnicData): PicnicResult | null {
  if (!sandwich.fillings.length && !sandwich.condiments.length) return null;
  const totals = pointTotals(sandwich, data);
  const recipe = matchRecipe(sandwich, data);
  const deliciousness = recipe ? 2 : deliciousnessOf(sandwich, data, totals.tastes);
  const rankedTastes = ranked(TASTES, totals.tastes);
  const bonusPower = flavorBonus(rankedTastes);

  const powers = { ...totals.powers };
  if (totals.herbaCount >= 1) powers.Title += 10000;
  if (totals.herbaCount >= 2) powers.Sparkling += 20000;
  powers[bonusPower] += FLAVOR_BONUS;
  const rankedPowers = ranked(POWERS, powers);

  const starPoints = STAR_TYPE_POINTS[deliciousness];
  const typePoints = { ...totals.types };
  for (const type of TYPES) typePoints[type] += starPoints;
  const allTypes = ranked(TYPES, typePoints).map((name) => ({ name, point: typePoints[name] }));
  const slots = typeSlots(allTypes, deliciousness);

  let effects: Effect[];
  if (recipe) {
    effects = recipe.effects.map((e) => ({ ...e }));
  } else {
    effects = [];
    for (const power of rankedPowers) {
      if (effects.length >= 3 || powers[power] <= 0) break;
      const slot = slots[effects.length];
      const level = effectLevel(slot?.point ?? 0);
      if (level === 0) break;
      effects.push({ power, type: power === 'Egg' ? '' : slot.name, level });
    }
  }

  return {
    recipe,
    effects,
    stars: deliciousness + 1,
    deliciousness,
    tastes: rankedTastes.map((name) => ({ name, type: FLAVOR_CODES[name], point: totals.tastes[name] })),
    skills: rankedPowers.map((name) => ({ name, index: POWERS.indexOf(name) + 1, power: powers[name] })),
    types: slots,
    allTypes,
    bonus: { power: bonusPower, amount: FLAVOR_BONUS },
    herbaCount: totals.herbaCount,
    deliciousnessPoints: starPoints,
  };
}

export const STAR_MESSAGES: readonly string[] = [
  '',
  '制作失败，没有任何食力效果。',
  '做得一般，食力只能吃到基础档。',
  '制作成功，属性点数拿到 +20 加成。',
  '超级成功！只有多人游玩才可能达成，属性点数 +100。',
];

/** The fewest players (1–4) whose limits hold these fillings and condiments without the sandwich falling apart. */
export function requiredPlayers(fillings: readonly SandwichFilling[], condimentCount: number): number {
  let players = Math.max(1, Math.ceil(fillings.length / FILLINGS_PER_PLAYER), Math.ceil(condimentCount / CONDIMENTS_PER_PLAYER));
  const largest = largestFillingTotal(fillings);
  while (players < PLAYERS_MAX && largest >= pieceLimit(players)) players += 1;
  return Math.min(PLAYERS_MAX, players);
}

/** A recipe or dish as placed: full servings unless a piece count is given; names the datasets lack are skipped. */
export function fillingsAsPlaced(entries: readonly { name: string; pieces?: number }[], data: PicnicData): SandwichFilling[] {
  const out: SandwichFilling[] = [];
  for (const entry of entries) {
    const item = data.fillingByName.get(entry.name);
    if (!item) continue;
    const pieces = entry.pieces !== undefined && Number.isInteger(entry.pieces) ? Math.min(item.pieces, Math.max(1, entry.pieces)) : item.pieces;
    out.push({ name: item.name, pieces });
  }
  return out;
}

/** The sandwich of a fixed recipe: full servings, bread on, the players it needs. */
export function recipeSandwich(recipe: Recipe, data: PicnicData): Sandwich {
  const fillings = fillingsAsPlaced(recipe.fillings.map((name) => ({ name })), data);
  const condiments = recipe.condiments.filter((name) => data.condimentByName.has(name)).map((name) => ({ name }));
  return { fillings, condiments, hasBread: true, players: requiredPlayers(fillings, condiments.length) };
}

// The catch formulas of the six games: base rate, HP, status and ball factors,
// the shake checks with critical capture, and the four catch models. Pure
// functions of the inputs and the capture tables; no DOM.

import {
  Berry, CatchModel, EncounterType, GameId, PlaBehavior, Status, ThrowQuality, ZaRank, catchGame,
} from './games';

export interface CatchInput {
  game: GameId;
  speciesId: number | null;
  ball: string;
  /** Types of the chosen species or form (English keys, lower case). */
  types: readonly string[];
  weightKg: number | null;
  baseSpeed: number | null;
  allyLevel: number;
  isFishing: boolean;
  sameSpeciesOppositeGender: boolean;
  hpPercent: number;
  targetMaxHp: number;
  status: Status;
  targetLevel: number;
  pokedexCaught: number;
  badges: number;
  turns: number;
  catchPower: number;
  encounterType: EncounterType;
  raidDifficulty: number;
  plaRank: number;
  plaBehavior: PlaBehavior | string;
  zaRank: ZaRank;
  zaPlush: number;
  zaDonut: number;
  throwQuality: ThrowQuality;
  berry: Berry;
  lgpeCp: number;
  lgpePrevious: number;
  lgpePlayers: number;
  hasCatching: boolean;
  darkArea: boolean;
  waterScene: boolean;
  caughtBefore: boolean;
  /** The back-strike box of the current game. */
  backStrike: boolean;
  isStatic: boolean;
  isAlpha: boolean;
  isMassOutbreak: boolean;
  isBait: boolean;
  plaFlyingTarget: boolean;
  plaHeavyBallBoost: boolean;
  zaAware: boolean;
  zaShiny: boolean;
  zaCatchWindow: boolean;
  lgpeEarly: boolean;
}

export const DEFAULT_INPUT: Readonly<CatchInput> = Object.freeze({
  game: 'lgpe', speciesId: null, ball: 'poke', types: [], weightKg: null, baseSpeed: null,
  allyLevel: 100, isFishing: false, sameSpeciesOppositeGender: false, hpPercent: 1, targetMaxHp: 0, status: 'none',
  targetLevel: 50, pokedexCaught: 0, badges: 8, turns: 0, catchPower: 0, encounterType: 'wild', raidDifficulty: 3,
  plaRank: 10, plaBehavior: 'default', zaRank: 'inf', zaPlush: 3, zaDonut: 0, throwQuality: 'normal', berry: 'none',
  lgpeCp: 100, lgpePrevious: 0, lgpePlayers: 1, hasCatching: false, darkArea: false, waterScene: false,
  caughtBefore: false, backStrike: false, isStatic: false, isAlpha: false, isMassOutbreak: false, isBait: false,
  plaFlyingTarget: false, plaHeavyBallBoost: false, zaAware: false, zaShiny: false, zaCatchWindow: false, lgpeEarly: false,
} as CatchInput);

/** Base capture rates by National number as text: the general table and one per game. */
export interface CaptureTables {
  general: Readonly<Record<string, number>>;
  byGame: Readonly<Partial<Record<GameId, Readonly<Record<string, number>>>>>;
}

export interface CatchResult {
  model: CatchModel;
  /** Probability that one throw catches, 0–1. */
  chance: number;
  /** Probability that one shake check passes (shake-check models only). */
  oneShake: number | null;
  /** Critical-capture chance; null where the model has none or the throw cannot catch. */
  criticalChance: number | null;
  /** Number of shake checks (shake-check models only). */
  shakes: number | null;
  /** The species is missing from the game's dedicated table. */
  rateMissing: boolean;
}

export const SHAKE_TOTAL = 255 * 4096; // 1044480
const OBEDIENCE_PENALTY = 410 / 4096;
const ULTRA_BEASTS = new Set([793, 794, 795, 796, 797, 798, 799, 803, 804, 805, 806]);
const MOON_STONE_EVOLVERS = new Set([30, 33, 35, 39, 300, 517]);

export function isUltraBeast(speciesId: number | null): boolean {
  return speciesId !== null && ULTRA_BEASTS.has(speciesId);
}

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

/** The Heavy Ball's change of the base rate by weight; none when the weight is unknown. */
export function heavyBallAdjustment(weightKg: number | null): number {
  if (weightKg === null || !Number.isFinite(weightKg)) return 0;
  if (weightKg < 100) return -20;
  if (weightKg < 200) return 0;
  if (weightKg < 300) return 20;
  return 30;
}

/**
 * The base rate used by the formulas. A game with a dedicated table takes the
 * species from it (absent: rate 0 and marked missing); only a game without one
 * falls back to the general table (45 for a species it lacks).
 */
export function baseRate(input: Pick<CatchInput, 'game' | 'speciesId' | 'ball' | 'weightKg'>, tables: CaptureTables): { rate: number; missing: boolean } {
  const key = String(input.speciesId ?? '');
  const dedicated = tables.byGame[input.game];
  let value: number;
  if (dedicated) {
    const found = dedicated[key];
    if (typeof found !== 'number' || !Number.isFinite(found)) return { rate: 0, missing: true };
    value = found;
  } else {
    const found = tables.general[key];
    value = typeof found === 'number' && Number.isFinite(found) ? found : 45;
  }
  if (value === 0) return { rate: 0, missing: false };
  const adjust = input.ball === 'heavy' && input.game !== 'pla' ? heavyBallAdjustment(input.weightKg) : 0;
  return { rate: clamp(value + adjust, 1, 255), missing: false };
}

export function hpFactor(hpPercent: number, maxHp: number): number {
  const h = hpPercent / 100;
  if (!(maxHp >= 1)) return (3 - 2 * h) / 3;
  const current = Math.min(maxHp, Math.max(1, Math.floor(maxHp * h)));
  return (3 * maxHp - 2 * current) / (3 * maxHp);
}

export function statusFactor(status: Status): number {
  if (status === 'sleep' || status === 'freeze') return 2.5;
  if (status === 'paralysis' || status === 'poison' || status === 'burn') return 1.5;
  return 1;
}

/** The ball's multiplier for every game but Legends: Arceus (the Master Ball is handled by the models). */
export function ballFactor(input: CatchInput, turns: number): number {
  const { ball, game } = input;
  const ultraBeast = isUltraBeast(input.speciesId);
  if (ultraBeast && ball !== 'beast') return OBEDIENCE_PENALTY;
  const level = Math.max(1, input.targetLevel || 50);
  const own = Math.max(1, input.allyLevel || 100);
  switch (ball) {
    case 'quick': return turns === 0 ? 5 : 1;
    case 'dusk': return input.darkArea ? 3 : 1;
    case 'timer': return Math.min(4, 1 + 0.3 * turns);
    case 'net': return input.types.includes('water') || input.types.includes('bug') ? 3.5 : 1;
    case 'dive': return input.waterScene ? 3.5 : 1;
    case 'repeat': return input.caughtBefore ? 3.5 : 1;
    case 'nest': return level <= 29 ? (41 - level) / 10 : 1;
    case 'level': {
      const ratio = own / level;
      return ratio >= 4 ? 8 : ratio >= 2 ? 4 : ratio > 1 ? 2 : 1;
    }
    case 'fast': return input.baseSpeed !== null && input.baseSpeed >= 100 ? 4 : 1;
    case 'heavy': return 1;
    case 'lure':
      if (game === 'swsh' || game === 'bdsp') return input.isFishing ? 4 : 1;
      return input.waterScene ? (game === 'za' ? 3.5 : 4) : 1;
    case 'love': return input.sameSpeciesOppositeGender ? 8 : 1;
    case 'moon': return input.speciesId !== null && MOON_STONE_EVOLVERS.has(input.speciesId) ? 4 : 1;
    case 'dream': return input.status === 'sleep' ? 4 : 1;
    case 'beast': return ultraBeast ? 5 : OBEDIENCE_PENALTY;
    case 'great': return 1.5;
    case 'ultra': return 2;
    default: return 1;
  }
}

export function plaBallFactor(input: Pick<CatchInput, 'ball' | 'plaHeavyBallBoost' | 'plaFlyingTarget'>): number {
  const heavy = input.plaHeavyBallBoost;
  const flying = input.plaFlyingTarget;
  switch (input.ball) {
    case 'poke': return 0.75;
    case 'great': return 1.5;
    case 'ultra': return 2.25;
    case 'heavy': return heavy ? 1.25 : 1;
    case 'leaden': return heavy ? 2 : 1.75;
    case 'gigaton': return heavy ? 2.75 : 2.5;
    case 'feather': return flying ? 1.25 : 0.5;
    case 'wing': return flying ? 2 : 1.25;
    case 'jet': return flying ? 2.75 : 2;
    default: return 1;
  }
}

/** Probability that one shake check passes for the modified value a. */
export function shakeProbability(a: number): number {
  if (a >= SHAKE_TOTAL) return 1;
  const b = Math.floor(65536 * Math.pow(Math.max(0, a) / SHAKE_TOTAL, 0.1875));
  return Math.min(65535, b) / 65536;
}

/** The critical-capture multiplier of the number of species caught. */
export function criticalDexFactor(caught: number): number {
  if (caught < 31) return 0;
  if (caught <= 150) return 0.5;
  if (caught <= 300) return 1;
  if (caught <= 450) return 1.5;
  if (caught <= 600) return 2;
  return 2.5;
}

export function criticalChance(a: number, caught: number, charm: boolean): number {
  const l = Math.min(255, Math.max(0, a) / 4096);
  return Math.min(1, Math.floor((l * criticalDexFactor(caught) * (charm ? 2 : 1)) / 6) / 256);
}

function shakeResult(model: CatchModel, a: number, checks: number, critical: number): CatchResult {
  if (a >= SHAKE_TOTAL) return { model, chance: 1, oneShake: 1, criticalChance: 0, shakes: checks, rateMissing: false };
  const p = shakeProbability(a);
  const chance = Math.pow(p, checks) * (1 - critical) + p * critical;
  return { model, chance, oneShake: p, criticalChance: critical, shakes: checks, rateMissing: false };
}

const certain = (model: CatchModel, checks: number | null): CatchResult => ({
  model, chance: 1, oneShake: checks === null ? null : 1, criticalChance: checks === null ? null : 0, shakes: checks, rateMissing: false,
});

const missingRate = (model: CatchModel, checks: number | null): CatchResult => ({
  model, chance: 0, oneShake: checks === null ? null : 0, criticalChance: null, shakes: checks, rateMissing: true,
});

const RAID_DIFFICULTIES = [2, 1.5, 1, 0.5, 0.25];

function gen8(input: CatchInput, tables: CaptureTables): CatchResult {
  const { rate, missing } = baseRate(input, tables);
  if (missing) return missingRate('gen8', 4);
  if (input.ball === 'master') return certain('gen8', 4);
  const level = Math.max(1, input.targetLevel || 50);
  const own = Math.max(1, input.allyLevel || 100);
  const raid = input.game === 'swsh' && input.encounterType !== 'wild';
  let difficulty: number;
  let checks = 4;
  if (raid) {
    if (input.encounterType === 'raidHost') return certain('gen8', 4);
    if (input.encounterType === 'raidGuest') {
      difficulty = 2;
      checks = 3;
    } else {
      const t = Math.floor(input.raidDifficulty);
      if (t <= 0) return certain('gen8', input.encounterType === 'eventRaidHost' ? 4 : 3);
      checks = input.encounterType === 'eventRaidHost' ? 4 : 3;
      if (t >= 6) return { model: 'gen8', chance: 0, oneShake: 0, criticalChance: null, shakes: checks, rateMissing: false };
      difficulty = RAID_DIFFICULTIES[t - 1];
    }
  } else {
    difficulty = input.badges >= 8 || level <= own ? 1 : OBEDIENCE_PENALTY;
  }
  const turns = Math.max(0, input.turns || 0) + (raid ? 1 : 0);
  const hp = raid ? 1 : hpFactor(input.hpPercent, input.targetMaxHp);
  const status = raid ? 1 : statusFactor(input.status);
  const levelBonus = Math.max((30 - level) / 10, 1);
  const a = Math.floor(hp * 4096 * rate * ballFactor(input, turns)) * levelBonus * status * difficulty;
  const charm = input.game === 'swsh' && input.hasCatching;
  return shakeResult('gen8', a, checks, a >= SHAKE_TOTAL ? 0 : criticalChance(a, input.pokedexCaught, charm));
}

const BADGE_LEVELS = [25, 30, 35, 40, 45, 50, 55, 60, 100];
const CATCH_POWER = [1, 1.1, 1.25, 2];

/** 0.8 to the number of badge levels, from the badge count on, below the target level. */
export function badgePenalty(badges: number, targetLevel: number): number {
  let k = 0;
  for (let i = clamp(Math.floor(badges), 0, 8); i < BADGE_LEVELS.length; i++) {
    if (BADGE_LEVELS[i] >= targetLevel) break;
    k += 1;
  }
  return Math.pow(0.8, k);
}

function gen9(input: CatchInput, tables: CaptureTables): CatchResult {
  const { rate, missing } = baseRate(input, tables);
  if (missing) return missingRate('gen9', 4);
  if (input.ball === 'master') return certain('gen9', 4);
  const level = Math.max(1, input.targetLevel || 50);
  const turns = Math.max(0, input.turns || 0);
  const levelBonus = Math.max((36 - 2 * level) / 10, 1);
  const power = CATCH_POWER[clamp(Math.floor(input.catchPower) || 0, 0, 3)];
  const misc = input.isStatic ? 1 : power * (input.backStrike ? 2 : 1);
  const hp = hpFactor(input.hpPercent, input.targetMaxHp);
  const a = Math.floor(hp * 4096 * rate * ballFactor(input, turns) * badgePenalty(input.badges, level)) * levelBonus * statusFactor(input.status) * misc;
  return shakeResult('gen9', a, 4, a >= SHAKE_TOTAL ? 0 : criticalChance(a, input.pokedexCaught, input.hasCatching));
}

const PLA_BEHAVIOR: Record<string, number> = {
  default: 2, timid: 1, eatingCake: 4, eatingBerries: 2.5, sleeping: 4, stunned: 3, resting: 2.5,
  docile: 2, aggressive: 1, cautious: 2, eating: 2.5, escaping: 1,
};

export function plaLevelClass(level: number, alpha: boolean): number {
  return Math.min(10, Math.floor((level - 1) / 10) + 1 + (alpha ? 4 : 0));
}

function pla(input: CatchInput, tables: CaptureTables): CatchResult {
  const { rate, missing } = baseRate(input, tables);
  if (missing) return missingRate('pla', null);
  if (input.ball === 'master') return certain('pla', null);
  const level = clamp(Math.floor(input.targetLevel) || 50, 1, 100);
  const rank = clamp(Number.isFinite(input.plaRank) ? Math.floor(input.plaRank) : 10, 0, 10);
  const rankDifference = Math.max(-5, Math.min(0, rank - plaLevelClass(level, input.isAlpha) + 1));
  const behavior = PLA_BEHAVIOR[input.plaBehavior] ?? 2;
  const status = input.status === 'none' ? 1 : 2;
  const d = hpFactor(input.hpPercent, input.targetMaxHp) * status * plaBallFactor(input) * behavior
    * (input.backStrike ? 1.75 : 1) * (input.isBait ? 1.3 : 1);
  const h = clamp(0.75 * rate + (input.isMassOutbreak ? 10 : 0) + 30 * (rankDifference + d), 0, 255);
  const check = 1 - Math.sqrt(Math.max(0, 1 - h / 255));
  return { model: 'pla', chance: 1 - (1 - check) ** 2, oneShake: null, criticalChance: null, shakes: null, rateMissing: false };
}

const THROW = { normal: 1, nice: 1.5, great: 2, excellent: 2.5 };
const BERRY = { none: 1, razz: 1.5, silver: 2.25, golden: 4 };

function lgpe(input: CatchInput, tables: CaptureTables): CatchResult {
  const { rate, missing } = baseRate(input, tables);
  if (missing) return missingRate('lgpe', 4);
  if (input.ball === 'master') return { ...certain('lgpe', 4), criticalChance: null };
  const players = clamp(Math.floor(input.lgpePlayers) || 1, 1, 2);
  const caught = clamp(Number.isFinite(input.lgpePrevious) ? input.lgpePrevious : 0, 0, 100);
  const cp = clamp(Number.isFinite(input.lgpeCp) ? input.lgpeCp : 100, 1, 10000);
  const d = Math.pow(10000 / (((100 - caught) / 100) * cp + 1), 0.25);
  const h = Math.pow(ballFactor(input, 0) * (input.lgpeEarly ? 1.5 : 1), 1.5);
  const b = 1.25 * Math.pow(rate, 1 / 1.85) * players * d * h * Math.sqrt((THROW[input.throwQuality] ?? 1) * (BERRY[input.berry] ?? 1));
  const p = 1 - Math.min(65535, 65535 / Math.max(1, Math.pow(b, 5 / 16))) / 65536;
  return { model: 'lgpe', chance: p ** 4, oneShake: p, criticalChance: null, shakes: 4, rateMissing: false };
}

const ZA_BRACKETS = [15, 20, 25, 30, 40, 45, 50, 65, 100];
const ZA_RANKS: Record<Exclude<ZaRank, 'inf'>, number[]> = {
  z: [1, 0.7, 0.5, 0.3, 0.1, 0.1, 0.1, 0.1, 0.1],
  y: [1, 0.7, 0.5, 0.3, 0.1, 0.1, 0.1, 0.1, 0.1],
  x: [1, 1, 0.7, 0.5, 0.3, 0.1, 0.1, 0.1, 0.1],
  w: [1, 1, 1, 0.7, 0.5, 0.3, 0.1, 0.1, 0.1],
  v: [1, 1, 1, 1, 0.7, 0.5, 0.3, 0.1, 0.1],
  f: [1, 1, 1, 1, 0.7, 0.5, 0.3, 0.1, 0.1],
  e: [1, 1, 1, 1, 1, 0.7, 0.5, 0.3, 0.1],
  d: [1, 1, 1, 1, 1, 1, 0.7, 0.5, 0.3],
  c: [1, 1, 1, 1, 1, 1, 1, 0.7, 0.5],
  b: [1, 1, 1, 1, 1, 1, 1, 1, 0.7],
  a: [1, 1, 1, 1, 1, 1, 1, 1, 1],
};
const ZA_PLUSH = [1, 1.1, 1.2, 1.35];
const ZA_DONUT = [1, 0.9, 0.3];

export function zaLevelBracket(level: number): number {
  if (!Number.isFinite(level)) return 0;
  const index = ZA_BRACKETS.findIndex((top) => top >= level);
  return index < 0 ? 0 : index;
}

export function zaRankFactor(rank: ZaRank, level: number): number {
  if (rank === 'inf') return 1;
  return ZA_RANKS[rank]?.[zaLevelBracket(level)] ?? 1;
}

function zaStatusFactor(input: CatchInput): number {
  if (input.zaCatchWindow) return input.isAlpha ? 3 : 1.2;
  if (input.status === 'sleep' || input.status === 'freeze') return 1.5;
  if (input.status === 'none') return 1;
  return 1.2;
}

function za(input: CatchInput, tables: CaptureTables): CatchResult {
  const { rate: base, missing } = baseRate(input, tables);
  if (missing) return missingRate('za', null);
  if (input.ball === 'master') return certain('za', null);
  const rate = base === 255 ? 765 : base;
  const turns = Math.max(0, input.turns || 0);
  const backStrike = input.backStrike && !input.zaCatchWindow && !input.zaAware ? 2 : 1;
  const b = hpFactor(input.hpPercent, input.targetMaxHp) * rate * ballFactor(input, turns) * zaStatusFactor(input)
    * (input.zaShiny ? 3 : 1) * (input.zaAware ? 1 : 1.5) * backStrike * (input.isAlpha ? 0.5 : 1)
    * zaRankFactor(input.zaRank, input.targetLevel) * (ZA_PLUSH[clamp(Math.floor(input.zaPlush), 0, 3)] ?? 1)
    * (ZA_DONUT[clamp(Math.floor(input.zaDonut), 0, 2)] ?? 1);
  const check = Math.max(0, Math.min(65535, 65535 - Math.floor(65536 - (b + 1) ** 2))) / 65536;
  return { model: 'za', chance: 1 - (1 - check) ** 3, oneShake: null, criticalChance: null, shakes: null, rateMissing: false };
}

/** One throw under these inputs. */
export function computeCatch(input: CatchInput, tables: CaptureTables): CatchResult {
  const model = catchGame(input.game)?.model ?? 'lgpe';
  switch (model) {
    case 'gen8': return gen8(input, tables);
    case 'gen9': return gen9(input, tables);
    case 'pla': return pla(input, tables);
    case 'za': return za(input, tables);
    default: return lgpe(input, tables);
  }
}

// ---- Display ----------------------------------------------------------------

/** "捕获率": two decimals below 10 %, one otherwise. */
export function formatChance(chance: number): string {
  const percent = chance * 100;
  return `${chance < 0.1 ? percent.toFixed(2) : percent.toFixed(1)}%`;
}

/** The chart format: two decimals strictly between 0 and 10 %, one otherwise. */
export function formatChartValue(value: number): string {
  const percent = value * 100;
  return `${value > 0 && value < 0.1 ? percent.toFixed(2) : percent.toFixed(1)}%`;
}

/** "会心捕获率": not applicable outside the generation 8 and 9 models, "--" without a chance. */
export function formatCritical(result: CatchResult): string {
  if (result.model === 'lgpe' || result.model === 'pla' || result.model === 'za') return '不适用';
  return result.criticalChance === null ? '--' : formatChartValue(result.criticalChance);
}

export type ChartTone = 'fail' | 'middle' | 'success' | 'critical';

export interface ChartColumn {
  label: string;
  value: number;
  tone: ChartTone;
  /** Bar height in percent: round(value × 100), at least 4 for a non-zero value. */
  height: number;
}

function column(label: string, value: number, tone: ChartTone): ChartColumn {
  const height = value > 0 ? Math.max(4, Math.round(value * 100)) : 0;
  return { label, value, tone, height };
}

/**
 * The outcomes of one throw for a shake-check model: no shake, 1 … k − 1
 * shakes, caught, caught by a critical capture, and a critical throw that
 * breaks free. The columns add up to 1.
 */
export function shakeChart(result: CatchResult): ChartColumn[] | null {
  if (result.oneShake === null || result.shakes === null) return null;
  const p = result.oneShake;
  const c = result.criticalChance ?? 0;
  const k = result.shakes;
  const columns: ChartColumn[] = [];
  for (let s = 0; s < k; s++) {
    columns.push(column(s === 0 ? '未晃动' : `晃动 ${s} 次`, (1 - c) * p ** s * (1 - p), s < k / 2 ? 'fail' : 'middle'));
  }
  columns.push(column('捕获成功', (1 - c) * p ** k, 'success'));
  columns.push(column('会心成功', c * p, 'critical'));
  columns.push(column('会心失败', c * (1 - p), 'fail'));
  return columns;
}

export const CHART_EMPTY_TEXT = '选择宝可梦后显示捕获率计算图。';
export const CHART_INDEPENDENT_TEXT = '当前作品采用独立捕获判定，显示总成功率。';

/** True when every rate of the game's table equals the general (core-series) table. */
export function holdsCoreRates(game: GameId, tables: CaptureTables): boolean {
  const table = tables.byGame[game];
  if (!table) return false;
  const keys = Object.keys(table);
  return keys.length > 0 && keys.every((key) => tables.general[key] === table[key]);
}

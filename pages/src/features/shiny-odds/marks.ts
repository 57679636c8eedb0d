// Scarlet/Violet mark odds: a cooking hunt is a hunt for a mark, so the mark
// calculator works in "how many Pokémon until the marks I want".

export type MarkClass = 'any' | 'chance' | 'time' | 'weather' | 'personality' | 'unknown' | 'fate' | 'size';

export interface MarkTarget {
  key: string;
  label: string;
  markClass: MarkClass;
  divisor: number;
}

export const MARK_TARGETS: readonly MarkTarget[] = [
  { key: 'any', label: '任意证章', markClass: 'any', divisor: 1 },
  { key: 'chance', label: '偶遇之证', markClass: 'chance', divisor: 1 },
  { key: 'time', label: '时间类证章（当前时间对应的那一种）', markClass: 'time', divisor: 1 },
  { key: 'weather', label: '天气类证章（当前天气对应的那一种）', markClass: 'weather', divisor: 1 },
  { key: 'personality-one', label: '性格类证章（指定其中一种）', markClass: 'personality', divisor: 28 },
  { key: 'personality-any', label: '性格类证章（任意一种）', markClass: 'personality', divisor: 1 },
  { key: 'unknown', label: '未知之证', markClass: 'unknown', divisor: 1 },
  { key: 'fate', label: '命运之证', markClass: 'fate', divisor: 1 },
  { key: 'size', label: '体型证章（大个子之证 / 小不点之证）', markClass: 'size', divisor: 1 },
];

type Row = readonly number[];
// [weather][birthday] → eight columns indexed by (charm ? 4 : 0) + title level.
type ClassTable = readonly [readonly [Row, Row], readonly [Row, Row]];

const CHANCE_WEATHER: Row = [2, 3.861, 5.587, 7.194, 5.587, 7.194, 8.696, 10.101];
const CHANCE_WEATHER_BIRTHDAY: Row = [2, 3.774, 5.348, 6.757, 5.348, 6.757, 8, 9.091];
const ZERO: Row = [0, 0, 0, 0, 0, 0, 0, 0];
const TIME: Row = [2, 3.891, 5.714, 7.407, 5.714, 7.407, 9.091, 10.526];

const MARK_TABLE: Record<Exclude<MarkClass, 'any' | 'size'>, ClassTable> = {
  unknown: [
    [[0.1, 0.195, 0.285, 0.37, 0.285, 0.37, 0.451, 0.529], [0.1, 0.191, 0.274, 0.349, 0.274, 0.349, 0.417, 0.479]],
    [[0.1, 0.193, 0.279, 0.359, 0.279, 0.359, 0.434, 0.503], [0.1, 0.189, 0.269, 0.338, 0.269, 0.338, 0.401, 0.456]],
  ],
  personality: [
    [[1, 1.949, 2.85, 3.704, 2.85, 3.704, 4.515, 5.285], [1, 1.909, 2.735, 3.486, 2.735, 3.486, 4.169, 4.79]],
    [[1, 1.929, 2.792, 3.594, 2.792, 3.594, 4.338, 5.031], [1, 1.889, 2.679, 3.382, 2.679, 3.382, 4.006, 4.562]],
  ],
  chance: [
    [[2, 3.891, 5.714, 7.407, 5.714, 7.407, 9.009, 10.526], [2, 3.817, 5.464, 6.993, 5.464, 6.993, 8.333, 9.615]],
    [CHANCE_WEATHER, CHANCE_WEATHER_BIRTHDAY],
  ],
  weather: [
    [ZERO, ZERO],
    [CHANCE_WEATHER, CHANCE_WEATHER_BIRTHDAY],
  ],
  time: [
    [TIME, TIME],
    [TIME, TIME],
  ],
  fate: [
    [ZERO, [4, 7.634, 10.989, 13.889, 10.989, 13.889, 16.667, 19.231]],
    [ZERO, [4, 7.576, 10.753, 13.514, 10.753, 13.514, 16.129, 18.182]],
  ],
};

const ANY_CLASSES = ['unknown', 'personality', 'chance', 'weather', 'time', 'fate'] as const;

/** Chance of the largest or smallest size by size-power level 0–3. */
const SIZE_ODDS = [1 / 16512, 1 / 128, 1 / 96, 1 / 64];

export function clampLevel(level: unknown): number {
  const n = typeof level === 'number' && Number.isFinite(level) ? Math.floor(level) : 0;
  return Math.min(Math.max(n, 0), 3);
}

export function sizeOdds(level: number): number {
  return SIZE_ODDS[clampLevel(level)];
}

export interface MarkConditions {
  target: string;
  /** Title power level 0–3 (for the size target: size power level). */
  titleLevel: number;
  charm: boolean;
  birthday: boolean;
  weather: boolean;
  /** 0 = no size mark wanted; k ≥ 1 = also a size mark at size power k − 1. */
  withSize: number;
}

export function markTarget(key: string): MarkTarget {
  return MARK_TARGETS.find((t) => t.key === key) ?? MARK_TARGETS[0];
}

function tableEntry(markClass: keyof typeof MARK_TABLE, c: MarkConditions): number {
  const column = (c.charm ? 4 : 0) + clampLevel(c.titleLevel);
  return MARK_TABLE[markClass][c.weather ? 1 : 0][c.birthday ? 1 : 0][column];
}

/** Chance per encounter (0–1) of meeting a Pokémon with the wanted mark. */
export function markChance(c: MarkConditions): number {
  const target = markTarget(c.target);
  if (target.markClass === 'size') return sizeOdds(c.titleLevel);
  let percent: number;
  if (target.markClass === 'any') {
    percent = ANY_CLASSES.reduce((sum, cls) => sum + tableEntry(cls, c), 0);
  } else {
    percent = tableEntry(target.markClass, c) / target.divisor;
  }
  let chance = percent / 100;
  const withSize = Math.floor(Number(c.withSize) || 0);
  if (withSize >= 1) chance *= sizeOdds(withSize - 1);
  return chance;
}

export const SIZE_MARK_NAMES: readonly string[] = ['大个子之证', '小不点之证'];

const TIME_WORDS = ['午夜', '拂晓', '正午', '黄昏'];
const WEATHER_WORDS = ['阴云', '降雨', '落雷', '降雪', '暴雪', '沙尘', '浓雾', '干燥'];

export interface CounterMarkPlan {
  target: string;
  withSize: number;
  supported: boolean;
}

function supportedMarkNumber(n: number | null): boolean {
  if (n === null) return false;
  return (n >= 1 && n <= 12) || n === 16 || n === 17 || (n >= 18 && n <= 45);
}

/**
 * Turns one goal entry of a counter card into a target of the calculator.
 * `markNumber` gives a mark's 1-based place in the marks dataset, or null.
 */
export function planForCounterMarks(names: readonly string[] | null, markNumber: (name: string) => number | null): CounterMarkPlan {
  if (!names || names.length === 0) return { target: 'any', withSize: 0, supported: true };
  const innate = names.find((name) => !SIZE_MARK_NAMES.includes(name));
  if (innate === undefined) return { target: 'size', withSize: 0, supported: true };
  const number = markNumber(innate);
  let target = 'any';
  if (innate === '偶遇之证') target = 'chance';
  else if (innate === '未知之证') target = 'unknown';
  else if (innate === '命运之证') target = 'fate';
  else if (TIME_WORDS.some((w) => innate.includes(w))) target = 'time';
  else if (WEATHER_WORDS.some((w) => innate.includes(w))) target = 'weather';
  else if (number !== null && number >= 18 && number <= 45) target = 'personality-one';
  const supported = innate === '命运之证' || supportedMarkNumber(number);
  return { target, withSize: names.length > 1 ? 1 : 0, supported };
}

export function expectedPokemon(goalCount: number, chance: number): number | null {
  if (!(chance > 0)) return null;
  return Math.ceil(Math.max(1, goalCount) / chance);
}

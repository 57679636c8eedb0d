// Goal marks and obtained marks of a card: the picker's groups and the edits
// of mark numbers, done flags and size-plus-innate combos. Pure steps on
// copies of the card.

import {
  COUNTER_MARK_COUNT_MAX,
  counterMarkPickerOptions,
  counterModeLockedGoalMark,
  type CounterCard,
  type CounterGoal,
  type CounterMarkCombo,
} from '../counter';

export const SIZE_MARKS = ['大个子之证', '小不点之证'];
export const SWSH_WEATHER_MARKS = ['阴云之证', '降雨之证', '落雷之证', '降雪之证', '暴雪之证', '沙尘之证', '浓雾之证', '干燥之证'];
const NEVER_INNATE = new Set(['头目之证', '宝主之证', ...SIZE_MARKS]);

export interface MarkGroup {
  label: string;
  marks: string[];
}

/** The picker's groups for a mode, from the names of every mark the datasets know. */
export function markPickerGroups(version: string, mode: string, allMarks: readonly string[]): MarkGroup[] {
  const options = counterMarkPickerOptions(version, mode);
  const excluded = new Set(options.excludeMarks);
  const groups: MarkGroup[] = [];
  if (options.allowSize) groups.push({ label: '体型证', marks: SIZE_MARKS.filter((m) => !excluded.has(m)) });
  const innate = allMarks.filter((m) => !NEVER_INNATE.has(m) && !excluded.has(m));
  if (options.groupSwshWeather) {
    const weather = SWSH_WEATHER_MARKS.filter((m) => innate.includes(m));
    const other = innate.filter((m) => !weather.includes(m) && m !== '上钩之证');
    if (innate.includes('上钩之证')) other.push('上钩之证');
    groups.push({ label: '天气证', marks: weather }, { label: '其他先天证', marks: other });
  } else {
    groups.push({ label: '先天证', marks: innate });
  }
  return groups.filter((g) => g.marks.length);
}

export function comboKey(size: string, innate: string): string {
  return `${size}::${innate}`;
}

function clampMark(n: unknown): number {
  const v = Math.floor(Number(n));
  return Number.isFinite(v) ? Math.min(Math.max(v, 0), COUNTER_MARK_COUNT_MAX) : 0;
}

export type MarkScope = 'goal' | 'card';

function countsOf(card: CounterCard, scope: MarkScope): Record<string, number> {
  return { ...((scope === 'goal' ? card.goal?.markCounts : card.markCounts) ?? {}) };
}

function withCounts(card: CounterCard, scope: MarkScope, counts: Record<string, number>, goalPatch?: Partial<CounterGoal>): CounterCard {
  const empty = !Object.keys(counts).length;
  if (scope === 'card') {
    const next = { ...card };
    if (empty) delete next.markCounts;
    else next.markCounts = counts;
    return next;
  }
  const goal: CounterGoal = { ...(card.goal ?? {}), ...goalPatch };
  if (empty) delete goal.markCounts;
  else goal.markCounts = counts;
  return { ...card, goal };
}

/** Sets a mark's number (0–999); 0 removes the mark and its done flag. A locked goal mark stays at 1 or more. */
export function setMarkNumber(card: CounterCard, version: string, mode: string, scope: MarkScope, mark: string, value: unknown): CounterCard {
  const counts = countsOf(card, scope);
  let n = clampMark(value);
  if (scope === 'goal' && counterModeLockedGoalMark(version, mode) === mark) n = Math.max(1, n);
  if (n > 0) {
    counts[mark] = n;
    return withCounts(card, scope, counts);
  }
  delete counts[mark];
  if (scope !== 'goal') return withCounts(card, scope, counts);
  const markDone = { ...(card.goal?.markDone ?? {}) };
  delete markDone[mark];
  const next = withCounts(card, scope, counts);
  if (Object.keys(markDone).length) next.goal!.markDone = markDone;
  else delete next.goal!.markDone;
  return next;
}

export function addMark(card: CounterCard, version: string, mode: string, scope: MarkScope, mark: string): CounterCard {
  if (scope === 'goal' && counterModeLockedGoalMark(version, mode)) return card;
  if (countsOf(card, scope)[mark]) return card;
  return setMarkNumber(card, version, mode, scope, mark, 1);
}

export function toggleGoalMarkDone(card: CounterCard, mark: string): CounterCard {
  if (!card.goal?.markCounts?.[mark]) return card;
  const markDone = { ...(card.goal.markDone ?? {}) };
  if (markDone[mark]) delete markDone[mark];
  else markDone[mark] = true;
  const goal = { ...card.goal };
  if (Object.keys(markDone).length) goal.markDone = markDone;
  else delete goal.markDone;
  return { ...card, goal };
}

function combosOf(card: CounterCard, scope: MarkScope): CounterMarkCombo[] {
  return ((scope === 'goal' ? card.goal?.markCombos : card.markCombos) ?? []).map((c) => ({ ...c }));
}

function withCombos(card: CounterCard, scope: MarkScope, combos: CounterMarkCombo[]): CounterCard {
  if (scope === 'card') {
    const next = { ...card };
    if (combos.length) next.markCombos = combos;
    else delete next.markCombos;
    return next;
  }
  const goal = { ...(card.goal ?? {}) };
  if (combos.length) goal.markCombos = combos;
  else delete goal.markCombos;
  const keys = new Set(combos.map((c) => comboKey(c.size, c.innate)));
  if (goal.comboDone) {
    const done = Object.fromEntries(Object.entries(goal.comboDone).filter(([k]) => keys.has(k))) as Record<string, true>;
    if (Object.keys(done).length) goal.comboDone = done;
    else delete goal.comboDone;
  }
  return { ...card, goal };
}

export function addCombo(card: CounterCard, version: string, mode: string, scope: MarkScope, size: string, innate: string): CounterCard {
  if (!counterMarkPickerOptions(version, mode).allowCombos || !SIZE_MARKS.includes(size) || !innate || SIZE_MARKS.includes(innate)) return card;
  if (scope === 'goal' && counterModeLockedGoalMark(version, mode)) return card;
  const combos = combosOf(card, scope);
  if (combos.some((c) => c.size === size && c.innate === innate)) return card;
  combos.push({ size, innate, count: 1 });
  return withCombos(card, scope, combos);
}

export function setComboNumber(card: CounterCard, scope: MarkScope, key: string, value: unknown): CounterCard {
  const n = clampMark(value);
  const combos = combosOf(card, scope)
    .map((c) => (comboKey(c.size, c.innate) === key ? { ...c, count: n } : c))
    .filter((c) => c.count > 0);
  return withCombos(card, scope, combos);
}

export function toggleGoalComboDone(card: CounterCard, key: string): CounterCard {
  if (!(card.goal?.markCombos ?? []).some((c) => comboKey(c.size, c.innate) === key)) return card;
  const comboDone = { ...(card.goal?.comboDone ?? {}) };
  if (comboDone[key]) delete comboDone[key];
  else comboDone[key] = true;
  const goal = { ...card.goal };
  if (Object.keys(comboDone).length) goal.comboDone = comboDone;
  else delete goal.comboDone;
  return { ...card, goal };
}

// The goal record, its normalisation on read, the board's column limits and
// order, and the archived goal (history) record. DOM-free; the store in
// `store.ts` reads and writes these values whole.

import { normalizeRule, isEmptyRule, type AdvancedRule } from '../custom-cards/binder/advanced';

export type GoalTab = 'normal' | 'shiny' | 'mixed';
export type GoalTerm = 'current' | 'long';

export interface Goal {
  id: string;
  source: string;
  tab: GoalTab;
  extra?: string;
  activity?: string;
  rule?: AdvancedRule;
  ids?: number[];
  all?: true;
  /** Species id → wanted number 2–99 (1 is the default and is not stored). */
  counts?: Record<string, number>;
  skip?: number[];
  term?: GoalTerm;
  target?: number;
  deadline?: string;
  createdAt?: string;
  achievedAt?: number;
}

export const GOAL_TAB_LABELS: Readonly<Record<GoalTab, string>> = Object.freeze({ normal: '普通', shiny: '闪光', mixed: '收集' });

export const CURRENT_ROWS_MAX = 12;
export const LONG_GOALS_MAX = 20;
export const WANT_MIN = 1;
export const WANT_MAX = 99;
export const ROWS_SHOWN = 3;
export const HISTORY_MAX = 200;
export const HISTORY_PICKS_MAX = 12;
export const DAY_MS = 86_400_000;

export const COLUMN_LABELS: Readonly<Record<GoalTerm, string>> = Object.freeze({ current: '当前目标', long: '长期目标' });

/** The one message of a full column (the counter board's pins use the same rule for the current column). */
export function columnFullMessage(term: GoalTerm): string {
  return `${COLUMN_LABELS[term]}最多 ${term === 'current' ? CURRENT_ROWS_MAX : LONG_GOALS_MAX} 个，先删掉 / 移出不要的`;
}

/** Whether one more row fits the current column: goals in it plus pinned counter cards. */
export function currentColumnHasRoom(currentGoals: number, pinnedCounters: number, adding = 1): boolean {
  return Math.max(0, currentGoals) + Math.max(0, pinnedCounters) + adding <= CURRENT_ROWS_MAX;
}

export function longColumnHasRoom(longGoals: number, adding = 1): boolean {
  return Math.max(0, longGoals) + adding <= LONG_GOALS_MAX;
}

export function isPickSource(source: string): boolean {
  return source.startsWith('pick:');
}

/** The source a goal is measured on, without the "pick:" prefix. */
export function baseSource(source: string): string {
  return isPickSource(source) ? source.slice(5) : source;
}

/** The column of a goal: its own, else current for a "pick:" goal and long for any other. */
export function goalTerm(goal: Pick<Goal, 'term' | 'source'>): GoalTerm {
  if (goal.term === 'current' || goal.term === 'long') return goal.term;
  return isPickSource(goal.source) ? 'current' : 'long';
}

function positiveInts(value: unknown): number[] {
  if (!Array.isArray(value)) return [];
  const out: number[] = [];
  for (const v of value) {
    const n = typeof v === 'string' && /^\d+$/.test(v.trim()) ? Number(v) : v;
    if (typeof n === 'number' && Number.isSafeInteger(n) && n > 0 && !out.includes(n)) out.push(n);
  }
  return out;
}

function wantedCounts(value: unknown): Record<string, number> | undefined {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return undefined;
  const out: Record<string, number> = {};
  for (const [key, raw] of Object.entries(value as Record<string, unknown>)) {
    if (!/^\d+$/.test(key) || Number(key) <= 0) continue;
    const n = Math.floor(Number(raw));
    if (!Number.isFinite(n) || n <= 1) continue;
    out[String(Number(key))] = Math.min(WANT_MAX, n);
  }
  return Object.keys(out).length ? out : undefined;
}

const DEADLINE = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;

/** A due date as "YYYY-M-D" text that names a real day, else null. */
export function normaliseDeadline(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const match = DEADLINE.exec(value.trim());
  if (!match) return null;
  const [y, m, d] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(y, m - 1, d);
  if (date.getFullYear() !== y || date.getMonth() !== m - 1 || date.getDate() !== d) return null;
  return `${match[1]}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

/** One stored goal, normalised; null when it has no source. The id is kept as stored ('' when absent). */
export function normaliseGoal(raw: unknown): Goal | null {
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return null;
  const r = raw as Record<string, unknown>;
  const source = text(r.source);
  if (!source || source === 'pick:') return null;
  const goal: Goal = {
    id: text(r.id),
    source,
    tab: r.tab === 'shiny' || r.tab === 'mixed' ? r.tab : 'normal',
  };
  const extra = text(r.extra);
  if (extra) goal.extra = extra;
  const activity = text(r.activity);
  if (activity) goal.activity = activity;
  if (r.rule && typeof r.rule === 'object') {
    const rule = normalizeRule(r.rule);
    if (!isEmptyRule(rule)) goal.rule = rule;
  }
  const ids = positiveInts(r.ids);
  if (ids.length) goal.ids = ids;
  if (r.all === true) goal.all = true;
  const counts = wantedCounts(r.counts);
  if (counts) goal.counts = counts;
  const skip = positiveInts(r.skip);
  if (skip.length) goal.skip = skip;
  if (r.term === 'current' || r.term === 'long') goal.term = r.term;
  const target = Math.floor(Number(r.target));
  if (Number.isFinite(target) && target >= 1) goal.target = target;
  const deadline = normaliseDeadline(r.deadline);
  if (deadline) goal.deadline = deadline;
  const createdAt = text(r.createdAt);
  if (createdAt && Number.isFinite(Date.parse(createdAt))) goal.createdAt = createdAt;
  const achievedAt = Number(r.achievedAt);
  if (Number.isFinite(achievedAt) && achievedAt > 0) goal.achievedAt = achievedAt;
  return goal;
}

export interface GoalListRead {
  goals: Goal[];
  /** The list differs from what is stored (ids given, legacy sources rewritten): write it back. */
  changed: boolean;
}

export interface GoalReadContext {
  /** A fresh goal id ("goal-" + time in base 36 + random tail); called once per goal that needs one. */
  newId(): string;
  /** The first tab of a special wall (for rewriting older group goals), or '' when the wall is unknown. */
  specialFirstTab(group: string): GoalTab | '';
}

/**
 * Older goals stored as "dex:" or "pick:dex:" with a group `extra` ("grp_…") are
 * goals on that special wall: "special:" + the group, the wall's first tab, no extra.
 */
export function rewriteLegacySource(goal: Goal, ctx: GoalReadContext): boolean {
  if (!goal.extra?.startsWith('grp_')) return false;
  const pick = isPickSource(goal.source);
  if (!baseSource(goal.source).startsWith('dex:')) return false;
  goal.source = `${pick ? 'pick:' : ''}special:${goal.extra}`;
  const tab = ctx.specialFirstTab(goal.extra);
  if (tab) goal.tab = tab;
  delete goal.extra;
  return true;
}

/**
 * The stored list, normalised. A goal without an id, or with an id an earlier
 * goal already has, gets a fresh unique id here, once: the caller stores the
 * list, so the id stays the same on every later read and edits and deletes
 * reach the goal they were meant for.
 */
export function normaliseGoalList(raw: unknown, ctx: GoalReadContext): GoalListRead {
  if (!Array.isArray(raw)) return { goals: [], changed: raw !== null && raw !== undefined };
  const goals: Goal[] = [];
  const seen = new Set<string>();
  let changed = false;
  for (const entry of raw) {
    const goal = normaliseGoal(entry);
    if (!goal) {
      changed = true;
      continue;
    }
    if (!goal.id || seen.has(goal.id)) {
      let id = ctx.newId();
      while (seen.has(id)) id = ctx.newId();
      goal.id = id;
      changed = true;
    }
    if (rewriteLegacySource(goal, ctx)) changed = true;
    seen.add(goal.id);
    goals.push(goal);
  }
  return { goals, changed };
}

/** A goal as it is stored: the normalised record without empty members. */
export function storedGoal(goal: Goal): Goal {
  const out: Goal = { id: goal.id, source: goal.source, tab: goal.tab };
  if (goal.extra) out.extra = goal.extra;
  if (goal.activity) out.activity = goal.activity;
  if (goal.rule && !isEmptyRule(goal.rule)) out.rule = goal.rule;
  if (goal.ids?.length) out.ids = [...goal.ids];
  if (goal.all) out.all = true;
  if (goal.counts && Object.keys(goal.counts).length) out.counts = { ...goal.counts };
  if (goal.skip?.length) out.skip = [...goal.skip];
  if (goal.term) out.term = goal.term;
  if (goal.target) out.target = goal.target;
  if (goal.deadline) out.deadline = goal.deadline;
  if (goal.createdAt) out.createdAt = goal.createdAt;
  if (goal.achievedAt) out.achievedAt = goal.achievedAt;
  return out;
}

/** The wanted number of a species in a "pick:" goal (1 unless stored). */
export function wantOf(goal: Pick<Goal, 'counts'>, speciesId: number): number {
  return goal.counts?.[String(speciesId)] ?? 1;
}

// ---- the board's order ---------------------------------------------------------------

export interface GoalOrder {
  current: string[];
  long: string[];
}

export function goalRowKey(id: string): string {
  return `g:${id}`;
}

export function counterRowKey(version: string, mode: string, target: number): string {
  return `c:${version}|${mode}|${target}`;
}

export function normaliseOrder(raw: unknown): GoalOrder {
  const list = (v: unknown) => (Array.isArray(v) ? [...new Set(v.filter((k): k is string => typeof k === 'string' && /^[gc]:./.test(k)))] : []);
  const r = raw && typeof raw === 'object' && !Array.isArray(raw) ? (raw as Record<string, unknown>) : {};
  return { current: list(r.current), long: list(r.long) };
}

/**
 * A column's rows in board order: keys the stored order does not name first, in
 * their natural order, then the stored ones in stored order; reached rows last.
 */
export function orderColumn<T>(rows: readonly T[], keyOf: (row: T) => string, stored: readonly string[], reached: (row: T) => boolean): T[] {
  const place = new Map(stored.map((key, i) => [key, i]));
  const fresh = rows.filter((row) => !place.has(keyOf(row)));
  const known = rows.filter((row) => place.has(keyOf(row))).sort((a, b) => place.get(keyOf(a))! - place.get(keyOf(b))!);
  const all = [...fresh, ...known];
  return [...all.filter((row) => !reached(row)), ...all.filter(reached)];
}

export function withoutOrderKeys(order: GoalOrder, keys: readonly string[]): GoalOrder {
  if (!keys.length) return order;
  const drop = new Set(keys);
  return { current: order.current.filter((k) => !drop.has(k)), long: order.long.filter((k) => !drop.has(k)) };
}

// ---- history ---------------------------------------------------------------------------

export interface ArchivedGoal {
  id: string;
  kind: 'goal' | 'counter';
  name: string;
  tag?: string;
  achievedAt: number;
  archivedAt: number;
  startedAt?: number;
  deadline?: string;
  part: number;
  total: number;
  unit: '只' | '个' | '张';
  picks?: number[];
  pokemonId?: number;
  count?: number;
  goal?: Goal;
  counterKey?: string;
}

function positiveNumber(value: unknown): number {
  const n = Number(value);
  return Number.isFinite(n) && n > 0 ? n : 0;
}

export function normaliseHistoryEntry(raw: unknown): ArchivedGoal | null {
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return null;
  const r = raw as Record<string, unknown>;
  const achievedAt = positiveNumber(r.achievedAt);
  const id = text(r.id);
  if (!achievedAt || !id) return null;
  const kind = r.kind === 'counter' ? 'counter' : 'goal';
  const entry: ArchivedGoal = {
    id, kind, name: text(r.name) || (kind === 'counter' ? '计数卡' : '目标'),
    achievedAt, archivedAt: positiveNumber(r.archivedAt) || achievedAt,
    part: Math.max(0, Math.floor(Number(r.part) || 0)),
    total: Math.max(0, Math.floor(Number(r.total) || 0)),
    unit: r.unit === '个' || r.unit === '张' ? r.unit : kind === 'counter' ? '张' : '只',
  };
  const tag = text(r.tag);
  if (tag) entry.tag = tag;
  const started = positiveNumber(r.startedAt);
  if (started) entry.startedAt = started;
  const deadline = normaliseDeadline(r.deadline);
  if (deadline) entry.deadline = deadline;
  const picks = positiveInts(r.picks).slice(0, HISTORY_PICKS_MAX);
  if (picks.length) entry.picks = picks;
  const pokemonId = Math.floor(positiveNumber(r.pokemonId));
  if (pokemonId) entry.pokemonId = pokemonId;
  const count = Math.floor(positiveNumber(r.count));
  if (count) entry.count = count;
  if (kind === 'goal') {
    const goal = normaliseGoal(r.goal);
    if (goal) {
      delete goal.achievedAt;
      entry.goal = goal;
    }
  } else {
    const key = text(r.counterKey);
    if (key) entry.counterKey = key;
  }
  return entry;
}

function newestFirst(a: ArchivedGoal, b: ArchivedGoal): number {
  return b.achievedAt - a.achievedAt;
}

/** Entries without a positive `achievedAt` are dropped; newest first, at most 200. */
export function normaliseHistory(raw: unknown): ArchivedGoal[] {
  if (!Array.isArray(raw)) return [];
  return raw.map(normaliseHistoryEntry).filter((e): e is ArchivedGoal => !!e).sort(newestFirst).slice(0, HISTORY_MAX);
}

/**
 * Writes an entry into the history: an older entry with the same id, or (for two
 * counter entries) the same counter key, gives way. Goal entries carry no counter
 * key, so two different goals never replace each other.
 */
export function withHistoryEntry(history: readonly ArchivedGoal[], entry: ArchivedGoal): ArchivedGoal[] {
  const replaced = (old: ArchivedGoal) => old.id === entry.id || (!!old.counterKey && !!entry.counterKey && old.counterKey === entry.counterKey);
  return [entry, ...history.filter((old) => !replaced(old))].sort(newestFirst).slice(0, HISTORY_MAX);
}

/** A history id: "gh-" + time in base 36 + "-" + 4 random base-36 characters. */
export function newHistoryId(now: number, random: () => number = Math.random): string {
  let tail = '';
  for (let i = 0; i < 4; i++) tail += Math.floor(random() * 36).toString(36);
  return `gh-${Math.floor(now).toString(36)}-${tail}`;
}

/** A goal id: "goal-" + time in base 36, with a random tail so two goals made in one millisecond differ. */
export function newGoalId(now: number, random: () => number = Math.random): string {
  let tail = '';
  for (let i = 0; i < 4; i++) tail += Math.floor(random() * 36).toString(36);
  return `goal-${Math.floor(now).toString(36)}${tail}`;
}

// ---- deadlines -------------------------------------------------------------------------

function localMidnight(ms: number): number {
  const d = new Date(ms);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

function deadlineMidnight(deadline: string): number {
  const [y, m, d] = deadline.split('-').map(Number);
  return new Date(y, m - 1, d).getTime();
}

/** Whole days between two local midnights (daylight-saving days count as one). */
export function daysBetween(fromMs: number, toMs: number): number {
  return Math.round((localMidnight(toMs) - localMidnight(fromMs)) / DAY_MS);
}

export interface DeadlineState {
  text: string;
  overdue: boolean;
}

/** A row's deadline: "剩 {n} 天", "今天截止" or "已超期 {n} 天" (red when overdue and not achieved). */
export function deadlineState(deadline: string | undefined, now: number, achieved: boolean): DeadlineState | null {
  if (!deadline) return null;
  const left = daysBetween(now, deadlineMidnight(deadline));
  if (left > 0) return { text: `剩 ${left} 天`, overdue: false };
  if (left === 0) return { text: '今天截止', overdue: false };
  return { text: `已超期 ${-left} 天`, overdue: !achieved };
}

/** The history's texts: against the deadline, and how long it took from the start. */
export function historyTimeTexts(entry: Pick<ArchivedGoal, 'deadline' | 'achievedAt' | 'startedAt'>): string[] {
  const out: string[] = [];
  if (entry.deadline) {
    const early = daysBetween(entry.achievedAt, deadlineMidnight(entry.deadline));
    out.push(early > 0 ? `提前 ${early} 天` : early === 0 ? '截止当天完成' : `超期 ${-early} 天`);
  }
  if (entry.startedAt) {
    const took = daysBetween(entry.startedAt, entry.achievedAt);
    out.push(took <= 0 ? '当天完成' : `用时 ${took} 天`);
  }
  return out;
}

// A goal's course: reached (achievedAt set), back to active when the collection
// shrinks, archived into the history a day after it was reached; the same for
// pinned counter cards whose goal is done; restoring from the history; and the
// goal watch's progress toasts. Pure: the store applies the results.

import {
  DAY_MS, columnFullMessage, COLUMN_LABELS, currentColumnHasRoom, goalRowKey, goalTerm, HISTORY_PICKS_MAX,
  longColumnHasRoom, storedGoal, withHistoryEntry, withoutOrderKeys,
  type ArchivedGoal, type Goal, type GoalOrder, type GoalTerm,
} from './record';
import type { GoalProgress } from './progress';

/** A pinned counter card as the board shows it (a current target). */
export interface PinnedTarget {
  version: string;
  mode: string;
  target: number;
  species: number | null;
  pinnedAt: number;
  /** The board's row key: "c:" + version "|" mode "|" target. */
  rowKey: string;
  /** version "|" mode "|" target, as the history stores it. */
  counterKey: string;
  name: string;
  /** "{game} · {mode}" */
  tag: string;
  done: boolean;
  doneAt?: number;
  count?: number;
}

export interface CounterState {
  exists: boolean;
  done: boolean;
  pinnedAt?: number;
}

export interface AutoStepInput {
  goals: readonly Goal[];
  history: readonly ArchivedGoal[];
  order: GoalOrder;
  progress(goal: Goal): GoalProgress | null;
  pinned: readonly PinnedTarget[];
  /** The card behind an archived counter entry (by its counter key). */
  counter(counterKey: string): CounterState;
  now: number;
  newHistoryId(): string;
}

export interface AutoStepResult {
  goals: Goal[];
  history: ArchivedGoal[];
  order: GoalOrder;
  /** Pinned counter cards to unpin (their entries are in the history). */
  unpin: PinnedTarget[];
  goalsChanged: boolean;
  historyChanged: boolean;
  orderChanged: boolean;
}

export function startedAtOf(goal: Goal): number | undefined {
  const t = goal.createdAt ? Date.parse(goal.createdAt) : NaN;
  return Number.isFinite(t) && t > 0 ? t : undefined;
}

/** The history entry of a reached goal, with a copy of the goal to restore it from. */
export function archivedGoalEntry(goal: Goal, progress: GoalProgress, now: number, id: string): ArchivedGoal {
  const copy = storedGoal(goal);
  delete copy.achievedAt;
  const entry: ArchivedGoal = {
    id, kind: 'goal', name: progress.name, achievedAt: goal.achievedAt ?? now, archivedAt: now,
    part: progress.part, total: progress.total, unit: progress.unit, goal: copy,
  };
  const started = startedAtOf(goal);
  if (started) entry.startedAt = started;
  if (goal.deadline) entry.deadline = goal.deadline;
  const picks = (progress.picks ?? []).slice(0, HISTORY_PICKS_MAX);
  if (picks.length) entry.picks = picks;
  return entry;
}

export function archivedCounterEntry(pin: PinnedTarget, now: number, id: string): ArchivedGoal {
  const entry: ArchivedGoal = {
    id, kind: 'counter', name: pin.name, tag: pin.tag, achievedAt: pin.doneAt && pin.doneAt > 0 ? pin.doneAt : now, archivedAt: now,
    startedAt: pin.pinnedAt, part: 1, total: 1, unit: '张', counterKey: pin.counterKey,
  };
  if (pin.species) entry.pokemonId = pin.species;
  if (pin.count && pin.count > 0) entry.count = pin.count;
  return entry;
}

/** When a done pinned counter card goes to the history: a day after the later of its finish and its pin. */
export function counterArchiveDue(pin: PinnedTarget, now: number): boolean {
  if (!pin.done) return false;
  return now - Math.max(pin.doneAt ?? 0, pin.pinnedAt ?? 0) >= DAY_MS;
}

/**
 * The automatic steps: set or clear `achievedAt`, archive goals reached a day ago,
 * archive done pinned counter cards a day after they finished (the caller unpins
 * them), and take back archived counter entries whose card was pinned again or is
 * no longer done. Goals whose source no longer exists are left as they are.
 */
export function autoStep(input: AutoStepInput): AutoStepResult {
  let history = input.history.slice();
  let historyChanged = false;
  const archivedKeys: string[] = [];
  const goals: Goal[] = [];
  let goalsChanged = false;
  for (const goal of input.goals) {
    const progress = input.progress(goal);
    if (!progress) {
      goals.push(goal);
      continue;
    }
    if (!progress.reached) {
      if (goal.achievedAt) {
        const { achievedAt: _drop, ...rest } = goal;
        goals.push(rest);
        goalsChanged = true;
      } else goals.push(goal);
      continue;
    }
    if (!goal.achievedAt) {
      goals.push({ ...goal, achievedAt: input.now });
      goalsChanged = true;
      continue;
    }
    if (input.now - goal.achievedAt >= DAY_MS) {
      history = withHistoryEntry(history, archivedGoalEntry(goal, progress, input.now, input.newHistoryId()));
      historyChanged = true;
      goalsChanged = true;
      archivedKeys.push(goalRowKey(goal.id));
      continue;
    }
    goals.push(goal);
  }
  const unpin: PinnedTarget[] = [];
  for (const pin of input.pinned) {
    if (!counterArchiveDue(pin, input.now)) continue;
    history = withHistoryEntry(history, archivedCounterEntry(pin, input.now, input.newHistoryId()));
    historyChanged = true;
    unpin.push(pin);
    archivedKeys.push(pin.rowKey);
  }
  const unpinned = new Set(unpin.map((p) => p.counterKey));
  const kept = history.filter((entry) => {
    if (entry.kind !== 'counter' || !entry.counterKey || unpinned.has(entry.counterKey)) return true;
    const card = input.counter(entry.counterKey);
    if (card.pinnedAt !== undefined && card.pinnedAt > entry.archivedAt) return false;
    return !(card.exists && !card.done);
  });
  if (kept.length !== history.length) {
    history = kept;
    historyChanged = true;
  }
  const order = withoutOrderKeys(input.order, archivedKeys);
  return {
    goals, history, order, unpin, goalsChanged, historyChanged,
    orderChanged: order.current.length !== input.order.current.length || order.long.length !== input.order.long.length,
  };
}

// ---- restoring ----------------------------------------------------------------------------

export type RestoreGoalOutcome =
  | { ok: true; goals: Goal[]; column: GoalTerm; added: boolean }
  | { ok: false; error: string };

/**
 * Puts an archived goal back in its column under "restored-" + the entry id;
 * when a goal with that id or the archived goal's own id is already there, the
 * goal is back already and only the history entry goes.
 */
export function restoreGoalFromEntry(entry: ArchivedGoal, goals: readonly Goal[], pinnedCounters: number): RestoreGoalOutcome {
  if (entry.kind !== 'goal' || !entry.goal) return { ok: false, error: '这条历史没有可恢复的目标' };
  const id = `restored-${entry.id}`;
  const column = goalTerm(entry.goal);
  if (goals.some((g) => g.id === id || g.id === entry.goal!.id)) return { ok: true, goals: goals.slice(), column, added: false };
  const inColumn = goals.filter((g) => goalTerm(g) === column).length;
  const room = column === 'current' ? currentColumnHasRoom(inColumn, pinnedCounters) : longColumnHasRoom(inColumn);
  if (!room) return { ok: false, error: columnFullMessage(column) };
  const restored: Goal = { ...storedGoal(entry.goal), id };
  delete restored.achievedAt;
  return { ok: true, goals: [...goals, restored], column, added: true };
}

export function restoredMessage(column: GoalTerm): string {
  return `已恢复到「${COLUMN_LABELS[column]}」`;
}

// ---- the goal watch's toasts ------------------------------------------------------------

export interface WatchRow {
  id: string;
  name: string;
  part: number;
  total: number;
}

export interface WatchToast {
  message: string;
  durationMs?: number;
}

export const REACHED_TOAST_MS = 5000;
export const SMALL_STEP_MAX = 3;

/**
 * Compares each goal's part with the previous run's: crossing the target toasts
 * for 5 s, a rise of at most 3 without reaching toasts what is left. Without a
 * previous run (the first run for a user) nothing is said.
 */
export function watchToasts(previous: ReadonlyMap<string, number> | null, rows: readonly WatchRow[]): { toasts: WatchToast[]; next: Map<string, number> } {
  const next = new Map(rows.map((r) => [r.id, r.part]));
  const toasts: WatchToast[] = [];
  if (!previous) return { toasts, next };
  for (const row of rows) {
    const before = previous.get(row.id);
    if (before === undefined || row.part <= before) continue;
    const target = Math.max(row.total, 1);
    if (before < target && row.part >= target) {
      toasts.push({ message: `达成目标「${row.name}」 ${row.part} / ${row.total}`, durationMs: REACHED_TOAST_MS });
    } else if (row.part < target && row.part - before <= SMALL_STEP_MAX) {
      toasts.push({ message: `目标「${row.name}」+${row.part - before}：${row.part} / ${row.total}，还差 ${row.total - row.part}` });
    }
  }
  return { toasts, next };
}


// The goals store: the goal list, the board's order and the history (all per
// user), read normalised and written whole, several keys at once all or
// nothing. Every change raises "carvelle:goals-changed" and the data-changed
// signal. The pinned counter cards are read from the counter store.

import { cardVersion } from '../../shared/rules';
import {
  COLLECTION_GOAL_HISTORY_STORAGE_KEY, COLLECTION_GOALS_ORDER_STORAGE_KEY, COLLECTION_GOALS_STORAGE_KEY, currentScope,
  notifyDataChanged, read, scopedKey, writeAllOrNothing,
} from '../../shared/storage';
import { clockNow } from '../../shared/clock';
import { showToast } from '../../shared/ui/toast';
import {
  counterCardLabel, counterKey, counterModeLabel, counterState, saveCounterBoard, type CounterExtraSlot,
} from '../counter';
import { normalizeCounterGroupPins } from '../counter-board/pins';
import { liveGoalProgress, speciesLoaded } from './context';
import {
  archivedCounterEntry, archivedGoalEntry, autoStep, restoreGoalFromEntry, restoredMessage, type CounterState, type PinnedTarget,
} from './lifecycle';
import {
  COLUMN_LABELS, columnFullMessage, counterRowKey, currentColumnHasRoom, goalRowKey, goalTerm, longColumnHasRoom, newGoalId,
  newHistoryId, normaliseDeadline, normaliseGoalList, normaliseHistory, normaliseOrder, storedGoal, WANT_MAX, WANT_MIN,
  withHistoryEntry, withoutOrderKeys, type ArchivedGoal, type Goal, type GoalOrder, type GoalTab, type GoalTerm,
} from './record';
import { dexRecord } from '../dex';

export const GOALS_CHANGED_EVENT = 'carvelle:goals-changed';
export const GOALS_WRITE_FAILED = '目标没存上（存储空间不足？）';
export const HISTORY_WRITE_FAILED = '历史目标没存上（存储空间不足？）';
export const ORDER_WRITE_FAILED = '顺序没存上（存储空间不足？）';
export const ARCHIVE_FAILED = '归档未完成，请确认目标已达成并检查存储后重试';

let random: () => number = Math.random;

/** Tests: a fixed random source for the ids. */
export function configureGoalStore(options: { random?: () => number }): void {
  if (options.random) random = options.random;
}

function announce(): void {
  if (typeof window !== 'undefined') window.dispatchEvent(new CustomEvent(GOALS_CHANGED_EVENT));
  notifyDataChanged();
}

function readText(base: string): string | null {
  try {
    return read(base);
  } catch {
    return null;
  }
}

function parse(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text);
  } catch {
    return [];
  }
}

// ---- the goal list --------------------------------------------------------------------

let listCache: { scope: string; text: string | null; goals: Goal[] } | null = null;

function specialFirstTab(group: string): GoalTab | '' {
  return dexRecord(group)?.tabs[0]?.kind ?? '';
}

/**
 * The normalised goal list. Goals that needed an id (or a rewrite of an older
 * source) are stored once with it; should that write fail, the list read from
 * the same text keeps the same ids for the rest of the session.
 */
export function readGoals(): Goal[] {
  const scope = currentScope();
  const text = readText(COLLECTION_GOALS_STORAGE_KEY);
  if (listCache && listCache.scope === scope && listCache.text === text) return listCache.goals;
  const { goals, changed } = normaliseGoalList(parse(text), { newId: () => newGoalId(clockNow(), random), specialFirstTab });
  listCache = { scope, text, goals };
  if (changed && text !== null) {
    const next = JSON.stringify(goals.map(storedGoal));
    try {
      writeAllOrNothing([{ key: scopedKey(COLLECTION_GOALS_STORAGE_KEY), value: next }]);
      listCache = { scope, text: next, goals };
    } catch (error) {
      console.warn('[goals] 目标整理结果没能写回', error);
    }
  }
  return goals;
}

interface Writes {
  goals?: readonly Goal[];
  history?: readonly ArchivedGoal[];
  order?: GoalOrder;
}

/** Writes the given stores in one all-or-nothing batch; false (nothing changed) on a storage error. */
function commit(writes: Writes): boolean {
  const entries: { key: string; value: string }[] = [];
  if (writes.history) entries.push({ key: scopedKey(COLLECTION_GOAL_HISTORY_STORAGE_KEY), value: JSON.stringify(writes.history) });
  if (writes.goals) entries.push({ key: scopedKey(COLLECTION_GOALS_STORAGE_KEY), value: JSON.stringify(writes.goals.map(storedGoal)) });
  if (writes.order) entries.push({ key: scopedKey(COLLECTION_GOALS_ORDER_STORAGE_KEY), value: JSON.stringify(writes.order) });
  if (!entries.length) return true;
  try {
    writeAllOrNothing(entries, { skipUnchanged: true });
  } catch (error) {
    console.warn('[goals] 目标存储写入失败', error);
    return false;
  }
  announce();
  return true;
}

/** Writes the whole list; "目标没存上（存储空间不足？）" and false on failure. */
export function saveGoals(list: readonly Goal[]): boolean {
  if (commit({ goals: list })) return true;
  showToast(GOALS_WRITE_FAILED, 'danger');
  return false;
}

/** Stores a new goal or the changed one with the same id. */
export function saveGoal(goal: Goal): boolean {
  const goals = readGoals();
  const exists = goals.some((g) => g.id === goal.id);
  return saveGoals(exists ? goals.map((g) => (g.id === goal.id ? goal : g)) : [...goals, goal]);
}

export function goalById(id: string): Goal | null {
  return readGoals().find((g) => g.id === id) ?? null;
}

export function newGoalIdNow(): string {
  return newGoalId(clockNow(), random);
}

export type Outcome = { ok: true; message: string } | { ok: false; error: string };

/** Moves a goal to the other column, within the column limits. */
export function setGoalTerm(id: string, term: GoalTerm): Outcome {
  const goals = readGoals();
  const goal = goals.find((g) => g.id === id);
  if (!goal) return { ok: false, error: '这个目标已经不在了' };
  if (goalTerm(goal) === term) return { ok: true, message: `已转到「${COLUMN_LABELS[term]}」` };
  const inColumn = goals.filter((g) => g.id !== id && goalTerm(g) === term).length;
  const room = term === 'current' ? currentColumnHasRoom(inColumn, pinnedCounterTargets().length) : longColumnHasRoom(inColumn);
  if (!room) return { ok: false, error: columnFullMessage(term) };
  if (!saveGoals(goals.map((g) => (g.id === id ? { ...g, term } : g)))) return { ok: false, error: '' };
  return { ok: true, message: `已转到「${COLUMN_LABELS[term]}」` };
}

/** Sets the wanted number of one species of a "pick:" goal (1 is the default and is not stored). */
export function setGoalWant(id: string, speciesId: number, want: number): boolean {
  const goals = readGoals();
  const goal = goals.find((g) => g.id === id);
  if (!goal || !Number.isFinite(want)) return false;
  const n = Math.max(WANT_MIN, Math.min(WANT_MAX, Math.floor(want)));
  const counts = { ...(goal.counts ?? {}) };
  if (n > 1) counts[String(speciesId)] = n;
  else delete counts[String(speciesId)];
  const next: Goal = { ...goal };
  if (Object.keys(counts).length) next.counts = counts;
  else delete next.counts;
  return saveGoals(goals.map((g) => (g.id === id ? next : g)));
}

/** Sets or clears the due date: "截止日设为 {date}" or "已去掉截止日". */
export function setGoalDeadline(id: string, date: string): Outcome {
  const goals = readGoals();
  const goal = goals.find((g) => g.id === id);
  if (!goal) return { ok: false, error: '这个目标已经不在了' };
  const deadline = date ? normaliseDeadline(date) : null;
  if (date && !deadline) return { ok: false, error: '请选一个有效的日期' };
  const next: Goal = { ...goal };
  if (deadline) next.deadline = deadline;
  else delete next.deadline;
  if (!saveGoals(goals.map((g) => (g.id === id ? next : g)))) return { ok: false, error: '' };
  return { ok: true, message: deadline ? `截止日设为 ${deadline}` : '已去掉截止日' };
}

export interface SpeciesRemoval {
  /** The whole list as it was, for "撤销". */
  previous: Goal[];
  /** The goal had no other species and went with it. */
  goalDeleted: boolean;
}

/**
 * Takes one species out of a "pick:" goal (an all-species goal also skips it from
 * then on); a goal left without species is deleted. Answers the previous list.
 */
export function removeGoalSpecies(id: string, speciesId: number): SpeciesRemoval | null {
  const previous = readGoals();
  const goal = previous.find((g) => g.id === id);
  if (!goal) return null;
  const picks = liveGoalProgress(goal)?.picks ?? goal.ids ?? [];
  const left = picks.filter((s) => s !== speciesId);
  let goals: Goal[];
  if (!left.length) goals = previous.filter((g) => g.id !== id);
  else {
    const next: Goal = { ...goal, ids: (goal.ids ?? []).filter((s) => s !== speciesId) };
    if (!next.ids?.length) delete next.ids;
    if (goal.all) next.skip = [...new Set([...(goal.skip ?? []), speciesId])];
    if (next.counts) {
      const counts = { ...next.counts };
      delete counts[String(speciesId)];
      if (Object.keys(counts).length) next.counts = counts;
      else delete next.counts;
    }
    goals = previous.map((g) => (g.id === id ? next : g));
  }
  const order = left.length ? undefined : withoutOrderKeys(readGoalOrder(), [goalRowKey(id)]);
  if (!commit({ goals, ...(order ? { order } : {}) })) {
    showToast(GOALS_WRITE_FAILED, 'danger');
    return null;
  }
  return { previous, goalDeleted: !left.length };
}

/** Puts a whole earlier list back ("撤销"). */
export function restoreGoalList(previous: readonly Goal[]): boolean {
  return saveGoals(previous);
}

export function deleteGoal(id: string): boolean {
  const goals = readGoals();
  if (!goals.some((g) => g.id === id)) return false;
  if (commit({ goals: goals.filter((g) => g.id !== id), order: withoutOrderKeys(readGoalOrder(), [goalRowKey(id)]) })) return true;
  showToast(GOALS_WRITE_FAILED, 'danger');
  return false;
}

/** Goals in the current column (reached and source-less ones too: each takes a row). */
export function currentGoalCount(goals: readonly Goal[] = readGoals()): number {
  return goals.filter((g) => goalTerm(g) === 'current').length;
}

// ---- order ----------------------------------------------------------------------------

export function readGoalOrder(): GoalOrder {
  return normaliseOrder(parse(readText(COLLECTION_GOALS_ORDER_STORAGE_KEY)));
}

export function saveGoalOrder(term: GoalTerm, keys: readonly string[]): boolean {
  const order = { ...readGoalOrder(), [term]: [...keys] };
  if (commit({ order })) return true;
  showToast(ORDER_WRITE_FAILED, 'danger');
  return false;
}

// ---- history --------------------------------------------------------------------------

export function readGoalHistory(): ArchivedGoal[] {
  return normaliseHistory(parse(readText(COLLECTION_GOAL_HISTORY_STORAGE_KEY)));
}

export function deleteGoalHistory(id: string): boolean {
  const history = readGoalHistory();
  if (!history.some((e) => e.id === id)) return false;
  if (commit({ history: history.filter((e) => e.id !== id) })) return true;
  showToast(HISTORY_WRITE_FAILED, 'danger');
  return false;
}

// ---- pinned counter cards ---------------------------------------------------------------

function slotTarget(slot: CounterExtraSlot): number {
  return -slot.slotSeq;
}

function versionLabel(version: string): string {
  return cardVersion(version)?.label ?? version;
}

/** The pinned counter cards (one pin per game and species group), newest pin first. */
export function pinnedCounterTargets(): PinnedTarget[] {
  const slots = normalizeCounterGroupPins(counterState.counterExtraSlots, counterState.counterCards);
  return slots
    .filter((s) => s.pinnedAt !== undefined)
    .map((slot) => {
      const target = slotTarget(slot);
      const card = counterState.counterCards[counterKey(slot.version, slot.mode, target)];
      const goal = card?.goal;
      const pin: PinnedTarget = {
        version: slot.version, mode: slot.mode, target, species: slot.pokemonId, pinnedAt: slot.pinnedAt ?? 0,
        rowKey: counterRowKey(slot.version, slot.mode, target), counterKey: `${slot.version}|${slot.mode}|${target}`,
        name: counterCardLabel(card, slot.pokemonId) || '计数卡',
        tag: `${versionLabel(slot.version)} · ${counterModeLabel(slot.mode, slot.version)}`,
        done: !!goal?.done,
      };
      if (goal?.doneAt) pin.doneAt = goal.doneAt;
      const count = goal?.doneCount ?? card?.rows.find((r) => 'count' in r)?.count;
      if (typeof count === 'number' && count > 0) pin.count = count;
      return pin;
    })
    .sort((a, b) => b.pinnedAt - a.pinnedAt);
}

function counterStateOf(counterKeyText: string): CounterState {
  const [version, mode, targetText] = counterKeyText.split('|');
  const target = Number(targetText);
  const card = counterState.counterCards[counterKey(version, mode, target)];
  const slot = counterState.counterExtraSlots.find((s) => s.version === version && s.mode === mode && slotTarget(s) === target);
  const exists = !!card && (target > 0 || !!slot);
  return { exists, done: !!card?.goal?.done, ...(slot?.pinnedAt !== undefined ? { pinnedAt: slot.pinnedAt } : {}) };
}

/** Unpins the given cards (or, with `pinnedAt`, pins them at that time) with the counter board's all-or-nothing save; false when refused. */
function savePins(pins: readonly PinnedTarget[], pinnedAt?: (pin: PinnedTarget) => number): boolean {
  if (!pins.length) return true;
  const match = (slot: CounterExtraSlot) => pins.find((p) => p.version === slot.version && p.mode === slot.mode && p.target === slotTarget(slot));
  const slots = counterState.counterExtraSlots.map((slot) => {
    const pin = match(slot);
    if (!pin) return slot;
    if (pinnedAt) return { ...slot, pinnedAt: pinnedAt(pin) };
    const { pinnedAt: _drop, ...rest } = slot;
    return rest;
  });
  return saveCounterBoard(counterState.counterCards, slots);
}

// ---- reaching and archiving -----------------------------------------------------------------

let reviewReadOnly = false;
if (typeof window !== 'undefined') {
  window.addEventListener('carvelle:review-state', (event) => {
    const detail = (event as CustomEvent<{ pending?: boolean; readOnly?: boolean }>).detail;
    reviewReadOnly = !!(detail?.readOnly ?? detail?.pending);
  });
}

/**
 * The automatic achieve and archive steps (the goal watch runs them, and the board
 * before it draws); nothing while a save waits for review or before the species
 * list is loaded. Answers whether anything was stored.
 */
export function runGoalAutoSteps(now: number = clockNow()): boolean {
  if (reviewReadOnly || !speciesLoaded()) return false;
  const result = autoStep({
    goals: readGoals(), history: readGoalHistory(), order: readGoalOrder(), progress: liveGoalProgress,
    pinned: pinnedCounterTargets(), counter: counterStateOf, now, newHistoryId: () => newHistoryId(now, random),
  });
  if (!result.goalsChanged && !result.historyChanged && !result.orderChanged && !result.unpin.length) return false;
  const ok = commit({
    ...(result.goalsChanged ? { goals: result.goals } : {}),
    ...(result.historyChanged ? { history: result.history } : {}),
    ...(result.orderChanged ? { order: result.order } : {}),
  });
  if (!ok) {
    console.warn('[goals] 自动归档没存上');
    return false;
  }
  if (result.unpin.length && !savePins(result.unpin)) {
    // The cards stay pinned: their history entries go again, so nothing shows twice.
    const keys = new Set(result.unpin.map((p) => p.counterKey));
    commit({ history: readGoalHistory().filter((e) => !(e.kind === 'counter' && e.counterKey && keys.has(e.counterKey) && e.archivedAt === now)) });
  }
  return true;
}

/** "归档" on a reached goal row. */
export function archiveGoal(id: string): Outcome {
  const now = clockNow();
  const goals = readGoals();
  const goal = goals.find((g) => g.id === id);
  const progress = goal ? liveGoalProgress(goal) : null;
  if (!goal || !progress?.reached) return { ok: false, error: ARCHIVE_FAILED };
  const entry = archivedGoalEntry({ ...goal, achievedAt: goal.achievedAt ?? now }, progress, now, newHistoryId(now, random));
  const ok = commit({
    history: withHistoryEntry(readGoalHistory(), entry),
    goals: goals.filter((g) => g.id !== id),
    order: withoutOrderKeys(readGoalOrder(), [goalRowKey(id)]),
  });
  return ok ? { ok: true, message: '已归档到「历史目标」' } : { ok: false, error: ARCHIVE_FAILED };
}

/** "归档" on a done pinned counter card: into the history, and the pin comes off. */
export function archiveCounterTarget(rowKey: string): Outcome {
  const now = clockNow();
  const pin = pinnedCounterTargets().find((p) => p.rowKey === rowKey);
  if (!pin?.done) return { ok: false, error: ARCHIVE_FAILED };
  const before = readGoalHistory();
  const entry = archivedCounterEntry(pin, now, newHistoryId(now, random));
  if (!commit({ history: withHistoryEntry(before, entry), order: withoutOrderKeys(readGoalOrder(), [rowKey]) })) return { ok: false, error: ARCHIVE_FAILED };
  if (!savePins([pin])) {
    commit({ history: before });
    return { ok: false, error: ARCHIVE_FAILED };
  }
  return { ok: true, message: '已归档到「历史目标」，这张计数卡取消了置顶' };
}

/** "全部归档（{n}）": every reached row of a column. */
export function archiveAllReached(term: GoalTerm): Outcome {
  const now = clockNow();
  const goals = readGoals();
  let history = readGoalHistory();
  const before = history;
  const archived: string[] = [];
  const keep: Goal[] = [];
  for (const goal of goals) {
    const progress = goalTerm(goal) === term ? liveGoalProgress(goal) : null;
    if (!progress?.reached) {
      keep.push(goal);
      continue;
    }
    history = withHistoryEntry(history, archivedGoalEntry({ ...goal, achievedAt: goal.achievedAt ?? now }, progress, now, newHistoryId(now + archived.length, random)));
    archived.push(goalRowKey(goal.id));
  }
  const pins = term === 'current' ? pinnedCounterTargets().filter((p) => p.done) : [];
  for (const pin of pins) {
    history = withHistoryEntry(history, archivedCounterEntry(pin, now, newHistoryId(now + archived.length, random)));
    archived.push(pin.rowKey);
  }
  if (!archived.length) return { ok: false, error: ARCHIVE_FAILED };
  if (!commit({ history, goals: keep, order: withoutOrderKeys(readGoalOrder(), archived) })) return { ok: false, error: ARCHIVE_FAILED };
  if (pins.length && !savePins(pins)) {
    commit({ history: before, goals });
    return { ok: false, error: ARCHIVE_FAILED };
  }
  return { ok: true, message: `已归档 ${archived.length} 个到「历史目标」` };
}

/** "恢复": a goal back in its column, a counter card pinned again (after the entry's archive time). */
export function restoreGoalHistory(id: string): Outcome {
  const history = readGoalHistory();
  const entry = history.find((e) => e.id === id);
  if (!entry) return { ok: false, error: '这条历史已经不在了' };
  const rest = history.filter((e) => e.id !== id);
  const pinned = pinnedCounterTargets();
  if (entry.kind === 'goal') {
    const outcome = restoreGoalFromEntry(entry, readGoals(), pinned.length);
    if (!outcome.ok) return outcome;
    if (commit({ goals: outcome.goals, history: rest })) return { ok: true, message: restoredMessage(outcome.column) };
    if (outcome.added && commit({ goals: outcome.goals })) return { ok: false, error: '目标已恢复，历史副本暂未清理，请重试' };
    return { ok: false, error: GOALS_WRITE_FAILED };
  }
  const key = entry.counterKey ?? '';
  const state = key ? counterStateOf(key) : { exists: false, done: false };
  const [version, mode, targetText] = key.split('|');
  const target = Number(targetText);
  const slot = counterState.counterExtraSlots.find((s) => s.version === version && s.mode === mode && slotTarget(s) === target);
  if (!state.exists || !slot) return { ok: false, error: '这张计数卡已经不在了，恢复不了' };
  const alreadyPinned = pinned.some((p) => p.counterKey === key);
  if (!alreadyPinned && !currentColumnHasRoom(currentGoalCount(), pinned.length)) return { ok: false, error: columnFullMessage('current') };
  if (!alreadyPinned) {
    const pin: PinnedTarget = {
      version, mode, target, species: slot.pokemonId, pinnedAt: 0, rowKey: counterRowKey(version, mode, target), counterKey: key,
      name: entry.name, tag: entry.tag ?? '', done: state.done,
    };
    const at = Math.max(clockNow(), entry.archivedAt + 1);
    if (!savePins([pin], () => at)) return { ok: false, error: '恢复没存上，请检查本机存储后重试' };
  }
  if (commit({ history: rest })) return { ok: true, message: '已恢复到「当前目标」' };
  return { ok: false, error: '计数卡已恢复置顶，历史副本暂未清理，请重试' };
}

/** Unpins a pinned counter card from the board ("撕下"). */
export function unpinCounterTarget(rowKey: string): Outcome {
  const pin = pinnedCounterTargets().find((p) => p.rowKey === rowKey);
  if (!pin) return { ok: false, error: '这张计数卡已经不在了' };
  if (!savePins([pin])) return { ok: false, error: '' };
  commit({ order: withoutOrderKeys(readGoalOrder(), [rowKey]) });
  return { ok: true, message: '已取消置顶，移出了「当前目标」' };
}

/** Tests: forget the cached list. */
export function resetGoalStoreForTests(): void {
  listCache = null;
  reviewReadOnly = false;
}

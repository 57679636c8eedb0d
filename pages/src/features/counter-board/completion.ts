// Completion of a hunt: the goal check, the fields kept at completion, the
// odds provider and the recorded listeners.

import { counterPrimaryRow, type CounterCard } from '../counter';
import { goalDurationMinutes } from './format';

export type CounterOddsProvider = (version: string, mode: string, primaryRowId: string) => number | null | undefined;

let oddsProvider: CounterOddsProvider | null = null;
const recordedListeners = new Set<(target: { version: string; mode: string; target: number }) => void>();

export function setCounterOddsProvider(provider: CounterOddsProvider | null): void {
  oddsProvider = provider;
}

export function counterOddsFor(version: string, mode: string, card: CounterCard): number | null {
  const row = counterPrimaryRow(card);
  if (!row || !oddsProvider) return null;
  try {
    const odds = oddsProvider(version, mode, row.id);
    return typeof odds === 'number' && Number.isFinite(odds) && odds >= 1 ? odds : null;
  } catch (error) {
    console.warn('[counter] 闪率计算失败', error);
    return null;
  }
}

export function onCounterRecorded(listener: (target: { version: string; mode: string; target: number }) => void): () => void {
  recordedListeners.add(listener);
  return () => recordedListeners.delete(listener);
}

export function emitCounterRecorded(target: { version: string; mode: string; target: number }): void {
  for (const listener of recordedListeners) {
    try {
      listener(target);
    } catch (error) {
      console.warn('[counter] 记录回调失败', error);
    }
  }
}

/** The goal has marks and none of them is done yet: completing asks first. */
export function completionNeedsConfirm(card: CounterCard): boolean {
  const goal = card.goal ?? {};
  const marks = Object.keys(goal.markCounts ?? {}).length + (goal.markCombos ?? []).length;
  if (!marks) return false;
  return !Object.keys(goal.markDone ?? {}).length && !Object.keys(goal.comboDone ?? {}).length;
}

export interface CompletionInputs {
  now: number;
  odds: number | null;
  /** An edit card already links to this card. */
  linked: boolean;
}

export function completedCard(card: CounterCard, inputs: CompletionInputs): CounterCard {
  const goal = { ...(card.goal ?? {}) };
  goal.done = true;
  goal.doneAt = inputs.now;
  goal.doneCount = counterPrimaryRow(card)?.count ?? 0;
  const minutes = goalDurationMinutes(card.goal);
  if (minutes > 0) goal.doneDurationMin = minutes;
  else delete goal.doneDurationMin;
  if (inputs.odds !== null && inputs.odds >= 1) goal.doneOdds = inputs.odds;
  else delete goal.doneOdds;
  if (inputs.linked) {
    goal.recorded = true;
    goal.recordedAt = inputs.now;
  } else {
    delete goal.recorded;
    delete goal.recordedAt;
  }
  return { ...card, goal };
}

export function reopenedCard(card: CounterCard): CounterCard {
  const goal = { ...(card.goal ?? {}) };
  for (const field of ['doneAt', 'doneCount', 'doneDurationMin', 'doneOdds', 'recorded', 'recordedAt'] as const) delete goal[field];
  goal.done = false;
  return { ...card, goal };
}

export function completionToast(card: CounterCard, hasSpecies: boolean, pendingFilter: boolean): string {
  const head = pendingFilter ? '已完成，已移出「进行中」' : '已完成';
  const hint = hasSpecies && !card.goal?.recorded ? '。点「记录」勾选刷到的精灵加成编辑卡（可多选批量加，狩猎数 +1）' : '';
  return head + hint;
}

export function recordButtonText(card: CounterCard): { label: string; title: string } {
  return card.goal?.recorded
    ? { label: '添加', title: '这次狩猎已记录；再把刷到的精灵加成编辑卡（不再计入狩猎数）' }
    : { label: '记录', title: '把刷到的精灵加成编辑卡，存好后狩猎数 +1（一张计数卡只算一次）' };
}

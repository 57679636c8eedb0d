// Counting on one row: steps, clamps and the button states. Every change is
// made on a copy of the card; the store takes the copy only when storage did,
// so a refused save leaves memory (and every redraw) at the stored count.

import {
  COUNTER_ROW_COUNT,
  COUNTER_ROW_COUNT_MAX,
  clampCounterStep,
  counterKey,
  counterModeLocksCount,
  counterState,
  ensureCounterCard,
  isNoteRow,
  saveCounterCards,
  type CounterCard,
  type CounterCountRow,
} from '../counter';

export const COUNTER_COUNT_LONG_MIN = 10000;
export const COUNTER_COUNT_INPUT_MAX_DIGITS = 5;
export const COUNTER_STEP_INPUT_MAX_DIGITS = 3;

export function clampRowCount(value: unknown): number {
  const n = Math.floor(Number(value));
  if (!Number.isFinite(n) || n < 0) return 0;
  return Math.min(n, COUNTER_ROW_COUNT_MAX);
}

/** The count after one press of "+" (1) or "−" (-1). */
export function bumpedCount(count: number, step: number, direction: 1 | -1): number {
  return clampRowCount(clampRowCount(count) + direction * clampCounterStep(step));
}

export interface CountButtonsState {
  minusDisabled: boolean;
  plusDisabled: boolean;
  /** A locked count shows its number only. */
  locked: boolean;
  long: boolean;
}

export interface CountContext {
  editing?: boolean;
  readOnly?: boolean;
  locked?: boolean;
}

export function countButtonsState(row: Pick<CounterCountRow, 'count'>, ctx: CountContext = {}): CountButtonsState {
  const count = clampRowCount(row.count);
  const off = !!ctx.editing || !!ctx.readOnly;
  return {
    minusDisabled: off || count <= 0,
    plusDisabled: off || count >= COUNTER_ROW_COUNT_MAX,
    locked: !!ctx.locked,
    long: count >= COUNTER_COUNT_LONG_MIN,
  };
}

/** Whether a row's count is changed by hand: a pla mmo count row follows the ticks. */
export function rowCountLocked(version: string, mode: string, rowId: string): boolean {
  return rowId === COUNTER_ROW_COUNT && counterModeLocksCount(version, mode);
}

/** The digits typed in the count field: at most 5, clamped; null when nothing usable was typed. */
export function parseCountInput(text: string): number | null {
  const digits = String(text ?? '').replace(/\D/g, '').slice(0, COUNTER_COUNT_INPUT_MAX_DIGITS);
  return digits ? clampRowCount(Number(digits)) : null;
}

export function parseStepInput(text: string): number | null {
  const digits = String(text ?? '').replace(/\D/g, '').slice(0, COUNTER_STEP_INPUT_MAX_DIGITS);
  return digits ? clampCounterStep(Number(digits)) : null;
}

/** A copy of the card with one count row changed, or null when nothing changes. */
export function withRowCount(card: CounterCard, rowId: string, next: (row: CounterCountRow) => number): CounterCard | null {
  const index = card.rows.findIndex((r) => r.id === rowId);
  if (index < 0) return null;
  const row = card.rows[index];
  if (isNoteRow(row)) return null;
  const count = clampRowCount(next(row));
  if (count === row.count) return null;
  const rows = card.rows.slice();
  rows[index] = { ...row, count };
  return { ...card, rows };
}

export function withRowStep(card: CounterCard, rowId: string, step: number): CounterCard | null {
  const index = card.rows.findIndex((r) => r.id === rowId);
  if (index < 0) return null;
  const row = card.rows[index];
  if (isNoteRow(row)) return null;
  const clean = clampCounterStep(step);
  if (clean === row.step) return null;
  const rows = card.rows.slice();
  rows[index] = { ...row, step: clean };
  return { ...card, rows };
}

export type CommitOutcome = 'saved' | 'unchanged' | 'failed';

/**
 * Saves a changed copy of one card into a copy of the cards map. The state
 * takes it only after storage did; a failed save toasts (in the store) and
 * the caller redraws from the unchanged state.
 */
export function commitCounterCard(version: string, mode: string, target: number, next: CounterCard | null): CommitOutcome {
  if (!next) return 'unchanged';
  const cards = { ...counterState.counterCards, [counterKey(version, mode, target)]: next };
  return saveCounterCards(cards) ? 'saved' : 'failed';
}

/** The stored card, or a fresh one (not saved) to change a copy of. */
export function currentCard(version: string, mode: string, target: number): CounterCard {
  const key = counterKey(version, mode, target);
  return counterState.counterCards[key] ?? ensureCounterCard(version, mode, target, { ...counterState.counterCards });
}

/** One press of "+" or "−" on a row: the outcome of the save. */
export function bumpCounterRow(version: string, mode: string, target: number, rowId: string, direction: 1 | -1): CommitOutcome {
  if (rowCountLocked(version, mode, rowId)) return 'unchanged';
  const card = currentCard(version, mode, target);
  return commitCounterCard(version, mode, target, withRowCount(card, rowId, (row) => bumpedCount(row.count, row.step, direction)));
}

export function setCounterRowCount(version: string, mode: string, target: number, rowId: string, count: number): CommitOutcome {
  if (rowCountLocked(version, mode, rowId)) return 'unchanged';
  return commitCounterCard(version, mode, target, withRowCount(currentCard(version, mode, target), rowId, () => count));
}

export function setCounterRowStep(version: string, mode: string, target: number, rowId: string, step: number): CommitOutcome {
  return commitCounterCard(version, mode, target, withRowStep(currentCard(version, mode, target), rowId, step));
}

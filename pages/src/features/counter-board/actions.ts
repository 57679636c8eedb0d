// Board operations that save and tell the user: pins, the goal check, reset
// and restore. Each works on copies and redraws from the stored state.

import { confirmDialog } from '../../shared/ui/confirm';
import { showToast } from '../../shared/ui/toast';
import { allCards } from '../custom-cards/store';
import {
  counterKey,
  counterState,
  saveCounterBoard,
  saveCounterCards,
  type CounterCard,
} from '../counter';
import { counterNow } from '../counter/store';
import { currentGoalCount as countCurrentGoals } from '../goals/store';
import { commitCounterCard, currentCard } from './counting';
import { completedCard, completionNeedsConfirm, completionToast, counterOddsFor, reopenedCard } from './completion';
import { moveSlotInGroup, normalizeCounterGroupPins, setGroupPrimary, toggleSlotPin } from './pins';
import { canResetCard, resetCard, resetConfirmMessage, restoreCard } from './reset';

export interface BoardRedraw {
  card(version: string, mode: string, target: number): void;
  board(): void;
  openRecord(version: string, mode: string, target: number): void;
}

let redraw: BoardRedraw = { card: () => {}, board: () => {}, openRecord: () => {} };

export function setBoardRedraw(next: BoardRedraw): void {
  redraw = next;
}

// ---- read-only review (the inbox owns it; until it exists nothing is pending) ----

let reviewPending = false;

export function counterReadOnly(): boolean {
  return reviewPending;
}

export function setCounterReadOnly(value: boolean): void {
  reviewPending = value;
}

if (typeof window !== 'undefined') {
  window.addEventListener('carvelle:review-state', (event) => {
    const detail = (event as CustomEvent<{ pending?: boolean; readOnly?: boolean }>).detail;
    reviewPending = !!(detail?.readOnly ?? detail?.pending);
  });
}

/** Current goals on the home board, as the goals store counts them (each takes a row of the column). */
export function currentGoalCount(): number {
  return countCurrentGoals();
}

/** Pins or unpins a slot; the thirteenth current target is refused. */
export function toggleCounterCardPinned(version: string, mode: string, slotSeq: number): boolean {
  const outcome = toggleSlotPin(counterState.counterExtraSlots, counterState.counterCards, { version, mode, slotSeq }, counterNow(), currentGoalCount());
  if (!outcome.ok) {
    showToast(outcome.error, 'info');
    return false;
  }
  if (!saveCounterBoard(counterState.counterCards, outcome.slots)) {
    redraw.board();
    return false;
  }
  showToast(outcome.message);
  redraw.board();
  return true;
}

/** Moves a card to a place in its species group (0 makes it the default); true when the board saved it. */
export function moveCounterCardInGroup(version: string, mode: string, slotSeq: number, toIndex: number): boolean {
  const moved = moveSlotInGroup(counterState.counterExtraSlots, counterState.counterCards, { version, mode, slotSeq }, toIndex);
  if (!moved || !saveCounterBoard(moved.cards, moved.slots)) return false;
  redraw.board();
  return true;
}

/** Makes a card the first (default) card of its species group. */
export function setCounterCardGroupPrimary(version: string, mode: string, slotSeq: number): boolean {
  const moved = setGroupPrimary(counterState.counterExtraSlots, counterState.counterCards, { version, mode, slotSeq });
  if (!moved || !saveCounterBoard(moved.cards, moved.slots)) return false;
  redraw.board();
  return true;
}

/** Before drawing: one pin per game and species group. */
export function normalizePinsBeforeDrawing(): void {
  const slots = normalizeCounterGroupPins(counterState.counterExtraSlots, counterState.counterCards);
  if (slots !== counterState.counterExtraSlots) saveCounterBoard(counterState.counterCards, slots, counterState.counterDismissedCards, true);
}

function linkedEditCardExists(key: string): boolean {
  return allCards().some((c) => c.fromCounter === key || c.fromCounter === key.replace(/::/g, '|'));
}

/** The goal check: returns the new done state (unchanged on refusal or failure). */
export async function toggleCounterGoalDone(version: string, mode: string, target: number): Promise<boolean> {
  const card = currentCard(version, mode, target);
  const key = counterKey(version, mode, target);
  if (card.goal?.done) {
    const outcome = commitCounterCard(version, mode, target, reopenedCard(card));
    redraw.card(version, mode, target);
    redraw.board();
    return outcome !== 'saved';
  }
  if (completionNeedsConfirm(card)) {
    const ok = await confirmDialog({ title: '标记完成', message: '目标还未完成，确认完成计数吗？', confirmText: '确认完成', cancelText: '再刷一会儿' });
    if (!ok) return false;
  }
  const fresh = currentCard(version, mode, target);
  const done = completedCard(fresh, { now: counterNow(), odds: counterOddsFor(version, mode, fresh), linked: linkedEditCardExists(key) });
  const outcome = commitCounterCard(version, mode, target, done);
  redraw.card(version, mode, target);
  redraw.board();
  if (outcome !== 'saved') return false;
  const hasSpecies = target > 0 || counterState.counterExtraSlots.some((s) => s.version === version && s.mode === mode && -s.slotSeq === target && s.pokemonId !== null);
  const actions = [];
  if (hasSpecies && !done.goal?.recorded) actions.push({ label: '记录', run: () => redraw.openRecord(version, mode, target) });
  actions.push({
    label: '撤销',
    run: () => {
      const now = counterState.counterCards[key];
      if (now?.goal?.done) {
        commitCounterCard(version, mode, target, reopenedCard(now));
        redraw.card(version, mode, target);
        redraw.board();
      }
    },
  });
  showToast(completionToast(done, hasSpecies, counterState.counterCompletionFilter === 'pending'), 'success', { actions });
  return true;
}

const resetNotes = new Map<string, number>();

/** Whether the card face shows "已重置" with its restore button (5 seconds after a reset). */
export function recentlyReset(key: string, now = Date.now()): boolean {
  const until = resetNotes.get(key);
  return until !== undefined && until > now;
}

export async function resetCounterCard(version: string, mode: string, target: number): Promise<boolean> {
  const card = currentCard(version, mode, target);
  if (!canResetCard(card)) {
    showToast('这张卡还没有计数可以重置', 'info');
    return false;
  }
  const ok = await confirmDialog({ title: '重置本卡', message: resetConfirmMessage(card), confirmText: '重置', tone: 'danger' });
  if (!ok) return false;
  const outcome = commitCounterCard(version, mode, target, resetCard(currentCard(version, mode, target)));
  const key = counterKey(version, mode, target);
  if (outcome === 'saved') {
    resetNotes.set(key, Date.now() + 5000);
    setTimeout(() => redraw.card(version, mode, target), 5100);
  }
  redraw.card(version, mode, target);
  return outcome === 'saved';
}

export function restoreCounterCard(version: string, mode: string, target: number): boolean {
  const outcome = commitCounterCard(version, mode, target, restoreCard(currentCard(version, mode, target)));
  resetNotes.delete(counterKey(version, mode, target));
  redraw.card(version, mode, target);
  if (outcome === 'saved') showToast('已恢复到上次重置前');
  return outcome === 'saved';
}

/** Any change of one card that is not a count: save the copy, then redraw from storage. */
export function changeCounterCard(version: string, mode: string, target: number, change: (card: CounterCard) => CounterCard | null): boolean {
  const outcome = commitCounterCard(version, mode, target, change(currentCard(version, mode, target)));
  redraw.card(version, mode, target);
  return outcome === 'saved';
}

export { saveCounterCards };

// Pins (current targets) and species groups of the board's slots.

import { hasCountedForms, isCountedForm } from '../../shared/rules/pokemon';
import { counterKey, type CounterCard, type CounterCardsMap, type CounterExtraSlot } from '../counter';
import { CURRENT_ROWS_MAX, columnFullMessage, currentColumnHasRoom } from '../goals/record';

/** Pinned cards share the current column with the current goals: one limit, one message (the goals' rule). */
export const COUNTER_CURRENT_TARGETS_MAX = CURRENT_ROWS_MAX;
export const PIN_LIMIT_MESSAGE = columnFullMessage('current');
export const PIN_BLANK_MESSAGE = '先选好宝可梦才能置顶';
export const PINNED_TOAST = '已置顶，也加进了首页「当前目标」（同一种计数卡只置顶一张）';
export const UNPINNED_TOAST = '已取消置顶，移出了「当前目标」';

/** The species id, or "id:form" for species whose forms are hunted as separate targets. */
export function counterCardGroupKey(pokemonId: number | null, formIndex = 0): string {
  if (!pokemonId) return '';
  if (!hasCountedForms(pokemonId)) return String(pokemonId);
  return `${pokemonId}:${isCountedForm(pokemonId, formIndex) ? formIndex : 0}`;
}

function slotCard(slot: CounterExtraSlot, cards: CounterCardsMap): CounterCard | undefined {
  return cards[counterKey(slot.version, slot.mode, -slot.slotSeq)];
}

export function slotGroupKey(slot: CounterExtraSlot, cards: CounterCardsMap): string {
  return counterCardGroupKey(slot.pokemonId, slotCard(slot, cards)?.formIndex ?? 0);
}

export function counterSlotPinnable(slot: CounterExtraSlot): boolean {
  return slot.pokemonId !== null;
}

/** One pin per game and species group: the groupPrimary card's, else the newest. */
export function normalizeCounterGroupPins(slots: readonly CounterExtraSlot[], cards: CounterCardsMap): CounterExtraSlot[] {
  const keeper = new Map<string, CounterExtraSlot>();
  for (const slot of slots) {
    if (slot.pinnedAt === undefined) continue;
    if (slot.pokemonId === null) continue;
    const key = `${slot.version}|${slotGroupKey(slot, cards)}`;
    const best = keeper.get(key);
    if (!best) {
      keeper.set(key, slot);
      continue;
    }
    const slotPrimary = !!slotCard(slot, cards)?.groupPrimary;
    const bestPrimary = !!slotCard(best, cards)?.groupPrimary;
    if ((slotPrimary && !bestPrimary) || (slotPrimary === bestPrimary && (slot.pinnedAt ?? 0) > (best.pinnedAt ?? 0))) keeper.set(key, slot);
  }
  const kept = new Set(keeper.values());
  let changed = false;
  const out = slots.map((slot) => {
    if (slot.pinnedAt === undefined || kept.has(slot)) return slot;
    changed = true;
    const { pinnedAt: _drop, ...rest } = slot;
    return rest;
  });
  return changed ? out : (slots as CounterExtraSlot[]);
}

export type PinOutcome =
  | { ok: true; slots: CounterExtraSlot[]; pinned: boolean; message: string }
  | { ok: false; error: string };

function sameSlot(a: CounterExtraSlot, b: Pick<CounterExtraSlot, 'version' | 'mode' | 'slotSeq'>): boolean {
  return a.version === b.version && a.mode === b.mode && a.slotSeq === b.slotSeq;
}

/**
 * Pins or unpins a slot (a stack passes its first card). Pinning takes the pin
 * from every other slot of the same group in the same game and is refused
 * when the current column (pinned cards plus current goals) is full.
 */
export function toggleSlotPin(
  slots: readonly CounterExtraSlot[],
  cards: CounterCardsMap,
  target: Pick<CounterExtraSlot, 'version' | 'mode' | 'slotSeq'>,
  now: number,
  currentGoals: number,
): PinOutcome {
  const slot = slots.find((s) => sameSlot(s, target));
  if (!slot) return { ok: false, error: '这张计数卡已经不在了' };
  if (!counterSlotPinnable(slot)) return { ok: false, error: PIN_BLANK_MESSAGE };
  const group = slotGroupKey(slot, cards);
  const inGroup = (s: CounterExtraSlot) => s.version === slot.version && s.pokemonId !== null && slotGroupKey(s, cards) === group;
  const groupPinned = slots.some((s) => inGroup(s) && s.pinnedAt !== undefined);
  if (groupPinned) {
    const next = slots.map((s) => {
      if (!inGroup(s) || s.pinnedAt === undefined) return s;
      const { pinnedAt: _drop, ...rest } = s;
      return rest;
    });
    return { ok: true, slots: next, pinned: false, message: UNPINNED_TOAST };
  }
  const pinnedElsewhere = normalizeCounterGroupPins(slots, cards).filter((s) => s.pinnedAt !== undefined).length;
  if (!currentColumnHasRoom(currentGoals, pinnedElsewhere)) return { ok: false, error: PIN_LIMIT_MESSAGE };
  const next = slots.map((s) => (sameSlot(s, slot) ? { ...s, pinnedAt: now } : s));
  return { ok: true, slots: next, pinned: true, message: PINNED_TOAST };
}

/**
 * Moves one card of a group (given in display order) to another place: the
 * group's slots take the new order in the positions they held in the slots
 * list, and the first card becomes groupPrimary (the others lose it).
 */
export function reorderGroupSlots(
  slots: readonly CounterExtraSlot[],
  cards: CounterCardsMap,
  members: readonly Pick<CounterExtraSlot, 'version' | 'mode' | 'slotSeq'>[],
  fromIndex: number,
  toIndex: number,
): { slots: CounterExtraSlot[]; cards: CounterCardsMap } | null {
  const ordered = members.map((m) => slots.find((s) => sameSlot(s, m))).filter((s): s is CounterExtraSlot => !!s);
  if (ordered.length !== members.length || fromIndex < 0 || fromIndex >= ordered.length) return null;
  const to = Math.max(0, Math.min(ordered.length - 1, Math.floor(toIndex)));
  if (to === fromIndex) return null;
  const [moved] = ordered.splice(fromIndex, 1);
  ordered.splice(to, 0, moved);
  const positions = ordered.map((s) => slots.indexOf(s)).sort((a, b) => a - b);
  const nextSlots = slots.slice();
  positions.forEach((pos, i) => {
    nextSlots[pos] = ordered[i];
  });
  return { slots: nextSlots, cards: withGroupPrimary(cards, ordered[0], ordered) };
}

/** Moves a card inside its species group of the same game (slot order); see reorderGroupSlots. */
export function moveSlotInGroup(
  slots: readonly CounterExtraSlot[],
  cards: CounterCardsMap,
  target: Pick<CounterExtraSlot, 'version' | 'mode' | 'slotSeq'>,
  toIndex: number,
): { slots: CounterExtraSlot[]; cards: CounterCardsMap } | null {
  const slot = slots.find((s) => sameSlot(s, target));
  if (!slot || slot.pokemonId === null) return null;
  const group = slotGroupKey(slot, cards);
  const members = slots.filter((s) => s.version === slot.version && s.pokemonId !== null && slotGroupKey(s, cards) === group);
  return reorderGroupSlots(slots, cards, members, members.indexOf(slot), toIndex);
}

function withGroupPrimary(cards: CounterCardsMap, primary: CounterExtraSlot, members: readonly CounterExtraSlot[]): CounterCardsMap {
  const next = { ...cards };
  for (const m of members) {
    const key = counterKey(m.version, m.mode, -m.slotSeq);
    const card = next[key];
    if (!card) continue;
    const copy = { ...card };
    if (m === primary) copy.groupPrimary = true;
    else delete copy.groupPrimary;
    next[key] = copy;
  }
  return next;
}

export function setGroupPrimary(
  slots: readonly CounterExtraSlot[],
  cards: CounterCardsMap,
  target: Pick<CounterExtraSlot, 'version' | 'mode' | 'slotSeq'>,
): { slots: CounterExtraSlot[]; cards: CounterCardsMap } | null {
  return moveSlotInGroup(slots, cards, target, 0);
}

// Re-pointing the records linked to a trashed card whose slot number has been
// taken meanwhile. Every decision is made on copies; nothing is written here.

import { counterKey, parseCounterKey, rewriteCounterKeyTarget } from './key';
import type { LinkedStores } from './links';
import { isPlainObject } from './normalize';
import type { CounterCard, CounterExtraSlot, CounterTrashEntry } from './types';

export const RESTORE_AMBIGUOUS = '无法区分同编号旧卡的关联记录';

export interface RepointInputs {
  entry: CounterTrashEntry;
  /** The card that now holds the entry's slot number, and its slot. */
  holderSlot: CounterExtraSlot;
  holderCard: CounterCard | null;
  newSeq: number;
  linked: Pick<LinkedStores, 'customItems' | 'customTrash' | 'goalHistory' | 'recent'>;
}

export interface RepointResult {
  oldKey: string;
  newKey: string;
  /** Edit-card ids that now follow the restored card. */
  movedEditIds: Set<string>;
  customItems: unknown[] | null;
  customTrash: unknown[] | null;
  goalHistory: unknown[] | null;
  recent: unknown[] | null;
}

/** Milliseconds of a stored time (number or date text), or null when unreadable. */
export function readTime(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && value.trim()) {
    if (/^\d+$/.test(value.trim())) return Number(value.trim());
    const parsed = Date.parse(value);
    return Number.isFinite(parsed) ? parsed : null;
  }
  return null;
}

function sameKey(a: unknown, b: string): boolean {
  const pa = parseCounterKey(a);
  const pb = parseCounterKey(b);
  return !!pa && !!pb && pa.version === pb.version && pa.mode === pb.mode && pa.target === pb.target;
}

function slotIds(card: CounterCard | null): Set<string> {
  return new Set(Object.values(card?.cardSlots ?? {}));
}

/**
 * Whether an edit card that names the old key belongs to the trashed card
 * (and moves) rather than to the card now holding the number (and stays).
 */
export function editCardFollowsTrashed(
  item: Record<string, unknown>,
  inputs: Pick<RepointInputs, 'entry' | 'holderSlot' | 'holderCard'>,
): boolean {
  const id = typeof item.id === 'string' ? item.id : '';
  if (id && slotIds(inputs.entry.entry).has(id)) return true;
  if (id && slotIds(inputs.holderCard).has(id)) return false;
  const trashedSpecies = inputs.entry.slot.pokemonId;
  if (item.pokemonId !== trashedSpecies) return false;
  if (inputs.holderSlot.pokemonId !== trashedSpecies) return true;
  const created = readTime(item.createdAt);
  if (created === null) throw new Error(RESTORE_AMBIGUOUS);
  return created <= inputs.entry.deletedAt;
}

export function repointLinkedRecords(inputs: RepointInputs): RepointResult {
  const { entry } = inputs;
  const oldKey = counterKey(entry.slot.version, entry.slot.mode, -entry.slot.slotSeq);
  const newKey = counterKey(entry.slot.version, entry.slot.mode, -inputs.newSeq);
  const moved = new Set<string>();

  const moveItem = (item: unknown): unknown => {
    if (!isPlainObject(item) || !sameKey(item.fromCounter, oldKey)) return item;
    if (!editCardFollowsTrashed(item, inputs)) return item;
    if (typeof item.id === 'string') moved.add(item.id);
    return { ...item, fromCounter: newKey };
  };

  let itemsChanged = false;
  const customItems = inputs.linked.customItems.map((item) => {
    const next = moveItem(item);
    if (next !== item) itemsChanged = true;
    return next;
  });
  let trashChanged = false;
  const customTrash = inputs.linked.customTrash.map((trashEntry) => {
    if (!isPlainObject(trashEntry)) return trashEntry;
    const next = moveItem(trashEntry.item);
    if (next === trashEntry.item) return trashEntry;
    trashChanged = true;
    return { ...trashEntry, item: next };
  });
  let goalsChanged = false;
  const goalHistory = inputs.linked.goalHistory.map((goal) => {
    if (!isPlainObject(goal) || !sameKey(goal.counterKey, oldKey)) return goal;
    if (goal.pokemonId !== entry.slot.pokemonId) return goal;
    const achieved = readTime(goal.achievedAt);
    if (achieved === null || achieved > entry.deletedAt) return goal;
    goalsChanged = true;
    return { ...goal, counterKey: rewriteCounterKeyTarget(goal.counterKey as string, -inputs.newSeq) };
  });
  let recentChanged = false;
  const recent = inputs.linked.recent.map((item) => {
    if (!isPlainObject(item)) return item;
    if (item.version !== entry.slot.version || item.mode !== entry.slot.mode || item.target !== -entry.slot.slotSeq) return item;
    const at = readTime(item.at);
    if (at === null || at > entry.deletedAt) return item;
    recentChanged = true;
    return { ...item, target: -inputs.newSeq };
  });

  return {
    oldKey,
    newKey,
    movedEditIds: moved,
    customItems: itemsChanged ? customItems : null,
    customTrash: trashChanged ? customTrash : null,
    goalHistory: goalsChanged ? goalHistory : null,
    recent: recentChanged ? recent : null,
  };
}

/** The current holder's `cardSlots` without the edit cards that moved away. */
export function withoutMovedSlots(card: CounterCard, moved: Set<string>): CounterCard {
  if (!card.cardSlots || moved.size === 0) return card;
  const kept = Object.fromEntries(Object.entries(card.cardSlots).filter(([, id]) => !moved.has(id)));
  const next: CounterCard = { ...card };
  if (Object.keys(kept).length) next.cardSlots = kept;
  else delete next.cardSlots;
  return next;
}

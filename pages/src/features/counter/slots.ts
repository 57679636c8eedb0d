// Slot numbers of extra cards. A number is never handed out again while any
// store still refers to it, so a restored card can never inherit another
// card's edit cards or goals by accident.

import { parseCounterKey } from './key';
import { LinkedStores, linkedTargets } from './links';
import type { CounterExtraSlot, CounterTrashEntry } from './types';

export const SLOT_ALLOCATION_FAILED = '无法分配新的计数卡编号';
const SLOT_SEQ_LIMIT = 2147483647;

export interface SlotAllocationInputs {
  slots: readonly CounterExtraSlot[];
  trash: readonly CounterTrashEntry[];
  cardKeys: Iterable<string>;
  dismissed: Iterable<string>;
  linked: LinkedStores;
}

export function nextSlotSeqFrom(version: string, mode: string, inputs: SlotAllocationInputs): number {
  let max = 0;
  let malformed = false;
  const consider = (n: number) => {
    if (!Number.isSafeInteger(n)) malformed = true;
    else if (n > max) max = n;
  };
  for (const slot of inputs.slots) if (slot.version === version && slot.mode === mode) consider(slot.slotSeq);
  for (const entry of inputs.trash) {
    if (entry.slot.version === version && entry.slot.mode === mode) consider(entry.slot.slotSeq);
  }
  const negatives: number[] = [];
  for (const key of [...inputs.cardKeys, ...inputs.dismissed]) {
    const parts = parseCounterKey(key);
    if (parts && parts.version === version && parts.mode === mode) negatives.push(parts.target);
  }
  negatives.push(...linkedTargets(inputs.linked, version, mode));
  for (const target of negatives) if (target < 0) consider(-target);
  if (malformed || max >= SLOT_SEQ_LIMIT) throw new Error(SLOT_ALLOCATION_FAILED);
  return max + 1;
}

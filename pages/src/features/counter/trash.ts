// Deleting counter cards into the trash of ten, restoring them (re-pointing
// the records linked to a slot number that was taken meanwhile) and purging.

import {
  COUNTER_CARDS_STORAGE_KEY, COUNTER_EXTRA_SLOTS_STORAGE_KEY, COUNTER_TRASH_STORAGE_KEY, scopedKey, writeAllOrNothing,
} from '../../shared/storage';
import { confirmDialog } from '../../shared/ui/confirm';
import { showToast } from '../../shared/ui/toast';
import { COUNTER_TRASH_MAX, counterMiniGameLabel, counterModeLabel } from './catalog';
import { counterKey } from './key';
import { parseLinkedStores } from './links';
import { linkedStoreKey, readLinkedStoreTexts, refreshEditCardStore, LinkedListName } from './linked-stores';
import { cutText, normalizeCounterCard } from './normalize';
import { repointLinkedRecords, withoutMovedSlots, RepointResult } from './restore';
import {
  counterHooks,
  counterNow,
  counterState,
  generatedId,
  queueCounterDataChanged,
  nextCounterSlotSeq,
  saveCounterBoard,
  saveCounterTrash,
  saveCounterTrashQuietly,
} from './store';
import type { CounterCard, CounterExtraSlot, CounterTrashEntry } from './types';

export const COUNTER_RESTORE_AMBIGUOUS = '恢复失败：无法安全区分原编号的关联记录，回收站记录已保留';
export const COUNTER_RESTORE_LINKS_FAILED = '恢复未完成：关联记录无法保存，回收站来源已保留';
export const COUNTER_TRASH_ENTRY_GONE = '回收站里已经没有这张计数卡了';

function deepCopy<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}

export function counterCardLabel(card: CounterCard | undefined, pokemonId: number | null): string {
  if (card?.cardName) return card.cardName;
  return pokemonId ? counterHooks().speciesName(pokemonId) || `#${pokemonId}` : '';
}

export interface DeletePlan {
  key: string;
  kind: 'slot' | 'blank' | 'dismiss';
  label: string;
  message: string;
  slotIndex: number;
}

/** Decides what deleting a card means and words the confirmation. */
export function planCounterDelete(
  target: number,
  version: string,
  mode: string,
  slots: readonly CounterExtraSlot[],
  trash: readonly CounterTrashEntry[],
  card: CounterCard | undefined,
): DeletePlan | null {
  const key = counterKey(version, mode, target);
  if (target > 0) {
    const label = counterCardLabel(card, target) || `#${target}`;
    return { key, kind: 'dismiss', label, slotIndex: -1, message: `是否删除计数卡「${label}」？\n此操作会清空该卡当前版本 + 计数类型下的所有行。` };
  }
  const slotIndex = slots.findIndex((s) => s.version === version && s.mode === mode && s.slotSeq === -target);
  if (slotIndex < 0) return null;
  const slot = slots[slotIndex];
  if (slot.pokemonId === null) {
    const label = `空白卡 #${slot.slotSeq}`;
    return { key, kind: 'blank', label, slotIndex, message: `是否删除计数卡「${label}」？\n此操作会清空该卡当前版本 + 计数类型下的所有行。` };
  }
  const label = counterCardLabel(card, slot.pokemonId);
  let message = `是否删除计数卡「${label}」？\n删除后先放进回收站（最多留 10 张），可以在计数页顶栏的「回收站」里恢复。`;
  if (trash.length >= COUNTER_TRASH_MAX) {
    message += `\n回收站已满（10 张），会自动永久删除最早的卡片「${trash[trash.length - 1].name}」。`;
  }
  return { key, kind: 'slot', label, slotIndex, message };
}

export async function deleteCounterCard(target: number, version: string, mode: string): Promise<boolean> {
  const card = counterState.counterCards[counterKey(version, mode, target)];
  const plan = planCounterDelete(target, version, mode, counterState.counterExtraSlots, counterState.counterTrash, card);
  if (!plan) return false;
  const ok = await confirmDialog({ title: '删除计数卡', message: plan.message, confirmText: '删除', tone: 'danger' });
  if (!ok) return false;
  const cards = { ...counterState.counterCards };
  delete cards[plan.key];
  const slots = counterState.counterExtraSlots.slice();
  const dismissed = new Set(counterState.counterDismissedCards);
  let trashEntry: CounterTrashEntry | null = null;
  if (plan.kind === 'slot') {
    const slot = slots[plan.slotIndex];
    trashEntry = {
      id: generatedId('t'),
      deletedAt: counterNow(),
      name: cutText(plan.label, 40),
      index: plan.slotIndex,
      slot: { ...slot },
      entry: card ? deepCopy(card) : null,
    };
  }
  const previousTrash = counterState.counterTrash;
  if (trashEntry && !saveCounterTrash([trashEntry, ...previousTrash].slice(0, COUNTER_TRASH_MAX))) return false;
  if (plan.kind === 'dismiss') dismissed.add(plan.key);
  else slots.splice(plan.slotIndex, 1);
  if (!saveCounterBoard(cards, slots, dismissed)) {
    // The card is still on the board: a trash copy of it would restore as a twin.
    if (trashEntry) saveCounterTrashQuietly(previousTrash);
    return false;
  }
  counterHooks().closeCardPanels(plan.key);
  counterHooks().redraw();
  if (trashEntry) {
    const id = trashEntry.id;
    showToast(`已移到回收站：${plan.label}`, 'success', { actions: [{ label: '撤销', run: () => void restoreCounterTrashEntry(id) }] });
  } else {
    showToast(`已移除计数卡：${plan.label}`);
  }
  return true;
}

function linkedWrites(result: RepointResult): { key: string; value: string }[] {
  const names: LinkedListName[] = ['customItems', 'customTrash', 'goalHistory', 'recent'];
  const writes: { key: string; value: string }[] = [];
  for (const name of names) {
    const list = result[name];
    if (list) writes.push({ key: linkedStoreKey(name), value: JSON.stringify(list) });
  }
  return writes;
}

export function restoreCounterTrashEntry(trashId: string): boolean {
  const entry = counterState.counterTrash.find((t) => t.id === trashId);
  if (!entry) {
    // Already restored (an old 撤销 toast) or taken out of the bin by another window.
    showToast(COUNTER_TRASH_ENTRY_GONE, 'info');
    return false;
  }
  const { version, mode } = entry.slot;
  const previousCards = counterState.counterCards;
  const previousSlots = counterState.counterExtraSlots;
  const holderIndex = previousSlots.findIndex((s) => s.version === version && s.mode === mode && s.slotSeq === entry.slot.slotSeq);
  let seq = entry.slot.slotSeq;
  let repoint: RepointResult | null = null;
  const cards = { ...previousCards };
  if (holderIndex >= 0) {
    try {
      seq = nextCounterSlotSeq(version, mode);
      const holderSlot = previousSlots[holderIndex];
      const holderKey = counterKey(version, mode, -holderSlot.slotSeq);
      const linked = parseLinkedStores(readLinkedStoreTexts());
      repoint = repointLinkedRecords({ entry, holderSlot, holderCard: previousCards[holderKey] ?? null, newSeq: seq, linked });
      const holderCard = cards[holderKey];
      if (holderCard) cards[holderKey] = withoutMovedSlots(holderCard, repoint.movedEditIds);
    } catch (error) {
      console.warn('[counter] 无法区分关联记录', error);
      showToast(COUNTER_RESTORE_AMBIGUOUS, 'danger');
      return false;
    }
  }
  const slot: CounterExtraSlot = { ...entry.slot, slotSeq: seq };
  const slots = previousSlots.slice();
  slots.splice(Math.min(Math.max(entry.index, 0), slots.length), 0, slot);
  cards[counterKey(version, mode, -seq)] = entry.entry ? deepCopy(entry.entry) : (normalizeCounterCard({ rows: [] }, version, mode) as CounterCard);
  if (!saveCounterBoard(cards, slots)) return false;
  if (repoint) {
    try {
      writeAllOrNothing(linkedWrites(repoint), { skipUnchanged: true });
    } catch (error) {
      console.warn('[counter] 关联记录保存失败', error);
      saveCounterBoard(previousCards, previousSlots);
      showToast(COUNTER_RESTORE_LINKS_FAILED, 'danger');
      return false;
    }
    if (repoint.customItems || repoint.customTrash) refreshEditCardStore();
  }
  const where = `${counterMiniGameLabel(version)} · ${counterModeLabel(mode, version)}`;
  const trash = counterState.counterTrash.filter((t) => t.id !== trashId);
  if (saveCounterTrashQuietly(trash)) {
    showToast(`已恢复：${entry.name}（${where}）`);
  } else {
    showToast(`已恢复：${entry.name}（${where}）；回收站副本未能清理，已保留`, 'info');
  }
  counterHooks().redraw();
  return true;
}

export function purgeCounterTrash(ids: readonly string[]): boolean {
  const drop = new Set(ids);
  const trash = counterState.counterTrash.filter((t) => !drop.has(t.id));
  if (trash.length === counterState.counterTrash.length) return true;
  return saveCounterTrash(trash);
}

export function counterTrashButtonTitle(count: number): string {
  return count > 0
    ? `回收站：${count} 张最近删除的计数卡（最多留 10 张）`
    : '回收站是空的（删除的计数卡会先放在这里，最多留 10 张）';
}

/** How many cards the counter bin takes before a move pushes its oldest card out for good. */
export function counterTrashRoom(): number {
  return Math.max(0, COUNTER_TRASH_MAX - counterState.counterTrash.length);
}

/**
 * Moves user-added counter cards (by game, mode and slot number) to the bin
 * as one change: bin, cards and slots together, or nothing. Refused when the
 * bin has no room for all of them. False when nothing was moved.
 */
export function moveCounterSlotsToTrash(refs: readonly { version: string; mode: string; slotSeq: number }[]): boolean {
  if (!refs.length || refs.length > counterTrashRoom()) return false;
  const cards = { ...counterState.counterCards };
  const slots = counterState.counterExtraSlots.slice();
  const entries: CounterTrashEntry[] = [];
  for (const ref of refs) {
    const index = slots.findIndex((s) => s.version === ref.version && s.mode === ref.mode && s.slotSeq === ref.slotSeq);
    if (index < 0) return false;
    const slot = slots[index];
    const key = counterKey(slot.version, slot.mode, -slot.slotSeq);
    const card = cards[key];
    const label = counterCardLabel(card, slot.pokemonId) || `#${slot.pokemonId ?? slot.slotSeq}`;
    entries.unshift({ id: generatedId('t'), deletedAt: counterNow(), name: cutText(label, 40), index, slot: { ...slot }, entry: card ? deepCopy(card) : null });
    delete cards[key];
    slots.splice(index, 1);
  }
  const trash = [...entries, ...counterState.counterTrash];
  try {
    writeAllOrNothing([
      { key: scopedKey(COUNTER_TRASH_STORAGE_KEY), value: JSON.stringify(trash) },
      { key: scopedKey(COUNTER_CARDS_STORAGE_KEY), value: JSON.stringify(cards) },
      { key: scopedKey(COUNTER_EXTRA_SLOTS_STORAGE_KEY), value: JSON.stringify(slots) },
    ]);
  } catch (error) {
    console.warn('[data-health] 计数卡移到回收站失败', error);
    return false;
  }
  counterState.counterTrash = trash;
  counterState.counterCards = cards;
  counterState.counterExtraSlots = slots;
  queueCounterDataChanged();
  counterHooks().redraw();
  return true;
}

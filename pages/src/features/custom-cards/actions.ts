// What the user starts on edit cards, with its dialogs and toasts: delete to
// the bin with undo, restore, purge, favorites clicks, fill trainer IDs.

import { cardDisplayName } from '../../shared/rules';
import { binPurgeConfirmation, type BinPurgeMode } from '../../shared/ui/bin-panel';
import { confirmDialog } from '../../shared/ui/confirm';
import { showToast } from '../../shared/ui/toast';
import { FAVORITES_WRITE_FAILED, isFavorite, toggleFavorite } from './favorites';
import {
  TRASH_MAX, cardById, cardDroppedByNextDelete, fillMissingTrainerIds, moveCardToTrash, purgeTrash, readTrash, restoreFromTrash,
} from './store';

export const CARDS_CHANGED_EVENT = 'carvelle:custom-cards-changed';

function changed(): void {
  window.dispatchEvent(new CustomEvent(CARDS_CHANGED_EVENT));
}

/** Restores a bin entry and reports the outcome. */
export function restoreCardWithToast(entryId: string): boolean {
  const result = restoreFromTrash(entryId);
  if (!result.ok) {
    showToast(result.error, 'danger');
    return false;
  }
  showToast(result.message, result.tone);
  changed();
  return true;
}

/** Asks, then moves a card to the bin; the toast offers 撤销. */
export async function deleteCardWithConfirm(id: string): Promise<boolean> {
  const card = cardById(id);
  if (!card) {
    showToast('没有找到要删除的编辑卡', 'danger');
    return false;
  }
  const name = cardDisplayName(card);
  const dropped = cardDroppedByNextDelete();
  const full = dropped ? `\n回收站已满（${TRASH_MAX} 张），会自动永久删除最早的卡片「${cardDisplayName(dropped)}」。` : '';
  const ok = await confirmDialog({
    title: '删除自定义卡',
    message: `确定删除 ${name} 吗？\n删除后先放进回收站（最多留 ${TRASH_MAX} 张），可以在编辑页右上的「回收站」里恢复。${full}`,
    confirmText: '删除',
    tone: 'danger',
  });
  if (!ok) return false;
  const result = moveCardToTrash(id);
  if (!result.ok) {
    showToast(result.error, 'danger');
    return false;
  }
  const entryId = result.value.id;
  showToast(result.message, 'success', { actions: [{ label: '撤销', run: () => { restoreCardWithToast(entryId); } }] });
  changed();
  return true;
}

/** Purges bin entries (the caller asked already) and says how many went. */
export function purgeTrashWithToast(entryIds: readonly string[]): boolean {
  if (!entryIds.length) return false;
  const result = purgeTrash(entryIds);
  if (!result.ok) {
    showToast(result.error, 'danger');
    return false;
  }
  showToast(result.message, 'info');
  changed();
  return true;
}

export async function purgeTrashWithConfirm(entryIds: readonly string[], mode: BinPurgeMode): Promise<boolean> {
  const entries = readTrash().filter((e) => entryIds.includes(e.id));
  if (!entries.length) return false;
  const text = binPurgeConfirmation(mode, '张编辑卡', entries.length, cardDisplayName(entries[0].item));
  if (!(await confirmDialog({ ...text, tone: 'danger' }))) return false;
  return purgeTrashWithToast(entries.map((e) => e.id));
}

export function fillTrainerIdsWithToast(game?: string): void {
  const result = fillMissingTrainerIds(game);
  if (!result.ok) showToast(result.error, 'danger');
  else {
    showToast(result.message, result.tone);
    if (result.value) changed();
  }
}

/** Toggles a favorite, updates every button of that scope and key, and toasts; the new state or null on a failed write. */
export function toggleFavoriteWithToast(scope: string, key: string, doc: Document = document): boolean | null {
  const next = toggleFavorite(scope, key);
  if (next === null) {
    showToast(FAVORITES_WRITE_FAILED, 'danger');
    return null;
  }
  for (const button of doc.querySelectorAll<HTMLElement>('[data-favorite-scope][data-favorite-key]')) {
    if (button.dataset.favoriteScope === scope && button.dataset.favoriteKey === key) {
      button.classList.toggle('is-favorite', next);
      button.setAttribute('aria-pressed', String(next));
    }
  }
  showToast(next ? '已加入喜欢' : '已取消喜欢', 'info', { durationMs: 1200 });
  return next;
}

/** Clicks on any element carrying data-favorite-scope and data-favorite-key toggle that favorite. */
export function bindFavoriteClicks(doc: Document = document): () => void {
  const handler = (event: MouseEvent): void => {
    const el = (event.target as HTMLElement | null)?.closest<HTMLElement>('[data-favorite-scope][data-favorite-key]');
    if (!el) return;
    event.preventDefault();
    event.stopPropagation();
    toggleFavoriteWithToast(el.dataset.favoriteScope ?? '', el.dataset.favoriteKey ?? '', doc);
  };
  doc.addEventListener('click', handler, true);
  return () => doc.removeEventListener('click', handler, true);
}

export { isFavorite };

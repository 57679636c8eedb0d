// The edit-card recycle bin: the shared bin panel in the detail drawer (the
// binder's bin button opens it) over the edit-card store's bin.

import { cardDisplayName } from '../../shared/rules';
import { safeImageAddress } from '../../shared/data/paths';
import { openBinPanel, redrawShownBinPanel, type BinEntryView } from '../../shared/ui/bin-panel';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { monthDayTime } from '../../shared/dates';
import { onDataChanged } from '../../shared/storage';
import { purgeTrashWithToast, restoreCardWithToast } from './actions';
import { readTrash, TRASH_MAX, type TrashEntry } from './store';

export const CARD_BIN_CLASS = 'cc-trash';

function entryView(entry: TrashEntry): BinEntryView {
  const item = entry.item;
  const image = safeImageAddress(item.iconImage);
  const line = [item.work || '未选作品', item.shiny === 'shiny' ? '闪光' : '', item.obtainedDate ? `获得 ${item.obtainedDate}` : ''].filter(Boolean).join(' · ');
  const name = cardDisplayName(item);
  return {
    id: entry.id,
    name,
    restoreTitle: '放回编辑页',
    bodyHtml: `${image ? `<img src="${escapeAttr(image)}" alt="" loading="lazy">` : '<span class="img-placeholder"></span>'}
    <div><strong>${escapeHtml(name)}</strong><p>${escapeHtml(line)}</p><p>删除于 ${escapeHtml(monthDayTime(new Date(entry.deletedAt)))}</p></div>`,
  };
}

/** The bin panel, drawn into the detail drawer. */
export function openTrashPanel(): void {
  openBinPanel({
    className: CARD_BIN_CLASS,
    eyebrow: 'MY CARDS · TRASH',
    title: '编辑卡回收站',
    intro: `删除的编辑卡先放在这里，最多留 ${TRASH_MAX} 张，再删就丢掉最早的那张。恢复后卡片的所有信息都会回来。`,
    max: TRASH_MAX,
    unit: '张编辑卡',
    entries: () => readTrash().map(entryView),
    restore: (id) => restoreCardWithToast(id),
    purge: (ids) => purgeTrashWithToast(ids),
  });
}

/** Redraws the bin panel when it is shown (after an undo elsewhere). */
export function redrawTrashPanel(): void {
  redrawShownBinPanel(CARD_BIN_CLASS);
}

// A card restored or deleted elsewhere (an undo toast, another window) shows at once.
onDataChanged(redrawTrashPanel);

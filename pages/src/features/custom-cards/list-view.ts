// The edit-card recycle bin panel, drawn into the detail drawer (the binder's
// bin button opens it).

import { cardDisplayName } from '../../shared/rules';
import { safeImageAddress } from '../../shared/data/paths';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { monthDayTime } from '../../shared/dates';
import { purgeTrashWithConfirm, restoreCardWithToast } from './actions';
import { readTrash, TRASH_MAX, type TrashEntry } from './store';

function trashRow(entry: TrashEntry, selecting: boolean, selected: boolean): string {
  const item = entry.item;
  const when = monthDayTime(new Date(entry.deletedAt));
  const image = safeImageAddress(item.iconImage);
  const line = [item.work || '未选作品', item.shiny === 'shiny' ? '闪光' : '', item.obtainedDate ? `获得 ${item.obtainedDate}` : ''].filter(Boolean).join(' · ');
  const check = selecting ? `<input type="checkbox" class="cc-trash-check" data-trash-action="toggle"${selected ? ' checked' : ''} aria-label="选择">` : '';
  const buttons = selecting ? '' : `<button type="button" class="cc-btn" data-trash-action="restore" title="放回编辑页">恢复</button>
    <button type="button" class="cc-btn is-danger" data-trash-action="purge" title="从回收站删掉，不能再恢复">彻底删除</button>`;
  return `<li class="cc-trash-row${selecting ? ' is-selecting' : ''}"${selecting ? ' tabindex="0"' : ''} data-entry-id="${escapeAttr(entry.id)}">${check}
    ${image ? `<img src="${escapeAttr(image)}" alt="" loading="lazy">` : '<span class="img-placeholder"></span>'}
    <div><strong>${escapeHtml(cardDisplayName(item))}</strong><p>${escapeHtml(line)}</p><p>删除于 ${when}</p></div>${buttons}</li>`;
}

/** The bin panel, drawn into the detail drawer; selection mode ends when the bin is empty. */
export function openTrashPanel(): void {
  const drawer = document.getElementById('detailDrawer');
  const root = document.getElementById('detailContent');
  if (!drawer || !root) return;
  drawer.classList.add('open');
  drawer.setAttribute('aria-hidden', 'false');
  const backdrop = document.getElementById('drawerBackdrop');
  if (backdrop) backdrop.hidden = false;
  let selecting = false;
  const selected = new Set<string>();
  const draw = (): void => {
    const entries = readTrash();
    if (!entries.length) selecting = false;
    for (const id of [...selected]) if (!entries.some((e) => e.id === id)) selected.delete(id);
    const all = entries.length > 0 && selected.size === entries.length;
    const tools = selecting
      ? `<span>已选 ${selected.size} 张</span><button type="button" class="cc-btn" data-trash-action="all">${all ? '全不选' : '全选'}</button>
         <button type="button" class="cc-btn is-danger" data-trash-action="purge-selected"${selected.size ? '' : ' disabled'}>删除所选</button>
         <button type="button" class="cc-btn" data-trash-action="cancel">取消</button>`
      : `<button type="button" class="cc-btn" data-trash-action="select" title="自己挑要删除的卡"${entries.length ? '' : ' disabled'}>批量删除</button>
         <button type="button" class="cc-btn is-danger" data-trash-action="clear"${entries.length ? '' : ' disabled'}>清空回收站</button>`;
    root.innerHTML = `<section class="cc-trash"><span class="cc-eyebrow">MY CARDS · TRASH</span><h3>编辑卡回收站</h3>
      <p>删除的编辑卡先放在这里，最多留 ${TRASH_MAX} 张，再删就丢掉最早的那张。恢复后卡片的所有信息都会回来。</p>
      <div class="cc-trash-tools">${tools}</div>
      <h4>最近删除（${entries.length} / ${TRASH_MAX}）</h4>
      ${entries.length ? `<ul class="cc-trash-list">${entries.map((e) => trashRow(e, selecting, selected.has(e.id))).join('')}</ul>` : '<p class="cc-empty">回收站是空的。</p>'}</section>`;
  };
  draw();
  root.onkeydown = (event) => {
    const row = (event.target as HTMLElement).closest<HTMLElement>('.cc-trash-row.is-selecting');
    if (!row || (event.target as HTMLElement).tagName === 'INPUT' || (event.key !== ' ' && event.key !== 'Enter')) return;
    event.preventDefault();
    const id = row.dataset.entryId ?? '';
    if (selected.has(id)) selected.delete(id);
    else selected.add(id);
    draw();
  };
  root.onclick = async (event) => {
    const button = (event.target as HTMLElement).closest<HTMLElement>('[data-trash-action]');
    if (!button) return;
    const entryId = button.closest<HTMLElement>('[data-entry-id]')?.dataset.entryId ?? '';
    switch (button.dataset.trashAction) {
      case 'restore': restoreCardWithToast(entryId); break;
      case 'purge': await purgeTrashWithConfirm([entryId], 'one'); break;
      case 'clear': await purgeTrashWithConfirm(readTrash().map((e) => e.id), 'all'); break;
      case 'select': selecting = true; selected.clear(); break;
      case 'cancel': selecting = false; selected.clear(); break;
      case 'toggle': if (selected.has(entryId)) selected.delete(entryId); else selected.add(entryId); break;
      case 'all': {
        const entries = readTrash();
        if (selected.size === entries.length) selected.clear();
        else for (const e of entries) selected.add(e.id);
        break;
      }
      case 'purge-selected': if (await purgeTrashWithConfirm([...selected], 'selected')) selected.clear(); break;
      default: return;
    }
    if (document.getElementById('detailContent') === root && root.querySelector('.cc-trash')) draw();
  };
}

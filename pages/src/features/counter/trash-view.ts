// The counter trash panel, drawn into the detail drawer like the edit-card bin.

import { getDataLookups } from '../../shared/data/lookups';
import { safeImageAddress } from '../../shared/data/paths';
import { confirmDialog } from '../../shared/ui/confirm';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { COUNTER_TRASH_MAX, counterMiniGameLabel, counterModeLabel } from './catalog';
import { counterState } from './store';
import { purgeCounterTrash, restoreCounterTrashEntry } from './trash';
import { CounterTrashEntry, isNoteRow } from './types';

export interface TrashEntrySummary {
  label: string;
  where: string;
  rowsText: string;
  done: boolean;
}

export function counterTrashEntrySummary(entry: CounterTrashEntry): TrashEntrySummary {
  const rows = (entry.entry?.rows ?? []).filter((r) => !isNoteRow(r)).slice(0, 3);
  return {
    label: entry.name,
    where: `${counterMiniGameLabel(entry.slot.version)} · ${counterModeLabel(entry.slot.mode, entry.slot.version)}`,
    rowsText: rows.map((r) => `${'label' in r ? r.label : ''} ${'count' in r ? r.count : 0}`).join(' · '),
    done: entry.entry?.goal?.done === true,
  };
}

function spriteOf(pokemonId: number | null): string {
  if (!pokemonId) return '';
  const images = getDataLookups().speciesById.get(pokemonId)?.images;
  return safeImageAddress(images?.sprite || images?.default || '');
}

function entryHtml(entry: CounterTrashEntry): string {
  const s = counterTrashEntrySummary(entry);
  const sprite = spriteOf(entry.slot.pokemonId);
  return `<li class="counter-trash-entry" data-entry-id="${escapeAttr(entry.id)}">
    <label class="counter-trash-pick"><input type="checkbox" data-trash-pick value="${escapeAttr(entry.id)}"></label>
    ${sprite ? `<img class="counter-trash-sprite" src="${escapeAttr(sprite)}" alt="" loading="lazy">` : '<span class="counter-trash-sprite is-empty" aria-hidden="true"></span>'}
    <div class="counter-trash-text"><strong>${escapeHtml(s.label)}</strong><span>${escapeHtml(s.where)}</span><span>${escapeHtml(s.rowsText)}</span>${s.done ? '<em>已完成</em>' : ''}</div>
    <button type="button" class="ns-px-btn" data-trash-action="restore" title="${escapeAttr(`放回计数页（${s.where}）`)}">恢复</button>
  </li>`;
}

export function openCounterTrashPanel(): void {
  const drawer = document.getElementById('detailDrawer');
  const root = document.getElementById('detailContent');
  if (!drawer || !root) return;
  drawer.classList.add('open');
  drawer.setAttribute('aria-hidden', 'false');
  const backdrop = document.getElementById('drawerBackdrop');
  if (backdrop) backdrop.hidden = false;
  const draw = (): void => {
    const entries = counterState.counterTrash;
    root.innerHTML = `<section class="counter-trash"><span class="counter-trash-eyebrow">COUNTER · TRASH</span><h3>计数卡回收站</h3>
      <p>删除的计数卡先放在这里，最多留 10 张，再删就丢掉最早的那张。恢复后计数、目标、证章、地点都会回来。</p>
      <h4>最近删除（${entries.length} / ${COUNTER_TRASH_MAX} 张计数卡）</h4>
      ${entries.length
        ? `<ul class="counter-trash-list">${entries.map(entryHtml).join('')}</ul>
           <button type="button" class="ns-px-btn is-danger" data-trash-action="purge">永久删除选中的计数卡</button>`
        : '<p class="counter-trash-empty">回收站是空的。</p>'}</section>`;
  };
  draw();
  root.onclick = async (event) => {
    const button = (event.target as HTMLElement).closest<HTMLElement>('[data-trash-action]');
    if (!button) return;
    if (button.dataset.trashAction === 'restore') {
      restoreCounterTrashEntry(button.closest<HTMLElement>('[data-entry-id]')?.dataset.entryId ?? '');
    } else {
      const ids = [...root.querySelectorAll<HTMLInputElement>('[data-trash-pick]:checked')].map((input) => input.value);
      if (!ids.length) return;
      const ok = await confirmDialog({
        title: '永久删除计数卡',
        message: `确定永久删除选中的 ${ids.length} 张计数卡吗？删除后无法恢复。`,
        confirmText: '永久删除',
        tone: 'danger',
      });
      if (ok) purgeCounterTrash(ids);
    }
    if (document.getElementById('detailContent') === root && root.querySelector('.counter-trash')) draw();
  };
}

// The counter trash panel, drawn into the detail drawer like the edit-card bin.

import { getDataLookups } from '../../shared/data/lookups';
import { safeImageAddress } from '../../shared/data/paths';
import { openBinPanel, redrawShownBinPanel, type BinEntryView } from '../../shared/ui/bin-panel';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { pokemonPlaceholderHtml } from '../../shared/ui/pokemon-picture';
import { showToast } from '../../shared/ui/toast';
import { COUNTER_TRASH_MAX, counterMiniGameLabel, counterModeLabel } from './catalog';
import { counterHooks, counterState } from './store';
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

function placeholderOf(pokemonId: number): string {
  const species = getDataLookups().speciesById.get(pokemonId);
  return pokemonPlaceholderHtml({ id: pokemonId, nameZh: species?.name_zh ?? '', types: species?.types }, { frame: '1x', className: 'counter-trash-sprite' });
}

function spriteOf(pokemonId: number | null): string {
  if (!pokemonId) return '';
  const images = getDataLookups().speciesById.get(pokemonId)?.images;
  return safeImageAddress(images?.sprite || images?.default || '');
}

function entryView(entry: CounterTrashEntry): BinEntryView {
  const s = counterTrashEntrySummary(entry);
  const sprite = spriteOf(entry.slot.pokemonId);
  return {
    id: entry.id,
    name: s.label,
    restoreTitle: `放回计数页（${s.where}）`,
    bodyHtml: `${sprite ? `<img class="counter-trash-sprite" src="${escapeAttr(sprite)}" alt="" loading="lazy">` : entry.slot.pokemonId ? placeholderOf(entry.slot.pokemonId) : '<span class="counter-trash-sprite is-empty" aria-hidden="true"></span>'}
    <div class="counter-trash-text"><strong>${escapeHtml(s.label)}</strong><span>${escapeHtml(s.where)}</span><span>${escapeHtml(s.rowsText)}</span>${s.done ? '<em>已完成</em>' : ''}</div>`,
  };
}

export const COUNTER_BIN_CLASS = 'counter-trash';

/** Purges bin entries and says how many went. */
export function purgeCounterTrashWithToast(ids: readonly string[]): boolean {
  const before = counterState.counterTrash.length;
  if (!purgeCounterTrash(ids)) return false;
  const gone = before - counterState.counterTrash.length;
  if (gone > 0) showToast(`已彻底删除 ${gone} 张计数卡`, 'info');
  counterHooks().redraw();
  return true;
}

/** The counter bin in the detail drawer (the same panel as the edit-card bin). */
export function openCounterTrashPanel(): void {
  openBinPanel({
    className: COUNTER_BIN_CLASS,
    eyebrow: 'COUNTER · TRASH',
    title: '计数卡回收站',
    intro: '删除的计数卡先放在这里，最多留 10 张，再删就丢掉最早的那张。恢复后计数、目标、证章、地点都会回来。',
    max: COUNTER_TRASH_MAX,
    unit: '张计数卡',
    countSuffix: (n, max) => `（${n} / ${max} 张计数卡）`,
    entries: () => counterState.counterTrash.map(entryView),
    restore: (id) => { restoreCounterTrashEntry(id); },
    purge: purgeCounterTrashWithToast,
  });
}

/** Redraws the counter bin when it is shown (after an undo, a restore or another window's change). */
export function redrawCounterTrashPanel(): void {
  redrawShownBinPanel(COUNTER_BIN_CLASS);
}

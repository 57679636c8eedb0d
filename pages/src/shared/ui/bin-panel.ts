// The recycle-bin panel in the detail drawer: a list of deleted records with
// 恢复 and 彻底删除 per row, and a toolbar with 批量删除 (selection mode with
// 全选 / 删除所选 / 取消) and 清空回收站. The caller supplies the entries, the
// texts and what restoring and purging mean; the panel asks before purging.

import { confirmDialog } from './confirm';
import { escapeAttr, escapeHtml } from './escape';

export type BinPurgeMode = 'one' | 'selected' | 'all';

export interface BinEntryView {
  id: string;
  /** The entry's name, as the confirmations quote it. */
  name: string;
  /** Row markup between the check box and the buttons; the caller escapes its own texts. */
  bodyHtml: string;
  restoreTitle: string;
}

export interface BinPanelOptions {
  className: string;
  eyebrow: string;
  title: string;
  intro: string;
  max: number;
  /** "张编辑卡", "张计数卡": the unit the confirmations count in. */
  unit: string;
  /** Texts after the count in the section heading: "（3 / 10）". */
  countSuffix?: (n: number, max: number) => string;
  entries(): BinEntryView[];
  restore(id: string): void;
  /** Purges the given entries after the confirmation; answers whether they are gone. */
  purge(ids: readonly string[]): boolean;
}

/** The confirmation of purging: title, message and button, per mode. */
export function binPurgeConfirmation(mode: BinPurgeMode, unit: string, count: number, name: string): {
  title: string; message: string; confirmText: string;
} {
  if (mode === 'one') return { title: '彻底删除', message: `从回收站删掉「${name}」？删掉后不能再恢复。`, confirmText: '删除' };
  if (mode === 'all') return { title: '清空回收站', message: `回收站里的 ${count} ${unit}都会被彻底删除，不能再恢复。`, confirmText: '清空' };
  return { title: '删除所选', message: `选中的 ${count} ${unit}会被彻底删除，不能再恢复。`, confirmText: '删除' };
}

function rowHtml(entry: BinEntryView, selecting: boolean, selected: boolean): string {
  const check = selecting
    ? `<input type="checkbox" class="bin-check" data-bin-action="toggle"${selected ? ' checked' : ''} aria-label="选择">`
    : '';
  const buttons = selecting ? '' : `<span class="bin-row-buttons"><button type="button" class="btn" data-bin-action="restore" title="${escapeAttr(entry.restoreTitle)}">恢复</button>
    <button type="button" class="btn btn-danger" data-bin-action="purge" title="从回收站删掉，不能再恢复">彻底删除</button></span>`;
  return `<li class="bin-row${selecting ? ' is-selecting' : ''}"${selecting ? ' tabindex="0"' : ''} data-entry-id="${escapeAttr(entry.id)}">${check}${entry.bodyHtml}${buttons}</li>`;
}

/**
 * Opens the bin panel in the detail drawer. Selection mode ends when the bin
 * becomes empty; the panel redraws after every action while it is shown.
 */
export function openBinPanel(options: BinPanelOptions): HTMLElement | null {
  const drawer = document.getElementById('detailDrawer');
  const root = document.getElementById('detailContent');
  if (!drawer || !root) return null;
  drawer.classList.add('open');
  drawer.setAttribute('aria-hidden', 'false');
  const backdrop = document.getElementById('drawerBackdrop');
  if (backdrop) backdrop.hidden = false;
  let selecting = false;
  const selected = new Set<string>();
  const suffix = options.countSuffix ?? ((n: number, max: number) => `（${n} / ${max}）`);
  const draw = (): void => {
    const entries = options.entries();
    if (!entries.length) selecting = false;
    for (const id of [...selected]) if (!entries.some((e) => e.id === id)) selected.delete(id);
    const all = entries.length > 0 && selected.size === entries.length;
    const tools = selecting
      ? `<span>已选 ${selected.size} 张</span><button type="button" class="btn" data-bin-action="all">${all ? '全不选' : '全选'}</button>
         <button type="button" class="btn btn-danger" data-bin-action="purge-selected"${selected.size ? '' : ' disabled'}>删除所选</button>
         <button type="button" class="btn" data-bin-action="cancel">取消</button>`
      : `<button type="button" class="btn" data-bin-action="select" title="自己挑要删除的卡"${entries.length ? '' : ' disabled'}>批量删除</button>
         <button type="button" class="btn btn-danger" data-bin-action="clear"${entries.length ? '' : ' disabled'}>清空回收站</button>`;
    root.innerHTML = `<section class="bin-panel ${escapeAttr(options.className)}" data-bin="${escapeAttr(options.className)}"><span class="bin-eyebrow">${escapeHtml(options.eyebrow)}</span><h3>${escapeHtml(options.title)}</h3>
      <p>${escapeHtml(options.intro)}</p>
      <div class="bin-tools">${tools}</div>
      <h4>最近删除${escapeHtml(suffix(entries.length, options.max))}</h4>
      ${entries.length ? `<ul class="bin-list">${entries.map((e) => rowHtml(e, selecting, selected.has(e.id))).join('')}</ul>` : '<p class="bin-empty">回收站是空的。</p>'}</section>`;
  };
  const stillShown = (): boolean => shownBin(root) === options.className;
  const purgeWithConfirm = async (ids: string[], mode: BinPurgeMode): Promise<boolean> => {
    const entries = options.entries().filter((e) => ids.includes(e.id));
    if (!entries.length) return false;
    const text = binPurgeConfirmation(mode, options.unit, entries.length, entries[0].name);
    if (!(await confirmDialog({ ...text, tone: 'danger' }))) return false;
    return options.purge(entries.map((e) => e.id));
  };
  draw();
  shown = { className: options.className, draw: () => { if (stillShown()) draw(); } };
  root.onkeydown = (event) => {
    const row = (event.target as HTMLElement).closest<HTMLElement>('.bin-row.is-selecting');
    if (!row || (event.target as HTMLElement).tagName === 'INPUT' || (event.key !== ' ' && event.key !== 'Enter')) return;
    event.preventDefault();
    const id = row.dataset.entryId ?? '';
    if (selected.has(id)) selected.delete(id);
    else selected.add(id);
    draw();
  };
  root.onclick = async (event) => {
    const button = (event.target as HTMLElement).closest<HTMLElement>('[data-bin-action]');
    if (!button) return;
    const entryId = button.closest<HTMLElement>('[data-entry-id]')?.dataset.entryId ?? '';
    switch (button.dataset.binAction) {
      case 'restore': options.restore(entryId); break;
      case 'purge': await purgeWithConfirm([entryId], 'one'); break;
      case 'clear': await purgeWithConfirm(options.entries().map((e) => e.id), 'all'); break;
      case 'select': selecting = true; selected.clear(); break;
      case 'cancel': selecting = false; selected.clear(); break;
      case 'toggle': if (selected.has(entryId)) selected.delete(entryId); else selected.add(entryId); break;
      case 'all': {
        const entries = options.entries();
        if (selected.size === entries.length) selected.clear();
        else for (const e of entries) selected.add(e.id);
        break;
      }
      case 'purge-selected': if (await purgeWithConfirm([...selected], 'selected')) selected.clear(); break;
      default: return;
    }
    if (stillShown()) draw();
  };
  return root;
}

function shownBin(root: HTMLElement | null): string {
  if (!root || document.getElementById('detailContent') !== root) return '';
  if (!document.getElementById('detailDrawer')?.classList.contains('open')) return '';
  return root.querySelector<HTMLElement>('.bin-panel')?.dataset.bin ?? '';
}

let shown: { className: string; draw: () => void } | null = null;

/** Redraws a bin panel that is shown, after its entries changed elsewhere (an undo toast, another window). */
export function redrawShownBinPanel(className: string): void {
  if (shown?.className === className) shown.draw();
}

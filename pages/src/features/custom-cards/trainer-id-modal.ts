// The trainer-ID modal (trainerIdModal): the saves of one game, their add
// form, and per-row edit, copy, default and delete. 宝可梦GO opens HOME.

import {
  LANGUAGES, SAVE_HOURS_MAX, allowedLanguages, clampSaveLabel, gameGeneration, labelAllowsIdeographs, saveGameOf,
  trainerIdWidth,
} from '../../shared/rules';
import { safeImageAddress } from '../../shared/data/paths';
import { getDataLookups, isDataLoaded } from '../../shared/data/lookups';
import { showFieldNote, wholeNumberInput } from '../../shared/ui/field-note';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { showToast } from '../../shared/ui/toast';
import { confirmDialog } from '../../shared/ui/confirm';
import {
  addSave, defaultSaveId, editSave, isSaveLocked, listSaves, removeSave, saveUsageCount, setDefaultSave, type GameSave,
} from './game-saves';

interface ModalState {
  game: string;
  editing: Set<string>;
  onChange: (() => void) | null;
  returnFocus: HTMLElement | null;
}

let modal: ModalState | null = null;
let keyHandler: ((e: KeyboardEvent) => void) | null = null;

function root(): HTMLElement | null {
  return document.getElementById('trainerIdModal');
}

/** Opens the modal for a game (GO opens HOME); onChange runs after every change. */
export function openTrainerIdModal(game: string, onChange?: () => void): void {
  const el = root();
  if (!el) return;
  modal = { game: saveGameOf(game), editing: new Set(), onChange: onChange ?? null, returnFocus: document.activeElement as HTMLElement | null };
  // The console frame is its own stacking context: lift the modal out of it so
  // it stays above the detail drawer that may have opened it.
  if (el.parentElement !== document.body) document.body.appendChild(el);
  el.hidden = false;
  el.classList.add('open');
  if (!el.dataset.bound) {
    el.dataset.bound = '1';
    el.addEventListener('click', onClick);
    el.addEventListener('input', onInput);
  }
  keyHandler = (e: KeyboardEvent): void => {
    if (e.key === 'Escape' && modal) {
      // Handled here: the drawer underneath must stay open.
      e.preventDefault();
      e.stopPropagation();
      closeTrainerIdModal();
    }
  };
  document.addEventListener('keydown', keyHandler, true);
  render();
  el.querySelector<HTMLElement>('#trainerIdInput')?.focus();
}

export function closeTrainerIdModal(): void {
  const el = root();
  const state = modal;
  modal = null;
  if (keyHandler) document.removeEventListener('keydown', keyHandler, true);
  keyHandler = null;
  if (el) {
    el.hidden = true;
    el.classList.remove('open');
    el.innerHTML = '';
  }
  state?.returnFocus?.focus?.();
}

function coverOf(game: string): string {
  if (!isDataLoaded()) return '';
  const cover = getDataLookups().coverByWork.get(game);
  return cover ? safeImageAddress(cover.local) : '';
}

function languageOptions(game: string, selected: string): string {
  const allowed = allowedLanguages(game);
  return LANGUAGES.filter((l) => allowed.includes(l.code))
    .map((l) => `<option value="${l.code}"${l.code === selected ? ' selected' : ''}>${l.code} · ${escapeHtml(l.name)}</option>`).join('');
}

function labelPlaceholder(game: string): { placeholder: string; title: string } {
  return labelAllowsIdeographs(game)
    ? { placeholder: '中文 / 假名 / 英文', title: '' }
    : { placeholder: '英文 / 假名（该世代不支持中文）', title: '该作品发行于第 7 世代之前，不支持中文名称' };
}

function renderRow(game: string, save: GameSave, def: string): string {
  const locked = isSaveLocked(game, save.id);
  const count = saveUsageCount(game, save.id);
  const hours = save.hours ? `${save.hours}H` : '—';
  const lang = save.language ? `语言：${save.language}` : '未指定语言 · 点击编辑按钮后选择';
  const isDefault = save.id === def;
  const head = isDefault ? '<span class="tid-default">★ 默认</span>' : `<button type="button" class="tid-small" data-tid-action="default" data-id="${escapeAttr(save.id)}">设为默认</button>`;
  const remove = locked
    ? `<span class="tid-lock" title="需先移除该 ID 绑定的编辑卡，回收站中的卡也需彻底删除（已绑定 ${count} 张编辑卡）">🔒 需先移除该 ID 绑定的编辑卡，回收站中的卡也需彻底删除（已绑定 ${count} 张编辑卡）</span>`
    : `<button type="button" class="tid-small is-danger" data-tid-action="delete" data-id="${escapeAttr(save.id)}">删除</button>`;
  const place = labelPlaceholder(game);
  const editForm = modal?.editing.has(save.id)
    ? `<div class="tid-edit" data-edit="${escapeAttr(save.id)}">
        ${locked ? `<p class="tid-hint">已绑定 ${count} 张编辑卡：现在只能改游戏时间。</p>` : ''}
        <select data-field="language"${locked ? ' disabled' : ''}>${languageOptions(game, save.language)}</select>
        <input data-field="id" inputmode="numeric" value="${escapeAttr(save.id)}"${locked ? ' disabled' : ''}>${FIELD_NOTE}
        <input data-field="label" value="${escapeAttr(save.label)}" placeholder="${escapeAttr(place.placeholder)}"${locked ? ' disabled' : ''}>${FIELD_NOTE}
        <input data-field="hours" inputmode="numeric" value="${save.hours}">${FIELD_NOTE}
        <button type="button" class="tid-small" data-tid-action="save-edit" data-id="${escapeAttr(save.id)}">保存</button>
        <button type="button" class="tid-small" data-tid-action="cancel-edit" data-id="${escapeAttr(save.id)}">取消</button></div>`
    : '';
  return `<li class="tid-row${isDefault ? ' is-default' : ''}">${head}<strong>#${escapeHtml(save.id)}</strong><span>${escapeHtml(save.label || '未命名')}</span>
    <span class="tid-lang">${escapeHtml(lang)}</span><span class="tid-hours">${hours}</span>
    <button type="button" class="tid-small" data-tid-action="edit" data-id="${escapeAttr(save.id)}">编辑</button>
    <button type="button" class="tid-small" data-tid-action="copy" data-id="${escapeAttr(save.id)}">复制</button>${remove}${editForm}</li>`;
}

function render(): void {
  const el = root();
  const state = modal;
  if (!el || !state) return;
  const game = state.game;
  const gen = gameGeneration(game);
  const saves = listSaves(game);
  const def = defaultSaveId(game);
  const ordered = [...saves.filter((s) => s.id === def), ...saves.filter((s) => s.id !== def)];
  const total = saves.reduce((n, s) => n + s.hours, 0);
  const width = trainerIdWidth(game);
  const place = labelPlaceholder(game);
  const cover = coverOf(game);
  el.innerHTML = `<div class="modal-backdrop" data-tid-action="close"></div>
  <div class="modal-card tid-card" role="document">
    <header class="tid-head">${cover ? `<img class="tid-cover" src="${escapeAttr(cover)}" alt="">` : '<span class="tid-cover img-placeholder"></span>'}
      <div><span class="tid-eyebrow">TRAINER ID · 训练家通行证</span><h3>${escapeHtml(game || '选择作品')}</h3>
      <p>${gen ? `GEN ${gen} · 第 ${gen} 世代` : '未分世代'} · 总时长 ${total ? `${total}h` : '—'}</p></div>
      <button type="button" class="modal-close" data-tid-action="close" aria-label="关闭">×</button></header>
    <div class="tid-add">
      <label>语言<select id="trainerIdLanguage">${languageOptions(game, '')}</select></label>
      <label>训练家 ID<input id="trainerIdInput" inputmode="numeric" placeholder="${width} 位数字">${FIELD_NOTE}</label>
      <label>名称<input id="trainerIdLabel" placeholder="${escapeAttr(place.placeholder)}"${place.title ? ` title="${escapeAttr(place.title)}"` : ''}>${FIELD_NOTE}</label>
      <label>时间(h)<input id="trainerIdHours" inputmode="numeric">${FIELD_NOTE}</label>
      <button type="button" class="tid-add-btn" data-tid-action="add">＋ 添加</button></div>
    <h4>已登记 ID（${saves.length}）</h4>
    ${ordered.length ? `<ul class="tid-list">${ordered.map((s) => renderRow(game, s, def)).join('')}</ul>` : `<p class="tid-empty">还没有训练家 ID。</p><p class="tid-empty">在上方填入 ${width} 位数字开始登记。</p>`}
  </div>`;
}

function changed(): void {
  render();
  try {
    modal?.onChange?.();
  } catch (error) {
    console.warn('[game-ids] 训练家 ID 变更回调失败', error);
  }
}

/** The one line under a field that says what it removed from what was typed. */
const FIELD_NOTE = '<small class="tid-note field-note" role="status" hidden></small>';

/** What the ID field removed from a typed text, or '' when it kept all of it. */
export function trainerIdCutNote(typed: string, width: number): string {
  const digits = typed.replace(/\D/g, '');
  if (digits.length > width) return `最多 ${width} 位数字，多出的已去掉`;
  if (digits.length !== typed.length) return '只能填数字，其他字符已去掉';
  return '';
}

/** What the name field removed: characters the game's names cannot hold, or the end beyond its length. */
export function saveLabelCutNote(game: string, typed: string, kept: string): string {
  if (kept === typed) return '';
  const allowed = Array.from(typed).filter((ch) => clampSaveLabel(game, ch) === ch).join('');
  return allowed !== typed ? '名称里有这部作品不能用的字符，已去掉' : '名称太长，多出的已去掉';
}

function onInput(event: Event): void {
  const state = modal;
  const input = event.target as HTMLInputElement;
  if (!state) return;
  const width = trainerIdWidth(state.game);
  if (input.id === 'trainerIdInput' || input.dataset.field === 'id') {
    const typed = input.value;
    input.value = typed.replace(/\D/g, '').slice(0, width);
    showFieldNote(input, trainerIdCutNote(typed, width));
  }
  if (input.id === 'trainerIdHours' || input.dataset.field === 'hours') {
    const { value, note } = wholeNumberInput(input.value, 0, SAVE_HOURS_MAX, '时间', ' 小时');
    input.value = value;
    showFieldNote(input, note);
  }
  if (input.id === 'trainerIdLabel' || input.dataset.field === 'label') {
    const composing = (event as InputEvent).isComposing;
    if (!composing) {
      const typed = input.value;
      const cut = clampSaveLabel(state.game, typed);
      if (cut !== typed) input.value = cut;
      showFieldNote(input, saveLabelCutNote(state.game, typed, cut));
    }
  }
}

function value(id: string): string {
  return (document.getElementById(id) as HTMLInputElement | null)?.value ?? '';
}

async function onClick(event: MouseEvent): Promise<void> {
  const state = modal;
  const target = (event.target as HTMLElement).closest<HTMLElement>('[data-tid-action]');
  if (!state || !target) return;
  const id = target.dataset.id ?? '';
  const game = state.game;
  switch (target.dataset.tidAction) {
    case 'close': closeTrainerIdModal(); return;
    case 'add': {
      const result = addSave(game, { id: value('trainerIdInput'), label: value('trainerIdLabel'), hours: value('trainerIdHours'), language: value('trainerIdLanguage') });
      if (!result.ok) { showToast(result.error, 'danger'); return; }
      showToast(result.message);
      changed();
      return;
    }
    case 'default': {
      const result = setDefaultSave(game, id);
      if (!result.ok) { showToast(result.error, 'danger'); return; }
      changed();
      return;
    }
    case 'edit': state.editing.add(id); render(); return;
    case 'cancel-edit': state.editing.delete(id); render(); return;
    case 'save-edit': {
      const form = root()?.querySelector<HTMLElement>(`[data-edit="${CSS.escape(id)}"]`);
      const get = (f: string): string => form?.querySelector<HTMLInputElement>(`[data-field="${f}"]`)?.value ?? '';
      const result = editSave(game, id, { id: get('id'), label: get('label'), hours: get('hours'), language: get('language') });
      if (!result.ok) { showToast(result.error, 'danger'); return; }
      state.editing.delete(id);
      showToast(result.message);
      changed();
      return;
    }
    case 'copy':
      try {
        await navigator.clipboard.writeText(`#${id}`);
        showToast(`已复制：#${id}`, 'info', { durationMs: 1200 });
      } catch {
        showToast('复制失败', 'danger');
      }
      return;
    case 'delete': {
      const save = listSaves(game).find((s) => s.id === id);
      const ok = await confirmDialog({ title: '删除训练家 ID', message: `删除训练家 ID #${id} · ${save?.label ?? ''}？`, confirmText: '删除', tone: 'danger' });
      if (!ok || modal !== state) return;
      const result = removeSave(game, id);
      if (!result.ok) { showToast(result.error, 'danger'); return; }
      showToast(result.message);
      changed();
      return;
    }
    default:
  }
}


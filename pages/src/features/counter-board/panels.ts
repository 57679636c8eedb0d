// Counter panels: movable in-page windows, one per open card, and the taskbar
// of minimised panels. The panel holds every row of its card; every change is
// saved through the counter store and redrawn from what storage took.

import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { FIELD_NOTE_HTML, lengthCutNote, limitFieldLength, showFieldNote, wholeNumberInput } from '../../shared/ui/field-note';
import { showToast } from '../../shared/ui/toast';
import { confirmDialog } from '../../shared/ui/confirm';
import { blockedTextMessage, containsBlockedWord } from '../../shared/rules/blocked-words';
import { openToolWithHandover } from '../tools/handover';
import { buildOddsHandover, oddsToolName } from '../shiny-odds/engine';
import {
  COUNTER_CARD_NAME_INPUT_MAX,
  COUNTER_ROW_LABEL_INPUT_MAX,
  COUNTER_MINI_IMAGE_MODES,
  COUNTER_MINI_IMAGE_MODE_LABELS,
  COUNTER_MMO_COMBOS_MAX,
  COUNTER_NOTE_MAX,
  addFreeRow,
  addNoteRow,
  counterKey,
  counterMiniGameLabel,
  counterModeFixedRows,
  counterModeLabel,
  counterModeLocksCount,
  counterModeShowsGoalMarks,
  counterModeLockedGoalMark,
  counterMarkPickerOptions,
  COUNTER_ROW_MARK,
  counterState,
  counterTemplate,
  deleteFreeRow,
  editCounterCard,
  formatCounterCardCount,
  isBuiltinCounterRow,
  isNoteRow,
  moveRowToTop,
  nextCounterGoalDurationUnit,
  normalizeCounterGoalDurationUnit,
  rememberRecentCounterCard,
  renameCard,
  renameFreeRow,
  saveCounterTemplate,
  setNoteText,
  swapRows,
  assignCounterSlotPokemon,
  type CounterCard,
  type CounterCountRow,
} from '../counter';
import { counterNow, generatedId } from '../counter/store';
import { COUNTER_GOAL_TEXT_MAX } from '../counter/normalize';
import {
  counterReadOnly,
  changeCounterCard,
  resetCounterCard,
  restoreCounterCard,
  toggleCounterGoalDone,
} from './actions';
import {
  bumpCounterRow,
  countButtonsState,
  currentCard,
  parseCountInput,
  parseStepInput,
  rowCountLocked,
  setCounterRowCount,
  setCounterRowStep,
  commitCounterCard,
} from './counting';
import { recordButtonText } from './completion';
import { COUNTER_KEY_HELP, COUNTER_KEY_HELP_STEP_HINT } from './keys';
import {
  bringToFront,
  clampPanelPosition,
  focusAfterClose,
  movedActiveRow,
  panelKeyFor,
  panelPlacement,
  taskbarEntryText,
  validActiveRow,
  type ActivePanelRecord,
  type CounterPanel,
} from './panel-model';
import {
  PERMUTATION_EMPTY,
  PERMUTATION_NEEDS_WAVES,
  PERMUTATION_SECOND_WAVES,
  PERMUTATION_WAVES,
  addBuildSize,
  allRowsFull,
  backspaceBuild,
  canConfirmBuild,
  comboFull,
  comboText,
  confirmBuild,
  cursorCombo,
  deleteCombo,
  deleteComboMessage,
  moveCursor,
  newPermutationTracker,
  permutationLabels,
  quickBarText,
  setBuildTail,
  setWaves,
  sizeAllowed,
  tickPermutation,
  togglePermutationLabel,
  undoPermutation,
  wavesChosen,
  type PermutationTracker,
} from './permutation';
import { restoreTitle } from './reset';
import { applyTemplateState, appliedTemplate, saveTemplateTitle, templateLabelsOf, templateSavedFlash } from './templates';
import {
  candidateSpecies, candidateSpots, counterCardImage, modeHuntKinds, modeRegions, outbreakEvents, regionLabel, speciesFormCount,
  speciesFormName, speciesNameZh, speciesPlaceholder, type ModeRegion,
} from './species';
import {
  HUNT_LIST_KIND_LABELS, NO_DATA_TEXT, autoMatchOutbreakEvent, eventsOfSpecies, outbreakEventLabel, parsePlaceKey, spotBadges,
  type HuntListKind,
} from './places';
import { OUTBREAK_GROUP } from '../../shared/rules/versions';
import { allCards } from '../custom-cards/store';
import { goalDurationText } from './format';
import { getDataLookups } from '../../shared/data/lookups';
import {
  addCombo, addMark, comboKey, markPickerGroups, setComboNumber, setMarkNumber, toggleGoalComboDone, toggleGoalMarkDone,
  SIZE_MARKS, type MarkScope,
} from './marks';
import { floatingBallAvailable, panelHooks } from './panel-hooks';

export { floatingBallAvailable, setPanelHooks, type PanelHooks } from './panel-hooks';

/** A value for a quoted attribute selector (row ids come from storage). */
function cssText(value: string): string {
  return value.replace(/["\\]/g, '\\$&').replace(/\n/g, '\\a ').replace(/\r/g, '\\d ');
}

export const counterMiniWindows = new Map<string, CounterPanel>();
export const counterMiniActive: ActivePanelRecord = { activeKey: '', idle: false };
const trackers = new Map<string, PermutationTracker>();
const speciesQueries = new Map<string, { query: string; limit: number }>();
/** Panels whose species drop-down is open (a blank card's panel opens with it). */
const nameDropdowns = new Set<string>();
/** Panels whose list of sub-dexes or places is open. */
const regionDropdowns = new Set<string>();
/** The list picked on a panel's 头目 / 扭曲 switch. */
const listKinds = new Map<string, HuntListKind>();
const templateFlash = new Map<string, string>();
let panelSeq = 0;

/** Hands a panel to the floating ball's entry (no-op until the ball registers it). */
export function handCounterPanelToBall(panelKey: string): void {
  if (counterMiniWindows.has(panelKey)) panelHooks().ballEntry?.(panelKey);
}

// ---- layer and taskbar elements ----

function layer(): HTMLElement {
  let el = document.getElementById('counterMiniLayer');
  if (!el) {
    el = document.createElement('div');
    el.id = 'counterMiniLayer';
    el.className = 'counter-mini-layer';
    document.body.appendChild(el);
    bindLayer(el);
  }
  return el;
}

function taskbar(): HTMLElement {
  let el = document.getElementById('counterTaskbar');
  if (!el) {
    el = document.createElement('nav');
    el.id = 'counterTaskbar';
    el.className = 'counter-taskbar';
    el.setAttribute('aria-label', '窗口');
    el.hidden = true;
    document.body.appendChild(el);
    el.addEventListener('click', onTaskbarClick);
  }
  return el;
}

const panelElements = new Map<string, HTMLElement>();

function panelElement(key: string): HTMLElement | null {
  const el = panelElements.get(key);
  return el && el.isConnected ? el : null;
}

function cardOf(panel: CounterPanel): CounterCard | undefined {
  return counterState.counterCards[counterKey(panel.version, panel.mode, panel.target)];
}

function slotPokemon(version: string, mode: string, target: number): number | null {
  if (target > 0) return target;
  return counterState.counterExtraSlots.find((s) => s.version === version && s.mode === mode && s.slotSeq === -target)?.pokemonId ?? null;
}

function panelName(panel: CounterPanel): string {
  const card = cardOf(panel);
  if (card?.cardName) return card.cardName;
  return panel.pokemonId === null ? '未选择精灵' : speciesNameZh(panel.pokemonId);
}

export function counterPermutationActive(): boolean {
  const panel = counterMiniWindows.get(counterMiniActive.activeKey);
  return !!panel && panel.version === 'pla' && panel.mode === 'mmo';
}

function isMmo(panel: CounterPanel): boolean {
  return panel.version === 'pla' && panel.mode === 'mmo';
}

// ---- opening, focusing, closing ----

function area(): { width: number; height: number } {
  const bar = document.getElementById('counterTaskbar');
  const barHeight = bar && !bar.hidden ? bar.getBoundingClientRect().height : 0;
  return { width: window.innerWidth || 1280, height: Math.max(200, (window.innerHeight || 800) - barHeight) };
}

/** Opens (or focuses) the panel of a card; answers its panel key. */
export function openCounterMiniWindow(target: { version: string; mode: string; target: number }): string {
  const existing = [...counterMiniWindows.values()].find((p) => p.version === target.version && p.mode === target.mode && p.target === target.target);
  if (existing) {
    focusCounterMiniWindow(existing.key);
    return existing.key;
  }
  panelSeq += 1;
  const key = panelKeyFor(panelSeq);
  const card = counterState.counterCards[counterKey(target.version, target.mode, target.target)];
  const size = { width: 380, height: 520 };
  const pos = panelPlacement(counterMiniWindows.size, area(), size);
  const panel: CounterPanel = {
    key, version: target.version, mode: target.mode, target: target.target,
    pokemonId: slotPokemon(target.version, target.mode, target.target),
    slot: target.target < 0 ? -target.target : null,
    activeRowId: validActiveRow(card, ''), imageMode: card?.imageMode ?? 'default', regionKey: card?.regionKey ?? '',
    formIndex: card?.formIndex ?? 0, editing: false, swapRowId: '', minimized: false,
    x: pos.x, y: pos.y, z: 0, openedAt: counterNow() + panelSeq / 1000,
  };
  counterMiniWindows.set(key, panel);
  trackers.set(key, newPermutationTracker());
  if (panel.pokemonId === null) nameDropdowns.add(key);
  const el = document.createElement('section');
  el.className = 'counter-mini';
  el.dataset.panelKey = key;
  el.setAttribute('role', 'dialog');
  el.setAttribute('aria-label', '计数面板');
  layer().appendChild(el);
  panelElements.set(key, el);
  rememberRecentCounterCard(target.version, target.mode, target.target);
  rerenderMiniWindowBody(key);
  focusCounterMiniWindow(key);
  return key;
}

export function focusCounterMiniWindow(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel) return;
  panel.minimized = false;
  const levels = bringToFront([...counterMiniWindows.values()], key);
  for (const [k, z] of levels) {
    const p = counterMiniWindows.get(k);
    if (!p) continue;
    p.z = z;
    const el = panelElement(k);
    if (el) el.style.zIndex = String(z);
  }
  counterMiniActive.activeKey = key;
  counterMiniActive.idle = false;
  for (const other of panelElements.values()) other.classList.remove('is-active');
  const el = panelElement(key);
  if (el) {
    el.hidden = false;
    el.classList.add('is-active');
  }
  renderCounterTaskbar();
}

export function closeCounterMiniWindow(key: string): void {
  if (!counterMiniWindows.delete(key)) return;
  trackers.delete(key);
  speciesQueries.delete(key);
  nameDropdowns.delete(key);
  regionDropdowns.delete(key);
  listKinds.delete(key);
  panelElement(key)?.remove();
  panelElements.delete(key);
  if (counterMiniActive.activeKey === key) {
    counterMiniActive.activeKey = '';
    const next = focusAfterClose([...counterMiniWindows.values()]);
    if (next) focusCounterMiniWindow(next);
  }
  renderCounterTaskbar();
}

/** Closes every panel of a card (the card was deleted). */
export function closeCounterMiniWindowsForKey(cardKey: string): void {
  for (const panel of [...counterMiniWindows.values()]) {
    if (counterKey(panel.version, panel.mode, panel.target) === cardKey) closeCounterMiniWindow(panel.key);
  }
}

export function minimizeCounterMiniWindow(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel) return;
  panel.minimized = true;
  const el = panelElement(key);
  if (el) el.hidden = true;
  if (counterMiniActive.activeKey === key) counterMiniActive.activeKey = '';
  renderCounterTaskbar();
}

// ---- taskbar ----

export function renderCounterTaskbar(): void {
  const bar = taskbar();
  const minimized = [...counterMiniWindows.values()].filter((p) => p.minimized);
  bar.hidden = minimized.length === 0;
  bar.innerHTML = minimized.length
    ? `<span class="ct-title">窗口</span>${minimized.map((p) => taskbarEntryHtml(p)).join('')}`
    : '';
}

function taskbarEntryHtml(panel: CounterPanel): string {
  const card = cardOf(panel);
  const text = taskbarEntryText(panel, card, counterModeLabel(panel.mode, panel.version), panelName(panel));
  const image = counterCardImage(panel.pokemonId, card);
  return `<div class="ct-entry" data-task-key="${escapeAttr(panel.key)}" title="${escapeAttr(text.title)}">
    <button type="button" class="ct-open" data-task-open="${escapeAttr(panel.key)}">
      ${image ? `<img src="${escapeAttr(image)}" alt="">` : panel.pokemonId !== null ? speciesPlaceholder(panel.pokemonId, 'half') : '<span class="img-placeholder" aria-hidden="true"></span>'}
      <span class="ct-mode">${escapeHtml(counterModeLabel(panel.mode, panel.version))}</span>
      <span class="ct-name">${escapeHtml(text.name)}</span>
      <span class="ct-row">${escapeHtml(text.row)}</span>
      <span class="ct-count" data-task-count>${formatCounterCardCount(text.count)}</span>
    </button>
    <button type="button" class="ct-close" data-task-close="${escapeAttr(panel.key)}" aria-label="关闭">×</button>
  </div>`;
}

function onTaskbarClick(event: Event): void {
  const target = event.target as HTMLElement;
  const close = target.closest<HTMLElement>('[data-task-close]');
  if (close) {
    closeCounterMiniWindow(close.dataset.taskClose ?? '');
    return;
  }
  const open = target.closest<HTMLElement>('[data-task-open]');
  if (open) focusCounterMiniWindow(open.dataset.taskOpen ?? '');
}

// ---- drawing a panel ----

function rowHtml(panel: CounterPanel, card: CounterCard, row: CounterCard['rows'][number], index: number): string {
  const editing = panel.editing;
  const fixed = counterModeFixedRows(panel.version, panel.mode);
  if (isNoteRow(row)) {
    return `<div class="cm-row cm-note-row" data-row="${escapeAttr(row.id)}">
      <textarea class="cm-note" data-note="${escapeAttr(row.id)}" rows="2" placeholder="备注" aria-label="备注">${escapeHtml(row.text)}</textarea>${FIELD_NOTE_HTML}
      ${editing ? rowEditButtons(panel, row.id, index, false) : ''}
    </div>`;
  }
  const locked = rowCountLocked(panel.version, panel.mode, row.id);
  const state = countButtonsState(row, { editing, readOnly: counterReadOnly(), locked });
  const active = row.id === panel.activeRowId;
  const builtin = isBuiltinCounterRow(panel.version, panel.mode, row.id);
  return `<div class="cm-row${active ? ' is-active' : ''}" data-row="${escapeAttr(row.id)}">
    <span class="cm-row-label"${editing && !builtin && !fixed ? ' data-mini-action="rename-row" title="双击改名"' : ''}>${escapeHtml(row.label)}</span>
    ${locked ? '' : `<button type="button" class="cm-bump" data-mini-bump="-1" aria-label="减少 ${row.step}"${state.minusDisabled ? ' disabled' : ''}>−</button>`}
    <span class="cm-count${state.long ? ' is-long' : ''}" data-mini-count="${escapeAttr(row.id)}"${locked ? '' : ' title="双击输入次数"'}>${formatCounterCardCount(row.count)}</span>
    ${locked ? '' : `<button type="button" class="cm-bump" data-mini-bump="1" aria-label="增加 ${row.step}"${state.plusDisabled ? ' disabled' : ''}>+</button>`}
    ${locked ? '' : `<span class="cm-step" data-mini-step="${escapeAttr(row.id)}"${editing ? ' title="双击改步长"' : ''}>×${row.step}</span>`}
    ${editing && !fixed ? rowEditButtons(panel, row.id, index, builtin) : ''}
  </div>${row.id === COUNTER_ROW_MARK && panel.pokemonId !== null ? marksHtml(panel, card, 'card') : ''}`;
}

function rowEditButtons(panel: CounterPanel, rowId: string, index: number, builtin: boolean): string {
  if (counterModeFixedRows(panel.version, panel.mode)) return '';
  const swapping = panel.swapRowId === rowId;
  return `<span class="cm-row-edit">
    ${builtin ? '' : '<button type="button" data-mini-action="delete-row">删除</button>'}
    <button type="button" data-mini-action="top-row"${index === 0 ? ' disabled' : ''}>置顶</button>
    <button type="button" data-mini-action="swap-row" class="${swapping ? 'is-picked' : ''}">${swapping ? '取消交换' : '交换'}</button>
  </span>`;
}

function imageModeLabel(mode: string): string {
  return COUNTER_MINI_IMAGE_MODE_LABELS[mode] ?? mode;
}

function speciesListHtml(panel: CounterPanel): string {
  const state = speciesQueries.get(panel.key) ?? { query: '', limit: 120 };
  const kind = chosenListKind(panel);
  const ids = candidateSpecies(panel.version, panel.mode, panel.regionKey, state.query, {
    outbreakActivity: panel.regionKey === OUTBREAK_GROUP ? cardOf(panel)?.outbreakActivity ?? '' : '',
    listKind: kind,
    onLateData: () => refreshSpeciesList(panel.key),
  });
  const shown = ids.slice(0, state.limit);
  const badges = (id: number) => {
    const seen = new Set<string>();
    return candidateSpots(panel.version, panel.mode, panel.regionKey, id, kind).flatMap(spotBadges).filter((b) => !seen.has(b.text) && seen.add(b.text))
      .map((b) => `<span class="cm-badge${b.high ? ' is-high' : ''}">${escapeHtml(b.text)}</span>`).join('');
  };
  return `<ul class="cm-species-list" data-mini-species-list role="listbox"${nameDropdowns.has(panel.key) ? '' : ' hidden'}>${shown.length
    ? shown.map((id) => `<li><button type="button" data-mini-pick="${id}">#${String(id).padStart(3, '0')} ${escapeHtml(speciesNameZh(id))}${badges(id)}</button></li>`).join('')
    : '<li class="cm-empty">无匹配</li>'}</ul>`;
}

function speciesSearchHtml(panel: CounterPanel): string {
  const state = speciesQueries.get(panel.key) ?? { query: '', limit: 120 };
  return `<div class="cm-species">
    <input type="search" class="cm-species-input" data-mini-species-query placeholder="选择精灵…" value="${escapeAttr(state.query)}" aria-label="选择精灵" autocomplete="off">
    <button type="button" class="cm-species-clear" data-mini-action="clear-species" aria-label="清空"${state.query ? '' : ' hidden'}>×</button>
    ${speciesListHtml(panel)}
  </div>`;
}

/** Redraws only the species list of a panel (the search field keeps its focus and caret). */
function refreshSpeciesList(key: string): void {
  const panel = counterMiniWindows.get(key);
  const list = panelElement(key)?.querySelector<HTMLElement>('[data-mini-species-list]');
  if (!panel || !list) return;
  const top = list.scrollTop;
  const holder = document.createElement('div');
  holder.innerHTML = speciesListHtml(panel);
  const fresh = holder.firstElementChild as HTMLElement | null;
  if (!fresh) return;
  list.replaceWith(fresh);
  fresh.scrollTop = top;
}

/** Opens the species drop-down of a blank card's panel. */
export function openCounterMiniNameDropdown(key: string): void {
  if (!counterMiniWindows.has(key)) return;
  nameDropdowns.add(key);
  refreshSpeciesList(key);
}

export function closeCounterMiniNameDropdown(key: string): void {
  if (!nameDropdowns.delete(key)) return;
  panelElement(key)?.querySelector<HTMLElement>('[data-mini-species-list]')?.setAttribute('hidden', '');
}

/** The search field's clear button shows only while the field holds text. */
export function syncCounterMiniNameClearButton(key: string): void {
  const el = panelElement(key);
  const input = el?.querySelector<HTMLInputElement>('[data-mini-species-query]');
  const clear = el?.querySelector<HTMLElement>('.cm-species-clear');
  if (input && clear) clear.hidden = !input.value;
}

/** The list a panel with a switch of lists (头目 / 扭曲) shows; undefined for other modes. */
function chosenListKind(panel: CounterPanel): HuntListKind | undefined {
  const kinds = modeHuntKinds(panel.version, panel.mode);
  if (kinds.length < 2) return undefined;
  const fromPlace = parsePlaceKey(panel.regionKey)?.kind;
  if (fromPlace && kinds.includes(fromPlace)) return fromPlace;
  const picked = listKinds.get(panel.key);
  return picked && kinds.includes(picked) ? picked : kinds[0];
}

function panelRegions(panel: CounterPanel): ModeRegion[] {
  const kind = chosenListKind(panel);
  return kind ? modeRegions(panel.version, panel.mode).filter((r) => parsePlaceKey(r.key)?.kind === kind) : modeRegions(panel.version, panel.mode);
}

function regionDropdownHtml(panel: CounterPanel, regions: readonly ModeRegion[]): string {
  const item = (key: string, label: string) =>
    `<button type="button" role="option" data-mini-region-pick="${escapeAttr(key)}" aria-selected="${key === panel.regionKey}" class="${key === panel.regionKey ? 'is-on' : ''}">${escapeHtml(label)}</button>`;
  let group = '';
  const parts = [item('', '全部')];
  for (const r of regions) {
    if (r.group && r.group !== group) parts.push(`<p class="cm-region-group">${escapeHtml(r.group)}</p>`);
    group = r.group;
    parts.push(item(r.key, r.label));
  }
  return `<div class="cm-region-list" role="listbox" aria-label="${isPlaceMode(panel) ? '地点' : '区域图鉴'}">${parts.join('')}</div>`;
}

function isPlaceMode(panel: CounterPanel): boolean {
  return modeHuntKinds(panel.version, panel.mode).length > 0;
}

function regionHtml(panel: CounterPanel): string {
  const kinds = modeHuntKinds(panel.version, panel.mode);
  const place = kinds.length > 0;
  const kind = chosenListKind(panel);
  const listSwitch = kind
    ? `<span class="cm-list-switch" role="group" aria-label="地点列表">${kinds.map((k) =>
      `<button type="button" data-mini-list-kind="${k}" aria-pressed="${k === kind}" class="${k === kind ? 'is-on' : ''}">${HUNT_LIST_KIND_LABELS[k]}</button>`).join('')}</span>`
    : '';
  const regions = panelRegions(panel);
  const title = place ? '切换地点' : '切换区域图鉴';
  if (!regions.length) {
    return place ? `<div class="cm-region">${listSwitch}<span class="cm-region-title">${title}</span> <span class="cm-no-data">${NO_DATA_TEXT}</span></div>` : '';
  }
  const open = regionDropdowns.has(panel.key);
  const current = panel.regionKey ? (regions.find((r) => r.key === panel.regionKey)?.label ?? regionLabel(panel.regionKey)) : '全部';
  return `<div class="cm-region">${listSwitch}<button type="button" class="cm-region-btn" data-mini-action="region" aria-haspopup="listbox" aria-expanded="${open}" title="${title}">${title}：${escapeHtml(current)}</button>${open ? regionDropdownHtml(panel, regions) : ''}</div>${activityHtml(panel)}`;
}

/** Inside the outbreak group: the event select and its automatic match. */
function activityHtml(panel: CounterPanel): string {
  if (panel.regionKey !== OUTBREAK_GROUP) return '';
  const all = outbreakEvents();
  if (!all.length) return `<p class="cm-activity"><span>活动</span> <span class="cm-no-data">${NO_DATA_TEXT}</span></p>`;
  const chosen = cardOf(panel)?.outbreakActivity ?? '';
  const events = eventsOfSpecies(all, panel.pokemonId);
  const options = events.some((e) => e.name === chosen) || !chosen ? events : [...events, ...all.filter((e) => e.name === chosen)];
  const match = panel.pokemonId === null
    ? '<button type="button" data-mini-action="auto-activity" disabled title="先选好精灵才能自动匹配活动">自动匹配活动</button>'
    : '<button type="button" data-mini-action="auto-activity" title="按编辑卡规则自动匹配活动">自动匹配活动</button>';
  return `<div class="cm-activity"><label>活动 <select data-mini-activity><option value="">全部活动</option>${options.map((e) =>
    `<option value="${escapeAttr(e.name)}"${e.name === chosen ? ' selected' : ''}>${escapeHtml(outbreakEventLabel(e))}</option>`).join('')}</select></label>${match}</div>`;
}

/** Opens or closes the panel's list of sub-dexes or places. */
export function toggleCounterMiniRegionDropdown(key: string): void {
  if (!counterMiniWindows.has(key)) return;
  if (!regionDropdowns.delete(key)) regionDropdowns.add(key);
  rerenderMiniWindowBody(key, true);
}

export function closeCounterMiniRegionDropdown(key: string): void {
  if (regionDropdowns.delete(key)) rerenderMiniWindowBody(key, true);
}

function permutationHtml(panel: CounterPanel, card: CounterCard): string {
  const tracker = trackers.get(panel.key) ?? newPermutationTracker();
  const combos = card.mmoCombos ?? [];
  const chosen = wavesChosen(card);
  const waves = combos.length
    ? `<p class="cm-waves">第一波宝可梦数 ${card.mmoWave} 只 · 第二波头目数 ${card.mmoWave2} 只</p>`
    : `<div class="cm-waves">
        <span>第一波宝可梦数</span>${PERMUTATION_WAVES.map((n) => `<button type="button" data-mmo-wave="${n}" class="${card.mmoWave === n ? 'is-on' : ''}">${n} 只</button>`).join('')}
        <span>第二波头目数</span>${PERMUTATION_SECOND_WAVES.map((n) => `<button type="button" data-mmo-wave2="${n}" class="${card.mmoWave2 === n ? 'is-on' : ''}">${n} 只</button>`).join('')}
      </div>`;
  if (!chosen) return `<div class="cm-mmo">${waves}<p class="cm-hint">${PERMUTATION_NEEDS_WAVES}</p></div>`;
  const cursor = cursorCombo(card, tracker);
  const rows = combos.map((c) => `<div class="cm-combo${c.folded ? ' is-folded' : ''}${cursor?.id === c.id ? ' is-cursor' : ''}" data-combo="${escapeAttr(c.id)}">
      <span class="cm-combo-text">排列组合：${escapeHtml(comboText(c))}</span>
      <span class="cm-combo-done">${c.done.length}/${permutationLabels(c.tail).length}${comboFull(c) ? ' ✓' : ''}</span>
      ${c.folded ? '' : `<span class="cm-combo-labels">${permutationLabels(c.tail).map((l) => `<button type="button" data-mmo-label="${escapeAttr(l)}" class="${c.done.includes(l) ? 'is-done' : ''}">${escapeHtml(l)}</button>`).join('')}</span>`}
      <button type="button" data-mmo-delete aria-label="删除排列组合">×</button>
    </div>`).join('');
  const build = tracker.building;
  const wave = card.mmoWave ?? 9;
  const builder = build
    ? `<div class="cm-mmo-build">
        <span>剩余</span>${[0, 1, 2, 3, 4].map((t) => `<button type="button" data-mmo-tail="${t}" class="${build.tail === t ? 'is-on' : ''}">${t}</button>`).join('')}<span>只 距离法</span>
        <span class="cm-build-front">${escapeHtml(build.front.join('-') || '—')}</span>
        ${[1, 2, 3, 4].map((s) => `<button type="button" data-mmo-size="${s}"${sizeAllowed(wave, build, s) ? '' : ' disabled'}>${s}</button>`).join('')}
        <button type="button" data-mmo-build="back">退格</button>
        <button type="button" data-mmo-build="ok"${canConfirmBuild(card, build) ? '' : ' disabled'}>确定</button>
        <button type="button" data-mmo-build="cancel">取消</button>
      </div>`
    : `<button type="button" data-mmo-build="new"${combos.length >= COUNTER_MMO_COMBOS_MAX ? ' disabled' : ''}>+ 添加组合</button>`;
  const quick = quickBarText(card, tracker);
  const full = allRowsFull(card);
  const bar = quick
    ? `<div class="cm-quick"><span>${escapeHtml(quick.row)}</span><span>${escapeHtml(quick.next)}</span><span>${escapeHtml(quick.position)}</span>
        <span class="cm-quick-keys">上一行 (↑) · 下一行 (↓) · 撤销 (←) · ${full && combos.length < COUNTER_MMO_COMBOS_MAX ? '+ 添加组合' : '勾'} (Space)</span></div>`
    : `<p class="cm-hint">${PERMUTATION_EMPTY}</p>`;
  return `<div class="cm-mmo">${waves}${bar}<div class="cm-combos">${rows}</div>${builder}</div>`;
}

function allMarkNames(): string[] {
  return getDataLookups().marks.map((m) => m.name_zh).filter(Boolean);
}

function marksHtml(panel: CounterPanel, card: CounterCard, scope: MarkScope): string {
  const goal = scope === 'goal';
  const counts = (goal ? card.goal?.markCounts : card.markCounts) ?? {};
  const combos = (goal ? card.goal?.markCombos : card.markCombos) ?? [];
  const chips = [
    ...Object.entries(counts).map(([mark, n]) => {
      const done = goal && !!card.goal?.markDone?.[mark];
      return `<span class="cm-mark${done ? ' is-done' : ''}" data-mark="${escapeAttr(mark)}"${goal ? ` title="${escapeAttr(`${mark} · 双击标记已达成`)}"` : ''}>${escapeHtml(mark)} <b data-mark-number title="${goal ? `目标 ${n} 个 · 双击修改` : '双击修改'}">${n}</b></span>`;
    }),
    ...combos.map((c) => {
      const key = comboKey(c.size, c.innate);
      const done = goal && !!card.goal?.comboDone?.[key];
      return `<span class="cm-mark${done ? ' is-done' : ''}" data-combo-key="${escapeAttr(key)}"${goal ? ` title="${escapeAttr(`${c.size} + ${c.innate} · 双击标记已达成`)}"` : ''}>${escapeHtml(c.size)} + ${escapeHtml(c.innate)} <b data-mark-number title="${goal ? `目标 ${c.count} 个 · 双击修改` : '双击修改'}">${c.count}</b></span>`;
    }),
  ].join('');
  const locked = goal && !!counterModeLockedGoalMark(panel.version, panel.mode);
  let picker = '';
  if (!locked) {
    const groups = markPickerGroups(panel.version, panel.mode, allMarkNames());
    picker = `<select data-mark-add aria-label="添加证章"><option value="">＋ 添加证章</option>${groups.map((g) => `<optgroup label="${escapeAttr(g.label)}">${g.marks.map((m) => `<option value="${escapeAttr(m)}">${escapeHtml(m)}</option>`).join('')}</optgroup>`).join('')}</select>`;
    if (counterMarkPickerOptions(panel.version, panel.mode).allowCombos) {
      const innate = groups.filter((g) => g.label !== '体型证').flatMap((g) => g.marks);
      picker += `<span class="cm-combo-add">双证组合 <select data-combo-size>${SIZE_MARKS.map((m) => `<option>${escapeHtml(m)}</option>`).join('')}</select>
        <select data-combo-innate>${innate.map((m) => `<option>${escapeHtml(m)}</option>`).join('')}</select>
        <button type="button" data-mark-combo-add>+ 添加</button></span>`;
    }
  }
  return `<div class="cm-marks" data-mark-scope="${scope}"><span class="cm-marks-title">${goal ? '目标证章' : '已出证章'}</span>${chips}${picker}</div>`;
}

function goalHtml(panel: CounterPanel, card: CounterCard): string {
  const goal = card.goal ?? {};
  const duration = goal.duration ?? { value: 0, unit: 'min' as const };
  const done = !!goal.done;
  const record = recordButtonText(card);
  return `<div class="cm-goal">
    <label>目标：<input type="text" data-mini-goal-text value="${escapeAttr(goal.text ?? '')}" aria-label="目标" placeholder="例如 闪光">${FIELD_NOTE_HTML}</label>
    <label>共计用时：<input type="text" inputmode="numeric" data-mini-duration value="${duration.value || ''}" aria-label="共计用时">${FIELD_NOTE_HTML}</label>
    <button type="button" data-mini-action="duration-unit">${escapeHtml(normalizeCounterGoalDurationUnit(duration.unit))}</button>
    ${panel.pokemonId !== null ? `<button type="button" class="cm-goal-check${done ? ' is-done' : ''}" data-mini-action="goal" title="${done ? '已达成 · 点击取消' : '未达成 · 点击打钩'}">${done ? '已达成' : '完成'}</button>` : ''}
    ${done && panel.pokemonId !== null ? `<button type="button" data-mini-action="record" title="${escapeAttr(record.title)}">${record.label}</button>` : ''}
    ${done ? '' : `<button type="button" data-mini-action="restore" title="${escapeAttr(restoreTitle(card))}"${card.lastReset ? '' : ' disabled'}>恢复</button>
    <button type="button" data-mini-action="reset">重置</button>`}
  </div>`;
}

function oddsButtonHtml(panel: CounterPanel, card: CounterCard): string {
  const outcome = buildOddsHandover(panel.version, panel.mode, panel.pokemonId, card, speciesNameZh(panel.pokemonId));
  if (!outcome.ok) return `<button type="button" data-mini-odds disabled title="${escapeAttr(outcome.error)}">期望</button>`;
  const tool = oddsToolName(panel.version);
  return `<button type="button" data-mini-action="odds" data-mini-odds title="${escapeAttr(`打开「${tool}」，带入这张卡的次数`)}">期望 · ${escapeHtml(tool)}</button>`;
}

function editToolsHtml(panel: CounterPanel, card: CounterCard): string {
  if (counterModeFixedRows(panel.version, panel.mode)) return '';
  const template = counterTemplate(panel.version, panel.mode);
  const apply = applyTemplateState(card, template);
  const flash = templateFlash.get(panel.key);
  return `<div class="cm-edit-tools">
    <button type="button" data-mini-action="add-row">添加新行</button>
    <button type="button" data-mini-action="add-note">添加备注行</button>
    <button type="button" data-mini-action="save-template" title="${escapeAttr(saveTemplateTitle(panel.version, panel.mode))}">${escapeHtml(flash ?? '保存当前自定义模板')}</button>
    <button type="button" data-mini-action="apply-template" title="${escapeAttr(apply.title)}"${apply.disabled ? ' disabled' : ''}>添加已保存模板</button>
  </div>`;
}

function keyHelpHtml(): string {
  if (floatingBallAvailable()) return '';
  return `<details class="cm-keys"><summary>键盘速查</summary><dl>${COUNTER_KEY_HELP.map(([k, v]) => `<dt>${escapeHtml(k)}</dt><dd>${escapeHtml(v)}</dd>`).join('')}</dl><p>${COUNTER_KEY_HELP_STEP_HINT}</p></details>`;
}

function panelHtml(panel: CounterPanel): string {
  const card = cardOf(panel) ?? currentCard(panel.version, panel.mode, panel.target);
  panel.activeRowId = validActiveRow(card, panel.activeRowId);
  const image = counterCardImage(panel.pokemonId, card);
  const name = panelName(panel);
  const mmo = isMmo(panel);
  const time = goalDurationText(card.goal);
  return `<header class="cm-head" data-mini-drag>
      <button type="button" class="cm-thumb" data-mini-action="picture" title="点击切换贴图：${escapeAttr(imageModeLabel(card.imageMode ?? 'default'))}">
        ${panel.pokemonId === null ? '<span class="cf-blank">?</span>' : image ? `<img src="${escapeAttr(image)}" alt="">` : speciesPlaceholder(panel.pokemonId, '1x')}
      </button>
      <div class="cm-titles">
        <h3 class="cm-name" data-mini-action="rename" title="双击改名">${escapeHtml(name)}</h3>
        <span class="cm-sub">${escapeHtml(counterMiniGameLabel(panel.version))} · ${escapeHtml(counterModeLabel(panel.mode, panel.version))}${time ? ` · ${escapeHtml(time)}` : ''}${panel.regionKey ? ` · ${escapeHtml(regionLabel(panel.regionKey))}` : ''}</span>
      </div>
      ${panel.pokemonId !== null ? '<button type="button" data-mini-action="shiny" title="切换闪光贴图">✦</button>' : ''}
      ${floatingBallAvailable() ? '<button type="button" data-mini-action="ball" title="缩成悬浮球计数">◉</button>' : ''}
      ${oddsButtonHtml(panel, card)}
      ${mmo ? '' : `<button type="button" data-mini-action="edit">${panel.editing ? '保存' : '编辑'}</button>`}
      <button type="button" data-mini-action="minimize" title="最小化 · 收起到底部窗口栏">—</button>
      <button type="button" data-mini-action="close" aria-label="关闭">×</button>
    </header>
    <div class="cm-body">
      ${panel.pokemonId === null ? speciesSearchHtml(panel) : ''}
      ${regionHtml(panel)}
      ${mmo ? permutationHtml(panel, card) : ''}
      <div class="cm-rows">${card.rows.length ? card.rows.map((r, i) => rowHtml(panel, card, r, i)).join('') : '<p class="cm-empty">还没有计数行</p>'}</div>
      ${panel.editing ? editToolsHtml(panel, card) : ''}
      ${panel.pokemonId !== null && counterModeShowsGoalMarks(panel.version, panel.mode) ? marksHtml(panel, card, 'goal') : ''}
      ${goalHtml(panel, card)}
      ${keyHelpHtml()}
    </div>`;
}

function focusedInside(el: HTMLElement): boolean {
  const active = document.activeElement as HTMLElement | null;
  if (!active || !el.contains(active)) return false;
  return active.matches('input:not([type=checkbox]):not([type=radio]), textarea, select, [contenteditable="true"]');
}

export function rerenderMiniWindowBody(key: string, force = false): void {
  const panel = counterMiniWindows.get(key);
  const el = panelElement(key);
  if (!panel || !el) return;
  if (!force && focusedInside(el)) {
    syncCounterMiniWindowRow(key);
    return;
  }
  el.style.left = `${panel.x}px`;
  el.style.top = `${panel.y}px`;
  if (panel.z) el.style.zIndex = String(panel.z);
  el.hidden = panel.minimized;
  el.innerHTML = panelHtml(panel);
}

/** Patches the counts and count buttons of an open panel in place. */
export function syncCounterMiniWindowRow(key: string): void {
  const panel = counterMiniWindows.get(key);
  const el = panelElement(key);
  const card = panel ? cardOf(panel) : undefined;
  if (!panel || !el || !card) return;
  const readOnly = counterReadOnly();
  for (const row of card.rows) {
    if (isNoteRow(row)) continue;
    const rowEl = el.querySelector<HTMLElement>(`.cm-row[data-row="${cssText(row.id)}"]`);
    const count = rowEl?.querySelector<HTMLElement>('[data-mini-count]');
    if (!rowEl || !count) continue;
    const state = countButtonsState(row, { editing: panel.editing, readOnly, locked: rowCountLocked(panel.version, panel.mode, row.id) });
    count.textContent = formatCounterCardCount(row.count);
    count.classList.toggle('is-long', state.long);
    const minus = rowEl.querySelector<HTMLButtonElement>('[data-mini-bump="-1"]');
    const plus = rowEl.querySelector<HTMLButtonElement>('[data-mini-bump="1"]');
    if (minus) minus.disabled = state.minusDisabled;
    if (plus) plus.disabled = state.plusDisabled;
  }
}

/** After a count change: every open panel of the card patched, the taskbar redrawn. */
export function patchCounterMiniWindowsForTarget(version: string, mode: string, target: number): void {
  for (const panel of counterMiniWindows.values()) {
    if (panel.version === version && panel.mode === mode && panel.target === target) syncCounterMiniWindowRow(panel.key);
  }
  renderCounterTaskbar();
}

export function rerenderCounterMiniWindowsForTarget(version: string, mode: string, target: number): void {
  for (const panel of counterMiniWindows.values()) {
    if (panel.version === version && panel.mode === mode && panel.target === target) {
      panel.pokemonId = slotPokemon(version, mode, target);
      rerenderMiniWindowBody(panel.key);
    }
  }
  renderCounterTaskbar();
}

export function rerenderAllCounterMiniWindows(): void {
  for (const panel of [...counterMiniWindows.values()]) {
    const key = counterKey(panel.version, panel.mode, panel.target);
    const slotGone = panel.target < 0 && !counterState.counterExtraSlots.some((s) => s.version === panel.version && s.mode === panel.mode && s.slotSeq === -panel.target);
    if (slotGone && !counterState.counterCards[key]) {
      closeCounterMiniWindow(panel.key);
      continue;
    }
    panel.pokemonId = slotPokemon(panel.version, panel.mode, panel.target);
    rerenderMiniWindowBody(panel.key);
  }
  renderCounterTaskbar();
}

const BUMP_FRAMES: Keyframe[] = [{ transform: 'scale(1)' }, { transform: 'scale(1.25)' }, { transform: 'scale(1)' }];

/** The "bump" of a changed count (160 ms) and its taskbar number (200 ms); never forces a layout. */
function bumpAnimation(key: string, rowId: string): void {
  const el = panelElement(key)?.querySelector<HTMLElement>(`[data-mini-count="${cssText(rowId)}"]`);
  if (el && typeof el.animate === 'function') el.animate(BUMP_FRAMES, { duration: 160, easing: 'steps(3)' });
  const task = document.getElementById('counterTaskbar')?.querySelector<HTMLElement>(`[data-task-key="${key}"] [data-task-count]`);
  if (task && typeof task.animate === 'function') task.animate(BUMP_FRAMES, { duration: 200, easing: 'steps(3)' });
}

/** After any change of a card: face, panels and taskbar from the stored state. */
export function redrawCounterCardEverywhere(version: string, mode: string, target: number): void {
  panelHooks().face(version, mode, target);
  rerenderCounterMiniWindowsForTarget(version, mode, target);
}

// ---- counting ----

export function setMiniWindowActiveRow(key: string, rowId: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel) return;
  const card = cardOf(panel);
  panel.activeRowId = validActiveRow(card, rowId);
  const el = panelElement(key);
  el?.querySelectorAll('.cm-row.is-active').forEach((r) => r.classList.remove('is-active'));
  el?.querySelector(`.cm-row[data-row="${cssText(panel.activeRowId)}"]`)?.classList.add('is-active');
  renderCounterTaskbar();
}

export function moveActiveCounterMiniRow(delta: 1 | -1): void {
  const panel = counterMiniWindows.get(counterMiniActive.activeKey);
  if (!panel) return;
  if (isMmo(panel)) {
    const card = cardOf(panel);
    if (!card) return;
    trackers.set(panel.key, moveCursor(card, trackers.get(panel.key) ?? newPermutationTracker(), delta));
    rerenderMiniWindowBody(panel.key);
    return;
  }
  const card = cardOf(panel) ?? currentCard(panel.version, panel.mode, panel.target);
  setMiniWindowActiveRow(panel.key, movedActiveRow(card, panel.activeRowId, delta));
}

export function bumpMiniWindowRow(key: string, rowId: string, direction: 1 | -1): void {
  const panel = counterMiniWindows.get(key);
  if (!panel || panel.editing || counterReadOnly()) return;
  if (panel.pokemonId === null) {
    showToast('先选好精灵才能计数', 'info');
    return;
  }
  const outcome = bumpCounterRow(panel.version, panel.mode, panel.target, rowId, direction);
  if (outcome === 'unchanged') return;
  panelHooks().patchFace(panel.version, panel.mode, panel.target);
  patchCounterMiniWindowsForTarget(panel.version, panel.mode, panel.target);
  if (outcome === 'saved') bumpAnimation(key, rowId);
}

export function bumpActiveCounterMiniWindow(direction: 1 | -1): void {
  const panel = counterMiniWindows.get(counterMiniActive.activeKey);
  if (!panel) return;
  if (isMmo(panel)) {
    permutationKey(panel, direction);
    return;
  }
  bumpMiniWindowRow(panel.key, panel.activeRowId, direction);
}

function permutationKey(panel: CounterPanel, direction: 1 | -1): void {
  if (counterReadOnly()) return;
  const card = cardOf(panel);
  if (!card) return;
  const tracker = trackers.get(panel.key) ?? newPermutationTracker();
  if (direction === 1 && allRowsFull(card) && (card.mmoCombos ?? []).length < COUNTER_MMO_COMBOS_MAX) {
    trackers.set(panel.key, { ...tracker, building: { tail: 0, front: [] } });
    rerenderMiniWindowBody(panel.key);
    return;
  }
  const step = direction === 1 ? tickPermutation(card, tracker) : undoPermutation(card, tracker);
  applyTrackerStep(panel, step);
}

function applyTrackerStep(panel: CounterPanel, step: { card: CounterCard; tracker: PermutationTracker } | null): void {
  if (!step) return;
  const outcome = commitCounterCard(panel.version, panel.mode, panel.target, step.card);
  if (outcome === 'saved') trackers.set(panel.key, step.tracker);
  redrawCounterCardEverywhere(panel.version, panel.mode, panel.target);
}

export function counterKeyPlus(): void {
  bumpActiveCounterMiniWindow(1);
}

export function counterKeyMinus(): void {
  bumpActiveCounterMiniWindow(-1);
}

export function counterKeyRow(delta: 1 | -1): void {
  moveActiveCounterMiniRow(delta);
}

// ---- inline fields ----

/**
 * An inline field over a text. Text beyond `maxLength` is cut while typing,
 * and a short line under the field says so (`limitNote`, for text fields).
 * The field is gone before `save` runs, so the redraw it causes is not held
 * back by a focused field.
 */
function inlineField(anchor: HTMLElement, value: string, maxLength: number, numeric: boolean, save: (text: string) => void, limitNote = ''): void {
  const input = document.createElement('input');
  input.type = 'text';
  input.className = 'cm-inline-input';
  input.value = value;
  if (numeric) input.inputMode = 'numeric';
  const note = document.createElement('small');
  note.className = 'cm-inline-note';
  note.setAttribute('role', 'status');
  note.hidden = true;
  let finished = false;
  const finish = (commit: boolean) => {
    if (finished) return;
    finished = true;
    const text = input.value;
    input.remove();
    note.remove();
    anchor.hidden = false;
    if (commit) save(text);
  };
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      finish(true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      finish(false);
    }
    event.stopPropagation();
  });
  input.addEventListener('input', () => {
    if (numeric) {
      const typed = input.value;
      const digits = typed.replace(/\D/g, '');
      input.value = digits.slice(0, maxLength);
      const text = digits.length > maxLength ? `最多 ${maxLength} 位数字，多出的已去掉`
        : digits !== typed ? '只能填数字，其他字符已去掉'
        : limitNote && digits !== '' && Number(digits) < 1 ? limitNote : '';
      note.textContent = text;
      note.hidden = !text;
      return;
    }
    const chars = Array.from(input.value);
    if (chars.length <= maxLength) return;
    input.value = chars.slice(0, maxLength).join('');
    if (limitNote) {
      note.textContent = limitNote;
      note.hidden = false;
    }
  });
  input.addEventListener('blur', () => finish(true));
  anchor.hidden = true;
  anchor.insertAdjacentElement('afterend', input);
  input.insertAdjacentElement('afterend', note);
  input.focus();
  input.select();
}

export function startCounterMiniCountEdit(key: string, rowId: string): void {
  const panel = counterMiniWindows.get(key);
  const anchor = panelElement(key)?.querySelector<HTMLElement>(`[data-mini-count="${cssText(rowId)}"]`);
  const row = panel ? (cardOf(panel)?.rows.find((r) => r.id === rowId) as CounterCountRow | undefined) : undefined;
  if (!panel || !anchor || !row || isNoteRow(row) || rowCountLocked(panel.version, panel.mode, rowId) || counterReadOnly()) return;
  inlineField(anchor, String(row.count), 5, true, (text) => {
    const value = parseCountInput(text);
    if (value !== null) setCounterRowCount(panel.version, panel.mode, panel.target, rowId, value);
    redrawCounterCardEverywhere(panel.version, panel.mode, panel.target);
  });
}

export function startCounterMiniStepEdit(key: string, rowId: string): void {
  const panel = counterMiniWindows.get(key);
  const anchor = panelElement(key)?.querySelector<HTMLElement>(`[data-mini-step="${cssText(rowId)}"]`);
  const row = panel ? (cardOf(panel)?.rows.find((r) => r.id === rowId) as CounterCountRow | undefined) : undefined;
  if (!panel || !panel.editing || !anchor || !row || isNoteRow(row)) return;
  inlineField(anchor, String(row.step), 3, true, (text) => {
    const value = parseStepInput(text);
    if (value !== null) setCounterRowStep(panel.version, panel.mode, panel.target, rowId, value);
    redrawCounterCardEverywhere(panel.version, panel.mode, panel.target);
  }, '步长最少是 1，保存时按 1 计');
}

function refuseBlocked(text: string): boolean {
  if (!containsBlockedWord(text)) return false;
  showToast(blockedTextMessage('保存失败'), 'danger');
  return true;
}

function runEdit(panel: CounterPanel, edit: Parameters<typeof editCounterCard>[3]): boolean {
  const refusal = editCounterCard(panel.version, panel.mode, panel.target, edit);
  if (refusal && !refusal.startsWith('计数存档')) showToast(refusal, 'info');
  redrawCounterCardEverywhere(panel.version, panel.mode, panel.target);
  return !refusal;
}

/** Renames the card (6 characters) from a panel or a card face. */
export function startCounterCardRename(anchor: HTMLElement, version: string, mode: string, target: number): void {
  const card = counterState.counterCards[counterKey(version, mode, target)];
  inlineField(anchor, card?.cardName ?? '', COUNTER_CARD_NAME_INPUT_MAX, false, (text) => {
    if (refuseBlocked(text)) return;
    editCounterCard(version, mode, target, renameCard(text));
    redrawCounterCardEverywhere(version, mode, target);
  }, `卡名最多 ${COUNTER_CARD_NAME_INPUT_MAX} 个字，多出的已去掉`);
}

export function miniWindowStartRename(key: string, rowId?: string): void {
  const panel = counterMiniWindows.get(key);
  const el = panelElement(key);
  if (!panel || !el) return;
  if (!rowId) {
    const anchor = el.querySelector<HTMLElement>('.cm-name');
    if (anchor) startCounterCardRename(anchor, panel.version, panel.mode, panel.target);
    return;
  }
  const anchor = el.querySelector<HTMLElement>(`.cm-row[data-row="${cssText(rowId)}"] .cm-row-label`);
  const row = cardOf(panel)?.rows.find((r) => r.id === rowId);
  if (!anchor || !row || isNoteRow(row)) return;
  inlineField(anchor, row.label, COUNTER_ROW_LABEL_INPUT_MAX, false, (text) => {
    if (refuseBlocked(text)) return;
    runEdit(panel, renameFreeRow(rowId, text));
  }, `行名最多 ${COUNTER_ROW_LABEL_INPUT_MAX} 个字，多出的已去掉`);
}

// ---- edit mode ----

export function toggleCounterMiniEditMode(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel || counterModeFixedRows(panel.version, panel.mode)) return;
  panel.editing = !panel.editing;
  panel.swapRowId = '';
  rerenderMiniWindowBody(key, true);
}

export function miniWindowAddRow(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (panel) runEdit(panel, addFreeRow());
}

export function miniWindowAddNoteRow(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel) return;
  if (runEdit(panel, addNoteRow())) {
    const notes = panelElement(key)?.querySelectorAll<HTMLTextAreaElement>('.cm-note');
    notes?.[notes.length - 1]?.focus();
  }
}

export function miniWindowDeleteRow(key: string, rowId: string): void {
  const panel = counterMiniWindows.get(key);
  if (panel) runEdit(panel, deleteFreeRow(rowId));
}

export function miniWindowMoveRowToTop(key: string, rowId: string): void {
  const panel = counterMiniWindows.get(key);
  if (panel) runEdit(panel, moveRowToTop(rowId));
}

export function miniWindowSwapRow(key: string, rowId: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel) return;
  if (!panel.swapRowId || panel.swapRowId === rowId) {
    panel.swapRowId = panel.swapRowId === rowId ? '' : rowId;
    rerenderMiniWindowBody(key, true);
    return;
  }
  const first = panel.swapRowId;
  panel.swapRowId = '';
  runEdit(panel, swapRows(first, rowId));
}

function saveNote(panel: CounterPanel, rowId: string, text: string): void {
  if (refuseBlocked(text)) return;
  const refusal = editCounterCard(panel.version, panel.mode, panel.target, setNoteText(rowId, text));
  if (refusal) {
    // A refused write was already reported by the store; only a refused edit needs a word here.
    if (!refusal.startsWith('计数存档')) showToast('保存失败', 'danger');
    rerenderMiniWindowBody(panel.key, true);
  }
  panelHooks().face(panel.version, panel.mode, panel.target);
}

export function miniWindowSaveTemplate(key: string): void {
  const panel = counterMiniWindows.get(key);
  const card = panel ? cardOf(panel) : undefined;
  if (!panel || !card) return;
  const labels = templateLabelsOf(card, panel.version, panel.mode);
  if (!saveCounterTemplate(labels, panel.version, panel.mode)) return;
  templateFlash.set(key, templateSavedFlash(labels.length));
  rerenderMiniWindowBody(key, true);
  setTimeout(() => {
    templateFlash.delete(key);
    rerenderMiniWindowBody(key);
  }, 1400);
}

export function miniWindowApplySavedTemplate(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel) return;
  const template = counterTemplate(panel.version, panel.mode);
  changeCounterCard(panel.version, panel.mode, panel.target, (card) => appliedTemplate(card, panel.version, panel.mode, template, counterNow()));
}

export function miniWindowReset(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (panel) void resetCounterCard(panel.version, panel.mode, panel.target);
}

export function miniWindowRestore(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (panel) restoreCounterCard(panel.version, panel.mode, panel.target);
}

// ---- species, place and picture ----

export function retargetCounterMiniWindow(key: string, pokemonId: number): void {
  const panel = counterMiniWindows.get(key);
  if (!panel || panel.target > 0) return;
  const seq = -panel.target;
  const previousMode = counterState.counterMode;
  const previousVersion = counterState.counterVersion;
  // The store assigns within the board's current game and mode.
  counterState.counterVersion = panel.version;
  counterState.counterMode = panel.mode;
  const ok = assignCounterSlotPokemon(seq, pokemonId);
  counterState.counterVersion = previousVersion;
  counterState.counterMode = previousMode;
  if (!ok) return;
  panel.pokemonId = pokemonId;
  const card = cardOf(panel);
  const event = card?.outbreakActivity ? outbreakEvents().find((e) => e.name === card.outbreakActivity) : undefined;
  if (card?.outbreakActivity && !event?.species.has(pokemonId)) {
    // An event the species is not part of is cleared with the species change.
    changeCounterCard(panel.version, panel.mode, panel.target, (c) => {
      const next = { ...c };
      delete next.outbreakActivity;
      return next;
    });
  }
  speciesQueries.delete(key);
  nameDropdowns.delete(key);
  rerenderMiniWindowBody(key, true);
  panelHooks().board();
}

export function changeCounterMiniRegion(key: string, regionKey: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel) return;
  const previous = panel.regionKey;
  panel.regionKey = regionKey;
  const saved = changeCounterCard(panel.version, panel.mode, panel.target, (card) => {
    const next = { ...card };
    if (regionKey) next.regionKey = regionKey;
    else delete next.regionKey;
    if (regionKey !== 'grp_sv_dalianghuodong') delete next.outbreakActivity;
    return next;
  });
  regionDropdowns.delete(key);
  if (!saved) {
    // The store kept the old place: so does the panel (its select included).
    panel.regionKey = previous;
  }
  rerenderMiniWindowBody(key, true);
}

/** The event the card belongs to (empty: none); kept to 200 characters like the store. */
export function setCounterMiniOutbreakActivity(key: string, activity: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel) return;
  const name = Array.from(activity.trim()).slice(0, 200).join('');
  const saved = changeCounterCard(panel.version, panel.mode, panel.target, (card) => {
    const next = { ...card };
    if (name) next.outbreakActivity = name;
    else delete next.outbreakActivity;
    return next;
  });
  if (!saved) rerenderMiniWindowBody(key, true);
  else refreshSpeciesList(key);
}

/** Picks the event by the edit-card rule: the newest edit card's event of this species, else its earliest event. */
export function autoMatchCounterMiniOutbreakActivity(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel || panel.pokemonId === null) return;
  const name = autoMatchOutbreakEvent(outbreakEvents(), panel.pokemonId, allCards());
  if (!name) {
    showToast(`没有找到${speciesNameZh(panel.pokemonId)}参加过的大量出现活动`, 'info');
    return;
  }
  setCounterMiniOutbreakActivity(key, name);
  rerenderMiniWindowBody(key, true);
}

/** The 头目 / 扭曲 switch of a panel: shows that list's places and species. */
function chooseListKind(key: string, kind: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel || !modeHuntKinds(panel.version, panel.mode).includes(kind as HuntListKind)) return;
  listKinds.set(key, kind as HuntListKind);
  if (parsePlaceKey(panel.regionKey) && parsePlaceKey(panel.regionKey)?.kind !== kind) changeCounterMiniRegion(key, '');
  rerenderMiniWindowBody(key, true);
}

export function setCounterMiniImage(key: string, imageMode: string, formIndex?: number): void {
  const panel = counterMiniWindows.get(key);
  if (!panel || !COUNTER_MINI_IMAGE_MODES.includes(imageMode)) return;
  panel.imageMode = imageMode;
  if (formIndex !== undefined) panel.formIndex = formIndex;
  changeCounterCard(panel.version, panel.mode, panel.target, (card) => {
    const next = { ...card, imageMode };
    if (formIndex !== undefined) {
      if (formIndex > 0) next.formIndex = formIndex;
      else delete next.formIndex;
    }
    return next;
  });
}

/** Clicking the picture: the next picture mode, then the next form with the first mode. */
export function cycleCounterMiniImage(key: string): void {
  const panel = counterMiniWindows.get(key);
  const card = panel ? cardOf(panel) : undefined;
  if (!panel || panel.pokemonId === null) return;
  const modes = COUNTER_MINI_IMAGE_MODES;
  const forms = Math.max(1, speciesFormCount(panel.pokemonId));
  const index = modes.indexOf(card?.imageMode ?? 'default');
  const form = card?.formIndex ?? 0;
  if (index + 1 < modes.length) setCounterMiniImage(key, modes[index + 1]);
  else setCounterMiniImage(key, modes[0], (form + 1) % forms);
}

const thumbPickers = new Set<string>();

/** Holding the picture 480 ms opens the picker of forms and picture modes. */
export function openCounterMiniThumbPicker(key: string): void {
  const panel = counterMiniWindows.get(key);
  const el = panelElement(key);
  if (!panel || !el || panel.pokemonId === null) return;
  thumbPickers.add(key);
  el.querySelector('.cm-thumb-picker')?.remove();
  const forms = Math.max(1, speciesFormCount(panel.pokemonId));
  const picker = document.createElement('div');
  picker.className = 'cm-thumb-picker';
  picker.setAttribute('role', 'listbox');
  picker.innerHTML = Array.from({ length: forms }, (_, form) => {
    const name = speciesFormName(panel.pokemonId, form) || (form ? `形态 ${form}` : '默认形态');
    return `<div class="cm-thumb-form"><span>${escapeHtml(name)}</span>${COUNTER_MINI_IMAGE_MODES.map((mode) =>
      `<button type="button" data-thumb-form="${form}" data-thumb-mode="${escapeAttr(mode)}">${escapeHtml(imageModeLabel(mode))}</button>`).join('')}</div>`;
  }).join('') + '<button type="button" data-thumb-close>关闭</button>';
  el.querySelector('.cm-head')?.insertAdjacentElement('afterend', picker);
}

export function closeCounterMiniThumbPicker(key: string): void {
  thumbPickers.delete(key);
  panelElement(key)?.querySelector('.cm-thumb-picker')?.remove();
}

export function toggleCounterMiniShiny(key: string): void {
  const panel = counterMiniWindows.get(key);
  if (!panel) return;
  const swap: Record<string, string> = { default: 'shiny', shiny: 'default', home_default: 'home_shiny', home_shiny: 'home_default', sprite: 'shiny' };
  setCounterMiniImage(key, swap[cardOf(panel)?.imageMode ?? 'default'] ?? 'shiny');
}

// ---- dragging ----

export function startCounterMiniWindowDrag(key: string, event: PointerEvent): void {
  const panel = counterMiniWindows.get(key);
  const el = panelElement(key);
  if (!panel || !el) return;
  const startX = event.clientX - panel.x;
  const startY = event.clientY - panel.y;
  const size = { width: el.offsetWidth || 380, height: el.offsetHeight || 520 };
  const move = (e: PointerEvent) => {
    const pos = clampPanelPosition({ x: e.clientX - startX, y: e.clientY - startY }, area(), size);
    panel.x = pos.x;
    panel.y = pos.y;
    el.style.left = `${pos.x}px`;
    el.style.top = `${pos.y}px`;
  };
  const up = () => {
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', up);
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', up);
}

// ---- the layer's one set of handlers ----

function panelOf(target: HTMLElement): CounterPanel | null {
  const key = target.closest<HTMLElement>('.counter-mini')?.dataset.panelKey ?? '';
  return counterMiniWindows.get(key) ?? null;
}

function onLayerClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const panel = panelOf(target);
  if (!panel) return;
  const rowEl = target.closest<HTMLElement>('.cm-row');
  const rowId = rowEl?.dataset.row ?? '';
  const bump = target.closest<HTMLElement>('[data-mini-bump]');
  if (bump) {
    if (rowId) setMiniWindowActiveRow(panel.key, rowId);
    bumpMiniWindowRow(panel.key, rowId, bump.dataset.miniBump === '-1' ? -1 : 1);
    return;
  }
  const thumb = target.closest<HTMLElement>('[data-thumb-mode]');
  if (thumb) {
    setCounterMiniImage(panel.key, thumb.dataset.thumbMode ?? 'default', Number(thumb.dataset.thumbForm) || 0);
    closeCounterMiniThumbPicker(panel.key);
    return;
  }
  if (target.closest('[data-thumb-close]')) return closeCounterMiniThumbPicker(panel.key);
  const regionPick = target.closest<HTMLElement>('[data-mini-region-pick]');
  if (regionPick) return changeCounterMiniRegion(panel.key, regionPick.dataset.miniRegionPick ?? '');
  const listKind = target.closest<HTMLElement>('[data-mini-list-kind]');
  if (listKind) return chooseListKind(panel.key, listKind.dataset.miniListKind ?? '');
  const pick = target.closest<HTMLElement>('[data-mini-pick]');
  if (pick) {
    retargetCounterMiniWindow(panel.key, Number(pick.dataset.miniPick));
    return;
  }
  if (handlePermutationClick(panel, target)) return;
  if (target.closest('[data-mark-combo-add]')) {
    const strip = target.closest<HTMLElement>('[data-mark-scope]');
    const scope = (strip?.dataset.markScope ?? 'goal') as MarkScope;
    const size = strip?.querySelector<HTMLSelectElement>('[data-combo-size]')?.value ?? '';
    const innate = strip?.querySelector<HTMLSelectElement>('[data-combo-innate]')?.value ?? '';
    changeCounterCard(panel.version, panel.mode, panel.target, (card) => addCombo(card, panel.version, panel.mode, scope, size, innate));
    return;
  }
  const action = target.closest<HTMLElement>('[data-mini-action]')?.dataset.miniAction;
  switch (action) {
    case 'close': return closeCounterMiniWindow(panel.key);
    case 'minimize': return minimizeCounterMiniWindow(panel.key);
    case 'edit': return toggleCounterMiniEditMode(panel.key);
    case 'add-row': return miniWindowAddRow(panel.key);
    case 'add-note': return miniWindowAddNoteRow(panel.key);
    case 'delete-row': return miniWindowDeleteRow(panel.key, rowId);
    case 'top-row': return miniWindowMoveRowToTop(panel.key, rowId);
    case 'swap-row': return miniWindowSwapRow(panel.key, rowId);
    case 'save-template': return miniWindowSaveTemplate(panel.key);
    case 'apply-template': return miniWindowApplySavedTemplate(panel.key);
    case 'reset': return miniWindowReset(panel.key);
    case 'restore': return miniWindowRestore(panel.key);
    case 'goal': {
      void toggleCounterGoalDone(panel.version, panel.mode, panel.target);
      return;
    }
    case 'record': return panelHooks().openRecord(panel.version, panel.mode, panel.target);
    case 'picture': {
      if (thumbHeld) {
        thumbHeld = false;
        return;
      }
      return cycleCounterMiniImage(panel.key);
    }
    case 'shiny': return toggleCounterMiniShiny(panel.key);
    case 'region': return toggleCounterMiniRegionDropdown(panel.key);
    case 'auto-activity': return autoMatchCounterMiniOutbreakActivity(panel.key);
    case 'clear-species': {
      speciesQueries.set(panel.key, { query: '', limit: 120 });
      const input = panelElement(panel.key)?.querySelector<HTMLInputElement>('[data-mini-species-query]');
      if (input) {
        input.value = '';
        input.focus();
      }
      syncCounterMiniNameClearButton(panel.key);
      return openCounterMiniNameDropdown(panel.key);
    }
    case 'ball': return handCounterPanelToBall(panel.key);
    case 'duration-unit': {
      changeCounterCard(panel.version, panel.mode, panel.target, (card) => {
        const goal = { ...(card.goal ?? {}) };
        const value = goal.duration?.value ?? 0;
        const unit = nextCounterGoalDurationUnit(goal.duration?.unit);
        goal.duration = { value, unit };
        return { ...card, goal };
      });
      return;
    }
    case 'odds': {
      const card = cardOf(panel);
      const outcome = buildOddsHandover(panel.version, panel.mode, panel.pokemonId, card, speciesNameZh(panel.pokemonId));
      if (outcome.ok) openToolWithHandover(outcome.toolKey, outcome.handover);
      else showToast(outcome.error, 'info');
      return;
    }
    default:
      if (rowId && !target.closest('button, textarea, input, select')) setMiniWindowActiveRow(panel.key, rowId);
  }
}

function handlePermutationClick(panel: CounterPanel, target: HTMLElement): boolean {
  const card = cardOf(panel);
  if (!card || !isMmo(panel)) return false;
  const tracker = trackers.get(panel.key) ?? newPermutationTracker();
  const wave = target.closest<HTMLElement>('[data-mmo-wave]');
  const wave2 = target.closest<HTMLElement>('[data-mmo-wave2]');
  if (wave || wave2) {
    changeCounterCard(panel.version, panel.mode, panel.target, (c) =>
      setWaves(c, wave ? Number(wave.dataset.mmoWave) : undefined, wave2 ? Number(wave2.dataset.mmoWave2) : undefined));
    return true;
  }
  const comboId = target.closest<HTMLElement>('[data-combo]')?.dataset.combo ?? '';
  const label = target.closest<HTMLElement>('[data-mmo-label]');
  if (label && comboId) {
    applyTrackerStep(panel, togglePermutationLabel(card, tracker, comboId, label.dataset.mmoLabel ?? ''));
    return true;
  }
  if (target.closest('[data-mmo-delete]') && comboId) {
    const combo = card.mmoCombos?.find((c) => c.id === comboId);
    if (combo) {
      void confirmDialog({ title: '删除排列组合', message: deleteComboMessage(combo), confirmText: '删除', tone: 'danger' }).then((ok) => {
        const fresh = cardOf(panel);
        if (ok && fresh) applyTrackerStep(panel, deleteCombo(fresh, trackers.get(panel.key) ?? newPermutationTracker(), comboId));
      });
    }
    return true;
  }
  const wavesize = card.mmoWave ?? 9;
  const tail = target.closest<HTMLElement>('[data-mmo-tail]');
  const size = target.closest<HTMLElement>('[data-mmo-size]');
  const build = target.closest<HTMLElement>('[data-mmo-build]')?.dataset.mmoBuild;
  if (tail && tracker.building) tracker.building = setBuildTail(wavesize, tracker.building, Number(tail.dataset.mmoTail));
  else if (size && tracker.building) tracker.building = addBuildSize(wavesize, tracker.building, Number(size.dataset.mmoSize));
  else if (build === 'new') tracker.building = { tail: 0, front: [] };
  else if (build === 'back' && tracker.building) tracker.building = backspaceBuild(tracker.building);
  else if (build === 'cancel') tracker.building = null;
  else if (build === 'ok' && tracker.building) {
    const next = confirmBuild(card, tracker.building, generatedId('m-', '-'));
    if (next && commitCounterCard(panel.version, panel.mode, panel.target, next) === 'saved') tracker.building = null;
    redrawCounterCardEverywhere(panel.version, panel.mode, panel.target);
    return true;
  } else return false;
  trackers.set(panel.key, tracker);
  rerenderMiniWindowBody(panel.key, true);
  return true;
}

function handleMarkDblClick(panel: CounterPanel, target: HTMLElement): boolean {
  const chip = target.closest<HTMLElement>('[data-mark], [data-combo-key]');
  if (!chip) return false;
  const scope = (chip.closest<HTMLElement>('[data-mark-scope]')?.dataset.markScope ?? 'goal') as MarkScope;
  const mark = chip.dataset.mark;
  const combo = chip.dataset.comboKey;
  const number = target.closest<HTMLElement>('[data-mark-number]');
  if (number) {
    inlineField(number, number.textContent ?? '', 3, true, (text) => {
      if (!/\d/.test(text)) return redrawCounterCardEverywhere(panel.version, panel.mode, panel.target);
      changeCounterCard(panel.version, panel.mode, panel.target, (card) =>
        mark !== undefined ? setMarkNumber(card, panel.version, panel.mode, scope, mark, Number(text)) : setComboNumber(card, scope, combo ?? '', Number(text)));
    });
    return true;
  }
  if (scope !== 'goal') return true;
  changeCounterCard(panel.version, panel.mode, panel.target, (card) =>
    mark !== undefined ? toggleGoalMarkDone(card, mark) : toggleGoalComboDone(card, combo ?? ''));
  return true;
}

function onLayerDblClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const panel = panelOf(target);
  if (!panel) return;
  if (handleMarkDblClick(panel, target)) return;
  const rowId = target.closest<HTMLElement>('.cm-row')?.dataset.row ?? '';
  if (target.closest('[data-mini-count]')) return startCounterMiniCountEdit(panel.key, rowId);
  if (target.closest('[data-mini-step]')) return startCounterMiniStepEdit(panel.key, rowId);
  const action = target.closest<HTMLElement>('[data-mini-action]')?.dataset.miniAction;
  if (action === 'rename') return miniWindowStartRename(panel.key);
  if (action === 'rename-row') return miniWindowStartRename(panel.key, rowId);
}

function onLayerChange(event: Event): void {
  const target = event.target as HTMLElement;
  const panel = panelOf(target);
  if (!panel) return;
  if (target instanceof HTMLTextAreaElement && target.dataset.note) return saveNote(panel, target.dataset.note, target.value);
  if (target instanceof HTMLSelectElement && target.dataset.miniActivity !== undefined) return setCounterMiniOutbreakActivity(panel.key, target.value);
  if (target instanceof HTMLSelectElement && target.dataset.markAdd !== undefined && target.value) {
    const scope = (target.closest<HTMLElement>('[data-mark-scope]')?.dataset.markScope ?? 'goal') as MarkScope;
    const mark = target.value;
    changeCounterCard(panel.version, panel.mode, panel.target, (card) => addMark(card, panel.version, panel.mode, scope, mark));
    return;
  }
  if (target instanceof HTMLInputElement && target.dataset.miniGoalText !== undefined) {
    const text = Array.from(target.value.trim()).slice(0, COUNTER_GOAL_TEXT_MAX).join('');
    if (refuseBlocked(text)) return;
    const saved = changeCounterCard(panel.version, panel.mode, panel.target, (card) => {
      const goal = { ...(card.goal ?? {}) };
      if (text) goal.text = text;
      else delete goal.text;
      return { ...card, goal };
    });
    // The focused field is not redrawn by a normal redraw: a refused save must not leave it showing unsaved text.
    if (!saved) rerenderMiniWindowBody(panel.key, true);
    return;
  }
  if (target instanceof HTMLInputElement && target.dataset.miniDuration !== undefined) {
    const value = Math.max(0, Math.min(999, Math.floor(Number(target.value) || 0)));
    const saved = changeCounterCard(panel.version, panel.mode, panel.target, (card) => {
      const goal = { ...(card.goal ?? {}) };
      const unit = normalizeCounterGoalDurationUnit(goal.duration?.unit);
      if (value > 0 || unit !== 'min') goal.duration = { value, unit };
      else delete goal.duration;
      return { ...card, goal };
    });
    if (!saved) rerenderMiniWindowBody(panel.key, true);
  }
}

/** The panel's own text fields: cut to their length while typing, with the line that says so. */
function limitPanelField(target: HTMLElement, composing: boolean): boolean {
  if (target instanceof HTMLInputElement && target.dataset.miniGoalText !== undefined) {
    limitFieldLength(target, COUNTER_GOAL_TEXT_MAX, lengthCutNote('目标', COUNTER_GOAL_TEXT_MAX), composing);
    return true;
  }
  if (target instanceof HTMLTextAreaElement && target.dataset.note) {
    limitFieldLength(target, COUNTER_NOTE_MAX, lengthCutNote('备注', COUNTER_NOTE_MAX), composing);
    return true;
  }
  if (target instanceof HTMLInputElement && target.dataset.miniDuration !== undefined) {
    const { value, note } = wholeNumberInput(target.value, 0, 999, '用时');
    target.value = value;
    showFieldNote(target, note);
    return true;
  }
  return false;
}

function onLayerInput(event: Event): void {
  const target = event.target as HTMLElement;
  const panel = panelOf(target);
  if (panel && limitPanelField(target, (event as InputEvent).isComposing === true)) return;
  if (!panel || !(target instanceof HTMLInputElement) || target.dataset.miniSpeciesQuery === undefined) return;
  speciesQueries.set(panel.key, { query: target.value, limit: 120 });
  nameDropdowns.add(panel.key);
  syncCounterMiniNameClearButton(panel.key);
  refreshSpeciesList(panel.key);
}

function onLayerScroll(event: Event): void {
  const list = event.target as HTMLElement;
  if (!list.matches?.('[data-mini-species-list]')) return;
  const panel = panelOf(list);
  if (!panel) return;
  if (list.scrollHeight - list.scrollTop - list.clientHeight > 120) return;
  const state = speciesQueries.get(panel.key) ?? { query: '', limit: 120 };
  state.limit += 120;
  speciesQueries.set(panel.key, state);
  refreshSpeciesList(panel.key);
}

let thumbTimer: ReturnType<typeof setTimeout> | null = null;
let thumbHeld = false;

function cancelThumbHold(): void {
  if (thumbTimer) clearTimeout(thumbTimer);
  thumbTimer = null;
}

function onLayerPointerDown(event: PointerEvent): void {
  const target = event.target as HTMLElement;
  const panel = panelOf(target);
  if (!panel) return;
  if (target.closest('[data-mini-action="picture"]')) {
    cancelThumbHold();
    thumbHeld = false;
    const key = panel.key;
    thumbTimer = setTimeout(() => {
      thumbTimer = null;
      thumbHeld = true;
      openCounterMiniThumbPicker(key);
    }, 480);
  }
  if (counterMiniActive.activeKey !== panel.key || counterMiniActive.idle) focusCounterMiniWindow(panel.key);
  if (target.closest('[data-mini-drag]') && !target.closest('button, input, select, textarea')) startCounterMiniWindowDrag(panel.key, event);
}

/** The species field opens its drop-down when focused; Escape there closes the drop-down first, then the lists of places. */
function onLayerFocusIn(event: FocusEvent): void {
  const target = event.target as HTMLElement;
  const panel = panelOf(target);
  if (panel && target instanceof HTMLInputElement && target.dataset.miniSpeciesQuery !== undefined && !nameDropdowns.has(panel.key)) {
    openCounterMiniNameDropdown(panel.key);
  }
}

function onLayerKeyDown(event: KeyboardEvent): void {
  if (event.key !== 'Escape') return;
  const panel = panelOf(event.target as HTMLElement);
  if (!panel) return;
  if ((event.target as HTMLElement).dataset?.miniSpeciesQuery !== undefined && nameDropdowns.has(panel.key)) {
    closeCounterMiniNameDropdown(panel.key);
  } else if (regionDropdowns.has(panel.key)) {
    closeCounterMiniRegionDropdown(panel.key);
  } else return;
  event.preventDefault();
  event.stopPropagation();
}

function bindLayer(el: HTMLElement): void {
  el.addEventListener('click', onLayerClick);
  el.addEventListener('focusin', onLayerFocusIn);
  el.addEventListener('keydown', onLayerKeyDown);
  el.addEventListener('dblclick', onLayerDblClick);
  el.addEventListener('change', onLayerChange);
  el.addEventListener('input', onLayerInput);
  el.addEventListener('scroll', onLayerScroll, true);
  el.addEventListener('pointerdown', onLayerPointerDown);
  el.addEventListener('pointerup', cancelThumbHold);
  el.addEventListener('pointerleave', cancelThumbHold, true);
}

/** A press outside every counter element makes the board idle until a panel is clicked. */
export function bindCounterIdle(doc: Document = document): void {
  doc.addEventListener('pointerdown', (event) => {
    const target = event.target as HTMLElement | null;
    if (target?.closest?.('.counter-mini, .counter-face, .counter-taskbar, .toast-stack, #confirmDialog, .counter-record')) return;
    counterMiniActive.idle = true;
  }, true);
}

/** Test hook: closes every panel. */
export function resetCounterPanelsForTests(): void {
  for (const key of [...counterMiniWindows.keys()]) closeCounterMiniWindow(key);
  counterMiniActive.activeKey = '';
  counterMiniActive.idle = false;
  panelSeq = 0;
}

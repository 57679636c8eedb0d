// The "计数" view: game and mode tabs, filters, the grid of card faces and
// stacks, the group drawer and the card faces' controls. Thin: every rule
// lives in the DOM-free modules it calls.

import { filterBarFor, contentSectionFor, activeView } from '../../app/views';
import { readViewMemory, rememberView } from '../../shared/state/ui-prefs';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { VERSION_PLATFORMS, cardVersion } from '../../shared/rules/versions';
import { showToast } from '../../shared/ui/toast';
import {
  COUNTER_MODE_ALL,
  counterAddButtonLabel,
  counterKey,
  counterModeHasBlank,
  counterPanel,
  counterPanelModeList,
  counterState,
  createBlankCounterCard,
  deleteCounterCard,
  counterModeIconHtml,
  counterTrashButtonTitle,
  formatCounterCardCount,
  isNoteRow,
  openCounterTrashPanel,
} from '../counter';
import {
  changeCounterCard,
  counterReadOnly,
  normalizePinsBeforeDrawing,
  recentlyReset,
  resetCounterCard,
  restoreCounterCard,
  toggleCounterCardPinned,
  toggleCounterGoalDone,
} from './actions';
import { bumpCounterRow, countButtonsState } from './counting';
import {
  allCounterBlankSlots,
  counterCardDescriptors,
  descriptorGroupKey,
  emptyBoardText,
  groupedCounterCardDescriptors,
  type CounterDescriptor,
  type CounterGroup,
} from './descriptors';
import { cardFaceHtml, faceElementId, faceTooltip, type FaceContext } from './face';
import {
  floatingBallAvailable,
  handCounterPanelToBall,
  openCounterMiniWindow,
  patchCounterMiniWindowsForTarget,
  startCounterCardRename,
} from './panels';
import { reorderGroupSlots } from './pins';
import {
  boardSpecies, counterCardImage, huntLists, modeHuntKinds, modeRegions, outbreakEvents, regionLabel, regionalDexNumber,
  speciesFormName, speciesNameZh, type ModeRegion,
} from './species';
import { NO_DATA_TEXT, outbreakEventLabel, placesWithin } from './places';
import { OUTBREAK_GROUP } from '../../shared/rules/versions';
import { saveCounterBoard } from '../counter';

export interface BoardHooks {
  openRecord(version: string, mode: string, target: number): void;
}

let boardHooks: BoardHooks = { openRecord: () => {} };

export function setBoardHooks(next: BoardHooks): void {
  boardHooks = next;
}

let lastDescriptors: CounterDescriptor[] = [];
let lastGroups: CounterGroup[] = [];
let openGroupKey = '';
let bound = false;

function descriptorByKey(key: string): CounterDescriptor | undefined {
  return lastDescriptors.find((d) => d.key === key);
}

function faceContext(d: CounterDescriptor, stackSize: number): FaceContext {
  const speciesName = d.pokemonId === null ? '' : speciesNameZh(d.pokemonId);
  const name = d.card?.cardName || (d.pokemonId === null ? '未选择精灵' : speciesName);
  return {
    name,
    speciesName,
    image: counterCardImage(d.pokemonId, d.card),
    formName: speciesFormName(d.pokemonId, d.card?.formIndex ?? 0),
    regionName: regionLabel(d.card?.regionKey ?? ''),
    ...faceDexNumber(d),
    stackSize,
    readOnly: counterReadOnly(),
    showBall: floatingBallAvailable(),
    recentlyReset: recentlyReset(d.key),
    fadeDone: !counterState.counterCompletionFilter,
  };
}

/** The regional number a face shows: in the card's own regional dex, else in the dex the board's filter chose. */
function faceDexNumber(d: CounterDescriptor): { regionalNumber: number | null; regionalDexName: string } {
  for (const key of [d.card?.regionKey ?? '', counterState.counterRegionFilter]) {
    const n = regionalDexNumber(key, d.pokemonId);
    if (n !== null) return { regionalNumber: n, regionalDexName: regionLabel(key) };
  }
  return { regionalNumber: null, regionalDexName: '' };
}

// ---- filters ----

/** A filter chip's class and pressed state: a chosen chip is marked for the eye and for assistive technology. */
function chipAttrs(on: boolean): string {
  return `class="chip${on ? ' active' : ''}" aria-pressed="${on ? 'true' : 'false'}"`;
}

function platformOf(version: string): string {
  return cardVersion(version)?.platform ?? 'NS';
}

function filtersHtml(): string {
  const s = counterState;
  const platform = platformOf(s.counterVersion);
  const platforms = VERSION_PLATFORMS.map((p) => {
    const enabled = p.versions.some((v) => counterPanel(v));
    return `<button type="button" ${chipAttrs(p.platform === platform)} data-counter-platform="${escapeAttr(p.platform)}"${enabled ? '' : ' disabled'}>${escapeHtml(p.platform)}</button>`;
  }).join('');
  const games = (VERSION_PLATFORMS.find((p) => p.platform === platform)?.versions ?? []).map((v) => {
    const panel = counterPanel(v);
    return `<button type="button" ${chipAttrs(v === s.counterVersion)} data-counter-version="${escapeAttr(v)}"${panel ? '' : ' disabled'}>${escapeHtml(panel?.label ?? cardVersion(v)?.label ?? v)}</button>`;
  }).join('');
  const modes = [{ key: COUNTER_MODE_ALL, label: '全部' }, ...counterPanelModeList(s.counterVersion)].map((m) =>
    `<button type="button" ${chipAttrs(m.key === s.counterMode)} data-counter-mode="${escapeAttr(m.key)}">${m.key === COUNTER_MODE_ALL ? '' : counterModeIconHtml(m.key)}${escapeHtml(m.label)}</button>`).join('');
  const regionTitle = s.counterVersion === 'pla' ? '子地区筛选' : '子图鉴筛选';
  const completion = [['', '全部'], ['pending', '进行中'], ['done', '已完成']].map(([v, label]) =>
    `<button type="button" ${chipAttrs(s.counterCompletionFilter === v)} data-counter-completion="${v}">${label}</button>`).join('');
  const blanks = allCounterBlankSlots(s.counterExtraSlots).length;
  const filtered = !!(s.counterQuery || s.counterRegionFilter);
  const mode = s.counterMode;
  const canAdd = mode !== COUNTER_MODE_ALL && !counterModeHasBlank(s.counterExtraSlots, s.counterVersion, mode);
  return `<div class="filter-section"><h3>游戏</h3><div class="chip-grid">${platforms}</div><div class="chip-grid">${games}</div></div>
  <div class="filter-section"><h3>计数类型</h3><div class="chip-grid">${modes}</div></div>
  <div class="filter-section"><h3>完成情况</h3><div class="chip-grid">${completion}</div></div>
  <div class="filter-section"><label>搜索 <input type="search" data-counter-query value="${escapeAttr(s.counterQuery)}" placeholder="中文名 / 英文名 / 卡名 / 编号"></label></div>
  ${regionFilterHtml(regionTitle)}
  ${blanks ? `<div class="counter-blank-tray"><strong>未选择精灵</strong> <span>${blanks} 张</span><p>显示「?」的计数卡还没选精灵，不能计数；点卡片选好精灵后恢复正常${filtered ? '（已列出所有版本 / 类型里的）' : ''}</p><button type="button" data-counter-blank-only>${s.counterBlankOnly ? '看全部卡片' : '只看未选择'}</button></div>` : ''}
  <button type="button" class="ns-px-btn counter-add" data-counter-add${canAdd ? '' : ' disabled'} title="${escapeAttr(mode === COUNTER_MODE_ALL ? '请先选择计数类型' : counterAddButtonLabel(s.counterExtraSlots, s.counterVersion, mode))}">添加计数卡片</button>`;
}

function shownModes(): string[] {
  const s = counterState;
  return s.counterMode === COUNTER_MODE_ALL ? counterPanelModeList(s.counterVersion).map((m) => m.key) : [s.counterMode];
}

function regionOptions(): ModeRegion[] {
  const out: ModeRegion[] = [];
  for (const mode of shownModes()) for (const r of modeRegions(counterState.counterVersion, mode)) if (!out.some((o) => o.key === r.key)) out.push(r);
  return out;
}

/** `<option>`s of regions, the grouped ones (maps of a location list) under their heading. */
export function regionOptionsHtml(regions: readonly ModeRegion[], chosen: string): string {
  const option = (r: ModeRegion) => `<option value="${escapeAttr(r.key)}"${r.key === chosen ? ' selected' : ''}>${escapeHtml(r.label)}</option>`;
  const blocks: { group: string; items: ModeRegion[] }[] = [];
  for (const r of regions) {
    const last = blocks.at(-1);
    if (last && last.group === r.group) last.items.push(r);
    else blocks.push({ group: r.group, items: [r] });
  }
  return blocks.map((b) => (b.group
    ? `<optgroup label="${escapeAttr(b.group)}">${b.items.map(option).join('')}</optgroup>`
    : b.items.map(option).join(''))).join('');
}

/**
 * The sub-dex filter, the second row of places within a chosen map, and the
 * outbreak event under the outbreak group. A mode whose location list has no
 * records says so instead of showing an empty control.
 */
function regionFilterHtml(title: string): string {
  const s = counterState;
  const regions = regionOptions();
  const placeModes = shownModes().some((mode) => modeHuntKinds(s.counterVersion, mode).length > 0);
  if (!regions.length) {
    return placeModes ? `<div class="filter-section counter-region-filter"><span>${title}</span> <span class="counter-no-data">${NO_DATA_TEXT}</span></div>` : '';
  }
  const places = placesWithin(s.counterRegionFilter, huntLists());
  const placeRow = places.length
    ? `<div class="chip-grid counter-subregion" aria-label="地点">${[{ key: '', label: '全部' }, ...places].map((p) =>
      `<button type="button" ${chipAttrs(s.counterSubRegionFilter === p.key)} data-counter-subregion="${escapeAttr(p.key)}">${escapeHtml(p.label)}</button>`).join('')}</div>`
    : '';
  return `<div class="filter-section counter-region-filter"><label>${title} <select data-counter-region><option value="">全部</option>${regionOptionsHtml(regions, s.counterRegionFilter)}</select></label>${placeRow}${s.counterRegionFilter === OUTBREAK_GROUP ? activityFilterHtml() : ''}</div>`;
}

function activityFilterHtml(): string {
  const events = outbreakEvents();
  if (!events.length) return `<p class="counter-activity"><span>活动</span> <span class="counter-no-data">${NO_DATA_TEXT}</span></p>`;
  const chosen = counterState.counterOutbreakActivity;
  return `<label class="counter-activity">活动 <select data-counter-activity><option value="">全部活动</option>${events.map((e) =>
    `<option value="${escapeAttr(e.name)}"${e.name === chosen ? ' selected' : ''}>${escapeHtml(outbreakEventLabel(e))}</option>`).join('')}</select></label>`;
}

/** A filter value that is no longer offered is cleared; a mode not offered falls back to all. */
function settleFilters(): void {
  const s = counterState;
  if (!counterPanel(s.counterVersion)) s.counterVersion = 'sv';
  if (s.counterMode !== COUNTER_MODE_ALL && !counterPanelModeList(s.counterVersion).some((m) => m.key === s.counterMode)) s.counterMode = COUNTER_MODE_ALL;
  if (s.counterRegionFilter && !regionOptions().some((r) => r.key === s.counterRegionFilter)) s.counterRegionFilter = '';
  if (s.counterSubRegionFilter && !placesWithin(s.counterRegionFilter, huntLists()).some((p) => p.key === s.counterSubRegionFilter)) s.counterSubRegionFilter = '';
  if (s.counterRegionFilter !== OUTBREAK_GROUP || !outbreakEvents().some((e) => e.name === s.counterOutbreakActivity)) s.counterOutbreakActivity = '';
  if (s.counterBlankOnly && !allCounterBlankSlots(s.counterExtraSlots).length) s.counterBlankOnly = false;
}

// ---- the grid ----

function groupHtml(group: CounterGroup): string {
  const first = group.items[0];
  return cardFaceHtml(first, faceContext(first, group.items.length)).replace('<article ', `<article data-group="${escapeAttr(group.key)}" `);
}

function boardBody(section: HTMLElement): HTMLElement {
  return section.querySelector<HTMLElement>('[data-view-body]') ?? section;
}

// The grid is drawn a page of faces at a time: the first page at once, the next
// when the end of the drawn part comes within reach of the screen. A full board
// of a thousand cards so opens as fast as a short one. A face not drawn yet has
// nothing to update; it is drawn from the current data when its page comes.
export const BOARD_PAGE_SIZE = 60;
const PAGE_AHEAD_PX = 800;
let drawnGroups = 0;
let drawnBoard = '';
let pageObserver: IntersectionObserver | null = null;

/** What the grid shows: a redraw of the same board keeps the pages already drawn. */
function boardIdentity(): string {
  const s = counterState;
  return [s.counterVersion, s.counterMode, s.counterCompletionFilter, s.counterQuery, s.counterRegionFilter, s.counterOutbreakActivity, s.counterBlankOnly].join('\u0001');
}

function drawMoreFaces(grid: HTMLElement, upTo: number): void {
  grid.querySelector(':scope > .counter-grid-more')?.remove();
  const next = lastGroups.slice(drawnGroups, Math.max(upTo, drawnGroups));
  if (next.length) grid.insertAdjacentHTML('beforeend', next.map(groupHtml).join(''));
  drawnGroups += next.length;
  if (drawnGroups >= lastGroups.length) return;
  if (typeof IntersectionObserver !== 'function') {
    drawMoreFaces(grid, lastGroups.length);
    return;
  }
  const more = document.createElement('div');
  more.className = 'counter-grid-more';
  more.setAttribute('aria-hidden', 'true');
  grid.append(more);
  pageObserver ??= new IntersectionObserver((entries) => {
    const seen = entries.find((entry) => entry.isIntersecting);
    const target = seen?.target as HTMLElement | undefined;
    const parent = target?.parentElement;
    if (!target || !parent) return;
    pageObserver?.unobserve(target);
    drawMoreFaces(parent, drawnGroups + BOARD_PAGE_SIZE);
  }, { rootMargin: `${PAGE_AHEAD_PX}px 0px` });
  pageObserver.observe(more);
}

/** Redraws the whole board: filters and grid. */
export function renderCounterBoard(): void {
  const section = contentSectionFor('counter');
  const bar = filterBarFor('counter');
  if (!section) return;
  settleFilters();
  normalizePinsBeforeDrawing();
  if (bar) bar.innerHTML = filtersHtml();
  renderCounterListHead(section);
  lastDescriptors = counterCardDescriptors(counterState.counterExtraSlots, counterState.counterCards, counterState, boardSpecies);
  lastGroups = groupedCounterCardDescriptors(lastDescriptors);
  const body = boardBody(section);
  const identity = boardIdentity();
  const keep = identity === drawnBoard ? Math.max(drawnGroups, BOARD_PAGE_SIZE) : BOARD_PAGE_SIZE;
  drawnBoard = identity;
  drawnGroups = 0;
  pageObserver?.disconnect();
  if (lastGroups.length) {
    body.innerHTML = '<div class="counter-grid"></div>';
    drawMoreFaces(body.firstElementChild as HTMLElement, keep);
  } else {
    body.innerHTML = `<p class="view-empty">${escapeHtml(emptyBoardText(counterState, !!counterPanel(counterState.counterVersion)))}</p>`;
  }
  if (openGroupKey) renderGroupDrawer();
  bindBoard(section, bar);
}

/** The statistics strip of the view: the bin button with the number of entries. */
export function renderCounterListHead(section: HTMLElement): void {
  const head = section.querySelector<HTMLElement>('[data-list-head]');
  if (!head) return;
  const n = counterState.counterTrash.length;
  head.innerHTML = `<button type="button" id="counterTrashButton" class="counter-trash-btn" title="${escapeAttr(counterTrashButtonTitle(n))}">回收站${n ? `<span class="counter-trash-badge">${n}</span>` : ''}</button>`;
}

/** Redraws one card's face in place (the group's cover when it is in a stack). */
export function renderCounterFace(version: string, mode: string, target: number): void {
  const key = counterKey(version, mode, target);
  const d = descriptorByKey(key);
  const el = document.getElementById(faceElementId(key));
  if (!d || !el) return;
  d.card = counterState.counterCards[key];
  const group = lastGroups.find((g) => g.items.includes(d));
  if (!group || group.items[0] !== d) {
    if (openGroupKey) renderGroupDrawer();
    return;
  }
  const holder = document.createElement('div');
  holder.innerHTML = groupHtml(group);
  const fresh = holder.firstElementChild;
  if (fresh) el.replaceWith(fresh);
}

/**
 * After a count change: the cover face's numbers, button states and tooltip
 * patched in place (no new markup), or a full redraw of the face when the
 * card is not the cover or the face is missing.
 */
export function patchCounterFaceCounts(version: string, mode: string, target: number): void {
  const key = counterKey(version, mode, target);
  const d = descriptorByKey(key);
  const el = document.getElementById(faceElementId(key));
  if (!d || !el) return renderCounterFace(version, mode, target);
  d.card = counterState.counterCards[key];
  const group = lastGroups.find((g) => g.items.includes(d));
  if (!group || group.items[0] !== d) return renderCounterFace(version, mode, target);
  const readOnly = counterReadOnly();
  for (const row of d.card?.rows ?? []) {
    if (isNoteRow(row)) continue;
    const count = el.querySelector<HTMLElement>(`[data-count-for="${cssText(row.id)}"]`);
    if (!count) continue;
    const state = countButtonsState(row, { readOnly });
    count.textContent = formatCounterCardCount(row.count);
    count.classList.toggle('is-long', state.long);
    const minus = el.querySelector<HTMLButtonElement>(`[data-face-bump="-1"][data-row="${cssText(row.id)}"]`);
    const plus = el.querySelector<HTMLButtonElement>(`[data-face-bump="1"][data-row="${cssText(row.id)}"]`);
    if (minus) minus.disabled = state.minusDisabled;
    if (plus) plus.disabled = state.plusDisabled;
  }
  el.dataset.tip = faceTooltip(d, faceContext(d, group.items.length));
}

function cssText(value: string): string {
  return value.replace(/["\\]/g, '\\$&').replace(/\n/g, '\\a ').replace(/\r/g, '\\d ');
}

// ---- group drawer ----

function renderGroupDrawer(): void {
  const group = lastGroups.find((g) => g.key === openGroupKey);
  let drawer = document.getElementById('counterGroupDrawer');
  if (!group) {
    drawer?.remove();
    openGroupKey = '';
    return;
  }
  if (!drawer) {
    drawer = document.createElement('aside');
    drawer.id = 'counterGroupDrawer';
    drawer.className = 'counter-group-drawer';
    drawer.setAttribute('role', 'dialog');
    drawer.setAttribute('aria-label', '同种计数卡');
    document.body.appendChild(drawer);
    drawer.addEventListener('click', onDrawerClick);
    drawer.addEventListener('dragstart', (event) => {
      const key = (event.target as HTMLElement).closest<HTMLElement>('[data-drawer-key]')?.dataset.drawerKey ?? '';
      draggedKey = key;
      event.dataTransfer?.setData('text/plain', key);
    });
    drawer.addEventListener('dragover', (event) => {
      if (draggedKey) event.preventDefault();
    });
    drawer.addEventListener('drop', (event) => {
      event.preventDefault();
      const overKey = (event.target as HTMLElement).closest<HTMLElement>('[data-drawer-key]')?.dataset.drawerKey ?? '';
      moveInOpenGroup(draggedKey, overKey);
      draggedKey = '';
    });
  }
  drawer.innerHTML = `<header><p>共 ${group.items.length} 张独立计数卡 · 第一张是默认（封面 / 「打开默认」）</p><button type="button" data-drawer="close" aria-label="关闭">×</button></header>
    <ol>${group.items.map((d, i) => {
      const ctx = faceContext(d, 1);
      const rows = (d.card?.rows ?? []).filter((r) => !('type' in r)).slice(0, 3) as { label: string; count: number }[];
      return `<li data-drawer-key="${escapeAttr(d.key)}" draggable="true">
        <span class="cg-name">${escapeHtml(ctx.name)}</span>${i === 0 ? '<span class="cg-default">默认</span>' : ''}${d.pinnedAt !== undefined ? '<span>📌</span>' : ''}${d.card?.goal?.done ? '<span>已完成</span>' : ''}
        <span class="cg-rows">${rows.map((r) => `${escapeHtml(r.label)} ${r.count}`).join(' · ')}</span>
        <button type="button" data-drawer="up"${i === 0 ? ' disabled' : ''}>上移</button>
        <button type="button" data-drawer="down"${i === group.items.length - 1 ? ' disabled' : ''}>下移</button>
        <button type="button" data-drawer="primary"${i === 0 ? ' disabled' : ''}>置顶（设为默认）</button>
        <button type="button" data-drawer="open">打开</button>
        <button type="button" data-drawer="delete">删除</button>
      </li>`;
    }).join('')}</ol>`;
}

let draggedKey = '';

/** Drops a card of the open group onto the place of another. */
export function moveInOpenGroup(fromKey: string, toKey: string): boolean {
  const group = lastGroups.find((g) => g.key === openGroupKey);
  const d = descriptorByKey(fromKey);
  const over = descriptorByKey(toKey);
  if (!group || !d || !over || d === over) return false;
  const moved = reorderGroupSlots(counterState.counterExtraSlots, counterState.counterCards, group.items, group.items.indexOf(d), group.items.indexOf(over));
  if (!moved || !saveCounterBoard(moved.cards, moved.slots)) return false;
  renderCounterBoard();
  return true;
}

function onDrawerClick(event: Event): void {
  const target = event.target as HTMLElement;
  const action = target.closest<HTMLElement>('[data-drawer]')?.dataset.drawer;
  if (action === 'close') {
    openGroupKey = '';
    renderGroupDrawer();
    return;
  }
  const key = target.closest<HTMLElement>('[data-drawer-key]')?.dataset.drawerKey ?? '';
  const group = lastGroups.find((g) => g.key === openGroupKey);
  const d = descriptorByKey(key);
  if (!group || !d) return;
  const index = group.items.indexOf(d);
  if (action === 'open') {
    openCard(d);
    return;
  }
  if (action === 'delete') {
    void deleteCounterCard(d.target, d.version, d.mode);
    return;
  }
  const to = action === 'up' ? index - 1 : action === 'down' ? index + 1 : action === 'primary' ? 0 : index;
  const moved = reorderGroupSlots(counterState.counterExtraSlots, counterState.counterCards, group.items, index, to);
  if (moved && saveCounterBoard(moved.cards, moved.slots)) renderCounterBoard();
}

// ---- opening a card ----

export function openCard(d: Pick<CounterDescriptor, 'version' | 'mode' | 'target'>): string {
  return openCounterMiniWindow({ version: d.version, mode: d.mode, target: d.target });
}

// ---- tooltip ----

let tipTimer: ReturnType<typeof setTimeout> | null = null;

function hideTip(): void {
  if (tipTimer) clearTimeout(tipTimer);
  tipTimer = null;
  document.getElementById('counterTip')?.remove();
}

function onPointerOver(event: PointerEvent): void {
  const face = (event.target as HTMLElement).closest<HTMLElement>('.counter-face');
  if (!face) return;
  if (tipTimer) clearTimeout(tipTimer);
  tipTimer = setTimeout(() => {
    let tip = document.getElementById('counterTip');
    if (!tip) {
      tip = document.createElement('div');
      tip.id = 'counterTip';
      tip.className = 'counter-tip';
      tip.setAttribute('role', 'tooltip');
      document.body.appendChild(tip);
    }
    tip.textContent = face.dataset.tip ?? '';
    const rect = face.getBoundingClientRect();
    tip.style.left = `${Math.round(rect.left)}px`;
    tip.style.top = `${Math.round(rect.bottom + 6)}px`;
  }, 500);
}

// ---- handlers ----

function faceOf(target: HTMLElement): CounterDescriptor | undefined {
  const key = target.closest<HTMLElement>('.counter-face')?.dataset.counterKey ?? '';
  return descriptorByKey(key);
}

function onBoardClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  if (target.closest('#counterTrashButton')) {
    openCounterTrashPanel();
    return;
  }
  const d = faceOf(target);
  if (!d) return;
  const bump = target.closest<HTMLElement>('[data-face-bump]');
  if (bump) {
    if (counterReadOnly()) return;
    const outcome = bumpCounterRow(d.version, d.mode, d.target, bump.dataset.row ?? '', bump.dataset.faceBump === '-1' ? -1 : 1);
    if (outcome === 'unchanged') return;
    patchCounterFaceCounts(d.version, d.mode, d.target);
    patchCounterMiniWindowsForTarget(d.version, d.mode, d.target);
    return;
  }
  const action = target.closest<HTMLElement>('[data-face-action]')?.dataset.faceAction;
  const groupKey = descriptorGroupKey(d);
  const group = lastGroups.find((g) => g.key === groupKey);
  switch (action) {
    case 'goal': {
      void toggleCounterGoalDone(d.version, d.mode, d.target);
      return;
    }
    case 'pin': {
      toggleCounterCardPinned(d.version, d.mode, (group?.items[0] ?? d).slotSeq);
      return;
    }
    case 'alpha': {
      changeCounterCard(d.version, d.mode, d.target, (card) => {
        const next = { ...card };
        if (next.alpha) delete next.alpha;
        else next.alpha = true;
        return next;
      });
      return;
    }
    case 'delete': {
      void deleteCounterCard(d.target, d.version, d.mode);
      return;
    }
    case 'reset': {
      void resetCounterCard(d.version, d.mode, d.target);
      return;
    }
    case 'restore': {
      restoreCounterCard(d.version, d.mode, d.target);
      return;
    }
    case 'record': return boardHooks.openRecord(d.version, d.mode, d.target);
    case 'expand':
    case 'open': {
      openCard(group?.items[0] ?? d);
      return;
    }
    case 'group': {
      openGroupKey = groupKey;
      renderGroupDrawer();
      return;
    }
    case 'ball': {
      handCounterPanelToBall(openCard(d));
      return;
    }
    default:
      if (target.closest('button, details, input')) return;
      if (counterState.counterMode === COUNTER_MODE_ALL) {
        counterState.counterMode = d.mode;
        rememberView({ counterVersion: counterState.counterVersion, counterMode: d.mode });
        renderCounterBoard();
        openCard(d);
      }
  }
}

function onBoardDblClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const d = faceOf(target);
  if (!d) return;
  const action = target.closest<HTMLElement>('[data-face-action]')?.dataset.faceAction;
  if (action === 'rename') {
    startCounterCardRename(target.closest<HTMLElement>('.cf-name') as HTMLElement, d.version, d.mode, d.target);
    return;
  }
  if (action === 'picture') {
    if (Date.now() < counterState.counterSuppressMiniOpenUntil) return;
    openCard(d);
  }
}

function onFilterClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const s = counterState;
  const platform = target.closest<HTMLElement>('[data-counter-platform]')?.dataset.counterPlatform;
  const version = target.closest<HTMLElement>('[data-counter-version]')?.dataset.counterVersion;
  const mode = target.closest<HTMLElement>('[data-counter-mode]')?.dataset.counterMode;
  const completion = target.closest<HTMLElement>('[data-counter-completion]')?.dataset.counterCompletion;
  if (platform !== undefined) {
    const first = VERSION_PLATFORMS.find((p) => p.platform === platform)?.versions.find((v) => counterPanel(v));
    if (!first) return;
    s.counterVersion = first;
    s.counterMode = COUNTER_MODE_ALL;
  } else if (version) {
    if (version !== s.counterVersion) s.counterMode = COUNTER_MODE_ALL;
    s.counterVersion = version;
  } else if (mode) {
    s.counterMode = mode;
  } else if (target.closest('[data-counter-subregion]')) {
    s.counterSubRegionFilter = target.closest<HTMLElement>('[data-counter-subregion]')?.dataset.counterSubregion ?? '';
  } else if (completion !== undefined) {
    s.counterCompletionFilter = completion;
  } else if (target.closest('[data-counter-blank-only]')) {
    s.counterBlankOnly = !s.counterBlankOnly;
  } else if (target.closest('[data-counter-add]')) {
    if (createBlankCounterCard()) {
      const blank = s.counterExtraSlots.find((slot) => slot.version === s.counterVersion && slot.mode === s.counterMode && slot.pokemonId === null);
      renderCounterBoard();
      if (blank) openCard({ version: blank.version, mode: blank.mode, target: -blank.slotSeq });
      s.counterSuppressMiniOpenUntil = Date.now() + 500;
    }
    return;
  } else return;
  rememberView({ counterVersion: s.counterVersion, counterMode: s.counterMode });
  renderCounterBoard();
}

function onFilterInput(event: Event): void {
  const target = event.target as HTMLElement;
  if (target instanceof HTMLInputElement && target.dataset.counterQuery !== undefined) {
    counterState.counterQuery = target.value;
    const caret = target.selectionStart;
    renderCounterBoard();
    const again = filterBarFor('counter')?.querySelector<HTMLInputElement>('[data-counter-query]');
    again?.focus();
    if (again && caret !== null) again.setSelectionRange(caret, caret);
  }
}

function onFilterChange(event: Event): void {
  const target = event.target as HTMLElement;
  if (target instanceof HTMLSelectElement && target.dataset.counterRegion !== undefined) {
    counterState.counterRegionFilter = target.value;
    counterState.counterSubRegionFilter = '';
    renderCounterBoard();
  }
  if (target instanceof HTMLSelectElement && target.dataset.counterActivity !== undefined) {
    counterState.counterOutbreakActivity = target.value;
    renderCounterBoard();
  }
}

function bindBoard(section: HTMLElement, bar: HTMLElement | null): void {
  if (bound) return;
  bound = true;
  section.addEventListener('click', onBoardClick);
  section.addEventListener('dblclick', onBoardDblClick);
  section.addEventListener('pointerover', onPointerOver);
  section.addEventListener('pointerout', hideTip);
  bar?.addEventListener('click', onFilterClick);
  bar?.addEventListener('input', onFilterInput);
  bar?.addEventListener('change', onFilterChange);
}

/** The view memory's game and mode, applied once when still valid. */
export function applyRememberedBoard(): void {
  const memory = readViewMemory();
  if (memory.counterVersion && counterPanel(memory.counterVersion)) counterState.counterVersion = memory.counterVersion;
  if (memory.counterMode && (memory.counterMode === COUNTER_MODE_ALL || counterPanelModeList(counterState.counterVersion).some((m) => m.key === memory.counterMode))) {
    counterState.counterMode = memory.counterMode;
  }
}

export function boardShown(): boolean {
  return activeView() === 'counter';
}

/** Test hook. */
export function resetBoardForTests(): void {
  bound = false;
  lastDescriptors = [];
  lastGroups = [];
  openGroupKey = '';
  drawnGroups = 0;
  drawnBoard = '';
  pageObserver?.disconnect();
  pageObserver = null;
}

export { showToast };

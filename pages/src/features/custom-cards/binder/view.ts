// The 编辑 view as a binder: holds the view state, renders the filter bar,
// the counts, the pending tray and the card grid (drawn in pages as the user
// scrolls), and turns clicks, changes and drags into state transitions.
// Renders are collapsed into the next animation frame.

import { cardVersion, type EditCard } from '../../../shared/rules';
import { readDisplayPrefs, readViewMemory, rememberView, validViewMemory } from '../../../shared/state/ui-prefs';
import { escapeAttr, escapeHtml } from '../../../shared/ui/escape';
import { showToast } from '../../../shared/ui/toast';
import { bindFilterFolds } from '../../../app/filter-folds';
import { activeView } from '../../../app/views';
import { cardData } from '../card-data';
import { openCardEditor, type OpenEditorOptions } from '../editor-lazy';
import { newEditorState, speciesCandidates } from '../editor-model';
import { allCards, trashCount, TRASH_MAX } from '../store';
import { openTrashPanel } from '../list-view';
import { VERSION_ORDER_WRITE_FAILED, dropsAfter, platformOfVersion, readVersionOrder, reorderChips, saveVersionOrder } from '../version-chips';
import { computeBinder, type BinderResult, type GridItem } from './compute';
import { cardFacts, liveContext } from './context';
import { cardFaceHtml, placeholderHtml, speciesImgTag, stackFaceHtml, type FaceOptions } from './face';
import { dropHiddenFilters, filterBarHtml, rowVisibility } from './bar';
import {
  chooseSubDex, chooseVersion, effectiveSort, initialState, resetFilters, setIncompleteOnly, toggleAttribute,
  SORT_KEYS, type Attribute, type BinderState, type SortKey,
} from './state';
import { GO_DUAL, GO_TRANSFERRED, binderSubDexLabel, isRegionalSubDex } from './subdex';
import { openAdvancedFilterForBinder } from './advanced-view';
import { openCardDetail, openStackPanel, refreshOpenPanel } from './detail';

export const FIRST_PAGE = 28;
export const PAGE_STEP = 56;
const TRAY_SHOWN = 12;
const SPECIES_STEP = 120;
const RENDER_FALLBACK_MS = 150;

let state: BinderState = initialState();
let initialised = false;
let openPlatform = '';
let result: BinderResult | null = null;
let shownCount = FIRST_PAGE;
let frame = 0;
let barDue = false;
let search = { open: false, limit: SPECIES_STEP };
let observer: IntersectionObserver | null = null;

function ensureInitialised(): void {
  if (initialised) return;
  initialised = true;
  const memory = validViewMemory(readViewMemory(), { isRegionalDex: () => false, counterModesOf: () => [] });
  state = initialState({ favorites: readDisplayPrefs().customCards, sort: memory.customSort });
}

/** The view state (read by the card detail, the hooks and the tests). */
export function binderState(): Readonly<BinderState> {
  ensureInitialised();
  return state;
}

export function lastBinderResult(): BinderResult | null {
  return result;
}

function section(): HTMLElement | null {
  return document.getElementById('customContent');
}

function bar(): HTMLElement | null {
  return document.getElementById('customFilters');
}

function faceOptions(): FaceOptions {
  return {
    regionalDex: isRegionalSubDex(state.version, state.subDex) ? state.subDex : '',
    favoriteIds: liveContext().favoriteIds,
    customImage: readDisplayPrefs().customImage,
  };
}

function setState(next: BinderState, options: { bar?: boolean } = {}): void {
  if (next.sort !== state.sort) rememberView({ customSort: next.sort });
  state = next;
  shownCount = FIRST_PAGE;
  scheduleRender({ bar: options.bar ?? true });
}

let fallback = 0;

/**
 * Collapses repeated render requests into one in the next animation frame.
 * The engine pauses animation frames while the window is hidden or covered,
 * so a timer makes sure the render still happens.
 */
export function scheduleRender(options: { bar?: boolean } = {}): void {
  if (options.bar !== false) barDue = true;
  if (frame) return;
  const run = (): void => {
    cancelAnimationFrame(frame);
    clearTimeout(fallback);
    frame = 0;
    fallback = 0;
    const withBar = barDue;
    barDue = false;
    if (activeView() === 'custom') renderBinderNow({ bar: withBar });
  };
  frame = requestAnimationFrame(run);
  fallback = window.setTimeout(run, RENDER_FALLBACK_MS);
}

export interface RenderTimes {
  computeMs: number;
  drawMs: number;
  items: number;
}

/** Filters, sorts and draws at once; answers the time each half took. */
export function renderBinderNow(options: { bar?: boolean } = {}): RenderTimes {
  ensureInitialised();
  const root = section();
  const t0 = performance.now();
  const ctx = liveContext();
  let next = computeBinder(state, ctx);
  const rows = rowVisibility(state.version, next.held);
  const cleaned = dropHiddenFilters(state, rows);
  if (cleaned.size !== state.size || cleaned.innate !== state.innate || cleaned.alpha !== state.alpha || cleaned.alphaLevel !== state.alphaLevel) {
    state = cleaned;
    next = computeBinder(state, ctx);
  }
  result = next;
  const t1 = performance.now();
  if (options.bar !== false) drawBar(rows);
  if (root) drawContent(root, next);
  refreshOpenPanel();
  lastTimes = { computeMs: t1 - t0, drawMs: performance.now() - t1, items: next.items.length };
  return lastTimes;
}

let lastTimes: RenderTimes = { computeMs: 0, drawMs: 0, items: 0 };

/** What the last render took (the benchmark reads it). */
export function lastRenderTimes(): RenderTimes {
  return lastTimes;
}

// ---- drawing ---------------------------------------------------------------------

function searchListHtml(): string {
  if (!search.open || !state.query.trim()) return '';
  const list = speciesCandidates(newEditorState({ versionKey: state.version }), state.query.trim());
  if (!list.length) return '<p class="cc-hint">没有匹配的宝可梦</p>';
  return list.slice(0, search.limit).map((c) => {
    const form = c.formIndex !== null ? c.species.forms?.[c.formIndex] : undefined;
    const sprite = form?.images?.sprite || form?.images?.default || c.species.images?.sprite || c.species.images?.default;
    const number = String(c.species.id).padStart(3, '0');
    return `<button type="button" class="cc-search-item" role="option" data-pick-species="${c.species.id}" data-pick-text="${escapeAttr(`#${number} ${c.species.name_zh}`)}">${speciesImgTag(sprite, c.species.id, c.species.name_zh, 'cc-search-sprite', 'half')}<span class="cc-no">#${number}</span><span>${escapeHtml(c.label.replace(/^#\d+ /, ''))}</span><small>${escapeHtml(c.species.name_en)}</small></button>`;
  }).join('');
}

function drawBar(rows: ReturnType<typeof rowVisibility>): void {
  const el = bar();
  if (!el) return;
  const focused = document.activeElement as HTMLInputElement | null;
  const keepSearch = focused?.id === 'customSearchInput';
  const caret = keepSearch ? focused.selectionStart : null;
  el.innerHTML = filterBarHtml(state, openPlatform, rows, searchListHtml());
  bindFilterFolds(el);
  bindBar(el);
  if (keepSearch) {
    const input = document.getElementById('customSearchInput') as HTMLInputElement | null;
    input?.focus();
    if (input && caret !== null) input.setSelectionRange(caret, caret);
  }
}

function drawSearchList(): void {
  const list = document.getElementById('customSearchList');
  if (!list) return;
  const html = searchListHtml();
  list.innerHTML = html;
  list.hidden = !html;
}

function trashTitle(n: number): string {
  return n ? `回收站：${n} 张最近删除的编辑卡（最多留 ${TRASH_MAX} 张）` : `回收站是空的（删除的编辑卡会先放在这里，最多留 ${TRASH_MAX} 张）`;
}

function scopeLabel(): string {
  return binderSubDexLabel(state.version, state.subDex, cardData().dexes) || cardVersion(state.version)?.label || '全部';
}

function headHtml(r: BinderResult): string {
  const n = trashCount();
  const favorites = state.favorites === 'favorite';
  const missingTitle = favorites ? '只看喜欢时用不了' : '只显示当前子图鉴 / 分组里还没拥有的宝可梦，点占位卡直接添加';
  const missingLabel = state.missingOnly ? `只看缺少中（${r.missing} 种）· 点此退出` : `只看缺少的精灵（${r.missing} 种）`;
  return `<div class="cc-head">
    <button type="button" id="customTrashButton" class="cc-trash-btn" title="${escapeAttr(trashTitle(n))}">回收站${n ? `<span class="cc-badge">${n}</span>` : ''}</button>
    <div class="cc-counts" title="${escapeAttr(`当前筛选范围共 ${r.members} 种：已拥有 ${r.ownedSpecies} 种，还缺 ${r.missing} 种`)}">
      <span>已拥有（种）<b data-count="owned">${r.ownedSpecies}</b></span><span>共计（只）<b data-count="listed">${r.listedCount}</b></span><span>还缺（种）<b data-count="missing">${r.missing}</b></span></div>
    <label class="cc-toggle"${favorites ? ' title="只看喜欢时用不了"' : ''}><input type="checkbox" id="customShowAllToggle"${state.showAll && !favorites ? ' checked' : ''}${favorites ? ' disabled' : ''}> 显示所有宝可梦</label>
    <button type="button" id="customMissingOnlyButton" class="cc-btn${state.missingOnly ? ' is-active' : ''}" aria-pressed="${state.missingOnly}" title="${escapeAttr(missingTitle)}"${favorites ? ' disabled' : ''}>${escapeHtml(missingLabel)}</button>
  </div>`;
}

function modeBarHtml(r: BinderResult): string {
  if (!state.missingOnly || state.incompleteOnly) return '';
  const text = `只看「${scopeLabel()}」还缺的 ${r.missing} 种${r.missing ? '，点卡片直接添加' : '，已经集齐了'}`;
  return `<div class="cc-mode-bar" role="status"><span>${escapeHtml(text)}</span><button type="button" class="cc-btn" data-cc-action="show-all-cards">看全部卡片</button></div>`;
}

function trayHeadHtml(r: BinderResult): string {
  const here = r.pending.length;
  const tip = here || state.incompleteOnly
    ? '虚化显示的卡信息没填全（性别、球种、训练家 ID…），不计入收集和统计；点卡片补齐后恢复正常'
    : '当前筛选下的卡都补齐了，其他作品 / 筛选里还有没补齐的；点「只看未补齐」全部列出';
  const more = !state.incompleteOnly && here > TRAY_SHOWN ? `<p class="cc-hint">还有 ${here - TRAY_SHOWN} 张，点「只看未补齐」全部列出</p>` : '';
  return `<strong>未补齐</strong><span class="cc-tray-count">${r.pendingTotal} 张</span><p class="cc-tray-tip">${tip}</p>
    <button type="button" class="cc-btn" data-cc-action="incomplete-only">${state.incompleteOnly ? '看全部卡片' : '只看未补齐'}</button>${more}`;
}

function trayFaces(r: BinderResult, opts: FaceOptions): Face[] {
  if (state.incompleteOnly) return [];
  return r.pending.slice(0, TRAY_SHOWN).map((c) => ({ key: `card:${c.id}`, html: cardFaceHtml(c, cardFacts(c), opts) }));
}

function drawTray(tray: HTMLElement, r: BinderResult, opts: FaceOptions): void {
  tray.hidden = !r.pendingTotal;
  if (!r.pendingTotal) return;
  if (!tray.querySelector('.cc-tray-head')) tray.innerHTML = '<div class="cc-tray-head"></div><div class="cc-tray-cards"></div>';
  setHtml(tray.querySelector<HTMLElement>('.cc-tray-head')!, trayHeadHtml(r));
  patchGrid(tray.querySelector<HTMLElement>('.cc-tray-cards')!, trayFaces(r, opts));
}

/** Replaces an element's markup only when it changed. */
function setHtml(el: HTMLElement, html: string): void {
  const keyed = el as HTMLElement & { binderHtml?: string };
  if (keyed.binderHtml === html) return;
  keyed.binderHtml = html;
  el.innerHTML = html;
}

function itemHtml(item: GridItem, opts: FaceOptions): string {
  if (item.kind === 'card') return cardFaceHtml(item.card, item.facts, opts);
  if (item.kind === 'stack') return stackFaceHtml(item.cards, item.facts, opts);
  return placeholderHtml(item.speciesId, item.formIndex, state.attributes.includes('shiny'), opts);
}

function emptyHtml(r: BinderResult): string {
  const total = allCards().length;
  if (!total && !state.missingOnly && !state.incompleteOnly) return '<p class="cc-empty-hint">点击最左侧卡片可添加您的宝可梦</p>';
  if (r.items.length || state.missingOnly) return '';
  if (state.incompleteOnly) return '<p class="cc-empty-hint">没有未补齐的卡</p>';
  const hidden = total - r.pendingTotal;
  return `<p class="cc-empty-hint">当前筛选下没有卡片${hidden > 0 ? `（${hidden} 张卡被筛选挡住了）` : ''} <button type="button" class="cc-btn" data-cc-action="reset">重置筛选</button></p>`;
}

interface Face {
  key: string;
  html: string;
}

function itemKey(item: GridItem): string {
  if (item.kind === 'card') return `card:${item.card.id}`;
  if (item.kind === 'stack') return `stack:${item.facts.identity}`;
  return `missing:${item.speciesId}:${item.formIndex}`;
}

function gridFaces(r: BinderResult, opts: FaceOptions, from: number, to: number): Face[] {
  return r.items.slice(from, to).map((item) => ({ key: itemKey(item), html: itemHtml(item, opts) }));
}

type KeyedElement = Element & { binderKey?: string; binderHtml?: string };

/** Parses faces (each one element) in one go and labels each element with its key and markup. */
function parseFaces(faces: readonly Face[]): KeyedElement[] {
  const template = document.createElement('template');
  template.innerHTML = faces.map((f) => f.html).join('');
  const elements = [...template.content.children] as KeyedElement[];
  elements.forEach((el, i) => {
    el.binderKey = faces[i].key;
    el.binderHtml = faces[i].html;
  });
  return elements;
}

/**
 * Puts the faces into the grid, keeping the elements of faces whose markup
 * did not change (their pictures need no new decode), parsing only the rest.
 */
function patchGrid(grid: HTMLElement, faces: readonly Face[]): void {
  const kept = new Map<string, KeyedElement>();
  for (const el of [...grid.children] as KeyedElement[]) if (el.binderKey) kept.set(el.binderKey, el);
  const nodes: (KeyedElement | null)[] = faces.map((f) => {
    const el = kept.get(f.key);
    return el && el.binderHtml === f.html ? el : null;
  });
  const fresh = parseFaces(faces.filter((_, i) => !nodes[i]));
  let next = 0;
  const wanted = nodes.map((n) => n ?? fresh[next++]);
  // Move only what is out of place: untouched faces keep their layout and pictures.
  wanted.forEach((el, i) => {
    if (grid.children[i] !== el) grid.insertBefore(el, grid.children[i] ?? null);
  });
  while (grid.children.length > wanted.length) grid.lastElementChild!.remove();
}

function moreButtonHtml(r: BinderResult): string {
  const left = r.items.length - shownCount;
  return left > 0 ? `<button type="button" id="customMoreButton" class="cc-btn cc-more" data-cc-action="more">再显示 ${Math.min(left, PAGE_STEP)} 张（还有 ${left} 张）</button>` : '';
}

/** The card that has the keyboard focus in the grid, so a redraw can give it back. */
function focusedCardSelector(grid: HTMLElement): string {
  const el = document.activeElement as HTMLElement | null;
  if (!el || !grid.contains(el) || !el.classList.contains('custom-item-card')) return '';
  if (el.dataset.cardId) return `[data-card-id="${CSS.escape(el.dataset.cardId)}"]`;
  if (el.dataset.placeholderSpecies) return `[data-placeholder-species="${CSS.escape(el.dataset.placeholderSpecies)}"]`;
  return el.dataset.ccAction === 'new' ? '[data-cc-action="new"]' : '';
}

function drawContent(root: HTMLElement, r: BinderResult): void {
  const head = root.querySelector<HTMLElement>('[data-list-head]');
  const body = root.querySelector<HTMLElement>('[data-view-body]') ?? root;
  const opts = faceOptions();
  if (head) setHtml(head, headHtml(r));
  if (!body.querySelector('#customCardGrid')) {
    body.innerHTML = `<div class="cc-binder"><div id="customModeBar"></div><section id="customPendingTray" class="cc-tray" aria-label="未补齐" hidden></section>
      <div id="customCardGrid" class="cc-grid" aria-label="编辑卡"></div><div class="cc-grid-foot" id="customGridFoot"></div></div>`;
  }
  setHtml(body.querySelector<HTMLElement>('#customModeBar')!, modeBarHtml(r));
  drawTray(body.querySelector<HTMLElement>('#customPendingTray')!, r, opts);
  const grid = body.querySelector<HTMLElement>('#customCardGrid')!;
  const add = '<button type="button" class="custom-item-card cc-new" data-cc-action="new" aria-label="新增编辑卡"><span aria-hidden="true">＋</span>新增编辑卡</button>';
  shownCount = Math.min(Math.max(shownCount, FIRST_PAGE), Math.max(r.items.length, FIRST_PAGE));
  const focus = focusedCardSelector(grid);
  const hint = emptyHtml(r);
  patchGrid(grid, [{ key: 'new', html: add }, ...gridFaces(r, opts, 0, shownCount), ...(hint ? [{ key: `hint:${hint}`, html: hint }] : [])]);
  if (focus) grid.querySelector<HTMLElement>(focus)?.focus({ preventScroll: true });
  grid.classList.toggle('is-incomplete-only', state.incompleteOnly);
  setHtml(body.querySelector<HTMLElement>('#customGridFoot')!, moreButtonHtml(r));
  watchMore(root);
  bindContent(root);
}

/** Appends the next page of cards. */
export function showMoreCards(): void {
  const root = section();
  const grid = root?.querySelector<HTMLElement>('#customCardGrid');
  if (!root || !grid || !result || shownCount >= result.items.length) return;
  const from = shownCount;
  shownCount = Math.min(result.items.length, shownCount + PAGE_STEP);
  const opts = faceOptions();
  const hint = grid.querySelector('.cc-empty-hint');
  const added = parseFaces(gridFaces(result, opts, from, shownCount));
  if (hint) hint.before(...added);
  else grid.append(...added);
  setHtml(root.querySelector<HTMLElement>('#customGridFoot')!, moreButtonHtml(result));
  watchMore(root);
}

function watchMore(root: HTMLElement): void {
  observer?.disconnect();
  const more = root.querySelector('#customMoreButton');
  if (!more || typeof IntersectionObserver === 'undefined') return;
  observer = new IntersectionObserver((entries) => {
    if (entries.some((e) => e.isIntersecting)) showMoreCards();
  }, { root, rootMargin: '600px 0px' });
  observer.observe(more);
}

// ---- events ------------------------------------------------------------------------

function subDexForEditor(): string | undefined {
  return state.subDex && state.subDex !== GO_DUAL && state.subDex !== GO_TRANSFERRED ? state.subDex : undefined;
}

/** Opens the editor for a new card in the binder's version and sub-dex. */
export function openNewCardEditor(draft?: OpenEditorOptions['draft']): void {
  const goMode = state.subDex === GO_TRANSFERRED ? 'transferred' : state.subDex === GO_DUAL ? 'dual' : '';
  openCardEditor({ versionKey: state.version, subDex: subDexForEditor(), draft: goMode ? { goMode, ...draft } : draft });
}

function onGridClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  if (target.closest('#customTrashButton')) {
    openTrashPanel();
    return;
  }
  const action = target.closest<HTMLElement>('[data-cc-action]')?.dataset.ccAction;
  if (action === 'new') return void openNewCardEditor();
  if (action === 'more') return showMoreCards();
  if (action === 'incomplete-only') return setState(setIncompleteOnly(state, !state.incompleteOnly, cardData().dexes));
  if (action === 'show-all-cards') return setState({ ...state, missingOnly: false });
  if (action === 'reset') return setState(resetFilters(state, cardData().dexes));
  if (target.closest('#customMissingOnlyButton')) return setState({ ...state, missingOnly: !state.missingOnly, incompleteOnly: false });
  const card = target.closest<HTMLElement>('.custom-item-card');
  if (!card) return;
  const placeholder = card.dataset.placeholderSpecies;
  if (placeholder) {
    openNewCardEditor({ pokemonId: Number(placeholder), iconKey: `${Number(card.dataset.formIndex) || 0}:home_default` });
    return;
  }
  const id = card.dataset.cardId ?? '';
  if (!id) return;
  if (action === 'detail') return void openCardDetail(id, card.dataset.stack ? { stack: card.dataset.stack } : {});
  if (card.dataset.stack) return void openStackPanel(card.dataset.stack);
  if (card.classList.contains('is-incomplete')) return void openCardEditor({ editingId: id, versionKey: state.version });
  openCardDetail(id);
}

function onContentChange(event: Event): void {
  const target = event.target as HTMLInputElement;
  if (target.id === 'customShowAllToggle') setState({ ...state, showAll: target.checked });
}

/** Hides a chip or face picture whose file is not in the archive, instead of a broken image. */
function onImageError(event: Event): void {
  const img = event.target as HTMLElement;
  if (!(img instanceof HTMLImageElement)) return;
  if (img.hasAttribute('data-hide-broken')) img.hidden = true;
  else if (!img.classList.contains('img-placeholder')) img.replaceWith(Object.assign(document.createElement('span'), { className: `${img.className} img-placeholder` }));
}

function bindContent(root: HTMLElement): void {
  if (root.dataset.binderBound) return;
  root.dataset.binderBound = '1';
  root.addEventListener('click', onGridClick);
  root.addEventListener('change', onContentChange);
  root.addEventListener('error', onImageError, true);
}

function setField(key: string, value: string): BinderState {
  switch (key) {
    case 'size': return { ...state, size: value as BinderState['size'] };
    case 'innate': return { ...state, innate: value };
    case 'alpha': return { ...state, alpha: value as BinderState['alpha'] };
    case 'alphaLevel': return { ...state, alphaLevel: value as BinderState['alphaLevel'] };
    case 'favorites': return { ...state, favorites: value === 'favorite' ? 'favorite' : '' };
    case 'goClass': return { ...state, goClass: value as BinderState['goClass'] };
    case 'goType': return { ...state, goType: value as BinderState['goType'] };
    default: return state;
  }
}

function onBarClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const pick = target.closest<HTMLElement>('[data-pick-species]');
  if (pick) {
    search.open = false;
    const input = document.getElementById('customSearchInput') as HTMLInputElement | null;
    if (input) input.value = pick.dataset.pickText ?? '';
    setState({ ...state, query: pick.dataset.pickText ?? '' });
    return;
  }
  if (target.closest('#customAdvancedFilterButton')) {
    openAdvancedFilterForBinder(state, result, (rule) => setState({ ...state, rule }));
    return;
  }
  if (target.closest('#resetCustomFilters')) return setState(resetFilters(state, cardData().dexes));
  const el = target.closest<HTMLElement>('[data-cc-platform],[data-cc-version],[data-cc-subdex],[data-cc-game],[data-cc-attr],[data-cc-set],[data-cc-action]');
  if (!el) return;
  const d = el.dataset;
  const dexes = cardData().dexes;
  if (d.ccPlatform !== undefined) {
    if (!d.ccPlatform) {
      openPlatform = '';
      return setState(chooseVersion(state, '', dexes));
    }
    const versions = readVersionOrder().versions[d.ccPlatform] ?? [];
    openPlatform = d.ccPlatform;
    if (versions.length === 1) return setState(chooseVersion(state, versions[0], dexes));
    return scheduleRender();
  }
  if (d.ccVersion !== undefined) {
    openPlatform = platformOfVersion(d.ccVersion);
    return setState(chooseVersion(state, d.ccVersion === state.version ? '' : d.ccVersion, dexes));
  }
  if (d.ccSubdex !== undefined) return setState(chooseSubDex(state, d.ccSubdex));
  if (d.ccGame !== undefined) return setState({ ...state, game: d.ccGame });
  if (d.ccAttr !== undefined) return setState(toggleAttribute(state, d.ccAttr as Attribute));
  if (d.ccSet !== undefined) return setState(setField(d.ccSet, d.value ?? ''));
  if (d.ccAction === 'incomplete-only') return setState(setIncompleteOnly(state, !state.incompleteOnly, dexes));
}

function onBarChange(event: Event): void {
  const target = event.target as HTMLSelectElement;
  switch (target.id) {
    case 'customSortSelect': {
      const sort = (SORT_KEYS as readonly string[]).includes(target.value) ? (target.value as SortKey) : 'created-desc';
      setState({ ...state, sort: effectiveSort({ ...state, sort }) });
      return;
    }
    case 'customTrainerIdFilter': setState({ ...state, trainer: target.value }); return;
    case 'customActivityFilter': setState({ ...state, activity: target.value }); return;
    case 'customGoTransferFilter': setState({ ...state, goTransfer: target.value }); return;
    default:
  }
}

function onBarInput(event: Event): void {
  const target = event.target as HTMLInputElement;
  if (target.id !== 'customSearchInput') return;
  state = { ...state, query: target.value };
  shownCount = FIRST_PAGE;
  search = { open: true, limit: SPECIES_STEP };
  drawSearchList();
  scheduleRender({ bar: false });
}

function onBarKey(event: KeyboardEvent): void {
  const target = event.target as HTMLElement;
  if (target.id === 'customSearchInput' && event.key === 'Escape' && search.open) {
    event.preventDefault();
    event.stopPropagation();
    search.open = false;
    drawSearchList();
  }
}

function onBarFocusOut(event: FocusEvent): void {
  const next = event.relatedTarget as HTMLElement | null;
  if ((event.target as HTMLElement).id === 'customSearchInput' && !next?.closest('#customSearchList')) {
    search.open = false;
    drawSearchList();
  }
}

function onBarScroll(event: Event): void {
  const list = event.target as HTMLElement;
  if (list.id !== 'customSearchList') return;
  if (list.scrollTop + list.clientHeight >= list.scrollHeight - 24) {
    search.limit += SPECIES_STEP;
    const top = list.scrollTop;
    list.innerHTML = searchListHtml();
    list.scrollTop = top;
  }
}

let dragging: { row: string; key: string } | null = null;

function onDragStart(event: DragEvent): void {
  const el = (event.target as HTMLElement).closest<HTMLElement>('[data-drag-key]');
  if (!el) return;
  dragging = { row: el.dataset.dragRow ?? '', key: el.dataset.dragKey ?? '' };
  event.dataTransfer?.setData('text/plain', dragging.key);
}

function onDrop(event: DragEvent): void {
  const el = (event.target as HTMLElement).closest<HTMLElement>('[data-drag-key]');
  const from = dragging;
  dragging = null;
  if (!el || !from || el.dataset.dragRow !== from.row) return;
  event.preventDefault();
  const next = reorderChips(readVersionOrder(), from.row, from.key, el.dataset.dragKey ?? '', dropsAfter(event.clientY, el.getBoundingClientRect()));
  if (!saveVersionOrder(next)) showToast(VERSION_ORDER_WRITE_FAILED, 'danger');
  scheduleRender();
}

function bindBar(el: HTMLElement): void {
  if (el.dataset.binderBound) return;
  el.dataset.binderBound = '1';
  el.addEventListener('click', onBarClick);
  el.addEventListener('change', onBarChange);
  el.addEventListener('input', onBarInput);
  el.addEventListener('keydown', onBarKey);
  el.addEventListener('focusout', onBarFocusOut);
  el.addEventListener('scroll', onBarScroll, true);
  el.addEventListener('dragstart', onDragStart);
  el.addEventListener('dragover', (e) => { if (dragging) e.preventDefault(); });
  el.addEventListener('drop', onDrop);
  el.addEventListener('error', onImageError, true);
}

/** After the editor added cards: the view's sub-dex follows a card filed under the version's distribution group. */
export function followAddedCards(subDex: string): void {
  const version = cardVersion(state.version);
  if (version && subDex && subDex !== state.subDex && version.extraGroups.includes(subDex) && /_peixin$/.test(subDex)) {
    state = chooseSubDex(state, subDex);
  }
}

/** The registered refresh of the 编辑 view. */
export function renderBinder(): void {
  renderBinderNow({ bar: true });
}

/** Tests and the benchmark start from a fresh state. */
export function resetBinderForTests(next: Partial<BinderState> = {}): void {
  initialised = true;
  state = { ...initialState(), ...next };
  openPlatform = '';
  shownCount = FIRST_PAGE;
  result = null;
}

export function setBinderState(patch: Partial<BinderState>): void {
  ensureInitialised();
  setState({ ...state, ...patch });
}

export function visibleCardsOf(items: readonly GridItem[]): EditCard[] {
  return items.flatMap((i) => (i.kind === 'card' ? [i.card] : i.kind === 'stack' ? i.cards : []));
}


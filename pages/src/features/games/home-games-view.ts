// The games view (homeGamesView): one game card per title with its cover or
// cartridge label, generation and platform, play time, edit cards and shiny
// cards and the default trainer ID; the filter bar gamesFilters; the
// statistics strip. The game saves are edited in the trainer-ID modal.

import { currentScope } from '../../shared/storage';
import { gameShortLabel } from '../../shared/rules';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { bindFilterFolds } from '../../app/filter-folds';
import { allCards, cardIsIncomplete, isFavorite, loadGameSaves, openTrainerIdModal, totalSaveCount } from '../custom-cards';
import { readShowAll, readStoredSort, storeShowAll, storeSort } from './prefs';
import { GAME_CARD_CLASS, coverOf, findGameCard } from './cards';
import {
  GENERATION_CHIPS, NO_FILTERS, PLATFORM_CHIPS, SORT_OPTIONS, accentColor, anyFilterActive, countCardsByTitle,
  filterTitles, formatStat, generationBadge, idWord, isLongTitle, platformBadge, playHours, readSort,
  registeredTitles, savesOfTitle, sortTitles, stepTitle, titleSelectOptions, titlesWithCards,
  type CardLike, type GamesFilters, type GamesSort, type SavesByTitle, type TitleCounts,
} from './titles';

export { GAME_CARD_CLASS, HIGHLIGHT_CLASS, coverOf, findGameCard } from './cards';
export const EMPTY_FILTERED_TEXT = '暂无符合条件的作品';
export const EMPTY_TEXT = '暂无游戏作品';

interface ViewState {
  showAll: boolean;
  sort: GamesSort;
  filters: GamesFilters;
  reveal: string;
  /** The profile whose preferences were read; they are read again for another one. */
  scope: string | null;
}

const state: ViewState = { showAll: true, sort: 'added', filters: { ...NO_FILTERS }, reveal: '', scope: null };

function ensurePreferences(): void {
  const scope = currentScope();
  if (state.scope === scope) return;
  state.scope = scope;
  state.showAll = readShowAll();
  state.sort = readStoredSort();
  state.filters = { ...NO_FILTERS };
  state.reveal = '';
}

/** Clears the four filters and asks for one title to be shown (the reveal). */
export function prepareReveal(title: string): void {
  ensurePreferences();
  state.filters = { ...NO_FILTERS };
  state.reveal = title;
}

/** Test hook: the next render reads the preferences again. */
export function resetGamesViewState(): void {
  state.scope = null;
}

// ---- the model -------------------------------------------------------------------

export interface GamesModel {
  saves: SavesByTitle;
  registered: Set<string>;
  /** Titles that got a card, before filtering (the title select's source). */
  titles: string[];
  selectOptions: string[];
  shown: string[];
  counts: Map<string, TitleCounts>;
  strip: { registered: number; saves: number; cards: number; shiny: number; incomplete: number };
}

/** An incomplete card counts nowhere: not on a game card, not in the strip. */
function counted(card: CardLike): boolean {
  return !cardIsIncomplete(card);
}

export function buildGamesModel(): GamesModel {
  ensurePreferences();
  const saves = loadGameSaves() as SavesByTitle;
  const cards = allCards();
  const registered = new Set(registeredTitles(saves));
  const titles = titlesWithCards({ saves, cards, showAll: state.showAll, reveal: state.reveal });
  const selectOptions = titleSelectOptions(titles, registered);
  if (selectOptions.length < 2 || !selectOptions.includes(state.filters.title)) state.filters.title = '';
  const sorted = sortTitles(titles, state.sort, saves);
  const shown = filterTitles(sorted, state.filters, { registered, isFavorite: (title) => isFavorite('games', title) });
  const counts = countCardsByTitle(cards, counted);
  let all = 0;
  let shiny = 0;
  for (const entry of counts.values()) {
    all += entry.cards;
    shiny += entry.shiny;
  }
  return {
    saves, registered, titles, selectOptions, shown, counts,
    strip: { registered: registered.size, saves: totalSaveCount(), cards: all, shiny, incomplete: cards.length - all },
  };
}

// ---- markup ------------------------------------------------------------------------

function chip(label: string, on: boolean, data: string): string {
  return `<button type="button" class="chip home-games-chip${on ? ' active' : ''}" aria-pressed="${on}" ${data}>${escapeHtml(label)}</button>`;
}

function section(title: string, body: string, extra = ''): string {
  return `<details class="filter-section home-games-filter" open${extra}><summary class="section-title">${title}</summary><div class="filter-body">${body}</div></details>`;
}

function filtersHtml(model: GamesModel): string {
  const f = state.filters;
  const favorites = chip('全部', !f.favoritesOnly, 'data-games-favorites="0"') + chip('喜欢', f.favoritesOnly, 'data-games-favorites="1"');
  const platforms = chip('全部', !f.platform, 'data-games-platform=""')
    + PLATFORM_CHIPS.map((p) => chip(p.label, f.platform === p.code, `data-games-platform="${escapeAttr(p.code)}"`)).join('');
  const generations = chip('全部', !f.generation, 'data-games-generation=""')
    + GENERATION_CHIPS.map((g) => chip(g.label, f.generation === g.value, `data-games-generation="${escapeAttr(g.value)}"`)).join('');
  const options = ['<option value="">全部</option>', ...model.selectOptions.map((t) =>
    `<option value="${escapeAttr(t)}"${t === f.title ? ' selected' : ''}>${escapeHtml(t)}</option>`)].join('');
  const stepper = `<div class="home-games-stepper">
      <button type="button" class="home-games-step" data-games-step="-1" aria-label="上一个作品">◀</button>
      <span class="home-games-step-label" aria-live="polite">${escapeHtml(f.title || '全部')}</span>
      <button type="button" class="home-games-step" data-games-step="1" aria-label="下一个作品">▶</button>
      <select class="home-games-title-select" data-games-title hidden aria-label="作品筛选">${options}</select></div>`;
  const hideTitles = model.selectOptions.length < 2 ? ' hidden' : '';
  const showAll = `<button type="button" class="home-games-switch${state.showAll ? ' is-on' : ''}" role="switch" aria-checked="${state.showAll}" data-games-show-all>
      <span>未登记的作品</span><span class="home-games-switch-state">${state.showAll ? 'ON' : 'OFF'}</span></button>`;
  return `${section('偏好筛选', `<div class="chip-grid">${favorites}</div>`)}
    ${section('平台', `<div class="chip-grid">${platforms}</div>`)}
    ${section('作品筛选', stepper, hideTitles)}
    ${section('世代', `<div class="chip-grid">${generations}</div>`)}
    ${section('显示', showAll)}
    <button type="button" class="home-games-reset${anyFilterActive(f) ? ' is-active' : ''}" data-games-reset>重置筛选</button>`;
}

function stripHtml(model: GamesModel): string {
  const s = model.strip;
  const cardsTip = s.incomplete ? ` title="另有 ${s.incomplete} 张未补齐的编辑卡，不计入"` : '';
  const figure = (label: string, value: number, extra = ''): string =>
    `<span class="home-games-figure"${extra}><span class="home-games-figure-label">${label}</span><b>${value}</b></span>`;
  const sorts = SORT_OPTIONS.map((o) => `<option value="${o.value}"${o.value === state.sort ? ' selected' : ''}>${o.label}</option>`).join('');
  return `<div class="home-games-strip">${figure('已登记作品', s.registered)}${figure('存档', s.saves)}${figure('编辑卡', s.cards, cardsTip)}${figure('其中闪光', s.shiny)}</div>
    <label class="home-games-sort">排序 <select data-games-sort>${sorts}</select></label>`;
}

function statHtml(label: string, value: number, suffix: string): string {
  const stat = formatStat(value, suffix);
  const tip = stat.tooltip ? ` title="${escapeAttr(stat.tooltip)}"` : '';
  const plus = stat.plus ? '<small class="home-game-stat-plus">+</small>' : '';
  const unit = suffix ? `<small class="home-game-stat-unit">${escapeHtml(suffix)}</small>` : '';
  return `<div class="home-game-stat${stat.dim ? ' is-dim' : ''}"${tip}><span class="home-game-stat-label">${label}</span><span class="home-game-stat-value">${stat.text}${plus}${unit}</span></div>`;
}

/** The cartridge drawn when no cover picture exists: a label in the title's accent colour. */
export function cartridgeHtml(title: string): string {
  return `<span class="home-game-cartridge" aria-hidden="true"><span class="home-game-cartridge-label">${escapeHtml(gameShortLabel(title))}</span></span>`;
}

function idLineHtml(title: string, saves: SavesByTitle): string {
  const entry = savesOfTitle(saves, title);
  const word = idWord(title);
  const save = entry.ids.find((s) => s.id === entry.defaultId);
  if (!save) return `<div class="home-game-id is-empty"><button type="button" class="home-game-id-btn" data-games-ids>+ 登记${word}</button></div>`;
  const many = entry.ids.length > 1
    ? `<span class="home-game-id-more" title="共登记 ${entry.ids.length} 个 ID，卡片上只显示默认的那个">共 ${entry.ids.length} 个 ID</span>` : '';
  return `<div class="home-game-id"><span class="home-game-id-word">${word}</span>
    <span class="home-game-id-label">${escapeHtml(save.label || '默认存档')}</span> <span class="home-game-id-number">#${escapeHtml(save.id)}</span>${many}
    <button type="button" class="home-game-id-btn" data-games-ids>编辑 ID</button></div>`;
}

function cardHtml(title: string, model: GamesModel): string {
  const registered = model.registered.has(title);
  const favorite = registered && isFavorite('games', title);
  const entry = savesOfTitle(model.saves, title);
  const counts = model.counts.get(title) ?? { cards: 0, shiny: 0 };
  const platform = platformBadge(title);
  const cover = coverOf(title);
  const picture = cover
    ? `<img class="home-game-cover-img" src="${escapeAttr(cover)}" alt="${escapeAttr(`${title} 封面`)}" loading="lazy">`
    : cartridgeHtml(title);
  const marks = registered
    ? `<button type="button" class="home-game-fav${favorite ? ' is-favorite' : ''}" data-favorite-scope="games" data-favorite-key="${escapeAttr(title)}" aria-pressed="${favorite}">${favorite ? '取消喜欢' : '喜欢'}</button>${favorite ? '<span class="home-game-fav-mark" aria-label="喜欢">♥</span>' : ''}`
    : '<span class="home-game-stamp">未登记</span>';
  const classes = [GAME_CARD_CLASS, registered ? '' : `${GAME_CARD_CLASS}--unrecorded`, favorite ? 'is-favorite' : ''].filter(Boolean).join(' ');
  return `<article class="${classes}" data-game-title="${escapeAttr(title)}" tabindex="0" title="${escapeAttr(`双击查看 / 添加${idWord(title)}`)}" style="--game-accent:${escapeAttr(accentColor(title))};--platform-color:${escapeAttr(platform.color)}">
    <div class="home-game-spine"><span class="home-game-gen">${escapeHtml(generationBadge(title))}</span><span class="home-game-platform" title="平台">${escapeHtml(platform.label)}</span></div>
    <div class="home-game-cover">${picture}${marks}</div>
    <h3 class="home-game-title${isLongTitle(title) ? ' is-long' : ''}">${escapeHtml(title)}</h3>
    <div class="home-game-stats">${statHtml('时长', playHours(entry.ids), 'h')}${statHtml('已添加', counts.cards, '')}${statHtml('闪光', counts.shiny, '')}</div>
    ${idLineHtml(title, model.saves)}
  </article>`;
}

function gridHtml(model: GamesModel): string {
  if (!model.shown.length) {
    return `<div id="homeGamesView" class="home-games-view"><p class="view-empty home-games-empty">${anyFilterActive(state.filters) ? EMPTY_FILTERED_TEXT : EMPTY_TEXT}</p></div>`;
  }
  return `<div id="homeGamesView" class="home-games-view"><div class="home-games-grid">${model.shown.map((t) => cardHtml(t, model)).join('')}</div></div>`;
}

// ---- rendering and events ----------------------------------------------------------

let lastSection: HTMLElement | null = null;

/** The control of ours that has the focus, as a selector that finds it again after a redraw. */
function focusedControl(root: HTMLElement | null): string {
  const el = document.activeElement;
  if (!root || !el || !root.contains(el)) return '';
  const attr = el.getAttributeNames().find((name) => name.startsWith('data-games-'));
  if (!attr) return '';
  return `[${attr}="${(el.getAttribute(attr) ?? '').replace(/["\\]/g, '\\$&')}"]`;
}

function redraw(root: HTMLElement | null, html: string): void {
  if (!root) return;
  const focus = focusedControl(root);
  root.innerHTML = html;
  if (focus) root.querySelector<HTMLElement>(focus)?.focus({ preventScroll: true });
}

/** Draws the filter bar, the strip and the grid; the focus stays on the control or card that had it. */
export function renderGames(section: HTMLElement): void {
  lastSection = section;
  const model = buildGamesModel();
  const filters = document.getElementById('gamesFilters');
  redraw(filters, filtersHtml(model));
  if (filters) {
    bindFilterFolds(filters);
    bindFilterEvents(filters);
  }
  redraw(section.querySelector<HTMLElement>('[data-list-head]'), stripHtml(model));
  const body = section.querySelector<HTMLElement>('[data-view-body]') ?? section;
  const focused = (document.activeElement as HTMLElement | null)?.closest?.<HTMLElement>(`.${GAME_CARD_CLASS}`)?.dataset.gameTitle;
  body.innerHTML = gridHtml(model);
  if (focused) findGameCard(focused, body)?.focus({ preventScroll: true });
  bindSectionEvents(section);
}

/** Draws again when the view was drawn before (after a change elsewhere). */
export function rerenderGames(): void {
  if (lastSection?.isConnected) renderGames(lastSection);
}

/** Opens the trainer-ID modal for a title (GO opens HOME) and redraws on every change. */
export function openSavesOf(title: string): void {
  openTrainerIdModal(title, rerenderGames);
  returnFocusOnClose(title);
}

let focusAfterModal = '';
let modalObserver: MutationObserver | null = null;

/**
 * The modal gives the focus back to the card it was opened from, but a change
 * in the modal redraws the grid: hand it to the new card of that title.
 */
function returnFocusOnClose(title: string): void {
  const modal = document.getElementById('trainerIdModal');
  if (!modal || typeof MutationObserver === 'undefined') return;
  focusAfterModal = title;
  modalObserver?.disconnect();
  modalObserver = new MutationObserver(() => {
    if (!modal.hidden) return;
    modalObserver?.disconnect();
    modalObserver = null;
    const focused = document.activeElement;
    if (!focused || focused === document.body) findGameCard(focusAfterModal)?.focus({ preventScroll: true });
  });
  modalObserver.observe(modal, { attributes: true, attributeFilter: ['hidden'] });
}

function changeFilters(change: (filters: GamesFilters) => void): void {
  change(state.filters);
  state.reveal = '';
  rerenderGames();
}

function bindFilterEvents(bar: HTMLElement): void {
  if (bar.dataset.gamesBound) return;
  bar.dataset.gamesBound = '1';
  bar.addEventListener('click', (event) => {
    const target = (event.target as HTMLElement).closest<HTMLButtonElement>('button');
    if (!target || target.disabled) return;
    const data = target.dataset;
    if (data.gamesFavorites !== undefined) changeFilters((f) => { f.favoritesOnly = data.gamesFavorites === '1'; });
    else if (data.gamesPlatform !== undefined) changeFilters((f) => { f.platform = data.gamesPlatform ?? ''; });
    else if (data.gamesGeneration !== undefined) changeFilters((f) => { f.generation = data.gamesGeneration ?? ''; });
    else if (data.gamesReset !== undefined) changeFilters((f) => Object.assign(f, NO_FILTERS));
    else if (data.gamesShowAll !== undefined) {
      state.showAll = !state.showAll;
      storeShowAll(state.showAll);
      changeFilters(() => undefined);
    } else if (data.gamesStep !== undefined) {
      const select = bar.querySelector<HTMLSelectElement>('[data-games-title]');
      if (!select) return;
      const options = Array.from(select.options).map((o) => o.value).filter(Boolean);
      select.value = stepTitle(options, select.value, data.gamesStep === '-1' ? -1 : 1);
      select.dispatchEvent(new Event('change', { bubbles: true }));
    }
  });
  bar.addEventListener('change', (event) => {
    const select = (event.target as HTMLElement).closest<HTMLSelectElement>('[data-games-title]');
    if (select) changeFilters((f) => { f.title = select.value; });
  });
}

const NOT_THE_CARD = 'button, a, input, select, textarea, label, [data-favorite-scope]';

function bindSectionEvents(section: HTMLElement): void {
  if (section.dataset.gamesBound) return;
  section.dataset.gamesBound = '1';
  section.addEventListener('change', (event) => {
    const select = (event.target as HTMLElement).closest<HTMLSelectElement>('[data-games-sort]');
    if (!select) return;
    state.sort = readSort(select.value);
    storeSort(state.sort);
    state.reveal = '';
    rerenderGames();
  });
  section.addEventListener('click', (event) => {
    const target = event.target as HTMLElement;
    const card = target.closest<HTMLElement>(`.${GAME_CARD_CLASS}`);
    if (!card) return;
    const title = card.dataset.gameTitle ?? '';
    if (target.closest('[data-games-ids]')) openSavesOf(title);
    // Enter on a focused card clicks it (detail 0): the keyboard's double click.
    else if (target === card && event.detail === 0) openSavesOf(title);
  });
  section.addEventListener('dblclick', (event) => {
    const target = event.target as HTMLElement;
    const card = target.closest<HTMLElement>(`.${GAME_CARD_CLASS}`);
    if (!card || target.closest(NOT_THE_CARD)) return;
    openSavesOf(card.dataset.gameTitle ?? '');
  });
  // A cover that does not load becomes the cartridge label instead of a broken picture.
  section.addEventListener('error', (event) => {
    const img = event.target as HTMLElement;
    if (!(img instanceof HTMLImageElement) || !img.classList.contains('home-game-cover-img')) return;
    const title = img.closest<HTMLElement>(`.${GAME_CARD_CLASS}`)?.dataset.gameTitle ?? '';
    img.insertAdjacentHTML('afterend', cartridgeHtml(title));
    img.remove();
  }, true);
}

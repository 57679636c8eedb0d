// The home view ("首页"): the left bar with the sub-views and the shortcut bar,
// the home proper (trainer card, "我的目标", the dex shelves, the album) and
// the achievements page. Redrawn once per animation frame after a data change
// while shown.

import { filterBarFor, activeView, switchView } from '../../app/views';
import { HOME_SUBVIEW_EVENT } from '../../app/router';
import { HUNT_TOOL_KEY, requestOpenTool } from '../../shared/events/open-tool';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { showToast } from '../../shared/ui/toast';
import { storedRunMode } from '../trainer-profile/session';
import { cardById } from '../custom-cards/store';
import { openCardDetail } from '../custom-cards/binder/detail';
import { cardFacts } from '../custom-cards/binder/context';
import { dexRecords } from '../dex';
import { readGoals } from '../goals';
import { collectionStamp, countedCards, sameCollection, type CollectionStamp } from '../goals/context';
import { shortcutToolKeys, toggleToolPinned, toolEntry, toolIconHtml, toolName } from '../tools';
import { albumHtml, albumState, type AlbumFilter } from './album';
import { homeCloud, SHOP_OFFLINE_TEXT } from './cloud-seam';
import { boardIsEmpty, bindGoalBoard, goalBoardHtml } from './goal-board';
import { currentProfile, liveAchievements, liveUserStats, mainWork, readCollapsed, readTeam, removePartner, saveCollapsed, wearTitle } from './home-store';
import { startPicking } from './partner-pick';
import { generationShelfHtml, regionalShelfHtml, specialShelfHtml } from './shelves';
import { bindPictureFallback } from './species';
import { trainerCardHtml } from './trainer-card';
import { trainerPageHtml, type WallTab } from './trainer-page';
import { openDexWall } from './dex-wall';
import { cardDisplayName } from '../../shared/rules';

export type HomeSubview = 'pokemon' | 'tools' | 'trainer' | 'shop';
const SUBVIEWS: readonly HomeSubview[] = ['pokemon', 'tools', 'trainer', 'shop'];

interface ViewState {
  subview: HomeSubview;
  menuSlot: number;
  wallTab: WallTab;
  /** The goal group while no goal exists: opened by hand for this run. */
  goalsOpened: boolean;
  /** The page started without any goal: the goal group starts collapsed until one exists. */
  goalsEmptyStart: boolean | null;
}

const state: ViewState = { subview: 'pokemon', menuSlot: -1, wallTab: 'all', goalsOpened: false, goalsEmptyStart: null };

export function homeSubview(): HomeSubview {
  return state.subview;
}

function shopAvailable(): boolean {
  return homeCloud().shop() !== null && storedRunMode() !== 'offline';
}

/** A requested sub-view as it will be shown: unknown ones and an unavailable shop show "pokemon". */
export function resolveSubview(value: unknown): HomeSubview | 'hunt' {
  if (value === 'hunt') return 'hunt';
  const sub = SUBVIEWS.includes(value as HomeSubview) ? (value as HomeSubview) : 'pokemon';
  return sub === 'shop' && !shopAvailable() ? 'pokemon' : sub;
}

// ---- the left bar ------------------------------------------------------------------------------

function subviewButtons(): string {
  const list = liveAchievements();
  const unlocked = list.filter((a) => a.unlocked).length;
  const shop = homeCloud().shop();
  const offline = storedRunMode() === 'offline';
  const balance = homeCloud().pointsBalance();
  const button = (sub: HomeSubview, label: string, extra = '', attrs = '') =>
    `<button type="button" class="subview-btn${state.subview === sub ? ' active' : ''}" data-home-subview="${sub}" aria-pressed="${state.subview === sub}"${attrs}>${label}${extra}</button>`;
  return [
    button('pokemon', '首页'),
    button('tools', '功能'),
    button('trainer', '成就', `<span class="subview-count">${unlocked}/${list.length}</span>`),
    shop ? button('shop', '商店', `<span class="subview-count">${offline || balance === null ? '' : `${balance}P`}</span>`, offline ? ` disabled title="${escapeAttr(SHOP_OFFLINE_TEXT)}"` : '') : '',
  ].join('');
}

function shortcutsHtml(): string {
  const items = shortcutToolKeys();
  if (!items.length) return '<p class="home-shortcuts-empty">在「功能」里点「加到快捷」的功能、最近用过的功能，都会出现在这里。</p>';
  return items.map((item) => {
    const entry = toolEntry(item.key);
    if (!entry) return '';
    const name = toolName(entry);
    const side = item.pinned
      ? `<button type="button" class="tool-shortcut-remove" data-home-unpin-tool="${escapeAttr(entry.key)}" aria-label="${escapeAttr(`把「${name}」从快捷移除`)}" title="${escapeAttr(`把「${name}」从快捷移除`)}">×</button>`
      : '<span class="tool-shortcut-tag">最近使用</span>';
    return `<div class="tool-shortcut"><button type="button" class="tool-shortcut-open" data-home-open-tool="${escapeAttr(entry.key)}">${toolIconHtml(entry.icon)}${escapeHtml(name)}</button>${side}</div>`;
  }).join('');
}

function drawBar(): void {
  const bar = filterBarFor('home');
  if (!bar) return;
  if (!bar.querySelector('[data-home-subviews]')) {
    bar.innerHTML = `<div class="filter-section home-subviews" data-home-subviews role="group" aria-label="首页分页"></div>
      <details class="filter-section" open><summary class="section-title">快捷</summary><div class="home-shortcuts" data-home-shortcuts></div></details>`;
    bar.addEventListener('click', onBarClick);
  }
  bar.querySelector<HTMLElement>('[data-home-subviews]')!.innerHTML = subviewButtons();
  bar.querySelector<HTMLElement>('[data-home-shortcuts]')!.innerHTML = shortcutsHtml();
}

function onBarClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const sub = target.closest<HTMLButtonElement>('[data-home-subview]');
  if (sub) {
    if (sub.disabled) {
      showToast(SHOP_OFFLINE_TEXT, 'info');
      return;
    }
    return showSubview(sub.dataset.homeSubview ?? '');
  }
  const unpin = target.closest<HTMLElement>('[data-home-unpin-tool]');
  if (unpin) {
    if (toggleToolPinned(unpin.dataset.homeUnpinTool ?? '') !== null) drawBar();
    return;
  }
  const open = target.closest<HTMLElement>('[data-home-open-tool]');
  if (open) requestOpenTool(open.dataset.homeOpenTool ?? '');
}

// ---- sub-views ---------------------------------------------------------------------------------------

let lastSubview: HomeSubview = 'pokemon';

/** Shows a sub-view: "tools" and "hunt" lead to the tools view, the others are drawn here. */
export function showSubview(value: string): void {
  if (value === 'shop' && homeCloud().shop() && storedRunMode() === 'offline') showToast(SHOP_OFFLINE_TEXT, 'info');
  const sub = resolveSubview(value);
  if (sub === 'hunt' || sub === 'tools') {
    document.dispatchEvent(new CustomEvent(HOME_SUBVIEW_EVENT, { detail: { subview: 'tools' } }));
    switchView('tools');
    if (sub === 'hunt') requestOpenTool(HUNT_TOOL_KEY);
    return;
  }
  state.subview = sub;
  lastSubview = sub;
  state.menuSlot = -1;
  if (activeView() !== 'home') switchView('home');
  else renderHome();
  document.dispatchEvent(new CustomEvent(HOME_SUBVIEW_EVENT, { detail: { subview: sub } }));
}

// ---- the home proper -----------------------------------------------------------------------------------

function group(key: string, title: string, body: () => string, collapsed: boolean): string {
  return `<section class="home-group${collapsed ? ' is-collapsed' : ''}" data-home-group="${key}">
    <header class="home-group-head"><button type="button" class="home-fold" data-home-fold="${key}" aria-expanded="${!collapsed}">${collapsed ? '▸' : '▾'} ${escapeHtml(title)}</button></header>
    ${collapsed ? '' : `<div class="home-group-body">${body()}</div>`}</section>`;
}

function goalsCollapsed(collapsed: ReadonlySet<string>): boolean {
  const empty = boardIsEmpty();
  state.goalsEmptyStart ??= empty;
  if (!empty) state.goalsEmptyStart = false;
  if (state.goalsEmptyStart && !state.goalsOpened) return true;
  return collapsed.has('goals');
}

let shelvesMemo: { collection: CollectionStamp; html: Record<'regional' | 'generation' | 'special', string> } | null = null;

/** The three shelves' markup, kept until the collection changes (they show nothing else). */
export function shelvesHtml(): Record<'regional' | 'generation' | 'special', string> {
  const collection = collectionStamp();
  if (!shelvesMemo || !sameCollection(shelvesMemo.collection, collection)) {
    const records = dexRecords();
    shelvesMemo = { collection, html: { regional: regionalShelfHtml(records), generation: generationShelfHtml(records), special: specialShelfHtml(records) } };
  }
  return shelvesMemo.html;
}

export function pokemonPaneHtml(): string {
  const complete = countedCards();
  const collapsed = readCollapsed();
  const team = readTeam();
  const card = trainerCardHtml({
    profile: currentProfile(), stats: liveUserStats(), achievements: liveAchievements(), team, cards: complete, main: mainWork(), menuSlot: state.menuSlot,
  });
  return `<div class="home-pokemon">${card}
    ${group('goals', '我的目标', goalBoardHtml, goalsCollapsed(collapsed))}
    ${group('regional', '地区图鉴', () => shelvesHtml().regional, collapsed.has('regional'))}
    ${group('generation', '世代图鉴', () => shelvesHtml().generation, collapsed.has('generation'))}
    ${group('special', '特殊图鉴', () => shelvesHtml().special, collapsed.has('special'))}
    <section class="home-group home-album" data-home-group="album"><header class="home-group-head"><h3>编辑卡册</h3></header>${albumHtml(complete, team)}</section>
  </div>`;
}

function shopPaneHtml(root: HTMLElement): void {
  const shop = homeCloud().shop();
  if (shop) shop.render(root);
}

let root: HTMLElement | null = null;

function drawHead(): void {
  const head = root?.closest('section')?.querySelector<HTMLElement>('[data-list-head]');
  if (!head) return;
  const stats = liveUserStats();
  head.textContent = `编辑卡 ${stats.cards} 张 · 独立宝可梦 ${stats.species} 种 · 目标 ${readGoals().length} 个`;
}

export function renderHome(): void {
  if (!root) return;
  drawBar();
  drawHead();
  if (state.subview === 'shop' && !shopAvailable()) state.subview = 'pokemon';
  root.dataset.subview = state.subview;
  if (state.subview === 'trainer') root.innerHTML = trainerPageHtml(currentProfile(), liveAchievements(), state.wallTab);
  else if (state.subview === 'shop') shopPaneHtml(root);
  else root.innerHTML = pokemonPaneHtml();
}

let frame = 0;
let fallback = 0;

/** One redraw in the next animation frame (a timer backs it while frames are paused). */
export function scheduleHomeRender(): void {
  if (frame || activeView() !== 'home') return;
  const run = () => {
    cancelAnimationFrame(frame);
    clearTimeout(fallback);
    frame = 0;
    fallback = 0;
    if (activeView() === 'home') renderHome();
  };
  frame = requestAnimationFrame(run);
  fallback = window.setTimeout(run, 150);
}

// ---- events ------------------------------------------------------------------------------------------------

function jumpToCard(id: string): void {
  const card = cardById(id);
  if (!card) return;
  const identity = cardFacts(card).identity;
  switchView('custom');
  let tries = 0;
  const look = () => {
    const grid = document.getElementById('customContent');
    const el = grid?.querySelector<HTMLElement>(`.custom-item-card[data-card-id="${CSS.escape(id)}"]`)
      ?? grid?.querySelector<HTMLElement>(`.custom-item-card[data-stack="${CSS.escape(identity)}"]`);
    if (el) {
      el.scrollIntoView({ block: 'center' });
      el.classList.add('jump-highlight');
      window.setTimeout(() => el.classList.remove('jump-highlight'), 2000);
      return;
    }
    if (++tries < 10) window.setTimeout(look, 80);
    else openCardDetail(id);
  };
  window.setTimeout(look, 0);
}

function onPartnerAction(action: string): void {
  const slot = state.menuSlot;
  const id = readTeam()[slot] ?? '';
  state.menuSlot = -1;
  if (!id) return renderHome();
  if (action === 'jump') return jumpToCard(id);
  if (action === 'replace') return startPicking(slot);
  const card = cardById(id);
  if (removePartner(id)) showToast(`已把「${card ? cardDisplayName(card) : '这只'}」移出伙伴队伍`, 'info');
  renderHome();
}

function onFold(key: string): void {
  const collapsed = readCollapsed();
  if (key === 'goals' && state.goalsEmptyStart) {
    state.goalsOpened = !state.goalsOpened;
    if (state.goalsOpened) collapsed.delete('goals');
  } else if (collapsed.has(key)) collapsed.delete(key);
  else collapsed.add(key);
  saveCollapsed(collapsed);
  renderHome();
}

function onClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  if (target.closest('[data-goal-board]')) return;
  const el = target.closest<HTMLElement>('button, [data-album-card], [data-wear-title]');
  if (!el) {
    if (state.menuSlot >= 0 && !target.closest('.partner-menu')) {
      state.menuSlot = -1;
      renderHome();
    }
    return;
  }
  const d = el.dataset;
  if (d.homeSubviewGo) return showSubview(d.homeSubviewGo);
  if (d.homeGo === 'games') return switchView('games');
  if (d.homeFold) return onFold(d.homeFold);
  if (d.openWall) return openDexWall(d.openWall);
  if (d.openGeneration) return void import('../pokedex').then((m) => m.openPokedexFiltered({ generation: Number(d.openGeneration) }));
  if (d.partnerSlot !== undefined) {
    const slot = Number(d.partnerSlot);
    if (!readTeam()[slot]) return startPicking(slot);
    state.menuSlot = state.menuSlot === slot ? -1 : slot;
    return renderHome();
  }
  if (d.partnerAction) return onPartnerAction(d.partnerAction);
  if (d.albumFilter) {
    albumState.filter = d.albumFilter as AlbumFilter;
    albumState.page = 1;
    return renderHome();
  }
  if (d.albumSort !== undefined) {
    albumState.sort = albumState.sort === 'dex' ? 'added' : 'dex';
    albumState.page = 1;
    return renderHome();
  }
  if (d.albumPage) {
    albumState.page += Number(d.albumPage);
    return renderHome();
  }
  if (d.albumCard) {
    switchView('custom');
    return openCardDetail(d.albumCard);
  }
  if (d.achTab) {
    state.wallTab = d.achTab as WallTab;
    return renderHome();
  }
  if (d.wearTitle !== undefined) {
    if (wearTitle(d.wearTitle)) renderHome();
  }
}

/** The home view's entry refresh: builds the container once, shows the remembered sub-view. */
export function refreshHomeView(section: HTMLElement): void {
  const body = section.querySelector<HTMLElement>('[data-view-body]') ?? section;
  let container = body.querySelector<HTMLElement>('[data-home-view]');
  if (!container) {
    container = document.createElement('div');
    container.className = 'home-view';
    container.dataset.homeView = '';
    body.appendChild(container);
    container.addEventListener('click', onClick);
    bindGoalBoard(container, () => renderHome());
    bindPictureFallback(container);
  }
  container.hidden = false;
  root = container;
  state.subview = resolveSubview(lastSubview) as HomeSubview;
  renderHome();
}

/** Tests and the benchmark. */
export function resetHomeViewForTests(): void {
  state.subview = 'pokemon';
  state.menuSlot = -1;
  state.goalsOpened = false;
  state.goalsEmptyStart = null;
  lastSubview = 'pokemon';
  root = null;
}

// Entry of the games view: registers the "游戏" view, the owned games in the
// global search (a hit reveals the title), the card-menu entries of game
// cards, and redraws the view when saves, cards or favourites change. The
// view's code loads on its first entry or the first title revealed or card
// menu entry used (a chunk that cannot load is reported and tried again the
// next time).

import { activeView, registerView } from '../../app/views';
import { registerSearchSource } from '../../app/quick-nav/sources';
import { registerCardMenuEntries, type CardMenuEntry } from '../../app/card-menu';
import type { SearchItem } from '../../app/quick-nav/search';
import { onDataChanged } from '../../shared/storage';
import { gameShortLabel } from '../../shared/rules';
import { showToast } from '../../shared/ui/toast';
import {
  FAVORITES_CHANGED_EVENT, FAVORITES_WRITE_FAILED, isFavorite, loadGameSaves, onGameSavesChanged, toggleFavorite,
} from '../custom-cards';
import { GAME_CARD_CLASS, coverOf } from './cards';
import { generationBadge, platformBadge, registeredTitles, type SavesByTitle } from './titles';

export { findGameCard } from './cards';

type GamesView = typeof import('./home-games-view');
type Reveal = typeof import('./reveal');

export const GAMES_LOAD_FAILED_TEXT = '游戏页没能载入，请重试';

let view: GamesView | null = null;
let viewLoad: Promise<GamesView> | null = null;
let revealLoad: Promise<Reveal> | null = null;

/** The view's code; loaded once (a failed load may be tried again). */
export function loadGamesView(): Promise<GamesView> {
  viewLoad ??= import('./home-games-view').then((loaded) => (view = loaded), (error: unknown) => {
    viewLoad = null;
    throw error;
  });
  return viewLoad;
}

function loadReveal(): Promise<Reveal> {
  revealLoad ??= import('./reveal').catch((error: unknown) => {
    revealLoad = null;
    throw error;
  });
  return revealLoad;
}

function failed(error: unknown): void {
  console.warn('[games] 游戏页代码载入失败', error);
  showToast(GAMES_LOAD_FAILED_TEXT, 'danger');
}

/** Shows a title's card in the games view (see reveal.ts); false when it is not found or the code cannot load. */
export function revealGameTitle(title: string): Promise<boolean> {
  return Promise.all([loadReveal(), loadGamesView()]).then(([reveal]) => reveal.revealGameTitle(title), (error: unknown) => {
    failed(error);
    return false;
  });
}

/** Opens the trainer-ID modal for a title. */
export function openSavesOf(title: string): void {
  if (view) view.openSavesOf(title);
  else loadGamesView().then((loaded) => loaded.openSavesOf(title), failed);
}

registerView('games', { refresh: (section) => (view ? view.renderGames(section) : loadGamesView().then((loaded) => loaded.renderGames(section))) });

// ---- global search: the owned games ---------------------------------------------

export function ownedGameSearchItems(): SearchItem[] {
  return registeredTitles(loadGameSaves() as SavesByTitle).map((title) => {
    const badge = generationBadge(title);
    const platform = platformBadge(title).label;
    return {
      group: 'mine',
      names: [title, gameShortLabel(title)],
      extra: ['游戏', badge, platform],
      title,
      meta: `游戏 · ${badge} · ${platform}`,
      image: coverOf(title),
      open: () => void revealGameTitle(title),
    };
  });
}

registerSearchSource({ group: 'mine', items: ownedGameSearchItems });

// ---- card menu -----------------------------------------------------------------

function toggleGameFavorite(title: string): void {
  const next = toggleFavorite('games', title);
  if (next === null) showToast(FAVORITES_WRITE_FAILED, 'danger');
  else showToast(next ? '已加入喜欢' : '已取消喜欢', 'info', { durationMs: 1200 });
}

export function gameCardMenuEntries(card: HTMLElement): CardMenuEntry[] {
  if (!card.classList.contains(GAME_CARD_CLASS)) return [];
  const title = card.dataset.gameTitle ?? '';
  if (!title) return [];
  const entries: CardMenuEntry[] = [{ label: '编辑训练家 ID', order: 30, run: () => openSavesOf(title) }];
  // Only a registered title can be a favourite (its card carries the button).
  if (card.querySelector('[data-favorite-scope="games"]')) {
    entries.push({ label: isFavorite('games', title) ? '取消喜欢' : '喜欢 ♥', order: 60, run: () => toggleGameFavorite(title) });
  }
  return entries;
}

registerCardMenuEntries(gameCardMenuEntries);

// ---- redraws -----------------------------------------------------------------------

let queued = false;

/** One redraw per burst of changes, only while the view is shown. */
function redrawSoon(): void {
  if (queued || typeof document === 'undefined') return;
  queued = true;
  queueMicrotask(() => {
    queued = false;
    if (activeView() === 'games') view?.rerenderGames();
  });
}

if (typeof window !== 'undefined') {
  onDataChanged(redrawSoon);
  onGameSavesChanged(redrawSoon);
  window.addEventListener(FAVORITES_CHANGED_EVENT, redrawSoon);
  window.addEventListener('carvelle:custom-cards-changed', redrawSoon);
  window.addEventListener('carvelle:custom-cards-added', redrawSoon);
}

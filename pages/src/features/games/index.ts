// Entry of the games view: registers the "游戏" view, the owned games in the
// global search (a hit reveals the title), the card-menu entries of game
// cards, and redraws the view when saves, cards or favourites change.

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
import { GAME_CARD_CLASS, coverOf, openSavesOf, renderGames, rerenderGames } from './home-games-view';
import { revealGameTitle } from './reveal';
import { generationBadge, platformBadge, registeredTitles, type SavesByTitle } from './titles';

export { revealGameTitle } from './reveal';
export { renderGames, findGameCard, openSavesOf } from './home-games-view';

registerView('games', { refresh: renderGames });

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
    if (activeView() === 'games') rerenderGames();
  });
}

if (typeof window !== 'undefined') {
  onDataChanged(redrawSoon);
  onGameSavesChanged(redrawSoon);
  window.addEventListener(FAVORITES_CHANGED_EVENT, redrawSoon);
  window.addEventListener('carvelle:custom-cards-changed', redrawSoon);
  window.addEventListener('carvelle:custom-cards-added', redrawSoon);
}

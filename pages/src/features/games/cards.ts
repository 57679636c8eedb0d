// The games view's cards as other pages see them: their class, the cover of a
// title, and finding a title's card. Small on purpose: the global search and
// the card menu use these before the view's code is loaded.

import { safeImageAddress } from '../../shared/data/paths';
import { getDataLookups, isDataLoaded } from '../../shared/data/lookups';

export const GAME_CARD_CLASS = 'home-game-card';
export const HIGHLIGHT_CLASS = 'jump-highlight';

/** The cover picture of a title from the covers dataset, '' when it has none. */
export function coverOf(title: string): string {
  if (!isDataLoaded()) return '';
  const cover = getDataLookups().coverByWork.get(title);
  return cover ? safeImageAddress(cover.local) : '';
}

export function findGameCard(title: string, root: ParentNode = document): HTMLElement | null {
  return Array.from(root.querySelectorAll<HTMLElement>(`#homeGamesView .${GAME_CARD_CLASS}`)).find((card) => card.dataset.gameTitle === title) ?? null;
}

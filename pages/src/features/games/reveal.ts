// Revealing a title: another page (the global search, the home page's main
// game) asks the games view to show one title's card. The filters are
// cleared, the title is drawn even when it would not be, and its card is
// scrolled to the middle and highlighted once it exists.

import { findGameCard, HIGHLIGHT_CLASS, prepareReveal } from './home-games-view';

export const REVEAL_RETRY_MS = 80;
export const REVEAL_RETRIES_MAX = 10;
export const HIGHLIGHT_MS = 2000;

export interface RevealTimers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const browserTimers: RevealTimers = {
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

function clickGamesButton(): void {
  document.querySelector<HTMLElement>('.mode-nav [data-view="games"]')?.click();
}

const highlightTimers = new WeakMap<HTMLElement, unknown>();

function highlight(card: HTMLElement, timers: RevealTimers): void {
  card.scrollIntoView({ block: 'center', inline: 'nearest' });
  card.focus({ preventScroll: true });
  const previous = highlightTimers.get(card);
  if (previous !== undefined) timers.clearTimeout(previous);
  card.classList.add(HIGHLIGHT_CLASS);
  highlightTimers.set(card, timers.setTimeout(() => card.classList.remove(HIGHLIGHT_CLASS), HIGHLIGHT_MS));
}

/**
 * Shows a title's card: clears the favourites, platform, generation and title
 * filters, sets the reveal title, navigates (by default through the games
 * mode button) and highlights the card, looking again every 80 ms, at most
 * ten more times, while it is not drawn yet. Resolves with whether it was found.
 */
export function revealGameTitle(title: string, navigate: () => void = clickGamesButton, timers: RevealTimers = browserTimers): Promise<boolean> {
  prepareReveal(title);
  navigate();
  return new Promise((resolve) => {
    let retries = 0;
    const look = (): void => {
      const card = findGameCard(title);
      if (card) {
        highlight(card, timers);
        resolve(true);
      } else if (retries < REVEAL_RETRIES_MAX) {
        retries += 1;
        timers.setTimeout(look, REVEAL_RETRY_MS);
      } else {
        resolve(false);
      }
    };
    look();
  });
}

// Moving focus between cards with the arrow keys: the nearest card ahead, with
// sideways offset weighted heavily once it exceeds half the card's size.

export type Direction = 'up' | 'down' | 'left' | 'right';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export const CARD_CLASSES = [
  'pokemon-card', 'custom-item-card', 'counter-item-card', 'home-tool-card', 'home-game-card',
  'home-recent-card', 'ball-card', 'ribbon-card', 'item-card', 'tm-card', 'event-card',
] as const;

export const CARD_SELECTOR = CARD_CLASSES.map((name) => `.${name}`).join(',');

function centre(box: Box): { x: number; y: number } {
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
}

/** Index of the best candidate in that direction, or -1. */
export function nearestCardIndex(from: Box, candidates: readonly Box[], direction: Direction): number {
  const origin = centre(from);
  const horizontal = direction === 'left' || direction === 'right';
  const sign = direction === 'right' || direction === 'down' ? 1 : -1;
  let best = -1;
  let bestScore = Infinity;
  candidates.forEach((box, index) => {
    const c = centre(box);
    const ahead = (horizontal ? c.x - origin.x : c.y - origin.y) * sign;
    if (ahead <= 4) return;
    const sideways = Math.abs(horizontal ? c.y - origin.y : c.x - origin.x);
    const half = horizontal ? from.height / 2 : from.width / 2;
    const factor = sideways > half ? 4 : 0.5;
    const score = ahead + sideways * factor;
    if (score < bestScore) {
      bestScore = score;
      best = index;
    }
  });
  return best;
}

function isShown(element: HTMLElement): boolean {
  if (element.closest('[hidden]')) return false;
  const rect = element.getBoundingClientRect();
  return rect.width > 0 && rect.height > 0;
}

/** Visible cards that are not nested in another card. */
export function visibleCards(root: ParentNode = document): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(CARD_SELECTOR)).filter((card) => {
    const outer = card.parentElement?.closest(CARD_SELECTOR);
    return !outer && isShown(card);
  });
}

export function cardOf(element: Element | null): HTMLElement | null {
  const card = element?.closest<HTMLElement>(CARD_SELECTOR) ?? null;
  if (!card) return null;
  const outer = card.parentElement?.closest<HTMLElement>(CARD_SELECTOR);
  return outer ?? card;
}

/** Moves focus from a card to its neighbour in the same grid; true when it moved. */
export function moveCardFocus(card: HTMLElement, direction: Direction): boolean {
  const grid = card.parentElement;
  if (!grid) return false;
  const siblings = visibleCards(grid).filter((other) => other !== card && other.parentElement === grid);
  const index = nearestCardIndex(card.getBoundingClientRect(), siblings.map((other) => other.getBoundingClientRect()), direction);
  if (index < 0) return false;
  const target = siblings[index];
  if (!target.hasAttribute('tabindex') && target.tabIndex < 0) target.tabIndex = 0;
  target.focus();
  target.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  return true;
}

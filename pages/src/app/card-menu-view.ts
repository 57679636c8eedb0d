// The floating card menu, loaded on the first right click on a card.
import { cardMenuEntries, type CardMenuEntry } from './card-menu';

let menu: HTMLElement | null = null;
let current: CardMenuEntry[] = [];
let invoker: HTMLElement | null = null;

/**
 * Hides the menu. After a choice or Escape the focus goes back to the card
 * (a hidden menu would leave it nowhere, and the answer's toast keeps off
 * the focused card); a press elsewhere keeps the focus where it went.
 */
function closeMenu(returnFocus: boolean): void {
  const hadFocus = !!menu && menu.contains(document.activeElement);
  if (menu) menu.hidden = true;
  current = [];
  if (returnFocus && hadFocus && invoker?.isConnected) invoker.focus({ preventScroll: true });
  invoker = null;
}

export function openCardMenu(card: HTMLElement, x: number, y: number): void {
  bindMenuClosing();
  current = cardMenuEntries(card);
  invoker = card;
  if (!menu) {
    menu = document.createElement('div');
    menu.className = 'card-menu';
    menu.setAttribute('role', 'menu');
    menu.addEventListener('click', (event) => {
      const item = (event.target as HTMLElement).closest<HTMLElement>('[data-entry]');
      if (!item) return;
      const entry = current[Number(item.dataset.entry)];
      closeMenu(true);
      entry?.run();
    });
    document.body.appendChild(menu);
  }
  menu.replaceChildren(...current.map((entry, index) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.setAttribute('role', 'menuitem');
    button.dataset.entry = String(index);
    button.textContent = entry.label;
    if (entry.hint) {
      const hint = document.createElement('kbd');
      hint.textContent = entry.hint;
      button.appendChild(hint);
    }
    return button;
  }));
  menu.hidden = false;
  const rect = menu.getBoundingClientRect();
  menu.style.left = `${Math.max(4, Math.min(x, window.innerWidth - rect.width - 4))}px`;
  menu.style.top = `${Math.max(4, Math.min(y, window.innerHeight - rect.height - 4))}px`;
  menu.querySelector<HTMLElement>('button')?.focus();
}

let closingBound = false;
function bindMenuClosing(): void {
  if (closingBound) return;
  closingBound = true;
  document.addEventListener('pointerdown', (event) => {
    if (menu && !menu.hidden && !menu.contains(event.target as Node)) closeMenu(false);
  }, true);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && menu && !menu.hidden) {
      event.preventDefault();
      closeMenu(true);
    }
  });
}

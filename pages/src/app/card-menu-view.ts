// The floating card menu, loaded on the first right click on a card.
import { cardMenuEntries, type CardMenuEntry } from './card-menu';

let menu: HTMLElement | null = null;
let current: CardMenuEntry[] = [];

function closeMenu(): void {
  if (menu) menu.hidden = true;
  current = [];
}

export function openCardMenu(card: HTMLElement, x: number, y: number): void {
  bindMenuClosing();
  current = cardMenuEntries(card);
  if (!menu) {
    menu = document.createElement('div');
    menu.className = 'card-menu';
    menu.setAttribute('role', 'menu');
    menu.addEventListener('click', (event) => {
      const item = (event.target as HTMLElement).closest<HTMLElement>('[data-entry]');
      if (!item) return;
      const entry = current[Number(item.dataset.entry)];
      closeMenu();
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
    if (menu && !menu.hidden && !menu.contains(event.target as Node)) closeMenu();
  }, true);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && menu && !menu.hidden) {
      event.preventDefault();
      closeMenu();
    }
  });
}

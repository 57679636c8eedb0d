// The card menu (right click on a card). The shell offers 打开 and 复制名字;
// features add their entries (edit, favourite, pin…) with an order number.
import { showToast } from '../shared/ui/toast';
import { isTextField } from './keyboard';

export interface CardMenuEntry {
  label: string;
  hint?: string;
  /** Position among the entries: 打开 0, 编辑这张卡 10, 展示 20, 训练家 ID 30, 主力版本 40, 首页快捷 50, 喜欢 60, 复制名字 70. */
  order: number;
  run(): void;
}

type EntryProvider = (card: HTMLElement) => CardMenuEntry[];
const providers: EntryProvider[] = [];

export function registerCardMenuEntries(provider: EntryProvider): void {
  providers.push(provider);
}

const NAME_SELECTOR = '[data-card-name], .card-name, .pokemon-name, .custom-item-name, .tool-name, .home-tool-name, .game-title, .home-game-title, .recent-name, .home-recent-name, h3, h4, strong';

/** The card's name: its first name element's text, else its aria-label, white space collapsed. */
export function cardName(card: HTMLElement): string {
  const element = card.querySelector<HTMLElement>(NAME_SELECTOR);
  const text = element?.textContent?.trim() ? element.textContent : card.getAttribute('aria-label') ?? '';
  return text.replace(/\s+/g, ' ').trim();
}

async function copyName(card: HTMLElement): Promise<void> {
  const name = cardName(card);
  try {
    if (!name || !navigator.clipboard?.writeText) throw new Error('clipboard');
    await navigator.clipboard.writeText(name);
    showToast(`已复制：${name}`, 'info', { durationMs: 1200 });
  } catch {
    showToast('复制失败', 'danger');
  }
}

export function cardMenuEntries(card: HTMLElement): CardMenuEntry[] {
  const entries: CardMenuEntry[] = [];
  if (!card.classList.contains('home-game-card')) entries.push({ label: '打开', hint: 'Enter', order: 0, run: () => card.click() });
  for (const provider of providers) {
    try {
      entries.push(...provider(card));
    } catch (error) {
      console.warn('[menu] 卡片菜单项出错', error);
    }
  }
  entries.push({ label: '复制名字', order: 70, run: () => void copyName(card) });
  return entries.sort((a, b) => a.order - b.order);
}

let menu: HTMLElement | null = null;
let current: CardMenuEntry[] = [];

function closeMenu(): void {
  if (menu) menu.hidden = true;
  current = [];
}

function openMenu(card: HTMLElement, x: number, y: number): void {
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

export function bindCardMenu(): void {
  document.addEventListener('carvelle:card-menu', (event) => {
    const { card, x, y } = (event as CustomEvent<{ card: HTMLElement; x: number; y: number }>).detail;
    if (card && !isTextField(card)) openMenu(card, x, y);
  });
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

// The card menu (right click on a card). The shell offers 打开 and 复制名字;
// features add their entries (edit, favourite, pin…) with an order number.
import { showToast } from '../shared/ui/toast';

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

/** Loads the menu itself on the first right click on a card. */
export function bindCardMenu(): void {
  document.addEventListener('carvelle:card-menu', (event) => {
    const detail = (event as CustomEvent<{ card: HTMLElement; x: number; y: number }>).detail;
    if (!detail?.card) return;
    import('./card-menu-view').then(
      (module) => module.openCardMenu(detail.card, detail.x, detail.y),
      (error) => {
        console.warn('[menu] 卡片菜单加载失败', error);
        showToast('卡片菜单载入失败，请稍后再试', 'danger');
      },
    );
  });
}

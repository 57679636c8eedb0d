// The shortcut sheet ("?"): three sections of keys.
import { escapeHtml } from '../shared/ui/escape';

export const SHORTCUT_SECTIONS: readonly { title: string; rows: readonly [string, string][] }[] = Object.freeze([
  {
    title: '切换页面',
    rows: [
      ['Alt + 1 ~ 6', '首页 / 游戏 / 编辑 / 计数 / 图鉴 / 功能'],
      ['Alt + ← / →', '后退 / 前进（鼠标侧键同样可以）'],
      ['Ctrl + J', '快捷导航'],
      ['Ctrl + K', '搜索全部功能、页面、宝可梦'],
    ],
  },
  {
    title: '筛选与列表',
    rows: [
      ['/ 或 Ctrl + F', '跳到当前页的搜索框'],
      ['搜索框里 ↓', '跳到第一张卡片'],
      ['方向键', '在卡片之间移动（先点一下卡片或从搜索框 ↓ 进来）'],
      ['Enter', '打开选中的卡片'],
      ['Ctrl + B', '收起 / 展开左边的筛选栏'],
      ['右键卡片', '打开、喜欢、复制名字、加到快捷、编辑 ID 等'],
    ],
  },
  {
    title: '计数与其他',
    rows: [
      ['空格 / →', '计数 +1（打开计数卡后）'],
      ['← / ↑ ↓', '计数 −1 / 切换行'],
      ['F11', '全屏'],
      ['Esc', '关闭弹窗、抽屉、菜单'],
      ['?', '打开 / 关闭这张表'],
    ],
  },
]);

let sheet: HTMLElement | null = null;
let returnFocus: HTMLElement | null = null;

function build(): HTMLElement {
  const element = document.createElement('div');
  element.id = 'shortcutSheet';
  element.className = 'modal shortcut-sheet';
  element.hidden = true;
  element.setAttribute('role', 'dialog');
  element.setAttribute('aria-modal', 'true');
  element.setAttribute('aria-labelledby', 'shortcutSheetTitle');
  element.innerHTML = `
    <div class="modal-card shortcut-card">
      <header class="modal-head">
        <h2 class="modal-title" id="shortcutSheetTitle">KEYS · 快捷键</h2>
        <button type="button" class="modal-close" data-close-sheet><span class="key-cap">B</span>关闭</button>
      </header>
      <div class="shortcut-sections">
        ${SHORTCUT_SECTIONS.map((section) => `
          <section class="shortcut-section">
            <h3>${escapeHtml(section.title)}</h3>
            <dl>${section.rows.map(([keys, text]) => `<div class="shortcut-row"><dt><kbd>${escapeHtml(keys)}</kbd></dt><dd>${escapeHtml(text)}</dd></div>`).join('')}</dl>
          </section>`).join('')}
      </div>
    </div>`;
  element.addEventListener('click', (event) => {
    if (event.target === element || (event.target as HTMLElement).closest('[data-close-sheet]')) closeShortcutSheet();
  });
  document.body.appendChild(element);
  return element;
}

export function isShortcutSheetOpen(): boolean {
  return !!sheet && !sheet.hidden;
}

export function closeShortcutSheet(): void {
  if (!sheet || sheet.hidden) return;
  sheet.hidden = true;
  if (returnFocus?.isConnected) returnFocus.focus();
}

export function toggleShortcutSheet(): void {
  if (isShortcutSheetOpen()) {
    closeShortcutSheet();
    return;
  }
  sheet = sheet ?? build();
  returnFocus = document.activeElement as HTMLElement | null;
  sheet.hidden = false;
  sheet.querySelector<HTMLElement>('[data-close-sheet]')?.focus();
}

let bound = false;
/** Escape or "?" closes the sheet (bound once, when the module loads). */
export function bindShortcutSheet(): void {
  if (bound) return;
  bound = true;
  document.addEventListener('keydown', (event) => {
    if (!isShortcutSheetOpen() || event.defaultPrevented) return;
    if (event.key === 'Escape' || event.key === '?') {
      event.preventDefault();
      event.stopPropagation();
      closeShortcutSheet();
    }
  }, true);
}

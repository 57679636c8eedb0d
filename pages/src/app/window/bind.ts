// Keyboard, pointer and button bindings of the window controller.
import { confirmDialog, isConfirmOpen } from '../../shared/ui/confirm';
import { showToast } from '../../shared/ui/toast';
import { isDrawerOpen } from '../views';
import type { WindowController } from './controller';
import { escapeLeavesFullscreen, isPageZoomKey } from './fullscreen';

const CONTROL_SELECTOR = 'button, a, input, select, textarea, label, summary, [role="button"], [contenteditable="true"], [tabindex]:not([tabindex="-1"])';
const TOP_BAR_EXCLUDED = '.console-actions, .trainer-slot, .topbar-panel, .frame-actions';

export const EXIT_CONFIRM_MESSAGE = '确定要退出卡维尔吗？';

function warn(message: string, error?: unknown): void {
  console.warn(message, error ?? '');
}

function isTextField(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  if (!el || !el.tagName) return false;
  if (el.isContentEditable) return true;
  if (el.tagName === 'TEXTAREA' || el.tagName === 'SELECT') return true;
  if (el.tagName !== 'INPUT') return false;
  const type = (el as HTMLInputElement).type;
  return !['button', 'checkbox', 'radio', 'range', 'submit', 'reset', 'color', 'file'].includes(type);
}

function modalOpen(): boolean {
  if (isConfirmOpen()) return true;
  if (Array.from(document.querySelectorAll<HTMLElement>('.modal, [role="dialog"]')).some((m) => !m.hidden && m.id !== 'loginOverlay')) return true;
  // An open menu (the card menu, a small menu on a wall or a note) takes Escape for itself.
  return Array.from(document.querySelectorAll<HTMLElement>('[role="menu"]')).some((m) => !m.closest('[hidden]'));
}

/** Asks, then runs the close path. */
export async function confirmExit(controller: WindowController): Promise<void> {
  const ok = await confirmDialog({ title: '退出', message: EXIT_CONFIRM_MESSAGE, confirmText: '退出', cancelText: '取消', tone: 'danger' });
  if (!ok) return;
  try {
    await controller.closeApp();
  } catch {
    showToast('无法关闭窗口，请稍后重试', 'danger');
  }
}

export function bindWindowEvents(controller: WindowController, root: HTMLElement = document.documentElement): void {
  document.addEventListener('keydown', (event) => {
    if (isPageZoomKey(event)) {
      event.preventDefault();
      return;
    }
    if (event.key === 'F11') {
      event.preventDefault();
      if (root.hasAttribute('data-login-window') || root.classList.contains('counter-ball-mode')) return;
      controller.requestFullscreen('toggle').catch((error) => warn('[window] 全屏切换失败', error));
      return;
    }
    if (event.key === 'Escape' && !event.defaultPrevented && controller.fullscreen) {
      if (root.hasAttribute('data-login-window')) return;
      const leaves = escapeLeavesFullscreen({
        inTextField: isTextField(event.target),
        splashShown: root.hasAttribute('data-splash') && !!document.getElementById('appSplash'),
        drawerOpen: isDrawerOpen(),
        modalOpen: modalOpen(),
      });
      if (leaves) controller.requestFullscreen('exit').catch((error) => warn('[window] 退出全屏失败', error));
    }
  }, true);

  // Ctrl + wheel would zoom the page.
  window.addEventListener('wheel', (event) => {
    if (event.ctrlKey) event.preventDefault();
  }, { passive: false, capture: true });

  document.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    const target = event.target as HTMLElement | null;
    if (!target || !target.closest) return;
    if (target.closest(CONTROL_SELECTOR)) return;
    const inLogin = root.hasAttribute('data-login-window');
    const onLoginFrame = inLogin && !!target.closest('#loginOverlay');
    const onTopBar = !inLogin && !!target.closest('.console-frame-top') && !target.closest(TOP_BAR_EXCLUDED);
    if (!onLoginFrame && !onTopBar) return;
    if (onTopBar && (controller.fullscreen || root.classList.contains('counter-ball-mode'))) return;
    controller.startDragging().catch((error) => warn('[window] 拖动窗口失败', error));
  });

  document.getElementById('appMinimizeButton')?.addEventListener('click', () => {
    controller.minimise().catch((error) => warn('[window] 最小化失败', error));
  });
  document.getElementById('appFullscreenButton')?.addEventListener('click', () => {
    controller.requestFullscreen('toggle').catch((error) => warn('[window] 全屏切换失败', error));
  });
  document.getElementById('appExitButton')?.addEventListener('click', () => {
    void confirmExit(controller);
  });

  let resizeFrame = 0;
  window.addEventListener('resize', () => {
    if (resizeFrame) return;
    resizeFrame = requestAnimationFrame(() => {
      resizeFrame = 0;
      void controller.onWindowResized();
    });
  });
  window.addEventListener('carvelle:font-style-change', () => {
    void controller.onFontStyleChanged();
  });
}

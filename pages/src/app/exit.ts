// The desktop buttons of the top bar and the close path: close hooks (the final
// cloud sync) run within their budget, the userdata mirror is flushed, then the
// main window is destroyed.
import { hasHost, hostWindowLabel, invokeHost, onHostEvent } from '../shared/host';
import { flushUserDataMirror } from '../shared/userdata';
import { showToast } from '../shared/ui/toast';

type CloseHook = () => Promise<void> | void;
const closeHooks: { name: string; run: CloseHook }[] = [];
let closing = false;

/** Work that must finish before the main window closes (for example the final sync). */
export function registerCloseHook(name: string, run: CloseHook): void {
  closeHooks.push({ name, run });
}

export async function closeMainWindow(): Promise<void> {
  if (closing) return;
  closing = true;
  for (const hook of closeHooks) {
    try {
      await hook.run();
    } catch (error) {
      console.warn(`[window] 关闭前任务「${hook.name}」失败`, error);
    }
  }
  try {
    await flushUserDataMirror();
  } catch (error) {
    console.warn('[window] 关闭前写入本机存档失败', error);
  }
  try {
    await invokeHost('window_destroy');
  } catch (error) {
    closing = false;
    console.warn('[window] 关闭窗口失败', error);
    showToast('窗口没能关闭，请重试', 'danger');
  }
}

function desktopAction(command: string, args?: Record<string, unknown>): void {
  invokeHost(command, args).catch((error) => {
    console.warn(`[window] ${command} 失败`, error);
    showToast('窗口操作失败，请重试', 'danger');
  });
}

export function bindDesktopButtons(): void {
  const desktop = hasHost();
  document.querySelectorAll<HTMLElement>('[data-desktop-only]').forEach((element) => {
    element.hidden = !desktop;
  });
  if (!desktop || hostWindowLabel() !== 'main') return;
  const bindOnce = (id: string, action: () => void) => {
    const button = document.getElementById(id);
    if (!button || button.dataset.bound === 'true') return;
    button.dataset.bound = 'true';
    button.addEventListener('click', action);
  };
  bindOnce('appMinimizeButton', () => desktopAction('window_minimize'));
  bindOnce('appFullscreenButton', async () => {
    try {
      const fullscreen = await invokeHost('window_is_fullscreen');
      await invokeHost('window_set_fullscreen', { fullscreen: !fullscreen });
    } catch (error) {
      console.warn('[window] 切换全屏失败', error);
      showToast('窗口操作失败，请重试', 'danger');
    }
  });
  bindOnce('appExitButton', () => desktopAction('window_close'));
  onHostEvent('close-requested', () => {
    void closeMainWindow();
  });
}

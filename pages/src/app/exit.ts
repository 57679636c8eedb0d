// The close path of the main window: close hooks (the final cloud sync) run
// within their budget, the userdata mirror is flushed, then the main window is
// destroyed.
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

/**
 * Shows the desktop-only parts of the top bar inside the desktop host and routes
 * the main window's close request into the close path. The minimise, full-screen
 * and exit buttons themselves belong to the window controller (`./window`).
 */
export function bindDesktopShell(): void {
  const desktop = hasHost();
  document.querySelectorAll<HTMLElement>('[data-desktop-only]').forEach((element) => {
    element.hidden = !desktop;
  });
  if (!desktop || hostWindowLabel() !== 'main') return;
  onHostEvent('close-requested', () => {
    void closeMainWindow();
  });
}

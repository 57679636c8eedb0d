// The close path of the main window: close hooks (the final cloud sync) run
// within their budget, the userdata mirror is flushed, then the main window is
// destroyed.
import { hasHost, hostWindowLabel, invokeHost, onHostEvent } from '../shared/host';
import { flushPageStore } from '../shared/storage/page-store';
import { flushUserDataMirror } from '../shared/userdata';
import { confirmDialog } from '../shared/ui/confirm';
import { showToast } from '../shared/ui/toast';

export const STORE_FLUSH_TIMEOUT_MS = 10000;

function withTimeout(work: Promise<void>, ms: number): Promise<void> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('本机数据库没有及时回应')), ms);
    work.then(
      () => (clearTimeout(timer), resolve()),
      (error: unknown) => (clearTimeout(timer), reject(error)),
    );
  });
}

/**
 * Waits until the host's database holds every write. When it cannot, the
 * user decides: closing now would lose the last changes.
 */
async function storeIsSavedOrUserAccepts(): Promise<boolean> {
  try {
    await withTimeout(flushPageStore(), STORE_FLUSH_TIMEOUT_MS);
    return true;
  } catch (error) {
    console.warn('[window] 关闭前写入本机数据库失败', error);
    const reason = error instanceof Error ? error.message : String(error);
    return confirmDialog({
      title: '还有修改没存上',
      message: `最近的修改还没写进本机数据库（${reason}）。现在退出，这些修改会丢失。`,
      confirmText: '仍然退出',
      cancelText: '先不退出',
      tone: 'danger',
    });
  }
}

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
  if (!(await storeIsSavedOrUserAccepts())) {
    closing = false;
    return;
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

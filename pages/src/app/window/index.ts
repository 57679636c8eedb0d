// The window controller of the main window: one instance, started once before
// the login gate. Pages outside the desktop host get a controller whose window
// operations do nothing.
import { hasHost, hostWindowLabel, invokeHost, onHostEvent } from '../../shared/host';
import { closeMainWindow } from '../exit';
import { showToast } from '../../shared/ui/toast';
import { registerStartupTask } from '../startup';
import { registerSettingsPanel } from '../settings/settings-modal';
import { bindWindowEvents, confirmExit } from './bind';
import { WindowController } from './controller';
import { CLOAK_FAILED_ERROR } from './transitions';

export { WindowController } from './controller';
export { EXIT_CONFIRM_MESSAGE } from './bind';
export { layoutPoint, layoutRect, layoutViewport, pageZoomFactor } from '../../shared/page-zoom';

let controller: WindowController | null = null;
let started = false;

function isMainWindow(): boolean {
  return hasHost() && hostWindowLabel() === 'main';
}

export function windowController(): WindowController {
  if (!controller) {
    const available = isMainWindow();
    controller = new WindowController({
      available,
      invoke: (command, args) => (available ? invokeHost(command, args) : Promise.reject(new Error('不在桌面窗口中'))),
    }, document.documentElement, closeMainWindow);
  }
  return controller;
}

/** Binds keys, pointer, buttons and host events, and reads the display. Runs once. */
export async function startWindowController(): Promise<void> {
  if (started) return;
  started = true;
  const c = windowController();
  bindWindowEvents(c);
  c.updatePageZoom();
  if (!isMainWindow()) {
    for (const el of document.querySelectorAll<HTMLElement>('[data-desktop-only]')) el.hidden = true;
    return;
  }
  onHostEvent('window-resized', () => {
    void c.onWindowResized();
  });
  await c.setupDisplay();
}

export function requestExit(): Promise<void> {
  return confirmExit(windowController());
}

function renderResolutionRow(panel: HTMLElement): void {
  const row = panel.querySelector<HTMLElement>('[data-settings-row="resolution"]');
  const menu = windowController().resolutionMenu();
  if (!row || !menu) return;
  row.hidden = false;
  row.replaceChildren();
  const label = document.createElement('label');
  label.className = 'settings-row-label';
  label.textContent = '分辨率';
  const select = document.createElement('select');
  select.className = 'settings-select';
  select.id = 'settingsResolution';
  for (const choice of menu.choices) {
    const option = document.createElement('option');
    option.value = choice.key;
    option.textContent = choice.label;
    option.selected = choice.key === menu.current;
    select.append(option);
  }
  label.htmlFor = select.id;
  select.addEventListener('change', () => {
    void windowController().chooseResolutionKey(select.value).then((ok) => {
      if (!ok) {
        showToast('显示偏好没存上，请检查本机存储后重试', 'danger');
        select.value = windowController().resolutionMenu()?.current ?? 'auto';
      }
    }).catch((error: unknown) => {
      console.warn('[display] 分辨率切换失败', error);
      const cloakRefused = error instanceof Error && error.message === CLOAK_FAILED_ERROR;
      showToast(cloakRefused ? CLOAK_FAILED_ERROR : '分辨率切换失败，请稍后重试', 'danger');
    });
  });
  row.append(label, select);
  windowController().renderFontHint();
}

registerStartupTask('window-controller', () => startWindowController(), 'before-login');
registerSettingsPanel('appearance', renderResolutionRow);

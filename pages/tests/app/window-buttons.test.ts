// @vitest-environment jsdom
// The minimise, full-screen and exit buttons have one owner, the window
// controller; the shell only shows the desktop-only row and routes the
// window manager's close request.
import { bindDesktopShell } from '../../src/app/exit';
import { bindWindowEvents } from '../../src/app/window/bind';
import { WindowController, type WindowHost } from '../../src/app/window/controller';
import { setHostBridgeForTesting } from '../../src/shared/host';

interface Call { command: string; args?: Record<string, unknown> }

const bridgeCalls: Call[] = [];
const listened: string[] = [];
const controllerCalls: Call[] = [];

const host: WindowHost = {
  available: true,
  async invoke(command, args) {
    controllerCalls.push({ command, args });
    if (command === 'window_is_fullscreen' || command === 'window_is_visible') return false;
    return null;
  },
};

function click(id: string): void {
  document.getElementById(id)!.click();
}

beforeAll(() => {
  document.body.innerHTML = `
    <header class="console-frame-top">
      <span class="console-window-buttons" data-desktop-only hidden>
        <button id="appMinimizeButton" type="button">最小化</button>
        <button id="appFullscreenButton" type="button">全屏</button>
        <button id="appExitButton" type="button">退出</button>
      </span>
    </header>`;
  setHostBridgeForTesting({
    label: 'main',
    invoke: async (command, args) => {
      bridgeCalls.push({ command, args });
      return null;
    },
    listen: (event) => {
      listened.push(event);
      return () => {};
    },
  });
  bindDesktopShell();
  bindWindowEvents(new WindowController(host, document.documentElement, async () => {
    controllerCalls.push({ command: 'closer' });
  }));
});

afterAll(() => setHostBridgeForTesting(undefined));

beforeEach(() => {
  bridgeCalls.length = 0;
  controllerCalls.length = 0;
});

describe('top-bar window buttons', () => {
  it('are shown in the desktop host and the close request is routed to the close path', () => {
    expect(document.querySelector<HTMLElement>('[data-desktop-only]')!.hidden).toBe(false);
    expect(listened).toEqual(['close-requested']);
  });

  it('minimise once, through the controller only', async () => {
    click('appMinimizeButton');
    await Promise.resolve();
    expect(bridgeCalls).toEqual([]);
    expect(controllerCalls.filter((c) => c.command === 'window_minimize')).toHaveLength(1);
  });

  it('exit asks first and closes nothing when the user cancels', async () => {
    click('appExitButton');
    await Promise.resolve();
    expect(document.querySelector('.confirm-message')!.textContent).toBe('确定要退出卡维尔吗？');
    expect(bridgeCalls).toEqual([]);
    document.querySelector<HTMLButtonElement>('.confirm-cancel')!.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(controllerCalls.map((c) => c.command)).not.toContain('closer');
    expect(bridgeCalls).toEqual([]);
  });

  it('full screen toggles through the controller only', async () => {
    click('appFullscreenButton');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(bridgeCalls).toEqual([]);
    expect(controllerCalls.map((c) => c.command)).toContain('window_is_fullscreen');
  });
});

// @vitest-environment jsdom
import { FONT_STYLE_STORAGE_KEY, RESOLUTION_STORAGE_KEY, configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { WindowController, type WindowHost } from './controller';

interface Call {
  command: string;
  args?: Record<string, unknown>;
}

/** A GTK-like window: the viewport follows the inner size and the web-view zoom, devicePixelRatio stays the scale. */
class FakeWindow implements WindowHost {
  readonly available = true;
  calls: Call[] = [];
  visible = false;
  fullscreen = false;
  cloaked = false;
  inner = { width: 1280, height: 720 };
  zoom = 1;
  scale = 1;
  monitor: Record<string, unknown> | null = { x: 0, y: 0, width: 1920, height: 1080, scaleFactor: 1 };
  primary: Record<string, number> | null = null;
  failCloak = false;
  /** Where the window manager put the frame; null: the host does not say. */
  outerPosition: { x: number; y: number } | null = null;

  async invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ command, args });
    const a = args ?? {};
    switch (command) {
      case 'set_window_cloaked':
        if (this.failCloak && a.cloaked) throw new Error('DWM cloak failed: 0x80004005');
        this.cloaked = a.cloaked as boolean;
        return null;
      case 'window_is_visible': return this.visible;
      case 'window_is_fullscreen': return this.fullscreen;
      case 'window_is_maximized': return false;
      case 'window_scale_factor': return this.scale;
      case 'window_inner_size': return { ...this.inner };
      case 'window_outer_size': return { ...this.inner };
      case 'window_current_monitor': return this.monitor;
      case 'window_outer_position':
        if (!this.outerPosition) throw new Error('未知命令：window_outer_position');
        return { ...this.outerPosition };
      case 'window_set_position':
        this.outerPosition = { x: a.x as number, y: a.y as number };
        return null;
      case 'window_set_background_color': case 'window_set_shadow': return null;
      case 'window_available_monitors':
        return this.primary ? [this.primary, { x: 0, y: 0, width: 800, height: 600, scaleFactor: 1 }] : [];
      case 'set_window_rect':
        this.inner = { width: (a.width as number) * this.scale, height: (a.height as number) * this.scale };
        return null;
      case 'webview_set_zoom': this.zoom = a.factor as number; return null;
      case 'reveal_main_window':
        this.visible = true;
        if (a.fullscreen) this.setFullscreen(true);
        return null;
      case 'window_show': this.visible = true; return null;
      case 'window_set_fullscreen': this.setFullscreen(a.fullscreen as boolean); return null;
      case 'window_set_decorations': case 'window_set_resizable': case 'window_set_focus': case 'window_destroy':
        return null;
      default: throw new Error(`未知命令：${command}`);
    }
  }

  private setFullscreen(on: boolean): void {
    this.fullscreen = on;
    if (on && this.monitor) this.inner = { width: this.monitor.width as number, height: this.monitor.height as number };
  }

  names(): string[] {
    return this.calls.map((c) => c.command).filter((n) => !n.startsWith('window_is_') && n !== 'window_inner_size'
      && n !== 'window_scale_factor' && n !== 'window_current_monitor' && n !== 'window_outer_size');
  }

  argsOf(command: string): Array<Record<string, unknown> | undefined> {
    return this.calls.filter((c) => c.command === command).map((c) => c.args);
  }
}

let fake: FakeWindow;
let storage: MemoryStorage;
const warnings: string[] = [];

beforeEach(() => {
  fake = new FakeWindow();
  storage = new MemoryStorage();
  configureStorage({ storage });
  warnings.length = 0;
  vi.spyOn(console, 'warn').mockImplementation((message: unknown) => {
    warnings.push(String(message));
  });
  document.documentElement.removeAttribute('data-login-window');
  Object.defineProperty(window, 'innerWidth', { configurable: true, get: () => fake.inner.width / fake.scale / fake.zoom });
  Object.defineProperty(window, 'innerHeight', { configurable: true, get: () => fake.inner.height / fake.scale / fake.zoom });
  Object.defineProperty(window, 'devicePixelRatio', { configurable: true, get: () => fake.scale });
  globalThis.requestAnimationFrame = ((cb: FrameRequestCallback) => setTimeout(() => cb(0), 0)) as unknown as typeof requestAnimationFrame;
});

afterEach(() => {
  vi.restoreAllMocks();
});

async function controller(): Promise<WindowController> {
  const c = new WindowController(fake);
  await c.setupDisplay();
  return c;
}

describe('the login window', () => {
  it('is 1044 × 610, centred, borderless, revealed without full screen, and shown again at the end', async () => {
    const c = await controller();
    await c.showLoginWindow();
    expect(document.documentElement.hasAttribute('data-login-window')).toBe(true);
    expect(fake.argsOf('set_window_rect')).toEqual([{ x: 438, y: 235, width: 1044, height: 610 }]);
    expect(fake.argsOf('window_set_decorations')).toEqual([{ value: false }]);
    expect(fake.argsOf('reveal_main_window')).toEqual([{ fullscreen: false }]);
    const names = fake.names();
    expect(names[0]).toBe('set_window_cloaked');
    expect(names.at(-1)).toBe('set_window_cloaked');
    expect(fake.cloaked).toBe(false);
    expect(fake.visible).toBe(true);
  });

  it('scales down on a small monitor at scale 2 and zooms the web view by the same factor', async () => {
    fake.scale = 2;
    fake.monitor = { x: 0, y: 0, width: 1920, height: 1080, scaleFactor: 2 };
    const c = await controller();
    await c.showLoginWindow();
    const c2 = 486 / 610;
    expect(fake.argsOf('set_window_rect')).toEqual([{ x: (960 - 832) / 2, y: (540 - 486) / 2, width: 832, height: 486 }]);
    expect(fake.zoom).toBeCloseTo(c2);
  });

  it('uses the primary monitor when the shell reports no current one', async () => {
    fake.monitor = null;
    fake.primary = { x: 1920, y: 0, width: 1366, height: 768, scaleFactor: 1 };
    const c = await controller();
    await c.showLoginWindow();
    expect(fake.argsOf('set_window_rect')).toEqual([{ x: 1920 + 161, y: 79, width: 1044, height: 610 }]);
  });

  it('is centred in the work area the panels leave free', async () => {
    fake.monitor = { x: 0, y: 0, width: 1920, height: 1080, scaleFactor: 1, workArea: { x: 100, y: 0, width: 1820, height: 1000 } };
    const c = await controller();
    await c.showLoginWindow();
    expect(fake.argsOf('set_window_rect')).toEqual([{ x: 100 + 388, y: 195, width: 1044, height: 610 }]);
  });

  it.each([
    { placed: { x: -101, y: 235 }, moved: { x: 0, y: 235 } },
    { placed: { x: 1500, y: 900 }, moved: { x: 876, y: 470 } },
    { placed: { x: 438, y: 235 }, moved: null },
  ])('moves a window the window manager placed at $placed inside the work area', async ({ placed, moved }) => {
    fake.outerPosition = placed;
    const c = await controller();
    await c.showLoginWindow();
    expect(fake.argsOf('window_set_position')).toEqual(moved ? [moved] : []);
    const now = fake.outerPosition!;
    expect(now.x >= 0 && now.y >= 0 && now.x + 1044 <= 1920 && now.y + 610 <= 1080).toBe(true);
  });

  it('a failed cloak cancels the switch and leaves the window alone', async () => {
    fake.failCloak = true;
    const c = await controller();
    await c.showLoginWindow();
    expect(fake.argsOf('set_window_rect')).toEqual([]);
    expect(warnings).toContain('[window] 显示登录窗口失败');
  });

  it('leaving it goes back to full screen with the layout zoom, the caller\'s step running hidden', async () => {
    const c = await controller();
    await c.showLoginWindow();
    fake.calls = [];
    let cloakedDuringStep: boolean | null = null;
    await c.leaveLoginWindow(() => {
      cloakedDuringStep = fake.cloaked;
    });
    expect(cloakedDuringStep).toBe(true);
    expect(document.documentElement.hasAttribute('data-login-window')).toBe(false);
    expect(fake.fullscreen).toBe(true);
    // 1920 × 1080 with the automatic pixel font: scale 1.25, a 1536 × 864 layout
    expect(fake.zoom).toBeCloseTo(1.25);
    expect(fake.cloaked).toBe(false);
    expect(fake.names().at(-1)).toBe('set_window_cloaked');
  });
});

describe('the layout resolution', () => {
  it('two quick changes run one transition with the second choice', async () => {
    storage.setItem(FONT_STYLE_STORAGE_KEY, 'normal');
    fake.visible = true;
    fake.fullscreen = true;
    fake.inner = { width: 1920, height: 1080 };
    const c = await controller();
    expect(c.resolutionMenu()?.choices.map((x) => x.key)).toContain('1600x900');
    const first = c.chooseResolutionKey('1600x900');
    const second = c.chooseResolutionKey('1366x768');
    await Promise.all([first, second]);
    expect(fake.argsOf('webview_set_zoom')).toEqual([{ factor: 1920 / 1366 }]);
    expect(fake.argsOf('set_window_cloaked')).toEqual([{ cloaked: true }, { cloaked: false }]);
    expect(storage.getItem(RESOLUTION_STORAGE_KEY)).toBe('1366x768');
    await c.chooseResolutionKey('auto');
    expect(storage.getItem(RESOLUTION_STORAGE_KEY)).toBeNull();
  });

  it('windowed: the window is sized to the target and centred, zoom 1', async () => {
    storage.setItem(FONT_STYLE_STORAGE_KEY, 'normal');
    fake.visible = true;
    const c = await controller();
    await c.chooseResolutionKey('1600x900');
    expect(fake.argsOf('set_window_rect')).toEqual([{ x: 160, y: 90, width: 1600, height: 900 }]);
    expect(fake.zoom).toBe(1);
  });

  it('windowed: fits the free area of the monitor and makes the backdrop transparent', async () => {
    storage.setItem(FONT_STYLE_STORAGE_KEY, 'normal');
    fake.visible = true;
    fake.monitor = { x: 0, y: 0, width: 1920, height: 1080, scaleFactor: 1 };
    (fake.monitor as Record<string, unknown>).workArea = { x: 0, y: 40, width: 1920, height: 1040 };
    const c = await controller();
    await c.chooseResolutionKey('1600x900');
    expect(fake.argsOf('set_window_rect')).toEqual([{ x: 160, y: 110, width: 1600, height: 900 }]);
    expect(fake.argsOf('window_set_background_color').at(-1)).toEqual({ r: 0, g: 0, b: 0, a: 0 });
    expect(fake.argsOf('window_set_shadow').at(-1)).toEqual({ value: false });
  });

  it('records the automatic font for the monitor', async () => {
    fake.monitor = { x: 0, y: 0, width: 2560, height: 1440, scaleFactor: 1 };
    await controller();
    expect(storage.getItem('local-pokedex-font-auto-v1')).toBe('normal');
  });
});

describe('full screen', () => {
  it('batches requests: two toggles in a row change nothing', async () => {
    fake.visible = true;
    fake.fullscreen = true;
    const c = await controller();
    await Promise.all([c.requestFullscreen('toggle'), c.requestFullscreen('toggle')]);
    expect(fake.argsOf('window_set_fullscreen')).toEqual([]);
    await c.requestFullscreen('exit');
    expect(fake.argsOf('window_set_fullscreen')).toEqual([{ fullscreen: false }]);
    expect(c.fullscreen).toBe(false);
    expect(document.getElementById('appFullscreenButton')).toBeNull();
  });
});

describe('font changes', () => {
  it('re-chooses the layout once, without answering its own announcement', async () => {
    const { saveFontStyle } = await import('../../shared/state/font-style');
    fake.monitor = { x: 0, y: 0, width: 1366, height: 768, scaleFactor: 1 };
    fake.visible = true;
    fake.fullscreen = true;
    fake.inner = { width: 1366, height: 768 };
    const c = new WindowController(fake);
    const listener = () => void c.onFontStyleChanged();
    window.addEventListener('carvelle:font-style-change', listener);
    try {
      await c.setupDisplay();
      const monitorReads = fake.calls.filter((x) => x.command === 'window_current_monitor').length;
      expect(c.resolutionMenu()?.choices.map((x) => x.key)).toEqual(['auto']);
      saveFontStyle('normal');
      await vi.waitFor(() => expect(fake.argsOf('webview_set_zoom')).toHaveLength(1));
      await new Promise((r) => setTimeout(r, 100));
      expect(fake.argsOf('webview_set_zoom')).toEqual([{ factor: 1366 / 1552 }]);
      expect(fake.calls.filter((x) => x.command === 'window_current_monitor').length).toBe(monitorReads);
      expect(c.resolutionMenu()?.choices.map((x) => x.key)).toEqual(['auto', '1366x768', '1280x720']);
    } finally {
      window.removeEventListener('carvelle:font-style-change', listener);
    }
  });
});

describe('the automatic-font hint', () => {
  it('lands under the font row of the appearance settings', async () => {
    const { renderAppearancePanel } = await import('../settings/appearance-panel');
    const panel = document.createElement('section');
    document.body.append(panel);
    try {
      renderAppearancePanel(panel);
      fake.monitor = { x: 0, y: 0, width: 3840, height: 2160, scaleFactor: 1.5 };
      fake.scale = 1.5;
      const c = await controller();
      c.renderFontHint();
      const hint = panel.querySelector<HTMLElement>('#settingsFontAutoHint')!;
      expect(hint.hidden).toBe(false);
      expect(hint.textContent).toBe('已检测：本机屏幕（3840×2160，系统缩放 150%）凑不出清晰的整数倍缩放，已自动使用普通字体（可随分辨率连续缩放）。');
    } finally {
      panel.remove();
    }
  });
});

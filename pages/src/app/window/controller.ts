// The page side of the main window: cloaked shape changes, the start-up reveal,
// the small login window and the way back, full screen, the chosen layout
// resolution, the windowed appearance, and the close path.
import { FONT_AUTO_STORAGE_KEY, RESOLUTION_STORAGE_KEY, readGlobal, removeGlobal, writeGlobal } from '../../shared/storage';
import { applyFontStyle, currentEffectiveFontStyle, readFontStyle } from '../../shared/state/font-style';
import { resolveFullscreen, type FullscreenRequest } from './fullscreen';
import {
  automaticFont,
  centreIn,
  keepInside,
  chooseResolution,
  fitWindowed,
  fontAutoHint,
  loginWindowLayout,
  narrowWindowZoom,
  resolutionChoices,
  zoomForTarget,
  type Rect,
  type ResolutionChoice,
  type Size,
} from './resolution';
import { setPageZoomFactor } from '../../shared/page-zoom';
import { TransitionQueue, waitForViewport } from './transitions';

export interface WindowHost {
  readonly available: boolean;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

export interface MonitorInfo extends Rect {
  scaleFactor: number;
}

interface DisplayState {
  monitor: MonitorInfo;
  scale: number;
  choices: ResolutionChoice[];
  chosen: ResolutionChoice;
  /** Whether the choices were made for the pixel font. */
  pixel: boolean;
}

const START_WAIT_MS = 2500;
/** At most this long for the first two full-size frames before the window is shown. */
const FIRST_FRAMES_WAIT_MS = 500;

function warn(message: string, error?: unknown): void {
  console.warn(message, error ?? '');
}

function isNumber(v: unknown): v is number {
  return typeof v === 'number' && Number.isFinite(v);
}

function asRect(v: unknown): Rect | null {
  const r = v as Partial<Rect> | null;
  return r && isNumber(r.x) && isNumber(r.y) && isNumber(r.width) && isNumber(r.height) && r.width > 0 && r.height > 0
    ? { x: r.x, y: r.y, width: r.width, height: r.height }
    : null;
}

function asSize(v: unknown): Size | null {
  const s = v as Partial<Size> | null;
  return s && isNumber(s.width) && isNumber(s.height) ? { width: s.width, height: s.height } : null;
}

function nextFrames(n: number, maxMs: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, maxMs);
    const step = (left: number): void => {
      if (left <= 0) {
        clearTimeout(timer);
        resolve();
        return;
      }
      requestAnimationFrame(() => step(left - 1));
    };
    step(n);
  });
}

export class WindowController {
  readonly queue: TransitionQueue;
  private zoom = 1;
  private pendingZoom: number | null = null;
  private display: DisplayState | null = null;
  private loginCounter = 0;
  private windowed: '1' | '0' | null = null;
  private fullscreenRequests: FullscreenRequest[] = [];
  private fullscreenKnown = false;
  private pageZoom = 1;
  private startCondition: Promise<void> | null = null;
  private displayReady: Promise<void> | null = null;
  private readonly missingCommands = new Set<string>();
  private applyingFont = false;
  private keepRestored = false;

  constructor(
    private readonly host: WindowHost,
    private readonly root: HTMLElement = document.documentElement,
    private readonly closer: (() => Promise<void>) | null = null,
  ) {
    this.queue = new TransitionQueue({
      setCloaked: async (cloaked) => {
        if (!this.host.available) return;
        await this.host.invoke('set_window_cloaked', { cloaked });
      },
      waitForViewport: (deadline) => (this.host.available ? waitForViewport(this.viewportPorts(), deadline) : Promise.resolve(true)),
      warn,
    });
  }

  // ---- host helpers ---------------------------------------------------------------

  private async call<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
    return (await this.host.invoke(command, args)) as T;
  }

  /** A window operation some hosts lack: skipped quietly once the host says it does not know it. */
  private async optional(command: string, args?: Record<string, unknown>): Promise<unknown> {
    if (this.missingCommands.has(command)) return null;
    try {
      return await this.host.invoke(command, args);
    } catch (error) {
      if (String((error as Error)?.message ?? error).startsWith('未知命令')) this.missingCommands.add(command);
      else warn(`[window] ${command} 失败`, error);
      return null;
    }
  }

  private viewportPorts() {
    return {
      readWindow: async () => {
        const inner = asSize(await this.call('window_inner_size'));
        const scaleFactor = await this.call<number>('window_scale_factor');
        if (!inner || !isNumber(scaleFactor)) throw new Error('window size unknown');
        return { ...inner, scaleFactor };
      },
      readViewport: () => ({ width: window.innerWidth, height: window.innerHeight, devicePixelRatio: window.devicePixelRatio || 1 }),
      zoom: () => this.zoom,
      now: () => performance.now(),
      sleep: (ms: number) => new Promise<void>((r) => setTimeout(r, ms)),
      frames: nextFrames,
      warn,
    };
  }

  private get inLoginWindow(): boolean {
    return this.root.hasAttribute('data-login-window');
  }

  private get inBallMode(): boolean {
    return this.root.classList.contains('counter-ball-mode');
  }

  private async scaleFactor(): Promise<number> {
    const f = await this.call<number>('window_scale_factor').catch(() => 1);
    return isNumber(f) && f > 0 ? f : 1;
  }

  /** The monitor the window is on; the primary one when the shell cannot tell. */
  async monitor(): Promise<MonitorInfo | null> {
    let answer: unknown = await this.call('window_current_monitor').catch(() => null);
    if (!asRect(answer)) answer = await this.primaryMonitor();
    const rect = asRect(answer);
    if (!rect) return null;
    const f = (answer as { scaleFactor?: unknown }).scaleFactor;
    return { ...rect, scaleFactor: isNumber(f) && f > 0 ? f : await this.scaleFactor() };
  }

  /** The shell lists the primary monitor first. */
  private async primaryMonitor(): Promise<unknown> {
    const list = await this.optional('window_available_monitors');
    return Array.isArray(list) ? (list[0] ?? null) : null;
  }

  /** The part of the current monitor that panels leave free. */
  private async workArea(): Promise<unknown> {
    const monitor = await this.call('window_current_monitor').catch(() => null);
    return (monitor as { workArea?: unknown } | null)?.workArea ?? null;
  }

  private async isVisible(): Promise<boolean> {
    return (await this.call('window_is_visible').catch(() => false)) === true;
  }

  private async isFullscreen(): Promise<boolean> {
    const fs = (await this.call('window_is_fullscreen').catch(() => false)) === true;
    this.fullscreenKnown = fs;
    this.updateFullscreenButton();
    return fs;
  }

  private async isMaximized(): Promise<boolean> {
    return (await this.call('window_is_maximized').catch(() => false)) === true;
  }

  async setZoom(factor: number): Promise<void> {
    await this.call('webview_set_zoom', { factor });
    this.zoom = factor;
  }

  getZoom(): number {
    return this.zoom;
  }

  /** Moves and sizes the window in one step (logical pixels, inner size), else through the plain operations. */
  async setWindowRect(rect: Rect): Promise<void> {
    try {
      await this.call('set_window_rect', { ...rect });
    } catch {
      await this.call('window_set_size', { width: rect.width, height: rect.height });
      await this.call('window_set_position', { x: rect.x, y: rect.y });
    }
  }

  private async setBackdrop(transparent: boolean): Promise<void> {
    // Transparent while windowed so the rounded console shows; opaque black behind full screen.
    await Promise.all([
      this.optional('window_set_shadow', { value: !transparent }),
      this.optional('window_set_background_color', { r: 0, g: 0, b: 0, a: transparent ? 0 : 255 }),
    ]);
  }

  private async reveal(fullscreen: boolean): Promise<void> {
    await this.call('reveal_main_window', { fullscreen });
    // The host reveals once per process; after a page reload the window may need a plain show.
    if (!(await this.isVisible())) {
      if (fullscreen) await this.call('window_set_fullscreen', { fullscreen: true });
      await this.call('window_show');
    }
    await this.call('window_set_focus').catch(() => undefined);
  }

  // ---- start condition -------------------------------------------------------------

  private loaded(): Promise<void> {
    if (document.readyState === 'complete') return Promise.resolve();
    return new Promise((resolve) => window.addEventListener('load', () => resolve(), { once: true }));
  }

  /** After the load event and the display set-up (waiting at most 2.5 s for the latter). */
  private waitStartCondition(): Promise<void> {
    if (!this.startCondition) {
      const display = this.displayReady ?? Promise.resolve();
      this.startCondition = this.loaded().then(() =>
        Promise.race([display.catch(() => undefined), new Promise<void>((r) => setTimeout(r, START_WAIT_MS))]),
      );
    }
    return this.startCondition;
  }

  // ---- display set-up and layout resolution ------------------------------------------

  /** Reads the monitor, decides the automatic font and the resolution choices. */
  async setupDisplay(): Promise<void> {
    const run = async (): Promise<void> => {
      const monitor = await this.monitor();
      if (!monitor) return;
      const size = { width: monitor.width, height: monitor.height };
      const scale = monitor.scaleFactor;
      const autoFont = automaticFont(size, scale);
      let autoChanged = false;
      try {
        if (readGlobal(FONT_AUTO_STORAGE_KEY) !== autoFont) {
          writeGlobal(FONT_AUTO_STORAGE_KEY, autoFont);
          autoChanged = true;
        }
      } catch (error) {
        warn('[display] 自动字体保存失败', error);
      }
      if (autoChanged) {
        // Applying the font announces it; this controller's own listener must not answer that.
        this.applyingFont = true;
        try {
          applyFontStyle(this.root);
        } finally {
          this.applyingFont = false;
        }
      }
      this.buildChoices(monitor);
    };
    this.displayReady = run().catch((error) => warn('[display] 读取屏幕信息失败', error));
    return this.displayReady;
  }

  private buildChoices(monitor: MonitorInfo): void {
    const size = { width: monitor.width, height: monitor.height };
    const pixel = currentEffectiveFontStyle() === 'pixel';
    const choices = resolutionChoices(size, monitor.scaleFactor, pixel);
    const chosen = chooseResolution(choices, readGlobal(RESOLUTION_STORAGE_KEY));
    this.display = { monitor, scale: monitor.scaleFactor, choices, chosen, pixel };
    this.renderFontHint();
  }

  /** The hint under the font row of the appearance settings. */
  renderFontHint(): void {
    const el = document.getElementById('settingsFontAutoHint');
    if (!el || !this.display) return;
    const hint = fontAutoHint(this.display.monitor, this.display.scale, readFontStyle());
    el.textContent = hint ?? '';
    el.hidden = hint === null;
  }

  /** The resolution menu: its choices and the current key. */
  resolutionMenu(): { choices: ResolutionChoice[]; current: string } | null {
    return this.display ? { choices: this.display.choices, current: this.display.chosen.key } : null;
  }

  /** Stores the chosen key ("auto" removes it) and applies it; false when it could not be stored. */
  async chooseResolutionKey(key: string): Promise<boolean> {
    try {
      if (key === 'auto') removeGlobal(RESOLUTION_STORAGE_KEY);
      else writeGlobal(RESOLUTION_STORAGE_KEY, key);
    } catch {
      return false;
    }
    if (this.display) this.display.chosen = chooseResolution(this.display.choices, key);
    await this.applyLayoutResolution();
    return true;
  }

  /** The font choice changed: new choices (pixel scales or not), applied when the target moved. */
  async onFontStyleChanged(): Promise<void> {
    const d = this.display;
    if (this.applyingFont || !d) return;
    this.renderFontHint();
    if ((currentEffectiveFontStyle() === 'pixel') === d.pixel) return;
    const before = d.chosen.target;
    this.buildChoices(d.monitor);
    const after = this.display?.chosen.target;
    if (after && (after.width !== before.width || after.height !== before.height)) {
      await this.applyLayoutResolution().catch((error) => warn('[display] 恢复分辨率失败', error));
    }
  }

  applyLayoutResolution(): Promise<void> {
    return this.queue.run(() => this.applyLayoutNow(), 'display');
  }

  /** The layout resolution, inside a running transition. */
  private async applyLayoutNow(options: { fullscreen?: boolean; leavingLogin?: boolean } = {}): Promise<void> {
    const d = this.display;
    if (!d || !this.host.available) return;
    const target = d.chosen.target;
    let z = zoomForTarget(d.monitor, target);
    if ((this.inLoginWindow && !options.leavingLogin) || this.inBallMode) {
      this.pendingZoom = z;
      return;
    }
    const visible = await this.isVisible();
    const fullscreen = options.fullscreen ?? (await this.isFullscreen());
    if (!visible || fullscreen) {
      await this.setZoom(z);
      await this.refreshAppearance();
      return;
    }
    if (await this.isMaximized()) await this.optional('window_unmaximize');
    await this.refreshAppearance();
    const work = asRect(await this.workArea());
    const inner = asSize(await this.call('window_inner_size').catch(() => null));
    const outer = asSize(await this.call('window_outer_size').catch(() => null));
    const frame = inner && outer
      ? { width: Math.max(0, outer.width - inner.width), height: Math.max(0, outer.height - inner.height) }
      : { width: 0, height: 0 };
    const fitted = fitWindowed(target, work ?? d.monitor, frame);
    z = fitted.zoom;
    if (!inner || Math.abs(inner.width - fitted.size.width) > 1 || Math.abs(inner.height - fitted.size.height) > 1) {
      await this.call('window_set_resizable', { value: false });
      await this.optional('window_set_min_size', { width: 0, height: 0 });
      const area = work ?? d.monitor;
      const rect = centreIn(area, fitted.size);
      const f = d.scale;
      await this.setWindowRect({ x: rect.x / f, y: rect.y / f, width: rect.width / f, height: rect.height / f });
    }
    await this.setZoom(z);
  }

  // ---- appearance and page zoom ----------------------------------------------------------

  /**
   * Marks the page framed or not, for a caller that has already given the host
   * window the matching shadow and backdrop (the ball restoring a saved window
   * knows its state and need not ask the busy host).
   */
  noteAppearance(windowed: boolean): void {
    this.windowed = windowed ? '1' : '0';
    this.root.setAttribute('data-windowed', this.windowed);
  }

  /**
   * Waits until the page shows the window at its size and that frame is
   * painted. A caller that has itself seen the viewport reach the new size
   * passes `sized` and waits for the painted frames only.
   */
  async waitForPaintedViewport(sized: boolean): Promise<void> {
    if (sized) await nextFrames(2, 100);
    else if (this.host.available) await waitForViewport(this.viewportPorts());
  }

  /** data-windowed, the shadow and the backdrop follow whether the window is framed or full screen. */
  async refreshAppearance(force = false): Promise<void> {
    if (this.inLoginWindow || this.inBallMode) {
      this.root.removeAttribute('data-windowed');
      this.windowed = null;
      return;
    }
    try {
      // Asked together: while the window changes, each answer waits for the host's busy main loop.
      const [visible, fullscreen, maximized] = await Promise.all([this.isVisible(), this.isFullscreen(), this.isMaximized()]);
      if (!visible) return;
      const windowed = !fullscreen && !maximized;
      const value = windowed ? '1' : '0';
      if (value === this.windowed && !force) return;
      this.windowed = value;
      this.root.setAttribute('data-windowed', value);
      await this.setBackdrop(windowed);
    } catch (error) {
      warn('[window] 窗口外观切换失败', error);
    }
  }

  /** CSS zoom of a window narrower than the layout's minimum width. */
  updatePageZoom(): void {
    const factor = narrowWindowZoom(window.innerWidth, this.inLoginWindow || this.inBallMode);
    this.pageZoom = factor;
    setPageZoomFactor(factor);
    if (factor < 1) {
      this.root.style.setProperty('zoom', String(factor));
      this.root.classList.add('is-scaled');
    } else {
      this.root.style.removeProperty('zoom');
      this.root.classList.remove('is-scaled');
    }
  }

  /** The document's CSS zoom (1 unless the window is narrow). */
  get pageZoomFactor(): number {
    return this.pageZoom;
  }

  // ---- start-up reveal -----------------------------------------------------------------

  /**
   * The window was put back as it was before a reload (the floating ball
   * saved it): the start-up reveal leaves its size, position and zoom alone.
   */
  holdRestoredWindow(): void {
    this.keepRestored = true;
  }

  async revealMainInterface(): Promise<void> {
    if (!this.host.available) return;
    await this.waitStartCondition();
    if (this.keepRestored && (await this.isVisible())) {
      this.updatePageZoom();
      await this.refreshAppearance(true);
      return;
    }
    await this.queue.run(async () => {
      if (!(await this.isVisible())) {
        const m = await this.monitor();
        if (m) {
          const f = m.scaleFactor;
          await this.setWindowRect({ x: m.x / f, y: m.y / f, width: m.width / f, height: m.height / f });
          await waitForViewport(this.viewportPorts());
        }
      }
      await this.reveal(true);
      await this.applyLayoutNow({ fullscreen: true });
      this.updatePageZoom();
    }).catch((error) => warn('[window] 显示主窗口失败', error));
  }

  // ---- the login window ---------------------------------------------------------------

  async showLoginWindow(): Promise<void> {
    const ticket = ++this.loginCounter;
    this.root.setAttribute('data-login-window', '');
    this.updatePageZoom();
    if (!this.host.available) return;
    await this.waitStartCondition();
    if (ticket !== this.loginCounter) return;
    await this.queue.run(async () => {
      this.root.setAttribute('data-login-window', '');
      this.root.removeAttribute('data-windowed');
      this.windowed = null;
      try {
        if (await this.isFullscreen()) await this.call('window_set_fullscreen', { fullscreen: false });
        if (await this.isMaximized()) await this.optional('window_unmaximize');
        const m = await this.monitor();
        const f = m?.scaleFactor ?? (await this.scaleFactor());
        // The part of the monitor that panels leave free, else the whole monitor.
        const area: Rect = asRect(await this.workArea()) ?? m ?? { x: 0, y: 0, width: 1044 * f, height: 610 * f };
        const { scale, size } = loginWindowLayout(area, f);
        await this.call('window_set_decorations', { value: false });
        await this.call('window_set_resizable', { value: false });
        await this.optional('window_set_min_size', { width: 0, height: 0 });
        await this.setBackdrop(true);
        const logicalArea = { x: area.x / f, y: area.y / f, width: area.width / f, height: area.height / f };
        await this.setWindowRect(keepInside(logicalArea, centreIn(logicalArea, size)));
        await this.setZoom(scale);
        await nextFrames(2, 80);
        await this.reveal(false);
        await this.keepLoginWindowInside(logicalArea, f);
      } catch (error) {
        warn('[window] 登录小窗切换失败', error);
        await this.reveal(true).catch(() => undefined);
      }
    }).catch((error) => warn('[window] 显示登录窗口失败', error));
  }

  /**
   * The window manager may still place the window elsewhere (a restored frame
   * left of the screen after a log-out): where it ended up is read back and the
   * window moved inside the work area when any part lies outside it.
   */
  private async keepLoginWindowInside(area: Rect, f: number): Promise<void> {
    const position = await this.optional('window_outer_position') as { x?: unknown; y?: unknown } | null;
    const size = asSize(await this.optional('window_outer_size'));
    if (!position || !isNumber(position.x) || !isNumber(position.y) || !size) return;
    const now = { x: position.x / f, y: position.y / f, width: size.width / f, height: size.height / f };
    const inside = keepInside(area, now);
    if (Math.abs(inside.x - now.x) < 1 && Math.abs(inside.y - now.y) < 1) return;
    await this.optional('window_set_position', { x: inside.x, y: inside.y });
  }

  /** Back to the full-screen main interface after a login; `step` runs while the window is hidden. */
  async leaveLoginWindow(step?: () => void | Promise<void>): Promise<void> {
    this.loginCounter += 1;
    if (!this.inLoginWindow) {
      await step?.();
      return;
    }
    if (!this.host.available) {
      this.root.removeAttribute('data-login-window');
      this.updatePageZoom();
      await step?.();
      return;
    }
    await this.waitStartCondition();
    let begun = false;
    // The console stays hidden (data-login-window) until the window has its full
    // size and zoom: the shell is laid out and painted once, at full size, and
    // the transition shows the window only after that frame.
    const body = async (): Promise<void> => {
      let full = false;
      try {
        await step?.();
        step = undefined;
        await Promise.all([
          this.call('window_set_decorations', { value: false }),
          this.call('window_set_resizable', { value: false }),
          this.setBackdrop(false),
          this.call('window_set_fullscreen', { fullscreen: true }),
        ]);
        if (!(await this.isVisible())) await this.reveal(true);
        this.pendingZoom = null;
        await this.applyLayoutNow({ fullscreen: true, leavingLogin: true });
        full = await waitForViewport(this.viewportPorts());
      } finally {
        this.root.removeAttribute('data-login-window');
        this.updatePageZoom();
      }
      // Full screen reached with the opaque backdrop set above: the marker follows without asking the window again.
      if (full) {
        this.windowed = '0';
        this.root.setAttribute('data-windowed', '0');
      } else await this.refreshAppearance(true);
      // Shown once the first full-size frames of the shell are painted (under software
      // rendering one frame of the whole window can take well over 100 ms).
      await nextFrames(2, FIRST_FRAMES_WAIT_MS);
    };
    try {
      await this.queue.run(async () => {
        begun = true;
        await body();
      }, undefined, { checksViewport: true });
    } catch (error) {
      warn('[window] 退出登录小窗失败', error);
      if (!begun) {
        try {
          await body();
        } catch (second) {
          warn('[window] 不隐身切换主界面失败', second);
        }
      }
    }
  }

  // ---- full screen -----------------------------------------------------------------------

  /** Queues a full-screen request; requests made while one batch waits join it. */
  requestFullscreen(request: FullscreenRequest): Promise<void> {
    this.fullscreenRequests.push(request);
    return this.queue.run(async () => {
      const requests = this.fullscreenRequests.splice(0);
      const current = await this.isFullscreen();
      const next = resolveFullscreen(current, requests);
      if (next === current) return;
      await this.call('window_set_fullscreen', { fullscreen: next });
      this.fullscreenKnown = next;
      this.updateFullscreenButton();
      await this.applyLayoutNow({ fullscreen: next });
      await this.refreshAppearance();
    }, 'fullscreen');
  }

  /** The last full-screen state this page saw. */
  get fullscreen(): boolean {
    return this.fullscreenKnown;
  }

  updateFullscreenButton(): void {
    const button = document.getElementById('appFullscreenButton');
    if (!button) return;
    const label = this.fullscreenKnown ? '退出全屏' : '全屏';
    button.title = label;
    button.setAttribute('aria-label', label);
  }

  /** A resize the page did not ask for: when full screen changed, apply the layout again. */
  async onWindowResized(): Promise<void> {
    this.updatePageZoom();
    if (!this.host.available || this.queue.busy || this.inLoginWindow || this.inBallMode) return;
    const before = this.fullscreenKnown;
    const now = await this.isFullscreen();
    if (now !== before) {
      await this.applyLayoutResolution().catch((error) => warn('[display] 恢复分辨率失败', error));
    }
  }

  // ---- closing -----------------------------------------------------------------------------

  /** The close path: the shell's (final work, mirror flush, destroy) when given, else a plain destroy. */
  async closeApp(): Promise<void> {
    if (this.closer) {
      await this.closer();
      return;
    }
    await this.call('window_destroy');
  }

  async minimise(): Promise<void> {
    await this.call('window_minimize');
  }

  async startDragging(): Promise<void> {
    await this.call('window_start_dragging');
  }
}

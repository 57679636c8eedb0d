// The main window's side of the floating ball. Entering shrinks the main
// window into the panel window beside a second, small ball window; the main
// window holds the truth (the ball's position, which panel shows, the menu)
// and sends the ball window its full state after each change. Leaving always
// restores the main window as it was, also when a step fails.

import { windowController } from '../../app/window';
import { switchView } from '../../app/views';
import {
  HOST_EVENT_GLOBAL_SHORTCUT,
  HOST_EVENT_GLOBAL_SHORTCUT_FAILED,
  emitAppEvent,
  hasHost,
  hostShortcuts,
  hostWindow,
  hostWindowLabel,
  invokeHost,
  onAppEvent,
  onHostEvent,
  type GlobalShortcutEvent,
  type GlobalShortcutFailedEvent,
} from '../../shared/host';
import { notifyDataChanged } from '../../shared/storage';
import { isConfirmOpen } from '../../shared/ui/confirm';
import { onToastsChange, showToast } from '../../shared/ui/toast';
import {
  counterKey,
  counterMiniGameLabel,
  counterModeLabel,
  counterPanel,
  counterPanelMode,
  counterPrimaryRow,
  counterState,
  formatCounterCardCount,
  parseCounterKey,
  readRecentCounterCards,
} from '../counter';
import {
  counterKeyMinus,
  counterKeyPlus,
  counterKeyRow,
  counterMiniActive,
  counterMiniWindows,
  counterPermutationActive,
  focusCounterMiniWindow,
  openCounterMiniWindow,
  rerenderMiniWindowBody,
} from '../counter-board/panels';
import { counterCardImage, speciesNameZh } from '../counter-board/species';
import { hasModalTool, mountModalToolPanel, type ToolPanelHandle } from '../tools/host';
import { ballDesktop, canUseCounterFloatingBall, checkBallDesktop } from './desktop';
import { HotkeyRegistrar, displayKey, needsModifierHint, planHotkeys, recordKey, shortcutFailedToast, type HotkeyAction, type KeyPlatform } from './hotkeys';
import { chooseHubGroup, hubCards, hubEmptyText, hubGroups, mostRecentCard, switchBar, type HubCard } from './hub';
import { bindBallPointer, createBallElement } from './pointer';
import {
  BALL_EVENTS,
  BALL_GAP,
  BALL_LEAVE_MS,
  BALL_PAGE,
  BALL_READY_TIMEOUT_MS,
  BALL_SIZE,
  BALL_WINDOW_LABEL,
  BALL_WINDOW_TITLE,
  EMPTY_SLOT_SIZE,
  EXIT_WINDOW,
  ExitConfirm,
  HOVER_POLL_MS,
  IDLE_FADE_MS,
  MENU_FOCUS_GRACE_MS,
  MENU_WIDTH,
  MOVE_SETTLE_MS,
  OBS_WINDOW_TITLE,
  OTHER_TOOL_SIZE,
  OWN_MOVE_SUPPRESS_AFTER_ENTER_MS,
  OWN_MOVE_SUPPRESS_MS,
  PANEL_MARGIN,
  PANEL_MIN_HEIGHT,
  PEEK_HOVER_MS,
  TOOL_MIN_WIDTH,
  TOOL_PANEL_SIZES,
  captureSourceFor,
  defaultBallPosition,
  layoutAroundBall,
  menuActionOfElement,
  menuHtml,
  parseMenuAction,
  parseMoved,
  parsePoint,
  snapBall,
  splitLayout,
  workAreaOf,
  type Area,
  type BallMenuAction,
  type BallMenuState,
  type BallPosition,
  type BallStateMessage,
  type LayoutItem,
  type Rect,
} from './protocol';
import {
  DEFAULT_BALL_PREFS,
  clearSavedWindow,
  normalizeBallPrefs,
  readBallPosition,
  readBallPrefs,
  readSavedWindow,
  writeBallPosition,
  writeBallPrefs,
  writeSavedWindow,
  type FloatingBallPrefs,
  type KeyField,
  type SavedMainWindow,
} from './prefs';
import { boxSpritePath, cardBarHtml, groupLabel, hubHtml, peekHtml, settingsHtml, toolHeaderHtml } from './views';

/** Raised on the window once entering or leaving has finished: {active}. */
export const BALL_MODE_EVENT = 'carvelle:ball-mode';

function announceMode(): void {
  window.dispatchEvent(new CustomEvent(BALL_MODE_EVENT, { detail: { active: st.active } }));
}

export const BALL_TOOLS: readonly { key: string; label: string; panel: string }[] = Object.freeze([
  { key: 'catch-calculator', label: '捕获率计算器', panel: 'catchCalculatorModal' },
  { key: 'picnic-simulator', label: '朱紫野餐模拟', panel: 'picnicSimulatorModal' },
  { key: 'za-donut', label: 'Z-A 甜甜圈模拟', panel: 'zaDonutModal' },
]);

export const PREFS_SAVE_FAILED = '悬浮球设置没存上，请检查本机存储后重试';
export const ENTER_FAILED = '悬浮球没能打开，已回到主窗口';
export const LEAVE_INCOMPLETE = '回到主窗口时有几步没做成，窗口已尽量还原；可以拖动或按 F11 调整';

const HUB_WIDTH = 300;
const CARD_WIDTH = 340;
const SETTINGS_WIDTH = 360;
const PEEK_WIDTH = 240;
/** Room beside the ball for up to three toasts while no panel shows them. */
const NOTICE_SIZE = { w: 320, h: 160 };
const HOT_KEY_FALLBACK_NOTE = '这个桌面不提供全局快捷键：只有卡维尔的窗口在前台时，快捷键才有效。';
const PORTAL_NOTE = 'Wayland 桌面：快捷键交给桌面的全局快捷键服务，第一次使用时桌面会请你确认，也可能换成别的键。';
const OPAQUE_NOTE = '没有运行窗口合成器：面板改用不透明底色，球按圆形裁切。';

type Current = 'hub' | 'card' | string;

interface DesktopFacts {
  transparent: boolean;
}

interface BallRuntime {
  active: boolean;
  busy: boolean;
  split: boolean;
  creating: boolean;
  current: Current;
  sourceKey: string;
  panelOpen: boolean;
  menuOpen: boolean;
  menuOpenedAt: number;
  folded: boolean;
  settingsOpen: boolean;
  peek: boolean;
  /** An info or danger toast is on screen: the window makes room for the toasts. */
  notice: boolean;
  idle: boolean;
  exiting: boolean;
  ball: BallPosition;
  area: Area;
  scale: number;
  lastRect: Rect | null;
  ballOffset: { x: number; y: number };
  prefs: FloatingBallPrefs;
  saved: SavedMainWindow | null;
  layoutSeq: number;
  suppressUntil: number;
  recording: KeyField | null;
  recordHint: string;
  toolHandle: ToolPanelHandle | null;
  toolKey: string;
  hubGroup: string;
  desktop: DesktopFacts;
  hoverSince: number;
  awayAt: number;
  waitLeave: boolean;
  lastMainPos: { x: number; y: number; width: number; height: number } | null;
}

const st: BallRuntime = {
  active: false, busy: false, split: false, creating: false, current: 'hub', sourceKey: '',
  panelOpen: false, menuOpen: false, menuOpenedAt: 0, folded: false, settingsOpen: false, peek: false, notice: false, idle: false,
  exiting: false, ball: { x: 0, y: 0, edge: 'right' }, area: { x: 0, y: 0, w: 1920, h: 1080 }, scale: 1,
  lastRect: null, ballOffset: { x: 0, y: 0 }, prefs: { ...DEFAULT_BALL_PREFS }, saved: null, layoutSeq: 0,
  suppressUntil: 0, recording: null, recordHint: '', toolHandle: null, toolKey: '', hubGroup: '',
  desktop: { transparent: true }, hoverSince: 0, awayAt: 0, waitLeave: false,
  lastMainPos: null,
};

const cleanups: (() => void)[] = [];
const exitConfirm = new ExitConfirm(() => performance.now());
let panelPositions = new Map<string, { x: number; y: number }>();

function warn(message: string, error?: unknown): void {
  console.warn(message, error ?? '');
}

function platform(): KeyPlatform {
  return 'linux';
}

const registrar = new HotkeyRegistrar({
  unregisterAll: () => hostShortcuts.unregisterAll(),
  register: (key) => hostShortcuts.register(key),
}, platform());

// ---- the six exports ---------------------------------------------------------------

export { canUseCounterFloatingBall, checkBallDesktop } from './desktop';

export function isCounterFloatingBallActive(): boolean {
  return st.active;
}

/** Sets the panels' scale (0.85, 1 or 1.2) and lays out again. */
export function setBallPanelScale(scale: number): void {
  if (!updatePrefs({ panelScale: scale })) return;
  document.documentElement.style.setProperty('--ball-panel-scale', String(st.prefs.panelScale));
  sendState();
  void requestLayout();
}

/**
 * Shrinks the main window into the floating ball. `cardKey`: a counter panel's
 * key (or a counter card's key) whose card the ball counts on; `tool`: a tool
 * to open beside the ball, with the state its modal handed over.
 */
let entering: Promise<boolean> | null = null;

export function enterCounterFloatingBall(cardKey?: string, options: { tool?: string; toolState?: unknown } = {}): Promise<boolean> {
  if (!canUseCounterFloatingBall() || st.active || st.busy) return Promise.resolve(false);
  const run = enterNow(cardKey, options);
  entering = run;
  return run;
}

async function enterNow(cardKey: string | undefined, options: { tool?: string; toolState?: unknown }): Promise<boolean> {
  st.busy = true;
  const controller = windowController();
  let savedHere = false;
  try {
    await checkBallDesktop();
    await controller.queue.run(async () => {
      const [fullscreen, maximized, position, size, monitor, zoom] = await Promise.all([
        hostWindow.isFullscreen(), hostWindow.isMaximized(), hostWindow.outerPosition(), hostWindow.outerSize(),
        hostWindow.currentMonitor(), hostWindow.zoom().catch(() => controller.getZoom()),
      ]);
      st.saved = { fullscreen, maximized, x: position.x, y: position.y, width: size.width, height: size.height, zoom };
      writeSavedWindow(st.saved);
      savedHere = true;
      if (!monitor) throw new Error('读不到当前显示器');
      st.area = workAreaOf(monitor);
      st.scale = monitor.scaleFactor || 1;
      setUpSource(cardKey, options.tool);
      st.prefs = readBallPrefs();
      st.active = true;
      document.documentElement.classList.add('counter-ball-mode');
      buildLayer();
      st.ball = await startPosition();
      watchMainWindow();
      // The ball page loads while the main window changes its shape.
      const ballWindow = ensureBallWindow();
      await shapeMainWindow(fullscreen, maximized);
      document.documentElement.style.setProperty('--ball-panel-scale', String(st.prefs.panelScale));
      applyObsClass();
      await ballWindow;
      if (options.tool) await openTool(options.tool, options.toolState, false);
      else if (st.current === 'hub') openPanel('hub', false);
      await layoutNow();
      st.suppressUntil = performance.now() + OWN_MOVE_SUPPRESS_AFTER_ENTER_MS;
      await waitForSmallViewport();
      startHoverPoll();
      await syncHotkeys();
    });
    announceMode();
    return true;
  } catch (error) {
    warn('[window] 悬浮球切换失败', error);
    if (savedHere || st.active) await leaveAfterFailedEntry();
    throw error;
  } finally {
    st.busy = false;
  }
}

/** Back to the normal main window. */
export async function exitCounterFloatingBall(): Promise<boolean> {
  if (!st.active || st.busy) return false;
  st.busy = true;
  const failures: string[] = [];
  try {
    stopEverything();
    await layoutIdle();
    await registrar.sync({ keys: [], errors: {} }).catch((error) => failures.push(`快捷键：${String(error)}`));
    await closeBallWindow().catch((error) => failures.push(`球小窗：${String(error)}`));
    await leaveAnimation();
    const saved = st.saved;
    const restore = async () => {
      failures.push(...(await restoreMainWindow(saved)));
      removeBallElements();
    };
    try {
      await windowController().queue.run(async () => {
        await restore();
        await waitForWideViewport();
      }, undefined, { checksViewport: true });
    } catch (error) {
      // The window could not be hidden: restore it in plain sight rather than leave it small.
      warn('[ball] 退出失败', error);
      if (document.documentElement.classList.contains('counter-ball-mode')) await restore();
    }
    notifyDataChanged();
    await hostWindow.setFocus().catch(() => undefined);
    if (failures.length) {
      warn('[ball] 退出失败', failures.join('；'));
      showToast(LEAVE_INCOMPLETE, 'danger');
    }
    return true;
  } finally {
    st.active = false;
    st.busy = false;
    announceMode();
  }
}

/** At page start-up: a main window left in ball mode by a reload is restored as it was saved. */
export async function recoverCounterFloatingBallWindow(): Promise<void> {
  if (!hasHost() || hostWindowLabel() !== 'main') return;
  const saved = readSavedWindow();
  if (!saved) return;
  const controller = windowController();
  controller.holdRestoredWindow();
  await hostShortcuts.unregisterAll().catch((error) => warn('[ball] 注销快捷键失败', error));
  if (await hostWindow.exists(BALL_WINDOW_LABEL).catch(() => false)) {
    await hostWindow.destroy(BALL_WINDOW_LABEL).catch((error) => warn('[ball] 关闭球小窗失败', error));
  }
  let failures: string[] = [];
  try {
    await controller.queue.run(async () => {
      failures = await restoreMainWindow(saved);
    }, undefined, { checksViewport: true });
  } catch (error) {
    warn('[ball] 退出失败', error);
    failures = await restoreMainWindow(saved);
  }
  if (failures.length) {
    warn('[ball] 退出失败', failures.join('；'));
    showToast(LEAVE_INCOMPLETE, 'danger');
  }
}

// ---- entering ------------------------------------------------------------------------

function setUpSource(cardKey: string | undefined, tool: string | undefined): void {
  st.sourceKey = '';
  st.current = tool ?? 'hub';
  st.panelOpen = false;
  st.menuOpen = false;
  st.folded = false;
  st.settingsOpen = false;
  st.peek = false;
  st.idle = false;
  st.exiting = false;
  st.split = false;
  st.lastRect = null;
  st.recording = null;
  st.recordHint = '';
  st.toolKey = '';
  st.hubGroup = '';
  panelPositions = new Map([...counterMiniWindows.values()].map((p) => [p.key, { x: p.x, y: p.y }]));
  if (!cardKey) return;
  const panel = counterMiniWindows.get(cardKey);
  const parts = panel ? { version: panel.version, mode: panel.mode, target: panel.target } : parseCounterKey(cardKey);
  if (!parts) return;
  st.sourceKey = counterKey(parts.version, parts.mode, parts.target);
  if (!tool) st.current = 'card';
}

async function startPosition(): Promise<BallPosition> {
  const stored = readBallPosition();
  if (stored) {
    const f = st.scale;
    const monitor = await hostWindow.monitorFromPoint((stored.x + BALL_SIZE / 2) * f, (stored.y + BALL_SIZE / 2) * f).catch(() => null);
    if (monitor) {
      st.area = workAreaOf(monitor);
      st.scale = monitor.scaleFactor || st.scale;
      return snapBall(stored, st.area, snapOptions());
    }
  }
  return defaultBallPosition(st.area);
}

function snapOptions(): { snap: boolean; distance: number } {
  return { snap: st.prefs.snap, distance: st.prefs.snapDistance };
}

async function shapeMainWindow(fullscreen: boolean, maximized: boolean): Promise<void> {
  // Sent together: the host runs them in this order, the page waits once.
  await Promise.all([
    fullscreen ? hostWindow.setFullscreen(false) : Promise.resolve(),
    maximized ? hostWindow.unmaximize() : Promise.resolve(),
    hostWindow.setDecorations(false),
    hostWindow.setShadow(false),
    hostWindow.setResizable(false),
    hostWindow.setMinSize(null),
    hostWindow.setAlwaysOnTop(st.prefs.alwaysOnTop),
    applyObsWindow(),
    windowController().setZoom(1),
    hostWindow.setBackgroundColor({ r: 0, g: 0, b: 0, a: 0 }),
  ]);
  st.desktop.transparent = await invokeHost<boolean>('window_supports_transparency').catch(() => false);
  document.documentElement.classList.toggle('counter-ball-opaque', !st.desktop.transparent);
  if (!st.desktop.transparent) await hostWindow.setBackgroundColor({ r: 32, g: 24, b: 28, a: 255 });
}

async function applyObsWindow(): Promise<void> {
  const obs = st.prefs.obsMode;
  await hostWindow.setSkipTaskbar(!obs);
  await hostWindow.setTitle(obs ? OBS_WINDOW_TITLE : document.title);
}

function applyObsClass(): void {
  document.documentElement.classList.toggle('counter-ball-obs', st.prefs.obsMode);
}

/** Creates the ball window unless it exists; on failure the single-window layout stays and OBS mode goes off. */
async function ensureBallWindow(): Promise<void> {
  if (st.split || st.creating) return;
  if (await hostWindow.exists(BALL_WINDOW_LABEL).catch(() => false)) {
    await hostWindow.destroy(BALL_WINDOW_LABEL).catch(() => undefined);
  }
  st.creating = true;
  let resolveReady!: (ok: boolean) => void;
  const ready = new Promise<boolean>((resolve) => { resolveReady = resolve; });
  readyWaiter = () => resolveReady(true);
  const timer = setTimeout(() => resolveReady(false), BALL_READY_TIMEOUT_MS);
  try {
    await hostWindow.create({
      label: BALL_WINDOW_LABEL, url: BALL_PAGE, title: BALL_WINDOW_TITLE, x: st.ball.x, y: st.ball.y,
      width: BALL_SIZE, height: BALL_SIZE, decorations: false, transparent: true, resizable: false, skipTaskbar: true,
      alwaysOnTop: st.prefs.alwaysOnTop, visible: false, focus: false,
    });
    if (!(await ready)) throw new Error('球小窗没有在期限内准备好');
    st.split = true;
    sendState(true);
  } catch (error) {
    warn('[ball] 创建球小窗失败', error);
    await hostWindow.destroy(BALL_WINDOW_LABEL).catch(() => undefined);
    st.split = false;
    if (st.prefs.obsMode) {
      updatePrefs({ obsMode: false });
      applyObsClass();
      await applyObsWindow().catch(() => undefined);
    }
  } finally {
    clearTimeout(timer);
    readyWaiter = null;
    st.creating = false;
  }
  renderBall();
}

let readyWaiter: (() => void) | null = null;

/** Polls `check` each frame's time until it holds (true) or the deadline passes (false). */
async function waitForViewportWhere(check: () => boolean, deadlineMs: number): Promise<boolean> {
  const end = performance.now() + deadlineMs;
  while (!check()) {
    if (performance.now() >= end) return false;
    await new Promise((r) => setTimeout(r, 16));
  }
  return true;
}

function waitForSmallViewport(): Promise<boolean> {
  const rect = st.lastRect;
  return waitForViewportWhere(() => !rect || (window.innerWidth <= rect.width + 1 && window.innerHeight <= rect.height + 1), 300);
}

function waitForWideViewport(): Promise<boolean> {
  return waitForViewportWhere(() => window.innerWidth > BALL_SIZE + 80, 300);
}

async function leaveAfterFailedEntry(): Promise<void> {
  stopEverything();
  await registrar.sync({ keys: [], errors: {} }).catch(() => undefined);
  await closeBallWindow().catch(() => undefined);
  try {
    const failures = await restoreMainWindow(st.saved);
    if (failures.length) throw new Error(failures.join('；'));
  } catch (error) {
    warn('[ball] 进入悬浮球失败后还原窗口也失败', error);
  }
  removeBallElements();
  st.active = false;
  showToast(ENTER_FAILED, 'danger');
}

// ---- leaving -------------------------------------------------------------------------

function stopEverything(): void {
  while (cleanups.length) {
    try {
      cleanups.pop()?.();
    } catch (error) {
      warn('[ball] 清理失败', error);
    }
  }
  st.menuOpen = false;
  st.peek = false;
  closeTool();
}

/** Closes the ball window (exported for the tests). */
export async function closeBallWindow(): Promise<void> {
  const existed = st.split || (await hostWindow.exists(BALL_WINDOW_LABEL).catch(() => false));
  st.split = false;
  if (!existed) return;
  await emitAppEvent(BALL_EVENTS.close, null, BALL_WINDOW_LABEL).catch(() => undefined);
  // The ball page closes its own window on that event: a window already gone is closed.
  await hostWindow.destroy(BALL_WINDOW_LABEL).catch(async (error: unknown) => {
    if (await hostWindow.exists(BALL_WINDOW_LABEL).catch(() => true)) throw error;
  });
}

function leaveAnimation(): Promise<void> {
  const reduced = typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
  if (reduced) return Promise.resolve();
  document.getElementById('counterBallLayer')?.classList.add('is-leaving');
  return new Promise((r) => setTimeout(r, BALL_LEAVE_MS));
}

/**
 * Every step runs even when an earlier one failed; answers what failed. Ends
 * once the restored window's first frame is painted.
 */
async function restoreMainWindow(saved: SavedMainWindow | null): Promise<string[]> {
  const failures: string[] = [];
  // Every step is sent at once (the host runs them in this order) and each
  // one's failure is only noted: the others still happen.
  const step = (name: string, run: () => Promise<unknown>) => run().then(() => undefined, (error) => {
    failures.push(`${name}：${error instanceof Error ? error.message : String(error)}`);
  });
  const controller = windowController();
  // A saved window's framing is known: it gets its shadow and backdrop at once
  // instead of asking the host, whose answers wait behind the resize.
  const windowed = saved ? !saved.fullscreen && !saved.maximized : null;
  const frame = saved
    ? Promise.all([hostWindow.scaleFactor().catch(() => 1), hostWindow.innerSize(), hostWindow.outerSize()]).catch(() => null)
    : Promise.resolve(null);
  const first = [
    step('置顶', () => hostWindow.setAlwaysOnTop(false)),
    step('任务栏', () => hostWindow.setSkipTaskbar(false)),
    step('大小', () => hostWindow.setResizable(false)),
    step('阴影', () => hostWindow.setShadow(windowed !== true)),
    step('边框', () => hostWindow.setDecorations(false)),
    step('标题', () => hostWindow.setTitle(document.title)),
    step('背景', () => hostWindow.setBackgroundColor({ r: 0, g: 0, b: 0, a: windowed ? 0 : 255 })),
    step('点击', () => hostWindow.setIgnoreCursorEvents(false)),
    step('形状', () => invokeHost('window_set_shape', { pieces: null })),
  ];
  const measured = await frame;
  const later: Promise<void>[] = [];
  if (saved) {
    later.push(step('位置', async () => {
      const [f, inner, outer] = measured ?? [1, { width: 0, height: 0 }, { width: 0, height: 0 }];
      const frameW = Math.max(0, outer.width - inner.width);
      const frameH = Math.max(0, outer.height - inner.height);
      await controller.setWindowRect({ x: saved.x / f, y: saved.y / f, width: (saved.width - frameW) / f, height: (saved.height - frameH) / f });
    }));
  }
  later.push(step('最小尺寸', () => hostWindow.setMinSize(null)));
  if (saved?.fullscreen) later.push(step('全屏', () => hostWindow.setFullscreen(true)));
  else if (saved?.maximized) later.push(step('最大化', () => hostWindow.maximize()));
  if (saved) later.push(step('缩放', () => controller.setZoom(saved.zoom)));
  await Promise.all(first);
  await Promise.all(later);
  let sized = false;
  if (saved && measured) {
    // The shell comes back at its restored size in one layout, not first at the small one.
    const [f, inner, outer] = measured;
    const width = (saved.width - Math.max(0, outer.width - inner.width)) / f / saved.zoom;
    const height = (saved.height - Math.max(0, outer.height - inner.height)) / f / saved.zoom;
    sized = await waitForViewportWhere(() => Math.abs(window.innerWidth - width) <= 2 && Math.abs(window.innerHeight - height) <= 2, 400);
  }
  document.documentElement.classList.remove('counter-ball-mode', 'counter-ball-obs', 'counter-ball-opaque', 'counter-ball-keys-live');
  controller.updatePageZoom();
  if (windowed === null) await step('外观', () => controller.refreshAppearance(true));
  else controller.noteAppearance(windowed);
  await controller.waitForPaintedViewport(sized);
  clearSavedWindow();
  return failures;
}

function removeBallElements(): void {
  document.getElementById('counterBallLayer')?.remove();
  const root = document.documentElement;
  root.classList.remove('counter-ball-mode', 'counter-ball-obs', 'counter-ball-opaque', 'counter-ball-keys-live');
  root.style.removeProperty('--ball-panel-scale');
  for (const panel of counterMiniWindows.values()) {
    const own = panelPositions.get(panel.key);
    if (own) {
      panel.x = own.x;
      panel.y = own.y;
    }
    const el = miniElement(panel.key);
    el?.classList.remove('is-ball-card');
    el?.style.removeProperty('transform');
    rerenderMiniWindowBody(panel.key, true);
  }
  panelPositions.clear();
  st.lastRect = null;
}

// ---- the elements --------------------------------------------------------------------

function layerEl(): HTMLElement | null {
  return document.getElementById('counterBallLayer');
}

function byId<T extends HTMLElement = HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

function buildLayer(): void {
  layerEl()?.remove();
  const layer = document.createElement('div');
  layer.id = 'counterBallLayer';
  layer.className = 'counter-ball-layer';
  layer.innerHTML = `<section id="counterBallPanel" class="counter-ball-panel" hidden>
      <div id="counterBallHub" class="cbp-page" hidden></div>
      <div id="counterBallCardBar" class="cbp-bar" hidden></div>
      <div id="counterBallTool" class="cbp-page" hidden><header class="cbp-head"></header><div class="cbp-tool-body"></div></div>
      <div id="counterBallSettings" class="cbp-page" hidden></div>
    </section>
    <div id="counterBallMenu" class="counter-ball-menu" role="menu" hidden></div>
    <div id="counterBallPeek" class="counter-ball-peek" hidden></div>`;
  const ball = createBallElement();
  layer.prepend(ball);
  document.body.appendChild(layer);
  cleanups.push(bindBallPointer(ball, {
    locked: () => st.prefs.lockPos,
    menuOpen: () => st.menuOpen,
    startDrag: () => {
      st.suppressUntil = 0;
      void hostWindow.startDragging().catch((error) => warn('[ball] 拖动失败', error));
    },
    closeMenu: () => setMenuOpen(false),
    click: () => togglePanel(),
    dblclick: () => void leaveFromUi(),
    secondary: () => setMenuOpen(!st.menuOpen),
    pressed: () => {
      st.waitLeave = true;
      hidePeek();
    },
  }));
  setTimeout(() => ball.classList.remove('is-pop'), 320);
  layer.addEventListener('click', onLayerClick);
  layer.addEventListener('change', onLayerChange);
  const keys = (event: KeyboardEvent) => onBallKeydown(event);
  document.addEventListener('keydown', keys, true);
  cleanups.push(() => document.removeEventListener('keydown', keys, true));
  const press = (event: PointerEvent) => onDocumentPress(event);
  document.addEventListener('pointerdown', press, true);
  cleanups.push(() => document.removeEventListener('pointerdown', press, true));
  const focusChange = () => updateKeysLive();
  for (const name of ['focus', 'blur', 'focusin', 'focusout']) {
    window.addEventListener(name, focusChange, true);
    cleanups.push(() => window.removeEventListener(name, focusChange, true));
  }
  const blur = () => {
    if (st.menuOpen && !st.split && performance.now() - st.menuOpenedAt > MENU_FOCUS_GRACE_MS) setMenuOpen(false);
  };
  window.addEventListener('blur', blur);
  cleanups.push(() => window.removeEventListener('blur', blur));
  cleanups.push(onToastsChange((tones) => setNotice(tones.some((tone) => tone !== 'success'))));
  cleanups.push(() => {
    st.notice = false;
    placeToasts(null);
  });
}

/**
 * A failure (or a note) raised while the ball is small would show in a window
 * too small to read it: the window grows beside the ball until the toasts are
 * gone. A confirmation shows only with a panel open.
 */
function setNotice(on: boolean): void {
  if (!on && !st.notice) return;
  st.notice = on;
  // Also while it stays on: the room follows the height of the toasts shown.
  void requestLayout();
}

/**
 * Puts the toast stack at a spot of the window (null: back where it sits in
 * the window); answers the part of the window the toasts take up there.
 */
function placeToasts(at: { left: number; top: number; width: number; height: number } | null): { x: number; y: number; width: number; height: number } | null {
  const stack = byId('toastStack');
  if (!stack) return null;
  stack.classList.toggle('is-ball-notice', !!at);
  if (!at) {
    for (const name of ['left', 'top', 'width']) stack.style.removeProperty(name);
    return null;
  }
  place(stack, at.left, at.top);
  stack.style.width = `${at.width}px`;
  return { x: at.left, y: at.top, width: at.width, height: Math.min(at.height, Math.ceil(stack.getBoundingClientRect().height)) };
}

function renderBall(): void {
  const ball = byId('counterFloatingBall');
  if (!ball) return;
  ball.hidden = st.split;
  ball.classList.toggle('is-idle', st.idle && !st.prefs.obsMode);
}

function miniElement(panelKey: string): HTMLElement | null {
  return document.querySelector<HTMLElement>(`.counter-mini[data-panel-key="${CSS.escape(panelKey)}"]`);
}

function sourcePanelKey(): string {
  const parts = parseCounterKey(st.sourceKey);
  if (!parts) return '';
  const existing = [...counterMiniWindows.values()].find((p) => p.version === parts.version && p.mode === parts.mode && p.target === parts.target);
  return existing?.key ?? openCounterMiniWindow(parts);
}

// ---- panels --------------------------------------------------------------------------

function catalogKnown(version: string, mode: string): boolean {
  return !!counterPanel(version) && !!counterPanelMode(mode, version);
}

function listedCards(): HubCard[] {
  return hubCards(counterState.counterExtraSlots, counterState.counterCards, { known: catalogKnown });
}

function cardName(card: HubCard): string {
  return counterState.counterCards[card.key]?.cardName || speciesNameZh(card.pokemonId);
}

function cardCount(key: string): string {
  const card = counterState.counterCards[key];
  const row = card ? counterPrimaryRow(card) : null;
  return formatCounterCardCount(row?.count ?? 0);
}

function groupName(version: string, mode: string): string {
  return groupLabel(counterMiniGameLabel(version), counterModeLabel(mode, version));
}

function toolAvailable(key: string): boolean {
  return hasModalTool(key);
}

function toolsView(): { key: string; label: string; available: boolean }[] {
  return BALL_TOOLS.map((t) => ({ key: t.key, label: t.label, available: toolAvailable(t.key) }));
}

function renderHub(): void {
  const el = byId('counterBallHub');
  if (!el) return;
  const list = listedCards();
  const groups = hubGroups(list);
  const recent = mostRecentCard(list, readRecentCounterCards());
  const shown = chooseHubGroup(groups, st.hubGroup || st.prefs.hubMode, recent);
  el.innerHTML = hubHtml({
    groups: groups.map((g) => ({ key: g.key, label: groupName(g.version, g.mode), count: g.cards.length })),
    shown: shown?.key ?? '',
    cards: (shown?.cards ?? []).map((c) => ({
      key: c.key, name: cardName(c), sprite: boxSpritePath(c.pokemonId), count: cardCount(c.key), recent: c.key === recent?.key,
    })),
    empty: hubEmptyText(counterState.counterExtraSlots, counterState.counterCards, { known: catalogKnown }),
    tools: toolsView(),
  });
}

function renderCardBar(): void {
  const el = byId('counterBallCardBar');
  const parts = parseCounterKey(st.sourceKey);
  if (!el || !parts) return;
  el.innerHTML = cardBarHtml(switchBar(listedCards(), st.sourceKey, parts.version, parts.mode), groupName(parts.version, parts.mode));
}

function tickMode(): boolean {
  const parts = parseCounterKey(st.sourceKey);
  return !!parts && parts.version === 'pla' && parts.mode === 'mmo';
}

function desktopNotes(): string[] {
  const notes: string[] = [];
  if (!st.desktop.transparent) notes.push(OPAQUE_NOTE);
  if (ballDesktop.facility === 'none') notes.push(HOT_KEY_FALLBACK_NOTE);
  else if (ballDesktop.facility === 'portal') notes.push(PORTAL_NOTE);
  else if (ballDesktop.session === 'wayland' && ballDesktop.facility === 'x11') {
    notes.push('Wayland 桌面上，全局快捷键只在卡维尔或其他 X11 程序在前台时有效。');
  }
  return notes;
}

function renderSettings(): void {
  const el = byId('counterBallSettings');
  if (!el) return;
  el.innerHTML = settingsHtml({
    prefs: st.prefs, recording: st.recording, recordHint: st.recordHint, errors: registrar.outcome.errors,
    tick: tickMode() || counterPermutationActive(), platform: platform(), capture: captureSourceFor(ballDesktop.session),
    notes: desktopNotes(),
  });
}

/** Shows one page of the panel (or the card) and opens the panel. */
function openPanel(which: 'hub' | 'card' | 'settings' | 'tool', layout = true): void {
  if (which === 'settings') {
    st.settingsOpen = true;
  } else {
    st.settingsOpen = false;
    st.current = which === 'tool' ? st.toolKey : which;
  }
  if (which === 'hub') st.hubGroup = '';
  st.panelOpen = true;
  st.folded = false;
  st.peek = false;
  renderPanel();
  sendState();
  updateKeysLive();
  if (layout) void requestLayout();
}

function closePanel(): void {
  if (!st.panelOpen) return;
  st.panelOpen = false;
  st.settingsOpen = false;
  stopRecording();
  renderPanel();
  sendState();
  updateKeysLive();
  void requestLayout();
}

function togglePanel(): void {
  if (st.panelOpen) closePanel();
  else openPanel(st.current === 'hub' || st.current === 'card' ? st.current : 'tool');
}

function panelPage(): 'hub' | 'card' | 'settings' | 'tool' {
  if (st.settingsOpen) return 'settings';
  if (st.current === 'hub' || st.current === 'card') return st.current;
  return 'tool';
}

function renderPanel(): void {
  const panel = byId('counterBallPanel');
  if (!panel) return;
  const shown = st.panelOpen && !st.folded && !st.exiting;
  panel.hidden = !shown;
  const page = panelPage();
  const set = (id: string, on: boolean) => {
    const el = byId(id);
    if (el) el.hidden = !on;
  };
  set('counterBallHub', shown && page === 'hub');
  set('counterBallCardBar', shown && page === 'card');
  set('counterBallTool', shown && page === 'tool');
  set('counterBallSettings', shown && page === 'settings');
  panel.dataset.page = page;
  if (shown && page === 'hub') renderHub();
  if (shown && page === 'card') renderCardBar();
  if (shown && page === 'settings') renderSettings();
  const sourceKey = page === 'card' && shown ? sourcePanelKey() : '';
  for (const p of counterMiniWindows.values()) {
    const el = miniElement(p.key);
    el?.classList.toggle('is-ball-card', p.key === sourceKey);
  }
  if (sourceKey) focusCounterMiniWindow(sourceKey);
}

// ---- tools ---------------------------------------------------------------------------

async function openTool(key: string, state?: unknown, layout = true): Promise<void> {
  const entry = BALL_TOOLS.find((t) => t.key === key);
  if (!entry || !toolAvailable(key)) {
    openPanel('hub', layout);
    return;
  }
  closeTool();
  st.toolKey = key;
  const page = byId('counterBallTool');
  const head = page?.querySelector<HTMLElement>('.cbp-head');
  const body = page?.querySelector<HTMLElement>('.cbp-tool-body');
  if (!page || !head || !body) return;
  head.innerHTML = toolHeaderHtml(entry.label);
  body.innerHTML = '<p class="tool-panel-note">正在载入…</p>';
  body.dataset.tool = key;
  openPanel('tool', false);
  const handle = await mountModalToolPanel(key, body, state ?? undefined).catch(() => null);
  if (!handle || st.toolKey !== key) {
    handle?.destroy();
    if (!handle) {
      warn('[ball] 小工具打开失败', key);
      st.toolKey = '';
      openPanel('hub', layout);
    }
    return;
  }
  st.toolHandle = handle;
  if (layout) await requestLayout();
}

function closeTool(): void {
  try {
    st.toolHandle?.destroy();
  } catch (error) {
    warn('[ball] 小工具关闭失败', error);
  }
  st.toolHandle = null;
  const body = document.querySelector<HTMLElement>('#counterBallTool .cbp-tool-body');
  if (body) body.innerHTML = '';
}

/** A modal tool's "缩成悬浮球": enter with the tool, or show it beside a ball already open. */
export function handToolToBall(key: string, state: unknown): void {
  if (st.active) {
    void openTool(key, state);
    return;
  }
  void enterCounterFloatingBall(undefined, { tool: key, toolState: state }).catch(() => undefined);
}

// ---- clicks inside the layer ---------------------------------------------------------

function onLayerClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const menuAction = target.closest('#counterBallMenu') ? menuActionOfElement(target) : null;
  if (menuAction) {
    if (menuAction.kind === 'exit') {
      if (!exitConfirm.click()) {
        renderMenu();
        setTimeout(() => renderMenu(), 3000);
        return;
      }
      void runAction({ kind: 'exit', confirmed: true });
      return;
    }
    void runAction(menuAction);
    return;
  }
  const card = target.closest<HTMLElement>('[data-ball-card]')?.dataset.ballCard;
  if (card) return chooseCard(card);
  const tool = target.closest<HTMLElement>('[data-ball-tool]')?.dataset.ballTool;
  if (tool) return void openTool(tool);
  const hub = target.closest<HTMLElement>('[data-ball-hub]')?.dataset.ballHub;
  if (hub === 'add') return void leaveFromUi(() => switchView('counter'));
  const panelAction = target.closest<HTMLElement>('[data-ball-panel]')?.dataset.ballPanel;
  if (panelAction) return onPanelAction(panelAction);
  const sw = target.closest<HTMLElement>('[data-ball-switch]');
  if (sw) return onSwitch(sw.dataset.ballSwitch ?? '', sw.dataset.group ?? '');
  const pref = target.closest<HTMLElement>('[data-ball-pref]');
  if (pref) return onPrefChoice(pref.dataset.ballPref ?? '', pref.dataset.value ?? '');
  if (target.closest('[data-ball-pref-reset]')) return resetPrefs();
  const key = target.closest<HTMLElement>('[data-ball-key]')?.dataset.ballKey as KeyField | undefined;
  if (key) return startRecording(key);
  const clear = target.closest<HTMLElement>('[data-ball-key-clear]')?.dataset.ballKeyClear as KeyField | undefined;
  if (clear) return changeKey(clear, '');
}

function onLayerChange(event: Event): void {
  const target = event.target as HTMLElement;
  if (target instanceof HTMLSelectElement && target.dataset.ballHubGroup !== undefined) {
    st.hubGroup = target.value;
    updatePrefs({ hubMode: target.value });
    renderHub();
    void requestLayout();
  }
}

function onPanelAction(action: string): void {
  switch (action) {
    case 'settings':
      settingsReturn = st.panelOpen ? panelPage() : null;
      openPanel('settings');
      return;
    case 'back':
      closeSettings();
      return;
    case 'hub':
      openPanel('hub');
      return;
    case 'main':
      void leaveFromUi();
  }
}

let settingsReturn: 'hub' | 'card' | 'settings' | 'tool' | null = null;

function closeSettings(): void {
  stopRecording();
  const back = settingsReturn;
  settingsReturn = null;
  if (back && back !== 'settings') openPanel(back);
  else closePanel();
}

function chooseCard(key: string): void {
  if (!parseCounterKey(key)) return;
  st.sourceKey = key;
  openPanel('card');
}

function onSwitch(kind: string, group: string): void {
  const parts = parseCounterKey(st.sourceKey);
  if (!parts) return;
  if (kind === 'group') {
    st.hubGroup = group;
    openPanel('hub');
    st.hubGroup = group;
    renderHub();
    return;
  }
  const bar = switchBar(listedCards(), st.sourceKey, parts.version, parts.mode);
  const next = kind === 'prev' ? bar.prev : bar.next;
  if (next) chooseCard(next);
}

async function leaveFromUi(after?: () => void): Promise<void> {
  try {
    // A click on the way back while entering still finishes waits for it, rather than being lost.
    if (st.busy && entering) await entering.catch(() => undefined);
    if (await exitCounterFloatingBall()) after?.();
  } catch (error) {
    warn('[ball] 退出失败', error);
  }
}

// ---- preferences ---------------------------------------------------------------------

/** Stores a change of the preferences; false (with a toast) when storage refused, the old ones kept. */
function updatePrefs(change: Partial<FloatingBallPrefs>): boolean {
  const next = normalizeBallPrefs({ ...st.prefs, ...change });
  try {
    writeBallPrefs(next);
  } catch (error) {
    warn('[ball] 悬浮球设置保存失败', error);
    showToast(PREFS_SAVE_FAILED, 'danger');
    return false;
  }
  st.prefs = next;
  return true;
}

function onPrefChoice(pref: string, value: string): void {
  const typed: unknown = value === 'true' ? true : value === 'false' ? false : Number.isFinite(Number(value)) && value !== '' ? Number(value) : value;
  if (pref === 'panelScale') return setBallPanelScale(typed as number);
  if (pref === 'obsMode') return void setObsMode(typed === true);
  if (!updatePrefs({ [pref]: typed } as Partial<FloatingBallPrefs>)) return;
  if (pref === 'quickKeys') void syncHotkeys();
  if (pref === 'snap' || pref === 'snapDistance') {
    st.ball = snapBall(st.ball, st.area, snapOptions());
    storePosition();
  }
  renderSettings();
  sendState();
  void requestLayout();
}

function resetPrefs(): void {
  if (!updatePrefs({ ...DEFAULT_BALL_PREFS, hubMode: st.prefs.hubMode })) return;
  document.documentElement.style.setProperty('--ball-panel-scale', String(st.prefs.panelScale));
  applyObsClass();
  void applyObsWindow().catch((error) => warn('[ball] OBS 采集模式切换失败', error));
  void hostWindow.setAlwaysOnTop(st.prefs.alwaysOnTop).catch((error) => warn('[ball] 置顶切换失败', error));
  void syncHotkeys();
  renderSettings();
  sendState();
  void requestLayout();
}

async function setObsMode(on: boolean): Promise<void> {
  const before = st.prefs.obsMode;
  if (!updatePrefs({ obsMode: on })) return;
  try {
    applyObsClass();
    await applyObsWindow();
    if (!st.split) await ensureBallWindow();
  } catch (error) {
    warn('[ball] OBS 采集模式切换失败', error);
    updatePrefs({ obsMode: before });
    applyObsClass();
  }
  renderSettings();
  renderBall();
  sendState();
  await requestLayout();
}

async function setAlwaysOnTop(on: boolean): Promise<void> {
  try {
    await hostWindow.setAlwaysOnTop(on);
  } catch (error) {
    warn('[ball] 置顶切换失败', error);
    return;
  }
  updatePrefs({ alwaysOnTop: on });
  sendState();
}

// ---- key recording -------------------------------------------------------------------

function startRecording(field: KeyField): void {
  st.recording = field;
  st.recordHint = '';
  void hostWindow.setFocus().catch(() => undefined);
  renderSettings();
  void syncHotkeys();
}

function stopRecording(): void {
  if (!st.recording) return;
  st.recording = null;
  st.recordHint = '';
  renderSettings();
  void syncHotkeys();
}

function changeKey(field: KeyField, value: string): void {
  st.recording = null;
  st.recordHint = '';
  if (updatePrefs({ [field]: value } as Partial<FloatingBallPrefs>)) void syncHotkeys().then(() => renderSettings());
  renderSettings();
}

function onBallKeydown(event: KeyboardEvent): void {
  if (!st.active) return;
  if (st.recording) {
    event.preventDefault();
    event.stopPropagation();
    const outcome = recordKey(event);
    if (outcome.kind === 'ignore') return;
    if (outcome.kind === 'cancel') return stopRecording();
    if (outcome.kind === 'needs-modifier') {
      st.recordHint = needsModifierHint(platform());
      renderSettings();
      return;
    }
    changeKey(st.recording, outcome.value);
    return;
  }
  if (event.key !== 'Escape') return;
  if (st.menuOpen && !st.split) {
    event.preventDefault();
    setMenuOpen(false);
  } else if (st.settingsOpen && !isConfirmOpen()) {
    event.preventDefault();
    event.stopPropagation();
    closeSettings();
  }
}

// ---- hot keys ------------------------------------------------------------------------

async function syncHotkeys(): Promise<void> {
  const plan = planHotkeys(st.prefs, { active: st.active, recording: st.recording !== null }, platform());
  await registrar.sync(plan);
  if (st.settingsOpen) renderSettings();
}

let shortcutsBound = false;

function bindShortcutEvents(): void {
  if (shortcutsBound) return;
  shortcutsBound = true;
  onHostEvent<GlobalShortcutEvent>(HOST_EVENT_GLOBAL_SHORTCUT, (event) => {
    if (event?.state !== 'Pressed') return;
    const action = registrar.actionOf(String(event.shortcut ?? ''));
    if (action) runHotkey(action);
  });
  onHostEvent<GlobalShortcutFailedEvent>(HOST_EVENT_GLOBAL_SHORTCUT_FAILED, (event) => {
    const shortcuts = Array.isArray(event?.shortcuts) ? event.shortcuts.filter((s): s is string => typeof s === 'string') : [];
    void registrar.dropFailed(shortcuts, String(event?.reason ?? '')).then((dropped) => {
      if (!dropped.length) return;
      showToast(shortcutFailedToast(dropped.map((k) => k.key), platform()), 'danger');
      if (st.settingsOpen) renderSettings();
    });
  });
}

export function runHotkey(action: HotkeyAction): void {
  if (!st.active || st.busy) return;
  switch (action) {
    case 'open': if (!st.panelOpen) togglePanel(); return;
    case 'close': if (st.panelOpen) closePanel(); return;
    case 'toggle': togglePanel(); return;
    default: break;
  }
  if (!st.sourceKey || st.current !== 'card') return;
  const panelKey = sourcePanelKey();
  if (!panelKey) return;
  focusCounterMiniWindow(panelKey);
  counterMiniActive.idle = false;
  if (action === 'plus') counterKeyPlus();
  else if (action === 'minus') counterKeyMinus();
  else counterKeyRow(action === 'prev' ? -1 : 1);
  if (st.split) sendState();
}

// ---- keyboard counting inside the panel ------------------------------------------------

function updateKeysLive(): void {
  const active = document.activeElement as HTMLElement | null;
  const inField = !!active && (active.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(active.tagName));
  const sourceKey = st.current === 'card' ? [...counterMiniWindows.values()].find((p) => counterKey(p.version, p.mode, p.target) === st.sourceKey)?.key : undefined;
  const live = st.active && st.panelOpen && !st.settingsOpen && st.current === 'card' && document.hasFocus()
    && !!sourceKey && counterMiniActive.activeKey === sourceKey && !counterMiniActive.idle && !inField;
  document.documentElement.classList.toggle('counter-ball-keys-live', live);
}

function onDocumentPress(event: PointerEvent): void {
  const target = event.target as HTMLElement | null;
  if (st.menuOpen && !st.split && !target?.closest('#counterBallMenu, #counterFloatingBall')) setMenuOpen(false);
  if (target?.closest('.counter-mini.is-ball-card')) {
    void hostWindow.setFocus().catch(() => undefined);
    const key = sourcePanelKey();
    if (key) focusCounterMiniWindow(key);
  }
  queueMicrotask(updateKeysLive);
}

// ---- the menu ------------------------------------------------------------------------

function menuState(): BallMenuState {
  const p = st.prefs;
  return {
    prefs: { obsMode: p.obsMode, lockPos: p.lockPos, idleFade: p.idleFade, alwaysOnTop: p.alwaysOnTop, panelScale: p.panelScale, menuSide: p.menuSide, snap: p.snap, snapDistance: p.snapDistance },
    online: false, syncing: false, syncText: '', capture: captureSourceFor(ballDesktop.session), tools: toolsView(),
  };
}

function renderMenu(): void {
  const menu = byId('counterBallMenu');
  if (!menu) return;
  const shown = st.menuOpen && !st.split && !st.exiting;
  menu.hidden = !shown;
  if (shown) menu.innerHTML = menuHtml(menuState(), exitConfirm.armed);
}

function setMenuOpen(open: boolean): void {
  if (open === st.menuOpen) return;
  st.menuOpen = open;
  exitConfirm.reset();
  if (open) {
    st.menuOpenedAt = performance.now();
    if (st.panelOpen) st.folded = true;
    st.peek = false;
  } else if (st.folded) {
    st.folded = false;
  }
  renderPanel();
  renderMenu();
  sendState();
  void requestLayout();
}

async function runAction(action: BallMenuAction): Promise<void> {
  if (action.kind !== 'exit') setMenuOpen(false);
  switch (action.kind) {
    case 'mode': return setObsMode(action.obs);
    case 'toggle':
      if (action.key === 'alwaysOnTop') return setAlwaysOnTop(!st.prefs.alwaysOnTop);
      if (action.key === 'idleFade' && st.prefs.obsMode) return;
      updatePrefs({ [action.key]: !st.prefs[action.key] });
      sendState();
      return;
    case 'hub': return openPanel('hub');
    case 'main': return leaveFromUi();
    case 'sync': return;
    case 'settings':
      settingsReturn = null;
      return openPanel('settings');
    case 'scale': return setBallPanelScale(action.value);
    case 'tool': return openTool(action.key);
    case 'exit':
      if (!action.confirmed) return;
      try {
        setMenuOpen(false);
        await hostWindow.close();
      } catch (error) {
        warn('[ball] 退出失败', error);
      }
  }
}

// ---- state to the ball window ------------------------------------------------------------

function sendState(init = false): void {
  if (!st.active || (!st.split && !init)) return;
  const message: BallStateMessage = {
    menu: menuState(),
    hidden: st.exiting,
    menuOpen: st.menuOpen,
    idle: st.idle && st.prefs.idleFade && !st.prefs.obsMode,
    ...(init ? { init: { x: st.ball.x, y: st.ball.y, edge: st.ball.edge, area: st.area } } : {}),
  };
  void emitAppEvent(BALL_EVENTS.state, message, BALL_WINDOW_LABEL).catch((error) => warn('[ball] 发送状态失败', error));
}

let eventsBound = false;

/** The ball window's messages: heard only from the window labelled "ball", and only while the ball is open. */
function bindBallEvents(): void {
  if (eventsBound) return;
  eventsBound = true;
  const from = <T>(event: string, handler: (payload: T) => void, whileCreating = false) =>
    onAppEvent<T>(event, (payload, source) => {
      if (source !== BALL_WINDOW_LABEL || !st.active) return;
      if (!st.split && !(whileCreating && st.creating)) return;
      handler(payload);
    });
  // The ball window says it is ready while it is still being made: not split yet.
  from(BALL_EVENTS.ready, () => readyWaiter?.(), true);
  from(BALL_EVENTS.click, () => {
    if (st.busy) return;
    if (st.menuOpen) setMenuOpen(false);
    else togglePanel();
  });
  from(BALL_EVENTS.dblclick, () => void leaveFromUi());
  from<unknown>(BALL_EVENTS.menuRequest, (request) => {
    if (request === 'toggle') setMenuOpen(!st.menuOpen);
    else if (request === 'dismiss') setMenuOpen(false);
  });
  from<unknown>(BALL_EVENTS.drag, (payload) => {
    const point = parsePoint(payload);
    if (!point) return;
    st.ball = { ...st.ball, x: point.x, y: point.y };
    st.peek = false;
    void requestLayout();
  });
  from<unknown>(BALL_EVENTS.moved, (payload) => {
    const moved = parseMoved(payload);
    if (!moved) return;
    st.ball = { x: moved.x, y: moved.y, edge: moved.edge };
    st.area = moved.area;
    storePosition();
    void requestLayout();
  });
  from<unknown>(BALL_EVENTS.action, (payload) => {
    const action = parseMenuAction(payload);
    if (action) void runAction(action);
  });
}

function storePosition(): void {
  try {
    writeBallPosition(st.ball);
  } catch (error) {
    warn('[ball] 悬浮球位置保存失败', error);
  }
}

// ---- layout ----------------------------------------------------------------------------

let layoutRunning: Promise<void> | null = null;
let layoutQueued: Promise<void> | null = null;

/** Layouts are serialised: while one runs, at most one more waits. */
function requestLayout(): Promise<void> {
  if (!st.active) return Promise.resolve();
  if (layoutQueued) return layoutQueued;
  if (layoutRunning) {
    layoutQueued = layoutRunning.then(() => {
      layoutQueued = null;
      return requestLayout();
    });
    return layoutQueued;
  }
  layoutRunning = layoutNow().catch((error) => warn('[ball] 布局失败', error)).finally(() => {
    layoutRunning = null;
  });
  return layoutRunning;
}

async function layoutIdle(): Promise<void> {
  while (layoutRunning || layoutQueued) await (layoutQueued ?? layoutRunning);
}

function margin(): number {
  return st.prefs.obsMode ? 0 : PANEL_MARGIN;
}

/** The panel's size on the screen (logical px), margins included. */
function panelSize(): { w: number; h: number; css: { width: number } } | null {
  if (!st.panelOpen || st.folded) return null;
  const scale = st.prefs.panelScale;
  const m = margin();
  const room = Math.max(st.ball.x - st.area.x, st.area.x + st.area.w - st.ball.x - BALL_SIZE) - BALL_GAP - 2 * m;
  const maxH = st.area.h - 2 * m;
  const page = panelPage();
  let width: number;
  if (page === 'tool') {
    const table = TOOL_PANEL_SIZES[st.toolKey] ?? OTHER_TOOL_SIZE;
    width = Math.max(TOOL_MIN_WIDTH, Math.min(table.width * scale, room)) / scale;
  } else {
    width = page === 'hub' ? HUB_WIDTH : page === 'card' ? CARD_WIDTH : SETTINGS_WIDTH;
  }
  const panel = byId('counterBallPanel');
  if (panel) panel.style.width = `${width}px`;
  let height = measurePanel(page, width);
  if (page === 'tool') height = (TOOL_PANEL_SIZES[st.toolKey] ?? OTHER_TOOL_SIZE).height;
  const screenH = Math.min(maxH, Math.max(PANEL_MIN_HEIGHT, height * scale));
  if (panel) panel.style.height = `${screenH / scale}px`;
  return { w: width * scale + 2 * m, h: screenH + 2 * m, css: { width } };
}

function measurePanel(page: string, width: number): number {
  const panel = byId('counterBallPanel');
  if (!panel) return PANEL_MIN_HEIGHT;
  panel.style.height = 'auto';
  if (page === 'card') {
    const bar = byId('counterBallCardBar');
    const mini = document.querySelector<HTMLElement>('.counter-mini.is-ball-card');
    if (mini) mini.style.width = `${width}px`;
    return (bar?.offsetHeight ?? 0) + (mini?.scrollHeight ?? 0);
  }
  const content = panel.querySelector<HTMLElement>('.cbp-page:not([hidden])');
  // The panel is sized border-box: its own border comes on top of the page's height.
  const frame = panel.offsetHeight - panel.clientHeight;
  return content ? content.scrollHeight + frame : PANEL_MIN_HEIGHT;
}

function menuSize(): { w: number; h: number } {
  const menu = byId('counterBallMenu');
  const h = menu ? menu.scrollHeight : 300;
  return { w: MENU_WIDTH + 2 * margin(), h: Math.max(PANEL_MIN_HEIGHT, Math.min(st.area.h - 8, h + 2 * margin())) };
}

async function layoutNow(): Promise<void> {
  if (!st.active) return;
  st.layoutSeq += 1;
  st.suppressUntil = Math.max(st.suppressUntil, performance.now() + OWN_MOVE_SUPPRESS_MS);
  renderPanel();
  renderMenu();
  renderBall();
  const m = margin();
  let rect: Rect;
  let panelAt = { left: m, top: m };
  let ballAt = { left: 0, top: 0 };
  const panel = panelSize();
  // The toasts get their own room only while no panel is there to show them.
  const notice = st.notice && !panel && !st.exiting;
  let noticeAt: { left: number; top: number; width: number; height: number } | null = null;
  const pieces: { x: number; y: number; width: number; height: number; round?: boolean }[] = [];
  if (st.exiting) {
    rect = {
      x: st.area.x + (st.area.w - EXIT_WINDOW.width) / 2, y: st.area.y + (st.area.h - EXIT_WINDOW.height) / 2,
      width: EXIT_WINDOW.width, height: EXIT_WINDOW.height,
    };
  } else if (st.split) {
    const item = panel ?? (notice ? NOTICE_SIZE : { w: EMPTY_SLOT_SIZE, h: EMPTY_SLOT_SIZE });
    rect = splitLayout(st.ball, { side: st.prefs.panelSide, w: item.w, h: item.h }, st.area);
    if (panel) pieces.push({ x: m, y: m, width: panel.w - 2 * m, height: panel.h - 2 * m });
    if (notice) noticeAt = { left: m, top: m, width: NOTICE_SIZE.w - 2 * m, height: NOTICE_SIZE.h - 2 * m };
  } else {
    const items: LayoutItem[] = [];
    if (panel) items.push({ side: st.prefs.panelSide, w: panel.w, h: panel.h, followBall: true });
    if (st.menuOpen) {
      const size = menuSize();
      items.push({ side: st.prefs.menuSide, w: size.w, h: size.h, followBall: false });
    }
    if (st.peek) items.push({ side: st.prefs.panelSide, w: PEEK_WIDTH, h: 150, followBall: false });
    if (notice) items.push({ side: st.prefs.panelSide, w: NOTICE_SIZE.w, h: NOTICE_SIZE.h, followBall: false });
    const layout = layoutAroundBall(st.ball, items, st.area);
    rect = { x: layout.x, y: layout.y, width: layout.width, height: layout.height };
    ballAt = { left: layout.ballX, top: layout.ballY };
    pieces.push({ x: layout.ballX, y: layout.ballY, width: BALL_SIZE, height: BALL_SIZE, round: true });
    let i = 0;
    if (panel) {
      const placed = layout.items[i++];
      panelAt = { left: placed.left + m, top: placed.top + m };
      pieces.push({ x: placed.left + m, y: placed.top + m, width: placed.w - 2 * m, height: placed.h - 2 * m });
    }
    if (st.menuOpen) {
      const placed = layout.items[i++];
      place(byId('counterBallMenu'), placed.left + m, placed.top + m);
      pieces.push({ x: placed.left + m, y: placed.top + m, width: placed.w - 2 * m, height: placed.h - 2 * m });
    }
    if (st.peek) {
      const placed = layout.items[i++];
      place(byId('counterBallPeek'), placed.left, placed.top);
      pieces.push({ x: placed.left, y: placed.top, width: placed.w, height: placed.h });
    }
    if (notice) {
      const placed = layout.items[i++];
      noticeAt = { left: placed.left + m, top: placed.top + m, width: placed.w - 2 * m, height: placed.h - 2 * m };
    }
  }
  const toasts = placeToasts(noticeAt);
  if (toasts) pieces.push(toasts);
  st.ballOffset = { x: ballAt.left, y: ballAt.top };
  place(byId('counterFloatingBall'), ballAt.left, ballAt.top);
  place(byId('counterBallPanel'), panelAt.left, panelAt.top);
  placeMini(panelAt);
  const peek = byId('counterBallPeek');
  if (peek) peek.hidden = !st.peek;
  await windowController().setWindowRect(rect);
  st.lastRect = rect;
  st.lastMainPos = null;
  const clickThrough = st.split && !panel && !notice && !st.peek && !st.menuOpen && !st.exiting;
  await hostWindow.setIgnoreCursorEvents(clickThrough).catch(() => undefined);
  if (!st.desktop.transparent) {
    // Without a compositor only what the page draws may show: no black square around the ball or the empty slot.
    await invokeHost('window_set_shape', { pieces: st.exiting ? null : pieces }).catch(() => undefined);
  }
  st.suppressUntil = Math.max(st.suppressUntil, performance.now() + OWN_MOVE_SUPPRESS_MS);
  updateKeysLive();
}

function place(el: HTMLElement | null, left: number, top: number): void {
  if (!el) return;
  el.style.left = `${left}px`;
  el.style.top = `${top}px`;
}

function placeMini(panelAt: { left: number; top: number }): void {
  const mini = document.querySelector<HTMLElement>('.counter-mini.is-ball-card');
  if (!mini) return;
  const bar = byId('counterBallCardBar');
  const scale = st.prefs.panelScale;
  const barH = (bar && !bar.hidden ? bar.offsetHeight : 0) * scale;
  mini.style.left = `${panelAt.left}px`;
  mini.style.top = `${panelAt.top + barH}px`;
  mini.style.transform = `scale(${scale})`;
  const key = mini.dataset.panelKey ?? '';
  const panel = counterMiniWindows.get(key);
  if (panel) {
    panel.x = panelAt.left;
    panel.y = panelAt.top + barH;
  }
}

// ---- watching the windows ----------------------------------------------------------------

function watchMainWindow(): void {
  bindBallEvents();
  bindShortcutEvents();
  let settle: ReturnType<typeof setTimeout> | null = null;
  const onMove = () => {
    if (settle) clearTimeout(settle);
    settle = setTimeout(() => {
      settle = null;
      void mainWindowMoved();
    }, MOVE_SETTLE_MS);
  };
  const offMove = onHostEvent('window-moved', onMove);
  const offResize = onHostEvent('window-resized', onMove);
  cleanups.push(() => {
    offMove();
    offResize();
    if (settle) clearTimeout(settle);
  });
}

/** The single-window layout was dragged: the ball moves with the window and snaps in the monitor under it. */
async function mainWindowMoved(): Promise<void> {
  if (!st.active || st.split || st.busy || performance.now() < st.suppressUntil || layoutRunning || !st.lastRect) return;
  const seq = st.layoutSeq;
  const [pos, size] = await Promise.all([hostWindow.outerPosition(), hostWindow.outerSize()]).catch(() => [null, null] as const);
  if (!pos || !size || seq !== st.layoutSeq) return;
  const f = st.scale;
  const x = pos.x / f;
  const y = pos.y / f;
  const dx = x - st.lastRect.x;
  const dy = y - st.lastRect.y;
  if (Math.abs(dx) >= 2 || Math.abs(dy) >= 2) {
    const moved = { x: st.ball.x + dx, y: st.ball.y + dy };
    const monitor = await hostWindow.monitorFromPoint((moved.x + BALL_SIZE / 2) * f, (moved.y + BALL_SIZE / 2) * f).catch(() => null);
    if (monitor) {
      st.area = workAreaOf(monitor);
      st.scale = monitor.scaleFactor || f;
    }
    st.ball = snapBall(moved, st.area, snapOptions());
    storePosition();
  }
  await requestLayout();
}

// ---- hover, peek, idle, the exit dialog ------------------------------------------------

function startHoverPoll(): void {
  st.awayAt = performance.now();
  const timer = setInterval(() => void hoverTick(), HOVER_POLL_MS);
  cleanups.push(() => clearInterval(timer));
}

async function hoverTick(): Promise<void> {
  if (!st.active || st.busy) return;
  const dialog = isConfirmOpen();
  if (dialog !== st.exiting) {
    st.exiting = dialog;
    renderPanel();
    renderMenu();
    document.documentElement.classList.toggle('counter-ball-exiting', dialog);
    sendState();
    await requestLayout();
    return;
  }
  const cursor = await hostWindow.cursorPosition().catch(() => null);
  if (!cursor) return;
  const x = cursor.x / st.scale;
  const y = cursor.y / st.scale;
  const over = x >= st.ball.x && x < st.ball.x + BALL_SIZE && y >= st.ball.y && y < st.ball.y + BALL_SIZE;
  const now = performance.now();
  if (!over) {
    st.hoverSince = 0;
    st.waitLeave = false;
    if (st.peek) hidePeek();
  } else if (!st.hoverSince) {
    st.hoverSince = now;
  }
  const busyPanel = st.panelOpen || st.menuOpen || !!st.toolHandle;
  if (over || busyPanel) st.awayAt = now;
  const idle = st.prefs.idleFade && !st.prefs.obsMode && !busyPanel && now - st.awayAt >= IDLE_FADE_MS;
  if (idle !== st.idle) {
    st.idle = idle;
    renderBall();
    sendState();
  }
  const canPeek = !st.split && !st.prefs.obsMode && st.current === 'card' && !st.panelOpen && !st.menuOpen && !st.waitLeave;
  if (canPeek && over && !st.peek && now - st.hoverSince >= PEEK_HOVER_MS) showPeek();
}

function showPeek(): void {
  const parts = parseCounterKey(st.sourceKey);
  const el = byId('counterBallPeek');
  if (!parts || !el) return;
  const card = counterState.counterCards[st.sourceKey];
  const slot = counterState.counterExtraSlots.find((s) => s.version === parts.version && s.mode === parts.mode && -s.slotSeq === parts.target);
  const pokemonId = parts.target > 0 ? parts.target : slot?.pokemonId ?? null;
  const row = card ? counterPrimaryRow(card) : null;
  el.innerHTML = peekHtml({
    image: counterCardImage(pokemonId, card), name: card?.cardName || speciesNameZh(pokemonId),
    badge: groupName(parts.version, parts.mode), rowLabel: row?.label ?? '', count: formatCounterCardCount(row?.count ?? 0),
    openKey: displayKeyOf('openKey'), closeKey: displayKeyOf('closeKey'),
    plusKey: st.prefs.quickKeys ? displayKeyOf('plusKey') : null, tick: tickMode(),
  });
  st.peek = true;
  void requestLayout();
}

function hidePeek(): void {
  if (!st.peek) return;
  st.peek = false;
  void requestLayout();
}

function displayKeyOf(field: KeyField): string {
  return displayKey(st.prefs[field], platform());
}

// The pages' only door to the desktop host. The host injects a frozen
// `window.carvelleHost` into top frames of carvelle://app/; everything else in
// the pages calls the functions below, so the same code also runs (on the
// page store alone) where no host is present.

/** What the host injects (see docs/interfaces.md). */
export interface CarvelleHostBridge {
  readonly label: string;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Long texts travel beside the JSON arguments; the host may answer texts the same way. */
  invokeTexts?(command: string, args: Record<string, unknown>, texts: string[]): Promise<{ value: unknown; texts: string[] }>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
}

export const HOST_UNAVAILABLE_MESSAGE = '当前不在桌面程序中运行';

let override: CarvelleHostBridge | null | undefined;

/** Tests inject a fake bridge (or null for "no host"); undefined restores the real lookup. */
export function setHostBridgeForTesting(bridge: CarvelleHostBridge | null | undefined): void {
  override = bridge;
}

function isBridge(value: unknown): value is CarvelleHostBridge {
  if (typeof value !== 'object' || value === null) return false;
  const candidate = value as Partial<CarvelleHostBridge>;
  return typeof candidate.invoke === 'function' && typeof candidate.listen === 'function' && typeof candidate.label === 'string';
}

function bridge(): CarvelleHostBridge | null {
  if (override !== undefined) return override;
  const injected = (globalThis as { carvelleHost?: unknown }).carvelleHost;
  return isBridge(injected) ? injected : null;
}

function asError(reason: unknown): Error {
  if (reason instanceof Error) return reason;
  return new Error(typeof reason === 'string' ? reason : String(reason));
}

/** True when the page runs inside the desktop host. */
export function hasHost(): boolean {
  return bridge() !== null;
}

/** "main" or "ball" inside the host; null without it. */
export function hostWindowLabel(): string | null {
  return bridge()?.label ?? null;
}

/**
 * Runs a host command. Resolves with its JSON result; rejects with an Error
 * whose message is the host's (Chinese) text, or HOST_UNAVAILABLE_MESSAGE.
 */
export async function invokeHost<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  const host = bridge();
  if (!host) throw new Error(HOST_UNAVAILABLE_MESSAGE);
  try {
    return (await host.invoke(command, args)) as T;
  } catch (reason) {
    throw asError(reason);
  }
}

/**
 * Runs a host command that takes or answers long texts beside its JSON (the
 * page store): they are neither escaped nor parsed on the way.
 */
export async function invokeHostTexts<T = unknown>(
  command: string,
  args: Record<string, unknown>,
  texts: string[],
): Promise<{ value: T; texts: string[] }> {
  const host = bridge();
  if (!host) throw new Error(HOST_UNAVAILABLE_MESSAGE);
  if (typeof host.invokeTexts !== 'function') throw new Error('宿主不支持这个调用：' + command);
  try {
    const answer = await host.invokeTexts(command, args, texts);
    return { value: answer.value as T, texts: Array.isArray(answer.texts) ? answer.texts : [] };
  } catch (reason) {
    throw asError(reason);
  }
}

/** A page's named event ("carvelle-…") to every window, or to the window `target`. */
export function emitAppEvent(event: string, payload?: unknown, target?: string): Promise<void> {
  return call('app_event_emit', { event, payload: payload ?? null, ...(target === undefined ? {} : { target }) });
}

/** An application event with the label of the window that sent it (checked by the host). */
export interface AppEvent<T = unknown> {
  source: string;
  payload: T;
}

/** Listens to a page's named event from any window; the handler learns the sender. */
export function onAppEvent<T = unknown>(event: string, handler: (payload: T, source: string) => void): () => void {
  return onHostEvent<AppEvent<T>>(event, (message) => {
    if (!message || typeof message !== 'object' || typeof message.source !== 'string') return;
    handler(message.payload, message.source);
  });
}

/** Subscribes to a host event; returns the unsubscribe function (a no-op without the host). */
export function onHostEvent<T = unknown>(event: string, handler: (payload: T) => void): () => void {
  const host = bridge();
  if (!host) return () => {};
  return host.listen(event, (payload) => handler(payload as T));
}

// ---- Typed wrappers ------------------------------------------------------

export interface HostSize { width: number; height: number }
export interface HostPosition { x: number; y: number }
export interface HostRect { x: number; y: number; width: number; height: number }
export interface HostMonitor extends HostRect { scaleFactor: number; workArea: HostRect }
export interface RememberedLogin { username: string; password: string }
export interface HostWindowOptions {
  label: string;
  url: string;
  width: number;
  height: number;
  x?: number;
  y?: number;
  alwaysOnTop?: boolean;
  decorations?: boolean;
  transparent?: boolean;
  skipTaskbar?: boolean;
  resizable?: boolean;
  title?: string;
  /** False: created hidden (shown later with window_show). */
  visible?: boolean;
  /** False: the window does not take the focus when it is first shown. */
  focus?: boolean;
}

/** Host events: the main window's close request and inner-size changes (physical px). */
export const HOST_EVENT_CLOSE_REQUESTED = 'close-requested';
export const HOST_EVENT_WINDOW_RESIZED = 'window-resized';

function expectString(value: unknown, command: string): string {
  if (typeof value !== 'string') throw new Error(`宿主返回的结果不对：${command}`);
  return value;
}
function stringOrNull(value: unknown, command: string): string | null {
  return value === null || value === undefined ? null : expectString(value, command);
}
function expectBoolean(value: unknown, command: string): boolean {
  if (typeof value !== 'boolean') throw new Error(`宿主返回的结果不对：${command}`);
  return value;
}
function expectNumber(value: unknown, command: string): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) throw new Error(`宿主返回的结果不对：${command}`);
  return value;
}
function expectSize(value: unknown, command: string): HostSize {
  const v = value as Partial<HostSize> | null;
  return { width: expectNumber(v?.width, command), height: expectNumber(v?.height, command) };
}

async function call(command: string, args?: Record<string, unknown>): Promise<void> {
  await invokeHost(command, args);
}

export const hostStore = {
  accountRead: async () => expectString(await invokeHost('account_store_read'), 'account_store_read'),
  accountWrite: (json: string) => call('account_store_write', { json }),
  userDataRead: async () => expectString(await invokeHost('user_data_read'), 'user_data_read'),
  userDataWrite: (json: string) => call('user_data_write', { json }),
  credSave: (username: string, password: string) => call('cred_save', { username, password }),
  credLoad: async (): Promise<RememberedLogin | null> => {
    const v = (await invokeHost('cred_load')) as Partial<RememberedLogin> | null;
    if (!v || typeof v.username !== 'string' || typeof v.password !== 'string') return null;
    return { username: v.username, password: v.password };
  },
  credClear: () => call('cred_clear'),
  secretSave: (slot: string, value: string) => call('secret_save', { slot, value }),
  secretLoad: async (slot: string) => stringOrNull(await invokeHost('secret_load', { slot }), 'secret_load'),
  secretClear: (slot: string) => call('secret_clear', { slot }),
  recoveryKeyEnsure: async (uid: string, code: string) =>
    expectString(await invokeHost('recovery_key_ensure', { uid, code }), 'recovery_key_ensure'),
  recoveryKeySave: (uid: string, code: string) => call('recovery_key_save', { uid, code }),
  recoveryKeyLoad: async (uid: string) =>
    stringOrNull(await invokeHost('recovery_key_load', { uid }), 'recovery_key_load'),
};

/** The calling window's operations (pass `label` to act on another window). */
export const hostWindow = {
  setRect: (x: number, y: number, width: number, height: number) => call('set_window_rect', { x, y, width, height }),
  setCloaked: (cloaked: boolean) => call('set_window_cloaked', { cloaked }),
  revealMain: (fullscreen: boolean) => call('reveal_main_window', { fullscreen }),
  show: (label?: string) => call('window_show', labelArgs(label)),
  hide: (label?: string) => call('window_hide', labelArgs(label)),
  minimize: (label?: string) => call('window_minimize', labelArgs(label)),
  setFocus: (label?: string) => call('window_set_focus', labelArgs(label)),
  startDragging: () => call('window_start_dragging'),
  close: (label?: string) => call('window_close', labelArgs(label)),
  destroy: (label?: string) => call('window_destroy', labelArgs(label)),
  setFullscreen: (fullscreen: boolean, label?: string) => call('window_set_fullscreen', { fullscreen, ...labelArgs(label) }),
  isFullscreen: async (label?: string) =>
    expectBoolean(await invokeHost('window_is_fullscreen', labelArgs(label)), 'window_is_fullscreen'),
  isMaximized: async (label?: string) =>
    expectBoolean(await invokeHost('window_is_maximized', labelArgs(label)), 'window_is_maximized'),
  isVisible: async (label?: string) =>
    expectBoolean(await invokeHost('window_is_visible', labelArgs(label)), 'window_is_visible'),
  setSize: (width: number, height: number, label?: string) => call('window_set_size', { width, height, ...labelArgs(label) }),
  setPosition: (x: number, y: number, label?: string) => call('window_set_position', { x, y, ...labelArgs(label) }),
  innerSize: async (label?: string) => expectSize(await invokeHost('window_inner_size', labelArgs(label)), 'window_inner_size'),
  outerSize: async (label?: string) => expectSize(await invokeHost('window_outer_size', labelArgs(label)), 'window_outer_size'),
  outerPosition: async (label?: string): Promise<HostPosition> => {
    const v = (await invokeHost('window_outer_position', labelArgs(label))) as Partial<HostPosition> | null;
    return { x: expectNumber(v?.x, 'window_outer_position'), y: expectNumber(v?.y, 'window_outer_position') };
  },
  scaleFactor: async (label?: string) =>
    expectNumber(await invokeHost('window_scale_factor', labelArgs(label)), 'window_scale_factor'),
  currentMonitor: async (label?: string) =>
    monitorOrNull(await invokeHost('window_current_monitor', labelArgs(label)), 'window_current_monitor'),
  monitorFromPoint: async (x: number, y: number) =>
    monitorOrNull(await invokeHost('window_monitor_from_point', { x, y }), 'window_monitor_from_point'),
  availableMonitors: async (): Promise<HostMonitor[]> => {
    const list = await invokeHost('window_available_monitors');
    if (!Array.isArray(list)) throw new Error('宿主返回的结果不对：window_available_monitors');
    return list.map((m) => monitorOrNull(m, 'window_available_monitors')).filter((m): m is HostMonitor => m !== null);
  },
  cursorPosition: async (): Promise<HostPosition | null> => {
    const v = (await invokeHost('window_cursor_position')) as Partial<HostPosition> | null;
    if (!v) return null;
    return { x: expectNumber(v.x, 'window_cursor_position'), y: expectNumber(v.y, 'window_cursor_position') };
  },
  exists: async (label: string) => expectBoolean(await invokeHost('window_exists', { label }), 'window_exists'),
  setTitle: (title: string, label?: string) => call('window_set_title', { title, ...labelArgs(label) }),
  /** Null removes the minimum. */
  setMinSize: (size: HostSize | null, label?: string) =>
    call('window_set_min_size', { ...(size ?? {}), ...labelArgs(label) }),
  maximize: (label?: string) => call('window_maximize', labelArgs(label)),
  unmaximize: (label?: string) => call('window_unmaximize', labelArgs(label)),
  center: (label?: string) => call('window_center', labelArgs(label)),
  setShadow: (value: boolean, label?: string) => call('window_set_shadow', { value, ...labelArgs(label) }),
  /** Channels 0–255; a = 0 is fully transparent. */
  setBackgroundColor: (color: { r: number; g: number; b: number; a: number }, label?: string) =>
    call('window_set_background_color', { ...color, ...labelArgs(label) }),
  setIgnoreCursorEvents: (value: boolean, label?: string) =>
    call('window_set_ignore_cursor_events', { value, ...labelArgs(label) }),
  setAlwaysOnTop: (value: boolean, label?: string) => call('window_set_always_on_top', { value, ...labelArgs(label) }),
  setSkipTaskbar: (value: boolean, label?: string) => call('window_set_skip_taskbar', { value, ...labelArgs(label) }),
  setDecorations: (value: boolean, label?: string) => call('window_set_decorations', { value, ...labelArgs(label) }),
  setResizable: (value: boolean, label?: string) => call('window_set_resizable', { value, ...labelArgs(label) }),
  setZoom: (factor: number, label?: string) => call('webview_set_zoom', { factor, ...labelArgs(label) }),
  zoom: async (label?: string) => expectNumber(await invokeHost('webview_zoom', labelArgs(label)), 'webview_zoom'),
  create: (options: HostWindowOptions) => call('window_create', { ...options }),
};

function monitorOrNull(value: unknown, command: string): HostMonitor | null {
  if (value === null || value === undefined) return null;
  const v = value as Partial<HostMonitor>;
  const rect = (r: Partial<HostRect> | undefined): HostRect => ({ x: expectNumber(r?.x, command),
    y: expectNumber(r?.y, command), width: expectNumber(r?.width, command), height: expectNumber(r?.height, command) });
  return { ...rect(v), scaleFactor: expectNumber(v.scaleFactor, command), workArea: rect(v.workArea) };
}

function labelArgs(label: string | undefined): Record<string, unknown> {
  return label === undefined ? {} : { label };
}

/** Global shortcuts ("Ctrl+Shift+KeyA", "F8"); presses arrive as HOST_EVENT_GLOBAL_SHORTCUT. */
export const HOST_EVENT_GLOBAL_SHORTCUT = 'global-shortcut';
export interface GlobalShortcutEvent { shortcut: string; state: 'Pressed' | 'Released' }
/** Keys the host had accepted and the desktop then refused: no longer registered. */
export const HOST_EVENT_GLOBAL_SHORTCUT_FAILED = 'global-shortcut-failed';
export interface GlobalShortcutFailedEvent { shortcuts: string[]; reason: string }
export const hostShortcuts = {
  register: (shortcut: string) => call('global_shortcut_register', { shortcut }),
  unregister: (shortcut: string) => call('global_shortcut_unregister', { shortcut }),
  unregisterAll: () => call('global_shortcut_unregister_all'),
  isRegistered: async (shortcut: string) =>
    expectBoolean(await invokeHost('global_shortcut_is_registered', { shortcut }), 'global_shortcut_is_registered'),
};

/** Opens an http, https, mailto or tel address in the desktop's default handler. */
export function openUrl(url: string): Promise<void> {
  return call('open_url', { url });
}

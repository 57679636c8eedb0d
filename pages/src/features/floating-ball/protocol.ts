// What the main window and the ball window share: the geometry of the ball
// and the windows around it, edge snapping, the messages between the two
// windows and the markup of the ball's menu. Pure: no DOM, no host.

import { escapeAttr, escapeHtml } from '../../shared/ui/escape';

// ---- geometry (logical pixels) ----------------------------------------------------

export const BALL_SIZE = 60;
export const BALL_GAP = 6;
export const PANEL_MARGIN = 8;
export const PANEL_MIN_HEIGHT = 160;
export const EMPTY_SLOT_SIZE = 64;
export const TOOL_MIN_WIDTH = 360;
export const EXIT_WINDOW = Object.freeze({ width: 440, height: 300 });
export const MENU_WIDTH = 220;

export const TOOL_PANEL_SIZES: Readonly<Record<string, { width: number; height: number }>> = Object.freeze({
  'catch-calculator': { width: 900, height: 760 },
  'picnic-simulator': { width: 1180, height: 820 },
  'za-donut': { width: 1180, height: 820 },
});
export const OTHER_TOOL_SIZE = Object.freeze({ width: 900, height: 760 });

// ---- timing (ms) ----------------------------------------------------------------------

export const DRAG_THRESHOLD_PX = 4;
export const DOUBLE_CLICK_MS = 250;
export const MOVE_SETTLE_MS = 180;
export const OWN_MOVE_SUPPRESS_MS = 400;
export const OWN_MOVE_SUPPRESS_AFTER_ENTER_MS = 1000;
export const HOVER_POLL_MS = 150;
export const PEEK_HOVER_MS = 300;
export const IDLE_FADE_MS = 4000;
export const EXIT_CONFIRM_MS = 3000;
export const BALL_READY_TIMEOUT_MS = 6000;
export const PANEL_ANIMATION_MAX_MS = 280;
export const BALL_LEAVE_MS = 140;
export const BALL_POP_MS = 320;
export const MENU_FOCUS_GRACE_MS = 400;
export const MOVE_RETRY_MS = 120;

// ---- window titles -------------------------------------------------------------------

/** The ball window's own title: never the one the capture software looks for. */
export const BALL_WINDOW_TITLE = '卡维尔·悬浮球';
/** The panel window's title in OBS mode, picked in the capture software. */
export const OBS_WINDOW_TITLE = '卡维尔·计数悬浮球';
export const BALL_WINDOW_LABEL = 'ball';
export const BALL_PAGE = 'ball.html';

// ---- events between the windows ---------------------------------------------------------

export const BALL_EVENTS = Object.freeze({
  ready: 'carvelle-ball:ready',
  state: 'carvelle-ball:state',
  click: 'carvelle-ball:click',
  dblclick: 'carvelle-ball:dblclick',
  menuRequest: 'carvelle-ball:menu-request',
  drag: 'carvelle-ball:drag',
  moved: 'carvelle-ball:moved',
  action: 'carvelle-ball:action',
  close: 'carvelle-ball:close',
});

export type Side = 'left' | 'right';
export type Edge = 'left' | 'right' | 'top' | 'bottom';

export interface Area {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface Point {
  x: number;
  y: number;
}

export interface BallPosition extends Point {
  edge: Edge;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

function clamp(value: number, lo: number, hi: number): number {
  return Math.min(Math.max(value, lo), Math.max(lo, hi));
}

/** The logical work area of a monitor (physical work area divided by its scale factor). */
export function workAreaOf(monitor: { scaleFactor: number; workArea: Rect }): Area {
  const f = monitor.scaleFactor > 0 ? monitor.scaleFactor : 1;
  const w = monitor.workArea;
  return { x: w.x / f, y: w.y / f, w: w.width / f, h: w.height / f };
}

/** The side of an item of width `w` beside a ball at `ballX`. */
export function chooseSide(preferred: Side, w: number, ballX: number, area: Area): Side {
  const rightFits = ballX + BALL_SIZE + BALL_GAP + w <= area.x + area.w;
  const leftFits = ballX - BALL_GAP - w >= area.x;
  const fits = (side: Side) => (side === 'right' ? rightFits : leftFits);
  if (fits(preferred)) return preferred;
  const other: Side = preferred === 'right' ? 'left' : 'right';
  if (fits(other)) return other;
  const roomRight = area.x + area.w - (ballX + BALL_SIZE);
  const roomLeft = ballX - area.x;
  return roomRight >= roomLeft ? 'right' : 'left';
}

export interface LayoutItem {
  side: Side;
  w: number;
  h: number;
  /** Top-aligned with the ball; otherwise centred on it. */
  followBall: boolean;
}

export interface PlacedItem {
  side: Side;
  left: number;
  top: number;
  w: number;
  h: number;
}

export interface BallWindowLayout {
  /** The window's rectangle on the screen. */
  x: number;
  y: number;
  width: number;
  height: number;
  /** The ball's position inside the window. */
  ballX: number;
  ballY: number;
  items: PlacedItem[];
}

/** One window holding the ball and items beside it (the single-window layout, the ball page's menu). */
export function layoutAroundBall(ball: Point, items: readonly LayoutItem[], area: Area): BallWindowLayout {
  const sides = items.map((item) => chooseSide(item.side, item.w, ball.x, area));
  const widest = (side: Side) => Math.max(0, ...items.filter((_, i) => sides[i] === side).map((item) => item.w));
  const hasSide = (side: Side) => sides.includes(side);
  const leftExtent = hasSide('left') ? widest('left') + BALL_GAP : 0;
  const rightExtent = hasSide('right') ? BALL_GAP + widest('right') : 0;
  const width = leftExtent + BALL_SIZE + rightExtent;
  const tops = items.map((item) => (item.followBall ? ball.y : ball.y + BALL_SIZE / 2 - item.h / 2));
  const top = Math.min(ball.y, ...tops);
  const bottom = Math.max(ball.y + BALL_SIZE, ...items.map((item, i) => tops[i] + item.h));
  const height = bottom - top;
  const x = clamp(ball.x - leftExtent, area.x, area.x + area.w - width);
  const y = clamp(top, area.y, area.y + area.h - height);
  const ballX = ball.x - x;
  const ballY = ball.y - y;
  const placed = items.map((item, i): PlacedItem => ({
    side: sides[i],
    left: sides[i] === 'left' ? ballX - BALL_GAP - item.w : ballX + BALL_SIZE + BALL_GAP,
    top: clamp(tops[i] - y, 0, height - item.h),
    w: item.w,
    h: item.h,
  }));
  return { x, y, width, height, ballX, ballY, items: placed };
}

/** The main window holding one panel beside the ball window. */
export function splitLayout(ball: Point, panel: { side: Side; w: number; h: number }, area: Area): Rect & { side: Side } {
  const side = chooseSide(panel.side, panel.w, ball.x, area);
  const x = side === 'right' ? ball.x + BALL_SIZE + BALL_GAP : ball.x - BALL_GAP - panel.w;
  return {
    side,
    x: clamp(x, area.x, area.x + area.w - panel.w),
    y: clamp(ball.y, area.y, area.y + area.h - panel.h),
    width: panel.w,
    height: panel.h,
  };
}

/** A dropped ball: clamped into the area, flush against the nearest edge when within the snap distance. */
export function snapBall(position: Point, area: Area, options: { snap: boolean; distance: number }): BallPosition {
  const maxX = area.x + area.w - BALL_SIZE;
  const maxY = area.y + area.h - BALL_SIZE;
  const x = clamp(position.x, area.x, maxX);
  const y = clamp(position.y, area.y, maxY);
  const distances: [Edge, number][] = [['left', x - area.x], ['right', maxX - x], ['top', y - area.y], ['bottom', maxY - y]];
  let [edge, nearest] = distances[0];
  for (const [e, d] of distances.slice(1)) {
    if (d < nearest) [edge, nearest] = [e, d];
  }
  if (!options.snap || nearest > options.distance) {
    return { x, y, edge: x + BALL_SIZE / 2 > area.x + area.w / 2 ? 'right' : 'left' };
  }
  switch (edge) {
    case 'left': return { x: area.x, y, edge };
    case 'right': return { x: maxX, y, edge };
    case 'top': return { x, y: area.y, edge };
    default: return { x, y: maxY, edge };
  }
}

/** Where a ball without a stored position starts: the right edge, vertically centred. */
export function defaultBallPosition(area: Area): BallPosition {
  return { x: area.x + area.w - BALL_SIZE, y: Math.round(area.y + (area.h - BALL_SIZE) / 2), edge: 'right' };
}

export function pointInArea(point: Point, area: Area): boolean {
  return point.x >= area.x && point.y >= area.y && point.x < area.x + area.w && point.y < area.y + area.h;
}

// ---- messages -----------------------------------------------------------------------------

export interface BallMenuState {
  prefs: {
    obsMode: boolean;
    lockPos: boolean;
    idleFade: boolean;
    alwaysOnTop: boolean;
    panelScale: number;
    menuSide: Side;
    snap: boolean;
    snapDistance: number;
  };
  online: boolean;
  syncing: boolean;
  syncText: string;
  /** Which capture source the OBS note names. */
  capture: CaptureSource;
  /** The tools of the menu, each with whether it can open yet. */
  tools: { key: string; label: string; available: boolean }[];
}

export interface BallStateMessage {
  menu: BallMenuState;
  hidden: boolean;
  menuOpen: boolean;
  idle: boolean;
  init?: { x: number; y: number; edge: Edge; area: Area };
}

export type BallMenuAction =
  | { kind: 'mode'; obs: boolean }
  | { kind: 'toggle'; key: 'lockPos' | 'idleFade' | 'alwaysOnTop' }
  | { kind: 'hub' }
  | { kind: 'main' }
  | { kind: 'sync' }
  | { kind: 'settings' }
  | { kind: 'scale'; value: number }
  | { kind: 'tool'; key: string }
  | { kind: 'exit'; confirmed?: true };

export const PANEL_SCALES: readonly { value: number; label: string }[] = Object.freeze([
  { value: 0.85, label: '小' },
  { value: 1, label: '中' },
  { value: 1.2, label: '大' },
]);

function isFiniteNumber(v: unknown): v is number {
  return typeof v === 'number' && Number.isFinite(v);
}

/** A menu action as another window sent it, or null when it is not one. */
export function parseMenuAction(value: unknown): BallMenuAction | null {
  const v = value as Record<string, unknown> | null;
  if (!v || typeof v !== 'object') return null;
  switch (v.kind) {
    case 'mode': return typeof v.obs === 'boolean' ? { kind: 'mode', obs: v.obs } : null;
    case 'toggle':
      return v.key === 'lockPos' || v.key === 'idleFade' || v.key === 'alwaysOnTop' ? { kind: 'toggle', key: v.key } : null;
    case 'hub': case 'main': case 'sync': case 'settings': return { kind: v.kind };
    case 'scale': return PANEL_SCALES.some((s) => s.value === v.value) ? { kind: 'scale', value: v.value as number } : null;
    case 'tool': return typeof v.key === 'string' && v.key.length <= 64 ? { kind: 'tool', key: v.key } : null;
    case 'exit': return v.confirmed === true ? { kind: 'exit', confirmed: true } : { kind: 'exit' };
    default: return null;
  }
}

/** A ball position as another window sent it. */
export function parsePoint(value: unknown): Point | null {
  const v = value as Partial<Point> | null;
  return v && isFiniteNumber(v.x) && isFiniteNumber(v.y) ? { x: v.x, y: v.y } : null;
}

export function parseArea(value: unknown): Area | null {
  const v = value as Partial<Area> | null;
  return v && isFiniteNumber(v.x) && isFiniteNumber(v.y) && isFiniteNumber(v.w) && isFiniteNumber(v.h) && v.w > 0 && v.h > 0
    ? { x: v.x, y: v.y, w: v.w, h: v.h }
    : null;
}

const EDGES: readonly Edge[] = ['left', 'right', 'top', 'bottom'];

export function parseMoved(value: unknown): (BallPosition & { area: Area }) | null {
  const point = parsePoint(value);
  const v = value as { edge?: unknown; area?: unknown } | null;
  const area = parseArea(v?.area);
  if (!point || !area || !EDGES.includes(v?.edge as Edge)) return null;
  return { ...point, edge: v!.edge as Edge, area };
}

// ---- capture software -----------------------------------------------------------------------

/** X11: window capture through Xcomposite; Wayland: the screen-capture portal (PipeWire). */
export type CaptureSource = 'xcomposite' | 'pipewire';

export function captureSourceFor(session: string): CaptureSource {
  return session === 'wayland' ? 'pipewire' : 'xcomposite';
}

/** The settings' hint of OBS mode. */
export function obsHint(source: CaptureSource): string {
  return source === 'pipewire'
    ? `OBS 里加「屏幕采集 (PipeWire)」，在弹出的窗口里选「${OBS_WINDOW_TITLE}」。悬浮球和右键面板会放在另一个独立小窗里，不会被采集进去。`
    : `OBS 里加「窗口捕获 (Xcomposite)」，窗口选「${OBS_WINDOW_TITLE}」。悬浮球和右键面板会放在另一个独立小窗里，不会被采集进去。`;
}

/** The menu's note in OBS mode. */
export function obsMenuNote(source: CaptureSource): string {
  return source === 'pipewire'
    ? `OBS 屏幕采集 (PipeWire) 选「${OBS_WINDOW_TITLE}」；球和这个菜单在另一个小窗里，不会被采集`
    : `OBS 窗口捕获 (Xcomposite) 选「${OBS_WINDOW_TITLE}」；球和这个菜单在另一个小窗里，不会被采集`;
}

// ---- the menu --------------------------------------------------------------------------------

export const EXIT_LABEL = '退出软件';
export const EXIT_ARMED_LABEL = '再点一次退出软件';

export function exitTooltip(online: boolean): string {
  return online ? '联网模式：退出前会先把云存档传完' : '单机模式：存档已自动保存在本机';
}

function item(action: string, label: string, extra: { attrs?: string; checked?: boolean; disabled?: boolean; title?: string } = {}): string {
  const check = extra.checked === undefined ? '' : `<span class="cbm-check" aria-hidden="true">${extra.checked ? '✓' : ''}</span>`;
  const role = extra.checked === undefined ? 'menuitem' : 'menuitemcheckbox';
  const checked = extra.checked === undefined ? '' : ` aria-checked="${extra.checked}"`;
  return `<button type="button" class="cbm-item" role="${role}"${checked} data-ball-menu="${action}"${extra.attrs ?? ''}${extra.disabled ? ' disabled' : ''}${extra.title ? ` title="${escapeAttr(extra.title)}"` : ''}>${check}<span class="cbm-label">${escapeHtml(label)}</span></button>`;
}

/** The ball's right-click menu. `exitArmed`: the first click on the exit item was made. */
export function menuHtml(state: BallMenuState, exitArmed: boolean): string {
  const p = state.prefs;
  const obs = p.obsMode;
  const sync = state.online
    ? item('sync', state.syncing ? '正在同步…' : '立即同步云存档', { disabled: state.syncing, title: state.syncText || undefined })
    : '';
  const tools = state.tools.map((t) => item('tool', t.available ? t.label : `${t.label}（暂未开放）`, {
    attrs: ` data-key="${escapeAttr(t.key)}"`, disabled: !t.available,
  })).join('');
  const scales = PANEL_SCALES.map((s) =>
    `<button type="button" class="cbm-scale${s.value === p.panelScale ? ' is-on' : ''}" data-ball-menu="scale" data-value="${s.value}" aria-pressed="${s.value === p.panelScale}">${s.label}</button>`).join('');
  return `<div class="cbm-group">
    ${item('mode', '普通模式', { attrs: ' data-obs="false"', checked: !obs })}
    ${item('mode', 'OBS 采集模式', { attrs: ' data-obs="true"', checked: obs })}
    ${obs ? `<p class="cbm-note">${escapeHtml(obsMenuNote(state.capture))}</p>` : ''}
  </div>
  <div class="cbm-group">
    ${item('hub', '选择功能…')}
    ${item('main', '回卡维尔主窗口')}
    ${sync}
  </div>
  <div class="cbm-group"><p class="cbm-title">小工具</p>${tools}</div>
  <div class="cbm-group">
    ${item('toggle', '锁定位置', { attrs: ' data-key="lockPos"', checked: p.lockPos })}
    ${item('toggle', '闲置变淡', { attrs: ' data-key="idleFade"', checked: p.idleFade && !obs, disabled: obs })}
    ${item('toggle', '始终置顶', { attrs: ' data-key="alwaysOnTop"', checked: p.alwaysOnTop })}
    <div class="cbm-row"><span class="cbm-label">面板大小</span>${scales}</div>
    ${item('settings', '更多设置…')}
  </div>
  <div class="cbm-group">
    ${item('exit', exitArmed ? EXIT_ARMED_LABEL : EXIT_LABEL, { attrs: ` data-armed="${exitArmed}"`, title: exitTooltip(state.online) })}
  </div>`;
}

/** The action of a clicked menu element (the exit item asks first: see the ball page and the main window). */
export function menuActionOfElement(el: Element | null): BallMenuAction | null {
  const button = el?.closest?.('[data-ball-menu]') as HTMLElement | null;
  if (!button || (button as HTMLButtonElement).disabled) return null;
  const d = button.dataset;
  switch (d.ballMenu) {
    case 'mode': return { kind: 'mode', obs: d.obs === 'true' };
    case 'toggle': return parseMenuAction({ kind: 'toggle', key: d.key });
    case 'scale': return parseMenuAction({ kind: 'scale', value: Number(d.value) });
    case 'tool': return parseMenuAction({ kind: 'tool', key: d.key });
    default: return parseMenuAction({ kind: d.ballMenu });
  }
}

/** The exit item's two clicks: the first arms it for 3 s, a second within them confirms. */
export class ExitConfirm {
  private armedAt = -Infinity;

  constructor(private readonly now: () => number) {}

  get armed(): boolean {
    return this.now() - this.armedAt < EXIT_CONFIRM_MS;
  }

  /** True when this click confirms. */
  click(): boolean {
    if (this.armed) {
      this.armedAt = -Infinity;
      return true;
    }
    this.armedAt = this.now();
    return false;
  }

  reset(): void {
    this.armedAt = -Infinity;
  }
}

// The ball window's page: the ball and its menu. It shows what the main
// window sends ("carvelle-ball:state"), sends back the user's clicks, drags
// and menu choices, and lays its own small window out around the ball.

import { emitAppEvent, hostWindow, invokeHost, onAppEvent, onHostEvent } from '../../shared/host';
import { bindBallPointer, createBallElement } from './pointer';
import {
  BALL_EVENTS,
  BALL_SIZE,
  ExitConfirm,
  MENU_FOCUS_GRACE_MS,
  MENU_WIDTH,
  MOVE_RETRY_MS,
  MOVE_SETTLE_MS,
  OWN_MOVE_SUPPRESS_AFTER_ENTER_MS,
  OWN_MOVE_SUPPRESS_MS,
  PANEL_MARGIN,
  PANEL_MIN_HEIGHT,
  layoutAroundBall,
  menuActionOfElement,
  menuHtml,
  parseArea,
  snapBall,
  workAreaOf,
  type Area,
  type BallMenuState,
  type BallPosition,
  type BallStateMessage,
} from './protocol';

const MAIN = 'main';

interface PageState {
  ball: BallPosition;
  area: Area;
  scale: number;
  menu: BallMenuState | null;
  menuOpen: boolean;
  menuOpenedAt: number;
  hidden: boolean;
  shown: boolean;
  alwaysOnTop: boolean | null;
  transparent: boolean;
  layoutRunning: boolean;
  layoutSeq: number;
  suppressUntil: number;
  laidOut: { x: number; y: number; ballX: number; ballY: number } | null;
}

const s: PageState = {
  ball: { x: 0, y: 0, edge: 'right' }, area: { x: 0, y: 0, w: 1920, h: 1080 }, scale: 1, menu: null, menuOpen: false,
  menuOpenedAt: 0, hidden: false, shown: false, alwaysOnTop: null, transparent: true, layoutRunning: false, layoutSeq: 0,
  suppressUntil: 0, laidOut: null,
};

const exit = new ExitConfirm(() => performance.now());
let ballEl: HTMLButtonElement;
let menuEl: HTMLElement;

function warn(message: string, error?: unknown): void {
  console.warn(message, error ?? '');
}

function send(event: string, payload?: unknown): void {
  void emitAppEvent(event, payload ?? null, MAIN).catch((error) => warn('[ball] 发送消息失败', error));
}

export async function startBallPage(): Promise<void> {
  document.documentElement.classList.add('counter-ball-mode');
  document.title = '卡维尔·悬浮球';
  ballEl = createBallElement();
  menuEl = document.createElement('div');
  menuEl.id = 'counterBallMenu';
  menuEl.className = 'counter-ball-menu';
  menuEl.setAttribute('role', 'menu');
  menuEl.hidden = true;
  document.body.replaceChildren(ballEl, menuEl);
  setTimeout(() => ballEl.classList.remove('is-pop'), 320);
  await hostWindow.setBackgroundColor({ r: 0, g: 0, b: 0, a: 0 }).catch(() => undefined);
  s.transparent = await invokeHost<boolean>('window_supports_transparency').catch(() => false);
  document.documentElement.classList.toggle('counter-ball-opaque', !s.transparent);
  bindBallPointer(ballEl, {
    locked: () => !!s.menu?.prefs.lockPos,
    menuOpen: () => s.menuOpen,
    startDrag: () => {
      s.suppressUntil = 0;
      void hostWindow.startDragging().catch((error) => warn('[ball] 拖动失败', error));
    },
    closeMenu: () => send(BALL_EVENTS.menuRequest, 'dismiss'),
    click: () => send(BALL_EVENTS.click),
    dblclick: () => send(BALL_EVENTS.dblclick),
    secondary: () => send(BALL_EVENTS.menuRequest, 'toggle'),
  });
  menuEl.addEventListener('click', onMenuClick);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && s.menuOpen) send(BALL_EVENTS.menuRequest, 'dismiss');
  });
  document.addEventListener('pointerdown', (event) => {
    const target = event.target as HTMLElement;
    if (s.menuOpen && !target.closest('#counterBallMenu, #counterFloatingBall')) send(BALL_EVENTS.menuRequest, 'dismiss');
  });
  window.addEventListener('blur', () => {
    if (s.menuOpen && performance.now() - s.menuOpenedAt > MENU_FOCUS_GRACE_MS) send(BALL_EVENTS.menuRequest, 'dismiss');
  });
  onAppEvent<BallStateMessage>(BALL_EVENTS.state, (message, source) => {
    if (source === MAIN) void applyState(message);
  });
  onAppEvent(BALL_EVENTS.close, (_payload, source) => {
    if (source === MAIN) void hostWindow.destroy().catch(() => undefined);
  });
  onHostEvent('window-moved', () => onMoved());
  send(BALL_EVENTS.ready);
}

async function applyState(message: BallStateMessage): Promise<void> {
  if (!message || typeof message !== 'object' || !message.menu) return;
  const init = message.init;
  s.menu = message.menu;
  const onTop = !!message.menu.prefs.alwaysOnTop;
  if (s.alwaysOnTop !== onTop) {
    s.alwaysOnTop = onTop;
    await hostWindow.setAlwaysOnTop(onTop).catch((error) => warn('[ball] 置顶切换失败', error));
  }
  if (init) {
    const area = parseArea(init.area);
    if (area) s.area = area;
    s.ball = { x: Number(init.x) || 0, y: Number(init.y) || 0, edge: init.edge };
    s.scale = await hostWindow.scaleFactor().catch(() => 1);
    s.suppressUntil = performance.now() + OWN_MOVE_SUPPRESS_AFTER_ENTER_MS;
  }
  ballEl.classList.toggle('is-idle', !!message.idle);
  const menuChanged = s.menuOpen !== !!message.menuOpen;
  if (message.menuOpen && !s.menuOpen) s.menuOpenedAt = performance.now();
  s.menuOpen = !!message.menuOpen && !message.hidden;
  if (!s.menuOpen) exit.reset();
  renderMenu();
  if (message.hidden) {
    s.hidden = true;
    s.menuOpen = false;
    menuEl.hidden = true;
    await hostWindow.hide().catch(() => undefined);
    return;
  }
  const wasHidden = s.hidden;
  s.hidden = false;
  if (!init && s.shown && !menuChanged && !s.menuOpen && !wasHidden) return;
  await layout();
}

function renderMenu(): void {
  menuEl.hidden = !s.menuOpen;
  if (s.menuOpen && s.menu) menuEl.innerHTML = menuHtml(s.menu, exit.armed);
}

function onMenuClick(event: MouseEvent): void {
  const action = menuActionOfElement(event.target as HTMLElement);
  if (!action) return;
  if (action.kind === 'exit') {
    if (exit.click()) send(BALL_EVENTS.action, { kind: 'exit', confirmed: true });
    else {
      renderMenu();
      setTimeout(renderMenu, 3000);
    }
    return;
  }
  send(BALL_EVENTS.action, action);
}

async function layout(): Promise<void> {
  s.layoutRunning = true;
  s.layoutSeq += 1;
  try {
    const margin = s.menu?.prefs.obsMode ? 0 : PANEL_MARGIN;
    const items = [];
    if (s.menuOpen) {
      const height = Math.max(PANEL_MIN_HEIGHT, Math.min(s.area.h - 8, menuEl.scrollHeight + 2 * margin));
      items.push({ side: s.menu?.prefs.menuSide ?? 'right', w: MENU_WIDTH + 2 * margin, h: height, followBall: false } as const);
    }
    const result = layoutAroundBall(s.ball, items, s.area);
    ballEl.style.left = `${result.ballX}px`;
    ballEl.style.top = `${result.ballY}px`;
    const pieces: { x: number; y: number; width: number; height: number; round?: boolean }[] = [
      { x: result.ballX, y: result.ballY, width: BALL_SIZE, height: BALL_SIZE, round: true },
    ];
    if (s.menuOpen && result.items[0]) {
      const placed = result.items[0];
      menuEl.style.left = `${placed.left + margin}px`;
      menuEl.style.top = `${placed.top + margin}px`;
      menuEl.style.maxHeight = `${placed.h - 2 * margin}px`;
      pieces.push({ x: placed.left + margin, y: placed.top + margin, width: placed.w - 2 * margin, height: placed.h - 2 * margin });
    }
    s.suppressUntil = Math.max(s.suppressUntil, performance.now() + OWN_MOVE_SUPPRESS_MS);
    await hostWindow.setRect(result.x, result.y, result.width, result.height);
    s.laidOut = { x: result.x, y: result.y, ballX: result.ballX, ballY: result.ballY };
    // Without a compositor the window cannot be see-through: cut it to the ball (and the menu).
    if (!s.transparent) await invokeHost('window_set_shape', { pieces }).catch(() => undefined);
    if (!s.shown) {
      s.shown = true;
      await hostWindow.show().catch((error) => warn('[ball] 显示球小窗失败', error));
    } else if (s.hidden === false) {
      await hostWindow.show().catch(() => undefined);
    }
    s.suppressUntil = Math.max(s.suppressUntil, performance.now() + OWN_MOVE_SUPPRESS_MS);
  } finally {
    s.layoutRunning = false;
  }
}

// ---- the window's own moves (a drag) ------------------------------------------------------

let settleTimer: ReturnType<typeof setTimeout> | null = null;
let dragFrame = 0;
let lastDrag: { x: number; y: number } | null = null;

function onMoved(): void {
  if (performance.now() < s.suppressUntil) return;
  void readMove();
}

async function readMove(): Promise<void> {
  if (s.layoutRunning) {
    setTimeout(() => void readMove(), MOVE_RETRY_MS);
    return;
  }
  const seq = s.layoutSeq;
  const pos = await hostWindow.outerPosition().catch(() => null);
  if (!pos || !s.laidOut || seq !== s.layoutSeq || performance.now() < s.suppressUntil) return;
  const x = pos.x / s.scale;
  const y = pos.y / s.scale;
  if (Math.abs(x - s.laidOut.x) < 1.5 && Math.abs(y - s.laidOut.y) < 1.5) return;
  const ball = { x: x + s.laidOut.ballX, y: y + s.laidOut.ballY };
  lastDrag = ball;
  if (!dragFrame) {
    dragFrame = requestAnimationFrame(() => {
      dragFrame = 0;
      if (lastDrag) send(BALL_EVENTS.drag, lastDrag);
    });
  }
  if (settleTimer) clearTimeout(settleTimer);
  settleTimer = setTimeout(() => {
    settleTimer = null;
    void settle(ball);
  }, MOVE_SETTLE_MS);
}

async function settle(ball: { x: number; y: number }): Promise<void> {
  const f = s.scale;
  const monitor = await hostWindow.monitorFromPoint((ball.x + BALL_SIZE / 2) * f, (ball.y + BALL_SIZE / 2) * f).catch(() => null);
  if (monitor) {
    s.area = workAreaOf(monitor);
    s.scale = monitor.scaleFactor || f;
  }
  const prefs = s.menu?.prefs;
  s.ball = snapBall(ball, s.area, { snap: prefs?.snap ?? true, distance: prefs?.snapDistance ?? 24 });
  await layout();
  send(BALL_EVENTS.moved, { x: s.ball.x, y: s.ball.y, edge: s.ball.edge, area: s.area });
}

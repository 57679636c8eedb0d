// The console's virtual cursor: the D-pad, the arrow keys and the page-scroll
// stick move an on-screen arrow that rings what it points at and clicks it.
// Its position is in layout pixels (as element rectangles are); pointer
// positions and the viewport are brought there through the page zoom.
import { arrowDirection, cursorKeyDirection } from './cursor-keys';
import { layoutPoint, layoutViewport, pointerPoint } from '../shared/page-zoom';

export const FRAME_MS = 1000 / 60;
const STEP_MIN = 3;
const STEP_MAX = 16;
const RAMP_MS = 700;
const STICK_MAX = 14;
const STICK_SPEED = 18;
const EDGE_PX = 12;

/** Pixels per frame after holding for heldMs: 3, rising linearly to 16 at 700 ms. */
export function holdSpeed(heldMs: number): number {
  const t = Math.min(1, Math.max(0, heldMs / RAMP_MS));
  return STEP_MIN + (STEP_MAX - STEP_MIN) * t;
}

/** Frames elapsed since the last one, at most 3. */
export function framesSince(gapMs: number): number {
  return Math.min(3, Math.max(0, gapMs / FRAME_MS));
}

/** Movement per frame from a stick deflection (each axis clamped to 14 pixels). */
export function stickVelocity(dx: number, dy: number): { x: number; y: number } {
  const axis = (d: number) => {
    const clamped = Math.max(-STICK_MAX, Math.min(STICK_MAX, d));
    return Math.abs(clamped) > 0.5 ? (clamped / STICK_MAX) * STICK_SPEED : 0;
  };
  return { x: axis(dx), y: axis(dy) };
}

export type PadDirection = 'up' | 'down' | 'left' | 'right' | 'center';

/** The D-pad part under a point: the middle 30 % in both axes is the centre, else the larger offset. */
export function padDirection(rect: { left: number; top: number; width: number; height: number }, x: number, y: number): PadDirection {
  const dx = x - (rect.left + rect.width / 2);
  const dy = y - (rect.top + rect.height / 2);
  if (Math.abs(dx) <= rect.width * 0.15 && Math.abs(dy) <= rect.height * 0.15) return 'center';
  if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? 'right' : 'left';
  return dy > 0 ? 'down' : 'up';
}

const CLICKABLE = 'button, a[href], input, select, textarea, label, summary, [role="button"], [tabindex]:not([tabindex="-1"])';
const DIRS: Record<string, [number, number]> = { up: [0, -1], down: [0, 1], left: [-1, 0], right: [1, 0] };

interface CursorState {
  x: number;
  y: number;
  shown: boolean;
  held: Map<string, number>;
  stick: { x: number; y: number };
  lastFrame: number;
  running: boolean;
}

const state: CursorState = { x: 0, y: 0, shown: false, held: new Map(), stick: { x: 0, y: 0 }, lastFrame: 0, running: false };
let arrow: HTMLElement | null = null;
let ring: HTMLElement | null = null;

function ensureElements(): void {
  if (arrow) return;
  arrow = document.createElement('div');
  arrow.className = 'virtual-cursor';
  arrow.hidden = true;
  ring = document.createElement('div');
  ring.className = 'virtual-cursor-ring';
  ring.hidden = true;
  document.body.append(ring, arrow);
}

function startPoint(): { x: number; y: number } {
  const section = Array.from(document.querySelectorAll<HTMLElement>('.app-shell > section.content')).find((el) => !el.hidden);
  if (section) {
    const rect = section.getBoundingClientRect();
    return { x: rect.left + rect.width / 2, y: Math.min(rect.top + rect.height / 2, rect.top + 240) };
  }
  const view = layoutViewport();
  return { x: view.width / 2, y: view.height / 2 };
}

function show(): void {
  ensureElements();
  if (!state.shown) {
    const start = startPoint();
    state.x = start.x;
    state.y = start.y;
    state.shown = true;
  }
  arrow!.hidden = false;
  draw();
}

function hide(): void {
  state.shown = false;
  if (arrow) arrow.hidden = true;
  if (ring) ring.hidden = true;
}

function targetAt(x: number, y: number): Element | null {
  if (arrow) arrow.style.display = 'none';
  const at = pointerPoint({ x, y });
  const element = document.elementFromPoint(at.x, at.y);
  if (arrow) arrow.style.display = '';
  return element;
}

function draw(): void {
  if (!arrow || !ring) return;
  arrow.style.transform = `translate(${Math.round(state.x)}px, ${Math.round(state.y)}px)`;
  const clickable = targetAt(state.x, state.y)?.closest<HTMLElement>(CLICKABLE);
  const rect = clickable?.getBoundingClientRect();
  const view = layoutViewport();
  if (!rect || rect.width > view.width * 0.8 || rect.height > view.height * 0.6) {
    ring.hidden = true;
    return;
  }
  ring.hidden = false;
  Object.assign(ring.style, { left: `${rect.left - 3}px`, top: `${rect.top - 3}px`, width: `${rect.width + 6}px`, height: `${rect.height + 6}px` });
}

function scrollableAncestor(element: Element | null): HTMLElement | null {
  for (let el = element as HTMLElement | null; el && el !== document.body; el = el.parentElement) {
    const style = getComputedStyle(el);
    if (/(auto|scroll)/.test(style.overflowY) && el.scrollHeight > el.clientHeight) return el;
  }
  return document.scrollingElement as HTMLElement | null;
}

function move(dx: number, dy: number): void {
  if (!dx && !dy) return;
  show();
  let nextY = state.y + dy;
  const view = layoutViewport();
  const scroller = scrollableAncestor(targetAt(state.x, state.y));
  if (scroller) {
    const rect = scroller === document.scrollingElement ? { top: 0, bottom: view.height } : scroller.getBoundingClientRect();
    if (dy < 0 && nextY < rect.top + EDGE_PX && scroller.scrollTop > 0) {
      scroller.scrollTop -= rect.top + EDGE_PX - nextY;
      nextY = Math.max(nextY, rect.top + EDGE_PX);
    } else if (dy > 0 && nextY > rect.bottom - EDGE_PX && scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight) {
      scroller.scrollTop += nextY - (rect.bottom - EDGE_PX);
      nextY = Math.min(nextY, rect.bottom - EDGE_PX);
    }
  }
  state.x = Math.max(0, Math.min(view.width - 2, state.x + dx));
  state.y = Math.max(0, Math.min(view.height - 2, nextY));
  draw();
}

// A timer, not animation frames: frames are throttled in some windows, and the
// speed rules count frames of 1000/60 ms from the clock anyway.
function nextTick(): void {
  setTimeout(() => frame(performance.now()), FRAME_MS);
}

function frame(time: number): void {
  const gap = state.lastFrame ? time - state.lastFrame : FRAME_MS;
  state.lastFrame = time;
  const frames = framesSince(gap);
  let dx = 0;
  let dy = 0;
  for (const [dir, since] of state.held) {
    const speed = holdSpeed(time - since) * frames;
    dx += DIRS[dir][0] * speed;
    dy += DIRS[dir][1] * speed;
  }
  const stick = stickVelocity(state.stick.x, state.stick.y);
  dx += stick.x * frames;
  dy += stick.y * frames;
  move(dx, dy);
  if (state.held.size || stick.x || stick.y) nextTick();
  else {
    state.running = false;
    state.lastFrame = 0;
  }
}

function run(): void {
  if (state.running) return;
  state.running = true;
  state.lastFrame = 0;
  nextTick();
}

function press(dir: string): void {
  if (state.held.has(dir)) return;
  state.held.set(dir, performance.now());
  move(DIRS[dir][0] * STEP_MIN, DIRS[dir][1] * STEP_MIN);
  run();
}

function release(dir?: string): void {
  if (dir) state.held.delete(dir);
  else state.held.clear();
}

/** Sends pointer-down, mouse-down, focus, pointer-up, mouse-up and click at the cursor's point. */
export function clickAtCursor(): void {
  if (!state.shown) return;
  const target = targetAt(state.x, state.y);
  if (!target) return;
  const at = pointerPoint(state);
  const init = { bubbles: true, cancelable: true, clientX: at.x, clientY: at.y, view: window };
  target.dispatchEvent(new PointerEvent('pointerdown', init));
  target.dispatchEvent(new MouseEvent('mousedown', init));
  (target.closest<HTMLElement>(CLICKABLE) ?? (target as HTMLElement)).focus?.();
  target.dispatchEvent(new PointerEvent('pointerup', init));
  target.dispatchEvent(new MouseEvent('mouseup', init));
  target.dispatchEvent(new MouseEvent('click', init));
}

function onKeyDown(event: KeyboardEvent): void {
  if (event.key === 'Enter' && state.shown && !event.defaultPrevented && !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey) {
    const focused = document.activeElement as HTMLElement | null;
    if (!focused || focused === document.body || !focused.matches(CLICKABLE)) {
      event.preventDefault();
      clickAtCursor();
    }
    return;
  }
  const dir = cursorKeyDirection(event);
  if (!dir) return;
  event.preventDefault();
  press(dir);
}

/** Starts moving in a direction, as a held key does (used when the cursor loads on a key press). */
export function pressDirection(dir: string): void {
  if (DIRS[dir]) press(dir);
}

export function releaseDirection(dir: string): void {
  release(dir);
}

function capture(element: HTMLElement, pointerId: number): void {
  try {
    element.setPointerCapture?.(pointerId);
  } catch {
    // A replayed press has no live pointer to capture.
  }
}

function bindPad(): void {
  const pad = document.getElementById('consoleDpad');
  if (!pad) return;
  let active: PadDirection | null = null;
  const update = (event: PointerEvent) => {
    const point = layoutPoint(event);
    const next = padDirection(pad.getBoundingClientRect(), point.x, point.y);
    if (next === active) return;
    if (active && active !== 'center') release(active);
    active = next;
    pad.dataset.pressed = next;
    if (next !== 'center') press(next);
  };
  pad.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    capture(pad, event.pointerId);
    show();
    update(event);
  });
  pad.addEventListener('pointermove', (event) => {
    if (active) update(event);
  });
  const end = () => {
    if (active === 'center') clickAtCursor();
    else if (active) release(active);
    active = null;
    delete pad.dataset.pressed;
  };
  pad.addEventListener('pointerup', end);
  pad.addEventListener('pointercancel', end);
}

function bindStick(): void {
  const stick = document.getElementById('consoleStick');
  if (!stick) return;
  let origin: { x: number; y: number } | null = null;
  const set = (x: number, y: number) => {
    const clamp = (v: number) => Math.max(-STICK_MAX, Math.min(STICK_MAX, v));
    state.stick = { x: clamp(x), y: clamp(y) };
    stick.style.setProperty('--stick-x', `${state.stick.x}px`);
    stick.style.setProperty('--stick-y', `${state.stick.y}px`);
  };
  stick.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    capture(stick, event.pointerId);
    origin = layoutPoint(event);
    show();
  });
  stick.addEventListener('pointermove', (event) => {
    if (!origin) return;
    const point = layoutPoint(event);
    set(point.x - origin.x, point.y - origin.y);
    run();
  });
  const end = () => {
    origin = null;
    set(0, 0);
  };
  stick.addEventListener('pointerup', end);
  stick.addEventListener('pointercancel', end);
}

let bound = false;

/** Binds the virtual cursor; it stays off in the floating-ball window. */
export function bindVirtualCursor(): void {
  if (bound || document.documentElement.classList.contains('counter-ball-mode')) return;
  bound = true;
  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('keyup', (event) => {
    const dir = arrowDirection(event.key);
    if (dir) release(dir);
  });
  window.addEventListener('blur', () => release());
  document.addEventListener('mousemove', (event) => {
    if (!state.shown || state.held.size || state.stick.x || state.stick.y) return;
    if ((event.target as Element | null)?.closest?.('.console-frame-bottom')) return;
    hide();
  });
  bindPad();
  bindStick();
}

// The ball's pointer rules, the same on the ball page and in the main
// window's single-window layout: a press that moves 4 screen pixels starts a
// native window drag (and swallows the click after it), a click toggles the
// panel or closes an open menu, a second click within 250 ms goes back to the
// main window, the secondary button toggles the menu.

import { DOUBLE_CLICK_MS, DRAG_THRESHOLD_PX } from './protocol';

export interface BallPointerPorts {
  locked(): boolean;
  menuOpen(): boolean;
  startDrag(): void;
  closeMenu(): void;
  click(): void;
  dblclick(): void;
  secondary(): void;
  /** A primary press on the ball (the peek waits until the cursor has left once). */
  pressed?(): void;
  now?(): number;
}

export function bindBallPointer(el: HTMLElement, ports: BallPointerPorts): () => void {
  const now = ports.now ?? (() => performance.now());
  let start: { x: number; y: number } | null = null;
  let dragging = false;
  let swallowClick = false;
  let firstClickAt = -Infinity;

  const down = (event: PointerEvent) => {
    if (event.button !== 0) return;
    start = { x: event.screenX, y: event.screenY };
    dragging = false;
    swallowClick = false;
    // A quick drag leaves the small window before the next motion: follow the pointer wherever it goes.
    try {
      el.setPointerCapture(event.pointerId);
    } catch {
      // Capture is a help, not a need: the window's own listeners below still see the motion.
    }
    ports.pressed?.();
  };
  const move = (event: PointerEvent) => {
    if ((event.buttons & 1) === 0) {
      // The press is over, also when its release went to the drag and not
      // to the page: the next click is the user's own.
      swallowClick = false;
      start = null;
      return;
    }
    if (!start || dragging) return;
    const moved = Math.abs(event.screenX - start.x) >= DRAG_THRESHOLD_PX || Math.abs(event.screenY - start.y) >= DRAG_THRESHOLD_PX;
    if (!moved || ports.locked()) return;
    dragging = true;
    swallowClick = true;
    start = null;
    ports.startDrag();
  };
  const up = () => {
    start = null;
  };
  const click = (event: MouseEvent) => {
    event.preventDefault();
    if (swallowClick) {
      swallowClick = false;
      return;
    }
    if (ports.menuOpen()) {
      ports.closeMenu();
      return;
    }
    const t = now();
    if (t - firstClickAt <= DOUBLE_CLICK_MS) {
      firstClickAt = -Infinity;
      ports.dblclick();
      return;
    }
    firstClickAt = t;
    ports.click();
  };
  const context = (event: MouseEvent) => {
    event.preventDefault();
    ports.secondary();
  };
  const win = el.ownerDocument.defaultView ?? window;
  el.addEventListener('pointerdown', down);
  win.addEventListener('pointermove', move, true);
  win.addEventListener('pointerup', up, true);
  el.addEventListener('click', click);
  el.addEventListener('contextmenu', context);
  return () => {
    el.removeEventListener('pointerdown', down);
    win.removeEventListener('pointermove', move, true);
    win.removeEventListener('pointerup', up, true);
    el.removeEventListener('click', click);
    el.removeEventListener('contextmenu', context);
  };
}

/** The ball element: a pixel-art Poké Ball drawn with CSS. */
export function createBallElement(doc: Document = document): HTMLButtonElement {
  const ball = doc.createElement('button');
  ball.type = 'button';
  ball.id = 'counterFloatingBall';
  ball.className = 'counter-floating-ball is-pop';
  ball.setAttribute('aria-label', '悬浮球');
  ball.title = '悬浮球：单击展开 / 收起，双击回主窗口，右键菜单';
  ball.innerHTML = '<span class="cfb-top" aria-hidden="true"></span><span class="cfb-band" aria-hidden="true"></span><span class="cfb-button" aria-hidden="true"></span>';
  return ball;
}

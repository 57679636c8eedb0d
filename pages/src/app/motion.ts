// Decorative motion: the drifting floor and the blinking status light. Both are
// small composited layers (transform on four thin floor strips, opacity on the
// light) so that a step redraws only them, never the whole window. The root
// attribute `data-motion-state` tells the style sheet when they may move:
//   run     the window is shown and focused and someone used it lately;
//   rest    shown and focused but untouched for MOTION_REST_MS: both stop where
//           they are (every step redraws, and a blink a second alone kept 2-3 %
//           of a core busy under software rendering);
//   paused  hidden, minimised or in the background: everything stops.
// The 动态效果 setting (`data-motion="off"`) and reduced motion remove them.

export type MotionState = 'run' | 'rest' | 'paused';

/** Quiet time after the last input before the decoration comes to rest. */
export const MOTION_REST_MS = 4000;

export interface MotionSignals {
  visible: boolean;
  focused: boolean;
  /** Milliseconds since the last pointer, wheel or key input. */
  quietMs: number;
}

export function motionState(signals: MotionSignals): MotionState {
  if (!signals.visible || !signals.focused) return 'paused';
  return signals.quietMs >= MOTION_REST_MS ? 'rest' : 'run';
}

export interface MotionPorts {
  root: HTMLElement;
  body: HTMLElement;
  visible(): boolean;
  focused(): boolean;
  now(): number;
  setTimer(callback: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
  listen(target: 'window' | 'document', type: string, handler: (event: Event) => void): void;
}

const INPUT_EVENTS = ['pointerdown', 'keydown', 'wheel'] as const;

/**
 * Whether a pointer move is someone using the window: the pointer moved on the
 * screen. The engine also reports moves of a still pointer when the window
 * moved or changed size under it, or its content changed (to update the hover
 * state); those are not input. The first move seen counts.
 */
export function pointerMoved(last: { x: number; y: number } | null, x: number, y: number): boolean {
  return !last || last.x !== x || last.y !== y;
}
const FLOOR_STRIPS = ['top', 'bottom', 'left', 'right'] as const;

/** The floor's moving strips along the window edges, the only part of the floor the console leaves visible. */
function insertFloorStrips(body: HTMLElement): void {
  if (body.querySelector(':scope > .floor-drift')) return;
  const floor = body.ownerDocument.createElement('div');
  floor.className = 'floor-drift';
  floor.setAttribute('aria-hidden', 'true');
  for (const side of FLOOR_STRIPS) floor.appendChild(body.ownerDocument.createElement('i')).className = `floor-strip floor-${side}`;
  body.prepend(floor);
}

/** Binds the motion state to the window's visibility, focus and input. Returns a function that reads the state now. */
export function bindMotion(ports: MotionPorts): () => MotionState {
  insertFloorStrips(ports.body);
  let lastInput = ports.now();
  let timer: unknown = null;
  let current: MotionState | null = null;

  const update = (): MotionState => {
    const next = motionState({ visible: ports.visible(), focused: ports.focused(), quietMs: ports.now() - lastInput });
    if (next !== current) {
      current = next;
      ports.root.setAttribute('data-motion-state', next);
    }
    if (next === 'run' && timer === null) {
      timer = ports.setTimer(() => {
        timer = null;
        update();
      }, Math.max(0, MOTION_REST_MS - (ports.now() - lastInput)));
    }
    return next;
  };
  const onInput = (): void => {
    lastInput = ports.now();
    if (current !== 'run') update();
  };
  for (const type of INPUT_EVENTS) ports.listen('window', type, onInput);
  let lastPointer: { x: number; y: number } | null = null;
  ports.listen('window', 'pointermove', (event) => {
    const { screenX: x, screenY: y } = event as PointerEvent;
    const moved = pointerMoved(lastPointer, x, y);
    lastPointer = { x, y };
    if (moved) onInput();
  });
  ports.listen('document', 'visibilitychange', () => {
    if (timer !== null) ports.clearTimer(timer);
    timer = null;
    update();
  });
  ports.listen('window', 'focus', () => update());
  ports.listen('window', 'blur', () => update());
  update();
  return update;
}

let bound = false;

export function bindDecorativeMotion(): void {
  if (bound) return;
  bound = true;
  bindMotion({
    root: document.documentElement,
    body: document.body,
    visible: () => document.visibilityState !== 'hidden',
    focused: () => document.hasFocus(),
    now: () => performance.now(),
    setTimer: (callback, ms) => window.setTimeout(callback, ms),
    clearTimer: (handle) => window.clearTimeout(handle as number),
    listen: (target, type, handler) => (target === 'window' ? window : document)
      .addEventListener(type, handler, { capture: true, passive: true }),
  });
}

/** Whether decorative motion is switched off (by the setting or the system's reduced-motion preference). */
export function decorativeMotionOff(root: HTMLElement = document.documentElement): boolean {
  if (root.getAttribute('data-motion') === 'off') return true;
  try {
    return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    return false;
  }
}

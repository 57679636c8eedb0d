// Toasts: the one way every part reports the outcome of what the user did.
// At most three are visible, the same plain text twice within a second shows
// once, and the stack is a single polite live region. A toast with actions is
// never dropped as a repeat: two quick deletions each need their own undo.
import { layoutPoint } from '../page-zoom';

export type ToastTone = 'success' | 'info' | 'danger';

export interface ToastAction {
  label: string;
  run: () => void;
}

export interface ToastOptions {
  actions?: ToastAction[];
  durationMs?: number;
}

export const TOAST_DURATION_MS = 2200;
export const TOAST_WITH_ACTIONS_DURATION_MS = 6000;
export const TOAST_LEAVE_MS = 220;
export const TOAST_VISIBLE_MAX = 3;
const TOAST_REPEAT_WINDOW_MS = 1000;

const TONE_ICONS: Record<ToastTone, string> = { success: '✓', info: 'i', danger: '!' };

interface LiveToast {
  element: HTMLElement;
  timer: ReturnType<typeof setTimeout> | null;
  leaving: boolean;
}

const live: LiveToast[] = [];
const lastShownAt = new Map<string, number>();

type ToastsListener = (tones: ToastTone[]) => void;
const listeners = new Set<ToastsListener>();

/**
 * Tells `listener` the tones of the toasts on screen whenever one comes or
 * goes (the floating ball makes room for them). Returns the unsubscribe.
 */
export function onToastsChange(listener: ToastsListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function tellListeners(): void {
  const tones = live.map((toast) => toast.element.dataset.tone as ToastTone);
  for (const listener of listeners) {
    try {
      listener(tones);
    } catch (error) {
      console.warn('[toast] 提示监听失败', error);
    }
  }
}

function stackElement(): HTMLElement {
  let stack = document.getElementById('toastStack');
  if (!stack) {
    stack = document.createElement('div');
    stack.id = 'toastStack';
    stack.className = 'toast-stack';
    stack.setAttribute('role', 'status');
    stack.setAttribute('aria-live', 'polite');
    document.body.appendChild(stack);
  }
  return stack;
}

// Where the user acted last (pointer and keyboard focus): the stack moves out of its way.
// The press is watched from the start (the first toast of a page answers a press
// made before it) and kept in layout pixels, as the rectangles it is compared with.
const POINTER_MEMORY_MS = 5000;
const POINTER_REACH = 16;
let lastPointer: { x: number; y: number; at: number } | null = null;

if (typeof document !== 'undefined') {
  document.addEventListener('pointerdown', (event) => { lastPointer = { ...layoutPoint(event), at: Date.now() }; }, true);
}

interface Box { left: number; top: number; right: number; bottom: number }

/** The boxes the toasts must not cover: the focused control, and the spot of the last press. */
function usedBoxes(stack: HTMLElement): Box[] {
  const boxes: Box[] = [];
  const focused = document.activeElement;
  if (focused && focused !== document.body && focused !== document.documentElement && !stack.contains(focused)) {
    const r = focused.getBoundingClientRect();
    if (r.width || r.height) boxes.push(r);
  }
  if (lastPointer && Date.now() - lastPointer.at < POINTER_MEMORY_MS) {
    const { x, y } = lastPointer;
    boxes.push({ left: x - POINTER_REACH, top: y - POINTER_REACH, right: x + POINTER_REACH, bottom: y + POINTER_REACH });
  }
  return boxes;
}

const overlaps = (a: Box, b: Box) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/**
 * The stack sits at the bottom centre, over the control strip; when the
 * control just used (or the spot just pressed) lies under it, it moves to
 * the top centre instead.
 */
function placeStack(stack: HTMLElement): void {
  stack.classList.remove('is-top');
  const used = usedBoxes(stack);
  if (used.some((box) => overlaps(stack.getBoundingClientRect(), box))) stack.classList.add('is-top');
}

function dismiss(toast: LiveToast): void {
  if (toast.leaving) return;
  toast.leaving = true;
  if (toast.timer !== null) clearTimeout(toast.timer);
  toast.element.classList.add('is-leaving');
  setTimeout(() => {
    toast.element.remove();
    const index = live.indexOf(toast);
    if (index >= 0) live.splice(index, 1);
    tellListeners();
  }, TOAST_LEAVE_MS);
}

/**
 * True when a plain toast repeats a text shown less than a second ago;
 * otherwise records this showing. A toast with actions is always shown (and
 * recorded, so a plain echo of it right after is still dropped).
 */
function isRepeat(message: string, now: number, hasActions: boolean): boolean {
  const last = lastShownAt.get(message);
  if (!hasActions && last !== undefined && now - last < TOAST_REPEAT_WINDOW_MS) return true;
  for (const [text, at] of lastShownAt) {
    if (now - at >= TOAST_REPEAT_WINDOW_MS) lastShownAt.delete(text);
  }
  lastShownAt.set(message, now);
  return false;
}

function buildToast(message: string, tone: ToastTone, actions: ToastAction[]): HTMLElement {
  const element = document.createElement('div');
  element.className = `toast toast-${tone}`;
  element.dataset.tone = tone;
  const icon = document.createElement('span');
  icon.className = 'toast-icon';
  icon.setAttribute('aria-hidden', 'true');
  icon.textContent = TONE_ICONS[tone];
  const text = document.createElement('span');
  text.className = 'toast-message';
  text.textContent = message;
  element.append(icon, text);
  if (actions.length) {
    const row = document.createElement('span');
    row.className = 'toast-actions';
    for (const action of actions) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'toast-action';
      button.textContent = action.label;
      row.appendChild(button);
    }
    element.appendChild(row);
  }
  return element;
}

/**
 * Shows a toast; an empty message, or a plain one whose text was shown less
 * than a second ago, is ignored. Toasts with actions are never ignored.
 */
export function showToast(message: string, tone: ToastTone = 'success', options: ToastOptions = {}): void {
  const text = String(message ?? '').trim();
  if (!text || typeof document === 'undefined') return;
  const actions = (options.actions ?? []).filter((action) => action && typeof action.run === 'function');
  if (isRepeat(text, Date.now(), actions.length > 0)) return;
  const effectiveTone: ToastTone = tone === 'info' || tone === 'danger' ? tone : 'success';
  const element = buildToast(text, effectiveTone, actions);
  const toast: LiveToast = { element, timer: null, leaving: false };
  element.querySelectorAll<HTMLButtonElement>('.toast-action').forEach((button, index) => {
    button.addEventListener('click', () => {
      dismiss(toast);
      try {
        actions[index].run();
      } catch (error) {
        console.warn('[toast] 操作执行失败', error);
      }
    });
  });

  const visible = live.filter((item) => !item.leaving);
  if (visible.length >= TOAST_VISIBLE_MAX) dismiss(visible[0]);
  live.push(toast);
  const stack = stackElement();
  stack.appendChild(element);
  placeStack(stack);
  tellListeners();

  const duration = options.durationMs && options.durationMs > 0
    ? options.durationMs
    : actions.length ? TOAST_WITH_ACTIONS_DURATION_MS : TOAST_DURATION_MS;
  toast.timer = setTimeout(() => dismiss(toast), duration);
}

/** Test hook: forget every toast, the repeat memory and the last press. */
export function resetToastsForTests(): void {
  for (const toast of live.splice(0)) {
    if (toast.timer !== null) clearTimeout(toast.timer);
    toast.element.remove();
  }
  lastShownAt.clear();
  lastPointer = null;
}

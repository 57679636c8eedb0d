// Loads the virtual cursor on its first use: the first arrow key, or a press on
// the D-pad or the stick. That first input is handed on once the cursor is bound.
import { cursorKeyDirection } from './cursor-keys';

type Cursor = typeof import('./pixel-cursor');

let cursor: Promise<Cursor> | null = null;
let ready = false;

function loadCursor(): Promise<Cursor> {
  cursor ??= import('./pixel-cursor').then((module) => {
    module.bindVirtualCursor();
    ready = true;
    return module;
  }, (error) => {
    cursor = null;
    throw error;
  });
  return cursor;
}

function onFirstKey(event: KeyboardEvent): void {
  if (ready) return;
  const dir = cursorKeyDirection(event);
  if (!dir) return;
  event.preventDefault();
  let released = false;
  const onUp = (up: KeyboardEvent) => {
    if (up.key === event.key) released = true;
  };
  document.addEventListener('keyup', onUp);
  loadCursor().then((module) => {
    document.removeEventListener('keyup', onUp);
    module.pressDirection(dir);
    if (released) module.releaseDirection(dir);
  }, (error) => console.warn('[cursor] 虚拟光标加载失败', error));
}

function onFirstPointer(event: PointerEvent): void {
  if (ready) return;
  const element = event.currentTarget as HTMLElement;
  event.preventDefault();
  let released = false;
  const onUp = () => {
    released = true;
  };
  element.addEventListener('pointerup', onUp, { once: true });
  const init = { bubbles: true, cancelable: true, clientX: event.clientX, clientY: event.clientY, pointerId: event.pointerId };
  loadCursor().then(() => {
    element.removeEventListener('pointerup', onUp);
    element.dispatchEvent(new PointerEvent('pointerdown', init));
    if (released) element.dispatchEvent(new PointerEvent('pointerup', init));
  }, (error) => console.warn('[cursor] 虚拟光标加载失败', error));
}

let bound = false;

/** The cursor stays off in the floating-ball window. */
export function bindVirtualCursorOnDemand(): void {
  if (bound || document.documentElement.classList.contains('counter-ball-mode')) return;
  bound = true;
  document.addEventListener('keydown', onFirstKey);
  for (const id of ['consoleDpad', 'consoleStick']) document.getElementById(id)?.addEventListener('pointerdown', onFirstPointer);
}

// Which key presses move the virtual cursor; shared by the cursor and the small
// trigger that loads it on first use.
import { isTextField } from './keyboard';

const KEY_DIRS: Record<string, string> = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };

export function arrowDirection(key: string): string | null {
  return KEY_DIRS[key] ?? null;
}

/** The direction of an arrow key the cursor takes: outside text fields, sliders and list boxes, without modifiers, with no modal open, outside the counter view. */
export function cursorKeyDirection(event: KeyboardEvent): string | null {
  if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return null;
  const dir = arrowDirection(event.key);
  if (!dir) return null;
  const target = event.target as Element | null;
  if (isTextField(target) || (target as HTMLElement | null)?.closest?.('input[type="range"], select, [role="listbox"], [role="slider"]')) return null;
  if (document.querySelector('.modal:not([hidden])')) return null;
  // In the counter view the arrow keys count and switch rows (bound on the window, after this).
  if (document.documentElement.dataset.view === 'counter') return null;
  return dir;
}

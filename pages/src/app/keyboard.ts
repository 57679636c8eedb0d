// Document-level shortcuts. A binding is skipped when the event was already handled.
import { readGlobal, writeGlobal } from '../shared/storage';
import { MODE_VIEWS } from './views';
import { goBack, goForward, isOverlayOpen } from './router';
import { cardOf, moveCardFocus, visibleCards, type Direction } from './card-focus';

const FILTERS_COLLAPSED_KEY = 'carvelle-exe-filters-collapsed-v1';

const NON_TEXT_INPUTS = new Set(['checkbox', 'radio', 'button', 'submit', 'range', 'reset', 'color', 'file', 'image']);

/** Inputs, text areas, selects and editable elements, but not check boxes, buttons or sliders. */
export function isTextField(element: Element | null): boolean {
  if (!element || !(element instanceof HTMLElement)) return false;
  if (element.isContentEditable) return true;
  const tag = element.tagName;
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  if (tag === 'INPUT') return !NON_TEXT_INPUTS.has((element as HTMLInputElement).type);
  return false;
}

export interface KeyboardHooks {
  toggleShortcutSheet(): void;
  toggleQuickNav(): void;
}

function visibleRegion(selector: string): HTMLElement | null {
  return Array.from(document.querySelectorAll<HTMLElement>(selector)).find((el) => !el.hidden) ?? null;
}

function searchBoxOf(region: HTMLElement | null): HTMLInputElement | null {
  if (!region) return null;
  return region.querySelector<HTMLInputElement>('input[type="search"], input.search-input, input[data-search]');
}

function focusSearchBox(): boolean {
  const box = searchBoxOf(visibleRegion('.app-shell > aside.filters')) ?? searchBoxOf(visibleRegion('.app-shell > section.content'));
  if (!box) return false;
  box.focus();
  box.select();
  return true;
}

/** Applies the stored collapsed state of the filter column. */
export function applyFiltersCollapsed(): void {
  let collapsed = false;
  try {
    collapsed = readGlobal(FILTERS_COLLAPSED_KEY) === '1';
  } catch {
    collapsed = false;
  }
  document.getElementById('appShell')?.classList.toggle('is-filters-collapsed', collapsed);
}

function toggleFiltersCollapsed(): void {
  const shell = document.getElementById('appShell');
  if (!shell) return;
  const collapsed = shell.classList.toggle('is-filters-collapsed');
  try {
    writeGlobal(FILTERS_COLLAPSED_KEY, collapsed ? '1' : '0');
  } catch (error) {
    console.warn('[keys] 筛选栏状态保存失败', error);
  }
  window.dispatchEvent(new Event('resize'));
}

const ARROWS: Record<string, Direction> = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };

function onKeydown(event: KeyboardEvent, hooks: KeyboardHooks): void {
  if (event.defaultPrevented) return;
  const target = event.target as Element | null;
  const inText = isTextField(target);
  const key = event.key;

  if (event.ctrlKey && !event.altKey && !event.shiftKey && (key === 'f' || key === 'F')) {
    if (focusSearchBox()) event.preventDefault();
    return;
  }
  if (!inText && !event.ctrlKey && !event.altKey && key === '/') {
    if (focusSearchBox()) event.preventDefault();
    return;
  }
  if (inText && key === 'ArrowDown' && target instanceof HTMLInputElement && target === searchBoxOf(target.closest('aside.filters, section.content'))) {
    const first = visibleCards(visibleRegion('.app-shell > section.content') ?? document)[0];
    if (first) {
      if (first.tabIndex < 0) first.tabIndex = 0;
      first.focus();
      event.preventDefault();
    }
    return;
  }
  if (event.ctrlKey && !event.altKey && (key === 'b' || key === 'B')) {
    event.preventDefault();
    toggleFiltersCollapsed();
    return;
  }
  if (event.ctrlKey && !event.altKey && (key === 'j' || key === 'J')) {
    event.preventDefault();
    hooks.toggleQuickNav();
    return;
  }
  if (event.altKey && !event.ctrlKey && /^Digit[1-9]$/.test(event.code)) {
    const index = Number(event.code.slice(5)) - 1;
    event.preventDefault();
    if (index < MODE_VIEWS.length && !isOverlayOpen()) {
      document.querySelector<HTMLElement>(`.mode-nav [data-view="${MODE_VIEWS[index]}"]`)?.click();
    }
    return;
  }
  if (event.altKey && !event.ctrlKey && (key === 'ArrowLeft' || key === 'ArrowRight')) {
    event.preventDefault();
    if (key === 'ArrowLeft') goBack();
    else goForward();
    return;
  }
  if (!inText && key === '?') {
    event.preventDefault();
    hooks.toggleShortcutSheet();
    return;
  }
  const card = !inText ? cardOf(target) : null;
  if (card && target === card && !event.altKey && !event.ctrlKey && !event.metaKey) {
    if (ARROWS[key]) {
      if (moveCardFocus(card, ARROWS[key])) event.preventDefault();
      return;
    }
    if (key === 'Enter') {
      event.preventDefault();
      card.click();
    }
  }
}

function onMouseUp(event: MouseEvent): void {
  if (event.defaultPrevented) return;
  if (event.button === 3) {
    event.preventDefault();
    goBack();
  } else if (event.button === 4) {
    event.preventDefault();
    goForward();
  }
}

function onContextMenu(event: MouseEvent): void {
  if (event.defaultPrevented) return;
  const target = event.target as Element | null;
  if (isTextField(target)) return;
  const selection = window.getSelection?.();
  if (selection && !selection.isCollapsed && selection.toString().trim()) return;
  event.preventDefault();
  if (cardOf(target)) document.dispatchEvent(new CustomEvent('carvelle:card-menu', { detail: { card: cardOf(target), x: event.clientX, y: event.clientY } }));
}

let bound = false;

export function bindKeyboard(hooks: KeyboardHooks): void {
  if (bound) return;
  bound = true;
  applyFiltersCollapsed();
  document.addEventListener('keydown', (event) => onKeydown(event, hooks));
  document.addEventListener('mouseup', onMouseUp);
  document.addEventListener('contextmenu', onContextMenu);
}

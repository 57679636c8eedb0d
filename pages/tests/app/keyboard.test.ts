// @vitest-environment jsdom
import { configureStorage } from '../../src/shared/storage';
import { MemoryStorage } from '../../src/shared/storage/memory-storage';
import { bindKeyboard, isTextField } from '../../src/app/keyboard';
import { bindRouterEvents } from '../../src/app/router';
import { switchView } from '../../src/app/views';
import { bindFilterFolds, foldKeyOf } from '../../src/app/filter-folds';
import { loadIndexBody } from '../fixtures/load-index';

let storage: MemoryStorage;
const hooks = { toggleShortcutSheet: vi.fn(), toggleQuickNav: vi.fn() };
const press = (init: KeyboardEventInit, target: EventTarget = document.body) => {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
};
const shown = () => Array.from(document.querySelectorAll<HTMLElement>('.app-shell > section.content')).filter((s) => !s.hidden).map((s) => s.id);

beforeAll(() => {
  loadIndexBody();
  storage = new MemoryStorage();
  configureStorage({ storage });
  bindRouterEvents();
  bindKeyboard(hooks);
});

describe('text fields', () => {
  it.each([
    ['<input>', true], ['<input type="search">', true], ['<textarea></textarea>', true], ['<select></select>', true],
    ['<input type="checkbox">', false], ['<input type="radio">', false], ['<input type="range">', false], ['<input type="button">', false],
    ['<button></button>', false], ['<div contenteditable="true"></div>', true], ['<div></div>', false],
  ])('%s is a text field: %s', (html, expected) => {
    const holder = document.createElement('div');
    holder.innerHTML = html;
    const element = holder.firstElementChild as HTMLElement;
    if (element.hasAttribute('contenteditable')) Object.defineProperty(element, 'isContentEditable', { value: true });
    expect(isTextField(element)).toBe(expected);
  });
});

describe('shortcuts', () => {
  it('Alt+1 … Alt+6 click the mode buttons; Alt+7 does nothing; a modal blocks them', () => {
    press({ key: '2', code: 'Digit2', altKey: true });
    expect(shown()).toEqual(['gamesContent']);
    press({ key: '5', code: 'Digit5', altKey: true });
    expect(shown()).toEqual(['pokedexContent']);
    press({ key: '7', code: 'Digit7', altKey: true });
    expect(shown()).toEqual(['pokedexContent']);
    document.getElementById('settingsModal')!.hidden = false;
    press({ key: '1', code: 'Digit1', altKey: true });
    expect(shown()).toEqual(['pokedexContent']);
    document.getElementById('settingsModal')!.hidden = true;
  });

  it('Ctrl+B folds the filter column and remembers it', () => {
    press({ key: 'b', ctrlKey: true });
    expect(document.getElementById('appShell')!.classList.contains('is-filters-collapsed')).toBe(true);
    expect(storage.getItem('carvelle-exe-filters-collapsed-v1')).toBe('1');
    press({ key: 'b', ctrlKey: true });
    expect(storage.getItem('carvelle-exe-filters-collapsed-v1')).toBe('0');
  });

  it('"/" and Ctrl+F focus the visible search box, but "/" types inside a text field', () => {
    switchView('balls');
    const box = document.createElement('input');
    box.type = 'search';
    document.getElementById('ballFilters')!.appendChild(box);
    press({ key: '/' });
    expect(document.activeElement).toBe(box);
    box.blur();
    press({ key: 'f', ctrlKey: true });
    expect(document.activeElement).toBe(box);
    const typed = press({ key: '/' }, box);
    expect(typed.defaultPrevented).toBe(false);
  });

  it('"?" and Ctrl+J call the sheet and the quick navigation; an event already handled is skipped', () => {
    press({ key: '?' });
    press({ key: 'j', ctrlKey: true });
    expect(hooks.toggleShortcutSheet).toHaveBeenCalledOnce();
    expect(hooks.toggleQuickNav).toHaveBeenCalledOnce();
    const handled = new KeyboardEvent('keydown', { key: '?', bubbles: true, cancelable: true });
    handled.preventDefault();
    document.body.dispatchEvent(handled);
    expect(hooks.toggleShortcutSheet).toHaveBeenCalledOnce();
  });
});

describe('filter folds', () => {
  it('keys sections by filter bar and summary text, and restores the stored state', () => {
    const bar = document.getElementById('markFilters')!;
    bar.insertAdjacentHTML('beforeend', '<details class="filter-section" open><summary class="section-title">获得方式 <small>3</small></summary></details>');
    const section = bar.querySelector<HTMLDetailsElement>('details')!;
    expect(foldKeyOf(section)).toBe('markFilters::获得方式');
    storage.setItem('local-pokedex-filter-fold-v1', JSON.stringify({ 'markFilters::获得方式': false }));
    bindFilterFolds();
    expect(section.open).toBe(false);
  });
});

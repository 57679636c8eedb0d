// @vitest-environment jsdom
import { cursorKeyDirection } from '../../src/app/cursor-keys';

function keydown(key: string, target: HTMLElement, init: KeyboardEventInit = {}): KeyboardEvent {
  let seen!: KeyboardEvent;
  target.addEventListener('keydown', (event) => { seen = event; }, { once: true });
  target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
  return seen;
}

describe('keys that move the virtual cursor', () => {
  beforeEach(() => {
    document.body.innerHTML = '<div id="plain" tabindex="0"></div><input id="text"><input id="range" type="range"><div class="modal" id="modal" hidden></div>';
    delete document.documentElement.dataset.view;
  });
  const el = (id: string) => document.getElementById(id)!;

  it.each([
    ['ArrowUp', 'plain', {}, 'up'],
    ['ArrowRight', 'plain', {}, 'right'],
    ['ArrowRight', 'plain', { shiftKey: true }, null],
    ['ArrowLeft', 'plain', { altKey: true }, null],
    ['ArrowDown', 'text', {}, null],
    ['ArrowDown', 'range', {}, null],
    ['a', 'plain', {}, null],
  ] as const)('%s on #%s %j → %s', (key, id, init, dir) => {
    expect(cursorKeyDirection(keydown(key, el(id), init))).toBe(dir);
  });

  it('leaves the keys alone while a modal is open or in the counter view', () => {
    el('modal').hidden = false;
    expect(cursorKeyDirection(keydown('ArrowUp', el('plain')))).toBeNull();
    el('modal').hidden = true;
    document.documentElement.dataset.view = 'counter';
    expect(cursorKeyDirection(keydown('ArrowUp', el('plain')))).toBeNull();
  });
});

// @vitest-environment jsdom
// Escape and full screen on the shell's own markup: the guards read the real
// drawer and modal elements of index.html.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { openDetailDrawer } from '../drawer';
import { closeDetailDrawer } from '../views';
import { bindWindowEvents } from './bind';
import type { WindowController } from './controller';

const INDEX = readFileSync(join(__dirname, '../../../index.html'), 'utf8');

function fakeController(): { controller: WindowController; requests: string[] } {
  const requests: string[] = [];
  const controller = {
    fullscreen: true,
    requestFullscreen: (request: string) => { requests.push(request); return Promise.resolve(); },
    startDragging: () => Promise.resolve(),
    minimise: () => Promise.resolve(),
    onWindowResized: () => Promise.resolve(),
    onFontStyleChanged: () => Promise.resolve(),
  } as unknown as WindowController;
  return { controller, requests };
}

let requests: string[];
beforeAll(() => {
  document.documentElement.innerHTML = INDEX.replace(/^[\s\S]*?<html[^>]*>/, '').replace(/<\/html>[\s\S]*$/, '');
  const fake = fakeController();
  requests = fake.requests;
  bindWindowEvents(fake.controller);
});
beforeEach(() => {
  requests.length = 0;
  closeDetailDrawer();
  document.documentElement.removeAttribute('data-splash');
});

const escape = (target: Element = document.body): void => {
  target.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
};

describe('Escape in full screen on the shell markup', () => {
  it('leaves full screen when nothing else owns the key, also after the drawer was opened and closed', () => {
    escape();
    openDetailDrawer('<p>detail</p>');
    closeDetailDrawer();
    escape();
    expect(requests).toEqual(['exit', 'exit']);
  });

  it.each([
    ['the detail drawer is open', () => { openDetailDrawer('<p>detail</p>'); }],
    ['the settings modal is open', () => { document.getElementById('settingsModal')!.hidden = false; }],
  ])('stays in full screen while %s', (_case, open) => {
    open();
    escape();
    expect(requests).toEqual([]);
    document.getElementById('settingsModal')!.hidden = true;
  });

  it('stays in full screen while a menu is open, and leaves it once the menu is hidden', () => {
    const menu = document.createElement('div');
    menu.className = 'card-menu';
    menu.setAttribute('role', 'menu');
    document.body.append(menu);
    escape();
    expect(requests).toEqual([]);
    menu.hidden = true;
    escape();
    menu.remove();
    expect(requests).toEqual(['exit']);
  });

  it('stays in full screen when the key went to a text field', () => {
    const input = document.createElement('input');
    document.body.append(input);
    escape(input);
    input.remove();
    expect(requests).toEqual([]);
  });
});

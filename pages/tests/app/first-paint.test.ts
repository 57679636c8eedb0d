// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import * as keys from '../../src/shared/storage/keys';

const html = readFileSync(join(__dirname, '../../index.html'), 'utf8');
const script = /<script>([\s\S]*?)<\/script>/.exec(html)![1];

function runFirstPaint(stored: Record<string, string>): Record<string, string> {
  const root = document.documentElement;
  for (const name of root.getAttributeNames()) root.removeAttribute(name);
  localStorage.clear();
  for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  new Function(script)();
  return Object.fromEntries(root.getAttributeNames().filter((n) => n.startsWith('data-')).map((n) => [n, root.getAttribute(n)!]));
}

afterEach(() => vi.restoreAllMocks());

describe('first-paint script', () => {
  it('spells exactly the unscoped keys of the key module', () => {
    const spelled = new Set(script.match(/'local-pokedex-[a-z-]+-v1'/g)!.map((s) => s.slice(1, -1)));
    expect(spelled).toEqual(new Set([
      keys.SPLASH_MODE_STORAGE_KEY, keys.LOGIN_STORAGE_KEY, keys.THEME_STORAGE_KEY, keys.FONT_STYLE_STORAGE_KEY,
      keys.FONT_AUTO_STORAGE_KEY, keys.CARD_DETAIL_STORAGE_KEY, keys.PIXEL_CURSOR_STORAGE_KEY,
      keys.FLOOR_DRIFT_STORAGE_KEY, keys.MOTION_STORAGE_KEY, keys.TOOLS_ICON_SIZE_STORAGE_KEY,
    ]));
  });

  it.each([
    ['an empty store', {}, { 'data-splash': 'on', 'data-locked': 'true' }],
    ['a logged-in user with every flag', {
      [keys.LOGIN_STORAGE_KEY]: 'ok', [keys.SPLASH_MODE_STORAGE_KEY]: 'off', [keys.THEME_STORAGE_KEY]: 'ocean',
      [keys.FONT_STYLE_STORAGE_KEY]: 'normal', [keys.CARD_DETAIL_STORAGE_KEY]: 'off', [keys.PIXEL_CURSOR_STORAGE_KEY]: 'off',
      [keys.FLOOR_DRIFT_STORAGE_KEY]: 'off', [keys.MOTION_STORAGE_KEY]: 'off', [keys.TOOLS_ICON_SIZE_STORAGE_KEY]: 'small',
    }, {
      'data-splash-off': '', 'data-theme': 'ocean', 'data-font-style': 'normal', 'data-card-detail': 'off',
      'data-pixel-cursor': 'off', 'data-floor-drift': 'off', 'data-motion': 'off', 'data-tools-icons': 'small',
    }],
    ['the red theme', { [keys.LOGIN_STORAGE_KEY]: 'ok', [keys.THEME_STORAGE_KEY]: 'red' }, { 'data-splash': 'on' }],
    ['an unknown theme', { [keys.LOGIN_STORAGE_KEY]: 'ok', [keys.THEME_STORAGE_KEY]: 'pink' }, { 'data-splash': 'on' }],
    ['auto font detected normal', { [keys.LOGIN_STORAGE_KEY]: 'ok', [keys.FONT_AUTO_STORAGE_KEY]: 'normal' }, { 'data-splash': 'on', 'data-font-style': 'normal' }],
    ['pixel font chosen over detected normal', { [keys.LOGIN_STORAGE_KEY]: 'ok', [keys.FONT_STYLE_STORAGE_KEY]: 'pixel', [keys.FONT_AUTO_STORAGE_KEY]: 'normal' }, { 'data-splash': 'on' }],
    ['short splash', { [keys.LOGIN_STORAGE_KEY]: 'ok', [keys.SPLASH_MODE_STORAGE_KEY]: 'short' }, { 'data-splash': 'on' }],
  ])('sets the root attributes for %s', (_name, stored, expected) => {
    expect(runFirstPaint(stored)).toEqual(expected);
  });

  it('shows the splash and locks when the store cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => { throw new Error('denied'); });
    expect(runFirstPaint({})).toEqual({ 'data-splash': 'on', 'data-locked': 'true' });
  });
});

// @vitest-environment jsdom
// The quick navigation, the shortcut sheet and the card menu load on first use;
// a chunk that cannot load is reported, not swallowed.
vi.mock('./quick-nav/panel', () => {
  throw new Error('chunk missing');
});
vi.mock('./shortcut-sheet', () => {
  throw new Error('chunk missing');
});
vi.mock('./card-menu-view', () => {
  throw new Error('chunk missing');
});

import { configureStorage } from '../shared/storage';
import { MemoryStorage } from '../shared/storage/memory-storage';
import { resetToastsForTests } from '../shared/ui/toast';
import { bindShellExtras } from './extras';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  bindShellExtras();
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('a lazily loaded part that fails to load', () => {
  it.each([
    ['the quick navigation', () => document.dispatchEvent(new Event('carvelle:toggle-quick-nav')), '快捷导航载入失败，请稍后再试'],
    ['the shortcut sheet', () => document.dispatchEvent(new Event('carvelle:toggle-shortcuts')), '快捷键表载入失败，请稍后再试'],
    ['the card menu', () => document.dispatchEvent(new CustomEvent('carvelle:card-menu', { detail: { card: document.createElement('article'), x: 0, y: 0 } })), '卡片菜单载入失败，请稍后再试'],
  ])('%s shows a danger toast', async (_name, open, text) => {
    open();
    await vi.waitFor(() => expect(document.querySelector('#toastStack .toast-danger')?.textContent).toContain(text));
  });
});

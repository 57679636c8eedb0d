// @vitest-environment jsdom
// The games view's code loads on first use: a chunk that cannot load is
// reported, and the next use tries again.
const chunk = vi.hoisted(() => ({ fail: true }));
vi.mock('./home-games-view', async (original) => {
  if (chunk.fail) throw new Error('chunk missing');
  return original();
});

import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { switchView } from '../../app/views';
import { GAMES_LOAD_FAILED_TEXT, loadGamesView, openSavesOf, revealGameTitle } from './index';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <aside class="filters" id="gamesFilters"></aside>
    <section class="content" id="gamesContent"><div data-list-head></div><div data-view-body></div></section>`;
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const dangerToast = () => document.querySelector('#toastStack .toast-danger')?.textContent ?? '';

describe('the games view loaded on first use', () => {
  it('opening the 游戏 view with a chunk that cannot load shows a danger toast', async () => {
    switchView('games');
    await vi.waitFor(() => expect(dangerToast()).toContain('游戏页面加载失败，请重试'));
  });

  it.each([
    ['a title revealed from the search', () => void revealGameTitle('剑')],
    ['the card menu\'s 编辑训练家 ID', () => openSavesOf('剑')],
  ])('%s with a chunk that cannot load shows a danger toast', async (_name, open) => {
    open();
    await vi.waitFor(() => expect(dangerToast()).toContain(GAMES_LOAD_FAILED_TEXT));
  });

  it('loads on the next try once the chunk is there', async () => {
    chunk.fail = false;
    vi.resetModules();
    await expect(loadGamesView()).resolves.toHaveProperty('renderGames');
  });
});

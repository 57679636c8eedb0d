// @vitest-environment jsdom
// The board's code loads on first use: a chunk that cannot load is reported,
// and the next use tries again.
const chunk = vi.hoisted(() => ({ fail: true }));
vi.mock('./board', async (original) => {
  if (chunk.fail) throw new Error('chunk missing');
  return original();
});

import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { runStartupTasks } from '../../app/startup';
import { switchView } from '../../app/views';
import { counterHooks } from '../counter/store';
import { BOARD_LOAD_FAILED_TEXT, loadCounterBoard } from './index';

beforeAll(async () => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <aside class="filters" id="counterFilters"></aside>
    <section class="content" id="counterContent"><div data-list-head></div><div data-view-body></div></section>`;
  await runStartupTasks('after-login');
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const dangerToast = () => document.querySelector('#toastStack .toast-danger')?.textContent ?? '';

describe('the counter board loaded on first use', () => {
  it.each([
    ['opening the 计数 view', () => switchView('counter'), '计数页面加载失败，请重试'],
    ['opening a card from another view', () => counterHooks().openCard('sv', 'wild', 25), BOARD_LOAD_FAILED_TEXT],
  ])('%s with a chunk that cannot load shows a danger toast', async (_name, open, text) => {
    open();
    await vi.waitFor(() => expect(dangerToast()).toContain(text));
  });

  it('loads on the next try once the chunk is there', async () => {
    chunk.fail = false;
    vi.resetModules();
    await expect(loadCounterBoard()).resolves.toHaveProperty('renderCounterBoard');
  });
});

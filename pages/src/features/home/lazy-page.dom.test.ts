// @vitest-environment jsdom
// The home page's code loads at the login click:
// a chunk that cannot load is reported when the page is shown, and the next use
// tries again.
const chunk = vi.hoisted(() => ({ fail: true }));
vi.mock('./page', async (original) => {
  if (chunk.fail) throw new Error('chunk missing');
  return original();
});

import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { runStartupTasks } from '../../app/startup';
import { switchView } from '../../app/views';
import { loadHomePage } from './index';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <aside class="filters" id="homeFilters"></aside>
    <section class="content" id="homeContent"><div data-list-head></div><div data-view-body></div></section>`;
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const dangerToast = () => document.querySelector('#toastStack .toast-danger')?.textContent ?? '';

describe('the home page loaded on first use', () => {
  it('a login whose page chunk cannot load still finishes, and showing the page reports the failure', async () => {
    await expect(runStartupTasks('after-login')).resolves.not.toContain('home-page-ready');
    switchView('home');
    await vi.waitFor(() => expect(dangerToast()).toContain('首页页面加载失败，请重试'));
  });

  it('loads on the next try once the chunk is there', async () => {
    chunk.fail = false;
    vi.resetModules();
    await expect(loadHomePage()).resolves.toHaveProperty('refreshHomeView');
  });
});

// @vitest-environment jsdom
// The binder's view code loads on the first entry of 编辑 or when a shell hook
// first needs it: a chunk that cannot load is reported, and the next use tries again.
const chunk = vi.hoisted(() => ({ fail: true }));
vi.mock('./view', async (original) => {
  if (chunk.fail) throw new Error('chunk missing');
  return original();
});

import { configureStorage } from '../../../shared/storage';
import { MemoryStorage } from '../../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../../shared/ui/toast';
import { switchView } from '../../../app/views';
import { BINDER_LOAD_FAILED_TEXT, loadBinderView, withBinderDetail, withBinderView } from './lazy';
import '../index';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <aside class="filters" id="customFilters"></aside>
    <section class="content" id="customContent"><div data-list-head></div><div data-view-body></div></section>`;
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const dangerToast = () => document.querySelector('#toastStack .toast-danger')?.textContent ?? '';

describe('the binder view loaded on first use', () => {
  it.each([
    ['opening the 编辑 view', () => switchView('custom'), '编辑卡页面加载失败，请重试'],
    ['a hook that needs the view (the card menu\'s 编辑这张卡)', () => withBinderView(() => undefined), BINDER_LOAD_FAILED_TEXT],
    ['a hook that opens a card\'s detail', () => withBinderDetail(() => undefined), BINDER_LOAD_FAILED_TEXT],
  ])('%s with a chunk that cannot load shows a danger toast', async (_name, open, text) => {
    open();
    await vi.waitFor(() => expect(dangerToast()).toContain(text));
  });

  it('loads on the next try once the chunk is there', async () => {
    chunk.fail = false;
    vi.resetModules();
    await expect(loadBinderView()).resolves.toHaveProperty('renderBinder');
  });
});

// @vitest-environment jsdom
// The collection views' code loads on first use: a chunk that cannot load is
// reported, and the next use tries again.
const chunk = vi.hoisted(() => ({ fail: true }));
vi.mock('./views', async (original) => {
  if (chunk.fail) throw new Error('chunk missing');
  return original();
});

import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { switchView } from '../../app/views';
import { getDataLookups } from '../../shared/data/lookups';
import { COLLECTIONS_LOAD_FAILED_TEXT, loadCollectionViews, openBallDetail } from './index';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <aside class="filters" id="ballFilters"></aside>
    <section class="content" id="ballContent"><div data-list-head></div><div data-view-body></div></section>`;
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const dangerToast = () => document.querySelector('#toastStack .toast-danger')?.textContent ?? '';

describe('the collection views loaded on first use', () => {
  it('opening the 球种 view with a chunk that cannot load shows a danger toast', async () => {
    switchView('balls');
    await vi.waitFor(() => expect(dangerToast()).toContain("球种页面加载失败，请重试"));
  });

  it('a ball opened from the search with a chunk that cannot load shows a danger toast; an unknown ball is refused at once', async () => {
    expect(openBallDetail(-1)).toBe(false);
    vi.spyOn(getDataLookups().ballById, 'has').mockReturnValue(true);
    expect(openBallDetail(4)).toBe(true);
    await vi.waitFor(() => expect(dangerToast()).toContain(COLLECTIONS_LOAD_FAILED_TEXT));
  });

  it('loads on the next try once the chunk is there', async () => {
    chunk.fail = false;
    vi.resetModules();
    await expect(loadCollectionViews()).resolves.toHaveProperty('COLLECTION_VIEWS');
  });
});

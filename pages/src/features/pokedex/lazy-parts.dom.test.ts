// @vitest-environment jsdom
// The Pokédex's grid, species detail and move lookup load on first use: a chunk
// that cannot load is reported, and the next use tries again.
const chunk = vi.hoisted(() => ({ fail: true }));
for (const part of ['./view', './detail', './move-lookup']) {
  vi.doMock(part, async (original) => {
    if (chunk.fail) throw new Error('chunk missing');
    return original();
  });
}

import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { switchView } from '../../app/views';
import { getDataLookups } from '../../shared/data/lookups';

let pokedex: typeof import('./index');

beforeAll(async () => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <aside class="filters" id="pokedexFilters"></aside>
    <section class="content" id="pokedexContent"><div data-list-head></div><div data-view-body></div></section>`;
  pokedex = await import('./index');
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const dangerToast = () => document.querySelector('#toastStack .toast-danger')?.textContent ?? '';

describe('the Pokédex loaded on first use', () => {
  it('opening the 图鉴 view with a chunk that cannot load shows a danger toast', async () => {
    switchView('pokedex');
    await vi.waitFor(() => expect(dangerToast()).toContain('图鉴页面加载失败，请重试'));
  });

  it.each([
    ['a move', () => pokedex.openMoveLookup(33)],
    ['the Pokédex filtered from elsewhere', () => pokedex.openPokedexFiltered({ generation: 1 })],
    ['a species', () => {
      vi.spyOn(getDataLookups().speciesById, 'has').mockReturnValue(true);
      return pokedex.openPokedexDetail(25);
    }],
  ])('opening %s with a chunk that cannot load shows a danger toast', async (_name, open) => {
    open();
    await vi.waitFor(() => expect(dangerToast()).toContain(pokedex.POKEDEX_LOAD_FAILED_TEXT));
  });

  it('a move number that names no move is refused at once', () => {
    expect(pokedex.openMoveLookup(0)).toBe(false);
  });

  it('loads on the next try once the chunk is there', async () => {
    chunk.fail = false;
    vi.resetModules();
    await expect(pokedex.loadPokedexView()).resolves.toHaveProperty('renderPokedex');
  });
});

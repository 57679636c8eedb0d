import { configureFetch } from '../../src/shared/data/fetch';
import { lazyLoader, loadEventsDex, loadItems, resetLazyLoadersForTests } from '../../src/shared/data/lazy';
import { moveValuesIn } from '../../src/shared/data/moves';

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  resetLazyLoadersForTests();
});
afterEach(() => configureFetch(null));

function serve(files: Record<string, unknown>, calls: string[]) {
  configureFetch(async (input) => {
    calls.push(input);
    const path = input.replace('./data/', '');
    return path in files ? new Response(JSON.stringify(files[path])) : new Response('', { status: 404 });
  });
}

describe('lazy loaders', () => {
  it('shares one promise and forgets a result that does not count as loaded', async () => {
    let n = 0;
    const loader = lazyLoader(async () => ++n, (value) => value > 1);
    const [a, b] = await Promise.all([loader.get(), loader.get()]);
    expect([a, b]).toEqual([1, 1]);
    expect(await loader.get()).toBe(2);
    expect(await loader.get()).toBe(2);
  });

  it('fetches the events dex again after an empty result', async () => {
    const calls: string[] = [];
    const files: Record<string, unknown> = { 'pokedex/events_dex.json': { generations: [], events: [] } };
    serve(files, calls);
    expect((await loadEventsDex()).events).toEqual([]);
    files['pokedex/events_dex.json'] = { generations: [], events: [{ id: 1 }] };
    expect((await loadEventsDex()).events).toHaveLength(1);
    await loadEventsDex();
    expect(calls).toHaveLength(2);
  });

  it('fetches only the item list that is still missing', async () => {
    const calls: string[] = [];
    const files: Record<string, unknown> = { 'pokedex/items_held.json': { categories: [], items: [{ id: 1, name_zh: '剩饭' }] } };
    serve(files, calls);
    const first = await loadItems();
    expect(first.held?.items).toHaveLength(1);
    expect(first.key).toBeNull();
    files['pokedex/items_key.json'] = { categories: [], items: [{ id: 2, name_zh: '自行车' }] };
    const second = await loadItems();
    expect(second.key?.items).toHaveLength(1);
    expect(calls).toEqual(['./data/pokedex/items_held.json', './data/pokedex/items_key.json', './data/pokedex/items_key.json']);
  });
});

describe('move values in a version group', () => {
  const data = {
    versionGroups: [{ key: 'rs', label: 'RS', gen: 3 }, { key: 'sv', label: 'SV', gen: 9 }],
    moves: { '7': ['火焰拳', 'fire-punch', 'fire', 1, 75, 100, 15], '33': ['撞击', 'tackle', 'normal', 1, 40, 100, 35], '45': ['叫声', 'growl', 'normal', 0, null, 100, 40] },
    overrides: { rs: { '33': ['normal', 35, 95, 35] } },
    za: { '33': ['normal', 1, 50, 3] },
  } as never;

  it.each([
    [7, 'sv', { type: 'fire', category: 1, power: 75 }],
    [7, 'rs', { category: 2 }],
    [33, 'rs', { power: 35, accuracy: 95, category: 1 }],
    [45, 'rs', { category: 0 }],
    [33, 'za', { power: 50, cooldown: 3, accuracy: null, pp: null }],
  ])('move %i in %s', (id, group, expected) => {
    expect(moveValuesIn(data, id, group)).toMatchObject(expected);
  });

  it('knows nothing of an unknown move', () => {
    expect(moveValuesIn(data, 999, 'sv')).toBeNull();
  });
});

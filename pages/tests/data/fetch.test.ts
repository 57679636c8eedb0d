import { cachedFetch, configureFetch, softFetch } from '../../src/shared/data/fetch';

function jsonResponse(value: unknown, status = 200): Response {
  return new Response(JSON.stringify(value), { status });
}

afterEach(() => configureFetch(null));
beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => {}));

describe('softFetch', () => {
  it.each([
    ['a non-success status', async () => new Response('x', { status: 500 })],
    ['a network error', async () => { throw new TypeError('network'); }],
    ['a parse error', async () => new Response('{not json', { status: 200 })],
  ])('returns the fallback on %s', async (_name, impl) => {
    configureFetch(impl as (input: string) => Promise<Response>);
    await expect(softFetch('pokedex/x.json', { empty: true })).resolves.toEqual({ empty: true });
  });

  it('requests the data path and does not cache', async () => {
    const calls: string[] = [];
    configureFetch(async (input) => { calls.push(input); return jsonResponse({ n: calls.length }); });
    expect(await softFetch('pokedex/x.json', null)).toEqual({ n: 1 });
    expect(await softFetch('pokedex/x.json', null)).toEqual({ n: 2 });
    expect(calls).toEqual(['./data/pokedex/x.json', './data/pokedex/x.json']);
  });
});

describe('cachedFetch', () => {
  it('makes one request for two callers', async () => {
    let calls = 0;
    let release!: () => void;
    const gate = new Promise<void>((resolve) => { release = resolve; });
    configureFetch(async () => { calls += 1; await gate; return jsonResponse([1, 2]); });
    const first = cachedFetch('pokedex/learnsets.json', []);
    const second = cachedFetch('./data/pokedex/learnsets.json', []);
    release();
    expect(await first).toEqual([1, 2]);
    expect(await second).toEqual([1, 2]);
    expect(await cachedFetch('pokedex/learnsets.json', [])).toEqual([1, 2]);
    expect(calls).toBe(1);
  });

  it('fetches again after a failure, and both waiting callers get the fallback', async () => {
    let calls = 0;
    configureFetch(async () => { calls += 1; return calls === 1 ? new Response('', { status: 503 }) : jsonResponse({ ok: 1 }); });
    const [a, b] = await Promise.all([cachedFetch('x.json', 'fallback'), cachedFetch('x.json', 'fallback')]);
    expect([a, b]).toEqual(['fallback', 'fallback']);
    expect(await cachedFetch('x.json', 'fallback')).toEqual({ ok: 1 });
    expect(calls).toBe(2);
  });
});

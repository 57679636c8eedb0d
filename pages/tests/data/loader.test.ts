// @vitest-environment jsdom
import { configureFetch } from '../../src/shared/data/fetch';
import { loadStartupData } from '../../src/shared/data/loader';
import { evolutionFamilyOf, getDataLookups } from '../../src/shared/data/lookups';
import { fixtureFetch } from '../fixtures/fixture-fetch';

beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => {}));
afterEach(() => configureFetch(null));

describe('start-up batch', () => {
  it('builds the lookups from the fixture datasets', async () => {
    const fetch = fixtureFetch();
    configureFetch(fetch);
    const data = await loadStartupData();
    expect(getDataLookups()).toBe(data);
    expect(data.speciesById.get(25)?.name_zh).toBe('皮卡丘');
    // cosmetic forms from the model images
    expect(data.speciesById.get(669)?.forms.map((f) => f.name)).toEqual(['flabebe-red', 'flabebe-orange', 'flabebe-blue']);
    // the empty dex is dropped; the smallest non-zero number wins
    expect(data.regionalDexes.map((dex) => dex.key)).toEqual(['kanto']);
    expect(data.dexNumbers.get('kanto')?.get(25)).toBe(26);
    expect(data.dexSpecies.get('kanto')?.has(26)).toBe(true);
    // the game covers come after the batch
    expect(fetch.calls.at(-1)).toBe('./data/collections/game_covers_52poke.json');
  });

  it('moves the four special marks to the ribbons and keeps both mark numberings', async () => {
    configureFetch(fixtureFetch());
    const data = await loadStartupData();
    expect(data.ribbons.map((r) => [r.id, r.name_zh, r.category ?? ''])).toEqual([
      [1, '冠军奖章', ''], [2, '最强之证', ''], [3, '捡拾之证', '证章'], [4, '搭档之证', '证章'],
    ]);
    expect(data.ribbons[2].markFileNumber).toBe(2);
    expect(data.marks.map((m) => [m.id, m.fileNumber, m.name_zh])).toEqual([[1, 1, '午睡之证'], [2, 3, '暴躁之证']]);
    expect(data.markByFileNumber.get(3)?.name_zh).toBe('暴躁之证');
    expect(data.markById.get(2)?.name_zh).toBe('暴躁之证');
  });

  it('numbers balls and maps them by display name before Chinese name', async () => {
    configureFetch(fixtureFetch());
    const data = await loadStartupData();
    expect(data.balls.map((b) => b.id)).toEqual([1, 2, 3]);
    expect(data.ballByName.get('沉重球')?.key).toBe('bb');
    expect(data.ballByName.get('沉重球（洗翠）')?.key).toBe('aa');
    expect(data.ballByKey.get('e7b2bee781b5e79083')?.id).toBe(1);
  });

  it('knows evolution families at start-up from the index chain ids', async () => {
    configureFetch(fixtureFetch());
    await loadStartupData();
    expect(evolutionFamilyOf(25)).toEqual([25, 26, 172]);
    expect(evolutionFamilyOf(412)).toEqual([412]);
  });

  it('starts with empty lists when optional datasets are missing', async () => {
    configureFetch(fixtureFetch({ 'collections/balls_52poke.json': () => new Response('', { status: 404 }) }));
    const data = await loadStartupData();
    expect(data.balls).toEqual([]);
    expect(data.trainerAvatars).toEqual([]);
    expect(data.swshCurryMap).toBeNull();
  });

  it.each([
    ['a missing index', () => new Response('', { status: 404 }), '静态数据读取失败：404'],
    ['an index that is not a list', () => new Response('{}', { status: 200 }), '图鉴索引格式不正确'],
  ])('rejects on %s', async (_name, response, message) => {
    configureFetch(fixtureFetch({ 'pokedex/pokedex_index.json': response }));
    await expect(loadStartupData()).rejects.toThrow(message);
  });
});

describe('evolution families without chain ids in the index', () => {
  it('takes them from the profiles fetched with the batch', async () => {
    const { resetLazyLoadersForTests } = await import('../../src/shared/data/lazy');
    resetLazyLoadersForTests();
    const { readFileSync } = await import('node:fs');
    const { join } = await import('node:path');
    const index = JSON.parse(readFileSync(join(__dirname, '../fixtures/data/pokedex/pokedex_index.json'), 'utf8'));
    for (const record of index) delete record.evolution_chain;
    const fetch = fixtureFetch({ 'pokedex/pokedex_index.json': () => new Response(JSON.stringify(index)) });
    configureFetch(fetch);
    await loadStartupData();
    expect(evolutionFamilyOf(26)).toEqual([25, 26, 172]);
    expect(evolutionFamilyOf(669)).toEqual([669]);
    expect(fetch.calls.filter((c) => c.endsWith('pokemon_profiles.json'))).toHaveLength(1);
  });
});

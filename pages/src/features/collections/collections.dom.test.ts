// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { configureFetch } from '../../shared/data/fetch';
import { resetLazyLoadersForTests } from '../../shared/data/lazy';
import { EMPTY_STARTUP_DATASETS, buildLookups, getDataLookups, setDataLookups, type Ball } from '../../shared/data/lookups';
import { configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { showView, type ViewName } from '../../app/views';
import { ballView, filterBalls } from './balls';
import { resetCollectionDataForTests } from './data';
import { compareDistributions, eventView, filterDistributions, shinyKind, type DistributionRecord } from './events';
import { filterItems, itemView } from './items';
import { filterEntries, markView, ribbonView } from './ribbons-marks';
import { filterTms, tmView } from './tms';
import type { CollectionController } from './controller';

const VIEWS: [ViewName, string, string, CollectionController, string, string][] = [
  ['balls', 'ballContent', 'ballFilters', ballView, '球种资料载入失败', 'collections/balls_52poke.json'],
  ['items', 'itemContent', 'itemFilters', itemView, '道具资料载入失败', 'pokedex/items_held.json'],
  ['tms', 'tmContent', 'tmFilters', tmView, '技能机资料载入失败', 'pokedex/tm_dex.json'],
  ['events', 'eventContent', 'eventFilters', eventView, '配信资料载入失败', 'pokedex/events_dex.json'],
  ['ribbons', 'ribbonContent', 'ribbonFilters', ribbonView, '奖章资料载入失败', 'collections/ribbons_52poke.json'],
  ['marks', 'markContent', 'markFilters', markView, '证章资料载入失败', 'collections/marks_52poke.json'],
];

const DATASETS: Record<string, unknown> = {
  'collections/balls_52poke.json': { balls: [{ key: 'b1', name_zh: '精灵球', display_name: '精灵球', first_generation: '第一世代', category: '精灵球' }] },
  'collections/ribbons_52poke.json': { ribbons: [{ name_zh: '努力奖章', name_en: 'Effort Ribbon', category: '纪念奖章', first_generation: '第三世代' }] },
  'collections/marks_52poke.json': { marks: [{ name_zh: '正午之证', name_en: 'Lunchtime Mark', first_generation: '第八世代' }, { name_zh: '最强之证', first_generation: '第九世代' }] },
  'pokedex/items_held.json': { categories: ['树果'], items: [{ id: 1, name_zh: '橙橙果', name_en: 'Oran Berry', category: '树果', gen: 3 }] },
  'pokedex/items_key.json': { categories: ['其他'], items: [{ id: 2, name_zh: '自行车', category: '其他', gens: [1, 2] }] },
  'pokedex/tm_dex.json': { versions: [{ key: 'sv', label: '朱／紫', gen: 9, groups: ['本体'], tms: [{ code: 'TM001', n: 1, moveId: 33, group: 0, acquire: [] }] }] },
  'pokedex/learnsets.json': { versionGroups: [{ key: 'sv', label: '朱／紫', gen: 9 }], moves: { 33: ['撞击', 'Tackle', 'normal', 1, 40, 100, 35] }, overrides: {}, za: {}, machines: {}, pokemon: {} },
  'pokedex/events_dex.json': { generations: [{ gen: 9, label: '第九世代', count: 1, games: ['朱／紫'] }], events: [{ id: 1, gen: 9, pokemon_id: 25, species: '皮卡丘', shiny: '否', games: ['朱／紫'] }] },
};

let failing = true;
let requests: string[] = [];

function page(): void {
  document.body.innerHTML = VIEWS.map(([, content, bar]) => `<aside class="filters" id="${bar}"></aside>
    <section class="content" id="${content}"><div data-list-head></div><div data-view-body></div></section>`).join('')
    + '<aside id="detailDrawer"><div id="detailContent"></div></aside><div id="drawerBackdrop"></div>';
}

beforeEach(() => {
  configureStorage({ storage: new MemoryStorage() });
  setStorageScope('000042');
  setDataLookups(buildLookups(EMPTY_STARTUP_DATASETS));
  resetLazyLoadersForTests();
  resetCollectionDataForTests();
  for (const [, , , controller] of VIEWS) controller.reset();
  failing = true;
  requests = [];
  configureFetch(async (input) => {
    const path = input.replace('./data/', '');
    requests.push(path);
    if (failing) return new Response('nope', { status: 503 });
    return new Response(JSON.stringify(DATASETS[path] ?? {}), { status: 200 });
  });
  page();
});

describe('every collection view when its dataset cannot be read', () => {
  it.each(VIEWS)('%s shows its loading-failure text and reads again on 重新读取', async (view, content, _bar, controller, failed, path) => {
    showView(view, { remember: false, refresh: false });
    const section = document.getElementById(content)!;
    await controller.refresh(section);
    const failure = section.querySelector('[data-dex-state="failed"]');
    expect(failure?.textContent).toContain(failed);
    expect(section.textContent).not.toContain('没有找到');
    expect(requests).toContain(path);
    failing = false;
    section.querySelector<HTMLElement>('[data-action="retry"]')!.click();
    await new Promise((resolve) => setTimeout(resolve, 20));
    await controller.refresh(section);
    expect(section.querySelector('[data-dex-state="failed"]')).toBeNull();
    expect(section.querySelectorAll('[data-item]').length).toBeGreaterThan(0);
  });

  it('an empty dataset is no failure: the view says nothing was found', async () => {
    failing = false;
    DATASETS['collections/balls_52poke.json'] = { balls: [] };
    showView('balls', { remember: false, refresh: false });
    const section = document.getElementById('ballContent')!;
    await ballView.refresh(section);
    expect(section.querySelector('[data-dex-state="empty"]')?.textContent).toBe('没有找到匹配的球种');
    DATASETS['collections/balls_52poke.json'] = { balls: [{ key: 'b1', name_zh: '精灵球', display_name: '精灵球' }] };
  });

  it('a ball list read again replaces the empty start-up list for every feature', async () => {
    failing = false;
    showView('balls', { remember: false, refresh: false });
    await ballView.refresh(document.getElementById('ballContent')!);
    expect(getDataLookups().balls.map((b) => [b.id, b.display_name])).toEqual([[1, '精灵球']]);
    expect(getDataLookups().ballByKey.get('b1')?.display_name).toBe('精灵球');
  });
});

describe('collection filters', () => {
  it.each([
    [{ query: 'catch' }, ['精灵球']],
    [{ category: '洗翠球' }, ['精灵球（洗翠）']],
    [{ generation: '第四世代' }, ['治愈球']],
    [{ favorites: 'favorite' as const }, ['治愈球']],
  ])('balls with %j', (patch, names) => {
    const balls = [
      { id: 1, key: 'a', name_zh: '精灵球', display_name: '精灵球', category: '精灵球', first_generation: '第一世代', description: 'Tries to catch a wild Pokémon.' },
      { id: 2, key: 'b', name_zh: '精灵球', display_name: '精灵球（洗翠）', category: '洗翠球', first_generation: '第八世代' },
      { id: 3, key: 'c', name_zh: '治愈球', display_name: '治愈球', category: '精灵球', first_generation: '第四世代' },
    ] as Ball[];
    const s = { query: '', generation: '', category: '', favorites: '' as const, ...patch };
    expect(filterBalls(balls, s, (b) => b.key === 'c').map((b) => b.display_name)).toEqual(names);
  });

  it('items by category (also their other categories), generation and text', () => {
    const items = [
      { id: 1, name_zh: '橙橙果', name_en: 'Oran Berry', category: '树果', gen: 3, effect: ['Restores 10 HP.'] },
      { id: 2, name_zh: '电气球', name_en: 'Light Ball', category: '对战影响', also_in: ['进化携带'], gen: 2 },
    ];
    const base = { category: '', generation: 0, query: '', favorites: '' as const };
    expect(filterItems(items, { ...base, category: '进化携带' }, () => false).map((i) => i.id)).toEqual([2]);
    expect(filterItems(items, { ...base, generation: 3 }, () => false).map((i) => i.id)).toEqual([1]);
    expect(filterItems(items, { ...base, query: 'restores' }, () => false).map((i) => i.id)).toEqual([1]);
  });

  it('TMs by code, move name and English name, and by the move\'s type', () => {
    const data = DATASETS['pokedex/learnsets.json'] as never;
    const version = { key: 'sv', label: '朱／紫', gen: 9, groups: ['本体'], tms: [{ code: 'TM001', n: 1, moveId: 33, group: 0, acquire: [] }, { code: 'TM002', n: 2, moveId: 99, group: 0, acquire: [] }] };
    const base = { group: -1, type: '', query: '' };
    expect(filterTms(version, { ...base, query: 'tm001' }, data).map((t) => t.code)).toEqual(['TM001']);
    expect(filterTms(version, { ...base, query: 'tackle' }, data).map((t) => t.code)).toEqual(['TM001']);
    expect(filterTms(version, { ...base, query: '招式 99' }, data).map((t) => t.code)).toEqual(['TM002']);
    expect(filterTms(version, { ...base, type: 'normal' }, data).map((t) => t.code)).toEqual(['TM001']);
  });

  it('distributions newest generation first, dated before undated, with the shiny filter counting "不定" both ways', () => {
    const list: DistributionRecord[] = [
      { id: 1, gen: 8, pokemon_id: 25, shiny: '否' },
      { id: 2, gen: 9, pokemon_id: 150, shiny: '不定', date: '' },
      { id: 3, gen: 9, pokemon_id: 25, shiny: '是', date: '2024-02-27' },
    ];
    expect([...list].sort(compareDistributions).map((e) => e.id)).toEqual([3, 2, 1]);
    const s = { gen: 0, game: '', shiny: '' as const, query: '' };
    expect(filterDistributions(list, { ...s, shiny: 'shiny' }).map((e) => e.id)).toEqual([3, 2]);
    expect(filterDistributions(list, { ...s, shiny: 'normal' }).map((e) => e.id)).toEqual([2, 1]);
    expect(filterDistributions(list, { ...s, gen: 8 }).map((e) => e.id)).toEqual([1]);
    expect([shinyKind(true), shinyKind('不定'), shinyKind('否'), shinyKind('异色')]).toEqual(['shiny', 'maybe', 'normal', 'shiny']);
  });

  it('ribbons by platform group and search text', () => {
    const entries = [
      { id: 1, name_zh: '伽勒尔冠军奖章', name_en: 'Galar Champion Ribbon', category: '对战奖章', first_generation: '第八世代' },
      { id: 2, name_zh: '努力奖章', name_en: 'Effort Ribbon', category: '纪念奖章', first_generation: '第三世代', title: '努力家' },
    ];
    const s = { generation: '', category: '', group: '', query: '', favorites: '' as const };
    expect(filterEntries(entries, { ...s, group: 'swsh' }, (e) => e.category ?? '', () => false).map((e) => e.id)).toEqual([1]);
    expect(filterEntries(entries, { ...s, group: 'common' }, (e) => e.category ?? '', () => false).map((e) => e.id)).toEqual([2]);
    expect(filterEntries(entries, { ...s, query: '努力家' }, (e) => e.category ?? '', () => false).map((e) => e.id)).toEqual([2]);
  });
});

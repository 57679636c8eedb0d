// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { configureFetch } from '../../shared/data/fetch';
import { resetLazyLoadersForTests } from '../../shared/data/lazy';
import { buildLookups, EMPTY_STARTUP_DATASETS, setDataLookups } from '../../shared/data/lookups';
import { CUSTOM_STORAGE_KEY, HOME_DEX_MANUAL_STORAGE_KEY, configureStorage, notifyDataChanged, setStorageScope, write } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { showView } from '../../app/views';
import { loadCards, resetCardStore } from '../custom-cards/store';
import { dexRecord, dexRecords } from '../dex';
import { currentDetail, openPokedexDetail } from './detail';
import { resetDetailDataForTests } from './data';
import { loadMore, renderPokedex, resetFilters, resetPokedexView } from './view';
import { readViewMemory } from '../../shared/state/ui-prefs';

const DATA = join(__dirname, '../../../data');
const read = (p: string) => JSON.parse(readFileSync(join(DATA, p), 'utf8'));
const RAW = { ...EMPTY_STARTUP_DATASETS, pokedexIndex: read('pokedex/pokedex_index.json'), regionalPokedex: read('pokedex/regional_pokedex_52poke.json') };

let fetchFails = true;

beforeAll(() => {
  if (!globalThis.requestAnimationFrame) Object.assign(globalThis, { requestAnimationFrame: (cb: FrameRequestCallback) => setTimeout(() => cb(0), 0) });
});

beforeEach(() => {
  document.body.innerHTML = `<aside class="filters" id="pokedexFilters"><div class="dex-kind-row"></div></aside>
    <section class="content" id="pokedexContent"><div data-list-head></div><div data-view-body></div></section>
    <aside id="detailDrawer" class="detail-drawer"><div id="detailContent"></div></aside><div id="drawerBackdrop" hidden></div>`;
  configureStorage({ storage: new MemoryStorage() });
  setStorageScope('000042');
  resetCardStore();
  resetPokedexView();
  resetLazyLoadersForTests();
  resetDetailDataForTests();
  fetchFails = true;
  configureFetch(async (input) => (fetchFails ? new Response('', { status: 500 }) : new Response(readFileSync(join(DATA, input.replace('./data/', ''))), { status: 200 })));
  setDataLookups(buildLookups(RAW as never));
  showView('pokedex', { remember: false, refresh: false });
});

const section = () => document.getElementById('pokedexContent')!;
const cards = () => section().querySelectorAll('.pokemon-card').length;

describe('the Pokédex grid', () => {
  it('draws 72 cards and adds 72 per load until every entry is shown', () => {
    renderPokedex(section());
    expect(cards()).toBe(72);
    const total = Number(section().querySelector('.dex-count b')!.textContent);
    expect(total).toBeGreaterThan(1100);
    let loads = 0;
    while (loadMore(section())) loads += 1;
    expect(cards()).toBe(total);
    expect(loads).toBe(Math.ceil(total / 72) - 1);
    expect(section().querySelector<HTMLElement>('#loadMore')!.hidden).toBe(true);
  }, 30000); // jsdom draws all 1,171 entries: seconds on a busy machine

  it('offers the regional orders only while a regional dex is chosen', () => {
    renderPokedex(section());
    const option = () => document.querySelector<HTMLOptionElement>('#pokedexSortSelect option[value="regional-asc"]')!;
    expect([option().hidden, option().disabled]).toEqual([true, true]);
    const region = document.querySelector<HTMLSelectElement>('#pokedexRegionSelect')!;
    region.value = 'paldea';
    region.dispatchEvent(new Event('change', { bubbles: true }));
    expect([option().hidden, option().disabled]).toEqual([false, false]);
    const sort = document.querySelector<HTMLSelectElement>('#pokedexSortSelect')!;
    sort.value = 'regional-asc';
    sort.dispatchEvent(new Event('change', { bubbles: true }));
    expect(section().querySelector<HTMLElement>('.pokemon-card')!.dataset.dexSpecies).toBe('906');
    region.value = '';
    region.dispatchEvent(new Event('change', { bubbles: true }));
    expect(sort.value).toBe('id-asc');
  });

  it('forgets the remembered dex and sort on 重置筛选, so a restart does not bring them back', () => {
    renderPokedex(section());
    const region = document.querySelector<HTMLSelectElement>('#pokedexRegionSelect')!;
    region.value = 'paldea';
    region.dispatchEvent(new Event('change', { bubbles: true }));
    const sort = document.querySelector<HTMLSelectElement>('#pokedexSortSelect')!;
    sort.value = 'regional-asc';
    sort.dispatchEvent(new Event('change', { bubbles: true }));
    expect(readViewMemory()).toMatchObject({ pokedexRegion: 'paldea', pokedexSort: 'regional-asc' });
    resetFilters();
    expect(readViewMemory()).toMatchObject({ pokedexRegion: '', pokedexSort: 'id-asc' });
    // As after a restart: the view starts from what is remembered.
    resetPokedexView();
    renderPokedex(section());
    expect(document.querySelector<HTMLSelectElement>('#pokedexRegionSelect')!.value).toBe('');
  });

});

describe('the Pokédex detail', () => {
  it('shows a failure line with a retry when the profiles cannot be read, and the data after 重新读取', async () => {
    expect(openPokedexDetail(25, 0)).toBe(true);
    expect(currentDetail()).toEqual({ speciesId: 25, formIndex: 0, tab: 'info' });
    await new Promise((resolve) => setTimeout(resolve, 20));
    const body = () => document.querySelector('[data-detail-body]')!;
    expect(body().textContent).toContain('资料读取失败');
    fetchFails = false;
    body().querySelector<HTMLElement>('[data-action="retry-tab"]')!.click();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(body().textContent).toContain('0.4 m');
    expect(body().textContent).toContain('6 kg');
    expect(body().textContent).toContain('陆上、妖精');
    expect(body().textContent).toContain('约 2570 步（第七世代及以前）');
    expect(body().textContent).toContain('320');
  });
});

describe('the cached dex records', () => {
  const card = { id: 'c1', createdAt: 1, updatedAt: 1, pokemonId: 906, nameZh: '新叶喵', nameEn: 'sprigatito', iconKey: '0:default', iconImage: 'x.png', work: '宝可梦HOME', gameId: '000001', gender: '雄', shiny: 'normal', ballKey: '', regionalPokedex: '', ribbons: [] };

  it('are computed once and dropped on the data-changed event', () => {
    write(CUSTOM_STORAGE_KEY, JSON.stringify([card]));
    loadCards();
    const first = dexRecords();
    expect(dexRecords()).toBe(first);
    expect(dexRecord('national')).toBe(first[0]);
    write(HOME_DEX_MANUAL_STORAGE_KEY, JSON.stringify({ national: [1] }));
    notifyDataChanged();
    const second = dexRecords();
    expect(second).not.toBe(first);
    expect(second[0].manual.has(1)).toBe(true);
  });
});

// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { EMPTY_STARTUP_DATASETS, buildLookups } from '../../shared/data/lookups';
import { PICNIC_COMMON_PICKS_STORAGE_KEY, PICNIC_SELECTION_KEY, configureStorage, scopedKey, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { loadPicnicDatasets, resetPicnicDatasets, type PicnicDatasets } from './data';
import { normalizeCommonDishes } from './dishes';
import { buildPicnicData } from './engine';
import { readFavorites } from './favorites';
import { COMMON_MISSING_TEXT, PicnicPanel } from './panel';

const DATA_DIR = resolve(__dirname, '../../../data/picnic');
const read = (name: string) => JSON.parse(readFileSync(resolve(DATA_DIR, name), 'utf8'));
const DATASETS: PicnicDatasets = {
  data: buildPicnicData(read('fillings.json'), read('condiments.json'), read('sandwiches.json')),
  common: normalizeCommonDishes(read('common-dishes.json')),
};
const LOOKUPS = buildLookups({
  ...EMPTY_STARTUP_DATASETS,
  pokedexIndex: [
    { id: 25, name_zh: '皮卡丘', name_en: 'pikachu', types: [], images: { default: 'assets/box_sprites/regular/0025.png' }, forms: [] },
    { id: 984, name_zh: '雄伟牙', name_en: 'great-tusk', types: [], images: { default: '' }, forms: [] },
  ] as never,
  regionalPokedex: { pokedexes: [{ key: 'paldea', name: '帕底亚图鉴', pokemon_ids: [25, 984], entries: [{ dex_no: 74, pokemon_id: 25, name_zh: '皮卡丘' }, { dex_no: 376, pokemon_id: 984, name_zh: '雄伟牙' }] }] },
});

let storage: MemoryStorage;
beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope('123456');
  document.body.innerHTML = '';
});

function mount(datasets: PicnicDatasets = DATASETS, state?: unknown) {
  const container = document.createElement('div');
  document.body.appendChild(container);
  const panel = new PicnicPanel(container, { datasets, lookups: LOOKUPS, isDataLoaded: () => true, confirm: async () => true }, state);
  return { panel, root: panel.root };
}

const text = (root: Element, selector: string) => root.querySelector(selector)?.textContent?.replace(/\s+/g, ' ').trim() ?? '';
const click = (root: Element, selector: string) => root.querySelector<HTMLElement>(selector)!.click();
const tabs = (root: Element) => [...root.querySelectorAll('[data-pn-mode]')].map((t) => t.textContent);

describe('picnic panel', () => {
  it('opens on 常用料理 with our searched dishes and says so in the hint', () => {
    const { root } = mount();
    expect(tabs(root)).toEqual(['自由制作', '食谱图鉴（151）', '常用料理', '收藏料理（0）']);
    expect(root.querySelector('[data-pn-mode="common"]')!.classList.contains('is-active')).toBe(true);
    expect(text(root, '[data-pn-common-hint]')).toContain('卡维尔用模拟器自己搜出来的最省材料组合');
    const cards = root.querySelectorAll('[data-pn-dish-card]');
    expect(cards.length).toBeGreaterThan(0);
    expect(text(root, '[data-pn-dish-card] h4')).toBe('一般 · 大大');
    expect(text(root, '[data-pn-dish-card] .pn-effects')).toBe('闪耀力 一般 Lv.3 称号力 一般 Lv.3 大大力 一般 Lv.3');
    expect(root.querySelector('.pn-claimed')).toBeNull();
    expect(root.querySelector('.pn-warning')).toBeNull();
    // Ingredients are labelled chips, never images.
    expect(root.querySelectorAll('[data-pn-dish-card] .pn-chip').length).toBeGreaterThan(0);
    expect(root.querySelector('[data-pn-dish-card] img')).toBeNull();
  });

  it('without the common-dish file only that view says so; the others work', () => {
    const { root } = mount({ ...DATASETS, common: null });
    expect(text(root, '[data-pn-body]')).toBe(COMMON_MISSING_TEXT);
    click(root, '[data-pn-mode="recipes"]');
    expect(root.querySelectorAll('[data-pn-recipe-card]')).toHaveLength(151);
    click(root, '[data-pn-mode="free"]');
    expect(text(root, '[data-pn-result]')).toContain('从左侧选择食材与调味料');
  });

  it('makes a sandwich in free making: a full serving per click, steps, pieces left off, limits and recipe #1', () => {
    const { root } = mount();
    click(root, '[data-pn-mode="free"]');
    click(root, '[data-pn-add-filling="Ham"]');
    expect(text(root, '[data-pn-plate]')).toContain('食材 1 / 6');
    expect(root.querySelectorAll('.pn-piece')).toHaveLength(3);
    click(root, '[data-pn-pantry-tab="condiment"]');
    click(root, '[data-pn-add-condiment="Butter"]');
    expect(text(root, '.pn-result-title')).toBe('#1 火腿黄油三明治');
    expect(text(root, '[data-pn-star-message]')).toBe('制作成功，属性点数拿到 +20 加成。');
    click(root, '[data-pn-step="0"][data-pn-delta="-1"]');
    expect(text(root, '[data-pn-plate]')).toContain('掉 1');
    expect(text(root, '.pn-result-title')).toBe('自定义三明治');
    (root.querySelector('[data-pn-bread]') as HTMLInputElement).click();
    expect(text(root, '[data-pn-plate]')).toContain('没有盖上法棍');
    for (let i = 0; i < 3; i++) click(root, '[data-pn-add-condiment="Salt"]');
    expect(text(root, '[data-pn-plate]')).toContain('调味料 4 / 4');
    expect(root.querySelector<HTMLButtonElement>('[data-pn-add-condiment="Salt"]')!.disabled).toBe(true);
    expect(text(root, '[data-pn-add-condiment="Salt"]')).toContain('×3');
    const saved = JSON.parse(storage.getItem(PICNIC_SELECTION_KEY)!);
    expect(saved).toMatchObject({ players: 1, hasBread: false, mode: 'free', fillings: [{ name: 'Ham', pieces: 2 }] });
    // Fewer players cut the lists to the new limits.
    (root.querySelector('[data-pn-players]') as HTMLSelectElement).value = '2';
    root.querySelector('[data-pn-players]')!.dispatchEvent(new Event('change', { bubbles: true }));
    for (let i = 0; i < 2; i++) click(root, '[data-pn-add-condiment="Salt"]');
    (root.querySelector('[data-pn-players]') as HTMLSelectElement).value = '1';
    root.querySelector('[data-pn-players]')!.dispatchEvent(new Event('change', { bubbles: true }));
    expect(text(root, '[data-pn-plate]')).toContain('调味料 4 / 4');
    click(root, '[data-pn-clear]');
    expect(text(root, '[data-pn-plate]')).toContain('尚未选择食材');
    expect(text(root, '[data-pn-plate]')).toContain('尚未选择调味料');
  });

  it('shows the point details and the empty pantry search', () => {
    const { root } = mount();
    click(root, '[data-pn-mode="free"]');
    click(root, '[data-pn-add-filling="Ham"]');
    click(root, '[data-pn-details]');
    expect(text(root, '[data-pn-details-box]')).toMatch(/口味点数.*食力点数.*属性点数.*星级修正：每个属性 \+20.*第 1 位/);
    expect(text(root, '[data-pn-details]')).toBe('收起点数明细');
    const search = root.querySelector<HTMLInputElement>('[data-pn-pantry-search]')!;
    search.value = '没有这种';
    search.dispatchEvent(new Event('input', { bubbles: true }));
    expect(text(root, '[data-pn-pantry-list]')).toBe('没有匹配的材料。');
    search.value = 'avoc';
    search.dispatchEvent(new Event('input', { bubbles: true }));
    expect(text(root, '[data-pn-pantry-list]')).toBe('牛油果');
  });

  it('searches recipes by name, number, ingredient and power, and loads one with full pieces', () => {
    const { root } = mount();
    click(root, '[data-pn-mode="recipes"]');
    const search = (q: string) => {
      const input = root.querySelector<HTMLInputElement>('[data-pn-recipe-search]')!;
      input.value = q;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      return [...root.querySelectorAll<HTMLElement>('[data-pn-recipe-card]')].map((c) => Number(c.dataset.pnRecipeCard));
    };
    expect(search('1')).toEqual([1]);
    expect(search('#12')).toEqual([12]);
    expect(search('火腿黄油')).toContain(1);
    expect(search('牛油果').length).toBeGreaterThan(0);
    expect(search('捕获力').length).toBeGreaterThan(0);
    expect(search('没有这种食谱')).toEqual([]);
    expect(text(root, '[data-pn-recipe-list]')).toBe('没有匹配的食谱。');
    search('1');
    click(root, '[data-pn-load-recipe="1"]');
    expect(root.querySelector('[data-pn-mode="free"]')!.classList.contains('is-active')).toBe(true);
    expect(text(root, '.pn-result-title')).toBe('#1 火腿黄油三明治');
  });

  it('keeps favourites from every view, filters them and edits a copy', async () => {
    const { root } = mount();
    click(root, '[data-pn-fav-dish]');
    expect(root.querySelector('[data-pn-fav-dish]')!.textContent).toBe('★');
    click(root, '[data-pn-mode="recipes"]');
    click(root, '[data-pn-fav-recipe="1"]');
    expect(tabs(root)[3]).toBe('收藏料理（2）');
    click(root, '[data-pn-mode="favorites"]');
    const names = () => [...root.querySelectorAll('.pn-fav-name')].map((n) => n.textContent);
    expect(names()).toEqual(['#1 火腿黄油三明治', '闪光＋大小 一般·大大']);
    click(root, '[data-pn-fav-filter="size"]');
    expect(names()).toEqual(['闪光＋大小 一般·大大']);
    click(root, '[data-pn-fav-filter="raid"]');
    expect(names()).toEqual(['#1 火腿黄油三明治']);
    click(root, '[data-pn-fav-filter=""]');
    expect(text(root, '[data-pn-fav-card] .pn-note')).toBe('来自食谱图鉴');

    click(root, '[data-pn-edit-fav]');
    const name = root.querySelector<HTMLInputElement>('[data-pn-editor-name]')!;
    // The name is cut to 40 characters with a word under the field, not stopped silently.
    name.value = '名'.repeat(45);
    name.dispatchEvent(new Event('input', { bubbles: true }));
    expect(name.value).toBe('名'.repeat(40));
    expect(name.nextElementSibling).toMatchObject({ hidden: false, textContent: '名称最多 40 个字，多出的已去掉' });
    expect(text(root, '[data-pn-editor-chosen]')).toBe('还没选，先在下面选图鉴，再点精灵');
    expect(root.querySelector<HTMLInputElement>('[data-pn-editor-search]')!.placeholder).toBe('在帕底亚图鉴里搜索');
    click(root, '[data-pn-editor-pick="984"]');
    expect(text(root, '[data-pn-editor-chosen]')).toBe('雄伟牙×');
    name.value = '傻逼三明治';
    name.dispatchEvent(new Event('input', { bubbles: true }));
    click(root, '[data-pn-editor-save]');
    expect(document.querySelector('.toast')?.textContent).toContain('保存失败：内容包含违规词，请修改后再试');
    expect(root.querySelector('[data-pn-editor]')!.hasAttribute('hidden')).toBe(false);
    name.value = '图鉴三明治';
    click(root, '[data-pn-editor-save]');
    expect(readFavorites()[0]).toMatchObject({ name: '图鉴三明治', pokemon: [{ name: '雄伟牙', dex: 984 }] });
    expect(names()[0]).toBe('图鉴三明治');

    click(root, '[data-pn-delete-fav]');
    await vi.waitFor(() => expect(readFavorites()).toHaveLength(1));
  });

  it('swaps a dish to another Herba Mystica pair, keeps it as the pick and restores the original', () => {
    const { root } = mount();
    const card = () => root.querySelector('[data-pn-dish-card]')!;
    const pairs = [...card().querySelectorAll<HTMLElement>('[data-pn-pair]')];
    expect(text(card(), '.pn-herba-head')).toBe('其他可用的秘料组合（点一下换成这套）：');
    const original = pairs.find((p) => p.classList.contains('is-original'))!;
    expect(original.title).toBe('原表配方');
    expect(original.classList.contains('is-active')).toBe(true);
    const other = pairs.find((p) => !p.classList.contains('is-original'));
    if (!other) return;
    const dishId = card().getAttribute('data-pn-dish-card')!;
    other.click();
    expect(JSON.parse(storage.getItem(scopedKey(PICNIC_COMMON_PICKS_STORAGE_KEY))!)[dishId]).toBeDefined();
    expect(card().querySelector('[data-pn-pair].is-active')!.textContent).toBe(other.textContent);
    click(root, '[data-pn-restore-dish]');
    expect(JSON.parse(storage.getItem(scopedKey(PICNIC_COMMON_PICKS_STORAGE_KEY))!)[dishId]).toBeUndefined();
  });

  it('marks the Scarlet- and Violet-only paradox Pokémon and draws a placeholder where no picture exists', () => {
    const { root } = mount();
    click(root, '[data-pn-category="paradox"]');
    const first = root.querySelector('[data-pn-pokemon="984"]')!;
    expect(first.querySelector('.is-scarlet')!.textContent).toBe('朱');
    expect(first.querySelector('.pn-pokemon-picture.is-placeholder')!.textContent).toBe('雄');
    expect(root.querySelector('[data-pn-pokemon="990"] .is-violet')).not.toBeNull();
    expect(text(root, '[data-pn-dish-card] h4')).toMatch(/^(地面|格斗)·遭遇版$/);
  });

  it('hands its sandwich and view over to a second panel', () => {
    const { panel, root } = mount();
    click(root, '[data-pn-mode="free"]');
    click(root, '[data-pn-add-filling="Tomato"]');
    const { root: copy } = mount(DATASETS, JSON.parse(JSON.stringify(panel.state())));
    expect(copy.querySelector('[data-pn-mode="free"]')!.classList.contains('is-active')).toBe(true);
    expect(copy.querySelectorAll('.pn-piece')).toHaveLength(3);
  });
});

describe('picnic datasets', () => {
  beforeEach(() => resetPicnicDatasets());

  it('needs fillings, condiments and recipes, treats the common dishes as optional and tries the missing one again', async () => {
    const files: Record<string, unknown> = {
      'picnic/fillings.json': read('fillings.json'), 'picnic/condiments.json': read('condiments.json'), 'picnic/sandwiches.json': read('sandwiches.json'),
    };
    const load = vi.fn(async (path: string) => {
      if (!(path in files)) throw new Error('静态数据读取失败：404');
      return files[path] as never;
    });
    const first = await loadPicnicDatasets(load);
    expect(first.common).toBeNull();
    expect(first.data.recipes).toHaveLength(151);
    files['picnic/common-dishes.json'] = read('common-dishes.json');
    expect((await loadPicnicDatasets(load)).common?.categories).toHaveLength(6);
    delete files['picnic/sandwiches.json'];
    resetPicnicDatasets();
    await expect(loadPicnicDatasets(load)).rejects.toThrow();
  });
});

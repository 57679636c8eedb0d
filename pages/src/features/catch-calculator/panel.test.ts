// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { EMPTY_STARTUP_DATASETS, buildLookups } from '../../shared/data/lookups';
import type { SpeciesRecord } from '../../shared/data/types';
import { CATCH_CALCULATOR_SELECTION_STORAGE_KEY, configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { loadCaptureTables, resetCaptureTables } from './data';
import type { CaptureTables } from './engine';
import { CatchPanel } from './panel';
import { readCatchSelection } from './selection';

const species = (id: number, zh: string, en: string, types: string[], extra: Partial<SpeciesRecord> = {}): SpeciesRecord => ({
  id, name_zh: zh, name_en: en, types: types.map((name, i) => ({ slot: i + 1, name, name_zh: name })), gender_ratio: '', gender_rate: 4,
  has_gender_diff: false, images: { default: `assets/box_sprites/regular/${String(id).padStart(4, '0')}.png`, shiny: '', sprite: '', female: '', female_shiny: '' },
  forms: [{ pokemon_id: id, name: en, is_default: true, types: [], images: { default: '', shiny: '', sprite: '', female: '', female_shiny: '' } }],
  game_indices: [], base_stats: { speed: 50 }, weight_kg: 10, ...extra,
});

const SPECIES = [
  species(1, '妙蛙种子', 'bulbasaur', ['grass', 'poison']),
  species(128, '肯泰罗', 'tauros', ['normal'], {
    forms: [
      { pokemon_id: 128, name: 'tauros', is_default: true, types: [], images: { default: '', shiny: '', sprite: '', female: '', female_shiny: '' } },
      { pokemon_id: 10250, name: 'tauros-paldea-combat-breed', is_default: false, form_zh: '帕底亚的样子（斗战种）', types: [{ slot: 1, name: 'fighting', name_zh: '格斗' }], images: { default: '', shiny: '', sprite: '', female: '', female_shiny: '' }, weight_kg: 115 } as never,
    ],
  }),
  species(906, '新叶喵', 'sprigatito', ['grass']),
  species(999, '索财灵', 'gimmighoul', ['ghost']),
];

const LOOKUPS = buildLookups({
  ...EMPTY_STARTUP_DATASETS,
  pokedexIndex: SPECIES,
  regionalPokedex: { pokedexes: [
    { key: 'paldea', name: '帕底亚图鉴', pokemon_ids: [906, 128, 999], entries: [{ dex_no: 1, pokemon_id: 906, name_zh: '新叶喵' }, { dex_no: 223, pokemon_id: 128, name_zh: '肯泰罗' }, { dex_no: 390, pokemon_id: 999, name_zh: '索财灵' }] },
    { key: 'kitakami', name: '北上图鉴', pokemon_ids: [1], entries: [{ dex_no: 5, pokemon_id: 1, name_zh: '妙蛙种子' }] },
    { key: 'kanto', name: '关都图鉴', pokemon_ids: [1, 128], entries: [{ dex_no: 1, pokemon_id: 1, name_zh: '妙蛙种子' }, { dex_no: 128, pokemon_id: 128, name_zh: '肯泰罗' }] },
  ] },
  balls: { balls: [{ key: 'a', name_zh: '精灵球', display_name: '精灵球', first_generation: '第一世代', category: '精灵球', local_image: 'balls/001_a.png' }] },
});

// 999 is in the Paldea dex but not in Scarlet/Violet's table: the calculator must show 0.00 %.
const RATES = { '1': 45, '128': 45, '906': 45 };
const TABLES: CaptureTables = { general: { ...RATES, '999': 45 }, byGame: { sv: RATES, lgpe: { '1': 45, '128': 45 }, swsh: RATES, bdsp: RATES, pla: RATES, za: RATES } };

let storage: MemoryStorage;
beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  document.body.innerHTML = '';
});

function mount(saved?: object) {
  if (saved) storage.setItem(CATCH_CALCULATOR_SELECTION_STORAGE_KEY, JSON.stringify(saved));
  const container = document.createElement('div');
  document.body.appendChild(container);
  const panel = new CatchPanel(container, { tables: TABLES, lookups: LOOKUPS });
  return { panel, root: panel.root };
}

const text = (root: Element, selector: string) => root.querySelector(selector)?.textContent?.trim() ?? '';
const shown = (root: Element, name: string) => !root.querySelector<HTMLElement>(`[data-cc-field="${name}"]`)!.hidden;

function setField(root: Element, name: string, value: string | boolean, event = 'change') {
  const el = root.querySelector<HTMLInputElement>(`[name="${name}"]`)!;
  if (typeof value === 'boolean') el.checked = value;
  else el.value = value;
  el.dispatchEvent(new Event(event, { bubbles: true }));
}

function pick(root: Element, query: string, index = 0) {
  setField(root, 'pokemon', query, 'input');
  root.querySelectorAll<HTMLElement>('[data-cc-species]')[index].click();
}

describe('catch calculator panel', () => {
  it('starts with the defaults, no species, and every empty text', () => {
    const { root } = mount();
    expect((root.querySelector('[name="game"]') as HTMLSelectElement).value).toBe('lgpe');
    expect(text(root, '[data-cc-preview]')).toBe('未选择宝可梦');
    expect(text(root, '[data-cc-hint]')).toBe('从左侧搜索并选择宝可梦后显示图片与捕获率计算图。');
    expect([text(root, '[data-cc-chance]'), text(root, '[data-cc-critical]'), text(root, '[data-cc-ball-name]')]).toEqual(['--', '--', '--']);
    expect(text(root, '[data-cc-chart]')).toBe('选择宝可梦后显示捕获率计算图。');
    expect(shown(root, 'regionalDex')).toBe(false);
    root.querySelector<HTMLElement>('[data-cc-ball-toggle]')!.click();
    expect(text(root, '[data-cc-ball-menu] [data-cc-ball="poke"]')).toBe('精灵球第一世代 · 精灵球');
    root.querySelector<HTMLElement>('[data-cc-ball="great"]')!.click();
    expect(text(root, '[data-cc-ball-name]')).toBe('--');
    expect(text(root, '[data-cc-ball-toggle]')).toBe('?超级球'); // no picture in the fixture: a placeholder
  });

  it('computes the Scarlet/Violet worked example on screen and shows the shake chart', () => {
    const { root } = mount({ game: 'sv', hpPercent: 1, badges: 8 });
    expect(shown(root, 'regionalDex')).toBe(true);
    expect([...root.querySelectorAll<HTMLOptionElement>('[name="regionalDex"] option')].map((o) => o.textContent)).toEqual(['帕底亚图鉴', '北上乡图鉴']);
    pick(root, '新叶喵');
    expect(text(root, '[data-cc-preview] .cc-preview-label')).toBe('帕底亚 #001 · Sprigatito');
    expect(text(root, '[data-cc-chance]')).toBe('27.1%');
    expect(text(root, '[data-cc-critical]')).toBe('0.0%');
    expect(text(root, '[data-cc-ball-name]')).toBe('精灵球');
    expect([...root.querySelectorAll<HTMLElement>('[data-cc-bar]')].map((b) => b.dataset.ccBar)).toEqual(['未晃动', '晃动 1 次', '晃动 2 次', '晃动 3 次', '捕获成功', '会心成功', '会心失败']);
    setField(root, 'hpPercent', '100', 'input');
    expect(text(root, '[data-cc-field="hpPercent"] output')).toBe('100%');
    expect(text(root, '[data-cc-chance]')).toBe('11.9%');
    expect(readCatchSelection().hpPercent).toBe(100);
  });

  it('shows 0.00 % and "--" for a species missing from the game table, even with the Master Ball', () => {
    const { root } = mount({ game: 'sv' });
    pick(root, '索财灵');
    expect(text(root, '[data-cc-chance]')).toBe('0.00%');
    expect(text(root, '[data-cc-critical]')).toBe('--');
    setField(root, 'ball', 'master');
    root.querySelector<HTMLElement>('[data-cc-ball-toggle]')!.click();
    root.querySelector<HTMLElement>('[data-cc-ball="master"]')!.click();
    expect(text(root, '[data-cc-ball-name]')).toBe('大师球');
    expect(text(root, '[data-cc-chance]')).toBe('0.00%');
  });

  it('lists the forms, resolves typed text, and drops a species the new Pokédex lacks', () => {
    const { root } = mount({ game: 'sv' });
    setField(root, 'pokemon', '肯泰罗', 'input');
    const options = [...root.querySelectorAll('[data-cc-species]')].map((o) => o.querySelector('.cc-option-name')!.textContent);
    expect(options).toEqual(['肯泰罗', '肯泰罗 · 帕底亚的样子（斗战种）']);
    root.querySelectorAll<HTMLElement>('[data-cc-species]')[1].click();
    expect(text(root, '[data-cc-preview] .cc-preview-name')).toBe('肯泰罗 · 帕底亚的样子（斗战种）');
    setField(root, 'pokemon', '#906', 'input');
    expect(text(root, '[data-cc-preview] .cc-preview-name')).toBe('新叶喵');
    // Another Pokédex drops a species it does not list.
    setField(root, 'regionalDex', 'kitakami');
    expect((root.querySelector('[name="pokemon"]') as HTMLInputElement).value).toBe('');
    expect(text(root, '[data-cc-preview]')).toBe('未选择宝可梦');
    setField(root, 'pokemon', '#0001 Bulbasaur', 'input');
    expect(text(root, '[data-cc-preview] .cc-preview-name')).toBe('妙蛙种子');
    expect(readCatchSelection().regionalDex).toBe('kitakami');
    setField(root, 'pokemon', '不存在的名字', 'input');
    expect(text(root, '[data-cc-species-menu]')).toBe('没有匹配的宝可梦');
    expect(text(root, '[data-cc-chance]')).toBe('--');
  });

  it('shows each field only for its game, ball and encounter', () => {
    const { root } = mount({ game: 'swsh' });
    expect(['encounterType', 'hasCatching', 'badges', 'pokedexCaught', 'allyPokemonLevel'].every((n) => shown(root, n))).toBe(true);
    expect(['turns', 'darkArea', 'catchPower', 'lgpeCp', 'raidDifficulty'].some((n) => shown(root, n))).toBe(false);
    setField(root, 'encounterType', 'eventRaidGuest');
    expect(shown(root, 'raidDifficulty')).toBe(true);
    expect(shown(root, 'hpPercent') || shown(root, 'status')).toBe(false);
    root.querySelector<HTMLElement>('[data-cc-ball-toggle]')!.click();
    root.querySelector<HTMLElement>('[data-cc-ball="quick"]')!.click();
    expect(shown(root, 'turns')).toBe(true);
    setField(root, 'game', 'lgpe');
    expect(['lgpeCp', 'throwQuality', 'lgpeEarly'].every((n) => shown(root, n))).toBe(true);
    expect(['targetLevel', 'hpPercent', 'turns'].some((n) => shown(root, n))).toBe(false);
    expect((root.querySelector('[name="ball"]') as HTMLInputElement).value).toBe('poke');
    setField(root, 'game', 'pla');
    expect(shown(root, 'plaRank') && shown(root, 'isAlpha')).toBe(true);
    expect(root.querySelector<HTMLElement>('[data-cc-boxes]')!.hidden).toBe(false);
  });

  it('clamps numbers and saves the selection fields, ticking the charm from the saved default', () => {
    const { root } = mount({ game: 'sv', hasCatchingDefault: true, badges: 3, status: 'sleep' });
    expect((root.querySelector('[name="hasCatching"]') as HTMLInputElement).checked).toBe(true);
    expect((root.querySelector('[name="badges"]') as HTMLSelectElement).value).toBe('3');
    setField(root, 'pokedexCaught', '5000');
    expect((root.querySelector('[name="pokedexCaught"]') as HTMLInputElement).value).toBe('1100');
    setField(root, 'hasCatching', false);
    expect(readCatchSelection()).toMatchObject({ game: 'sv', pokedexCaught: 1100, hasCatchingDefault: false, badges: 3, status: 'sleep' });
    setField(root, 'game', 'za');
    expect(JSON.parse(storage.getItem(CATCH_CALCULATOR_SELECTION_STORAGE_KEY)!).game).toBe('za');
  });

  it('says where a game table holds only the core-series rates', () => {
    const { root } = mount({ game: 'pla' });
    expect(text(root, '[data-cc-note]')).toContain('传阿专属基础捕获度暂无公开来源');
    setField(root, 'game', 'sv');
    expect(text(root, '[data-cc-note]')).toMatch(/^第九世代公式/);
  });

  it.each([
    ['150', '100', '目标等级只能是 1–100 的整数，已改成 100'],
    ['0', '1', '目标等级只能是 1–100 的整数，已改成 1'],
    ['42', '42', ''],
  ])('a level of %s is kept as %s and says so beside the field', (typed, kept, said) => {
    const { root } = mount({ game: 'sv' });
    setField(root, 'targetLevel', typed);
    const field = root.querySelector<HTMLInputElement>('[name="targetLevel"]')!;
    expect(field.value).toBe(kept);
    const line = field.nextElementSibling as HTMLElement | null;
    expect(line?.classList.contains('field-note') ? line.hidden ? '' : line.textContent : '').toBe(said);
  });

  it('hands its state over to a second panel', () => {
    const { panel, root } = mount({ game: 'sv' });
    pick(root, '新叶喵');
    setField(root, 'targetLevel', '12');
    const second = document.createElement('div');
    document.body.appendChild(second);
    const copy = new CatchPanel(second, { tables: TABLES, lookups: LOOKUPS }, JSON.parse(JSON.stringify(panel.state())));
    expect(text(copy.root, '[data-cc-chance]')).toBe(text(root, '[data-cc-chance]'));
    expect((copy.root.querySelector('[name="targetLevel"]') as HTMLInputElement).value).toBe('12');
  });
});

describe('capture tables', () => {
  beforeEach(() => resetCaptureTables());

  it('loads the seven files together and tries again after a failure', async () => {
    let fail = true;
    const load = vi.fn(async (path: string) => {
      if (fail && path.includes('za_')) throw new Error('静态数据读取失败：404');
      return { rates: { '1': 45 }, source: {} } as never;
    });
    await expect(loadCaptureTables(load)).rejects.toThrow('404');
    expect(load).toHaveBeenCalledTimes(7);
    fail = false;
    const tables = await loadCaptureTables(load);
    expect(tables.byGame.za).toEqual({ '1': 45 });
    expect(load).toHaveBeenCalledTimes(14);
    await loadCaptureTables(load);
    expect(load).toHaveBeenCalledTimes(14);
  });
});

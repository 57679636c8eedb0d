// @vitest-environment jsdom
// Places, outbreak events and regional numbers on the board and in the panels,
// over a small fixture of the start-up datasets.
import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: { message: string; tone: string }[] = [];
vi.mock('../../shared/ui/toast', () => ({
  showToast: (message: string, tone = 'success') => toasts.push({ message, tone }),
}));

vi.mock('../../shared/data/lazy', async (original) => ({
  ...(await original<typeof import('../../shared/data/lazy')>()),
  loadPokemonProfiles: () => Promise.resolve({
    loaded: true,
    heldItems: {},
    profiles: { abilities: {}, pokemon: {}, evolution: {}, species: {
      25: { eggGroups: ['陆上', '妖精'] }, 129: { eggGroups: ['水中2', '龙'] }, 150: { eggGroups: ['未发现'] }, 172: { eggGroups: ['未发现'] },
    } },
  }),
}));

import { COUNTER_CARDS_STORAGE_KEY, COUNTER_EXTRA_SLOTS_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { EMPTY_STARTUP_DATASETS, buildLookups, setDataLookups, type StartupDatasets } from '../../shared/data/lookups';
import { configureCounterStore, counterState, loadCounterStore } from '../counter';
import { renderCounterBoard, resetBoardForTests } from './board-view';
import {
  autoMatchCounterMiniOutbreakActivity, openCounterMiniWindow, resetCounterPanelsForTests, toggleCounterMiniRegionDropdown,
} from './panels';
import { resetBoardDataForTests } from './species';
import './index';

const UID = '123456';
const CARDS = `${COUNTER_CARDS_STORAGE_KEY}:${UID}`;
const SLOTS = `${COUNTER_EXTRA_SLOTS_STORAGE_KEY}:${UID}`;

const species = (id: number, zh: string, chain?: number) => ({ id, name_zh: zh, name_en: zh, types: [], images: {}, forms: [], ...(chain ? { evolution_chain: chain } : {}) });

function data(extra: Partial<StartupDatasets> = {}): void {
  setDataLookups(buildLookups({
    ...EMPTY_STARTUP_DATASETS,
    pokedexIndex: [species(25, '皮卡丘', 10), species(52, '喵喵'), species(74, '小拳石'), species(75, '隆隆石'), species(95, '大岩蛇'), species(129, '鲤鱼王'),
      species(150, '超梦'), species(172, '皮丘', 10)] as never,
    breedableSpecial: { games: { swsh: { entries: [{ national_id: 52, form_zh: '伽勒尔的样子' }] } } },
    regionalPokedex: { pokedexes: [
      { key: 'paldea', name: '帕底亚图鉴', pokemon_ids: [25, 74], entries: [{ pokemon_id: 25, dex_no: 74 }, { pokemon_id: 74, dex_no: 9 }] },
      { key: 'galar', name: '伽勒尔图鉴', pokemon_ids: [25, 129, 150, 172], entries: [{ pokemon_id: 25, dex_no: 194 }, { pokemon_id: 129, dex_no: 144 }] },
      { key: 'hisui', name: '洗翠图鉴', pokemon_ids: [74, 75, 95], entries: [] },
    ] } as never,
    plaHuntLists: {
      maps: ['黑曜原野', '红莲湿地'],
      alpha: [
        { pokemon_id: 75, map: '黑曜原野', place: '奥奇卡山谷', levels: [40, 41], alpha_level: 41 },
        { pokemon_id: 95, map: '黑曜原野', place: '无名山洞', levels: 72, fixed: true },
        { pokemon_id: 74, map: '红莲湿地', place: '暴乱沼泽', levels: [62] },
      ],
      distortion: [],
    },
    massOutbreaks: { all_pokemon_entries: [
      { pokemon_id: 25, activity_name: '皮卡丘大量出现', period: '2024-03-08 ~ 2024-03-10' },
      { pokemon_id: 25, activity_name: '电属性活动', period: '2023-11-03 ~ 2023-11-05' },
      { pokemon_id: 74, activity_name: '岩石活动', period: '2024-05-01 ~ 2024-05-03' },
    ] },
    ...extra,
  }));
  resetBoardDataForTests();
}

function setup(cards: Record<string, unknown>, slots: unknown[], board: Record<string, unknown>): void {
  document.body.innerHTML = `<aside id="counterFilters"></aside>
    <section class="content" id="counterContent"><div data-list-head></div><div data-view-body></div></section>`;
  document.documentElement.dataset.view = 'counter';
  configureStorage({ storage: new MemoryStorage({ [CARDS]: JSON.stringify(cards), [SLOTS]: JSON.stringify(slots) }) });
  loadCounterStore();
  Object.assign(counterState, { counterMode: '__all__', counterCompletionFilter: '', counterQuery: '', counterRegionFilter: '', counterSubRegionFilter: '', counterOutbreakActivity: '', counterBlankOnly: false }, board);
  resetCounterPanelsForTests();
  resetBoardForTests();
  renderCounterBoard();
  toasts.length = 0;
}

const $ = <T extends HTMLElement = HTMLElement>(selector: string) => document.querySelector<T>(selector);
const texts = (selector: string) => [...document.querySelectorAll(selector)].map((el) => el.textContent?.trim());
const picks = () => [...document.querySelectorAll<HTMLElement>('.counter-mini [data-mini-pick]')].map((b) => Number(b.dataset.miniPick));
const rows = (count = 0) => ({ rows: [{ id: 'count', label: '次数', count, step: 1 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }] });

beforeEach(() => {
  setStorageScope(UID);
  configureCounterStore({ now: () => 1_700_000_000_000, random: () => 0.5 });
  data();
});

describe('the places of a Legends: Arceus panel', () => {
  it('lists the maps under "切换地点", switches 头目 / 扭曲, and lists the species of the chosen map with their badges', () => {
    setup({}, [{ slotSeq: 1, version: 'pla', mode: 'fixed_sl', pokemonId: null }], { counterVersion: 'pla', counterMode: 'fixed_sl' });
    const key = openCounterMiniWindow({ version: 'pla', mode: 'fixed_sl', target: -1 });
    expect($('.counter-mini .cm-region-btn')?.textContent).toBe('切换地点：全部');
    expect(picks()).toEqual([74, 75, 95]);
    toggleCounterMiniRegionDropdown(key);
    expect(texts('.counter-mini .cm-region-list > *')).toEqual(['全部', '头目', '黑曜原野', '红莲湿地']);
    $('.counter-mini [data-mini-region-pick="pla_alpha:黑曜原野"]')!.click();
    expect(counterState.counterCards['pla::fixed_sl::-1'].regionKey).toBe('pla_alpha:黑曜原野');
    expect($('.counter-mini .cm-region-list')).toBeNull();
    expect($('.counter-mini .cm-region-btn')?.textContent).toBe('切换地点：黑曜原野');
    expect(picks()).toEqual([75, 95]);
    expect(texts('.counter-mini [data-mini-pick] .cm-badge')).toEqual(['Lv.40-41', '头目 Lv.41', 'Lv.72', '★']);
    expect($('.counter-mini [data-mini-pick="95"] .cm-badge')?.classList.contains('is-high')).toBe(true);
    $('.counter-mini [data-mini-list-kind="pla_distortion"]')!.click();
    expect(counterState.counterCards['pla::fixed_sl::-1'].regionKey).toBeUndefined();
    expect($('.counter-mini .cm-region')?.textContent).toContain('暂无资料');
    expect($('.counter-mini .cm-region-btn')).toBeNull();
  });

  it('says 暂无资料 for a location list without records, and offers the game\'s dex to pick from', () => {
    setup({}, [{ slotSeq: 1, version: 'swsh', mode: 'fishing', pokemonId: null }], { counterVersion: 'swsh', counterMode: 'fishing' });
    openCounterMiniWindow({ version: 'swsh', mode: 'fishing', target: -1 });
    expect($('.counter-mini .cm-region')?.textContent?.replace(/\s+/g, ' ').trim()).toBe('切换地点 暂无资料');
    expect(document.querySelector('.counter-mini .cm-region select, .counter-mini .cm-region-btn')).toBeNull();
    expect(picks()).toEqual([25, 129, 150, 172]);
    expect($('#counterFilters .counter-region-filter')?.textContent?.replace(/\s+/g, ' ').trim()).toBe('子图鉴筛选 暂无资料');
  });
});

describe('the outbreak event of a Scarlet/Violet card', () => {
  const KEY = 'sv::cooking::-1';
  it('lists the species\' events, matches one by the edit-card rule, and narrows the board to an event', () => {
    setup({ [KEY]: { ...rows(), regionKey: 'grp_sv_dalianghuodong' }, 'sv::cooking::-2': { ...rows(), regionKey: 'grp_sv_dalianghuodong', outbreakActivity: '岩石活动' } },
      [{ slotSeq: 1, version: 'sv', mode: 'cooking', pokemonId: 25 }, { slotSeq: 2, version: 'sv', mode: 'cooking', pokemonId: 74 }],
      { counterVersion: 'sv', counterMode: 'cooking' });
    const key = openCounterMiniWindow({ version: 'sv', mode: 'cooking', target: -1 });
    expect(texts('.counter-mini [data-mini-activity] option')).toEqual(['全部活动', '皮卡丘大量出现（2024-03-08 ~ 2024-03-10）', '电属性活动（2023-11-03 ~ 2023-11-05）']);
    expect($('.counter-mini [data-mini-action="auto-activity"]')?.title).toBe('按编辑卡规则自动匹配活动');
    autoMatchCounterMiniOutbreakActivity(key);
    expect(counterState.counterCards[KEY].outbreakActivity).toBe('电属性活动');
    expect($<HTMLSelectElement>('.counter-mini [data-mini-activity]')?.value).toBe('电属性活动');

    const region = $<HTMLSelectElement>('#counterFilters [data-counter-region]')!;
    region.value = 'grp_sv_dalianghuodong';
    region.dispatchEvent(new Event('change', { bubbles: true }));
    const faces = () => [...document.querySelectorAll<HTMLElement>('.counter-face')].map((f) => f.dataset.counterKey);
    expect(faces()).toEqual([KEY, 'sv::cooking::-2']);
    expect(texts('#counterFilters [data-counter-activity] option')[0]).toBe('全部活动');
    const activity = $<HTMLSelectElement>('#counterFilters [data-counter-activity]')!;
    activity.value = '岩石活动';
    activity.dispatchEvent(new Event('change', { bubbles: true }));
    expect(faces()).toEqual(['sv::cooking::-2']);
  });

  it('says 暂无资料 instead of an empty event select when the dataset holds no event', () => {
    data({ massOutbreaks: { all_pokemon_entries: [] } });
    setup({ [KEY]: { ...rows(), regionKey: 'grp_sv_dalianghuodong' } }, [{ slotSeq: 1, version: 'sv', mode: 'cooking', pokemonId: 25 }], { counterVersion: 'sv', counterMode: 'cooking' });
    openCounterMiniWindow({ version: 'sv', mode: 'cooking', target: -1 });
    expect($('.counter-mini .cm-activity')?.textContent?.replace(/\s+/g, ' ').trim()).toBe('活动 暂无资料');
    expect($('.counter-mini [data-mini-activity]')).toBeNull();
  });
});

describe('the board filters of a location list', () => {
  it('offer one entry per map under its list, and a second row of the places within a chosen map', () => {
    setup({ 'pla::fixed_sl::-1': { ...rows(), regionKey: 'pla_alpha:黑曜原野' }, 'pla::fixed_sl::-2': rows() },
      [{ slotSeq: 1, version: 'pla', mode: 'fixed_sl', pokemonId: 95 }, { slotSeq: 2, version: 'pla', mode: 'fixed_sl', pokemonId: 74 }],
      { counterVersion: 'pla', counterMode: 'fixed_sl' });
    expect($('#counterFilters .counter-region-filter label')?.firstChild?.textContent?.trim()).toBe('子地区筛选');
    expect([...document.querySelectorAll('#counterFilters [data-counter-region] optgroup')].map((g) => [g.getAttribute('label'), g.textContent])).toEqual([['头目', '黑曜原野红莲湿地']]);
    const region = $<HTMLSelectElement>('#counterFilters [data-counter-region]')!;
    region.value = 'pla_alpha:黑曜原野';
    region.dispatchEvent(new Event('change', { bubbles: true }));
    expect(texts('#counterFilters .counter-subregion .chip')).toEqual(['全部', '奥奇卡山谷', '无名山洞']);
    const faces = () => [...document.querySelectorAll<HTMLElement>('.counter-face')].map((f) => f.dataset.counterKey);
    expect(faces()).toEqual(['pla::fixed_sl::-1']);
    $('#counterFilters [data-counter-subregion="pla_alpha:黑曜原野|奥奇卡山谷"]')!.click();
    expect($('#counterFilters [data-counter-subregion="pla_alpha:黑曜原野|奥奇卡山谷"]')?.getAttribute('aria-pressed')).toBe('true');
    expect(faces()).toEqual([]);
    $('#counterFilters [data-counter-subregion="pla_alpha:黑曜原野|无名山洞"]')!.click();
    expect(faces()).toEqual(['pla::fixed_sl::-1']);
  });
});

describe('the dex number on a card face', () => {
  it('is the regional number when the card hunts in a regional dex, else the national one', () => {
    setup({ 'sv::fixed_sl::-1': { ...rows(), regionKey: 'paldea' }, 'sv::fixed_sl::-2': rows() },
      [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }, { slotSeq: 2, version: 'sv', mode: 'fixed_sl', pokemonId: 129 }],
      { counterVersion: 'sv', counterMode: 'fixed_sl' });
    const face = (key: string) => document.querySelector<HTMLElement>(`.counter-face[data-counter-key="${key}"]`)!;
    expect(face('sv::fixed_sl::-1').querySelector('.cf-dex')?.textContent).toBe('#074');
    expect(face('sv::fixed_sl::-1').querySelector<HTMLElement>('.cf-dex')?.title).toBe('帕底亚图鉴 #074（全国 #025）');
    expect(face('sv::fixed_sl::-1').dataset.tip).toContain('帕底亚图鉴 #074（全国 #025）');
    expect(face('sv::fixed_sl::-2').querySelector('.cf-dex')?.textContent).toBe('#129');
    expect(face('sv::fixed_sl::-2').querySelector<HTMLElement>('.cf-dex')?.title).toBe('');
  });

  it('follows the board\'s sub-dex for a card without its own', () => {
    setup({ 'swsh::fixed_sl::-1': rows() }, [{ slotSeq: 1, version: 'swsh', mode: 'fixed_sl', pokemonId: 129 }], { counterVersion: 'swsh', counterMode: 'fixed_sl' });
    const dex = () => document.querySelector<HTMLElement>('.counter-face .cf-dex')!;
    expect(dex().textContent).toBe('#129');
    const region = $<HTMLSelectElement>('#counterFilters [data-counter-region]')!;
    region.value = 'galar';
    region.dispatchEvent(new Event('change', { bubbles: true }));
    expect({ text: dex().textContent, title: dex().title }).toEqual({ text: '#144', title: '伽勒尔图鉴 #144（全国 #129）' });
  });
});

describe('the hatchable candidates of an egg hunt', () => {
  it('leave out what never hatches once the egg groups are read, keep the babies, and offer the specially breedable forms as 其他', async () => {
    setup({}, [{ slotSeq: 1, version: 'swsh', mode: 'egg', pokemonId: null }], { counterVersion: 'swsh', counterMode: 'egg' });
    const key = openCounterMiniWindow({ version: 'swsh', mode: 'egg', target: -1 });
    await vi.waitFor(() => expect(picks()).toEqual([25, 52, 129, 172]));
    toggleCounterMiniRegionDropdown(key);
    expect(texts('.counter-mini .cm-region-list > *')).toContain('其他');
    $('.counter-mini [data-mini-region-pick="grp_swsh_egg_extra"]')!.click();
    expect(picks()).toEqual([52]);
    expect($('.counter-mini .cm-region-btn')?.textContent).toBe('切换区域图鉴：其他');
  });
});

describe('the drop-downs of a blank card\'s panel', () => {
  it('Escape closes the species list first, then the list of places; focusing the field opens the species again', () => {
    setup({}, [{ slotSeq: 1, version: 'pla', mode: 'fixed_sl', pokemonId: null }], { counterVersion: 'pla', counterMode: 'fixed_sl' });
    const key = openCounterMiniWindow({ version: 'pla', mode: 'fixed_sl', target: -1 });
    toggleCounterMiniRegionDropdown(key);
    const escape = () => {
      const event = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
      $<HTMLInputElement>('.counter-mini [data-mini-species-query]')!.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect($('.counter-mini [data-mini-species-list]')!.hidden).toBe(false);
    expect(escape()).toBe(true);
    expect($('.counter-mini [data-mini-species-list]')!.hidden).toBe(true);
    expect($('.counter-mini .cm-region-list')).not.toBeNull();
    expect(escape()).toBe(true);
    expect($('.counter-mini .cm-region-list')).toBeNull();
    expect(escape()).toBe(false);
    $<HTMLInputElement>('.counter-mini [data-mini-species-query]')!.dispatchEvent(new FocusEvent('focusin', { bubbles: true }));
    expect($('.counter-mini [data-mini-species-list]')!.hidden).toBe(false);
  });
});

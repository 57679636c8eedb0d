// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../../shared/storage/memory-storage';
import { CARD_FILTER_PRESETS_STORAGE_KEY, CUSTOM_STORAGE_KEY, GAME_ID_STORAGE_KEY, configureStorage, setStorageScope } from '../../../shared/storage';
import { resetToastsForTests } from '../../../shared/ui/toast';
import { showView } from '../../../app/views';
import type { EditCard } from '../../../shared/rules';
import { setCardData } from '../card-data';
import { DATA, ballKeyOf } from '../fixtures/datasets';
import { loadCards, resetCardStore } from '../store';
import { resetGameSaves } from '../game-saves';
import { clearFactsCache } from './facts';
import { cardFormLabel } from './face';
import { askToSavePreset } from './advanced-view';
import { emptyRule } from './advanced';
import { renderBinderNow, resetBinderForTests } from './view';

const UID = '000042';
let storage: MemoryStorage;

function card(over: Partial<EditCard> & { id: string }): EditCard {
  return {
    createdAt: '2025-01-01T00:00:00.000Z', updatedAt: '2025-01-01T00:00:00.000Z', pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu',
    iconKey: '0:home_default', iconImage: 'images/025_pikachu_default.png', iconLabel: '皮卡丘 · 默认', formStyle: '', work: '朱', gameId: '000123',
    gender: '雄', shiny: 'normal', ballKey: ballKeyOf('精灵球'), regionalPokedex: 'paldea', obtainedDateMode: 'custom', obtainedDate: '2025-01-01',
    goMode: '', goTransferWork: '', sizeMark: '', innateMark: '', alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '', ...over,
  };
}

function seed(cards: EditCard[]): void {
  storage.setItem(`${CUSTOM_STORAGE_KEY}:${UID}`, JSON.stringify(cards));
  resetCardStore();
  loadCards();
  clearFactsCache();
}

beforeEach(() => {
  document.body.innerHTML = `<aside class="filters" id="customFilters"></aside>
    <section class="content" id="customContent"><div data-list-head></div><div data-view-body></div></section>
    <div id="drawerBackdrop" hidden></div><aside id="detailDrawer"><div id="detailContent"></div></aside>`;
  resetToastsForTests();
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope(UID);
  setCardData(DATA);
  storage.setItem(`${GAME_ID_STORAGE_KEY}:${UID}`, JSON.stringify({ 朱: { ids: [{ id: '000123', label: 'A', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: '000123' } }));
  resetGameSaves();
  resetBinderForTests();
  showView('custom', { remember: false, refresh: false });
});

describe('the binder drawn into the page', () => {
  it('shows the form on the face (cut to 7 characters), escapes every stored text and puts incomplete cards in the tray', () => {
    seed([
      card({ id: 'cap', iconKey: '1:home_default', iconImage: 'images/025_pikachu-original-cap_default.png', formStyle: '就决定是你了之帽子', nameZh: '<b>皮卡丘</b>', note: '<img src=x onerror=alert(1)>' }),
      card({ id: 'open', pokemonId: 151, nameZh: '梦幻', gender: '' }),
    ]);
    renderBinderNow();
    const face = document.querySelector('#customCardGrid [data-card-id="cap"]')!;
    expect(face.querySelector('.custom-item-name')!.textContent).toBe('<b>皮卡丘</b>');
    expect(face.querySelector('.cc-note')!.textContent).toBe('<img src=x onerror=alert(1)>');
    expect(document.querySelector('img[src="x"], #customCardGrid b')).toBeNull();
    expect([face.querySelector('.cc-form')!.textContent, face.querySelector('.cc-form')!.getAttribute('title')]).toEqual(['就决定是你了之', '就决定是你了之帽子']);
    expect(document.querySelector('#customCardGrid [data-card-id="open"]')).toBeNull();
    expect(document.querySelector('#customPendingTray [data-card-id="open"]')?.classList.contains('is-incomplete')).toBe(true);
    expect(document.querySelector('[data-count="listed"]')!.textContent).toBe('1');
  });

  it('reads the form name from the dataset, then the stored style, then the form slug', () => {
    const species = { id: 19, name_zh: '小拉达', name_en: 'rattata', forms: [{ pokemon_id: 19, name: 'rattata', is_default: true }, { pokemon_id: 10091, name: 'rattata-alola', form_zh: '阿罗拉的样子' }, { pokemon_id: 1, name: 'rattata-totem' }] };
    expect(cardFormLabel({ pokemonId: 19, iconKey: '1:home_default', formStyle: 'alola' }, species)).toBe('阿罗拉的样子');
    expect(cardFormLabel({ pokemonId: 19, iconKey: '2:home_default', formStyle: '霸主的样子' }, species)).toBe('霸主的样子');
    expect(cardFormLabel({ pokemonId: 19, iconKey: '2:home_default', formStyle: '' }, species)).toBe('totem');
    expect(cardFormLabel({ pokemonId: 19, iconKey: '0:home_default', formStyle: '' }, species)).toBe('');
  });

  it('with no cards shows the add card and the hint; a filter with no match says how many cards it hides', () => {
    seed([]);
    renderBinderNow();
    expect(document.querySelector('#customCardGrid .cc-new')?.textContent).toContain('新增编辑卡');
    expect(document.querySelector('.cc-empty-hint')!.textContent).toBe('点击最左侧卡片可添加您的宝可梦');
    expect((document.getElementById('customPendingTray') as HTMLElement).hidden).toBe(true);
    seed([card({ id: 'a' }), card({ id: 'b', pokemonId: 151, nameZh: '梦幻' })]);
    resetBinderForTests({ attributes: ['shiny'] });
    renderBinderNow();
    expect(document.querySelector('.cc-empty-hint')!.textContent).toContain('当前筛选下没有卡片（2 张卡被筛选挡住了）');
  });

  it('marks chosen chips with aria-pressed and shows only the rows that can occur', () => {
    seed([card({ id: 'a' })]);
    resetBinderForTests({ version: 'rgby', subDex: 'kanto' });
    renderBinderNow();
    const titles = [...document.querySelectorAll('#customFilters .section-title')].map((t) => t.firstChild!.textContent);
    expect(titles).toContain('体型筛选');
    expect(titles).not.toContain('先天证章筛选');
    expect(titles).not.toContain('是否头目');
    expect(document.querySelector('[data-cc-subdex="kanto"]')?.getAttribute('aria-pressed')).toBe('true');
    resetBinderForTests({ version: 'pla' });
    renderBinderNow();
    const pla = [...document.querySelectorAll('#customFilters .section-title')].map((t) => t.firstChild!.textContent);
    expect(pla).toEqual(expect.arrayContaining(['是否头目', '等级']));
  });
});

describe('the save-as-preset dialog after 应用', () => {
  it('proposes the summary as the name; Enter saves and Escape declines', () => {
    const rule = { ...emptyRule(), shiny: 'shiny' as const, works: ['朱'] };
    askToSavePreset(rule);
    expect((document.getElementById('customPresetSaveName') as HTMLInputElement).value).toBe('闪光 · 作品[朱]');
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    expect(JSON.parse(storage.getItem(`${CARD_FILTER_PRESETS_STORAGE_KEY}:${UID}`)!)[0]).toMatchObject({ name: '闪光 · 作品[朱]', rule: { shiny: 'shiny', works: ['朱'] } });
    expect(document.getElementById('customPresetSaveDialog')).toBeNull();
    askToSavePreset({ ...rule, works: ['紫'] });
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(document.getElementById('customPresetSaveDialog')).toBeNull();
    expect(JSON.parse(storage.getItem(`${CARD_FILTER_PRESETS_STORAGE_KEY}:${UID}`)!)).toHaveLength(1);
  });

  it('a refused write says so and keeps the previous presets', () => {
    storage.setItem(`${CARD_FILTER_PRESETS_STORAGE_KEY}:${UID}`, JSON.stringify([{ name: '旧的', rule: { shiny: 'normal' } }]));
    const failing = Object.assign(Object.create(storage), { setItem: () => { throw new DOMException('full', 'QuotaExceededError'); } });
    configureStorage({ storage: failing });
    askToSavePreset({ ...emptyRule(), shiny: 'shiny' });
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    expect([...document.querySelectorAll('.toast-message')].map((t) => t.textContent)).toContain('方案没存上，请检查本机存储后重试');
    expect(JSON.parse(storage.getItem(`${CARD_FILTER_PRESETS_STORAGE_KEY}:${UID}`)!).map((p: { name: string }) => p.name)).toEqual(['旧的']);
  });
});

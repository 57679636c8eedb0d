// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: string[] = [];
vi.mock('../../shared/ui/toast', () => ({ showToast: (message: string) => toasts.push(message) }));
const views: string[] = [];
vi.mock('../../app/views', () => ({ switchView: (view: string) => views.push(view) }));

import { speciesCardExtrasHtml } from '../../app/quick-nav/sources';
import { COUNTER_EXTRA_SLOTS_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { counterPanelModeList } from './catalog';
import { counterVersionsForSpecies, speciesCounterAddRowHtml } from './species-card-add';
import { configureCounterStore, counterState, loadCounterStore, setCounterHooks } from './store';

// Regional dexes as the datasets give them, cut down to the species used here.
const DEXES = new Map<string, Set<number>>([
  ['paldea', new Set([25, 906])],
  ['galar', new Set([25])],
  ['kanto', new Set([25])],
  ['sinnoh', new Set([25])],
  ['hisui', new Set([399])],
  ['lumiose', new Set([25])],
]);

const UID = '123456';
let storage: MemoryStorage;
const opened: string[] = [];

function mount(html: string): HTMLElement {
  document.body.innerHTML = `<aside id="detailDrawer"><div id="detailContent">${html}</div></aside>`;
  return document.getElementById('detailContent')!;
}
const pick = (name: string) => document.querySelector<HTMLSelectElement>(`[data-species-counter-pick="${name}"]`)!;
const button = () => document.querySelector<HTMLButtonElement>('.ns-counter-add')!;
function choose(select: HTMLSelectElement, value: string): void {
  select.value = value;
  select.dispatchEvent(new Event('change', { bubbles: true }));
}

beforeEach(() => {
  setStorageScope(UID);
  storage = new MemoryStorage();
  configureStorage({ storage });
  configureCounterStore({ now: () => 1_700_000_000_000, random: () => 0.5 });
  setCounterHooks({ openCard: (version, mode, target) => opened.push(`${version}::${mode}::${target}`) });
  loadCounterStore();
  counterState.counterVersion = 'sv';
  counterState.counterMode = '__all__';
  toasts.length = 0;
  views.length = 0;
  opened.length = 0;
});

describe('the counter games a species card offers', () => {
  it.each([
    [25, ['sv', 'swsh', 'lgpe', 'bdsp', 'za']],
    [906, ['sv']],
    [399, ['bdsp', 'pla']],
    [1025, []],
  ])('species %i: %j', (speciesId, versions) => {
    expect(counterVersionsForSpecies(speciesId, DEXES)).toEqual(versions);
  });

  it('offers nothing for a species no counter game takes', () => {
    expect(speciesCounterAddRowHtml(1025, 0, { speciesName: '桃歹郎', dexes: DEXES })).toBe('');
  });
});

describe('the ＋计数卡 row of a species card', () => {
  it('starts on the game and mode the board shows when they fit, else the first', () => {
    mount(speciesCounterAddRowHtml(25, 0, { speciesName: '皮卡丘', dexes: DEXES, version: 'swsh', mode: 'fishing' }));
    expect([pick('version').value, pick('mode').value]).toEqual(['swsh', 'fishing']);
    expect(button().dataset).toMatchObject({ counterAddVersion: 'swsh', counterAddMode: 'fishing', counterAddPokemon: '25', counterAddForm: '0' });
    expect(button().title).toBe('把皮卡丘加到计数卡');
    expect(button().getAttribute('aria-label')).toBe('皮卡丘加计数卡');
    mount(speciesCounterAddRowHtml(906, 0, { speciesName: '新叶喵', dexes: DEXES, version: 'swsh', mode: 'fishing' }));
    expect([pick('version').value, pick('mode').value]).toEqual(['sv', 'cooking']);
    expect(Array.from(pick('version').options).map((o) => o.textContent)).toEqual(['宝可梦朱紫']);
  });

  it('keeps the mode list and the button in step with the selects', () => {
    mount(speciesCounterAddRowHtml(25, 0, { speciesName: '皮卡丘', dexes: DEXES }));
    choose(pick('version'), 'lgpe');
    expect(Array.from(pick('mode').options).map((o) => o.value)).toEqual(counterPanelModeList('lgpe').map((m) => m.key));
    expect(button().dataset.counterAddVersion).toBe('lgpe');
    expect(button().dataset.counterAddMode).toBe(pick('mode').value);
    choose(pick('version'), 'swsh');
    choose(pick('mode'), 'hidden_sl');
    expect([button().dataset.counterAddVersion, button().dataset.counterAddMode]).toEqual(['swsh', 'hidden_sl']);
  });

  it('escapes the species name it puts into the button', () => {
    const html = speciesCounterAddRowHtml(25, 0, { speciesName: '"><img src=x>', dexes: DEXES });
    mount(html);
    expect(document.querySelector('#detailContent img')).toBeNull();
    expect(button().title).toBe('把"><img src=x>加到计数卡');
  });

  it('adds the chosen hunt to the store on a click and opens it on the board', () => {
    mount(speciesCounterAddRowHtml(25, 0, { speciesName: '皮卡丘', dexes: DEXES }));
    choose(pick('version'), 'swsh');
    choose(pick('mode'), 'hidden_sl');
    button().click();
    const slots = JSON.parse(storage.getItem(`${COUNTER_EXTRA_SLOTS_STORAGE_KEY}:${UID}`) ?? '[]');
    expect(slots).toEqual([{ slotSeq: 1, version: 'swsh', mode: 'hidden_sl', pokemonId: 25 }]);
    expect(toasts).toEqual(['计数卡已添加']);
    expect(views).toEqual(['counter']);
    expect(opened).toEqual(['swsh::hidden_sl::-1']);
  });

  it('is what the counter feature registers for species cards', async () => {
    const { getDataLookups } = await import('../../shared/data/lookups');
    const lookups = getDataLookups();
    lookups.speciesById.set(25, { id: 25, name_zh: '皮卡丘' } as never);
    for (const [key, set] of DEXES) lookups.dexSpecies.set(key, set);
    mount(speciesCardExtrasHtml(25, 0));
    expect(button().title).toBe('把皮卡丘加到计数卡');
    expect(pick('version').value).toBe('sv');
  });
});

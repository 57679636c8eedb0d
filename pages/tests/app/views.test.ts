// @vitest-environment jsdom
import { configureStorage, ACTIVE_VIEW_STORAGE_KEY, KNOWN_VIEWS } from '../../src/shared/storage';
import { MemoryStorage } from '../../src/shared/storage/memory-storage';
import { registerView, resetViewsForTests, switchView, onDrawerClose, MODE_VIEWS, DEX_VIEWS } from '../../src/app/views';
import { bindRouterEvents, goBack, goForward, readSavedActiveView } from '../../src/app/router';
import { loadIndexBody } from '../fixtures/load-index';
import REGIONS from '../fixtures/document-regions.json';

let storage: MemoryStorage;

function shown(selector: string): string[] {
  return Array.from(document.querySelectorAll<HTMLElement>(selector)).filter((el) => !el.hidden).map((el) => el.id);
}

beforeAll(() => {
  loadIndexBody();
  bindRouterEvents();
});
beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  resetViewsForTests();
});

describe('document regions', () => {
  it('has every region in document order', () => {
    const all = Array.from(document.querySelectorAll('[id]')).map((el) => el.id);
    const positions = REGIONS.map((id) => all.indexOf(id));
    expect(positions.every((p) => p >= 0)).toBe(true);
    expect([...positions].sort((a, b) => a - b)).toEqual(positions);
    expect(document.getElementById('status')!.textContent).toBe('正在读取数据...');
  });

  it('has the six mode buttons in order and the same chip row in all seven dex filter bars', () => {
    expect(Array.from(document.querySelectorAll<HTMLElement>('.mode-nav [data-view]')).map((b) => b.dataset.view)).toEqual([...MODE_VIEWS]);
    expect(Array.from(document.querySelectorAll<HTMLElement>('.mode-nav .mode-label')).map((b) => b.textContent)).toEqual(['首页', '游戏', '编辑', '计数', '图鉴', '功能']);
    const rows = document.querySelectorAll('.dex-kind-row');
    expect(rows).toHaveLength(7);
    for (const row of Array.from(rows)) {
      expect(Array.from(row.querySelectorAll<HTMLElement>('[data-dex-view]')).map((c) => `${c.dataset.dexView}:${c.textContent}`)).toEqual([
        'pokedex:图鉴', 'balls:球种', 'ribbons:奖章', 'marks:证章', 'items:道具', 'tms:技能', 'events:配信',
      ]);
    }
    expect(new Set([...MODE_VIEWS, ...DEX_VIEWS])).toEqual(new Set(KNOWN_VIEWS));
  });
});

describe('switchView', () => {
  it('switching to balls marks the Pokédex button and the 球种 chip in every row', () => {
    switchView('balls');
    expect(document.querySelector('.mode-btn.active')!.getAttribute('data-view')).toBe('pokedex');
    const active = Array.from(document.querySelectorAll<HTMLElement>('.dex-kind-chip.active')).map((c) => c.dataset.dexView);
    expect(active).toEqual(Array(7).fill('balls'));
    expect(shown('.app-shell > aside.filters')).toEqual(['ballFilters']);
    expect(shown('.app-shell > section.content')).toEqual(['ballContent']);
    expect(storage.getItem(ACTIVE_VIEW_STORAGE_KEY)).toBe('balls');
  });

  it('tools shows its filter bar and reuses homeContent', () => {
    switchView('tools');
    expect(shown('.app-shell > aside.filters')).toEqual(['toolsFilters']);
    expect(shown('.app-shell > section.content')).toEqual(['homeContent']);
    expect(document.querySelector('#homeContent [data-view-title]')!.textContent).toBe('功能');
    expect(document.querySelector('#homeContent .view-eyebrow')!.textContent).toBe('TOOLS');
    switchView('home');
    expect(document.querySelector('#homeContent .view-eyebrow')!.textContent).toBe('HOME');
    expect(document.querySelector('#homeContent [data-view-title]')!.textContent).toBe('首页');
  });

  it('keeps the eyebrow the markup gives each view of its own section', () => {
    const markup = new Map(Array.from(document.querySelectorAll<HTMLElement>('.app-shell > section.content'))
      .map((section) => [section.id, section.querySelector('.view-eyebrow')!.textContent]));
    for (const view of KNOWN_VIEWS.filter((name) => name !== 'tools' && name !== 'home')) {
      switchView(view);
      const section = shown('.app-shell > section.content')[0];
      expect(document.querySelector(`#${section} .view-eyebrow`)!.textContent).toBe(markup.get(section));
    }
  });

  it('refreshes the registered view on entry and shows the empty hint otherwise', () => {
    const refresh = vi.fn();
    registerView('games', { refresh });
    switchView('games');
    expect(refresh).toHaveBeenCalledWith(document.getElementById('gamesContent'));
    expect((document.querySelector('#gamesContent [data-view-empty]') as HTMLElement).hidden).toBe(true);
    switchView('counter');
    expect((document.querySelector('#counterContent [data-view-empty]') as HTMLElement).hidden).toBe(false);
    expect(document.querySelector('#counterContent [data-view-empty]')!.textContent).toBe('还没有计数卡');
  });

  it('closes the drawer, runs its close callbacks and dispatches view-changed', () => {
    const drawer = document.getElementById('detailDrawer')!;
    drawer.classList.add('open', 'custom-editor-drawer');
    const closed = vi.fn();
    onDrawerClose(closed);
    const seen: string[] = [];
    const listener = (event: Event) => seen.push((event as CustomEvent).detail.view);
    document.addEventListener('carvelle:view-changed', listener);
    switchView('marks');
    document.removeEventListener('carvelle:view-changed', listener);
    expect(drawer.className).toBe('detail-drawer');
    expect(closed).toHaveBeenCalledOnce();
    expect(seen).toEqual(['marks']);
  });

  it('mode buttons and chips switch views by click, and history goes back and forward', () => {
    switchView('home');
    document.querySelector<HTMLElement>('.mode-nav [data-view="games"]')!.click();
    document.querySelector<HTMLElement>('.mode-nav [data-view="pokedex"]')!.click();
    document.querySelector<HTMLElement>('#pokedexFilters [data-dex-view="ribbons"]')!.click();
    expect(shown('.app-shell > section.content')).toEqual(['ribbonContent']);
    expect(goBack()).toBe(true);
    expect(shown('.app-shell > section.content')).toEqual(['pokedexContent']);
    goBack();
    expect(shown('.app-shell > section.content')).toEqual(['gamesContent']);
    goForward();
    expect(shown('.app-shell > section.content')).toEqual(['pokedexContent']);
  });

  it('gives every mode button its shortcut title', () => {
    expect(Array.from(document.querySelectorAll<HTMLElement>('.mode-nav [data-view]')).map((b) => b.title)).toEqual([
      '首页（Alt+1）', '游戏（Alt+2）', '编辑（Alt+3）', '计数（Alt+4）', '图鉴（Alt+5）', '功能（Alt+6）',
    ]);
  });
});

describe('readSavedActiveView', () => {
  it.each([['balls', 'balls'], ['settings', ''], ['', '']])('stored %j reads %j', (stored, expected) => {
    storage.setItem(ACTIVE_VIEW_STORAGE_KEY, stored);
    expect(readSavedActiveView()).toBe(expected);
  });
});

describe('the shared home section', () => {
  it('clears what tools drew when home has no feature yet', () => {
    registerView('tools', { refresh: (section) => {
      section.querySelector('[data-list-head]')!.textContent = '共 23 个功能';
      section.querySelector('[data-view-body]')!.insertAdjacentHTML('beforeend', '<div class="tool-grid">工具</div>');
    } });
    switchView('tools');
    expect(document.querySelector('#homeContent .tool-grid')).not.toBeNull();
    switchView('home');
    expect(document.querySelector('#homeContent [data-list-head]')!.textContent).toBe('');
    expect(document.querySelector('#homeContent .tool-grid')).toBeNull();
    expect(document.querySelector('#homeContent [data-view-empty]')!.textContent).toBe('还没有首页内容');
  });
});

// @vitest-environment jsdom
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { HOME_PINNED_TOOLS_STORAGE_KEY, configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { switchView } from '../../app/views';
import { openToolWithHandover } from './handover';
import { readPinnedTools } from './shortcuts';
import { TOOL_LOAD_FAILED_TEXT, TOOL_NOT_READY_TEXT } from './host';
import { registerHuntStatistics } from './view';
import './index';
import '../shiny-odds/index';

const storage = new MemoryStorage();

beforeAll(() => {
  configureStorage({ storage });
  document.body.innerHTML = `
    <aside class="filters" id="toolsFilters" hidden></aside>
    <aside class="filters" id="homeFilters" hidden></aside>
    <section class="content" id="homeContent" hidden>
      <div class="list-head" data-list-head></div>
      <div class="view-body" data-view-body><p class="home-stuff">首页内容</p></div>
    </section>`;
  switchView('tools');
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
const cards = () => [...document.querySelectorAll<HTMLElement>('[data-tool-card]')].map((el) => el.dataset.toolCard);

function search(query: string) {
  const input = document.querySelector<HTMLInputElement>('[data-tools-search]')!;
  input.value = query;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

describe('tools view', () => {
  it('lists every tool by game and puts the home content aside', () => {
    expect(cards()).toHaveLength(23);
    expect([...document.querySelectorAll<HTMLElement>('[data-tools-group]')].map((el) => el.dataset.toolsGroup)).toEqual(['general', 'lgpe', 'swsh', 'bdsp', 'pla', 'sv', 'za']);
    expect(document.querySelector<HTMLElement>('.home-stuff')!.hidden).toBe(true);
    expect(document.querySelector('[data-list-head]')!.textContent).toBe('共 23 个功能');
  });

  it('searches and unfolds NS in the catalogue while searching', () => {
    storage.setItem('local-pokedex-tools-catalog-ns-fold-v1', '1');
    search('闪光概率');
    expect(cards()).toHaveLength(6);
    expect(document.querySelectorAll('.tools-catalog-entry.is-indented')).toHaveLength(6);
    search('没有这种功能');
    expect(document.querySelector('.tools-empty')?.textContent).toBe('没有符合的功能');
    search('');
    expect(document.querySelectorAll('.tools-catalog-entry.is-indented')).toHaveLength(0);
  });

  it('pins a tool into the stored shortcuts', () => {
    document.querySelector<HTMLElement>('.tool-pin[data-tool-pin="pla-shiny-odds"]')!.click();
    expect(JSON.parse(storage.getItem(HOME_PINNED_TOOLS_STORAGE_KEY)!)).toEqual(['pla-shiny-odds']);
    expect(readPinnedTools()).toEqual(['pla-shiny-odds']);
    expect(document.querySelector('[data-tools-shortcuts]')!.textContent).toContain('传阿闪率查询');
    expect(document.querySelector('.tool-pin[data-tool-pin="pla-shiny-odds"]')!.textContent).toBe('已在快捷');
  });

  it('opens a panel tool under its header and records the use', async () => {
    document.querySelector<HTMLElement>('[data-tool-open="sv-shiny-odds"]')!.click();
    // The panel's code loads on first use.
    await vi.waitFor(() => expect(document.querySelector('[data-tools-body] .mark-calculator')).not.toBeNull());
    expect(document.querySelector('[data-tools-panel-title]')!.textContent).toBe('朱紫闪率 / 证章查询');
    expect(JSON.parse(storage.getItem('local-pokedex-home-recent-tools-v1')!)).toEqual(['sv-shiny-odds']);
    document.querySelector<HTMLElement>('[data-tools-close]')!.click();
    expect(document.querySelector<HTMLElement>('[data-tools-grid]')!.hidden).toBe(false);
  });

  it('opens a tool afresh with a hand-over', async () => {
    openToolWithHandover('pla-shiny-odds', { count: 300, source: '', label: '卷卷耳' });
    await vi.waitFor(() => expect(document.querySelector('[data-tools-body] [data-odds-count]')).not.toBeNull());
    expect(document.querySelector('[data-tools-panel-title]')!.textContent).toBe('传阿闪率查询');
    expect(document.querySelector<HTMLInputElement>('[data-tools-body] [data-odds-count]')!.value).toBe('300');
    expect(document.querySelector('[data-tools-body]')!.textContent).toContain('次数来自计数卡：卷卷耳');
  });

  it('describes on cards, tips and the information card only tools that exist; a tool not built yet says so', () => {
    const card = (key: string) => document.querySelector<HTMLElement>(`[data-tool-card="${key}"]`)!;
    // The odds tools are registered; the shiny-lock lookup and the donut simulator are not built.
    expect(card('pla-shiny-odds').querySelector('.tool-desc')!.textContent).toBe('勾选图鉴研究 / 闪光符 / 大量发生，算出闪光概率和累计把握，附全部组合对照表。');
    expect(card('pla-shiny-odds').querySelector('.tool-wip')).toBeNull();
    for (const [key, badge] of [['shiny-lock', '制作中'], ['za-donut', '制作中'], ['swsh-fishing-map', '待完善']]) {
      expect(card(key).querySelector('.tool-desc')!.textContent).toBe(TOOL_NOT_READY_TEXT);
      expect(card(key).title.split('\n')[1]).toBe(TOOL_NOT_READY_TEXT);
      expect(card(key).querySelector('.tool-wip')!.textContent).toBe(badge);
    }
    card('shiny-lock').dispatchEvent(new MouseEvent('mouseover', { bubbles: true }));
    const info = document.querySelector<HTMLElement>('[data-tools-info]')!;
    expect(info.textContent).toContain(TOOL_NOT_READY_TEXT);
    expect(info.textContent).not.toContain('看各作品里哪些来源锁闪');
    document.querySelector<HTMLElement>('[data-tools-info-back]')!.click();
  });

  it('shows the load failure in the hunt statistics area when their mount throws', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    registerHuntStatistics(() => {
      throw new Error('statistics broke');
    });
    document.querySelector<HTMLElement>('[data-tools-close]')?.click();
    document.querySelector<HTMLElement>('[data-tool-open="hunt"]')!.click();
    await flush();
    const area = document.querySelector<HTMLElement>('[data-tools-hunt-body]')!;
    expect(area.hidden).toBe(false);
    expect(area.querySelector('.tool-panel-note.is-error')?.textContent).toBe(TOOL_LOAD_FAILED_TEXT);
    vi.restoreAllMocks();
  });
});

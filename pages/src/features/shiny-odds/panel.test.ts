// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { PLA_ODDS_STORAGE_KEY, SHINY_ODDS_STORAGE_KEY, ZA_ODDS_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { setToolHandover } from '../tools/handover';
import { mountShinyOdds } from './panel';
import { shinyOddsRule } from './rules';
import { ruleStateFrom } from './saved';
import { markResultRows, renderSvShinyOddsPanel } from './sv-panel';

let storage: MemoryStorage;
beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope('123456');
  document.body.innerHTML = '';
});

function mount(ruleKey: string, handover: Parameters<typeof mountShinyOdds>[2] = null) {
  const el = document.createElement('div');
  document.body.appendChild(el);
  mountShinyOdds(el, ruleKey, handover);
  return el;
}

const text = (el: Element, selector: string) => el.querySelector(selector)?.textContent?.replace(/[ \t\n]+/g, ' ').trim() ?? '';

function check(el: Element, modifier: string, value?: number) {
  const input = value === undefined
    ? el.querySelector<HTMLInputElement>(`[data-odds-modifier="${modifier}"]`)!
    : el.querySelector<HTMLInputElement>(`[data-odds-modifier="${modifier}"][value="${value}"]`)!;
  input.checked = true;
  input.dispatchEvent(new Event('change', { bubbles: true }));
}

describe('odds panel', () => {
  it('Legends: Arceus with charm, perfect research and a massive outbreak: 19 rolls, 1/216', () => {
    const el = mount('pla');
    check(el, 'charm');
    check(el, 'research', 2);
    check(el, 'outbreak', 2);
    expect(text(el, '.odds-headline')).toBe('判定 19 次　闪光概率 1/216（0.463%）');
    expect(JSON.parse(storage.getItem(`${SHINY_ODDS_STORAGE_KEY}:123456`)!)).toEqual({
      pla: { source: 'wild', choices: { wild: { charm: 1, research: 2, outbreak: 2 } } },
    });
    expect(document.activeElement?.getAttribute('data-focus-id')).toBe('odds-outbreak-2');
  });

  it('Sword/Shield adventure with charm is fixed 1/100 with its note and a two-row table', () => {
    const el = mount('swsh', { count: 0, source: 'adventure', label: '' });
    check(el, 'charm');
    expect(text(el, '.odds-headline')).toBe('闪光概率 1/100（固定概率，1.00%）');
    expect(text(el, '.odds-note')).toBe('极巨大冒险按固定概率：无护符 1/300，有护符 1/100。');
    const rows = [...el.querySelectorAll('.odds-table tbody tr')].map((tr) => tr.textContent?.replace(/\s+/g, ''));
    expect(rows).toEqual(['无任何加成固定1/300', '闪耀护符固定1/100']);
  });

  it('takes a hand-over count as a whole number and shows the chance rows', () => {
    const el = mount('bdsp', { count: 12.7, source: '', label: '' });
    expect(el.querySelector<HTMLInputElement>('[data-odds-count]')!.value).toBe('12');
    expect(el.textContent).toContain('已遇敌 12 次，至少出一只闪光');
    expect(text(el, '.odds-chips-label')).toBe('次数来自计数卡：计数卡');
    const input = el.querySelector<HTMLInputElement>('[data-odds-count]')!;
    input.value = '-5';
    input.dispatchEvent(new Event('input', { bubbles: true }));
    expect(el.textContent).not.toContain('至少出一只闪光');
    expect(el.textContent).not.toContain('相当于期望的');
    expect(input.nextElementSibling).toMatchObject({ hidden: false, textContent: '次数只能是 0–99,999,999 的整数，按 0 次计算' });
    input.value = '30';
    input.dispatchEvent(new Event('input', { bubbles: true }));
    expect((input.nextElementSibling as HTMLElement).hidden).toBe(true);
  });

  it('folds a table of more than twelve rows and marks the current one', () => {
    const el = mount('sv-shiny');
    check(el, 'outbreak', 1);
    expect(text(el, '.odds-headline')).toBe('判定 1 次　闪光概率 1/4096（0.0244%）');
    expect(text(el, '.odds-table-fold summary')).toBe('对照表（32 种组合）（点开）');
    expect(text(el, '.odds-table tr.is-active td')).toBe('大量出现（已打倒 / 捕获）：0–29 只');
  });

  it('remembers choices per source', () => {
    const el = mount('swsh');
    check(el, 'charm');
    el.querySelector<HTMLElement>('[data-odds-source="egg"]')!.click();
    expect(el.querySelector<HTMLInputElement>('[data-odds-modifier="charm"]')!.checked).toBe(false);
    el.querySelector<HTMLElement>('[data-odds-source="wild"]')!.click();
    expect(el.querySelector<HTMLInputElement>('[data-odds-modifier="charm"]')!.checked).toBe(true);
    expect(text(mount('swsh'), '.odds-heading')).toBe('剑 / 盾 · 野外 / 定点 / 暗雷 / 钓鱼');
  });

  it('shows the one fixed source of Z-A as a sure thing', () => {
    const el = mount('za', { count: 0, source: 'sparkling-first', label: '' });
    expect(text(el, '.odds-headline')).toBe('闪光概率 1/1（固定概率，100%）');
    expect(el.textContent).toContain('1 / 1 / 1 次');
    expect(el.querySelector('.odds-table')).toBeNull();
  });

  it('says when a rule does not exist', () => {
    expect(mount('gen2').textContent).toBe('没有这个作品的闪率规则。');
  });
});

describe('earlier per-game keys', () => {
  const pla = shinyOddsRule('pla')!;
  const za = shinyOddsRule('za')!;
  it.each([
    [{ charm: true, research10: true, perfect: true, outbreak: 'mmo' }, { charm: 1, research: 2, outbreak: 2 }],
    [{ charm: false, research10: true, perfect: false, outbreak: 'mo' }, { charm: 0, research: 1, outbreak: 1 }],
    [{ perfect: true, outbreak: 'x' }, { charm: 0, research: 0, outbreak: 0 }],
  ])('Legends: Arceus %j', (legacy, choices) => {
    expect(ruleStateFrom(pla, {}, legacy)).toEqual({ source: 'wild', choices: { wild: choices } });
  });

  it.each([
    [{ charm: true, sparkling: 3 }, { charm: 1, sparkling: 3 }],
    [{ sparkling: 4 }, { charm: 0, sparkling: 0 }],
  ])('Z-A %j', (legacy, choices) => {
    expect(ruleStateFrom(za, {}, legacy)).toEqual({ source: 'wild', choices: { wild: choices } });
  });

  it('prefers a saved entry and ignores unreadable values', () => {
    expect(ruleStateFrom(pla, { pla: { source: 'nope', choices: { wild: { charm: 9 } } } }, { charm: false })).toEqual({ source: 'wild', choices: { wild: { charm: 1 } } });
    expect(ruleStateFrom(pla, 'junk', 'junk')).toEqual({ source: 'wild', choices: {} });
  });

  it('reads them from the page store when the panel opens', () => {
    storage.setItem(PLA_ODDS_STORAGE_KEY, JSON.stringify({ charm: true, research10: true, perfect: true, outbreak: 'mmo' }));
    storage.setItem(ZA_ODDS_STORAGE_KEY, '{');
    expect(text(mount('pla'), '.odds-headline')).toBe('判定 19 次　闪光概率 1/216（0.463%）');
    expect(text(mount('za'), '.odds-headline')).toBe('判定 1 次　闪光概率 1/4096（0.0244%）');
  });
});

describe('Scarlet/Violet tool', () => {
  it('shows 1/512 for charm, an outbreak of 60 or more and sparkling Lv.3', () => {
    const area = document.createElement('div');
    document.body.appendChild(area);
    renderSvShinyOddsPanel(area);
    expect(text(area, '.mark-calculator h3')).toBe('证章概率计算器');
    area.querySelector<HTMLElement>('[data-sv-tab="shiny"]')!.click();
    const pane = area.querySelector<HTMLElement>('[data-sv-pane="shiny"]')!;
    check(pane, 'charm');
    check(pane, 'outbreak', 3);
    check(pane, 'sparkling', 3);
    expect(text(pane, '.odds-headline')).toBe('判定 8 次　闪光概率 1/512（0.195%）');
    expect(pane.querySelector('.odds-chips')).toBeNull();
  });

  it('opens on the mark tab with the counter card targets', () => {
    setToolHandover('sv-shiny-odds', { count: 40, source: '', label: '皮卡丘', tab: 'mark', marks: [{ names: ['大个子之证', '上钩之证'], count: 1 }, { names: ['大个子之证'], count: 2 }] });
    const area = document.createElement('div');
    renderSvShinyOddsPanel(area);
    expect([...area.querySelectorAll('[data-mark-entry] option')].map((o) => o.textContent)).toEqual(['大个子之证＋上钩之证 ×1', '大个子之证 ×2']);
    expect(text(area, '[data-mark-result]')).toBe('期望只数该目标暂无估算规则');
    const select = area.querySelector<HTMLSelectElement>('[data-mark-entry]')!;
    select.value = '1';
    select.dispatchEvent(new Event('change', { bubbles: true }));
    expect(area.querySelector<HTMLSelectElement>('[data-mark-target]')!.value).toBe('size');
    expect(text(area, '[data-mark-result]')).toBe('目标数量2 只期望只数约 33,024 只当前进度40 只');
  });

  it('expects 2800 Pokémon for one chosen personality mark', () => {
    const rows = markResultRows({ target: 'personality-one', titleLevel: 0, charm: false, birthday: false, weather: false, withSize: 0, entryIndex: 0, supported: true, encounters: 0 }, undefined);
    expect(rows[1]).toEqual(['期望只数', '约 2,800 只']);
  });
});

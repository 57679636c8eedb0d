// @vitest-environment jsdom
import { cardMenuEntries, cardName, registerCardMenuEntries } from '../../src/app/card-menu';
import { formatStatusLine, NO_RECORDS_TEXT } from '../../src/app/status-line';

function card(html: string, className = 'pokemon-card'): HTMLElement {
  const element = document.createElement('div');
  element.className = className;
  element.innerHTML = html;
  return element;
}

describe('card menu', () => {
  it.each([
    ['<span class="card-name">  皮卡丘\n (搭档) </span><h3>x</h3>', '皮卡丘 (搭档)'],
    ['<h4>钥石</h4><strong>重要</strong>', '钥石'],
    ['<img alt="">', ''],
  ])('names %j as %j', (html, name) => {
    expect(cardName(card(html))).toBe(name);
  });

  it('falls back to the aria-label', () => {
    const element = card('<img alt="">');
    element.setAttribute('aria-label', '大师球');
    expect(cardName(element)).toBe('大师球');
  });

  it('orders entries and leaves 打开 off game cards', () => {
    registerCardMenuEntries((c) => (c.classList.contains('pokemon-card') ? [{ label: '喜欢 ♥', order: 60, run: () => {} }, { label: '编辑这张卡', order: 10, run: () => {} }] : []));
    expect(cardMenuEntries(card('<h3>A</h3>')).map((e) => e.label)).toEqual(['打开', '编辑这张卡', '喜欢 ♥', '复制名字']);
    expect(cardMenuEntries(card('<h3>朱</h3>', 'home-game-card')).map((e) => e.label)).toEqual(['复制名字']);
  });
});

describe('status line', () => {
  it.each([
    [{ cards: 0, species: 0, shinySpecies: 0, games: 0, hunts: 0 }, NO_RECORDS_TEXT],
    [{ cards: 12345, species: 300, shinySpecies: 12, nationalLit: 300, nationalTotal: 1025, games: 3, hunts: 0 }, '编辑卡 12,345 张 · 收集 300 种 · 闪光 12 种 · 全国图鉴 300/1,025 · 游戏 3 款'],
    [{ cards: 0, species: 0, shinySpecies: 0, games: 0, hunts: 4 }, '编辑卡 0 张 · 收集 0 种 · 闪光 0 种 · 游戏 0 款 · 狩猎 4 次'],
  ])('%j', (figures, text) => {
    expect(formatStatusLine(figures)).toBe(text);
  });
});

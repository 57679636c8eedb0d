// @vitest-environment jsdom
// The results are drawn again when a slower source arrives: a hit the user is
// pressing at that moment must stay the same element, or the click is lost.
import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { openQuickNav, resetQuickNavForTests } from './panel';
import { registerSearchSource } from './sources';
import type { SearchItem } from './search';

const opened: string[] = [];
const item = (group: SearchItem['group'], title: string): SearchItem => ({ group, names: [title], title, open: () => opened.push(title) });

let finishMoves: () => void = () => {};
let movesReady = false;
registerSearchSource({ group: 'pokemon', items: () => [item('pokemon', '雷丘'), item('pokemon', '雷丘 · 阿罗拉的样子')] });
registerSearchSource({
  group: 'moves',
  load: () => new Promise<void>((resolve) => { finishMoves = () => { movesReady = true; resolve(); }; }),
  items: () => (movesReady ? [item('moves', '雷丘之拳')] : []),
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

async function search(text: string): Promise<void> {
  const input = document.getElementById('quickNavSearch') as HTMLInputElement;
  input.value = text;
  input.dispatchEvent(new Event('input'));
  await new Promise((resolve) => setTimeout(resolve, 150));
}

beforeEach(() => {
  configureStorage({ storage: new MemoryStorage() });
  resetQuickNavForTests();
  opened.length = 0;
  movesReady = false;
});

describe('the quick navigation results', () => {
  it('keeps the hit under the pointer when a slower group arrives, and shows the new group', async () => {
    openQuickNav();
    await search('雷丘');
    const pressed = document.querySelector<HTMLElement>('[data-group="pokemon"] .quick-nav-hit')!;
    expect(document.querySelector('[data-group="moves"] .quick-nav-note')?.textContent).toBe('正在读取…');
    finishMoves();
    await flush();
    expect(document.querySelector('[data-group="moves"] .quick-nav-hit-title')?.textContent).toBe('雷丘之拳');
    expect(document.querySelector('[data-group="moves"] .quick-nav-note')).toBeNull();
    expect(pressed.isConnected).toBe(true);
    expect(document.querySelector('[data-group="pokemon"] .quick-nav-hit')).toBe(pressed);
    pressed.click();
    expect(opened).toEqual(['雷丘']);
  });

  it('draws a changed search anew, in group order', async () => {
    openQuickNav();
    await search('雷丘');
    finishMoves();
    await flush();
    const groups = () => Array.from(document.querySelectorAll<HTMLElement>('#quickNavBody > *')).map((el) => el.dataset.group ?? el.className);
    expect(groups()).toEqual(['pokemon', 'moves']);
    await search('之拳');
    await flush();
    expect(groups()).toEqual(['moves']);
    await search('没有这个');
    await flush();
    expect(groups()).toEqual(['quick-nav-empty']);
    expect(document.querySelector('.quick-nav-empty')?.textContent).toContain('没有找到「没有这个」');
  });
});

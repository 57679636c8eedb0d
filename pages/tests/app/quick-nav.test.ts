// @vitest-environment jsdom
import { configureStorage } from '../../src/shared/storage';
import { MemoryStorage } from '../../src/shared/storage/memory-storage';
import { configureFetch } from '../../src/shared/data/fetch';
import { loadStartupData } from '../../src/shared/data/loader';
import { resetLazyLoadersForTests } from '../../src/shared/data/lazy';
import { bindQuickNavPanel, openQuickNav, resetQuickNavForTests } from '../../src/app/quick-nav/panel';
import { registerBuiltInSources, registerSpeciesCardExtras } from '../../src/app/quick-nav/sources';
import { openSearchTarget } from '../../src/app/quick-nav/open';
import { fixtureFetch } from '../fixtures/fixture-fetch';
import { loadIndexBody } from '../fixtures/load-index';

async function type(text: string): Promise<void> {
  const input = document.getElementById('quickNavSearch') as HTMLInputElement;
  input.value = text;
  input.dispatchEvent(new Event('input'));
  await vi.advanceTimersByTimeAsync(130);
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
}

beforeAll(async () => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  loadIndexBody();
  configureStorage({ storage: new MemoryStorage() });
  configureFetch(fixtureFetch());
  await loadStartupData();
  registerBuiltInSources(openSearchTarget);
  bindQuickNavPanel();
  Element.prototype.scrollIntoView = () => {};
});
beforeEach(() => {
  vi.useFakeTimers();
  resetQuickNavForTests();
  resetLazyLoadersForTests();
});
afterEach(() => vi.useRealTimers());

describe('quick navigation search', () => {
  it('finds 皮卡丘 and opens it in the Pokédex', async () => {
    openQuickNav();
    await type('皮卡丘');
    const titles = Array.from(document.querySelectorAll('[data-group="pokemon"] .quick-nav-hit-title')).map((t) => t.textContent);
    expect(titles[0]).toBe('皮卡丘');
    (document.querySelector('[data-group="pokemon"] .quick-nav-hit') as HTMLElement).click();
    expect(document.getElementById('quickNavPanel')!.hidden).toBe(true);
    expect(document.getElementById('pokedexContent')!.hidden).toBe(false);
    expect(document.getElementById('detailDrawer')!.classList.contains('open')).toBe(true);
    expect(document.querySelector('#detailContent .fallback-detail-name')!.textContent).toBe('皮卡丘');
  });

  it('appends the registered species-card extras to the card a species hit opens, leaving out a failing one', async () => {
    const seen: Array<[number, number]> = [];
    registerSpeciesCardExtras(() => {
      throw new Error('坏掉的附加内容');
    });
    registerSpeciesCardExtras((speciesId, formIndex) => {
      seen.push([speciesId, formIndex]);
      return `<button type="button" class="test-extra">#${speciesId}/${formIndex}</button>`;
    });
    openQuickNav();
    await type('皮卡丘');
    (document.querySelector('[data-group="pokemon"] .quick-nav-hit') as HTMLElement).click();
    expect(seen).toEqual([[25, 0]]);
    const extras = document.querySelector('#detailContent .fallback-detail .fallback-detail-extras')!;
    expect(Array.from(extras.children).map((c) => c.textContent)).toEqual(['#25/0']);
  });

  it('moves the highlight with the arrow keys, wrapping, and opens with Enter', async () => {
    openQuickNav();
    await type('丘');
    const input = document.getElementById('quickNavSearch')!;
    const hits = () => Array.from(document.querySelectorAll<HTMLElement>('.quick-nav-hit'));
    expect(hits()[0].classList.contains('is-highlighted')).toBe(true);
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', bubbles: true }));
    expect(hits().at(-1)!.classList.contains('is-highlighted')).toBe(true);
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    expect(document.getElementById('quickNavPanel')!.hidden).toBe(true);
  });

  it('says what was not found, escaped, and that the lazy data failed', async () => {
    openQuickNav();
    await type('<img src=x onerror=1>');
    const body = document.getElementById('quickNavBody')!;
    expect(body.querySelector('img')).toBeNull();
    expect(body.textContent).toContain('资料读取失败，重新输入可重试。');
    await type('不存在的东西');
    expect(body.textContent).toContain('没有找到「不存在的东西」。');
  });

  it('is never shown while the login overlay is up', () => {
    document.documentElement.setAttribute('data-locked', 'true');
    openQuickNav();
    expect(document.getElementById('quickNavPanel')).toBeNull();
    document.documentElement.removeAttribute('data-locked');
  });
});

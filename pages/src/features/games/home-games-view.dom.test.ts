// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import {
  CUSTOM_STORAGE_KEY, GAME_ID_STORAGE_KEY, HOME_GAMES_SHOW_ALL_KEY, HOME_GAMES_SORT_KEY, configureStorage, setStorageScope,
} from '../../shared/storage';
import { EMPTY_STARTUP_DATASETS, buildLookups, setDataLookups } from '../../shared/data/lookups';
import { resetToastsForTests } from '../../shared/ui/toast';
import { setCardData } from '../custom-cards/card-data';
import { DATA, ballKeyOf } from '../custom-cards/fixtures/datasets';
import { closeTrainerIdModal, loadCards, loadGameSaves, resetCardStore, resetGameSaves } from '../custom-cards';
import { EMPTY_FILTERED_TEXT, EMPTY_TEXT, findGameCard, renderGames, resetGamesViewState } from './home-games-view';
import { HIGHLIGHT_MS, REVEAL_RETRIES_MAX, revealGameTitle, type RevealTimers } from './reveal';
import { gameCardMenuEntries } from './index';

const UID = '000042';
const $ = <T extends HTMLElement>(selector: string): T => document.querySelector<T>(selector)!;
const section = (): HTMLElement => $('#gamesContent');
const shownTitles = (): string[] => [...document.querySelectorAll<HTMLElement>('.home-game-card')].map((c) => c.dataset.gameTitle ?? '');

const save = (id: string, label = 'Ash', hours = 1) => ({ id, label, language: 'CHS', hours, createdAt: 1 });
const card = (id: string, extra: Record<string, unknown>) => ({
  id, createdAt: 1, updatedAt: 1, pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu', iconKey: '0:default',
  iconImage: 'images/025_pikachu_default.png', work: '朱', gameId: '000123', gender: '雄', shiny: 'shiny', ballKey: ballKeyOf('精灵球'),
  ribbons: [], ...extra,
});

function start(entries: Record<string, string>, uid = UID): MemoryStorage {
  const storage = new MemoryStorage(entries);
  configureStorage({ storage });
  setStorageScope(uid);
  resetGameSaves();
  loadGameSaves(true);
  resetCardStore();
  loadCards();
  resetGamesViewState();
  renderGames(section());
  return storage;
}

function manualTimers(): RevealTimers & { run(): void; pending: number } {
  let queue: (() => void)[] = [];
  return {
    setTimeout: (run) => { queue.push(run); return queue.length; },
    clearTimeout: () => undefined,
    run() { const now = queue; queue = []; now.forEach((f) => f()); },
    get pending() { return queue.length; },
  };
}

beforeEach(() => {
  Element.prototype.scrollIntoView = function scrollIntoView(): void {};
  document.body.innerHTML = `<nav class="mode-nav"><button data-view="games"></button></nav>
    <aside id="gamesFilters"></aside>
    <section id="gamesContent"><div data-list-head></div><div data-view-body></div></section>
    <div id="trainerIdModal" hidden></div>`;
  closeTrainerIdModal();
  resetToastsForTests();
  setCardData(DATA);
});

describe('stored preferences', () => {
  it.each<{ name: string; uid: string; entries: Record<string, string>; showAll: boolean; sort: string }>([
    { name: 'own values', uid: UID, entries: { [`${HOME_GAMES_SHOW_ALL_KEY}:${UID}`]: '0', [`${HOME_GAMES_SORT_KEY}:${UID}`]: 'gen-desc' }, showAll: false, sort: 'gen-desc' },
    { name: '000001 falls back to the bare keys', uid: '000001', entries: { [HOME_GAMES_SHOW_ALL_KEY]: '0', [HOME_GAMES_SORT_KEY]: 'gen-asc' }, showAll: false, sort: 'gen-asc' },
    { name: 'another profile ignores the bare keys', uid: UID, entries: { [HOME_GAMES_SHOW_ALL_KEY]: '0', [HOME_GAMES_SORT_KEY]: 'gen-asc' }, showAll: true, sort: 'added' },
    { name: 'unreadable values give the defaults', uid: UID, entries: { [`${HOME_GAMES_SHOW_ALL_KEY}:${UID}`]: 'maybe', [`${HOME_GAMES_SORT_KEY}:${UID}`]: '{}' }, showAll: true, sort: 'added' },
  ])('$name', ({ uid, entries, showAll, sort }) => {
    start(entries, uid);
    expect($('[data-games-show-all]').getAttribute('aria-checked')).toBe(String(showAll));
    expect($<HTMLSelectElement>('[data-games-sort]').value).toBe(sort);
    expect(shownTitles()).toHaveLength(showAll ? 41 : 0);
  });

  it('stores the sort and show-all at once, and a failed write changes nothing visible', () => {
    const storage = start({ [`${GAME_ID_STORAGE_KEY}:${UID}`]: JSON.stringify({ 朱: { ids: [save('000123')], defaultId: '000123' } }) });
    const sort = $<HTMLSelectElement>('[data-games-sort]');
    sort.value = 'gen-desc';
    sort.dispatchEvent(new Event('change', { bubbles: true }));
    $('[data-games-show-all]').click();
    expect(storage.getItem(`${HOME_GAMES_SORT_KEY}:${UID}`)).toBe('gen-desc');
    expect(storage.getItem(`${HOME_GAMES_SHOW_ALL_KEY}:${UID}`)).toBe('0');
    expect(shownTitles()).toEqual(['朱']);
    storage.failWrites = () => true;
    $('[data-games-show-all]').click();
    expect(shownTitles()).toHaveLength(41);
    expect(document.querySelectorAll('.toast')).toHaveLength(0);
  });
});

describe('the grid', () => {
  it('keeps the focus on the chip, switch or select that was used', () => {
    start({});
    for (const selector of ['[data-games-platform="NDS"]', '[data-games-show-all]', '[data-games-reset]']) {
      $(selector).focus();
      $(selector).click();
      expect(document.activeElement).toBe($(selector));
    }
  });

  it('shows the empty states', () => {
    start({ [`${HOME_GAMES_SHOW_ALL_KEY}:${UID}`]: '0' });
    expect($('.home-games-empty').textContent).toBe(EMPTY_TEXT);
    $('[data-games-show-all]').click();
    $('[data-games-platform="SWITCH 2"]').click();
    expect($('.home-games-empty').textContent).toBe(EMPTY_FILTERED_TEXT);
    $('[data-games-reset]').click();
    expect(shownTitles()).toHaveLength(41);
  });

  it('counts complete cards only, escapes save labels and draws a cartridge without a cover', () => {
    start({
      [`${GAME_ID_STORAGE_KEY}:${UID}`]: JSON.stringify({
        朱: { ids: [save('000123', '<img src=x onerror=alert(1)>'), save('000124')], defaultId: '000123' },
      }),
      [`${CUSTOM_STORAGE_KEY}:${UID}`]: JSON.stringify([card('a', {}), card('b', { shiny: 'normal' }), card('c', { gender: '' })]),
    });
    const face = findGameCard('朱')!;
    expect([...face.querySelectorAll('.home-game-stat-value')].map((v) => v.textContent)).toEqual(['2h', '2', '1']);
    expect(face.querySelector('.home-game-id-label')!.textContent).toBe('<img src=x onerror=alert(1)>');
    expect(face.querySelector('img')).toBeNull();
    expect(face.querySelector('.home-game-id-more')!.textContent).toBe('共 2 个 ID');
    expect(face.querySelector('.home-game-cartridge-label')!.textContent).toBe('朱');
    expect($('.home-games-strip').textContent!.replace(/\s+/g, '')).toBe('已登记作品1存档2编辑卡2其中闪光1');
    expect($('.home-games-strip [title]').getAttribute('title')).toBe('另有 1 张未补齐的编辑卡，不计入');
    expect(findGameCard('紫')!.classList.contains('home-game-card--unrecorded')).toBe(true);
    expect(findGameCard('紫')!.querySelector('.home-game-id-btn')!.textContent).toBe('+ 登记训练家 ID');
    expect(findGameCard('宝可梦GO')!.getAttribute('title')).toBe('双击查看 / 添加HOME ID');
  });

  it('shows a cover when the dataset has one, and the cartridge when it does not load', () => {
    setDataLookups(buildLookups({ ...EMPTY_STARTUP_DATASETS, gameCovers: { games: [{ work: '剑', key: 'sword', local: 'game_covers_52poke/sword.png' }] } }));
    start({});
    const img = findGameCard('剑')!.querySelector('img')!;
    expect(img.getAttribute('alt')).toBe('剑 封面');
    expect(img.getAttribute('loading')).toBe('lazy');
    img.dispatchEvent(new Event('error'));
    expect(findGameCard('剑')!.querySelector('img')).toBeNull();
    expect(findGameCard('剑')!.querySelector('.home-game-cartridge')).not.toBeNull();
    setDataLookups(buildLookups(EMPTY_STARTUP_DATASETS));
  });

  it('opens the trainer-ID modal on a double click, on Enter and from the ID button, but not from the favourite button', async () => {
    start({ [`${GAME_ID_STORAGE_KEY}:${UID}`]: JSON.stringify({ 剑: { ids: [save('000123')], defaultId: '000123' } }) });
    const open = (): string | null => ($('#trainerIdModal').hidden ? null : $('#trainerIdModal h3').textContent);
    // The modal's code loads on first use, so it opens a moment later.
    const settle = () => new Promise((resolve) => setTimeout(resolve, 20));
    findGameCard('剑')!.querySelector('.home-game-fav')!.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    await settle();
    expect(open()).toBeNull();
    findGameCard('剑')!.querySelector('.home-game-title')!.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    await expect.poll(open).toBe('剑');
    closeTrainerIdModal();
    findGameCard('盾')!.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
    await settle();
    expect(open()).toBeNull();
    findGameCard('盾')!.click();
    await expect.poll(open).toBe('盾');
    closeTrainerIdModal();
    findGameCard('宝可梦GO')!.querySelector<HTMLElement>('[data-games-ids]')!.click();
    await expect.poll(open).toBe('宝可梦HOME');
    const input = $<HTMLInputElement>('#trainerIdInput');
    input.value = '42';
    $<HTMLInputElement>('#trainerIdLabel').value = 'Red';
    $('[data-tid-action="add"]').click();
    expect(findGameCard('宝可梦GO')!.querySelector('.home-game-id')!.textContent).toContain('HOME ID');
    expect(findGameCard('宝可梦HOME')!.querySelector('.home-game-stamp')).toBeNull();
    closeTrainerIdModal();
    await Promise.resolve();
    expect(document.activeElement).toBe(findGameCard('宝可梦GO'));
  });

  it('offers 编辑训练家 ID on every game card and 喜欢 only on registered ones', () => {
    start({ [`${GAME_ID_STORAGE_KEY}:${UID}`]: JSON.stringify({ 剑: { ids: [save('000123')], defaultId: '000123' } }) });
    expect(gameCardMenuEntries(findGameCard('剑')!).map((e) => e.label)).toEqual(['编辑训练家 ID', '喜欢 ♥']);
    expect(gameCardMenuEntries(findGameCard('盾')!).map((e) => e.label)).toEqual(['编辑训练家 ID']);
    expect(gameCardMenuEntries(document.createElement('div'))).toEqual([]);
  });
});

describe('revealing a title', () => {
  const hidden = { [`${HOME_GAMES_SHOW_ALL_KEY}:${UID}`]: '0', [`${GAME_ID_STORAGE_KEY}:${UID}`]: JSON.stringify({ 剑: { ids: [save('000123')], defaultId: '000123' } }) };

  it('clears the filters, draws an unregistered title, highlights it for 2 s, and the next filter change hides it', async () => {
    start(hidden);
    $('[data-games-platform="GB"]').click();
    expect(shownTitles()).toEqual([]);
    const timers = manualTimers();
    const found = await revealGameTitle('红', () => renderGames(section()), timers);
    expect(found).toBe(true);
    const face = findGameCard('红')!;
    expect(face.classList.contains('jump-highlight')).toBe(true);
    expect(face.querySelector('.home-game-stamp')!.textContent).toBe('未登记');
    expect(shownTitles()).toEqual(['剑', '红']);
    expect($('[data-games-platform=""]').getAttribute('aria-pressed')).toBe('true');
    timers.run();
    expect(face.classList.contains('jump-highlight')).toBe(false);
    expect(HIGHLIGHT_MS).toBe(2000);
    $('[data-games-generation="8"]').click();
    $('[data-games-generation=""]').click();
    expect(shownTitles()).toEqual(['剑']);
  });

  it.each([
    { name: 'drawn after three retries', drawAfter: 3, found: true, retries: 3 },
    { name: 'drawn on the last retry', drawAfter: REVEAL_RETRIES_MAX, found: true, retries: REVEAL_RETRIES_MAX },
    { name: 'never drawn: gives up after ten retries', drawAfter: Infinity, found: false, retries: REVEAL_RETRIES_MAX },
  ])('$name', async ({ drawAfter, found, retries }) => {
    start(hidden);
    const timers = manualTimers();
    let ticks = 0;
    const result = revealGameTitle('蓝', () => undefined, timers);
    while (timers.pending) {
      ticks += 1;
      if (ticks === drawAfter) renderGames(section());
      timers.run();
      if (findGameCard('蓝')?.classList.contains('jump-highlight')) break;
    }
    expect(await result).toBe(found);
    expect(ticks).toBe(retries);
  });
});

import { describe, expect, it } from 'vitest';
import {
  KNOWN_TITLES, UNKNOWN_WORK, countCardsByTitle, filterTitles, formatStat, isLongTitle, playHours, readSort,
  registeredTitles, sortTitles, stepTitle, titleSelectOptions, titlesWithCards,
  type GamesFilters, type GamesSort, type SavesByTitle,
} from './titles';

const HOME = '宝可梦HOME';
const GO = '宝可梦GO';

function saves(...titles: string[]): SavesByTitle {
  return Object.fromEntries(titles.map((t, i) => [t, { ids: [{ id: String(100000 + i), label: '', hours: 1 }], defaultId: String(100000 + i) }]));
}

describe('which titles get a game card', () => {
  it.each([
    { name: 'registered titles only', saves: saves('剑'), cards: [], showAll: false, reveal: '', expected: ['剑'] },
    { name: 'HOME brings GO', saves: saves(HOME), cards: [], showAll: false, reveal: '', expected: [HOME, GO] },
    { name: 'a GO card brings GO without saves', saves: {}, cards: [{ work: GO }], showAll: false, reveal: '', expected: [GO] },
    { name: 'a title only on cards gets no card', saves: saves('剑'), cards: [{ work: '盾' }, { work: '盾 扩展票' }, { work: '' }], showAll: false, reveal: '', expected: ['剑'] },
    { name: 'a save entry with no saves is not registered', saves: { 剑: { ids: [], defaultId: '' } }, cards: [], showAll: false, reveal: '', expected: [] },
    { name: 'the revealed title', saves: {}, cards: [], showAll: false, reveal: '红', expected: ['红'] },
    { name: 'an unknown revealed title', saves: {}, cards: [], showAll: false, reveal: '风', expected: [] },
  ])('$name', ({ saves: s, cards, showAll, reveal, expected }) => {
    expect(titlesWithCards({ saves: s, cards, showAll, reveal })).toEqual(expected);
  });

  it('shows all 41 titles with show-all, once each', () => {
    const titles = titlesWithCards({ saves: saves(HOME, '剑'), cards: [{ work: GO }], showAll: true, reveal: '红' });
    expect(titles).toHaveLength(41);
    expect(new Set(titles)).toEqual(new Set(KNOWN_TITLES));
  });

  it('lists the registered titles in the store order, GO right after HOME', () => {
    expect(registeredTitles(saves('朱', HOME, '红'))).toEqual(['朱', HOME, GO, '红']);
  });
});

describe('counts per title', () => {
  const cards = [
    { work: '盾 扩展票', shiny: 'shiny' }, { work: '盾', shiny: 'normal' }, { work: '朱／紫 零之秘宝', shiny: 'shiny' },
    { work: '紫 零之秘宝', shiny: 'normal' }, { work: '', shiny: 'shiny' }, { shiny: 'normal' }, { work: GO, shiny: 'shiny' },
    { work: '风', shiny: 'shiny' },
  ];

  it.each([
    ['盾', { cards: 2, shiny: 1 }],
    ['剑', undefined],
    ['朱', { cards: 1, shiny: 1 }],
    ['紫', { cards: 1, shiny: 0 }],
    [UNKNOWN_WORK, { cards: 2, shiny: 1 }],
    [GO, { cards: 1, shiny: 1 }],
    [HOME, undefined],
    ['风', { cards: 1, shiny: 1 }],
  ])('%s', (title, expected) => {
    expect(countCardsByTitle(cards).get(title)).toEqual(expected);
  });

  it('leaves out the cards the rule does not count', () => {
    const counts = countCardsByTitle(cards, (card) => card.work !== '盾');
    expect(counts.get('盾')).toEqual({ cards: 1, shiny: 1 });
  });
});

describe('sorting', () => {
  const store = saves('朱', HOME, '剑');
  const shown = ['红', GO, '剑', HOME, '朱', '盾', 'X'];
  it.each<[GamesSort, string[]]>([
    ['added', ['朱', HOME, GO, '剑', '红', 'X', '盾']],
    ['gen-asc', ['红', 'X', '剑', '盾', '朱', HOME, GO]],
    ['gen-desc', ['朱', '盾', '剑', 'X', '红', HOME, GO]],
  ])('%s', (sort, expected) => {
    expect(sortTitles(shown, sort, store)).toEqual(expected);
  });

  it('puts a title outside the catalogue after GO', () => {
    expect(sortTitles(['风', GO, HOME], 'gen-desc', {})).toEqual([HOME, GO, '风']);
    expect(sortTitles(['风', GO, '红'], 'added', {})).toEqual(['红', GO, '风']);
  });

  it.each([['gen-asc', 'gen-asc'], ['gen-desc', 'gen-desc'], ['added', 'added'], ['newest', 'added'], [null, 'added'], [3, 'added']])(
    'reads the stored %s as %s', (stored, expected) => {
      expect(readSort(stored)).toBe(expected);
    });
});

describe('filters', () => {
  const titles = ['红', '剑', '盾', HOME, GO, '朱'];
  const registered = new Set(['剑', HOME, GO]);
  const favorites = new Set(['剑', '红', GO]);
  const ctx = { registered, isFavorite: (t: string) => favorites.has(t) };
  const none: GamesFilters = { favoritesOnly: false, platform: '', generation: '', title: '' };

  it.each<[string, Partial<GamesFilters>, string[]]>([
    ['favourites keep registered favourites only', { favoritesOnly: true }, ['剑', GO]],
    ['platform NS', { platform: 'SWITCH' }, ['剑', '盾', '朱']],
    ['platform APP', { platform: 'APP' }, [HOME]],
    ['platform NS2 has no title', { platform: 'SWITCH 2' }, []],
    ['generation 8', { generation: '8' }, ['剑', '盾']],
    ['generation HOME', { generation: HOME }, [HOME]],
    ['generation GO', { generation: GO }, [GO]],
    ['one title', { title: '盾' }, ['盾']],
    ['all at once', { favoritesOnly: true, platform: 'SWITCH', generation: '8' }, ['剑']],
  ])('%s', (_name, change, expected) => {
    expect(filterTitles(titles, { ...none, ...change }, ctx)).toEqual(expected);
  });

  it('lists the title select registered first, then by generation, no generation last', () => {
    expect(titleSelectOptions(['朱', GO, '红', HOME, '剑', '盾'], registered)).toEqual(['剑', HOME, GO, '红', '盾', '朱']);
  });

  it.each<[string, 1 | -1, string]>([['', 1, '红'], ['红', 1, '剑'], ['剑', 1, ''], ['', -1, '剑'], ['红', -1, ''], ['gone', 1, '红']])(
    'steps from "%s" by %i to "%s"', (current, step, expected) => {
      expect(stepTitle(['红', '剑'], current, step)).toBe(expected);
    });
});

describe('the card face', () => {
  it.each([
    [[{ hours: 12.9 }, { hours: 3 }], 15],
    [[{ hours: -4 }, { hours: 40000 }], 29999],
    [[{ hours: Number.NaN }], 0],
    [[{ hours: 29999 }, { hours: 29999 }], 59998],
    [[], 0],
  ])('play time of %j is %i', (list, expected) => {
    expect(playHours(list.map((s) => ({ id: '1', label: '', ...s })))).toBe(expected);
  });

  it.each([
    [0, 'h', { text: '0', plus: false, dim: true, tooltip: '' }],
    [999, 'h', { text: '999', plus: false, dim: false, tooltip: '' }],
    [1000, '', { text: '1000', plus: false, dim: false, tooltip: '1000' }],
    [9999, 'h', { text: '9999', plus: false, dim: false, tooltip: '9999h' }],
    [12000, 'h', { text: '9999', plus: true, dim: false, tooltip: '12000h' }],
    [59998, '', { text: '9999', plus: true, dim: false, tooltip: '59998' }],
  ])('writes %i%s', (value, suffix, expected) => {
    expect(formatStat(value, suffix)).toEqual(expected);
  });

  it.each([['欧米伽红宝石', false], ['阿尔法蓝宝石', false], ["Let's Go! 皮卡丘", true], ['宝可梦HOME', false], ['ABCDEFGHIJKLMN', true], ['ABCDEFGHIJKLM', false]])(
    '%s is long: %s', (title, expected) => {
      expect(isLongTitle(title)).toBe(expected);
    });
});

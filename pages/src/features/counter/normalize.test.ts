import { describe, expect, it } from 'vitest';
import { canonicalCounterKey, parseCounterKey, rewriteCounterKeyTarget } from './key';
import { normalizeCounterCard, normalizeCounterCards, normalizeTemplates, normalizeTrash } from './normalize';

const rowsOf = (value: unknown, version: string, mode: string) =>
  normalizeCounterCard(value, version, mode)?.rows.map((r) => ('type' in r ? `${r.id}:note` : `${r.id}:${r.label}:${r.count}:${r.step}`));

describe('card normalisation', () => {
  it.each([
    ['bare count moves to the shiny row', { count: 5 }, 'sv', 'cooking', ['shiny:闪光:5:1', 'mark:证章:0:1']],
    ['bare count without a shiny row goes to the first row', { count: 7 }, 'swsh', 'fixed_sl', ['count:次数:7:1', 'mark:证章:0:1']],
    [
      'a duplicate row id is dropped',
      { rows: [{ id: 'shiny', count: 3 }, { id: 'shiny', count: 9 }, { id: 'mark', count: 1 }] },
      'sv', 'cooking', ['shiny:闪光:3:1', 'mark:证章:1:1'],
    ],
    [
      'rows without a string id are dropped, built-in labels come from the catalogue',
      { rows: [{ count: 3 }, { id: 4 }, { id: 'count', label: '改名', count: 2, step: 5 }] },
      'za', 'other', ['count:次数:2:5', 'shiny:闪光:0:1'],
    ],
    [
      'missing built-in rows are inserted at their catalogue place',
      { rows: [{ id: 'c-a', label: 'A', count: 1 }, { id: 'mark', count: 2 }] },
      'sv', 'cooking', ['shiny:闪光:0:1', 'c-a:A:1:1', 'mark:证章:2:1'],
    ],
    [
      'retired Sword/Shield rows are dropped whatever their count',
      { rows: [{ id: 'count', count: 4 }, { id: 'encounter', count: 8 }, { id: 'curry', count: 1 }, { id: 'shiny', count: 2 }] },
      'swsh', 'curry', ['count:次数:4:1'],
    ],
    [
      'a non-zero fishing mark row becomes a free row',
      { rows: [{ id: 'count', count: 4 }, { id: 'shiny', count: 0 }, { id: 'mark', count: 3 }] },
      'swsh', 'fishing', ['count:次数:4:1', 'shiny:闪光:0:1', 'c-fishing-mark:证章:3:1'],
    ],
    [
      'a built-in-like row that is empty is dropped, a counted one stays as a free row',
      { rows: [{ id: 'shiny', count: 0 }, { id: 'mark', label: '证', count: 2 }] },
      'sv', 'egg', ['eggbox:箱数:0:1', 'mark:证:2:1'],
    ],
    [
      'limits are clamped and labels cut',
      { rows: [{ id: 'count', count: -4, step: 5000 }, { id: 'c-x', label: '  一二三四五六七八九十一二三四五六七八九十一二三四五  ', count: 2.7, step: 0 }] },
      'lgpe', 'other', ['count:次数:0:999', 'shiny:闪光:0:1', 'c-x:一二三四五六七八九十一二三四五六七八九十一二三四:2:1'],
    ],
    [
      'empty free labels read as 自定义 and notes keep their text',
      { rows: [{ id: 'c-y', label: ' ', count: 1 }, { id: 'n-1', type: 'note', text: 'x'.repeat(300) }] },
      'sv', 'custom', ['c-y:自定义:1:1', 'n-1:note'],
    ],
    [
      'a fixed-rows mode keeps only its built-in rows',
      { rows: [{ id: 'count', count: 9 }, { id: 'c-z', label: 'Z', count: 1 }, { id: 'n-2', type: 'note', text: '' }] },
      'pla', 'mmo', ['count:次数:9:1'],
    ],
  ])('%s', (_name, value, version, mode, expected) => {
    expect(rowsOf(value, version, mode)).toEqual(expected);
  });

  it('drops values that are not objects', () => {
    expect(normalizeCounterCard(5, 'sv', 'cooking')).toBeNull();
    expect(normalizeCounterCard([1], 'sv', 'cooking')).toBeNull();
  });

  it('cuts note text to 200 characters', () => {
    const card = normalizeCounterCard({ rows: [{ id: 'n', type: 'note', text: '字'.repeat(250) }] }, 'sv', 'custom');
    expect(card?.rows[0]).toEqual({ id: 'n', type: 'note', text: '字'.repeat(200) });
  });

  it('keeps goal fields only in their valid forms', () => {
    const card = normalizeCounterCard(
      {
        rows: [],
        goal: {
          text: '一二三四五六七八九十',
          done: false,
          doneAt: 5,
          duration: { value: 12.9, unit: 'week' },
          markCounts: { 偶遇之证: 2000, 未知之证: 0, 午夜之证: '3' },
          markCombos: [
            { size: '大个子之证', innate: '偶遇之证', count: 1 },
            { size: '大个子之证', innate: '偶遇之证', count: 4 },
          ],
        },
        cardName: '  很长很长很长很长很长很长很长很长很长很长很长很长很长  ',
        formIndex: 0,
        alpha: true,
        regionKey: 'pla_other:黑曜原野',
        mmoWave: 11,
      },
      'sv',
      'cooking',
    );
    expect(card?.goal).toEqual({
      text: '一二三四五六七八',
      done: false,
      duration: { value: 12, unit: 'min' },
      markCounts: { 偶遇之证: 999, 午夜之证: 3 },
      markCombos: [{ size: '大个子之证', innate: '偶遇之证', count: 1 }],
    });
    expect(card?.cardName).toHaveLength(24);
    expect(card).not.toHaveProperty('formIndex');
    expect(card).not.toHaveProperty('alpha');
    expect(card).not.toHaveProperty('mmoWave');
    expect(card?.regionKey).toBe('pla_alpha:黑曜原野');
  });

  it('forces the locked curry mark', () => {
    const card = normalizeCounterCard(
      { rows: [], goal: { markCounts: { 偶遇之证: 2, 咖喱之证: 3 }, markDone: { 偶遇之证: true }, comboDone: { 'a::b': true } } },
      'swsh',
      'curry',
    );
    expect(card?.goal).toEqual({ markCounts: { 咖喱之证: 3 } });
  });

  it('sets a permutation card count from its ticked labels', () => {
    const card = normalizeCounterCard(
      {
        rows: [{ id: 'count', count: 99 }],
        mmoWave: 9,
        mmoCombos: [
          { id: 'm-1', tail: 2, front: [3, 4], done: ['1G1', 'x', '2'] },
          { id: 'm-1', tail: 2, front: [3, 4], done: ['2'] },
          { id: 'm-2', tail: 2, front: [3, 3], done: ['2'] },
          { id: 'm-3', tail: 4, front: [4, 1], done: ['1G3', '4'], folded: true },
        ],
      },
      'pla',
      'mmo',
    );
    expect(card?.mmoCombos?.map((c) => [c.id, c.done])).toEqual([['m-1', ['2', '1G1']], ['m-3', ['4', '1G3']]]);
    expect(card?.rows).toEqual([{ id: 'count', label: '次数', count: 4, step: 1 }]);
  });

  it('reads the cards map by key and drops malformed keys', () => {
    const cards = normalizeCounterCards({ 'sv::cooking::-1': { count: 5 }, 'sv|cooking|-2': { rows: [] }, 'sv::cooking::0': { rows: [] }, nonsense: {} });
    expect(Object.keys(cards)).toEqual(['sv::cooking::-1']);
    expect(normalizeCounterCards([])).toEqual({});
  });
});

describe('card keys', () => {
  it.each([
    ['sv::cooking::-3', { version: 'sv', mode: 'cooking', target: -3 }],
    ['sv|cooking|-3', { version: 'sv', mode: 'cooking', target: -3 }],
    ['pla::mmo::445', { version: 'pla', mode: 'mmo', target: 445 }],
    ['za|wild_zone|12', { version: 'za', mode: 'wild_zone', target: 12 }],
    ['sv::cooking::0', null],
    ['sv::cooking::1.5', null],
    ['sv::cooking', null],
    ['sv::cooking::-1::x', null],
    ['sv:cooking:-1', null],
    ['sv::<b>::-1', null],
    [42, null],
  ])('%s', (key, expected) => {
    expect(parseCounterKey(key)).toEqual(expected);
  });

  it('reads both forms as one key and keeps the form when re-pointing', () => {
    expect(canonicalCounterKey('sv|egg|-4')).toBe('sv::egg::-4');
    expect(rewriteCounterKeyTarget('sv|egg|-4', -9)).toBe('sv|egg|-9');
    expect(rewriteCounterKeyTarget('sv::egg::-4', -9)).toBe('sv::egg::-9');
  });
});

describe('templates and trash', () => {
  it('reads a legacy list template as the Scarlet/Violet cooking template', () => {
    expect(normalizeTemplates([' 闪光 ', '', 3, '证章'])).toEqual({ 'sv::cooking': ['闪光', '证章'] });
    expect(normalizeTemplates({ 'swsh::egg': Array.from({ length: 40 }, (_, i) => `r${i}`), bad: ['x'] })['swsh::egg']).toHaveLength(32);
  });

  it('keeps at most ten well-formed trash entries', () => {
    const entry = (i: number) => ({ id: `t${i}`, deletedAt: i, name: 'x', index: 0, slot: { slotSeq: i + 1, version: 'sv', mode: 'egg', pokemonId: 1 }, entry: null });
    const trash = normalizeTrash([{ id: 'bad' }, ...Array.from({ length: 12 }, (_, i) => entry(i))]);
    expect(trash).toHaveLength(10);
    expect(trash[0].id).toBe('t0');
  });
});

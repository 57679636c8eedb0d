import { describe, expect, it } from 'vitest';
import type { CounterCard, CounterMmoCombo } from '../counter';
import {
  addBuildSize, backspaceBuild, canConfirmBuild, comboText, confirmBuild, cursorCombo, deleteCombo, moveCursor,
  newPermutationTracker, permutationTicks, quickBarText, setBuildTail, setWaves, sizeAllowed, tickPermutation,
  togglePermutationLabel, undoPermutation, type PermutationTracker,
} from './permutation';

const card = (combos: CounterMmoCombo[] = [], wave: 8 | 9 | 10 = 9): CounterCard => ({
  rows: [{ id: 'count', label: '次数', count: 0, step: 1 }],
  mmoWave: wave,
  mmoWave2: 7,
  mmoCombos: combos,
});
const combo = (id: string, tail: number, front: number[], done: string[] = []): CounterMmoCombo => ({ id, tail, front, done });
const countRow = (c: CounterCard) => (c.rows[0] as { count: number }).count;

describe('building a row', () => {
  it('with first wave 9 and tail 2 the sizes must add up to 7', () => {
    let build = setBuildTail(9, { tail: 0, front: [] }, 2);
    build = addBuildSize(9, build, 4);
    expect(sizeAllowed(9, build, 4)).toBe(false);
    expect(sizeAllowed(9, build, 3)).toBe(true);
    expect(canConfirmBuild(card(), build)).toBe(false);
    build = addBuildSize(9, build, 3);
    expect(build.front).toEqual([4, 3]);
    expect(canConfirmBuild(card(), build)).toBe(true);
    expect(backspaceBuild(build).front).toEqual([4]);
  });

  it('refuses a second row with the same tail and sizes, allows another tail', () => {
    const existing = card([combo('m-a', 2, [4, 3])]);
    expect(canConfirmBuild(existing, { tail: 2, front: [4, 3] })).toBe(false);
    expect(canConfirmBuild(existing, { tail: 2, front: [3, 4] })).toBe(true);
    expect(canConfirmBuild(existing, { tail: 1, front: [4, 4] })).toBe(true);
  });

  it('stops at 60 rows and keeps the waves once rows exist', () => {
    const full = card(Array.from({ length: 60 }, (_, i) => combo(`m-${i}`, 0, [1, 1, 1, 1, 1, 1, 1, 1, 1].slice(0, 9))));
    expect(canConfirmBuild(full, { tail: 1, front: [4, 4] })).toBe(false);
    const confirmed = confirmBuild(card(), { tail: 2, front: [4, 3] }, 'm-new')!;
    expect(confirmed.mmoCombos).toEqual([{ id: 'm-new', tail: 2, front: [4, 3], done: [] }]);
    expect(setWaves(confirmed, 10, 8)).toBe(confirmed);
    expect(setWaves({ rows: [] }, 10, 8)).toMatchObject({ mmoWave: 10, mmoWave2: 8 });
  });

  it('writes a row as its sizes and tail', () => {
    expect(comboText({ front: [4, 3], tail: 2 })).toBe('4-3 ＋ 距离法2只');
    expect(comboText({ front: [4, 4, 1], tail: 0 })).toBe('4-4-1');
    expect(comboText({ front: [], tail: 1 })).toBe('—');
  });
});

describe('ticking', () => {
  function run(start: CounterCard, steps: ((c: CounterCard, t: PermutationTracker) => { card: CounterCard; tracker: PermutationTracker } | null)[]) {
    let c = start;
    let t = newPermutationTracker();
    for (const step of steps) {
      const out = step(c, t);
      if (out) ({ card: c, tracker: t } = out);
    }
    return { card: c, tracker: t };
  }

  it('sets the first unticked label in table order and keeps the count row equal to the ticks', () => {
    const start = card([combo('a', 3, [3, 3], ['2G1']), combo('b', 2, [4, 3])]);
    const { card: c } = run(start, [tickPermutation, tickPermutation]);
    expect(c.mmoCombos![0].done).toEqual(['3', '2G1', '1G2']);
    expect(countRow(c)).toBe(permutationTicks(c));
    expect(countRow(c)).toBe(3);
  });

  it('folds a full row and moves the cursor to the next unfinished row, wrapping to the first', () => {
    const start = card([combo('a', 2, [4, 3]), combo('b', 2, [3, 4], ['2', '1G1']), combo('c', 1, [4, 4])]);
    let { card: c, tracker: t } = run(start, [tickPermutation, tickPermutation]);
    expect(c.mmoCombos![0].folded).toBe(true);
    expect(cursorCombo(c, t)!.id).toBe('c');
    ({ card: c, tracker: t } = run(c, []));
    const step = tickPermutation(c, { ...t, cursorId: 'c' })!;
    expect(step.card.mmoCombos![2]).toMatchObject({ done: ['整组'], folded: true });
    expect(cursorCombo(step.card, step.tracker)!.id).toBe('c'); // nothing unfinished left: stays
    expect(tickPermutation(step.card, step.tracker)).toBeNull();
  });

  it('wraps to the first unfinished row when the rows after are full', () => {
    const start = card([combo('a', 2, [4, 3]), combo('b', 1, [4, 4])]);
    const step = tickPermutation(start, { ...newPermutationTracker(), cursorId: 'b' })!;
    expect(step.tracker.cursorId).toBe('a');
  });

  it('undoes the newest tick still set, then the cursor row’s last label, unfolding the row', () => {
    const start = card([combo('a', 2, [4, 3]), combo('b', 2, [3, 4])]);
    let { card: c, tracker: t } = run(start, [tickPermutation, tickPermutation]);
    expect(c.mmoCombos![0].folded).toBe(true);
    // Untick the newest by hand: the history's top entry is then skipped.
    ({ card: c, tracker: t } = togglePermutationLabel(c, t, 'a', '1G1')!);
    ({ card: c, tracker: t } = undoPermutation(c, t)!);
    expect(c.mmoCombos![0].done).toEqual([]);
    expect(c.mmoCombos![0].folded).toBeUndefined();
    const fromRow = undoPermutation(card([combo('x', 2, [4, 3], ['2', '1G1'])]), newPermutationTracker())!;
    expect(fromRow.card.mmoCombos![0].done).toEqual(['2']);
    expect(countRow(fromRow.card)).toBe(1);
  });

  it('moves the cursor with wrapping and shows the quick bar', () => {
    const start = card([combo('a', 2, [4, 3], ['2']), combo('b', 0, [4, 4, 1])]);
    const t = moveCursor(start, newPermutationTracker(), -1);
    expect(t.cursorId).toBe('b');
    expect(quickBarText(start, t)).toEqual({ row: '4-4-1', next: '下一个 整组', position: '0/1 · 第2/2行' });
    expect(quickBarText(start, moveCursor(start, t, 1))).toEqual({ row: '4-3 ＋ 距离法2只', next: '下一个 1G1', position: '1/2 · 第1/2行' });
  });

  it('deleting a row drops its ticks from the count', () => {
    const start = card([combo('a', 2, [4, 3], ['2']), combo('b', 0, [4, 4, 1], ['整组'])]);
    const step = deleteCombo(start, newPermutationTracker(), 'a')!;
    expect(countRow(step.card)).toBe(1);
  });
});

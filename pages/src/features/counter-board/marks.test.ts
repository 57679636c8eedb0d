import { describe, expect, it } from 'vitest';
import type { CounterCard } from '../counter';
import { addCombo, addMark, markPickerGroups, setComboNumber, setMarkNumber, toggleGoalComboDone, toggleGoalMarkDone } from './marks';

const ALL = ['正午之证', '阴云之证', '降雨之证', '上钩之证', '咖喱之证', '命运之证', '沙尘之证', '宝主之证', '头目之证', '大个子之证', '小不点之证'];
const blank: CounterCard = { rows: [] };

describe('mark picker', () => {
  it.each<[string, string, [string, string[]][]]>([
    ['sv', 'cooking', [['体型证', ['大个子之证', '小不点之证']], ['先天证', ['正午之证', '阴云之证', '降雨之证', '上钩之证', '咖喱之证', '命运之证', '沙尘之证']]]],
    ['swsh', 'fishing', [['天气证', ['阴云之证', '降雨之证', '沙尘之证']], ['其他先天证', ['正午之证', '上钩之证']]]],
    ['swsh', 'fixed_sl', [['天气证', ['阴云之证', '降雨之证', '沙尘之证']], ['其他先天证', ['正午之证', '咖喱之证', '命运之证', '上钩之证']]]],
  ])('%s %s', (version, mode, expected) => {
    expect(markPickerGroups(version, mode, ALL).map((g) => [g.label, g.marks])).toEqual(expected);
  });
});

describe('mark edits', () => {
  it('adds at 1, clamps to 999, removes at 0 with the done flag', () => {
    let card = addMark(blank, 'sv', 'cooking', 'goal', '降雨之证');
    expect(card.goal?.markCounts).toEqual({ 降雨之证: 1 });
    card = toggleGoalMarkDone(card, '降雨之证');
    expect(card.goal?.markDone).toEqual({ 降雨之证: true });
    card = setMarkNumber(card, 'sv', 'cooking', 'goal', '降雨之证', 5000);
    expect(card.goal?.markCounts).toEqual({ 降雨之证: 999 });
    card = setMarkNumber(card, 'sv', 'cooking', 'goal', '降雨之证', 0);
    expect(card.goal).toEqual({});
  });

  it('keeps a locked goal mark at one or more and offers no other', () => {
    const curry: CounterCard = { rows: [], goal: { markCounts: { 咖喱之证: 2 } } };
    expect(setMarkNumber(curry, 'swsh', 'curry', 'goal', '咖喱之证', 0).goal?.markCounts).toEqual({ 咖喱之证: 1 });
    expect(addMark(curry, 'swsh', 'curry', 'goal', '降雨之证')).toBe(curry);
  });

  it('adds combos where allowed, once per pair, and drops the done flag of a removed combo', () => {
    expect(addCombo(blank, 'swsh', 'fixed_sl', 'goal', '大个子之证', '降雨之证')).toBe(blank);
    let card = addCombo(blank, 'sv', 'cooking', 'goal', '大个子之证', '降雨之证');
    expect(addCombo(card, 'sv', 'cooking', 'goal', '大个子之证', '降雨之证')).toBe(card);
    card = toggleGoalComboDone(card, '大个子之证::降雨之证');
    expect(card.goal?.comboDone).toEqual({ '大个子之证::降雨之证': true });
    card = setComboNumber(card, 'goal', '大个子之证::降雨之证', 0);
    expect(card.goal).toEqual({});
  });

  it('edits the obtained marks of the card itself', () => {
    const card = setMarkNumber(addMark(blank, 'sv', 'cooking', 'card', '小不点之证'), 'sv', 'cooking', 'card', '小不点之证', 3);
    expect(card.markCounts).toEqual({ 小不点之证: 3 });
    expect(card.goal).toBeUndefined();
  });
});

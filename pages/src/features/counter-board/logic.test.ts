import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: { message: string; tone: string }[] = [];
vi.mock('../../shared/ui/toast', () => ({
  showToast: (message: string, tone = 'success') => toasts.push({ message, tone }),
}));

import { COUNTER_CARDS_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { configureCounterStore, counterState, loadCounterStore, type CounterCard, type CounterExtraSlot } from '../counter';
import {
  bumpCounterRow, bumpedCount, countButtonsState, parseCountInput, parseStepInput, setCounterRowCount, setCounterRowStep,
} from './counting';
import { counterKeyAction, focusKeepsKeys, type KeyContext } from './keys';
import {
  PIN_LIMIT_MESSAGE, counterCardGroupKey, moveSlotInGroup, normalizeCounterGroupPins, reorderGroupSlots, toggleSlotPin,
} from './pins';
import { counterCardDescriptors, emptyBoardText, groupedCounterCardDescriptors, type BoardFilters } from './descriptors';
import { completedCard, completionNeedsConfirm, completionToast, reopenedCard } from './completion';
import { applyTemplateState, appliedTemplate, templateLabelsOf, templateSavedFlash } from './templates';
import { canResetCard, resetCard, resetConfirmMessage, restoreCard, restoreTitle } from './reset';
import { formatHuntDuration, formatMultiple, formatThousands, goalDurationMinutes, goalDurationText, slotLabel } from './format';
import { bringToFront, clampPanelPosition, focusAfterClose, movedActiveRow, panelPlacement } from './panel-model';

const UID = '123456';
let storage: MemoryStorage;

function useStorage(cards: Record<string, unknown>) {
  storage = new MemoryStorage({ [`${COUNTER_CARDS_STORAGE_KEY}:${UID}`]: JSON.stringify(cards) });
  configureStorage({ storage });
  loadCounterStore();
  toasts.length = 0;
}

beforeEach(() => {
  setStorageScope(UID);
  configureCounterStore({ now: () => 1_700_000_000_000, random: () => 0.5 });
});

const KEY = 'sv::fixed_sl::-1';
const countOf = (rowId: string, key = KEY) => {
  const row = counterState.counterCards[key].rows.find((r) => r.id === rowId) as { count: number };
  return row.count;
};

describe('counting with step and clamp', () => {
  it.each([
    [0, 1, 1, 1],
    [5, 3, 1, 8],
    [99999, 1, 1, 99999],
    [99998, 5, 1, 99999],
    [2, 5, -1, 0],
    [0, 1, -1, 0],
    [10, 0, -1, 9], // a missing step counts as 1
    [10, 1500, 1, 1009], // the step is clamped to 999
  ])('count %i step %i dir %i → %i', (count, step, dir, expected) => {
    expect(bumpedCount(count, step, dir as 1 | -1)).toBe(expected);
  });

  it.each([
    [{ count: 0 }, {}, true, false, false],
    [{ count: 99999 }, {}, false, true, true],
    [{ count: 10000 }, {}, false, false, true],
    [{ count: 5 }, { editing: true }, true, true, false],
    [{ count: 5 }, { readOnly: true }, true, true, false],
  ])('buttons of %o in %o', (row, ctx, minus, plus, long) => {
    const state = countButtonsState(row, ctx);
    expect([state.minusDisabled, state.plusDisabled, state.long]).toEqual([minus, plus, long]);
  });

  it.each([
    ['123', 123], ['1234567', 12345], ['abc', null], ['', null], ['00042', 42],
  ])('count field %s → %s', (text, value) => expect(parseCountInput(text)).toBe(value));

  it.each([['0', 1], ['1000', 100], ['12', 12], ['x', null]])('step field %s → %s', (text, value) => {
    expect(parseStepInput(text)).toBe(value);
  });

  it('saves a press and keeps memory at the stored count when the save fails', () => {
    useStorage({ [KEY]: { rows: [{ id: 'count', label: '次数', count: 4, step: 2 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }] } });
    expect(bumpCounterRow('sv', 'fixed_sl', -1, 'count', 1)).toBe('saved');
    expect(countOf('count')).toBe(6);
    expect(JSON.parse(storage.getItem(`${COUNTER_CARDS_STORAGE_KEY}:${UID}`)!)[KEY].rows[0].count).toBe(6);
    storage.failWrites = () => true;
    expect(bumpCounterRow('sv', 'fixed_sl', -1, 'count', 1)).toBe('failed');
    expect(countOf('count')).toBe(6);
    expect(toasts.at(-1)).toEqual({ message: '计数存档保存失败，请检查存储空间后重试', tone: 'danger' });
  });

  it('typed counts and steps go through their clamps; a locked count row does not move', () => {
    useStorage({
      [KEY]: { rows: [{ id: 'count', label: '次数', count: 4, step: 1 }] },
      'pla::mmo::-1': { rows: [{ id: 'count', label: '次数', count: 0, step: 1 }] },
    });
    setCounterRowCount('sv', 'fixed_sl', -1, 'count', 123456);
    expect(countOf('count')).toBe(99999);
    setCounterRowStep('sv', 'fixed_sl', -1, 'count', 5000);
    expect((counterState.counterCards[KEY].rows[0] as { step: number }).step).toBe(999);
    expect(bumpCounterRow('pla', 'mmo', -1, 'count', 1)).toBe('unchanged');
    expect(bumpCounterRow('sv', 'fixed_sl', -1, 'nope', 1)).toBe('unchanged');
  });
});

describe('the key filter', () => {
  const base: KeyContext = {
    hasActivePanel: true, idle: false, focus: null, dialogOpen: false, ballPanelShown: false, permutation: false, readOnly: false,
  };
  it.each<[string, string, boolean, Partial<KeyContext>, string | null]>([
    ['space counts', ' ', false, {}, 'plus'],
    ['→ counts', 'ArrowRight', false, {}, 'plus'],
    ['← takes off', 'ArrowLeft', false, {}, 'minus'],
    ['↑ moves up', 'ArrowUp', false, {}, 'row-1'],
    ['↓ moves down', 'ArrowDown', false, {}, 'row1'],
    ['other keys pass', 'a', false, {}, null],
    ['text field keeps space', ' ', false, { focus: { tag: 'INPUT', type: 'text' } }, null],
    ['hidden text field does not', ' ', false, { focus: { tag: 'INPUT', type: 'text', visible: false } }, 'plus'],
    ['check box counts', ' ', false, { focus: { tag: 'INPUT', type: 'checkbox' } }, 'plus'],
    ['radio counts', ' ', false, { focus: { tag: 'input', type: 'radio' } }, 'plus'],
    ['select keeps arrows', 'ArrowDown', false, { focus: { tag: 'SELECT' } }, null],
    ['textarea keeps keys', 'ArrowLeft', false, { focus: { tag: 'TEXTAREA' } }, null],
    ['contenteditable keeps keys', ' ', false, { focus: { tag: 'DIV', editable: true } }, null],
    ['open dialog', ' ', false, { dialogOpen: true }, null],
    ['idle board', ' ', false, { idle: true }, null],
    ['no active panel', ' ', false, { hasActivePanel: false }, null],
    ['ball panel shown', ' ', false, { ballPanelShown: true }, null],
    ['repeat → counts', 'ArrowRight', true, {}, 'plus'],
    ['repeat ← counts', 'ArrowLeft', true, {}, 'minus'],
    ['repeat space ignored', ' ', true, {}, null],
    ['repeat ↓ ignored', 'ArrowDown', true, {}, null],
    ['repeat → in tracker ignored', 'ArrowRight', true, { permutation: true }, null],
    ['read-only review: plus does nothing', ' ', false, { readOnly: true }, null],
    ['read-only review: rows still move', 'ArrowUp', false, { readOnly: true }, 'row-1'],
  ])('%s', (_name, key, repeat, ctx, expected) => {
    const action = counterKeyAction(key, repeat, { ...base, ...ctx });
    const text = action ? (action.kind === 'row' ? `row${action.delta}` : action.kind) : null;
    expect(text).toBe(expected);
  });

  it('buttons do not keep keys', () => {
    expect(focusKeepsKeys({ tag: 'BUTTON' })).toBe(false);
    expect(focusKeepsKeys({ tag: 'INPUT', type: 'search' })).toBe(true);
  });
});

const slot = (slotSeq: number, pokemonId: number | null, extra: Partial<CounterExtraSlot> = {}): CounterExtraSlot => ({
  slotSeq, version: 'sv', mode: 'fixed_sl', pokemonId, ...extra,
});
const rowsCard = (extra: Partial<CounterCard> = {}): CounterCard => ({ rows: [{ id: 'count', label: '次数', count: 0, step: 1 }], ...extra });

describe('pins', () => {
  it('group keys follow counted forms', () => {
    expect(counterCardGroupKey(133)).toBe('133');
    expect(counterCardGroupKey(25, 8)).toBe('25:8');
    expect(counterCardGroupKey(25, 3)).toBe('25:0');
    expect(counterCardGroupKey(null)).toBe('');
  });

  it.each([
    ['newest pin wins', [slot(1, 133, { pinnedAt: 10 }), slot(2, 133, { pinnedAt: 20 })], {}, [undefined, 20]],
    ['groupPrimary wins over newer', [slot(1, 133, { pinnedAt: 10 }), slot(2, 133, { pinnedAt: 20 })], { 'sv::fixed_sl::-1': rowsCard({ groupPrimary: true }) }, [10, undefined]],
    ['different species keep both', [slot(1, 133, { pinnedAt: 10 }), slot(2, 25, { pinnedAt: 20 })], {}, [10, 20]],
    ['other game keeps its pin', [slot(1, 133, { pinnedAt: 10 }), slot(2, 133, { pinnedAt: 20, version: 'za', mode: 'other' })], {}, [10, 20]],
  ])('%s', (_name, slots, cards, expected) => {
    expect(normalizeCounterGroupPins(slots, cards).map((s) => s.pinnedAt)).toEqual(expected);
  });

  it('pinning a second card of the species unpins the first; unpinning clears the group', () => {
    const slots = [slot(1, 133), slot(2, 133), slot(3, 25)];
    const first = toggleSlotPin(slots, {}, slots[0], 100, 0);
    expect(first.ok && first.slots.map((s) => s.pinnedAt)).toEqual([100, undefined, undefined]);
    const pinnedSlots = first.ok ? first.slots : [];
    const again = toggleSlotPin(pinnedSlots, {}, pinnedSlots[1], 200, 0);
    expect(again.ok && again.pinned).toBe(false);
    expect(again.ok && again.slots.map((s) => s.pinnedAt)).toEqual([undefined, undefined, undefined]);
  });

  it('refuses a blank card and a thirteenth current target', () => {
    expect(toggleSlotPin([slot(1, null)], {}, slot(1, null), 1, 0)).toEqual({ ok: false, error: '先选好宝可梦才能置顶' });
    const many = Array.from({ length: 12 }, (_, i) => slot(i + 1, i + 1, { pinnedAt: i + 1 }));
    const extra = [...many, slot(13, 200)];
    expect(toggleSlotPin(extra, {}, extra[12], 99, 0)).toEqual({ ok: false, error: PIN_LIMIT_MESSAGE });
    const fewer = extra.slice(2);
    expect(toggleSlotPin(fewer, {}, extra[12], 99, 2)).toEqual({ ok: false, error: PIN_LIMIT_MESSAGE });
    expect(toggleSlotPin(fewer, {}, extra[12], 99, 1).ok).toBe(true);
  });

  it('reordering a group rewrites its positions and makes the first groupPrimary', () => {
    const slots = [slot(1, 133), slot(2, 25), slot(3, 133)];
    const cards = { 'sv::fixed_sl::-1': rowsCard({ groupPrimary: true }), 'sv::fixed_sl::-3': rowsCard() };
    const moved = moveSlotInGroup(slots, cards, slots[2], 0)!;
    expect(moved.slots.map((s) => s.slotSeq)).toEqual([3, 2, 1]);
    expect(moved.cards['sv::fixed_sl::-3'].groupPrimary).toBe(true);
    expect(moved.cards['sv::fixed_sl::-1'].groupPrimary).toBeUndefined();
  });
});

describe('descriptors', () => {
  const species = {
    nameZh: (id: number) => ({ 25: '皮卡丘', 133: '伊布' })[id] ?? '',
    nameEn: (id: number) => ({ 25: 'Pikachu', 133: 'Eevee' })[id] ?? '',
    inRegion: (region: string, id: number) => region === 'paldea' && id === 25,
  };
  const filters = (extra: Partial<BoardFilters> = {}): BoardFilters => ({
    counterVersion: 'sv', counterMode: 'fixed_sl', counterCompletionFilter: '', counterQuery: '', counterRegionFilter: '',
    counterBlankOnly: false, ...extra,
  });
  const slots = [
    slot(1, 133), slot(2, 25, { pinnedAt: 5 }), slot(3, null), slot(4, 133, { pinnedAt: 9 }),
    slot(5, 25, { mode: 'cooking' }), slot(6, 25, { version: 'za', mode: 'other' }), slot(7, null, { version: 'za', mode: 'other' }),
  ];
  const cards = {
    'sv::fixed_sl::-1': rowsCard({ groupPrimary: true, goal: { done: true } }),
    'sv::fixed_sl::-2': rowsCard({ cardName: '电耗子' }),
  };
  const seqs = (f: BoardFilters) => counterCardDescriptors(slots, cards, f, species).map((d) => d.slotSeq);

  it.each<[string, Partial<BoardFilters>, number[]]>([
    ['pinned first, newest pin first, then slot order', {}, [4, 2, 1, 3]],
    ['mode all shows every mode with a species, no blanks', { counterMode: '__all__' }, [4, 2, 1, 5]],
    ['pending hides finished', { counterCompletionFilter: 'pending' }, [4, 2, 3]],
    ['done shows finished', { counterCompletionFilter: 'done' }, [1]],
    ['search by Chinese name', { counterQuery: '伊布' }, [4, 1]],
    ['search by English name', { counterQuery: 'pika' }, [2]],
    ['search by card name', { counterQuery: '电耗' }, [2]],
    ['search by number', { counterQuery: '#025' }, [2]],
    ['sub-dex', { counterRegionFilter: 'paldea' }, [2]],
    ['blank only, every game', { counterBlankOnly: true }, [3, 7]],
  ])('%s', (_name, f, expected) => expect(seqs(filters(f))).toEqual(expected));

  it('groups by species with groupPrimary first inside a stack', () => {
    const groups = groupedCounterCardDescriptors(counterCardDescriptors(slots, cards, filters(), species));
    expect(groups.map((g) => g.items.map((d) => d.slotSeq))).toEqual([[1, 4], [2], [3]]);
  });

  it.each<[Partial<BoardFilters>, boolean, string]>([
    [{}, false, '请选择图鉴版本。'],
    [{ counterQuery: 'x' }, true, '没有符合筛选条件的计数卡'],
    [{ counterMode: '__all__', counterCompletionFilter: 'pending' }, true, '请选择具体计数类型后添加您的计数卡'],
    [{ counterCompletionFilter: 'pending' }, true, '点击左侧卡片可添加您的计数卡'],
  ])('empty text %o', (f, hasGame, text) => expect(emptyBoardText(filters(f), hasGame)).toBe(text));
});

describe('completion', () => {
  const card = (goal: CounterCard['goal'] = {}): CounterCard => ({
    rows: [{ id: 'count', label: '次数', count: 321, step: 1 }, { id: 'shiny', label: '闪光', count: 1, step: 1 }],
    goal,
  });
  it.each<[string, number | null, boolean, Record<string, unknown>]>([
    ['odds kept when at least 1', 4096, false, { done: true, doneAt: 50, doneCount: 321, doneOdds: 4096 }],
    ['no odds without a value', null, false, { done: true, doneAt: 50, doneCount: 321 }],
    ['linked card records at once', 512, true, { done: true, doneAt: 50, doneCount: 321, doneOdds: 512, recorded: true, recordedAt: 50 }],
  ])('%s', (_name, odds, linked, expected) => {
    expect(completedCard(card(), { now: 50, odds, linked }).goal).toEqual(expected);
  });

  it('keeps the duration in minutes and reopening drops the completion fields', () => {
    const done = completedCard(card({ duration: { value: 2, unit: 'h' }, text: '闪' }), { now: 1, odds: 10, linked: false });
    expect(done.goal?.doneDurationMin).toBe(120);
    expect(reopenedCard(done).goal).toEqual({ duration: { value: 2, unit: 'h' }, text: '闪', done: false });
  });

  it.each<[CounterCard['goal'], boolean]>([
    [{}, false],
    [{ markCounts: { 上钩之证: 1 } }, true],
    [{ markCounts: { 上钩之证: 1 }, markDone: { 上钩之证: true } }, false],
    [{ markCombos: [{ size: '大个子之证', innate: '降雨之证', count: 1 }] }, true],
  ])('confirm before completing %o → %s', (goal, asks) => expect(completionNeedsConfirm(card(goal))).toBe(asks));

  it('words the toast', () => {
    expect(completionToast(card(), true, true)).toBe('已完成，已移出「进行中」。点「记录」勾选刷到的精灵加成编辑卡（可多选批量加，狩猎数 +1）');
    expect(completionToast(card({ recorded: true }), true, false)).toBe('已完成');
    expect(completionToast(card(), false, false)).toBe('已完成');
  });
});

describe('templates', () => {
  const card: CounterCard = {
    rows: [
      { id: 'count', label: '次数', count: 0, step: 1 },
      { id: 'c-1', label: ' 重置 ', count: 0, step: 1 },
      { id: 'n-1', type: 'note', text: '备注' },
      { id: 'c-2', label: '野餐', count: 0, step: 3 },
    ],
  };
  it('saves the free row labels only', () => {
    expect(templateLabelsOf(card, 'sv', 'fixed_sl')).toEqual(['重置', '野餐']);
    expect(templateSavedFlash(2)).toBe('已保存 · 2 行');
    expect(templateSavedFlash(0)).toBe('已清空模板');
  });
  it.each<[string[], CounterCard, boolean, string]>([
    [[], card, true, '还没有保存过自定义模板；先在编辑模式里点「保存当前自定义模板」'],
    [['a'], { rows: [{ id: 'count', label: '次数', count: 3, step: 1 }] }, true, '这张卡已经有计数了；模板会整表覆盖，请先「重置」再套用'],
    [['a', 'b'], card, false, '用已保存的模板覆盖当前行（2 个自定义行），计数全部归零'],
  ])('apply state for %o', (template, c, disabled, title) => {
    expect(applyTemplateState(c, template)).toEqual({ disabled, title });
  });
  it('replaces the rows with the built-in rows plus zeroed template rows', () => {
    const next = appliedTemplate(card, 'sv', 'fixed_sl', ['甲', '乙'], 36)!;
    expect(next.rows.map((r) => [r.id, 'label' in r ? r.label : '', 'count' in r ? r.count : -1])).toEqual([
      ['count', '次数', 0], ['shiny', '闪光', 0], ['c-tpl-10-0-0', '甲', 0], ['c-tpl-10-1-0', '乙', 0],
    ]);
  });
});

describe('reset and restore', () => {
  const card: CounterCard = {
    rows: [
      { id: 'count', label: '次数', count: 40, step: 1 },
      { id: 'mark', label: '证章', count: 2, step: 1 },
      { id: 'n-1', type: 'note', text: 'x' },
    ],
    markCounts: { 降雨之证: 2 },
    markCombos: [{ size: '大个子之证', innate: '降雨之证', count: 1 }],
  };
  it('round-trips rows and marks', () => {
    const reset = resetCard(card)!;
    expect(reset.rows.map((r) => ('count' in r ? r.count : 'note'))).toEqual([0, 0, 'note']);
    expect(reset.markCounts).toBeUndefined();
    expect(restoreTitle(reset)).toBe('恢复到上次重置前：次数 40 / 证章 2');
    expect(restoreCard(reset)).toEqual(card);
    expect(restoreTitle(card)).toBe('暂无可恢复的计数');
  });
  it('a card with nothing to reset is left alone', () => {
    const zero: CounterCard = { rows: [{ id: 'count', label: '次数', count: 0, step: 1 }] };
    expect(canResetCard(zero)).toBe(false);
    expect(resetCard(zero)).toBeNull();
  });
  it('words the confirmation with at most six counts', () => {
    const rows = Array.from({ length: 7 }, (_, i) => ({ id: `c-${i}`, label: `行${i}`, count: i + 1, step: 1 }));
    const message = resetConfirmMessage({ rows, markCounts: { 降雨之证: 1 } });
    expect(message).toContain('行0 1 / 行1 2 / 行2 3 / 行3 4 / 行4 5 / 行5 6 …、已添加的证章将全部归零 / 清空。');
    expect(message).toContain('（可以随时点旁边的「恢复」按钮回到这次重置前的状态）');
  });
  it('round-trips permutation ticks, folding full rows again', () => {
    const mmo: CounterCard = {
      rows: [{ id: 'count', label: '次数', count: 3, step: 1 }],
      mmoWave: 9,
      mmoCombos: [
        { id: 'm-a', tail: 2, front: [4, 3], done: ['2', '1G1'], folded: true },
        { id: 'm-b', tail: 0, front: [4, 4, 1], done: ['整组'], folded: true },
      ],
    };
    const reset = resetCard(mmo)!;
    expect(reset.mmoCombos!.map((c) => c.done)).toEqual([[], []]);
    expect(restoreCard(reset)).toEqual(mmo);
  });
});

describe('formats', () => {
  it.each([[0, '0'], [999, '999'], [1234, '1,234'], [1234567, '1,234,567'], ['x', '0']])('thousands %s', (n, text) => {
    expect(formatThousands(n)).toBe(text);
  });
  it.each([[0, '0 分钟'], [59, '59 分钟'], [60, '1 小时'], [90, '1.5 小时'], [125, '2.1 小时']])('duration %i', (n, text) => {
    expect(formatHuntDuration(n)).toBe(text);
  });
  it('multiples, goal times and slot labels', () => {
    expect(formatMultiple(1.005)).toBe('1.00');
    expect(formatMultiple(2)).toBe('2.00');
    expect(goalDurationMinutes({ duration: { value: 2, unit: 'day' } })).toBe(2880);
    expect(goalDurationText({ duration: { value: 30, unit: 'min' } })).toBe('30min');
    expect(goalDurationText({})).toBe('');
    expect(slotLabel(7)).toBe('SLOT-007');
  });
});

describe('panel placement and stacking', () => {
  it('centres new panels, 22 px per open panel, six steps, at least 12 px from the edges', () => {
    const area = { width: 1000, height: 700 };
    const size = { width: 400, height: 300 };
    expect(panelPlacement(0, area, size)).toEqual({ x: 300, y: 200 });
    expect(panelPlacement(2, area, size)).toEqual({ x: 344, y: 244 });
    expect(panelPlacement(6, area, size)).toEqual({ x: 300, y: 200 });
    expect(clampPanelPosition({ x: -50, y: 900 }, area, size)).toEqual({ x: 12, y: 388 });
  });
  it('raises to the next level and renumbers at 9800', () => {
    expect(bringToFront([{ key: 'a', z: 9001 }, { key: 'b', z: 9002 }], 'a').get('a')).toBe(9003);
    const high = bringToFront([{ key: 'a', z: 9001 }, { key: 'b', z: 9799 }, { key: 'c', z: 9500 }], 'a');
    expect([...high.entries()].sort()).toEqual([['a', 9003], ['b', 9002], ['c', 9001]]);
  });
  it('focuses the last opened panel after a close and wraps the active row', () => {
    expect(focusAfterClose([{ key: 'a', openedAt: 1, minimized: false }, { key: 'b', openedAt: 2, minimized: false }])).toBe('b');
    const card: CounterCard = { rows: [{ id: 'a', label: 'a', count: 0, step: 1 }, { id: 'n', type: 'note', text: '' }, { id: 'b', label: 'b', count: 0, step: 1 }] };
    expect(movedActiveRow(card, 'b', 1)).toBe('a');
    expect(movedActiveRow(card, 'a', -1)).toBe('b');
    expect(movedActiveRow(card, 'a', 1)).toBe('b');
  });
});

describe('group reordering in display order', () => {
  it('keeps the positions of the shown group and leaves other modes alone', () => {
    const slots = [
      { slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 133 },
      { slotSeq: 9, version: 'sv', mode: 'cooking', pokemonId: 133 },
      { slotSeq: 2, version: 'sv', mode: 'fixed_sl', pokemonId: 133 },
      { slotSeq: 3, version: 'sv', mode: 'fixed_sl', pokemonId: 133 },
    ];
    const cards = { 'sv::fixed_sl::-3': { rows: [], groupPrimary: true as const } };
    // Shown: 3 (primary) first, then 1, 2. Drag 2 to the top.
    const members = [slots[3], slots[0], slots[2]];
    const out = reorderGroupSlots(slots, cards, members, 2, 0)!;
    expect(out.slots.map((s) => s.slotSeq)).toEqual([2, 9, 3, 1]);
    expect(out.cards['sv::fixed_sl::-3'].groupPrimary).toBeUndefined();
    expect(reorderGroupSlots(slots, cards, members, 1, 1)).toBeNull();
  });
});

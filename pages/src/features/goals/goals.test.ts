import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: string[] = [];
vi.mock('../../shared/ui/toast', () => ({ showToast: (message: string) => toasts.push(message) }));

import type { EditCard } from '../../shared/rules';
import { COLLECTION_GOALS_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { computeFacts } from '../custom-cards/binder/facts';
import { normalizeRule } from '../custom-cards/binder/advanced';
import { computeDexRecords, type DexData, type DexRecord } from '../dex';
import { toggleSlotPin } from '../counter-board/pins';
import { goalProgress, type ProgressContext } from './progress';
import { autoStep, restoreGoalFromEntry, watchToasts, type PinnedTarget } from './lifecycle';
import { bulkWant, planGoal, wantError, type PlanInput } from './planning';
import {
  DAY_MS, columnFullMessage, currentColumnHasRoom, deadlineState, historyTimeTexts, normaliseGoalList, normaliseHistory, orderColumn,
  storedGoal, withHistoryEntry, type ArchivedGoal, type Goal,
} from './record';
import { deleteGoal, readGoals, removeGoalSpecies, resetGoalStoreForTests, restoreGoalList } from './store';

const range = (a: number, b: number) => Array.from({ length: b - a + 1 }, (_, i) => a + i);
function dex(key: string, ids: number[]) {
  return { key, name: key, pokemon_ids: ids, numbers: new Map(ids.map((id, i) => [id, i + 1])) };
}
const DEXES = [
  dex('national', range(1, 1025)),
  dex('paldea', [906, 25, 194, 1007, 999, 1000, 1001, 1002, 1003, 1004, 1008]),
  dex('kitakami', [25, 194, 1014, 1017]),
  dex('blueberry', [1009, 1010]),
  dex('hisui', [25, 26, 399, 403, 480, 483, 905]),
];
const DATA: DexData = {
  speciesIds: range(1, 1025),
  dexes: DEXES,
  dexSpecies: new Map(DEXES.map((d) => [d.key, new Set(d.pokemon_ids)] as const)),
  dexNumbers: new Map(DEXES.map((d) => [d.key, d.numbers])),
  outbreaks: [],
};

let seq = 0;
function card(fields: Partial<EditCard> & { pokemonId: number }): EditCard {
  seq += 1;
  return {
    id: `c${seq}`, createdAt: 0, updatedAt: 0, nameZh: '', nameEn: '', iconKey: '0:home_default', iconImage: 'x.png', iconLabel: '',
    formStyle: '', work: '朱', gameId: '000001', gender: '雄', shiny: 'normal', ballKey: 'b', regionalPokedex: '', obtainedDateMode: 'none',
    obtainedDate: '', goMode: '', goTransferWork: '', sizeMark: '', innateMark: '', alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '',
    ...fields,
  };
}

const FACTS = { isIncomplete: () => false, missingFields: () => [] };

function context(cards: EditCard[], manual: Record<string, number[]> = {}): ProgressContext & { records: Map<string, DexRecord> } {
  const records = new Map(computeDexRecords({ cards, isCounted: () => true, manual, singleDexMode: false, data: DATA }, { challenges: true }).map((r) => [r.key, r]));
  return {
    records,
    record: (key) => records.get(key) ?? null,
    cards,
    ruleFacts: (c) => computeFacts(c, FACTS),
    markNames: ['头目之证', '活力之证', '大个子之证', '小不点之证'],
    ribbonNames: ['冠军奖章', '纪念奖章'],
    counterVersions: new Set(['sv', 'swsh', 'pla', 'za', 'bdsp', 'lgpe']),
  };
}

const COLLECTION = [
  card({ pokemonId: 906 }),
  card({ pokemonId: 25, shiny: 'shiny' }),
  card({ pokemonId: 25 }),
  card({ pokemonId: 483, shiny: 'shiny', regionalPokedex: 'grp_sv_qita' }),
  card({ pokemonId: 399, shiny: 'shiny', work: '传说 阿尔宙斯', innateMark: '头目之证' }),
  card({ pokemonId: 194, innateMark: '活力之证', ribbons: ['冠军奖章'] }),
];

const goal = (fields: Partial<Goal> & { source: string }): Goal => ({ id: 'g1', tab: 'normal', ...fields });

describe('goal sources: name and progress against cards and walls', () => {
  const ctx = context(COLLECTION);
  const alphaTotal = ctx.records.get('hisui')!.extras.find((x) => x.key === 'alpha-shiny')!.total;
  it.each([
    ['a regional wall, normal', goal({ source: 'dex:paldea' }), '帕底亚图鉴 · 普通', 3, 11],
    ['a regional wall, shiny (shiny-locked species left out)', goal({ source: 'dex:paldea', tab: 'shiny' }), '帕底亚图鉴 · 闪光', 1, 3],
    ['a sub-group of a wall', goal({ source: 'dex:hisui', tab: 'shiny', extra: 'alpha-shiny' }), '洗翠图鉴 · 头目闪光', 1, alphaTotal],
    ['a filter rule on a wall (shiny rule: locked species without a card left out)', goal({ source: 'dex:paldea', rule: normalizeRule({ shiny: 'shiny' }) }), '帕底亚图鉴 · 筛选：闪光', 1, 3],
    ['a special wall (its first tab when the goal asks another)', goal({ source: 'special:grp_sv_qita', tab: 'shiny' }), '朱紫 · 其他 · 收集', 1, 4],
    ['a whole game', goal({ source: 'game:sv' }), '朱紫（帕底亚 + 北上乡 + 蓝盘）· 普通', 3, 15],
    ['a generation (cards only)', goal({ source: 'gen:IX' }), '第 IX 世代 · 普通', 1, 120],
    ['every mark', goal({ source: 'marks' }), '证章收集', 2, 4],
    ['every ribbon', goal({ source: 'ribbons' }), '奖章收集', 1, 2],
    ['picked on the national dex', goal({ source: 'pick:dex:national', ids: [25, 1] }), '我挑的 2 只 · 普通', 1, 2],
    ['every missing species of a wall', goal({ source: 'pick:dex:paldea', ids: [1007], all: true }), '帕底亚图鉴 · 普通 · 全部未拥有 8 只', 0, 8],
    ['picked with a wanted number (one per card)', goal({ source: 'pick:dex:paldea', ids: [25, 906], counts: { 25: 3 } }), '帕底亚图鉴 · 普通 · 挑 2 只', 3, 4],
  ])('%s', (_label, g, name, part, total) => {
    const progress = goalProgress(g, ctx)!;
    expect({ name: progress.name, part: progress.part, total: progress.total }).toEqual({ name, part, total });
    expect(progress.reached).toBe(part >= total);
  });

  it('lists the missing species in dex order and the game goal per dex', () => {
    expect(goalProgress(goal({ source: 'dex:paldea', tab: 'shiny' }), ctx)!.missing).toEqual([906, 194]);
    expect(goalProgress(goal({ source: 'game:sv' }), ctx)!.subs!.map((s) => `${s.key} ${s.part}/${s.total}`)).toEqual(['paldea 3/11', 'kitakami 2/4', 'blueberry 0/2']);
    expect(goalProgress(goal({ source: 'dex:paldea' }), ctx)!.counterVersion).toBe('sv');
  });

  it.each([['dex:nowhere'], ['special:grp_gone'], ['game:gsc'], ['gen:X'], ['pick:marks']])('a source that no longer exists (%s) gives no progress', (source) => {
    expect(goalProgress(goal({ source }), ctx)).toBeNull();
  });

  it('counts each picked species up to its wanted number, one per card, a hand-lit species as one', () => {
    const picks = { source: 'pick:dex:national', ids: [1, 2, 3, 4, 5], counts: { 1: 2 } };
    const withCards = (n: number) => goalProgress(goal(picks), context(Array.from({ length: n }, () => card({ pokemonId: 1 }))))!;
    expect([withCards(0).total, withCards(2).part, withCards(3).part]).toEqual([6, 2, 2]);
    expect(goalProgress(goal(picks), context([], { national: [2] }))!.have!.get(2)).toBe(1);
  });
});

describe('the 12-row current column, shared with pinned counter cards', () => {
  const base: Omit<PlanInput, 'goals' | 'pinnedCounters'> = {
    cond: { source: 'dex:paldea', tab: 'normal' }, wallName: '帕底亚图鉴', condition: '普通', offered: [906, 25, 194], picked: [906],
    wants: new Map(), now: 0, newId: () => 'goal-new',
  };
  const currentGoals = (n: number) => Array.from({ length: n }, (_, i) => goal({ id: `g${i}`, source: 'pick:dex:national', ids: [i + 1] }));

  it.each([
    [11, 0, true], [11, 1, false], [0, 12, false], [8, 3, true],
  ])('%i current goals and %i pinned cards: a new current goal fits = %s', (goals, pins, fits) => {
    const outcome = planGoal({ ...base, goals: currentGoals(goals), pinnedCounters: pins });
    expect(outcome.ok ? 'ok' : outcome.error).toBe(fits ? 'ok' : '当前目标最多 12 个，先删掉 / 移出不要的');
  });

  it('refuses the thirteenth pin on the counter board with the same message', () => {
    const slots = [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }];
    const outcome = toggleSlotPin(slots, {}, slots[0], 1, 12);
    expect(outcome).toEqual({ ok: false, error: columnFullMessage('current') });
    expect(toggleSlotPin(slots, {}, slots[0], 1, 11).ok).toBe(true);
    expect(currentColumnHasRoom(12, 0)).toBe(false);
  });

  it('counts a long-term column of 20', () => {
    const long = Array.from({ length: 20 }, (_, i) => goal({ id: `l${i}`, source: 'dex:paldea', term: 'long' }));
    const outcome = planGoal({ ...base, picked: [], goals: long, pinnedCounters: 0 });
    expect(outcome.ok ? '' : outcome.error).toBe('长期目标最多 20 个，先删掉 / 移出不要的');
  });
});

describe('planning on a wall', () => {
  const plan = (over: Partial<PlanInput>) => planGoal({
    cond: { source: 'dex:paldea', tab: 'normal' }, wallName: '帕底亚图鉴', condition: '普通', offered: [906, 25, 194], picked: [],
    wants: new Map(), goals: [], pinnedCounters: 0, now: Date.UTC(2026, 0, 1), newId: () => 'goal-new', ...over,
  });

  it('a subset goes to the current column, all species to the long term, with their toasts', () => {
    const some = plan({ picked: [194, 906], wants: new Map([[906, 3]]) });
    expect(some.ok && [some.goal.term, some.goal.ids, some.goal.counts, some.goal.all, some.message]).toEqual([
      'current', [906, 194], { 906: 3 }, undefined, '已加进「当前目标」：帕底亚图鉴 · 普通 · 2 只（首页「我的目标」里可以转栏）',
    ]);
    const all = plan({});
    expect(all.ok && [all.goal.source, all.goal.term, all.goal.all, all.goal.target, all.message]).toEqual([
      'pick:dex:paldea', 'long', true, 3, '已加进「长期目标」：帕底亚图鉴 · 普通 · 全部未拥有 3 只（首页「我的目标」里可以转栏）',
    ]);
  });

  it.each([
    ['nothing left to get', { offered: [] }, '这个条件下已经全部拥有了，没有能定的目标'],
    ['editing down to nothing', { offered: [], editing: goal({ source: 'pick:dex:paldea', ids: [25] }) }, '目标里至少要留一只宝可梦'],
    ['a second all-species goal', { goals: [goal({ source: 'pick:dex:paldea', all: true })] }, '这个条件的「全部未拥有」目标已经有了：点墙头的进度小标可以编辑'],
  ])('refuses %s', (_label, over, error) => {
    const outcome = plan(over as Partial<PlanInput>);
    expect(outcome.ok ? '' : outcome.error).toBe(error);
  });

  it('keeps an edited goal in its own column and says it was updated', () => {
    const editing = goal({ id: 'g9', source: 'pick:dex:paldea', ids: [25], term: 'long', createdAt: '2025-01-01T00:00:00.000Z' });
    const outcome = plan({ editing, goals: [editing], picked: [25, 194] });
    expect(outcome.ok && [outcome.goal.id, outcome.goal.term, outcome.goal.createdAt, outcome.goals.length, outcome.message]).toEqual([
      'g9', 'long', '2025-01-01T00:00:00.000Z', 1, '目标已更新：帕底亚图鉴 · 普通 · 2 只',
    ]);
  });

  it.each([
    [0, 0, '想刷的只数最少 1 只'], [100, 0, '想刷的只数最多 99 只'], [2, 4, '已经刷到 4 只了，最少只能改成 4 只'], [4, 4, null], [1, 1, null],
  ])('a wanted number of %i with %i obtained: %s', (value, have, error) => {
    expect(wantError(value, have)).toBe(error);
  });

  it('sets a wanted number for many at once, leaving those already past it', () => {
    const result = bulkWant([1, 2, 3], 2, (id) => (id === 3 ? 5 : 0), new Map());
    expect('wants' in result && [[...result.wants], result.message]).toEqual([[[1, 2], [2, 2]], '2 只都设成想刷 2 只；1 只已经刷到的比 2 多，没改']);
  });
});

describe('reaching, archiving after a day, and restoring', () => {
  const t0 = Date.UTC(2026, 4, 1, 10);
  const paldea = goal({ id: 'g-p', source: 'pick:dex:paldea', ids: [194], createdAt: '2026-04-30T10:00:00.000Z', deadline: '2026-05-03' });
  const reachedCtx = context([card({ pokemonId: 194 })]);
  const emptyCtx = context([]);
  const step = (goals: Goal[], now: number, ctx = reachedCtx, history: ArchivedGoal[] = [], pinned: PinnedTarget[] = []) => autoStep({
    goals, history, order: { current: ['g:g-p', 'g:other'], long: [] }, progress: (g) => goalProgress(g, ctx), pinned,
    counter: () => ({ exists: true, done: true }), now, newHistoryId: () => 'gh-1',
  });

  it('marks a reached goal, archives it a day later and takes its row out of the order', () => {
    const reached = step([paldea], t0);
    expect(reached.goals[0].achievedAt).toBe(t0);
    expect(step(reached.goals, t0 + DAY_MS - 1).goals).toHaveLength(1);
    const archived = step(reached.goals, t0 + DAY_MS);
    expect(archived.goals).toEqual([]);
    expect(archived.order.current).toEqual(['g:other']);
    expect(archived.history[0]).toMatchObject({ id: 'gh-1', kind: 'goal', name: '帕底亚图鉴 · 普通 · 挑 1 只', achievedAt: t0, part: 1, total: 1, picks: [194] });
    expect(archived.history[0].goal).toEqual(storedGoal(paldea));
    expect(historyTimeTexts(archived.history[0])).toEqual(['提前 2 天', '用时 1 天']);
  });

  it('falls back to active without achievedAt when a card goes before the day is over', () => {
    const reached = step([paldea], t0);
    const back = step(reached.goals, t0 + DAY_MS, emptyCtx);
    expect(back.goals).toHaveLength(1);
    expect(back.goals[0].achievedAt).toBeUndefined();
  });

  it('leaves a goal whose source no longer exists alone', () => {
    const orphan = goal({ id: 'g-x', source: 'dex:gone', achievedAt: t0 });
    expect(step([orphan], t0 + 5 * DAY_MS).goals).toEqual([orphan]);
  });

  it('archives a done pinned counter card a day after the later of its finish and its pin, and takes back a re-pinned one', () => {
    const pin: PinnedTarget = {
      version: 'sv', mode: 'fixed_sl', target: -1, species: 25, pinnedAt: t0, rowKey: 'c:sv|fixed_sl|-1', counterKey: 'sv|fixed_sl|-1',
      name: '皮卡丘', tag: '朱紫 · 定点SL', done: true, doneAt: t0 - DAY_MS, count: 321,
    };
    expect(step([], t0 + DAY_MS - 1, reachedCtx, [], [pin]).unpin).toEqual([]);
    const done = step([], t0 + DAY_MS, reachedCtx, [], [pin]);
    expect(done.unpin).toEqual([pin]);
    expect(done.history[0]).toMatchObject({ kind: 'counter', counterKey: 'sv|fixed_sl|-1', count: 321, unit: '张', pokemonId: 25 });
    const repinned = autoStep({
      goals: [], history: done.history, order: { current: [], long: [] }, progress: () => null, pinned: [],
      counter: () => ({ exists: true, done: true, pinnedAt: t0 + 2 * DAY_MS }), now: t0 + 2 * DAY_MS, newHistoryId: () => 'x',
    });
    expect(repinned.history).toEqual([]);
  });

  it('restores under "restored-" + the entry id, once, within the column limit', () => {
    const entry = step(step([paldea], t0).goals, t0 + DAY_MS).history[0];
    const restored = restoreGoalFromEntry(entry, [], 0);
    expect(restored.ok && [restored.goals.map((g) => g.id), restored.column, restored.goals[0].achievedAt]).toEqual([['restored-gh-1'], 'current', undefined]);
    const again = restoreGoalFromEntry(entry, restored.ok ? restored.goals : [], 0);
    expect(again.ok && [again.goals.length, again.added]).toEqual([1, false]);
    const full = restoreGoalFromEntry(entry, [], 12);
    expect(full.ok ? '' : full.error).toBe('当前目标最多 12 个，先删掉 / 移出不要的');
  });
});

describe('faults of the stored record, mended', () => {
  it('gives each goal without an id (or with a repeated one) its own id once; the stored list then reads the same', () => {
    let n = 0;
    const ctx = { newId: () => `goal-same${n++ < 1 ? '' : n}`, specialFirstTab: () => '' as const };
    const first = normaliseGoalList([{ source: 'dex:paldea' }, { source: 'dex:kitakami' }, { id: 'dup', source: 'gen:I' }, { id: 'dup', source: 'gen:II' }], ctx);
    const ids = first.goals.map((g) => g.id);
    expect(first.changed).toBe(true);
    expect(new Set(ids).size).toBe(4);
    const again = normaliseGoalList(JSON.parse(JSON.stringify(first.goals)), { newId: () => 'never', specialFirstTab: () => '' });
    expect([again.changed, again.goals.map((g) => g.id)]).toEqual([false, ids]);
  });

  it('keeps two archived goals apart: only two counter entries share a counter key', () => {
    const entry = (id: string, counterKey?: string): ArchivedGoal => ({
      id, kind: counterKey ? 'counter' : 'goal', name: id, achievedAt: 1, archivedAt: 1, part: 1, total: 1, unit: '只', ...(counterKey ? { counterKey } : {}),
    });
    const two = withHistoryEntry([entry('a')], entry('b'));
    expect(two.map((e) => e.id).sort()).toEqual(['a', 'b']);
    expect(withHistoryEntry([entry('c1', 'sv|x|-1'), entry('a')], entry('c2', 'sv|x|-1')).map((e) => e.id).sort()).toEqual(['a', 'c2']);
    expect(withHistoryEntry([entry('a')], { ...entry('a'), name: 'new' }).map((e) => e.name)).toEqual(['new']);
  });

  it('reads history entries without a positive achievedAt as gone, newest first', () => {
    expect(normaliseHistory([{ id: 'x', achievedAt: 0 }, { id: 'a', achievedAt: 5 }, { id: 'b', achievedAt: 9, archivedAt: 10 }]).map((e) => [e.id, e.archivedAt])).toEqual([['b', 10], ['a', 5]]);
  });

  it('rewrites an older group goal to its special wall', () => {
    const read = normaliseGoalList([{ id: 'g', source: 'pick:dex:paldea', extra: 'grp_sv_qita', tab: 'normal', ids: [483] }], { newId: () => 'n', specialFirstTab: () => 'shiny' });
    expect([read.changed, read.goals[0].source, read.goals[0].tab, read.goals[0].extra]).toEqual([true, 'pick:special:grp_sv_qita', 'shiny', undefined]);
  });
});

describe('the goals store', () => {
  let storage: MemoryStorage;
  const key = `${COLLECTION_GOALS_STORAGE_KEY}:123456`;
  beforeEach(() => {
    storage = new MemoryStorage();
    configureStorage({ storage });
    setStorageScope('123456');
    resetGoalStoreForTests();
    toasts.length = 0;
  });

  it('stores the ids it gave on load, so a delete reaches the goal it was meant for', () => {
    storage.setItem(key, JSON.stringify([{ source: 'dex:paldea' }, { source: 'dex:kitakami' }]));
    const ids = readGoals().map((g) => g.id);
    expect(JSON.parse(storage.getItem(key)!).map((g: Goal) => g.id)).toEqual(ids);
    resetGoalStoreForTests();
    expect(readGoals().map((g) => g.id)).toEqual(ids);
    expect(deleteGoal(ids[1])).toBe(true);
    expect(readGoals().map((g) => g.source)).toEqual(['dex:paldea']);
  });

  it('deletes a goal with its last species, and 撤销 brings the whole list back', () => {
    storage.setItem(key, JSON.stringify([{ id: 'a', source: 'pick:dex:paldea', ids: [25], tab: 'normal' }, { id: 'b', source: 'dex:paldea', tab: 'normal' }]));
    const removal = removeGoalSpecies('a', 25)!;
    expect(removal.goalDeleted).toBe(true);
    expect(readGoals().map((g) => g.id)).toEqual(['b']);
    expect(restoreGoalList(removal.previous)).toBe(true);
    expect(readGoals().map((g) => [g.id, g.ids])).toEqual([['a', [25]], ['b', undefined]]);
  });

  it('keeps the stored list and says so when the write fails', () => {
    storage.setItem(key, JSON.stringify([{ id: 'a', source: 'dex:paldea', tab: 'normal' }]));
    storage.failWrites = () => true;
    expect(deleteGoal('a')).toBe(false);
    expect(toasts).toEqual(['目标没存上（存储空间不足？）']);
    expect(readGoals().map((g) => g.id)).toEqual(['a']);
  });
});

describe('the board, deadlines and the watch', () => {
  it('puts rows the stored order does not name first, then the stored order, reached rows last', () => {
    const rows = ['a', 'b', 'c', 'd'];
    expect(orderColumn(rows, (r) => r, ['c', 'a'], (r) => r === 'b')).toEqual(['d', 'c', 'a', 'b']);
  });

  it.each([
    ['2026-05-04', false, { text: '剩 3 天', overdue: false }],
    ['2026-05-01', false, { text: '今天截止', overdue: false }],
    ['2026-04-29', false, { text: '已超期 2 天', overdue: true }],
    ['2026-04-29', true, { text: '已超期 2 天', overdue: false }],
  ])('a deadline of %s (achieved %s)', (deadline, achieved, state) => {
    expect(deadlineState(deadline, new Date(2026, 4, 1, 23, 30).getTime(), achieved)).toEqual(state);
  });

  it('toasts a crossed target and small steps, and nothing on the first run', () => {
    const rows = (part: number) => [{ id: 'g', name: '帕底亚图鉴 · 普通', part, total: 10 }];
    expect(watchToasts(null, rows(3)).toasts).toEqual([]);
    const prev = new Map([['g', 3]]);
    expect(watchToasts(prev, rows(5)).toasts.map((t) => t.message)).toEqual(['目标「帕底亚图鉴 · 普通」+2：5 / 10，还差 5']);
    expect(watchToasts(prev, rows(7)).toasts).toEqual([]);
    expect(watchToasts(prev, rows(10)).toasts).toEqual([{ message: '达成目标「帕底亚图鉴 · 普通」 10 / 10', durationMs: 5000 }]);
  });
});

import { describe, expect, it } from 'vitest';
import { LinkedStoreTexts, parseLinkedStores } from './links';
import { RESTORE_AMBIGUOUS, repointLinkedRecords, RepointInputs } from './restore';
import { nextSlotSeqFrom } from './slots';
import type { CounterTrashEntry } from './types';

const noTexts: LinkedStoreTexts = { customItems: null, customTrash: null, goalHistory: null, goalOrder: null, recent: null };
const emptyLinked = parseLinkedStores(noTexts);

function allocate(texts: Partial<LinkedStoreTexts>, extra: Partial<Parameters<typeof nextSlotSeqFrom>[2]> = {}) {
  return nextSlotSeqFrom('sv', 'egg', {
    slots: [],
    trash: [],
    cardKeys: [],
    dismissed: [],
    linked: parseLinkedStores({ ...noTexts, ...texts }),
    ...extra,
  });
}

describe('slot allocation', () => {
  it.each([
    ['nothing anywhere', {}, {}, 1],
    ['slots of this mode only', {}, { slots: [{ slotSeq: 4, version: 'sv', mode: 'egg', pokemonId: 1 }, { slotSeq: 9, version: 'sv', mode: 'cooking', pokemonId: 1 }] }, 5],
    ['the trash', {}, { trash: [{ slot: { slotSeq: 7, version: 'sv', mode: 'egg', pokemonId: 1 } } as CounterTrashEntry] }, 8],
    ['card keys and dismissed keys', {}, { cardKeys: ['sv::egg::-3', 'sv::egg::25'], dismissed: ['sv::egg::-6'] }, 7],
    ['edit cards', { customItems: JSON.stringify([{ id: 'a', fromCounter: 'sv::egg::-11' }, { id: 'b', fromCounter: 'sv::cooking::-40' }]) }, {}, 12],
    ['trashed edit cards', { customTrash: JSON.stringify([{ id: 't', item: { id: 'x', fromCounter: 'sv::egg::-13' } }]) }, {}, 14],
    ['archived goals in "|" form', { goalHistory: JSON.stringify([{ counterKey: 'sv|egg|-15' }]) }, {}, 16],
    ['the recent list', { recent: JSON.stringify([{ version: 'sv', mode: 'egg', target: -17, at: 1 }]) }, {}, 18],
    ['goal order entries', { goalOrder: JSON.stringify({ current: ['g:1', 'c:sv|egg|-19'], long: [] }) }, {}, 20],
  ])('counts %s', (_name, texts, extra, expected) => {
    expect(allocate(texts, extra)).toBe(expected);
  });

  it.each([
    [{ customItems: '{"a":1}' }, '关联记录格式错误'],
    [{ customItems: 'not json' }, '关联记录格式错误'],
    [{ customTrash: '{}' }, '关联记录格式错误'],
    [{ goalHistory: '"x"' }, '关联记录格式错误'],
    [{ recent: '{}' }, '关联记录格式错误'],
    [{ goalOrder: '[]' }, '目标顺序格式错误'],
    [{ goalOrder: '{' }, '目标顺序格式错误'],
  ])('a malformed linked store %j raises %s', (texts, message) => {
    expect(() => allocate(texts)).toThrow(message);
  });

  it('refuses numbers at the 32-bit limit', () => {
    expect(allocate({}, { cardKeys: ['sv::egg::-2147483646'] })).toBe(2147483647);
    expect(() => allocate({}, { cardKeys: ['sv::egg::-2147483647'] })).toThrow('无法分配新的计数卡编号');
  });
});

describe('restore re-pointing', () => {
  const deletedAt = 1_000_000;
  const entry: CounterTrashEntry = {
    id: 't1',
    deletedAt,
    name: '皮卡丘',
    index: 0,
    slot: { slotSeq: 3, version: 'sv', mode: 'egg', pokemonId: 25 },
    entry: { rows: [], cardSlots: { 'pick-a': 'listed' } },
  };
  const base: Omit<RepointInputs, 'linked'> = {
    entry,
    holderSlot: { slotSeq: 3, version: 'sv', mode: 'egg', pokemonId: 25 },
    holderCard: { rows: [], cardSlots: { 'pick-b': 'held' } },
    newSeq: 8,
  };
  const edit = (id: string, extra: Record<string, unknown>) => ({ id, pokemonId: 25, fromCounter: 'sv::egg::-3', ...extra });

  function moved(items: unknown[], overrides: Partial<RepointInputs> = {}) {
    const result = repointLinkedRecords({ ...base, ...overrides, linked: { ...emptyLinked, customItems: items } });
    return [...result.movedEditIds].sort();
  }

  it.each([
    ['listed in the trashed card moves, even if created later', [edit('listed', { createdAt: deletedAt + 5 })], {}, ['listed']],
    ['listed in the current holder stays', [edit('held', { createdAt: 1 })], {}, []],
    ['another species stays', [edit('x', { pokemonId: 133, createdAt: 1 })], {}, []],
    ['the holder hunts another species: it moves', [edit('x', { createdAt: deletedAt + 5 })], { holderSlot: { ...base.holderSlot, pokemonId: 133 } }, ['x']],
    ['created before the deletion moves', [edit('old', { createdAt: deletedAt - 1 })], {}, ['old']],
    ['created at the deletion moves', [edit('same', { createdAt: new Date(deletedAt).toISOString() })], {}, ['same']],
    ['created after the deletion stays', [edit('new', { createdAt: deletedAt + 1 })], {}, []],
    ['another key is left alone', [edit('k', { fromCounter: 'sv::egg::-4', createdAt: 1 })], {}, []],
  ])('%s', (_name, items, overrides, expected) => {
    expect(moved(items, overrides)).toEqual(expected);
  });

  it('stops on an unreadable creation time', () => {
    expect(() => moved([edit('bad', { createdAt: 'yesterday-ish' })])).toThrow(RESTORE_AMBIGUOUS);
    expect(() => moved([edit('none', {})])).toThrow(RESTORE_AMBIGUOUS);
  });

  it('moves trashed edit cards, goals and recent entries with the same tests', () => {
    const result = repointLinkedRecords({
      ...base,
      linked: {
        customItems: [],
        customTrash: [{ id: 'tt', item: edit('gone', { createdAt: 1 }) }],
        goalHistory: [
          { counterKey: 'sv|egg|-3', pokemonId: 25, achievedAt: deletedAt - 10 },
          { counterKey: 'sv|egg|-3', pokemonId: 25, achievedAt: deletedAt + 10 },
          { counterKey: 'sv|egg|-3', pokemonId: 1, achievedAt: 1 },
        ],
        recent: [
          { version: 'sv', mode: 'egg', target: -3, at: deletedAt },
          { version: 'sv', mode: 'egg', target: -3, at: deletedAt + 1 },
        ],
      },
    });
    expect(result.newKey).toBe('sv::egg::-8');
    expect(result.customItems).toBeNull();
    expect(result.customTrash).toEqual([{ id: 'tt', item: edit('gone', { createdAt: 1, fromCounter: 'sv::egg::-8' }) }]);
    expect(result.goalHistory?.map((g) => (g as { counterKey: string }).counterKey)).toEqual(['sv|egg|-8', 'sv|egg|-3', 'sv|egg|-3']);
    expect(result.recent?.map((r) => (r as { target: number }).target)).toEqual([-8, -3]);
  });
});

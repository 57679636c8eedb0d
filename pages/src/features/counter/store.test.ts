import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: { message: string; tone: string }[] = [];
vi.mock('../../shared/ui/toast', () => ({
  showToast: (message: string, tone = 'success') => toasts.push({ message, tone }),
}));
vi.mock('../../app/views', () => ({ switchView: () => {} }));
const confirmMessages: string[] = [];
vi.mock('../../shared/ui/confirm', () => ({
  confirmDialog: async (options: { message: string }) => {
    confirmMessages.push(options.message);
    return true;
  },
}));

import {
  COUNTER_CARDS_STORAGE_KEY,
  COUNTER_DISMISSED_STORAGE_KEY,
  COUNTER_EXTRA_SLOTS_STORAGE_KEY,
  COUNTER_TEMPLATE_STORAGE_KEY,
  COUNTER_TRASH_STORAGE_KEY,
  CUSTOM_STORAGE_KEY,
  configureStorage,
  setStorageScope,
} from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { addCounterCardFor, counterAddButtonHtml, counterAddRequestFromDataset, planAddCounterCard } from './add';
import {
  COUNTER_BOARD_SAVE_FAILED,
  COUNTER_BOARD_SAVE_INCOMPLETE,
  configureCounterStore,
  counterState,
  createBlankCounterCard,
  loadCounterStore,
  reloadCounterState,
  saveCounterBoard,
  setCounterHooks,
} from './store';
import { createCounterReloader, isCounterStorageKey } from './sync';
import { deleteCounterCard, restoreCounterTrashEntry } from './trash';
import { COUNTER_FIXED_ROWS_REFUSAL, addFreeRow, addNoteRow, deleteFreeRow, editCounterCard, moveRowToTop, renameFreeRow } from './rows';
import type { CounterCardsMap, CounterExtraSlot } from './types';

const UID = '123456';
const k = (base: string) => `${base}:${UID}`;
let storage: MemoryStorage;

function useStorage(initial: Record<string, string> = {}) {
  storage = new MemoryStorage(initial);
  configureStorage({ storage });
  loadCounterStore();
  storage.log.length = 0;
  toasts.length = 0;
}

beforeEach(() => {
  setStorageScope(UID);
  configureCounterStore({ now: () => 1_700_000_000_000, random: () => 0.5 });
  setCounterHooks({ speciesName: (id) => ({ 25: '皮卡丘', 133: '伊布' })[id] ?? '' });
  counterState.counterVersion = 'sv';
  counterState.counterMode = 'egg';
  useStorage();
});

describe('board save is all-or-nothing', () => {
  const cards: CounterCardsMap = { 'sv::egg::-1': { rows: [{ id: 'eggbox', label: '箱数', count: 3, step: 1 }] } };
  const slots: CounterExtraSlot[] = [{ slotSeq: 1, version: 'sv', mode: 'egg', pokemonId: 25 }];

  it('writes only the keys that changed, cards first', () => {
    expect(saveCounterBoard(cards, slots)).toBe(true);
    expect(storage.log).toEqual([`set:${k(COUNTER_CARDS_STORAGE_KEY)}`, `set:${k(COUNTER_EXTRA_SLOTS_STORAGE_KEY)}`, `set:${k(COUNTER_DISMISSED_STORAGE_KEY)}`]);
    storage.log.length = 0;
    expect(saveCounterBoard({ ...cards }, slots)).toBe(true);
    expect(storage.log).toEqual([]);
  });

  it('puts the cards back when the slots cannot be written', () => {
    storage.setItem(k(COUNTER_CARDS_STORAGE_KEY), '{"old":1}');
    const before = counterState.counterCards;
    storage.failWrites = (key) => key === k(COUNTER_EXTRA_SLOTS_STORAGE_KEY);
    expect(saveCounterBoard(cards, slots)).toBe(false);
    expect(storage.getItem(k(COUNTER_CARDS_STORAGE_KEY))).toBe('{"old":1}');
    expect(storage.getItem(k(COUNTER_EXTRA_SLOTS_STORAGE_KEY))).toBeNull();
    expect(counterState.counterCards).toBe(before);
    expect(counterState.counterExtraSlots).toEqual([]);
    expect(toasts).toEqual([{ message: COUNTER_BOARD_SAVE_FAILED, tone: 'danger' }]);
  });

  it('says so when putting back fails too', () => {
    storage.setItem(k(COUNTER_CARDS_STORAGE_KEY), '{"old":1}');
    let cardWrites = 0;
    storage.failWrites = (key) => key === k(COUNTER_EXTRA_SLOTS_STORAGE_KEY) || (key === k(COUNTER_CARDS_STORAGE_KEY) && ++cardWrites > 1);
    expect(saveCounterBoard(cards, slots)).toBe(false);
    expect(toasts).toEqual([{ message: COUNTER_BOARD_SAVE_INCOMPLETE, tone: 'danger' }]);
    expect(counterState.counterExtraSlots).toEqual([]);
  });
});

describe('loading', () => {
  it('writes back only keys whose normalised text differs', () => {
    const cleanSlots = JSON.stringify([{ slotSeq: 1, version: 'sv', mode: 'egg', pokemonId: null }]);
    useStorage({ [k(COUNTER_CARDS_STORAGE_KEY)]: '{"sv::cooking::-1":{"count":5}}', [k(COUNTER_EXTRA_SLOTS_STORAGE_KEY)]: cleanSlots });
    expect(storage.log).toEqual([]);
    storage = new MemoryStorage({ [k(COUNTER_CARDS_STORAGE_KEY)]: '{"sv::cooking::-1":{"count":5}}', [k(COUNTER_EXTRA_SLOTS_STORAGE_KEY)]: cleanSlots });
    configureStorage({ storage });
    loadCounterStore();
    expect(storage.log).toEqual([`set:${k(COUNTER_CARDS_STORAGE_KEY)}`]);
    expect(counterState.counterCards['sv::cooking::-1'].rows).toEqual([
      { id: 'shiny', label: '闪光', count: 5, step: 1 },
      { id: 'mark', label: '证章', count: 0, step: 1 },
    ]);
  });

  it('keeps the normalised state when the write-back is refused, without a toast', () => {
    storage = new MemoryStorage({ [k(COUNTER_CARDS_STORAGE_KEY)]: '{"sv::egg::-2":{"count":4}}' });
    storage.failWrites = () => true;
    configureStorage({ storage });
    toasts.length = 0;
    loadCounterStore();
    expect(toasts).toEqual([]);
    expect(counterState.counterCards['sv::egg::-2'].rows[0]).toMatchObject({ id: 'eggbox', count: 4 });
  });

  it('reads the bare value for the legacy profile without moving it', () => {
    setStorageScope('000001');
    storage = new MemoryStorage({ [COUNTER_TEMPLATE_STORAGE_KEY]: '["闪光","证章"]' });
    configureStorage({ storage });
    reloadCounterState();
    expect(counterState.counterTemplates).toEqual({ 'sv::cooking': ['闪光', '证章'] });
    expect(storage.getItem(COUNTER_TEMPLATE_STORAGE_KEY)).toBe('["闪光","证章"]');
  });

  it('the storage-event reload re-reads templates', () => {
    storage.setItem(k(COUNTER_TEMPLATE_STORAGE_KEY), '{"sv::egg":["甲","乙"]}');
    const frames: (() => void)[] = [];
    const onStorage = createCounterReloader((cb) => frames.push(cb), reloadCounterState);
    onStorage({ key: k(COUNTER_TEMPLATE_STORAGE_KEY) });
    onStorage({ key: k(COUNTER_CARDS_STORAGE_KEY) });
    onStorage({ key: 'local-pokedex-theme-v1' });
    expect(frames).toHaveLength(1);
    frames[0]();
    expect(counterState.counterTemplates).toEqual({ 'sv::egg': ['甲', '乙'] });
  });

  it.each([
    [null, true],
    [COUNTER_TRASH_STORAGE_KEY, true],
    [`${COUNTER_TRASH_STORAGE_KEY}:${UID}`, true],
    [`${COUNTER_TRASH_STORAGE_KEY}:999999`, false],
    [CUSTOM_STORAGE_KEY, false],
  ])('storage key %s concerns the counter state: %s', (key, expected) => {
    expect(isCounterStorageKey(key, UID)).toBe(expected);
  });
});

describe('blank cards', () => {
  it('allows one blank card per mode', () => {
    expect(createBlankCounterCard()).toBe(true);
    expect(createBlankCounterCard()).toBe(false);
    expect(toasts.at(-1)?.message).toBe('已有未填写的计数卡，先选好精灵再添加');
    counterState.counterMode = 'cooking';
    expect(createBlankCounterCard()).toBe(true);
    expect(counterState.counterExtraSlots.map((s) => [s.mode, s.slotSeq, s.pokemonId])).toEqual([['cooking', 1, null], ['egg', 1, null]]);
    expect(Object.keys(counterState.counterCards).sort()).toEqual(['sv::cooking::-1', 'sv::egg::-1']);
  });

  it('refuses on the all-modes board and when numbering is unsafe', () => {
    counterState.counterMode = '__all__';
    expect(createBlankCounterCard()).toBe(false);
    counterState.counterMode = 'egg';
    storage.setItem(k(CUSTOM_STORAGE_KEY), '{"broken":true}');
    expect(createBlankCounterCard()).toBe(false);
    expect(toasts.at(-1)).toEqual({ message: '添加失败：无法安全分配计数卡编号，请先检查存档', tone: 'danger' });
    expect(counterState.counterExtraSlots).toEqual([]);
  });

  it('uses the mode template for new cards', () => {
    storage.setItem(k(COUNTER_TEMPLATE_STORAGE_KEY), '{"sv::egg":["甲"]}');
    reloadCounterState();
    createBlankCounterCard();
    expect(counterState.counterCards['sv::egg::-1'].rows.map((r) => r.id)).toEqual(['eggbox', `c-tpl-${(1_700_000_000_000).toString(36)}-0-0`]);
  });
});

describe('adding a card from another page', () => {
  const slot = (slotSeq: number, pokemonId: number | null, mode = 'fishing'): CounterExtraSlot => ({ slotSeq, version: 'swsh', mode, pokemonId });
  const cards: CounterCardsMap = {
    'swsh::fishing::-1': { rows: [], regionKey: 'wild-area' },
    'swsh::fishing::-2': { rows: [], formIndex: 1 },
    'swsh::fishing::-3': { rows: [] },
  };
  it.each([
    ['same species and place', { regionKey: 'wild-area' }, [slot(1, 25), slot(3, null)], -1, false],
    ['an empty place on the card matches', { regionKey: 'lake' }, [slot(3, 25)], -3, false],
    ['another place takes the blank slot', { regionKey: 'lake' }, [slot(1, 25), slot(3, null)], -3, true],
    ['a given form must match', { formIndex: 0 }, [slot(2, 25), slot(3, null)], -3, true],
    ['the same form matches', { formIndex: 1 }, [slot(2, 25)], -2, false],
    ['no blank slot makes a new one', { regionKey: 'lake' }, [slot(1, 25), slot(4, null, 'egg')], -9, true],
  ])('%s', (_name, extra, slots, target, isNew) => {
    const plan = planAddCounterCard(cards, slots, { version: 'swsh', mode: 'fishing', pokemonId: 25, ...extra }, () => 9, [], 0);
    expect(plan.target).toBe(target);
    expect(plan.isNew).toBe(isNew);
    expect(plan.slots.find((s) => s.slotSeq === -target)?.pokemonId).toBe(25);
    if (isNew && target === -9) expect(plan.slots[0].slotSeq).toBe(9);
  });

  it('adds a goal mark once and gives a new card its place, form and alpha flag', () => {
    const plan = planAddCounterCard({}, [], { version: 'pla', mode: 'fixed_sl', pokemonId: 25, regionKey: 'pla_alpha:x', formIndex: 2, goalMark: '头目之证', alpha: true }, () => 1, [], 0);
    expect(plan.cards['pla::fixed_sl::-1']).toMatchObject({ regionKey: 'pla_alpha:x', formIndex: 2, alpha: true, goal: { markCounts: { 头目之证: 1 } } });
    expect(plan.markAdded).toBe(true);
    const again = planAddCounterCard(plan.cards, plan.slots, { version: 'pla', mode: 'fixed_sl', pokemonId: 25, goalMark: '头目之证' }, () => 2, [], 0);
    expect(again).toMatchObject({ target: -1, isNew: false, markAdded: false });
  });

  it('saves, remembers and reports', () => {
    const opened: number[] = [];
    setCounterHooks({ openCard: (_v, _m, target) => opened.push(target) });
    expect(addCounterCardFor({ version: 'sv', mode: 'egg', pokemonId: 133 })).toBe(true);
    expect(addCounterCardFor({ version: 'sv', mode: 'egg', pokemonId: 133 })).toBe(true);
    expect(addCounterCardFor({ version: 'sv', mode: 'nope', pokemonId: 133 })).toBe(false);
    expect(opened).toEqual([-1, -1]);
    expect(toasts.map((t) => t.message)).toEqual(['计数卡已添加', '计数页里已经有这张计数卡']);
    expect(JSON.parse(storage.getItem(k(COUNTER_EXTRA_SLOTS_STORAGE_KEY)) ?? '[]')).toEqual([{ slotSeq: 1, version: 'sv', mode: 'egg', pokemonId: 133 }]);
  });
});

describe('add buttons', () => {
  it('escapes every attribute', () => {
    const html = counterAddButtonHtml({ version: 'sv', mode: 'cooking', pokemonId: 25, speciesName: '"><img src=x onerror=1>', regionKey: 'a"b' });
    expect(html).not.toContain('"><img');
    expect(html).toContain('data-counter-add-region="a&quot;b"');
  });

  it.each([
    [{ counterAddVersion: 'sv', counterAddMode: 'cooking', counterAddPokemon: '25' }, true],
    [{ counterAddVersion: 'sv', counterAddMode: 'cooking', counterAddPokemon: '1025' }, true],
    [{ counterAddVersion: 'sv', counterAddMode: 'cooking', counterAddPokemon: '1026' }, false],
    [{ counterAddVersion: 'sv', counterAddMode: 'cooking', counterAddPokemon: '0' }, false],
    [{ counterAddVersion: 'sv', counterAddMode: 'cooking', counterAddPokemon: '2.5' }, false],
    [{ counterAddVersion: 'sv', counterAddMode: 'toString', counterAddPokemon: '25' }, false],
    [{ counterAddVersion: '__proto__', counterAddMode: 'cooking', counterAddPokemon: '25' }, false],
    [{ counterAddVersion: 'bdsp', counterAddMode: 'underground', counterAddPokemon: '25' }, false],
    [{ counterAddVersion: 'sv', counterAddMode: 'cooking', counterAddPokemon: '25', counterAddForm: '-1' }, false],
  ])('validates %j', (data, valid) => {
    expect(counterAddRequestFromDataset(data as DOMStringMap) !== null).toBe(valid);
  });
});

describe('delete and restore', () => {
  async function huntCard(pokemonId: number) {
    addCounterCardFor({ version: 'sv', mode: 'egg', pokemonId });
    toasts.length = 0;
  }

  it('restores into a free number, or re-points links when the number was taken', async () => {
    await huntCard(25);
    storage.setItem(k(CUSTOM_STORAGE_KEY), JSON.stringify([{ id: 'e1', pokemonId: 25, createdAt: 1, fromCounter: 'sv::egg::-1' }]));
    expect(await deleteCounterCard(-1, 'sv', 'egg')).toBe(true);
    expect(counterState.counterTrash).toHaveLength(1);
    expect(toasts.at(-1)?.message).toBe('已移到回收站：皮卡丘');
    // Another window (or an older version) handed slot 1 to a new card meanwhile.
    saveCounterBoard({ ...counterState.counterCards, 'sv::egg::-1': { rows: [] } }, [{ slotSeq: 1, version: 'sv', mode: 'egg', pokemonId: 133 }]);
    expect(restoreCounterTrashEntry(counterState.counterTrash[0].id)).toBe(true);
    expect(counterState.counterExtraSlots.map((s) => [s.slotSeq, s.pokemonId])).toEqual([[2, 25], [1, 133]]);
    expect(JSON.parse(storage.getItem(k(CUSTOM_STORAGE_KEY)) ?? '[]')[0].fromCounter).toBe('sv::egg::-2');
    expect(counterState.counterTrash).toEqual([]);
  });

  it('says the entry is gone when it was already restored', async () => {
    await huntCard(25);
    await deleteCounterCard(-1, 'sv', 'egg');
    const id = counterState.counterTrash[0].id;
    expect(restoreCounterTrashEntry(id)).toBe(true);
    const slotsAfter = storage.getItem(k(COUNTER_EXTRA_SLOTS_STORAGE_KEY));
    toasts.length = 0;
    // The 撤销 toast clicked after the card came back from the bin.
    expect(restoreCounterTrashEntry(id)).toBe(false);
    expect(toasts).toEqual([{ message: '回收站里已经没有这张计数卡了', tone: 'info' }]);
    expect(storage.getItem(k(COUNTER_EXTRA_SLOTS_STORAGE_KEY))).toBe(slotsAfter);
  });

  it('puts the board back when the linked records cannot be saved', async () => {
    await huntCard(25);
    storage.setItem(k(CUSTOM_STORAGE_KEY), JSON.stringify([{ id: 'e1', pokemonId: 25, createdAt: 1, fromCounter: 'sv::egg::-1' }]));
    await deleteCounterCard(-1, 'sv', 'egg');
    saveCounterBoard({ 'sv::egg::-1': { rows: [] } }, [{ slotSeq: 1, version: 'sv', mode: 'egg', pokemonId: 133 }]);
    const boardBefore = storage.getItem(k(COUNTER_EXTRA_SLOTS_STORAGE_KEY));
    storage.failWrites = (key) => key === k(CUSTOM_STORAGE_KEY);
    expect(restoreCounterTrashEntry(counterState.counterTrash[0].id)).toBe(false);
    expect(toasts.at(-1)?.message).toBe('恢复未完成：关联记录无法保存，回收站来源已保留');
    expect(storage.getItem(k(COUNTER_EXTRA_SLOTS_STORAGE_KEY))).toBe(boardBefore);
    expect(counterState.counterTrash).toHaveLength(1);
  });

  it('an unreadable creation time stops the restore and keeps the trash', async () => {
    await huntCard(25);
    storage.setItem(k(CUSTOM_STORAGE_KEY), JSON.stringify([{ id: 'e1', pokemonId: 25, createdAt: 'later', fromCounter: 'sv::egg::-1' }]));
    await deleteCounterCard(-1, 'sv', 'egg');
    saveCounterBoard({ 'sv::egg::-1': { rows: [] } }, [{ slotSeq: 1, version: 'sv', mode: 'egg', pokemonId: 25 }]);
    expect(restoreCounterTrashEntry(counterState.counterTrash[0].id)).toBe(false);
    expect(toasts.at(-1)?.message).toBe('恢复失败：无法安全区分原编号的关联记录，回收站记录已保留');
    expect(counterState.counterTrash).toHaveLength(1);
  });

  it('names the oldest trash entry when the trash is full', async () => {
    confirmMessages.length = 0;
    for (let i = 0; i < 11; i += 1) {
      await huntCard(25 + i);
      await deleteCounterCard(-(i + 1), 'sv', 'egg');
    }
    expect(confirmMessages[9]).not.toContain('回收站已满');
    expect(confirmMessages[10]).toContain('回收站已满（10 张），会自动永久删除最早的卡片「皮卡丘」。');
    expect(counterState.counterTrash).toHaveLength(10);
    expect(counterState.counterTrash.map((t) => t.slot.slotSeq)).toEqual([11, 10, 9, 8, 7, 6, 5, 4, 3, 2]);
  });
});

describe('trash panel entries', () => {
  it('summarise game, mode, up to three rows and completion', async () => {
    const { counterTrashEntrySummary } = await import('./trash-view');
    expect(
      counterTrashEntrySummary({
        id: 't1', deletedAt: 1, name: '皮卡丘', index: 0,
        slot: { slotSeq: 1, version: 'swsh', mode: 'fixed_sl', pokemonId: 25 },
        entry: {
          rows: [
            { id: 'count', label: '次数', count: 300, step: 1 },
            { id: 'n', type: 'note', text: 'x' },
            { id: 'mark', label: '证章', count: 1, step: 1 },
            { id: 'c-1', label: '重置', count: 4, step: 1 },
            { id: 'c-2', label: '多余', count: 9, step: 1 },
          ],
          goal: { done: true },
        },
      }),
    ).toEqual({ label: '皮卡丘', where: '宝可梦剑盾 · 定点SL', rowsText: '次数 300 · 证章 1 · 重置 4', done: true });
  });
});

describe('a delete whose board save fails', () => {
  it('keeps the card and takes its trash copy back', async () => {
    addCounterCardFor({ version: 'sv', mode: 'egg', pokemonId: 25 });
    toasts.length = 0;
    storage.failWrites = (key) => key === k(COUNTER_EXTRA_SLOTS_STORAGE_KEY);
    expect(await deleteCounterCard(-1, 'sv', 'egg')).toBe(false);
    expect(toasts.at(-1)?.message).toBe(COUNTER_BOARD_SAVE_FAILED);
    expect(counterState.counterTrash).toEqual([]);
    expect(JSON.parse(storage.getItem(k(COUNTER_TRASH_STORAGE_KEY)) ?? '[]')).toEqual([]);
    expect(counterState.counterExtraSlots).toHaveLength(1);
  });
});

describe('row edits in a fixed-rows mode', () => {
  it.each([
    ['adding a free row', () => addFreeRow('新行')],
    ['adding a note row', () => addNoteRow()],
    ['renaming the count row', () => renameFreeRow('count', '改名')],
    ['deleting the count row', () => deleteFreeRow('count')],
    ['moving a row to the top', () => moveRowToTop('count')],
  ])('refuses %s in the store and writes nothing', (_case, edit) => {
    expect(editCounterCard('pla', 'mmo', -1, edit())).toBe(COUNTER_FIXED_ROWS_REFUSAL);
    expect(storage.log).toEqual([]);
  });

  it('still adds a free row elsewhere', () => {
    expect(editCounterCard('sv', 'egg', -1, addFreeRow('新行'))).toBe('');
    expect(counterState.counterCards['sv::egg::-1'].rows.map((r) => ('label' in r ? r.label : ''))).toEqual(['箱数', '新行']);
  });
});

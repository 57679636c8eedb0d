// @vitest-environment jsdom
// The health check's recycle-bin fixes never push a card out of a full bin:
// a fix moving more cards than the bin has room for moves none.
import { beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../../shared/storage/memory-storage';
import {
  COUNTER_CARDS_STORAGE_KEY, COUNTER_EXTRA_SLOTS_STORAGE_KEY, COUNTER_TRASH_STORAGE_KEY, CUSTOM_STORAGE_KEY, CUSTOM_TRASH_STORAGE_KEY,
  configureStorage, setStorageScope,
} from '../../../shared/storage';
import { TRASH_MAX, loadCards, readTrash, resetCardStore } from '../../custom-cards/store';
import { COUNTER_TRASH_MAX, counterState, loadCounterStore } from '../../counter/index';
import { binNeeds, runFix } from './fixes';
import type { FixPlan } from './check';

const UID = '000042';
const key = (base: string): string => `${base}:${UID}`;
let storage: MemoryStorage;

const binEntry = (i: number) => ({ id: `t${i}`, deletedAt: i, index: 0, item: { id: `old${i}`, pokemonId: 25 } });
const counterBinEntry = (i: number) => ({
  id: `t${i}`, deletedAt: i, name: `旧卡${i}`, index: 0, slot: { slotSeq: 100 + i, version: 'sv', mode: 'egg', pokemonId: 25 }, entry: null,
});

beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope(UID);
  resetCardStore();
});

describe('edit-card bin fixes', () => {
  function seed(cards: number, binned: number): void {
    storage.setItem(key(CUSTOM_STORAGE_KEY), JSON.stringify(Array.from({ length: cards }, (_, i) => ({ id: `c${i}`, pokemonId: 25 }))));
    storage.setItem(key(CUSTOM_TRASH_STORAGE_KEY), JSON.stringify(Array.from({ length: binned }, (_, i) => binEntry(i))));
    loadCards();
  }

  it('refuses a move bigger than the room left, and nothing changes', () => {
    seed(5, TRASH_MAX - 2);
    const plan: FixPlan = { type: 'trash-cards', positions: [0, 1, 2] };
    expect(binNeeds(plan)).toEqual({ bin: 'edit', moving: 3, room: 2, max: TRASH_MAX });
    const before = storage.snapshot();
    expect(runFix(plan)).toBe(false);
    expect(storage.snapshot()).toEqual(before);
  });

  it('moves what fits, keeping every card that was in the bin, and tells cards sharing an id apart by position', () => {
    seed(3, TRASH_MAX - 2);
    const list = JSON.parse(storage.getItem(key(CUSTOM_STORAGE_KEY))!);
    list[2].id = 'c0';
    storage.setItem(key(CUSTOM_STORAGE_KEY), JSON.stringify(list));
    loadCards();
    expect(runFix({ type: 'trash-cards', positions: [0, 2] })).toBe(true);
    expect(JSON.parse(storage.getItem(key(CUSTOM_STORAGE_KEY))!).map((c: { id: string }) => c.id)).toEqual(['c1']);
    const bin = readTrash();
    expect(bin).toHaveLength(TRASH_MAX);
    expect(bin.map((e) => e.item.id).slice(0, 2)).toEqual(['c0', 'c0']);
    expect(bin.map((e) => e.item.id).slice(2)).toEqual(Array.from({ length: TRASH_MAX - 2 }, (_, i) => `old${i}`));
  });
});

describe('counter-card bin fixes', () => {
  function seed(binned: number): void {
    const slots = [1, 2, 3].map((slotSeq) => ({ slotSeq, version: 'sv', mode: 'egg', pokemonId: 9000 + slotSeq }));
    storage.setItem(key(COUNTER_EXTRA_SLOTS_STORAGE_KEY), JSON.stringify(slots));
    storage.setItem(key(COUNTER_CARDS_STORAGE_KEY), JSON.stringify({ 'sv::egg::-1': { rows: [{ id: 'r', label: '遭遇', count: 7, step: 1 }] } }));
    storage.setItem(key(COUNTER_TRASH_STORAGE_KEY), JSON.stringify(Array.from({ length: binned }, (_, i) => counterBinEntry(i))));
    loadCounterStore();
  }
  const plan: FixPlan = { type: 'trash-slots', slots: [1, 2, 3].map((slotSeq) => ({ version: 'sv', mode: 'egg', slotSeq })) };

  it('refuses a move bigger than the room left, and nothing changes', () => {
    seed(COUNTER_TRASH_MAX - 2);
    expect(binNeeds(plan)).toEqual({ bin: 'counter', moving: 3, room: 2, max: COUNTER_TRASH_MAX });
    const before = storage.snapshot();
    expect(runFix(plan)).toBe(false);
    expect(storage.snapshot()).toEqual(before);
  });

  it('moves the cards with their counts into the bin as one change', () => {
    seed(COUNTER_TRASH_MAX - 3);
    const card = structuredClone(counterState.counterCards['sv::egg::-1']);
    expect(card).toBeTruthy();
    expect(runFix(plan)).toBe(true);
    const bin = JSON.parse(storage.getItem(key(COUNTER_TRASH_STORAGE_KEY))!);
    expect(bin).toHaveLength(COUNTER_TRASH_MAX);
    expect(bin.slice(0, 3).map((e: { slot: { slotSeq: number } }) => e.slot.slotSeq).sort()).toEqual([1, 2, 3]);
    expect(bin.find((e: { slot: { slotSeq: number } }) => e.slot.slotSeq === 1).entry).toEqual(card);
    expect(JSON.parse(storage.getItem(key(COUNTER_EXTRA_SLOTS_STORAGE_KEY))!)).toEqual([]);
    expect(JSON.parse(storage.getItem(key(COUNTER_CARDS_STORAGE_KEY))!)).toEqual({});
  });
});

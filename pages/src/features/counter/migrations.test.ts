import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: { message: string; tone: string }[] = [];
vi.mock('../../shared/ui/toast', () => ({
  showToast: (message: string, tone = 'success') => toasts.push({ message, tone }),
}));
vi.mock('../../shared/ui/confirm', () => ({ confirmDialog: async () => true }));

import {
  COUNTER_RECORDED_MIGRATED_STORAGE_KEY,
  HUNT_LOG_STORAGE_KEY,
  HUNT_REWORK_MIGRATED_STORAGE_KEY,
  configureStorage,
  setStorageScope,
} from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { HUNT_LOG_CLEANUP_FAILED, huntLogCleanupMessage, markFinishedAsRecorded, reworkHuntRecords, runCounterMigrations } from './migrations';

describe('start-up migrations', () => {
  it('marks finished goals as recorded at their completion time', () => {
    const next = markFinishedAsRecorded({
      'sv::egg::-1': { rows: [], goal: { done: true, doneAt: 500 } },
      'sv::egg::-2': { rows: [], goal: { done: true, recorded: true, recordedAt: 9 } },
      'sv::egg::-3': { rows: [], goal: { done: false } },
    });
    expect(next?.['sv::egg::-1'].goal).toEqual({ done: true, doneAt: 500, recorded: true, recordedAt: 500 });
    expect(next?.['sv::egg::-2'].goal?.recordedAt).toBe(9);
    expect(markFinishedAsRecorded({ 'sv::egg::-3': { rows: [] } })).toBeNull();
  });

  it('fills the completion count and time, and links missing edit cards newest first', () => {
    const cards = {
      'swsh::fixed_sl::-4': {
        rows: [{ id: 'count', label: '次数', count: 812, step: 1 }, { id: 'mark', label: '证章', count: 1, step: 1 }],
        goal: { done: true, duration: { value: 2, unit: 'h' as const } },
        generatedCards: { a: 2 },
      },
    };
    const slots = [{ slotSeq: 4, version: 'swsh', mode: 'fixed_sl', pokemonId: 25 }];
    const edit = [
      { id: 'linked', pokemonId: 25, fromCounter: 'swsh::fixed_sl::-4', note: '', createdAt: 1 },
      { id: 'older', pokemonId: 25, note: '定点SL 第一只', createdAt: 10 },
      { id: 'newer', pokemonId: 25, note: '定点SL', createdAt: 20 },
      { id: 'other-note', pokemonId: 25, note: '野生', createdAt: 30 },
      { id: 'other-species', pokemonId: 26, note: '定点SL', createdAt: 40 },
    ];
    const result = reworkHuntRecords(cards, slots, edit);
    expect(result.cards?.['swsh::fixed_sl::-4'].goal).toMatchObject({ doneCount: 812, doneDurationMin: 120 });
    expect((result.editCards as { id: string; fromCounter?: string }[]).filter((c) => c.fromCounter).map((c) => c.id)).toEqual(['linked', 'newer']);
  });

  it('words the hunt-log notice with grouped totals', () => {
    expect(huntLogCleanupMessage(3, 12345)).toContain('旧版手动记录 3 条（累计遇敌 12,345 次）将被清理。');
  });
});

describe('legacy hunt log cleanup', () => {
  const UID = '123456';
  const logKey = `${HUNT_LOG_STORAGE_KEY}:${UID}`;
  const log = JSON.stringify([{ id: 'h1', name: '皮卡丘', source: '孵蛋', count: 40, finishedAt: 1 }]);

  /** A store that refuses every removal (removeGlobal swallows the error). */
  class StickyStorage extends MemoryStorage {
    override removeItem(): void {
      throw new DOMException('The store is read-only.', 'InvalidStateError');
    }
  }

  beforeEach(() => {
    toasts.length = 0;
    setStorageScope(UID);
  });

  it.each([
    ['removes the log and says so', MemoryStorage, null, { message: '已清理 1 条旧狩猎记录', tone: 'success' }],
    ['reports a log that could not be removed', StickyStorage, log, { message: HUNT_LOG_CLEANUP_FAILED, tone: 'danger' }],
  ])('%s', async (_name, Store, logAfter, toast) => {
    const storage = new Store({
      [`${COUNTER_RECORDED_MIGRATED_STORAGE_KEY}:${UID}`]: '1',
      [`${HUNT_REWORK_MIGRATED_STORAGE_KEY}:${UID}`]: '1',
      [logKey]: log,
    });
    configureStorage({ storage });
    await runCounterMigrations();
    expect(storage.getItem(logKey)).toBe(logAfter);
    expect(toasts).toEqual([toast]);
  });
});

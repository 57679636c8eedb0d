import { describe, expect, it } from 'vitest';
import { huntLogCleanupMessage, markFinishedAsRecorded, reworkHuntRecords } from './migrations';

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

import { describe, expect, it } from 'vitest';
import type { CounterCard } from '../counter';
import {
  batchAddedToast, huntNote, initialSelection, madeSlots, recordDraft, recordGroups, recordMainButton, recordSlots, recordedCard,
} from './record';

const svCooking = (extra: Partial<CounterCard> = {}): CounterCard => ({
  rows: [{ id: 'shiny', label: '闪光', count: 1, step: 1 }, { id: 'mark', label: '证章', count: 3, step: 1 }],
  ...extra,
});

describe('record slots', () => {
  it('lists done goal marks, obtained marks beyond them and the no-mark slots', () => {
    const card = svCooking({
      goal: {
        done: true,
        markCounts: { 降雨之证: 2, 上钩之证: 1 },
        markDone: { 降雨之证: true, 上钩之证: true },
        markCombos: [{ size: '大个子之证', innate: '降雨之证', count: 1 }],
        comboDone: { '大个子之证::降雨之证': true },
      },
      markCounts: { 降雨之证: 3, 小不点之证: 1 },
      cardSlots: { 'none:none#0': 'e1' },
    });
    expect(recordSlots(card, 'sv', 'cooking').map((s) => s.key)).toEqual([
      'goal:mark:降雨之证#0', 'goal:mark:降雨之证#1', 'goal:combo:大个子之证::降雨之证#0',
      'got:mark:降雨之证#0', 'got:mark:小不点之证#0',
      'none:none#0', 'none:none#1',
    ]);
  });

  it('has no obtained section in a mode without a mark row, and only 头目之证 in pla', () => {
    const card: CounterCard = { rows: [{ id: 'count', label: '次数', count: 9, step: 1 }], markCounts: { 降雨之证: 1 } };
    expect(recordSlots(card, 'sv', 'fixed_sl').map((s) => s.key)).toEqual(['none:none#0']);
    const pla: CounterCard = { rows: [], goal: { done: true, markCounts: { 头目之证: 1, 降雨之证: 1 }, markDone: { 头目之证: true, 降雨之证: true } } };
    expect(recordSlots(pla, 'pla', 'fixed_sl').map((s) => s.key)).toEqual(['goal:mark:头目之证#0', 'none:none#0']);
  });

  it('matches linked edit cards in no slot by their marks, 头目之证 ignored', () => {
    const card = svCooking({
      goal: { done: true, markCounts: { 降雨之证: 2 }, markDone: { 降雨之证: true } },
      cardSlots: { 'goal:mark:降雨之证#0': 'e1', 'none:none#0': 'gone' },
    });
    const slots = recordSlots(card, 'sv', 'cooking');
    const made = madeSlots(card, slots, [
      { id: 'e1', sizeMark: '', innateMark: '降雨之证' },
      { id: 'e2', sizeMark: '', innateMark: '降雨之证' },
      { id: 'e3', sizeMark: '', innateMark: '头目之证' },
    ]);
    expect([...made.entries()]).toEqual([
      ['goal:mark:降雨之证#0', 'e1'], ['goal:mark:降雨之证#1', 'e2'], ['none:none#0', 'e3'],
    ]);
    expect([...initialSelection(slots, new Map())]).toEqual(['goal:mark:降雨之证#0']);
    expect([...initialSelection(slots, made)]).toEqual([]);
  });

  it('groups slots of one pick and words the buttons', () => {
    const card = svCooking({ goal: { done: true, markCounts: { 降雨之证: 2 }, markDone: { 降雨之证: true } } });
    expect(recordGroups(recordSlots(card, 'sv', 'cooking')).map((g) => [g.section, g.label, g.slots.length])).toEqual([
      ['goal', '降雨之证', 2], ['none', '不带证章', 1],
    ]);
    expect([0, 1, 3].map(recordMainButton)).toEqual(['添加', '添加并编辑', '批量添加 3 只']);
    expect(batchAddedToast(3, 1)).toBe('已添加 3 张编辑卡，其中 1 张未补齐（虚化显示，补齐前不计入统计）');
    expect(batchAddedToast(2, 0)).toBe('已添加 2 张编辑卡');
  });
});

describe('prepared edit cards', () => {
  const ctx = { version: 'sv', mode: 'fixed_sl', pokemonId: 25, worksWithIds: ['朱'], subDex: 'paldea', defaultSaveIds: { 朱: '000123' } as Record<string, string> };
  const slot = { key: 'none:none#0', section: 'none' as const, pick: 'none', index: 0, size: '', innate: '' };

  it.each<[string, Partial<CounterCard>, Partial<typeof ctx>, Record<string, unknown>]>([
    ['shiny row above 0', { rows: [{ id: 'count', label: '次数', count: 35, step: 1 }, { id: 'shiny', label: '闪光', count: 1, step: 1 }] }, {}, { shiny: 'shiny', work: '朱', gameId: '000123', regionalPokedex: 'paldea' }],
    ['shiny row at 0', { rows: [{ id: 'count', label: '次数', count: 35, step: 1 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }] }, { worksWithIds: ['朱', '紫'] }, { shiny: undefined, work: undefined, gameId: undefined }],
    ['the shown form is kept', { formIndex: 2, rows: [{ id: 'count', label: '次数', count: 1, step: 1 }, { id: 'shiny', label: '闪光', count: 1, step: 1 }] }, {}, { iconKey: '2:shiny' }],
    ['the first form sets no picture', { formIndex: 0, rows: [{ id: 'count', label: '次数', count: 1, step: 1 }] }, {}, { iconKey: undefined }],
    ['a shiny picture wins', { imageMode: 'home_shiny', rows: [{ id: 'shiny', label: '闪光', count: 0, step: 1 }] }, {}, { shiny: 'shiny' }],
    ['a normal picture wins', { imageMode: 'default', rows: [{ id: 'shiny', label: '闪光', count: 3, step: 1 }] }, {}, { shiny: undefined }],
    ['no shiny row means shiny', { rows: [{ id: 'eggbox', label: '箱数', count: 3, step: 1 }] }, { mode: 'egg' }, { shiny: 'shiny' }],
    ['pla alpha adds its marks', { alpha: true, rows: [{ id: 'count', label: '次数', count: 1, step: 1 }] }, { version: 'pla', mode: 'fixed_sl' }, { sizeMark: '大个子之证', innateMark: '头目之证' }],
  ])('%s', (_name, card, extra, expected) => {
    const draft = recordDraft(card as CounterCard, slot, { ...ctx, ...extra });
    for (const [field, value] of Object.entries(expected)) expect((draft as Record<string, unknown>)[field]).toBe(value);
    expect(draft).toMatchObject({ pokemonId: 25, obtainedDateMode: 'custom' });
  });

  it('writes the note with the parts that have a value', () => {
    const card: CounterCard = { rows: [{ id: 'count', label: '次数', count: 35, step: 1 }], goal: { done: true, doneCount: 35, doneDurationMin: 90 } };
    expect(huntNote(card, 'sv', 'fixed_sl')).toBe('定点SL，次数 35，90 分钟');
    expect(huntNote({ rows: [{ id: 'count', label: '次数', count: 0, step: 1 }] }, 'sv', 'fixed_sl')).toBe('定点SL');
  });

  it('counts the made cards per pick and records the hunt', () => {
    const card: CounterCard = { rows: [], goal: { done: true }, generatedCards: { none: 1 } };
    const slotA = { ...slot, key: 'none:none#1', index: 1 };
    const next = recordedCard(card, [{ slot: slotA, cardId: 'e9' }], true, 77);
    expect(next.generatedCards).toEqual({ none: 2 });
    expect(next.cardSlots).toEqual({ 'none:none#1': 'e9' });
    expect(next.goal).toEqual({ done: true, recorded: true, recordedAt: 77 });
    expect(recordedCard(card, [], false, 77).goal).toEqual({ done: true });
  });
});

import { describe, expect, it } from 'vitest';
import type { EditCard } from '../../shared/rules/cards';
import type { CounterCardsMap } from '../counter';
import { CHART_HEIGHT, CHART_MARGIN, CHART_WIDTH, chartX, chartY, curvePath, dotPosition, xTicks, yGrid } from './chart';
import { huntCount, huntDotTitle, huntList, huntListFootnote, huntPictureFileName, huntSummary, luckOf, recentHuntEntries, type HuntInputs } from './stats';

const edit = (id: string, extra: Partial<EditCard> = {}): EditCard => ({
  id, createdAt: 1000, updatedAt: 1000, pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu', iconKey: '', iconImage: 'x', iconLabel: '',
  formStyle: '', work: '朱', gameId: '1', gender: '雄', shiny: 'shiny', ballKey: 'poke', regionalPokedex: '', obtainedDateMode: 'custom',
  obtainedDate: '', goMode: '', goTransferWork: '', sizeMark: '', innateMark: '', alphaLevel: '', ribbons: [], note: '', eventId: '',
  fromCounter: '', ...extra,
});

const counters: CounterCardsMap = {
  'sv::fixed_sl::-1': { rows: [{ id: 'count', label: '次数', count: 35, step: 1 }], goal: { done: true, doneAt: 5000, doneCount: 35, doneOdds: 4096, doneDurationMin: 30 } },
  'sv::fixed_sl::-2': { rows: [{ id: 'count', label: '次数', count: 800, step: 1 }], goal: { done: true, doneAt: 6000 } },
  'sv::fixed_sl::-3': { rows: [{ id: 'count', label: '次数', count: 9, step: 1 }], goal: { done: true, doneAt: 7000 } },
  'sv::fixed_sl::-4': { rows: [{ id: 'count', label: '次数', count: 9, step: 1 }], goal: { done: false } },
};

const inputs = (cards: EditCard[]): HuntInputs => ({
  editCards: cards,
  counterCards: counters,
  isIncomplete: (c) => c.gender === '',
  speciesName: (id) => (id === 25 ? '皮卡丘' : `#${id}`),
  currentOdds: () => 512,
});

describe('hunts', () => {
  const cards = [
    edit('plain', { createdAt: 2000 }),
    edit('incomplete', { gender: '', createdAt: 9000 }),
    edit('late-link', { fromCounter: 'sv::fixed_sl::-1', createdAt: 5500 }),
    edit('early-link', { fromCounter: 'sv|fixed_sl|-1', createdAt: 5200 }),
    edit('second', { fromCounter: 'sv::fixed_sl::-2', createdAt: '2026-01-01T00:00:00Z' }),
    edit('incomplete-link', { fromCounter: 'sv::fixed_sl::-3', gender: '' }),
    edit('open-link', { fromCounter: 'sv::fixed_sl::-4' }),
  ];

  it('lists complete plain cards and finished counters with a complete link, newest first', () => {
    const list = huntList(inputs(cards));
    expect(list.map((h) => [h.kind, h.id])).toEqual([
      ['counter', 'sv::fixed_sl::-2'], ['counter', 'sv::fixed_sl::-1'], ['card', 'plain'],
    ]);
    const first = list[1];
    expect(first).toMatchObject({ count: 35, odds: 4096, durationMin: 30, linkedCardId: 'early-link', source: '宝可梦朱紫·定点SL' });
    expect(list[0]).toMatchObject({ count: 800, odds: 512 });
  });

  it('counts the cards of a deleted counter card as one hunt of their own', () => {
    const orphans = [
      edit('plain-a', { createdAt: 2000 }),
      edit('plain-b', { createdAt: 2100 }),
      edit('from-deleted', { fromCounter: 'sv::fixed_sl::-9', createdAt: 2200 }),
      edit('from-deleted-too', { fromCounter: 'sv|fixed_sl|-9', createdAt: 2300 }),
    ];
    const list = huntList(inputs(orphans));
    expect(list.map((h) => [h.kind, h.id])).toEqual([['card', 'from-deleted'], ['card', 'plain-b'], ['card', 'plain-a']]);
  });

  it('sums the hunts', () => {
    const list = huntList(inputs(cards));
    expect(huntSummary(list)).toEqual({
      hunts: 3, encounters: 835, cards: 1, counters: 2, withCounts: 2, average: 417.5, luckiest: 35, unluckiest: 800,
    });
    expect(huntCount(list)).toEqual({ total: 3, encounters: 835 });
    expect(huntSummary([])).toMatchObject({ hunts: 0, average: 0, luckiest: null });
  });

  it('gives luck only to hunts with a count and odds', () => {
    const list = huntList(inputs(cards));
    expect(luckOf(list[2])).toBeNull();
    const luck = luckOf(list[1])!;
    expect(luck.luckClass).toBe('lucky');
    expect(huntDotTitle(list[1], luck)).toBe(`皮卡丘：35 次（闪率 1/4,096，期望的 0.01 倍）· ${luck.text}`);
    // Seven rolls give 1/585.57: the 1/N rule rounds it, it is not cut.
    const sevenRolls = huntList({ ...inputs(cards), currentOdds: () => 1 / (1 - (1 - 1 / 4096) ** 7) });
    expect(huntDotTitle(sevenRolls[0], luckOf(sevenRolls[0])!)).toMatch(/^皮卡丘：800 次（闪率 1\/586，/);
    const noOdds = huntList({ ...inputs(cards), currentOdds: () => null });
    expect(luckOf(noOdds[0])).toBeNull();
  });

  it('merges archived goals into the newest hunts by time, and cuts the merged list', () => {
    const list = huntList(inputs(cards)); // at 6000, 5000, 2000
    const goals = [{ name: '目标甲', at: 5500 }, { name: '目标乙', at: null }, { name: '目标丙', at: 9000 }];
    const label = (e: ReturnType<typeof recentHuntEntries>[number]) => (e.kind === 'hunt' ? e.hunt.id : e.goal.name);
    expect(recentHuntEntries(list, goals).map(label)).toEqual(['目标丙', 'sv::fixed_sl::-2', '目标甲', 'sv::fixed_sl::-1', 'plain', '目标乙']);
    expect(recentHuntEntries(list, goals, 3).map(label)).toEqual(['目标丙', 'sv::fixed_sl::-2', '目标甲']);
    expect(recentHuntEntries(list, goals).find((e) => e.kind === 'hunt' && e.hunt.id === 'plain')).toMatchObject({ index: 2 });
  });

  it('notes the limit beyond 50', () => {
    expect(huntListFootnote(50, 0)).toBe('');
    expect(huntListFootnote(61, 3)).toBe('只显示最近 50 条，共 61 条（含 3 条目标达成，目标不计入狩猎数）。');
  });
});

describe('picture file names', () => {
  it.each([
    ['皮卡丘', 35, '皮卡丘-35.png'],
    ['../../etc/passwd', 7, 'etcpasswd-7.png'],
    ['a\\b:c', 1, 'abc-1.png'],
    ['\u0001..', 2, 'hunt-2.png'],
    ['', 0, 'hunt-0.png'],
  ])('%s', (name, count, expected) => {
    const file = huntPictureFileName(name, count);
    expect(file).toBe(expected);
    expect(file).not.toMatch(/[\\/]|\.\./);
  });
});

describe('luck chart geometry', () => {
  it('maps the plot area inside the margins', () => {
    expect(chartX(0)).toBe(CHART_MARGIN.left);
    expect(chartX(9)).toBe(CHART_WIDTH - CHART_MARGIN.right);
    expect(chartY(0)).toBe(CHART_HEIGHT - CHART_MARGIN.bottom);
    expect(chartY(1)).toBe(CHART_MARGIN.top);
    expect(dotPosition(1, 0.5)).toEqual({ cx: 189.5, cy: 119 });
  });
  it('draws 81 curve points and the ticks', () => {
    const path = curvePath();
    expect(path.split(' ')).toHaveLength(81);
    expect(path.startsWith(`M${CHART_MARGIN.left},${CHART_HEIGHT - CHART_MARGIN.bottom}`)).toBe(true);
    expect(xTicks().map((t) => t.label)).toEqual(['0×', '1×', '2×', '3×', '4×+']);
    expect(yGrid().map((g) => g.label)).toEqual(['0%', '50%', '90%', '100%']);
  });
});

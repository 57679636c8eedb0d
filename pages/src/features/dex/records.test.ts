import { describe, expect, it } from 'vitest';
import type { EditCard } from '../../shared/rules';
import { computeDexRecords, regionalDexesOfCard, type DexData, type DexInput, type DexRecord } from './records';
import { applyManualBatch, normaliseManualTable, strayManualNumbers } from './manual-table';
import { dexEntryState, dexMedal, dexTrophy } from './awards';
import { CHALLENGES, MODEL_DEXES } from './tables';

const range = (a: number, b: number) => Array.from({ length: b - a + 1 }, (_, i) => a + i);

function dex(key: string, ids: number[]) {
  return { key, name: key, pokemon_ids: ids, numbers: new Map(ids.map((id, i) => [id, i + 1])) };
}

// Paldea and Kitakami share 25 and 194; Koraidon (1007) is Paldean and shiny-locked there.
const DEXES = [
  dex('national', range(1, 1025)),
  dex('paldea', [906, 25, 194, 1007, 999, 1000, 1001, 1002, 1003, 1004, 1008]),
  dex('kitakami', [25, 194, 1014, 1017]),
  dex('blueberry', [1009, 1010]),
  dex('hisui', [25, 26, 399, 403, 480, 483, 905]),
  dex('johto', [152, 25]),
  dex('galar', [810, 25, 888]),
];
const DATA: DexData = {
  speciesIds: range(1, 1025),
  dexes: DEXES,
  dexSpecies: new Map([...DEXES.map((d) => [d.key, new Set(d.pokemon_ids)] as const), ['johto_gsc', new Set([152, 25])]]),
  dexNumbers: new Map(DEXES.map((d) => [d.key, d.numbers])),
  outbreaks: [
    { pokemon_id: 25, activity_name: '皮卡丘大量出现', period: '2024-01-05' },
    { pokemon_id: 194, activity_name: '乌波大量出现', period: '2024-03-01' },
  ],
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

const INCOMPLETE = new WeakSet<EditCard>();
function input(cards: EditCard[], extra: Partial<DexInput> = {}): DexInput {
  return { cards, isCounted: (c) => !INCOMPLETE.has(c), manual: {}, singleDexMode: false, data: DATA, ...extra };
}
function records(cards: EditCard[], extra: Partial<DexInput> = {}, options = {}): Map<string, DexRecord> {
  return new Map(computeDexRecords(input(cards, extra), options).map((r) => [r.key, r]));
}
const models = new Set(MODEL_DEXES);

describe('which regional dexes a card counts for', () => {
  it.each([
    ['朱, no sub-dex, single mode off', { work: '朱' }, false, ['paldea', 'kitakami']],
    ['朱, no sub-dex, single mode on', { work: '朱' }, true, ['paldea']],
    ['朱 filed under 北上乡图鉴, single mode on', { work: '朱', regionalPokedex: 'kitakami' }, true, ['kitakami']],
    ['朱 filed under 北上乡图鉴, single mode off', { work: '朱', regionalPokedex: 'kitakami' }, false, ['kitakami', 'paldea']],
    ['朱 filed under an extra group', { work: '朱', regionalPokedex: 'grp_sv_zuiqiang' }, false, []],
    ['朱 filed under the distribution group', { work: '朱', regionalPokedex: 'grp_sv_peixin' }, false, ['paldea']],
    ['朱 with a distribution id and no sub-dex', { work: '朱', eventId: '101' }, false, ['paldea']],
    ['金 (a version-specific dex key)', { work: '金' }, false, ['johto']],
    ['宝可梦HOME', { work: '宝可梦HOME' }, false, []],
    ['剑 of a species outside its dexes', { work: '剑', pokemonId: 906 }, false, []],
  ])('%s', (_label, fields, single, expected) => {
    const c = card({ pokemonId: 25, ...fields });
    expect(regionalDexesOfCard(c, single, DATA, models)).toEqual(expected);
  });
});

describe('lighting', () => {
  it('a 朱 card of a species in 帕底亚图鉴 and 北上乡图鉴 lights both, in single mode only 帕底亚图鉴', () => {
    const c = card({ pokemonId: 194 });
    const off = records([c]);
    expect([off.get('paldea')!.normal.has(194), off.get('kitakami')!.normal.has(194), off.get('national')!.normal.has(194)]).toEqual([true, true, true]);
    const on = records([c], { singleDexMode: true });
    expect([on.get('paldea')!.normal.has(194), on.get('kitakami')!.normal.has(194), on.get('national')!.normal.has(194)]).toEqual([true, false, true]);
  });

  it('a shiny Koraidon lights it for shiny in 帕底亚图鉴 and raises the shiny total by one', () => {
    const before = records([]).get('paldea')!;
    expect(before.shinyLocked.has(1007)).toBe(true);
    expect(before.shinyTotal).toBe(11 - 8);
    const after = records([card({ pokemonId: 1007, shiny: 'shiny' })]).get('paldea')!;
    expect(after.shiny.has(1007)).toBe(true);
    expect(after.shinyTotal).toBe(before.shinyTotal + 1);
    const shinyTab = after.tabs.find((t) => t.kind === 'shiny')!;
    expect(shinyTab.entries).toContain(1007);
    expect(before.tabs.find((t) => t.kind === 'shiny')!.entries).not.toContain(1007);
    expect(dexEntryState(after, shinyTab, 1007)).toBe('该作锁闪，已靠配信等外部途径拿到闪光');
    expect(shinyTab.note).toContain('另有 8 只该作锁闪');
  });

  it('a manual light-up is taken over by a later card and does not count twice', () => {
    const manual = { paldea: [906], 'paldea:shiny': [906, 1007] };
    const handOnly = records([], { manual }).get('paldea')!;
    expect([...handOnly.manual]).toEqual([906]);
    expect([...handOnly.manualShiny]).toEqual([906]);
    const normalTab = handOnly.tabs[0];
    expect(dexEntryState(handOnly, normalTab, 906)).toBe('手动点亮');
    const withCard = records([card({ pokemonId: 906 })], { manual }).get('paldea')!;
    expect(withCard.manual.size).toBe(0);
    expect(withCard.normal.size).toBe(handOnly.normal.size);
    expect(dexEntryState(withCard, withCard.tabs[0], 906)).toBe('已点亮');
    expect(withCard.manualShiny.has(906)).toBe(true);
  });

  it('an incomplete card lights nothing', () => {
    const c = card({ pokemonId: 25, shiny: 'shiny' });
    INCOMPLETE.add(c);
    const all = records([c]);
    for (const record of all.values()) {
      expect(record.normal.size).toBe(0);
      expect(record.cards).toEqual([]);
    }
  });

  it('the national dex counts every complete card, whatever its game', () => {
    const all = records([card({ pokemonId: 152, work: '宝可梦HOME' }), card({ pokemonId: 1, work: '红' })]);
    expect([...all.get('national')!.normal].sort((a, b) => a - b)).toEqual([1, 152]);
    expect(all.get('national')!.entries).toHaveLength(1025);
  });
});

describe('challenge rows', () => {
  it('carry the lists as written: 196 hisui and 174 lumiose alphas, 29 BDSP legends', () => {
    expect([CHALLENGES.hisui[0].species!.length, CHALLENGES.lumiose[0].species!.length, CHALLENGES.sinnoh[0].species!.length]).toEqual([196, 174, 29]);
  });

  const hisui = (cards: EditCard[]) => records(cards, {}, { challenges: true }).get('hisui')!.extras[0];

  it('hisui 头目闪光 lists only its species and the ones a shiny alpha card lit', () => {
    const empty = hisui([]);
    expect(empty.label).toBe('头目闪光');
    expect(empty.entries.map((e) => e.speciesId).sort((a, b) => a - b)).toEqual([...CHALLENGES.hisui[0].species!].sort((a, b) => a - b));
    const lit = hisui([
      card({ pokemonId: 25, work: '传说 阿尔宙斯', shiny: 'shiny', innateMark: '头目之证' }),
      card({ pokemonId: 399, work: '传说 阿尔宙斯', shiny: 'shiny', alphaLevel: '>70' }),
      card({ pokemonId: 480, work: '传说 阿尔宙斯', shiny: 'shiny', innateMark: '头目之证' }),
      card({ pokemonId: 403, work: '传说 阿尔宙斯', shiny: 'normal', innateMark: '头目之证' }),
      card({ pokemonId: 26, work: '传说 阿尔宙斯', shiny: 'shiny' }),
    ]);
    expect([...lit.lit].sort((a, b) => a - b)).toEqual([25, 399, 480]);
    const ids = lit.entries.map((e) => e.speciesId);
    expect(ids).toContain(480);
    expect(ids).toContain(26);
    expect(ids.length).toBe(empty.entries.length + 1);
  });

  it.each([
    ['证闪', { shiny: 'shiny', innateMark: '拂晓之证' }, true],
    ['证闪', { shiny: 'shiny', innateMark: '最强之证' }, false],
    ['证闪', { shiny: 'shiny', sizeMark: '大个子之证' }, false],
    ['体型闪光', { shiny: 'shiny', sizeMark: '小不点之证' }, true],
    ['体型闪光', { shiny: 'normal', sizeMark: '小不点之证' }, false],
    ['体型双证', { shiny: 'shiny', sizeMark: '大个子之证', innateMark: '拂晓之证' }, true],
    ['体型双证', { shiny: 'shiny', sizeMark: '大个子之证' }, false],
  ])('paldea %s with %j lights: %s', (label, fields, lights) => {
    const row = records([card({ pokemonId: 25, ...fields })], {}, { challenges: true }).get('paldea')!.extras.find((r) => r.label === label)!;
    expect(row.lit.has(25)).toBe(lights);
  });

  it('珍钻神兽 takes shiny Brilliant Diamond/Shining Pearl cards, numbered nationally', () => {
    const row = records([
      card({ pokemonId: 150, work: '晶灿钻石', shiny: 'shiny' }),
      card({ pokemonId: 144, work: '晶灿钻石', shiny: 'normal' }),
      card({ pokemonId: 145, work: '白金', shiny: 'shiny' }),
    ], {}, { challenges: true }).get('sinnoh');
    // No sinnoh dex in the fixture: the row belongs to a dex the data lacks.
    expect(row).toBeUndefined();
    const withSinnoh: DexData = { ...DATA, dexes: [...DATA.dexes, dex('sinnoh', [387, 150])] };
    const sinnoh = computeDexRecords(input([
      card({ pokemonId: 150, work: '晶灿钻石', shiny: 'shiny' }),
      card({ pokemonId: 144, work: '晶灿钻石', shiny: 'normal' }),
      card({ pokemonId: 145, work: '白金', shiny: 'shiny' }),
    ], { data: withSinnoh }), { challenges: true }).find((r) => r.key === 'sinnoh')!.extras[0];
    expect(sinnoh.note).toBe('这些都可以闪，要有闪光卡才点亮。');
    expect([...sinnoh.lit]).toEqual([150]);
    expect(sinnoh.entries.find((e) => e.speciesId === 150)!.dexNo).toBe(150);
  });
});

describe('special dexes', () => {
  it.each([
    ['grp_sv_lanle', '朱紫 · 蓝乐活神兽', 'normal'],
    ['grp_swsh_daimao', '剑盾 · 大冒险神兽', 'mixed'],
    ['grp_pla_liandong', '传阿 · 联动', 'shiny'],
  ])('%s is named %s with a %s tab', (key, name, kind) => {
    const record = records([]).get(key)!;
    expect(record.kind).toBe('special');
    expect(record.name).toBe(name);
    expect(record.tabs.map((t) => t.kind)).toEqual([kind]);
    expect(record.entries.every((e) => e.dexNo === e.speciesId)).toBe(true);
  });

  it('counts only cards filed under the group; a locked species lights with any card in a mixed tab', () => {
    const all = records([
      card({ pokemonId: 803, work: '剑', regionalPokedex: 'grp_swsh_daimao' }),
      card({ pokemonId: 150, work: '剑', regionalPokedex: 'grp_swsh_daimao' }),
      card({ pokemonId: 243, work: '剑', regionalPokedex: 'grp_swsh_daimao', shiny: 'shiny' }),
      card({ pokemonId: 244, work: '剑' }),
    ]);
    const tab = all.get('grp_swsh_daimao')!.tabs[0];
    expect([...tab.lit].sort((a, b) => a - b)).toEqual([243, 803]);
    expect(dexEntryState(all.get('grp_swsh_daimao')!, tab, 150)).toBe('未点亮');
  });

  it('the outbreak dex follows the chosen activity (the newest by default) and takes no manual light-up', () => {
    const cards = [
      card({ pokemonId: 194, regionalPokedex: 'grp_sv_dalianghuodong', outbreakActivity: '乌波大量出现' }),
      card({ pokemonId: 25, regionalPokedex: 'grp_sv_dalianghuodong', outbreakActivity: '乌波大量出现' }),
    ];
    const newest = records(cards, { manual: { grp_sv_dalianghuodong: [194] } }).get('grp_sv_dalianghuodong')!;
    expect(newest.activity).toBe('乌波大量出现');
    expect(newest.entries.map((e) => e.speciesId)).toEqual([194]);
    expect([...newest.auto]).toEqual([194]);
    expect(newest.tabs[0].batch).toBe(false);
    const older = records([...cards, card({ pokemonId: 25, regionalPokedex: 'grp_sv_dalianghuodong' })], {}, { activity: '皮卡丘大量出现' }).get('grp_sv_dalianghuodong')!;
    expect([...older.auto]).toEqual([25]);
    expect(older.cards).toHaveLength(1);
  });
});

describe('trophy and medal', () => {
  const national = (lit: number): DexRecord => ({ ...records([]).get('national')!, normal: new Set(range(1, lit)) });
  it.each([
    [499, 'bronze', ['铜色奖杯', '独立宝可梦 499 种', '收集到 500 种升银杯']],
    [500, 'silver', ['银色奖杯', '独立宝可梦 500 种', '集齐全国图鉴升金杯']],
    [1025, 'gold', ['金色奖杯', '独立宝可梦 1025 种', '全国图鉴集齐了']],
  ])('%i species give the %s trophy', (lit, metal, tip) => {
    expect(dexTrophy([national(lit)])).toMatchObject({ metal, tip });
  });

  const regional = (key: string, lit: number, total = 3): DexRecord => ({
    ...records([]).get('paldea')!, key, entries: range(1, total).map((speciesId) => ({ speciesId, dexNo: speciesId })), normal: new Set(range(1, lit)),
  });
  it.each([
    [[1, 1, 1, 0], 'bronze', 1, '', ['铜色奖牌', '有进度的地区图鉴 3 个 · 已集齐 0 个', '点亮 10 个不同图鉴升银牌']],
    [Array(10).fill(1), 'silver', 1, '', ['银色奖牌', '有进度的地区图鉴 10 个 · 已集齐 0 个', '任意一个地区图鉴集齐升金牌']],
    [[3, 0], 'gold', 1, '', ['金色奖牌', '有进度的地区图鉴 1 个 · 已集齐 1 个', '每多集齐一个图鉴，奖牌多一枚']],
    [Array(7).fill(3), 'gold', 5, '×7', ['金色奖牌', '有进度的地区图鉴 7 个 · 已集齐 7 个', '每多集齐一个图鉴，奖牌多一枚']],
  ])('regional progress %j gives the %s medal', (lits, metal, drawn, times, tip) => {
    const list = (lits as number[]).map((lit, i) => regional(`r${i}`, lit));
    expect(dexMedal(list)).toMatchObject({ metal, drawn, times, tip });
  });
});

describe('manual light-up table', () => {
  it('normalises on read: drops non-arrays and bad numbers, sorts, dedupes, omits empty lists', () => {
    expect(normaliseManualTable({ paldea: [25, '906', 25, -1, 0, 1.5, 'x', 2 ** 60, 3], kitakami: 'no', galar: [], 'paldea:shiny': [7] }))
      .toEqual({ paldea: [3, 25, 906], 'paldea:shiny': [7] });
    expect(normaliseManualTable([1, 2])).toEqual({});
    expect(normaliseManualTable(null)).toEqual({});
  });

  it('applies a batch at once, refusing numbers that are no entry, lit by cards or not integers', () => {
    const limits = { entries: new Set([25, 194, 906]), byCards: new Set([194]) };
    const result = applyManualBatch({ paldea: [906] }, { key: 'paldea', add: [25, 194, 1.5, '25', 1000, 25], remove: [906] }, limits);
    expect(result.table).toEqual({ paldea: [25] });
    expect(result.added).toEqual([25]);
    expect(result.removed).toEqual([906]);
    expect(result.refused).toEqual([194, 1.5, '25', 1000]);
    expect(applyManualBatch({ paldea: [25] }, { key: 'paldea', add: [], remove: [25] }, limits).table).toEqual({});
  });

  it('finds the numbers that belong to no dex', () => {
    const entries = (key: string) => (key === 'paldea' ? new Set([25]) : null);
    expect(strayManualNumbers({ paldea: [25, 999], 'paldea:shiny': [25], nowhere: [1] }, entries))
      .toEqual([{ key: 'paldea', numbers: [999] }, { key: 'nowhere', numbers: [1] }]);
  });
});

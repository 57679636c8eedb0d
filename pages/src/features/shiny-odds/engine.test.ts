import { describe, expect, it } from 'vitest';
import {
  buildOddsHandover,
  chanceOfAtLeastOne,
  comparisonTable,
  computeOdds,
  counterCardOdds,
  encountersForConfidence,
  formatEncounterCount,
  formatOneIn,
  formatPercent,
  huntLuck,
} from './engine';
import { expectedPokemon, markChance, planForCounterMarks, MarkConditions } from './marks';
import { OddsRule, oddsSource, shinyOddsRule } from './rules';

function rule(key: string): OddsRule {
  const found = shinyOddsRule(key);
  if (!found) throw new Error(key);
  return found;
}

function odds(ruleKey: string, sourceKey: string, choices: Record<string, number>) {
  const r = rule(ruleKey);
  return computeOdds(r, oddsSource(r, sourceKey), choices);
}

describe('rolls are independent 1/4096 draws', () => {
  it.each([
    // published Scarlet/Violet figures: 2, 3, 6, 8 rolls
    ['sv-shiny', 'wild', { charm: 1 }, 3, 1365.67, '1/1366'],
    ['sv-shiny', 'wild', { outbreak: 2 }, 2, 2048.25, '1/2048'],
    ['sv-shiny', 'wild', { charm: 1, outbreak: 3 }, 5, 819.6, '1/820'],
    ['sv-shiny', 'wild', { charm: 1, outbreak: 3, sparkling: 1 }, 6, 683.08, '1/683'],
    ['sv-shiny', 'wild', { charm: 1, outbreak: 3, sparkling: 2 }, 7, 585.57, '1/586'],
    ['sv-shiny', 'wild', { charm: 1, outbreak: 3, sparkling: 3 }, 8, 512.44, '1/512'],
    ['sv-shiny', 'wild', { outbreak: 1 }, 1, 4096, '1/4096'],
    ['pla', 'wild', { charm: 1, research: 2, outbreak: 2 }, 19, 216.09, '1/216'],
    ['pla', 'wild', { research: 2 }, 4, 1024.38, '1/1024'],
    ['sv-shiny', 'egg', { charm: 1, masuda: 1 }, 8, 512.44, '1/512'],
  ])('%s %s %j → %i rolls, 1/%s', (ruleKey, source, choices, rolls, denominator, text) => {
    const result = odds(ruleKey, source, choices);
    expect(result.rolls).toBe(rolls);
    expect(result.denominator).toBeCloseTo(denominator, 1);
    expect(formatOneIn(result.denominator)).toBe(text);
  });

  it('fixed sources and fixed options ignore rolls', () => {
    expect(odds('swsh', 'adventure', { charm: 1 })).toEqual({ perEncounter: 0.01, denominator: 100, rolls: null });
    expect(odds('swsh', 'adventure', {}).denominator).toBe(300);
    const first = odds('za', 'sparkling-first', { charm: 1 });
    expect(first).toEqual({ perEncounter: 1, denominator: 1, rolls: null });
    expect(formatPercent(first.perEncounter)).toBe('100%');
    expect(encountersForConfidence(1, 0.99)).toBe(1);
  });

  it('clamps option indexes from storage', () => {
    expect(odds('sv-shiny', 'wild', { charm: 7, outbreak: -3, sparkling: 1.8 }).rolls).toBe(4);
  });
});

describe('derived figures', () => {
  const p = 1 / 4096;
  it.each([
    [0.5, 2839],
    [0.9, 9431],
    [0.99, 18861],
  ])('q=%d at 1/4096 needs %i encounters', (q, n) => {
    expect(encountersForConfidence(p, q)).toBe(n);
  });

  // At counts near and far beyond the expectation the chance grows towards 1
  // and never past it, which n·p would (4096 × 1/4096 = 100%).
  it.each([
    [4096, 4096, 0.6321],
    [4096, 18861, 0.99],
    [4096, 100_000, 1 - 2.5e-11],
    [512, 1000, 0.858],
    [8192, 1, 1 / 8192],
  ])('the chance of at least one at 1/%i over %i encounters', (denominator, n, expected) => {
    const p1 = 1 / denominator;
    const chance = chanceOfAtLeastOne(p1, n);
    expect(chance).toBeCloseTo(1 - (1 - p1) ** n, 12);
    expect(chance).toBeCloseTo(expected, 3);
    expect(chance).toBeLessThan(1);
  });

  it('edge cases of the confidence and chance formulas', () => {
    expect(encountersForConfidence(0, 0.5)).toBe(0);
    expect(encountersForConfidence(p, 1)).toBe(Infinity);
    expect(chanceOfAtLeastOne(p, 0)).toBe(0);
    expect(chanceOfAtLeastOne(1, 5)).toBe(1);
    expect(chanceOfAtLeastOne(1e-12, 2)).toBeCloseTo(2e-12, 20);
  });

  it.each([
    [1, '1/1'],
    [300, '1/300'],
    [25.6, '1/25.6'],
    [25.04, '1/25'],
    [99.96, '1/100'],
  ])('1/N text of %d', (n, text) => expect(formatOneIn(n)).toBe(text));

  it.each([
    [0, '0%'],
    [1, '100%'],
    [0.99996, '99.99%+'],
    [0.25, '25.0%'],
    [0.01, '1.00%'],
    [0.005, '0.500%'],
    [1 / 4096, '0.0244%'],
  ])('percentage of %d', (value, text) => expect(formatPercent(value)).toBe(text));

  it('groups encounter counts by thousands', () => {
    expect(formatEncounterCount(18861)).toBe('18,861');
    expect(formatEncounterCount(1234567.4)).toBe('1,234,567');
    expect(formatEncounterCount(999)).toBe('999');
  });
});

describe('comparison table', () => {
  it.each([
    ['sv-shiny', 'wild', 32],
    ['pla', 'wild', 18],
    ['lgpe', 'wild', 16],
    ['za', 'wild', 8],
    ['sv-shiny', 'egg', 4],
    ['swsh', 'egg', 4],
    ['bdsp', 'egg', 4],
    ['bdsp', 'wild', 0],
    ['za', 'sparkling-first', 0],
  ])('%s %s has %i combinations', (ruleKey, sourceKey, size) => {
    const r = rule(ruleKey);
    expect(comparisonTable(r, oddsSource(r, sourceKey))).toHaveLength(size);
  });

  it('sorts least likely first and words the conditions', () => {
    const r = rule('sv-shiny');
    const rows = comparisonTable(r, oddsSource(r, 'wild'));
    expect(rows[0].condition).toBe('无任何加成');
    expect(rows[1].condition).toBe('大量出现（已打倒 / 捕获）：0–29 只');
    expect(rows[rows.length - 1].condition).toBe('闪耀护符 + 大量出现（已打倒 / 捕获）：60 只以上 + 闪耀力（三明治）：Lv.3');
    for (let i = 1; i < rows.length; i += 1) {
      expect(rows[i - 1].result.denominator).toBeGreaterThanOrEqual(rows[i].result.denominator);
    }
  });

  it('ranks a fixed-odds modifier by its fixed value', () => {
    const r = rule('swsh');
    const rows = comparisonTable(r, oddsSource(r, 'adventure'));
    expect(rows.map((row) => [row.condition, row.result.denominator, row.result.rolls])).toEqual([
      ['无任何加成', 300, null],
      ['闪耀护符', 100, null],
    ]);
  });
});

describe('luck of a finished hunt', () => {
  it.each([
    [100, 4096, 'lucky', '比 98% 的情况更欧'],
    [2839, 4096, 'normal', '比 50% 的情况更非'],
    [12000, 4096, 'unlucky', '比 95% 的情况更非'],
    [1, 1, 'unlucky', '比 100% 的情况更非'],
  ])('count %i at 1/%i', (count, d, cls, text) => {
    const luck = huntLuck(count, d);
    expect(luck?.luckClass).toBe(cls);
    expect(luck?.text).toBe(text);
  });

  it('needs a count and real odds', () => {
    expect(huntLuck(0, 4096)).toBeNull();
    expect(huntLuck(10, 0.5)).toBeNull();
  });
});

describe('odds of a counter card', () => {
  const saved = { pla: { source: 'wild', choices: { wild: { charm: 1, research: 2, outbreak: 2 } } } };
  it.each([
    ['pla', 'fixed_sl', 'count', saved, 216.09],
    ['pla', 'fixed_sl', 'count', 'garbage', 4096],
    ['swsh', 'adventure', 'count', {}, 300],
    ['lgpe', 'combo', 'count', {}, null],
    ['bdsp', 'radar', 'count', {}, null],
    ['sv', 'cooking', 'shiny', {}, null],
    ['swsh', 'fixed_sl', 'mark', {}, null],
    ['gen3', 'x', 'count', {}, null],
  ])('%s %s row %s', (version, mode, row, store, expected) => {
    const result = counterCardOdds(version, mode, row, store);
    if (expected === null) expect(result).toBeNull();
    else expect(result).toBeCloseTo(expected, 1);
  });
});

describe('hand-over for an odds tool', () => {
  const card = { rows: [{ id: 'count', count: 321 }, { id: 'shiny', count: 2 }] };
  it.each([
    ['sv', 'cooking', null, '先选精灵'],
    ['gen4', 'x', 25, '这部作品暂无期望工具'],
    ['sv', 'egg', 25, '当前计数类型不适用期望估算'],
    ['lgpe', 'combo', 25, '当前计数类型不适用期望估算'],
    ['bdsp', 'radar', 25, '当前计数类型不适用期望估算'],
  ])('%s %s species %s is refused with %s', (version, mode, id, error) => {
    expect(buildOddsHandover(version, mode, id, card, '皮卡丘')).toEqual({ ok: false, error });
  });

  it('tests species before game before mode', () => {
    expect(buildOddsHandover('gen4', 'egg', null, card, '')).toEqual({ ok: false, error: '先选精灵' });
  });

  it('takes the shiny row of a cooking card and its goal marks', () => {
    const cooking = {
      rows: [{ id: 'shiny', count: 40 }, { id: 'mark', count: 3 }],
      goal: { markCounts: { 偶遇之证: 2 }, markCombos: [{ size: '大个子之证', innate: '未知之证', count: 1 }] },
    };
    expect(buildOddsHandover('sv', 'cooking', 25, cooking, '皮卡丘')).toEqual({
      ok: true,
      toolKey: 'sv-shiny-odds',
      handover: {
        count: 40,
        source: '',
        label: '皮卡丘',
        tab: 'mark',
        marks: [{ names: ['偶遇之证'], count: 2 }, { names: ['大个子之证', '未知之证'], count: 1 }],
      },
    });
  });

  it('uses the adventure source for Dynamax Adventures', () => {
    const outcome = buildOddsHandover('swsh', 'adventure', 150, card, '超梦');
    expect(outcome).toEqual({ ok: true, toolKey: 'swsh-shiny-odds', handover: { count: 321, source: 'adventure', label: '超梦' } });
  });
});

describe('mark calculator', () => {
  const none: MarkConditions = { target: 'any', titleLevel: 0, charm: false, birthday: false, weather: false, withSize: 0 };
  it.each([
    ['personality-one', none, 2800],
    ['any', none, 20],
    ['chance', none, 50],
    ['size', none, 16512],
    ['size', { ...none, titleLevel: 3 }, 64],
    ['unknown', { ...none, charm: true, titleLevel: 3 }, Math.ceil(100 / 0.529)],
    ['chance', { ...none, withSize: 1 }, 50 * 16512],
    ['chance', { ...none, withSize: 4 }, 50 * 64],
  ])('target %s expects %s Pokémon for one mark', (target, conditions, expected) => {
    expect(expectedPokemon(1, markChance({ ...conditions, target }))).toBe(expected);
  });

  it('fate needs a birthday', () => {
    expect(markChance({ ...none, target: 'fate' })).toBe(0);
    expect(expectedPokemon(1, 0)).toBeNull();
    expect(markChance({ ...none, target: 'fate', birthday: true })).toBeCloseTo(0.04, 10);
  });

  it('the time row differs from the chance row in column 6', () => {
    const c = { ...none, charm: true, titleLevel: 2 };
    expect(markChance({ ...c, target: 'time' })).toBeCloseTo(0.09091, 8);
    expect(markChance({ ...c, target: 'chance' })).toBeCloseTo(0.09009, 8);
  });

  const numbers: Record<string, number> = { 偶遇之证: 2, 未知之证: 48, 上钩之证: 13, 淘气之证: 18, 不振之证: 45, 午夜之证: 5, 降雨之证: 9, 咖喱之证: 14 };
  const markNumber = (name: string) => numbers[name] ?? null;
  it.each([
    [null, 'any', 0, true],
    [['大个子之证'], 'size', 0, true],
    [['大个子之证', '上钩之证'], 'any', 1, false],
    [['偶遇之证'], 'chance', 0, true],
    [['淘气之证'], 'personality-one', 0, true],
    [['小不点之证', '午夜之证'], 'time', 1, true],
    [['降雨之证'], 'weather', 0, true],
    [['命运之证'], 'fate', 0, true],
    [['咖喱之证'], 'any', 0, false],
    [['不存在之证'], 'any', 0, false],
  ])('counter entry %j → %s', (names, target, withSize, supported) => {
    expect(planForCounterMarks(names, markNumber)).toEqual({ target, withSize, supported });
  });
});

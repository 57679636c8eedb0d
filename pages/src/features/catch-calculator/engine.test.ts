import { describe, expect, it } from 'vitest';
import {
  CaptureTables, CatchInput, DEFAULT_INPUT, baseRate, ballFactor, badgePenalty, computeCatch, criticalChance,
  formatChance, formatChartValue, formatCritical, holdsCoreRates, hpFactor, plaLevelClass, shakeChart, zaRankFactor,
} from './engine';
import { GameId, ballsOfGame, ballForGame } from './games';

// A small table: 1 (rate 45), 6 (45), 143 (25), 150 (3), 793 (45, an Ultra Beast), 380 (3), 249 (3), 10 (255).
const RATES = { '1': 45, '6': 45, '143': 25, '150': 3, '793': 45, '10': 255, '249': 3 };
const GAMES: GameId[] = ['lgpe', 'swsh', 'bdsp', 'pla', 'sv', 'za'];
const TABLES: CaptureTables = {
  general: { ...RATES, '25': 190 },
  byGame: Object.fromEntries(GAMES.map((g) => [g, RATES])),
};

const input = (over: Partial<CatchInput>): CatchInput => ({ ...DEFAULT_INPUT, speciesId: 1, ...over });
const chanceText = (over: Partial<CatchInput>) => formatChance(computeCatch(input(over), TABLES).chance);

describe('generation 9 (Scarlet/Violet)', () => {
  const sv = { game: 'sv' as const, ball: 'poke', targetLevel: 50, badges: 8, status: 'none' as const, catchPower: 0, pokedexCaught: 0 };

  it('gives the worked values: one shake 0.721435546875 and 27.1 % at 1 % HP, 11.9 % at full HP', () => {
    const low = computeCatch(input({ ...sv, hpPercent: 1 }), TABLES);
    expect(low.oneShake).toBe(0.721435546875);
    expect(low.shakes).toBe(4);
    expect(low.criticalChance).toBe(0);
    expect(formatChance(low.chance)).toBe('27.1%');
    expect(chanceText({ ...sv, hpPercent: 100 })).toBe('11.9%');
  });

  it.each([
    // badges, target level, penalty exponent
    [8, 50, 0], [8, 100, 0], [0, 50, 5], [0, 25, 0], [0, 26, 1], [3, 61, 5], [7, 61, 1], [7, 60, 0],
  ])('badge penalty with %i badges against level %i is 0.8^%i', (badges, level, k) => {
    expect(badgePenalty(badges, level)).toBeCloseTo(0.8 ** k, 12);
  });

  it('adds the critical capture with the charm and 601 species: floor(l·2.5·2/6)/256', () => {
    const result = computeCatch(input({ ...sv, hpPercent: 1, pokedexCaught: 601, hasCatching: true }), TABLES);
    expect(result.criticalChance).toBe(37 / 256);
    const p = 0.721435546875;
    expect(result.chance).toBeCloseTo(p ** 4 * (1 - 37 / 256) + p * (37 / 256), 12);
    expect(criticalChance(183091, 30, true)).toBe(0);
  });

  it('doubles with a back strike and catch power unless the encounter is static', () => {
    const a = (over: Partial<CatchInput>) => computeCatch(input({ ...sv, hpPercent: 100, ...over }), TABLES).oneShake!;
    expect(a({ backStrike: true })).toBeGreaterThan(a({}));
    expect(a({ backStrike: true, catchPower: 3, isStatic: true })).toBe(a({}));
  });
});

describe('every model', () => {
  it.each(GAMES)('%s: the Master Ball always catches, a species missing from the table never does', (game) => {
    expect(computeCatch(input({ game, ball: 'master', speciesId: 150 }), TABLES).chance).toBe(1);
    const missing = computeCatch(input({ game, ball: 'master', speciesId: 999 }), TABLES);
    expect(missing.chance).toBe(0);
    expect(missing.rateMissing).toBe(true);
    expect(formatChance(missing.chance)).toBe('0.00%');
  });

  it('shows "--" for the critical chance of a missing species and 不适用 where the model has none', () => {
    for (const game of ['swsh', 'bdsp', 'sv'] as const) {
      expect(formatCritical(computeCatch(input({ game, speciesId: 999 }), TABLES))).toBe('--');
    }
    for (const game of ['lgpe', 'pla', 'za'] as const) expect(formatCritical(computeCatch(input({ game }), TABLES))).toBe('不适用');
  });

  it('a game without a dedicated table falls back to the general one (45 for a species it lacks)', () => {
    const tables: CaptureTables = { general: { '25': 190 }, byGame: {} };
    expect(baseRate({ game: 'sv', speciesId: 25, ball: 'poke', weightKg: null }, tables)).toEqual({ rate: 190, missing: false });
    expect(baseRate({ game: 'sv', speciesId: 1, ball: 'poke', weightKg: null }, tables)).toEqual({ rate: 45, missing: false });
  });
});

describe('ball factors', () => {
  it('an Ultra Beast in a Quick Ball on turn 0 gets 410/4096, in a Beast Ball 5; others get 410/4096 from a Beast Ball', () => {
    expect(ballFactor(input({ game: 'swsh', speciesId: 793, ball: 'quick' }), 0)).toBe(410 / 4096);
    expect(ballFactor(input({ game: 'swsh', speciesId: 793, ball: 'beast' }), 0)).toBe(5);
    expect(ballFactor(input({ game: 'swsh', speciesId: 1, ball: 'quick' }), 0)).toBe(5);
    expect(ballFactor(input({ game: 'swsh', speciesId: 1, ball: 'beast' }), 0)).toBe(410 / 4096);
    const ub = computeCatch(input({ game: 'swsh', speciesId: 793, ball: 'quick', turns: 0, hpPercent: 100 }), TABLES);
    const plain = computeCatch(input({ game: 'swsh', speciesId: 1, ball: 'poke', turns: 0, hpPercent: 100 }), TABLES);
    expect(ub.chance).toBeLessThan(plain.chance);
  });

  it.each([
    ['timer', { }, 5, 2.5], ['timer', {}, 20, 4], ['nest', { targetLevel: 1 }, 0, 4], ['nest', { targetLevel: 30 }, 0, 1],
    ['level', { allyLevel: 100, targetLevel: 25 }, 0, 8], ['level', { allyLevel: 100, targetLevel: 50 }, 0, 4],
    ['level', { allyLevel: 51, targetLevel: 50 }, 0, 2], ['level', { allyLevel: 50, targetLevel: 50 }, 0, 1],
    ['fast', { baseSpeed: 100 }, 0, 4], ['fast', { baseSpeed: null }, 0, 1], ['net', { types: ['bug'] }, 0, 3.5],
    ['dusk', { darkArea: true }, 0, 3], ['dive', { waterScene: true }, 0, 3.5], ['repeat', { caughtBefore: true }, 0, 3.5],
    ['love', { sameSpeciesOppositeGender: true }, 0, 8], ['moon', { speciesId: 35 }, 0, 4], ['dream', { status: 'sleep' }, 0, 4],
    ['lure', { game: 'swsh', isFishing: true, waterScene: true }, 0, 4], ['lure', { game: 'bdsp', isFishing: false, waterScene: true }, 0, 1],
    ['lure', { game: 'sv', waterScene: true }, 0, 4], ['lure', { game: 'za', waterScene: true }, 0, 3.5],
    ['great', {}, 0, 1.5], ['ultra', {}, 0, 2], ['luxury', {}, 0, 1],
  ] as [string, Partial<CatchInput>, number, number][])('%s %j on turn %i gives ×%s', (ball, over, turns, factor) => {
    expect(ballFactor(input({ game: 'sv', ball, ...over }), turns)).toBeCloseTo(factor, 12);
  });

  it('the Heavy Ball moves the rate by weight, never below 1, and not in Legends: Arceus', () => {
    const rate = (speciesId: number, weightKg: number | null, game: GameId = 'sv') => baseRate({ game, speciesId, ball: 'heavy', weightKg }, TABLES).rate;
    expect(rate(1, 99.9)).toBe(25);
    expect(rate(150, 99.9)).toBe(1);
    expect(rate(1, 100)).toBe(45);
    expect(rate(1, 299.9)).toBe(65);
    expect(rate(1, 300)).toBe(75);
    expect(rate(1, null)).toBe(45);
    expect(rate(10, 400)).toBe(255);
    expect(rate(1, 99.9, 'pla')).toBe(45);
  });

  it('keeps the ball across games only where the new game has it', () => {
    expect(ballsOfGame('lgpe').map((b) => b.id)).toEqual(['poke', 'great', 'ultra', 'master', 'premier']);
    expect(ballsOfGame('bdsp').some((b) => ['sport', 'dream', 'beast'].includes(b.id))).toBe(false);
    expect(ballsOfGame('sv')).toHaveLength(25);
    expect(ballForGame('pla', 'dusk')).toBe('poke');
    expect(ballForGame('pla', 'jet')).toBe('jet');
  });
});

describe('generation 8 (Sword/Shield, BDSP)', () => {
  const swsh = { game: 'swsh' as const, targetLevel: 50, allyLevel: 100, badges: 8 };

  it('matches generation 9 for the worked example and applies the obedience penalty above the own level', () => {
    expect(chanceText({ ...swsh, hpPercent: 1 })).toBe('27.1%');
    const obeying = computeCatch(input({ ...swsh, badges: 7, targetLevel: 50, allyLevel: 50 }), TABLES).oneShake!;
    const penalised = computeCatch(input({ ...swsh, badges: 7, targetLevel: 50, allyLevel: 49 }), TABLES).oneShake!;
    expect(penalised).toBeLessThan(obeying);
  });

  it('a normal raid guest uses 3 checks and difficulty 2, ignores HP and status, and never gives the Quick Ball ×5', () => {
    const guest = (over: Partial<CatchInput>) => computeCatch(input({ ...swsh, encounterType: 'raidGuest', ...over }), TABLES);
    const base = guest({ hpPercent: 100, status: 'none' });
    expect(base.shakes).toBe(3);
    expect(guest({ hpPercent: 1, status: 'sleep' }).chance).toBe(base.chance);
    expect(guest({ ball: 'quick', turns: 0 }).chance).toBe(base.chance);
    const a = Math.floor(4096 * 45) * 2; // HP factor 1, level bonus 1, status 1, difficulty 2
    expect(base.oneShake).toBe(Math.floor(65536 * (a / 1044480) ** 0.1875) / 65536);
    expect(computeCatch(input({ ...swsh, encounterType: 'raidHost' }), TABLES).chance).toBe(1);
  });

  it.each([[0, '100.0%', '0.0%'], [6, '0.00%', '--']])('event raid difficulty %i gives %s (会心 %s)', (raidDifficulty, chance, critical) => {
    const result = computeCatch(input({ ...swsh, encounterType: 'eventRaidHost', raidDifficulty }), TABLES);
    expect(formatChance(result.chance)).toBe(chance);
    expect(formatCritical(result)).toBe(critical);
  });

  it('counts the Catching Charm in Sword/Shield only, not in BDSP', () => {
    const crit = (game: GameId, hasCatching: boolean) => computeCatch(input({ game, hpPercent: 1, pokedexCaught: 601, hasCatching }), TABLES).criticalChance;
    expect(crit('swsh', true)).toBeGreaterThan(crit('swsh', false)!);
    expect(crit('bdsp', true)).toBe(crit('bdsp', false));
  });
});

describe('Legends: Arceus', () => {
  it('rank 0 against a level 60 alpha: level class 10, rank difference −5', () => {
    expect(plaLevelClass(60, true)).toBe(10);
    expect(plaLevelClass(60, false)).toBe(6);
    // h = 0.75·45 + 30·(−5 + d) with d = HP(1 %) · 1 · 0.75 · 2 ≤ 5 − 33.75/30: clamped to 0.
    expect(computeCatch(input({ game: 'pla', plaRank: 0, targetLevel: 60, isAlpha: true, hpPercent: 1 }), TABLES).chance).toBe(0);
  });

  it('two checks give h / 255', () => {
    const hp = hpFactor(50, 0);
    const d = hp * 1 * 2.25 * 4; // ultra ball, eating cake
    const h = Math.min(255, 0.75 * 45 + 30 * (0 + d));
    const result = computeCatch(input({ game: 'pla', ball: 'ultra', plaBehavior: 'eatingCake', hpPercent: 50, targetLevel: 10, plaRank: 10 }), TABLES);
    expect(result.chance).toBeCloseTo(h / 255, 12);
    expect(result.oneShake).toBeNull();
    expect(shakeChart(result)).toBeNull();
  });
});

describe("Let's Go", () => {
  it('offers five balls whose chances rise with the ball, the Master Ball certain', () => {
    const chances = ballsOfGame('lgpe').map((b) => computeCatch(input({ game: 'lgpe', ball: b.id }), TABLES).chance);
    const [poke, great, ultra, master, premier] = chances;
    // b = 1.25 · 45^(1/1.85) · (10000 / 101)^0.25 = 30.8644…, one shake 0.657597…
    expect(poke).toBeCloseTo(0.186998852, 8);
    expect(premier).toBe(poke);
    expect(poke < great && great < ultra && ultra < master).toBe(true);
    expect(master).toBe(1);
  });

  it('rises with the throw, the berry, a second player and the early bonus', () => {
    const base = computeCatch(input({ game: 'lgpe' }), TABLES).chance;
    for (const over of [{ throwQuality: 'excellent' }, { berry: 'golden' }, { lgpePlayers: 2 }, { lgpeEarly: true }, { lgpePrevious: 100 }] as Partial<CatchInput>[]) {
      expect(computeCatch(input({ game: 'lgpe', ...over }), TABLES).chance).toBeGreaterThan(base);
    }
  });
});

describe('Legends: Z-A', () => {
  it('counts rate 255 as 765 and ignores the level bracket at rank inf', () => {
    const check = (b: number) => Math.max(0, Math.min(65535, 65535 - Math.floor(65536 - (b + 1) ** 2))) / 65536;
    const over = { game: 'za' as const, hpPercent: 100, zaAware: true, zaPlush: 0, zaRank: 'inf' as const, targetLevel: 100 };
    const b = (1 / 3) * 765;
    expect(computeCatch(input({ ...over, speciesId: 10 }), TABLES).chance).toBeCloseTo(1 - (1 - check(b)) ** 3, 12);
    expect(zaRankFactor('inf', 100)).toBe(1);
    expect(zaRankFactor('z', 100)).toBe(0.1);
    expect(zaRankFactor('d', 15)).toBe(1);
    expect(zaRankFactor('d', 66)).toBe(0.3);
  });
});

describe('shake chart', () => {
  it('adds up to 1 for a grid of p and c, with the failed critical throw as its own column', () => {
    for (const p of [0, 0.1, 0.33, 0.6, 0.9, 1]) {
      for (const c of [0, 0.05, 0.2, 0.5, 1]) {
        for (const k of [3, 4]) {
          const columns = shakeChart({ model: 'gen9', chance: 0, oneShake: p, criticalChance: c, shakes: k, rateMissing: false })!;
          expect(columns.reduce((sum, col) => sum + col.value, 0)).toBeCloseTo(1, 12);
          expect(columns.map((col) => col.label)).toEqual([
            '未晃动', ...Array.from({ length: k - 1 }, (_, s) => `晃动 ${s + 1} 次`), '捕获成功', '会心成功', '会心失败',
          ]);
        }
      }
    }
    const columns = shakeChart({ model: 'gen9', chance: 0, oneShake: 0.6, criticalChance: 0.2, shakes: 4, rateMissing: false })!;
    expect(columns.find((c) => c.label === '会心失败')!.value).toBeCloseTo(0.08, 12);
    expect(columns.map((c) => c.tone)).toEqual(['fail', 'fail', 'middle', 'middle', 'success', 'critical', 'fail']);
    expect(columns.map((c) => c.height)).toEqual([32, 19, 12, 7, 10, 12, 8]);
  });
});

describe('formats and notes', () => {
  it.each([[0, '0.00%', '0.0%'], [0.0005, '0.05%', '0.05%'], [0.0999, '9.99%', '9.99%'], [0.1, '10.0%', '10.0%'], [1, '100.0%', '100.0%']])(
    '%s reads %s as a chance and %s in the chart', (value, chance, chart) => {
      expect(formatChance(value)).toBe(chance);
      expect(formatChartValue(value)).toBe(chart);
    });

  it('knows a table that only repeats the core-series rates', () => {
    expect(holdsCoreRates('pla', { general: { '1': 45, '2': 45 }, byGame: { pla: { '1': 45 } } })).toBe(true);
    expect(holdsCoreRates('pla', { general: { '1': 45 }, byGame: { pla: { '1': 30 } } })).toBe(false);
    expect(holdsCoreRates('pla', { general: { '1': 45 }, byGame: {} })).toBe(false);
  });
});

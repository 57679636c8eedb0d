import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  PicnicData, Sandwich, TYPES, TasteKey, buildPicnicData, computeSandwich, flavorBonus, matchRecipe, pieceLimit, requiredPlayers,
  typeSlots,
} from './engine';
import { checkDish, herbaPairs, normalizeCommonDishes, type Dish } from './dishes';

const DATA_DIR = resolve(__dirname, '../../../data/picnic');
const read = (name: string) => JSON.parse(readFileSync(resolve(DATA_DIR, name), 'utf8'));
const DATA: PicnicData = buildPicnicData(read('fillings.json'), read('condiments.json'), read('sandwiches.json'));

const sandwich = (fillings: [string, number?][], condiments: string[], over: Partial<Sandwich> = {}): Sandwich => ({
  fillings: fillings.map(([name, pieces]) => ({ name, pieces: pieces ?? DATA.fillingByName.get(name)!.pieces })),
  condiments: condiments.map((name) => ({ name })),
  hasBread: true,
  players: 1,
  ...over,
});

describe('the datasets as the engine reads them', () => {
  it('holds 35 fillings, 23 condiments (five Herba Mystica) and 151 recipes', () => {
    expect(DATA.fillings).toHaveLength(35);
    expect(DATA.condiments).toHaveLength(23);
    expect(DATA.condiments.filter((c) => c.herba).map((c) => c.name).sort()).toEqual(
      ['Bitter Herba Mystica', 'Salty Herba Mystica', 'Sour Herba Mystica', 'Spicy Herba Mystica', 'Sweet Herba Mystica']);
    expect(DATA.recipes.map((r) => r.number)).toEqual(Array.from({ length: 151 }, (_, i) => i + 1));
  });
});

describe('meal powers', () => {
  it('one Herba Mystica puts Title first with 10000 plus its own points', () => {
    const result = computeSandwich(sandwich([['Ham']], ['Sweet Herba Mystica']), DATA)!;
    expect(result.herbaCount).toBe(1);
    expect(result.skills[0].name).toBe('Title');
    const own = (DATA.condimentByName.get('Sweet Herba Mystica')!.powers.Title ?? 0) + 3 * (DATA.fillingByName.get('Ham')!.powers.Title ?? 0);
    expect(result.skills[0].power).toBe(10000 + own);
    expect(result.effects[0].power).toBe('Title');
  });

  it('two put Sparkling first (20000 plus) and Title second', () => {
    const result = computeSandwich(sandwich([['Ham']], ['Sweet Herba Mystica', 'Salty Herba Mystica']), DATA)!;
    expect(result.skills.slice(0, 2).map((s) => s.name)).toEqual(['Sparkling', 'Title']);
    expect(result.skills[0].power).toBeGreaterThanOrEqual(20000);
    expect(result.effects.slice(0, 2).map((e) => e.power)).toEqual(['Sparkling', 'Title']);
    expect(result.skills[0].index).toBe(6);
  });
});

describe('stars', () => {
  it('five servings of a three-piece filling (15 pieces) fail with one or two players, not with three', () => {
    const fifteen: [string, number?][] = Array.from({ length: 5 }, () => ['Tomato']);
    for (const players of [1, 2]) {
      const result = computeSandwich(sandwich(fifteen, ['Salt'], { players }), DATA)!;
      expect(result.stars).toBe(1);
      expect(result.deliciousnessPoints).toBe(-500);
      expect(result.allTypes.every((t) => t.point === 15 * (DATA.fillingByName.get('Tomato')!.types[t.name] ?? 0) + (DATA.condimentByName.get('Salt')!.types[t.name] ?? 0) - 500)).toBe(true);
      expect(result.effects.every((e, i) => result.types[i].point >= 1 && e.level >= 1)).toBe(true);
    }
    expect(computeSandwich(sandwich(fifteen, ['Salt'], { players: 3 }), DATA)!.stars).toBeGreaterThan(1);
    expect([1, 2, 3, 4].map(pieceLimit)).toEqual([13, 13, 19, 25]);
  });

  it('gives 4 stars when every taste reaches 100 and 2 or 3 by the pieces left off', () => {
    const herbas = ['Sweet Herba Mystica', 'Salty Herba Mystica', 'Sour Herba Mystica', 'Bitter Herba Mystica'];
    const all = computeSandwich(sandwich([['Ham']], [...herbas, 'Spicy Herba Mystica'], { players: 2 }), DATA)!;
    expect(all.stars).toBe(4);
    expect(all.deliciousnessPoints).toBe(100);
    // One filling entry: serving 3 − placed (1) − bread (1) = 1 ≤ 1 → 3 stars; without the bread 2 > 1 → 2 stars.
    expect(computeSandwich(sandwich([['Ham', 1]], ['Salt']), DATA)!.stars).toBe(3);
    expect(computeSandwich(sandwich([['Ham', 1]], ['Salt'], { hasBread: false }), DATA)!.stars).toBe(2);
  });

  it('reads nothing for an empty plate', () => {
    expect(computeSandwich(sandwich([], []), DATA)).toBeNull();
  });
});

describe('recipe match', () => {
  const one = DATA.recipes[0];

  it('recipe #1 matches only with the bread on and full pieces, and then takes its effects and 3 stars', () => {
    expect(one.fillings).toEqual(['Ham']);
    expect(one.condiments).toEqual(['Butter']);
    const made = computeSandwich(sandwich([['Ham']], ['Butter']), DATA)!;
    expect(made.recipe?.number).toBe(1);
    expect(made.stars).toBe(3);
    expect(made.effects).toEqual([{ power: 'Encounter', type: 'Ground', level: 1 }, { power: 'Raid', type: 'Ghost', level: 1 }, { power: 'Catch', type: 'Bug', level: 1 }]);
    expect(matchRecipe(sandwich([['Ham']], ['Butter'], { hasBread: false }), DATA)).toBeNull();
    expect(matchRecipe(sandwich([['Ham', 2]], ['Butter']), DATA)).toBeNull();
    expect(matchRecipe(sandwich([['Ham']], ['Butter', 'Salt']), DATA)).toBeNull();
    expect(computeSandwich(sandwich([['Ham', 2]], ['Butter']), DATA)!.recipe).toBeNull();
  });
});

describe('players', () => {
  const six = ['Ham', 'Tomato', 'Lettuce', 'Cheese', 'Bacon', 'Onion'].map((name) => [name] as [string]);
  it.each([
    [[['Ham']], 1, 1], [six, 5, 2], [[...six, ['Pickle']], 1, 2], [[['Ham']], 9, 3], [[['Ham']], 13, 4],
    // 13 pieces of one filling reach the limit of one and two players (13), 19 that of three.
    [[['Ham'], ['Ham'], ['Ham'], ['Ham'], ['Ham', 1]], 1, 3], [[['Ham'], ['Ham'], ['Ham'], ['Ham'], ['Ham'], ['Ham'], ['Ham', 1]], 1, 4],
    [[['Ham'], ['Ham'], ['Ham'], ['Ham']], 1, 1],
  ] as [[string, number?][], number, number][])('%j with %i condiments need %i players', (fillings, condiments, players) => {
    expect(requiredPlayers(sandwich(fillings, []).fillings, condiments)).toBe(players);
  });
});

describe('flavour bonus', () => {
  it.each([
    [['Sweet', 'Hot', 'Salty'], 'Raid'], [['Hot', 'Sweet', 'Salty'], 'Raid'], [['Sour', 'Sweet', 'Hot'], 'Catch'],
    [['Salty', 'Bitter', 'Sweet'], 'Exp'], [['Sweet', 'Salty', 'Hot'], 'Egg'], [['Hot', 'Salty', 'Sweet'], 'Humungo'],
    [['Salty', 'Sweet', 'Hot'], 'Encounter'], [['Sour', 'Salty', 'Hot'], 'Teensy'], [['Bitter', 'Sweet', 'Hot'], 'Item'],
  ] as [TasteKey[], string][])('top tastes %j give the %s bonus', (tastes, power) => {
    expect(flavorBonus(tastes)).toBe(power);
  });

  it.each([['Salt', 'Exp'], ['Whipped Cream', 'Egg']])('%s adds 100 to %s in a computed sandwich', (condiment, power) => {
    const result = computeSandwich(sandwich([], [condiment]), DATA)!;
    expect(result.bonus).toEqual({ power, amount: 100 });
    const own = DATA.condimentByName.get(condiment)!.powers[power as 'Exp'] ?? 0;
    expect(result.skills.find((s) => s.name === power)!.power).toBe(own + 100);
  });
});

describe('type slots', () => {
  const types = (points: number[]) => TYPES.map((name, i) => ({ name, point: points[i] ?? 0 }));

  it.each([
    // points of the top three, slots (type index, points)
    [[250, 100, 90], [[0, 250], [2, 90], [0, 63]]],
    [[350, 100, 90], [[0, 350], [0, 350], [0, 96]]],
    [[350, 100, 200], [[0, 350], [0, 350], [2, 200]]],
    [[501, 100, 90], [[0, 501], [0, 501], [0, 501]]],
    [[500, 100, 90], [[0, 500], [0, 500], [0, 146]]],
  ])('top type at %j holds the slots %j', (points, slots) => {
    expect(typeSlots(types(points), 2)).toEqual(slots.map(([i, point]) => ({ name: TYPES[i], point })));
  });

  it('takes the top three as they are when the sandwich failed', () => {
    expect(typeSlots(types([600, 100, 90]), 0)).toEqual([{ name: 'Normal', point: 600 }, { name: 'Fighting', point: 100 }, { name: 'Flying', point: 90 }]);
  });
});

describe('common dishes', () => {
  it('keeps only the Herba Mystica pairs that give the dish\'s own effects when it states none', () => {
    const dish: Dish = { id: 'x', category: 'humungo-shiny', variant: '大大', type: 'Fire', fillings: [{ name: 'Chorizo', pieces: 1 }], condiments: ['Spicy Herba Mystica', 'Spicy Herba Mystica'], herbaSwap: true };
    const own = checkDish(dish, DATA);
    expect(own.matches).toBe(true);
    const [row] = herbaPairs(dish, DATA, dish.condiments);
    expect(row.label).toBe('秘传');
    const original = row.pairs.find((p) => p.original)!;
    expect(original).toMatchObject({ label: '辣+辣', active: true });
    for (const pair of row.pairs) {
      expect(computeSandwich({ ...own.sandwich, condiments: pair.condiments.map((name) => ({ name })) }, DATA)!.effects).toEqual(own.result!.effects);
    }
    expect(row.pairs.length).toBeLessThan(15);
  });

  it('marks a dish whose stated effects the simulation does not reach', () => {
    const dish: Dish = { id: 'y', category: 'special', variant: '遭遇', fillings: [{ name: 'Ham' }], condiments: ['Butter'], claimed: [['Encounter', 'Ground', 1], ['Raid', 'Ghost', 1]] };
    expect(checkDish(dish, DATA).matches).toBe(true);
    expect(checkDish({ ...dish, claimed: [['Encounter', 'Fire', 3]] }, DATA).matches).toBe(false);
    // A pick is used only with as many condiments as the dish and known names.
    expect(checkDish(dish, DATA, ['Mayonnaise']).sandwich.condiments).toEqual([{ name: 'Mayonnaise' }]);
    expect(checkDish(dish, DATA, ['Mayonnaise', 'Salt']).sandwich.condiments).toEqual([{ name: 'Butter' }]);
    expect(checkDish(dish, DATA, ['Nothing']).sandwich.condiments).toEqual([{ name: 'Butter' }]);
  });
});

describe('our common-dish table', () => {
  const table = normalizeCommonDishes(read('common-dishes.json'))!;
  const THIRD: Record<string, string> = { 大大: 'Humungo', 小小: 'Teensy', 遭遇: 'Encounter', 捕获: 'Catch', 团战: 'Raid' };

  it('holds the six categories, states no effects and every dish reaches its aim in the simulator', () => {
    expect(table.categories.map((c) => c.id)).toEqual(['humungo-shiny', 'encounter-shiny', 'paradox', 'special', 'sweet-humungo', 'raid-encounter']);
    expect(table.categories.every((c) => c.hint.includes('没有来源表'))).toBe(true);
    expect(table.dishes.length).toBeGreaterThan(100);
    for (const dish of table.dishes) {
      expect(dish.claimed, dish.id).toBeUndefined();
      const third = THIRD[dish.variant.split('·').pop()!];
      const { result, sandwich } = checkDish(dish, DATA);
      expect(result!.effects, dish.id).toEqual(['Sparkling', 'Title', third].map((power) => ({ power, type: dish.type, level: 3 })));
      expect(sandwich.players, dish.id).toBe(1);
      if (dish.category === 'sweet-humungo') expect(dish.condiments).toContain('Sweet Herba Mystica');
    }
  });
});

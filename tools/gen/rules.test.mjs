// Conversion rules of the generator on small fixtures.
import { describe, it, expect } from 'vitest';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseCsv, csvObjects } from './lib/csv.mjs';
import { createContext, Coverage } from './lib/context.mjs';
import { sortedObject } from './lib/json.mjs';
import { genderRatioText, spriteCandidates, alcremieCode } from './datasets/species.mjs';
import { machineCode, historicValues, cleanProse } from './datasets/moves.mjs';
import { parseSource, groupLearnset, slugAliases } from './datasets/learnsets.mjs';
import { ballKey, generationLabel } from './datasets/balls.mjs';
import { recipeZhName, locationZh, amounts } from './datasets/picnic.mjs';
import { evolutionText } from './datasets/profiles.mjs';
import { fileWord, titleCase } from './datasets/ribbons-marks.mjs';
import { heldCategory, keyCategory } from './tables/item-categories.mjs';
import { versionGroupKeyOf } from './tables/games.mjs';

describe('CSV reading', () => {
  it('keeps quoted commas, doubled quotes and line breaks inside quotes', () => {
    const rows = parseCsv('a,b,c\r\n1,"x, y","say ""hi"""\n2,"line\nbreak",\n');
    expect(rows).toEqual([['a', 'b', 'c'], ['1', 'x, y', 'say "hi"'], ['2', 'line\nbreak', '']]);
  });
  it('maps rows to header names and strips a byte-order mark', () => {
    expect(csvObjects('\uFEFFid,name\n7,squirtle\n')).toEqual([{ id: '7', name: 'squirtle' }]);
  });
});

describe('Chinese names fall back to English, never to traditional Chinese', () => {
  const dir = mkdtempSync(join(tmpdir(), 'carvelle-gen-'));
  writeFileSync(join(dir, 'type_names.csv'), 'type_id,local_language_id,name\n1,4,一般(繁)\n1,9,Normal\n2,12,格斗\n2,9,Fighting\n3,4,飛行\n');
  const coverage = new Coverage();
  const ctx = createContext({ pokeapiDir: dir, coverage });
  const names = ctx.names('type_names', 'type_id');
  it.each([
    [1, 'Normal'],
    [2, '格斗'],
    [3, ''],
  ])('type %i reads %s', (id, expected) => {
    expect(ctx.zh('t', names, id)).toBe(expected);
  });
  it('lists every fallback in the coverage', () => {
    const s = coverage.section('t');
    expect(s.total).toBe(3);
    expect(s.zh).toBe(1);
    expect(s.fallbacks).toEqual(['#1 → Normal', '#3 (no English either)']);
  });
});

describe('species rules', () => {
  it.each([
    [-1, '无性别'], [0, '雄 100% / 雌 0%'], [1, '雄 87.5% / 雌 12.5%'], [4, '雄 50% / 雌 50%'], [8, '雄 0% / 雌 100%'],
  ])('gender rate %i reads %s', (rate, text) => expect(genderRatioText(rate)).toBe(text));

  it('tries the form, the pokemon, the sweet-less alcremie name, then the species slug', () => {
    expect(spriteCandidates('alcremie-ruby-cream-strawberry-sweet', 'alcremie', 'alcremie', false))
      .toEqual(['alcremie-ruby-cream-strawberry-sweet', 'alcremie', 'alcremie-ruby-cream-strawberry']);
    expect(spriteCandidates('deoxys-normal', 'deoxys-normal', 'deoxys', true)).toEqual(['deoxys-normal', 'deoxys']);
  });

  it('gives each alcremie variant its own code', () => {
    expect(alcremieCode('matcha-cream-strawberry-sweet')).not.toBe(alcremieCode('mint-cream-strawberry-sweet'));
  });
});

describe('moves and machines', () => {
  it.each([
    ['tm01', 1, 9, 'TM001'], ['tm95', 95, 8, 'TM95'], ['tm00', 0, 8, 'TM00'],
    // The source numbers hidden machines from 101 and records from 100.
    ['hm03', 103, 4, 'HM03'], ['hm08', 108, 4, 'HM08'], ['tr05', 105, 8, 'TR05'], ['tr99', 199, 8, 'TR99'],
    // Brilliant Diamond/Shining Pearl reuse the hidden-machine items for TM93–TM100.
    ['hm01', 93, 8, 'TM93'], ['hm08', 100, 8, 'TM100'],
  ])('machine %s number %i in generation %i is %s', (item, n, gen, code) => expect(machineCode(item, n, gen)).toBe(code));

  it('takes the values in force before the earliest later change', () => {
    const typeKey = new Map([[1, 'normal'], [9, 'steel']]);
    const current = { type: 'normal', power: 60, accuracy: 100, pp: 20 };
    const changes = [{ order: 5, type: null, power: 40, pp: null, accuracy: null }, { order: 10, type: null, power: 50, pp: 25, accuracy: null }];
    const groups = [['old', 3], ['mid', 7], ['new', 12]];
    const out = historicValues(current, changes, groups, typeKey);
    expect(out.get('old')).toEqual({ type: 'normal', power: 40, accuracy: 100, pp: 25 });
    expect(out.get('mid')).toEqual({ type: 'normal', power: 50, accuracy: 100, pp: 25 });
    expect(out.has('new')).toBe(false);
  });

  it('turns prose links into their labels', () => {
    expect(cleanProse('Has a $effect_chance% chance to [paralyze]{mechanic:paralysis} the []{type:electric}  target.'))
      .toBe('Has a $effect_chance% chance to paralyze the electric target.');
  });
});

describe('learnset sources', () => {
  it.each([
    ['9L36', { gen: 9, kind: 'L', level: 36 }], ['8M', { gen: 8, kind: 'M', level: undefined }],
    ['7E', { gen: 7, kind: 'E', level: undefined }], ['8V', { gen: 8, kind: 'A', level: undefined }],
    ['9S2', { gen: 9, kind: 'S' }], ['bogus', null],
  ])('%s', (code, expected) => expect(parseSource(code)).toEqual(expected));

  it('keeps one generation, drops events and unknown moves, sorts and dedupes', () => {
    const ids = { thunderbolt: 85, growl: 45, thundershock: 84 };
    const entries = [['thunderbolt', ['9M', '9L36', '8L36', '9S1']], ['growl', ['9L1', '9L1']], ['thundershock', ['8L1']], ['madeup', ['9M']]];
    expect(groupLearnset(entries, 9, (k) => ids[k])).toEqual({ L: [[1, 45], [36, 85]], M: [85] });
    expect(groupLearnset([['thundershock', ['8L1']]], 9, (k) => ids[k])).toBeNull();
  });

  it.each([
    ['charizard-mega-x', 'charizardmegax'], ['indeedee-female', 'indeedeef'], ['darmanitan-galar-standard', 'darmanitangalar'],
    ['pikachu-alola-cap', 'pikachualola'], ['necrozma-dawn', 'necrozmadawnwings'],
  ])('%s is spelt %s by the simulator', (slug, key) => expect(slugAliases(slug)).toContain(key));

  it('folds expansions into their base game', () => {
    expect([20, 21, 22, 25, 27, 30, 31, 12].map(versionGroupKeyOf)).toEqual(['swsh', 'swsh', 'swsh', 'sv', 'sv', 'za', 'za', null]);
  });
});

describe('collections', () => {
  it('keys a ball by the hex of its display name', () => {
    expect(ballKey('精灵球')).toBe('e7b2bee781b5e79083');
    expect(generationLabel(8)).toBe('第八世代');
  });
  it('spells ribbon files with underscores', () => {
    expect(fileWord('Sleepy-Time Mark')).toBe('Sleepy-Time_Mark');
    expect(fileWord(titleCase('best-friends-ribbon'))).toBe('Best_Friends_Ribbon');
    expect(fileWord("Let's Go Ribbon")).toBe('Lets_Go_Ribbon');
  });
  it.each([
    ['held-items', 'leftovers', '对战影响'], ['other', 'sitrus-berry', '树果'], ['held-items', 'sea-incense', '薰香'],
    ['species-specific', 'douse-drive', '卡带'], ['collectibles', 'nugget', null],
  ])('held category of %s/%s is %s', (cat, item, expected) => expect(heldCategory(cat, item)).toBe(expected));
  it.each([['mega-ring', '对战机制'], ['super-rod', '交通探索'], ['catching-charm', '护符收纳'], ['red-orb', '传说相关'], ['s-s-ticket', '车船票证']])(
    'key category of %s is %s', (item, expected) => expect(keyCategory(item)).toBe(expected));
});

describe('picnic names', () => {
  it.each([
    ['Jambon-Beurre', '火腿黄油三明治'], ['Great Tofu Sandwich', '高级豆腐三明治'], ['Master BLT Sandwich', '大师BLT三明治'], ['Unknown Dish', null],
  ])('%s → %s', (name, zh) => expect(recipeZhName(name)).toBe(zh));
  it.each([
    ['Start', '一开始就会'], ['From man in Sandwich Shop if you have Bitty Herba Mystica', '三明治店里的男士（持有秘传：苦味料时）'], ['Somewhere else', null],
  ])('%s → %s', (text, zh) => expect(locationZh(text)).toBe(zh));
  it('sums taste lists into objects and drops zeros', () => {
    expect(amounts([{ flavor: 'Sweet', amount: 4 }, { flavor: 'Sour', amount: 0 }, { flavor: 'Sweet', amount: 1 }], 'flavor')).toEqual({ Sweet: 5 });
  });
});

describe('evolution text and key order', () => {
  const names = { itemName: () => '雷之石', moveName: () => '原始之力', locationName: () => '某地', typeName: () => '妖精', speciesName: () => '某种' };
  it.each([
    [{ evolution_trigger_id: '1', minimum_level: '16' }, '等级16'],
    [{ evolution_trigger_id: '3', trigger_item_id: '83' }, '使用雷之石'],
    [{ evolution_trigger_id: '1', minimum_happiness: '160', time_of_day: 'night' }, '亲密度高，夜晚'],
    [{ evolution_trigger_id: '1' }, '升级'],
  ])('%o reads %s', (row, text) => expect(evolutionText(row, names)).toBe(text));
  it('sorts numeric keys by value before words', () => {
    expect(Object.keys(sortedObject({ b: 1, 10: 1, 2: 1, a: 1 }))).toEqual(['2', '10', 'a', 'b']);
  });
});

import { describe, expect, it } from 'vitest';
import {
  autoMatchOutbreakEvent, hatchableSpecies, huntListKinds, outbreakEventLabel, parsePlaceKey, placeLabel, placeRegions, placeSpecies,
  placesWithin, readHuntLists, readOutbreakEvents, spotBadges,
} from './places';

const PLA = {
  maps: ['黑曜原野', '红莲湿地'],
  alpha: [
    { pokemon_id: 74, map: '红莲湿地', place: '暴乱沼泽', levels: [62, 65], alpha_level: 65, fixed: true },
    { pokemon_id: 75, map: '黑曜原野', place: '奥奇卡山谷', levels: '40-41' },
    { pokemon_id: 'x', map: '黑曜原野' },
    { pokemon_id: 66, place: '没有地图' },
  ],
  other: [{ pokemon_id: 95, map: '黑曜原野', place: '无名山洞', levels: 71, condition: '夜晚' }],
  distortion: [],
  mmo: [{ pokemon_id: 403, map: '红莲湿地', second_wave: true }],
};

describe('the location lists', () => {
  const lists = readHuntLists({ fishing: { entries: [{ national_id: 129, map: '伽勒尔本土', location: '机擎镇' }] }, curry: {} }, PLA);

  it('keep valid spots, order the maps as listed and read the older "other" list as alphas', () => {
    expect(lists.pla_alpha.maps).toEqual([{ name: '黑曜原野', places: ['奥奇卡山谷', '无名山洞'] }, { name: '红莲湿地', places: ['暴乱沼泽'] }]);
    expect(lists.pla_alpha.spots.map((s) => s.pokemonId)).toEqual([74, 75, 95]);
    expect(lists.pla_distortion).toEqual({ kind: 'pla_distortion', maps: [], spots: [] });
    expect(lists.swsh_fishing.maps).toEqual([{ name: '伽勒尔本土', places: ['机擎镇'] }]);
    expect(lists.swsh_curry.spots).toEqual([]);
  });

  it('read as empty from the shipped empty shapes and from garbage', () => {
    for (const [swsh, pla] of [[{ fishing: {}, curry: {}, hatching: {} }, {}], [null, 'x'], [{ fishing: { entries: 'x' } }, { alpha: {} }]]) {
      const empty = readHuntLists(swsh, pla);
      expect(Object.values(empty).every((l) => l.maps.length === 0 && l.spots.length === 0)).toBe(true);
    }
  });

  it('name each map once per list, grouped under the list, and narrow a map to its places', () => {
    expect(huntListKinds('pla_fixed')).toEqual(['pla_alpha', 'pla_distortion']);
    expect(huntListKinds(undefined)).toEqual([]);
    expect(placeRegions(huntListKinds('pla_fixed'), lists)).toEqual([
      { key: 'pla_alpha:黑曜原野', label: '黑曜原野', group: '头目' },
      { key: 'pla_alpha:红莲湿地', label: '红莲湿地', group: '头目' },
    ]);
    expect(placesWithin('pla_alpha:黑曜原野', lists)).toEqual([
      { key: 'pla_alpha:黑曜原野|奥奇卡山谷', label: '奥奇卡山谷' }, { key: 'pla_alpha:黑曜原野|无名山洞', label: '无名山洞' },
    ]);
    expect(placesWithin('paldea', lists)).toEqual([]);
    expect([...placeSpecies('pla_alpha:黑曜原野', lists)]).toEqual([75, 95]);
    expect([...placeSpecies('pla_alpha:黑曜原野|无名山洞', lists)]).toEqual([95]);
  });

  it.each([
    ['pla_alpha:黑曜原野', { kind: 'pla_alpha', map: '黑曜原野', place: '' }, '头目 · 黑曜原野'],
    ['pla_other:红莲湿地', { kind: 'pla_alpha', map: '红莲湿地', place: '' }, '头目 · 红莲湿地'],
    ['swsh_fishing:伽勒尔本土|机擎镇', { kind: 'swsh_fishing', map: '伽勒尔本土', place: '机擎镇' }, '钓鱼 · 伽勒尔本土 · 机擎镇'],
    ['paldea', null, ''],
    ['grp_sv_dalianghuodong', null, ''],
    ['pla_alpha:', null, ''],
  ])('reads the place key %s', (key, parsed, label) => {
    expect(parsePlaceKey(key)).toEqual(parsed);
    expect(placeLabel(key)).toBe(label);
  });

  it('badge the levels (high above 70), the alpha level, the second wave, the condition and fixed spawns', () => {
    const [obsidian, crimson, cave] = [lists.pla_alpha.spots[1], lists.pla_alpha.spots[0], lists.pla_alpha.spots[2]];
    expect(spotBadges(obsidian)).toEqual([{ text: 'Lv.40-41', high: false }]);
    expect(spotBadges(crimson)).toEqual([{ text: 'Lv.62-65', high: false }, { text: '头目 Lv.65', high: false }, { text: '★' }]);
    expect(spotBadges(cave)).toEqual([{ text: 'Lv.71', high: true }, { text: '夜晚' }]);
    expect(spotBadges(lists.pla_mmo.spots[0])).toEqual([{ text: '第二波' }]);
  });
});

describe('the outbreak events', () => {
  const events = readOutbreakEvents({ all_pokemon_entries: [
    { pokemon_id: 25, activity_name: '皮卡丘大量出现', period: '2024-03-08 ~ 2024-03-10' },
    { pokemon_id: 133, activity_name: '皮卡丘大量出现' },
    { pokemon_id: 25, activity_name: '电属性活动', period: '2023/11/3 – 2023/11/5' },
    { pokemon_id: 25, activity_name: '周年庆', period: '待定' },
    { pokemon_id: 'bad', activity_name: '' },
  ] });

  it('are read once each with their species and start date, and labelled with their period', () => {
    expect(events.map((e) => [e.name, e.start, [...e.species]])).toEqual([
      ['皮卡丘大量出现', '2024-03-08', [25, 133]], ['电属性活动', '2023-11-03', [25]], ['周年庆', '', [25]],
    ]);
    expect(outbreakEventLabel(events[0])).toBe('皮卡丘大量出现（2024-03-08 ~ 2024-03-10）');
    expect(readOutbreakEvents({ all_pokemon_entries: [] })).toEqual([]);
  });

  it.each([
    { what: 'the newest edit card naming one of its events', cards: [
      { pokemonId: 25, outbreakActivity: '皮卡丘大量出现', createdAt: 100 },
      { pokemonId: 25, outbreakActivity: '周年庆', createdAt: '2025-01-01T00:00:00Z' },
      { pokemonId: 133, outbreakActivity: '电属性活动', createdAt: 9e15 },
    ], id: 25, want: '周年庆' },
    { what: 'the earliest event by start date without such a card', cards: [{ pokemonId: 25, outbreakActivity: '别的活动', createdAt: 1 }], id: 25, want: '电属性活动' },
    { what: 'an undated event only when none has a date', cards: [], id: 133, want: '皮卡丘大量出现' },
    { what: 'nothing for a species in no event', cards: [], id: 1, want: '' },
  ])('the automatic match picks $what', ({ cards, id, want }) => {
    expect(autoMatchOutbreakEvent(events, id, cards)).toBe(want);
  });
});

describe('the hatchable candidates', () => {
  const groups: Record<number, string[]> = { 25: ['陆上', '妖精'], 26: ['陆上', '妖精'], 172: ['未发现'], 150: ['未发现'], 132: ['百变怪'], 789: ['未发现'], 791: ['未发现'] };
  const families: Record<number, number[]> = { 25: [25, 26, 172], 26: [25, 26, 172], 172: [25, 26, 172], 789: [789, 791], 791: [789, 791] };
  const info = { eggGroups: (id: number) => groups[id], family: (id: number) => families[id] ?? [id] };

  it('keep breeding species and the babies of breeding families, drop the rest, and keep species without known groups', () => {
    expect(hatchableSpecies([25, 26, 132, 150, 172, 789, 791, 9999], info)).toEqual([25, 26, 172, 9999]);
  });
});

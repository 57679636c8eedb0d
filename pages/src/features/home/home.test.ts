import { describe, expect, it } from 'vitest';
import type { EditCard } from '../../shared/rules';
import { computeDexRecords, type DexData } from '../dex';
import {
  ACHIEVEMENTS, achievementList, achievementTip, badgeCategory, badgeTier, filledSegments, lockedByCompletion, nextAchievementText,
  userStats, wallOrder, type UserStats,
} from './achievements';
import { albumCards, albumFigures } from './album';
import { defaultMainWork, normaliseTeam, teamWithAdded, teamWithout, teamWithPlaced, toggleTitle } from './team';
import { joinedText, partnerMarks } from './trainer-card';

const range = (a: number, b: number) => Array.from({ length: b - a + 1 }, (_, i) => a + i);
const DEXES = [
  { key: 'national', name: 'national', pokemon_ids: range(1, 10) },
  { key: 'galar', name: 'galar', pokemon_ids: [1, 2, 3] },
  { key: 'paldea', name: 'paldea', pokemon_ids: [4, 5] },
];
const DATA: DexData = {
  speciesIds: range(1, 10), dexes: DEXES,
  dexSpecies: new Map(DEXES.map((d) => [d.key, new Set(d.pokemon_ids)] as const)),
  dexNumbers: new Map(DEXES.map((d) => [d.key, new Map(d.pokemon_ids.map((id, i) => [id, i + 1]))])),
  outbreaks: [],
};

let seq = 0;
function card(fields: Partial<EditCard> & { pokemonId: number }): EditCard {
  seq += 1;
  return {
    id: `c${seq}`, createdAt: seq, updatedAt: seq, nameZh: '', nameEn: '', iconKey: '0:home_default', iconImage: 'x.png', iconLabel: '',
    formStyle: '', work: '红', gameId: '1', gender: '雄', shiny: 'normal', ballKey: '', regionalPokedex: '', obtainedDateMode: 'none',
    obtainedDate: '', goMode: '', goTransferWork: '', sizeMark: '', innateMark: '', alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '',
    ...fields,
  };
}

const ZERO: UserStats = {
  cards: 0, shinyCards: 0, species: 0, shinySpecies: 0, nationalNormal: 0, nationalShiny: 0, nationalTotal: 0, silverCrowns: 0, goldCrowns: 0,
  games: 0, works: 0, balls: 0, ribbons: 0, marks: 0, alphaCards: 0, sizeBoth: 0, hunts: 0, huntEncounters: 0, counterSlots: 0, favorites: 0,
};

describe('achievements at and around their goals', () => {
  const cases = ACHIEVEMENTS.map((a) => [a.key, a.stat, a.goal] as const);
  it.each(cases)('%s reads %s and unlocks at %i', (key, stat, goal) => {
    const at = (value: number): boolean => {
      const stats: UserStats = stat === 'nationalComplete'
        ? { ...ZERO, nationalTotal: 1025, nationalNormal: 1025 - (goal - value) }
        : { ...ZERO, [stat]: value };
      return achievementList(stats).find((a) => a.key === key)!.unlocked;
    };
    expect([at(goal - 1), at(goal), at(goal + 1)]).toEqual([false, true, true]);
  });

  it('has the 21 achievements with their category colours and tiers', () => {
    expect(ACHIEVEMENTS).toHaveLength(21);
    expect(ACHIEVEMENTS.map((a) => `${a.key}:${badgeCategory(a.key)}:${badgeTier(a.points)}`).slice(0, 12)).toEqual([
      'card-1:blue:bronze', 'card-100:blue:silver', 'card-500:blue:gold', 'species-100:green:silver', 'species-500:green:gold',
      'national:green:gold', 'shiny-1:orange:bronze', 'shiny-50:orange:silver', 'shiny-200:orange:gold', 'crown-silver:yellow:silver',
      'crown-gold:yellow:gold', 'balls-20:purple:silver',
    ]);
    expect(['hunt-1', 'encounter-10000', 'alpha-1', 'size-both', 'games-10', 'works-10'].map(badgeCategory)).toEqual(['red', 'red', 'red', 'purple', 'blue', 'blue']);
  });

  it('orders the wall and names the next one to unlock', () => {
    const list = achievementList({ ...ZERO, cards: 60, species: 10, hunts: 1 });
    expect(wallOrder(list).slice(0, 3).map((a) => a.key)).toEqual(['card-1', 'hunt-1', 'card-100']);
    expect(lockedByCompletion(list)[0].key).toBe('card-100');
    expect(nextAchievementText(list)).toBe('再达成 1 个：勤勉记录员（60 / 100）');
    expect(filledSegments(list.find((a) => a.key === 'card-100')!)).toBe(12);
    expect(achievementTip(list[0], '新人训练家')).toBe('启程：录入第 1 张编辑卡（称号「新人训练家」）· 已达成 · +10 积分 · 点击取下称号');
    expect(achievementTip(list[1], '')).toBe('勤勉记录员：录入 100 张编辑卡（称号「记录员」）· 60 / 100 · +50 积分');
  });
});

describe('user statistics from a collection', () => {
  const incomplete = new Set<EditCard>();
  const cards = [
    card({ pokemonId: 1, ballKey: 'poke', work: '剑', ribbons: ['冠军奖章'], innateMark: '头目之证' }),
    card({ pokemonId: 2, shiny: 'shiny', ballKey: 'great', work: '剑 扩展票', sizeMark: '大个子之证' }),
    card({ pokemonId: 3, shiny: 'shiny', ballKey: 'great', work: '盾', sizeMark: '小不点之证', alphaLevel: '>70' }),
    card({ pokemonId: 3, work: '朱 零之秘宝' }),
    card({ pokemonId: 4, shiny: 'shiny', work: '紫' }),
  ];
  const ghost = card({ pokemonId: 9, shiny: 'shiny', ballKey: 'master', work: '蓝', ribbons: ['纪念奖章'], sizeMark: '大个子之证' });
  incomplete.add(ghost);
  const all = [...cards, ghost];
  const isCounted = (c: EditCard) => !incomplete.has(c);
  const records = computeDexRecords({ cards: all, isCounted, manual: {}, singleDexMode: false, data: DATA });

  it('counts complete cards only, expansions under their base game', () => {
    const stats = userStats({ cards: all, isCounted, records, ownedGames: 3, hunts: { total: 7, encounters: 900 }, counterSlots: 2, favorites: 5 });
    expect(stats).toEqual({
      cards: 5, shinyCards: 3, species: 4, shinySpecies: 3, nationalNormal: 4, nationalShiny: 3, nationalTotal: 10,
      silverCrowns: 1, goldCrowns: 0, games: 3, works: 4, balls: 2, ribbons: 1, marks: 3, alphaCards: 2, sizeBoth: 1,
      hunts: 7, huntEncounters: 900, counterSlots: 2, favorites: 5,
    });
  });

  it('unlocks 跨越世代 with 10 works on complete cards, not with an incomplete one', () => {
    const works = ['红', '绿', '蓝', '黄', '金', '银', '水晶', '红宝石', '蓝宝石'];
    const nine = works.map((work, i) => card({ pokemonId: i + 1, work }));
    const tenth = card({ pokemonId: 10, work: '绿宝石' });
    const unlocked = (list: EditCard[], counted: (c: EditCard) => boolean) =>
      achievementList(userStats({ cards: list, isCounted: counted, records: [], ownedGames: 0, hunts: { total: 0, encounters: 0 }, counterSlots: 0, favorites: 0 }))
        .find((a) => a.key === 'works-10')!.unlocked;
    expect(unlocked([...nine, tenth], () => true)).toBe(true);
    expect(unlocked([...nine, tenth], (c) => c !== tenth)).toBe(false);
  });

  it('gives a gold crown for a dex lit shiny against its shiny total', () => {
    const gold = computeDexRecords({ cards: [card({ pokemonId: 4, shiny: 'shiny', work: '紫' }), card({ pokemonId: 5, shiny: 'shiny', work: '朱' })], isCounted: () => true, manual: {}, singleDexMode: false, data: DATA });
    expect(userStats({ cards: [], isCounted: () => true, records: gold, ownedGames: 0, hunts: { total: 0, encounters: 0 }, counterSlots: 0, favorites: 0 }).goldCrowns).toBe(1);
  });
});

describe('the partner team and the worn title', () => {
  const states: Record<string, 'ok' | 'missing' | 'incomplete'> = { a: 'ok', b: 'ok', c: 'ok', gone: 'missing', half: 'incomplete' };
  const state = (id: string) => states[id] ?? 'ok';

  it('reads a slot of a deleted, incomplete or repeated card as empty, and fills it next', () => {
    const team = normaliseTeam(['a', 'gone', 'half', 'a', 'b'], state);
    expect(team).toEqual(['a', '', '', '', 'b', '']);
    expect(teamWithAdded(team, 'c', 'ok')).toEqual({ result: 'ok', team: ['a', 'c', '', '', 'b', ''] });
    expect(normaliseTeam('oops', state)).toEqual(['', '', '', '', '', '']);
  });

  it.each([
    ['a card already in the team', ['a', '', '', '', '', ''], 'a', 'ok', 'dup'],
    ['an incomplete card', ['', '', '', '', '', ''], 'half', 'incomplete', 'incomplete'],
    ['a seventh card', ['a', 'b', 'c', 'd', 'e', 'f'], 'g', 'ok', 'full'],
  ] as const)('refuses %s', (_label, team, id, cardState, result) => {
    expect(teamWithAdded([...team], id, cardState).result).toBe(result);
  });

  it('replaces exactly the chosen slot, swaps a card already in the team, and empties a removed one', () => {
    const full = ['a', 'b', 'c', 'd', 'e', 'f'];
    expect(teamWithPlaced(full, 2, 'g')).toEqual(['a', 'b', 'g', 'd', 'e', 'f']);
    expect(teamWithPlaced(full, 0, 'c')).toEqual(['c', 'b', 'a', 'd', 'e', 'f']);
    expect(teamWithout(full, 'd')).toEqual(['a', 'b', 'c', '', 'e', 'f']);
  });

  it('wears only an unlocked title; the worn one again takes it off, even after it locked again', () => {
    const unlocked = new Set(['新人训练家']);
    expect(toggleTitle('', '新人训练家', unlocked)).toEqual({ ok: true, title: '新人训练家', message: '已佩戴称号「新人训练家」' });
    expect(toggleTitle('新人训练家', '新人训练家', unlocked)).toEqual({ ok: true, title: '', message: '已取下称号' });
    expect(toggleTitle('', '图鉴大师', unlocked).ok).toBe(false);
    expect(toggleTitle('图鉴大师', '图鉴大师', new Set())).toEqual({ ok: true, title: '', message: '已取下称号' });
  });

  it('words a partner\'s marks', () => {
    expect(partnerMarks(card({ pokemonId: 1, sizeMark: '大个子之证', innateMark: '头目之证', ribbons: ['冠军奖章', '纪念奖章'] }))).toBe('大个子之证 · 头目之证 · 冠军奖章 +');
    expect(partnerMarks(card({ pokemonId: 1 }))).toBe('暂无证章');
  });
});

describe('the trainer card and the album', () => {
  it('picks the main work with the most complete cards, the first to get there on a tie', () => {
    const list = [card({ pokemonId: 1, work: '紫' }), card({ pokemonId: 2, work: '剑 扩展票' }), card({ pokemonId: 3, work: '紫' }), card({ pokemonId: 4, work: '剑' })];
    expect(defaultMainWork(list, () => true)).toBe('紫');
    expect(defaultMainWork(list, (c) => c.pokemonId !== 1)).toBe('剑');
    expect(defaultMainWork([], () => true)).toBe('');
  });

  it('counts the join day from the profile, else the oldest card, day 1 on the first day', () => {
    const day = (y: number, m: number, d: number, h = 12) => new Date(y, m - 1, d, h).getTime();
    expect(joinedText({ username: 'a', createdAt: new Date(day(2026, 3, 1, 23)).toISOString() }, [], day(2026, 3, 1, 23))).toBe('加入于 2026.03.01 · 第 1 天');
    expect(joinedText(null, [card({ pokemonId: 1, createdAt: day(2026, 3, 1) })], day(2026, 3, 3, 1))).toBe('加入于 2026.03.01 · 第 3 天');
    expect(joinedText(null, [], day(2026, 3, 3))).toBe('');
  });

  it('shows five figures and filters and sorts the album', () => {
    const list = [card({ pokemonId: 3, shiny: 'shiny', createdAt: 1 }), card({ pokemonId: 1, sizeMark: '小不点之证', createdAt: 3 }), card({ pokemonId: 2, innateMark: '活力之证', createdAt: 2 })];
    expect(albumFigures(list)).toEqual({ cards: 3, species: 3, shiny: 1, sizeMarks: 1, innateMarks: 1 });
    expect(albumCards(list, { filter: 'all', sort: 'dex', page: 1 }, []).map((c) => c.pokemonId)).toEqual([1, 2, 3]);
    expect(albumCards(list, { filter: 'all', sort: 'added', page: 1 }, []).map((c) => c.pokemonId)).toEqual([1, 2, 3]);
    expect(albumCards(list, { filter: 'shiny', sort: 'added', page: 1 }, []).map((c) => c.pokemonId)).toEqual([3]);
    expect(albumCards(list, { filter: 'team', sort: 'added', page: 1 }, [list[2].id]).map((c) => c.pokemonId)).toEqual([2]);
  });
});

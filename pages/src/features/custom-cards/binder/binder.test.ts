import { beforeEach, describe, expect, it } from 'vitest';
import type { EditCard, SpeciesRecord } from '../../../shared/rules';
import { setOutbreakSpecies } from '../../../shared/rules';
import {
  cardPassesRule, deletePresetIn, emptyRule, normalizePresets, normalizeRule, presetMatching, ruleFieldCount, ruleSummary,
  savePresetIn, toggleRuleValue, unreachableNote, unreachableValues, type AdvancedRule, type FilterPreset,
} from './advanced';
import { GO_LEGENDARY, computeBinder, orderGroup, reorderGroup, sortItems, stackCards, type BinderContext, type GridItem } from './compute';
import { computeFacts, type CardFacts } from './facts';
import { matchSpecies, stripPickedNumber } from './search';
import {
  chooseSubDex, chooseVersion, effectiveSort, initialState, resetFilters, setIncompleteOnly, type BinderState,
} from './state';
import { GO_DUAL, GO_TRANSFERRED, binderSubDexes, cardInSubDex, defaultBinderSubDex } from './subdex';
import { cardVersion } from '../../../shared/rules';
import { moveKey, normalizeVersionOrder, reorderChips } from '../version-chips';

const SPECIES: SpeciesRecord[] = [
  { id: 1, name_zh: '妙蛙种子', name_en: 'bulbasaur' },
  { id: 19, name_zh: '小拉达', name_en: 'rattata', forms: [{ pokemon_id: 19, name: 'rattata', is_default: true }, { pokemon_id: 10091, name: 'rattata-alola', form_zh: '阿罗拉的样子' }] },
  { id: 25, name_zh: '皮卡丘', name_en: 'pikachu', forms: [{ pokemon_id: 25, name: 'pikachu', is_default: true }, ...Array.from({ length: 6 }, (_, i) => ({ pokemon_id: 10080 + i, name: `pikachu-x${i}` })), { pokemon_id: 10094, name: 'pikachu-original-cap', form_zh: '初始帽子' }] },
  { id: 26, name_zh: '雷丘', name_en: 'raichu' },
  { id: 144, name_zh: '急冻鸟', name_en: 'articuno' },
  { id: 172, name_zh: '皮丘', name_en: 'pichu' },
  { id: 906, name_zh: '新叶喵', name_en: 'sprigatito' },
  { id: 1007, name_zh: '故勒顿', name_en: 'koraidon' },
];

const FAMILIES: Record<number, number[]> = { 25: [172, 25, 26], 26: [172, 25, 26], 172: [172, 25, 26] };

const DEXES = new Map<string, Set<number>>([
  ['paldea', new Set([25, 26, 172, 906])],
  ['kitakami', new Set([25, 26, 172])],
  ['blueberry', new Set([1])],
  ['kanto', new Set([1, 19, 25, 26, 144])],
]);

const DEX_NUMBERS = new Map<string, Map<number, number>>([
  ['paldea', new Map([[906, 1], [172, 74], [25, 75], [26, 76]])],
]);

let seq = 0;
function card(over: Partial<EditCard> = {}): EditCard {
  seq += 1;
  return {
    id: `c${seq}`, createdAt: new Date(Date.UTC(2025, 0, 1) + seq * 1000).toISOString(), updatedAt: '', pokemonId: 25, nameZh: '皮卡丘',
    nameEn: 'pikachu', iconKey: '0:home_default', iconImage: 'images/025.png', iconLabel: '皮卡丘 · 默认', formStyle: '', work: '朱',
    gameId: '000123', gender: '雄', shiny: 'normal', ballKey: 'poke', regionalPokedex: '', obtainedDateMode: 'custom', obtainedDate: '2025-01-01',
    goMode: '', goTransferWork: '', sizeMark: '', innateMark: '', alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '', ...over,
  };
}

/** Incomplete here means: no gender (the store's full rule is tested with the store). */
const factsCache = new Map<EditCard, CardFacts>();
function facts(c: EditCard): CardFacts {
  let f = factsCache.get(c);
  if (!f) {
    f = computeFacts(c, { isIncomplete: (x) => !x.gender, missingFields: (x) => (x.gender ? [] : ['性别']) });
    factsCache.set(c, f);
  }
  return f;
}

function context(cards: EditCard[], over: Partial<BinderContext> = {}): BinderContext {
  return {
    cards, dexes: DEXES, dexNumbers: DEX_NUMBERS, species: SPECIES, familyOf: (id) => FAMILIES[id] ?? [id],
    outbreaks: [{ pokemon_id: 906, activity_name: '春季活动' }, { pokemon_id: 25, activity_name: '夏季活动' }],
    singleMode: false, favoriteIds: new Set(), facts, ...over,
  };
}

function state(over: Partial<BinderState> = {}): BinderState {
  return { ...initialState(), ...over };
}

/** The ids of every card the grid lists (stacks opened up). */
function listedIds(items: GridItem[]): string[] {
  return items.flatMap((i) => (i.kind === 'card' ? [i.card.id] : i.kind === 'stack' ? i.cards.map((c) => c.id) : [])).sort();
}

beforeEach(() => {
  seq = 0;
  factsCache.clear();
});

describe('every filter of the binder', () => {
  const cards = (): Record<string, EditCard> => ({
    plain: card({ id: 'plain', pokemonId: 906, nameZh: '新叶喵', nameEn: 'sprigatito' }),
    shinyFemale: card({ id: 'shinyFemale', pokemonId: 172, nameZh: '皮丘', nameEn: 'pichu', shiny: 'shiny', gender: '雌', gameId: '000999', work: '紫' }),
    marked: card({ id: 'marked', pokemonId: 26, nameZh: '雷丘', nameEn: 'raichu', innateMark: '偶遇之证', sizeMark: '大个子之证' }),
    ribbonLike: card({ id: 'ribbonLike', pokemonId: 1, nameZh: '妙蛙种子', innateMark: '最强之证', regionalPokedex: 'grp_sv_zuiqiang' }),
    alpha: card({ id: 'alpha', pokemonId: 25, work: '传说 阿尔宙斯', innateMark: '头目之证', alphaLevel: '>70', sizeMark: '大个子之证' }),
    alphaLow: card({ id: 'alphaLow', pokemonId: 25, work: '传说 阿尔宙斯', innateMark: '头目之证' }),
    sword: card({ id: 'sword', pokemonId: 1, work: '剑', innateMark: '黄昏之证' }),
    goDual: card({ id: 'goDual', pokemonId: 144, work: '宝可梦GO', goMode: 'dual', sizeMark: '大个子之证' }),
    goMoved: card({ id: 'goMoved', pokemonId: 1, work: '宝可梦GO', goMode: 'transferred', goTransferWork: '剑' }),
    outbreak: card({ id: 'outbreak', pokemonId: 906, regionalPokedex: 'grp_sv_dalianghuodong', outbreakActivity: '春季活动' }),
  });

  it.each<[string, Partial<BinderState>, string[]]>([
    ['version sv keeps 朱/紫 cards of its species', { version: 'sv' }, ['marked', 'outbreak', 'plain', 'ribbonLike', 'shinyFemale']],
    ['the game filter', { version: 'sv', game: '紫' }, ['shinyFemale']],
    ['attribute 闪光', { attributes: ['shiny'] }, ['shinyFemale']],
    ['attribute 有证章 ignores ribbon-like marks', { version: 'sv', attributes: ['mark'] }, ['marked']],
    ['attributes 雄 and 雌 together mean either', { version: 'sv', attributes: ['male', 'female'] }, ['marked', 'outbreak', 'plain', 'ribbonLike', 'shinyFemale']],
    ['attribute 雌', { attributes: ['female'] }, ['shinyFemale']],
    ['size 无', { version: 'sv', size: 'none' }, ['outbreak', 'plain', 'ribbonLike', 'shinyFemale']],
    ['size 大个子', { size: '大个子之证' }, ['alpha', 'goDual', 'marked']],
    ['innate 无 (a ribbon-like mark is no innate mark here)', { version: 'sv', innate: 'none' }, ['outbreak', 'plain', 'ribbonLike', 'shinyFemale']],
    ['innate 偶遇', { innate: '偶遇证' }, ['marked']],
    ['innate 时间', { innate: '时间证' }, ['sword']],
    ['alpha 头目', { alpha: 'alpha' }, ['alpha', 'alphaLow']],
    ['alpha 无', { version: 'pla', alpha: 'none' }, []],
    ['alpha level >70', { alphaLevel: '>70' }, ['alpha']],
    ['alpha level ≤70', { version: 'pla', alphaLevel: 'le70' }, ['alphaLow']],
    ['GO 神兽', { version: 'go', goClass: 'legendary' }, ['goDual']],
    ['GO 普通', { version: 'go', goClass: 'normal' }, ['goMoved']],
    ['GO type 普通 (no size mark)', { version: 'go', goType: 'plain' }, ['goMoved']],
    ['GO type 体型', { version: 'go', goType: 'size' }, ['goDual']],
    ['GO transfer game', { version: 'go', goTransfer: '剑' }, ['goMoved']],
    ['GO sub-dex 双GO标', { version: 'go', subDex: GO_DUAL }, ['goDual']],
    ['GO sub-dex 已传游戏', { version: 'go', subDex: GO_TRANSFERRED }, ['goMoved']],
    ['trainer ID', { version: 'sv', trainer: '紫::000999' }, ['shinyFemale']],
    ['outbreak activity: the stored one', { version: 'sv', subDex: 'grp_sv_dalianghuodong', activity: '春季活动' }, ['outbreak']],
    ['favorites', { favorites: 'favorite' }, ['plain']],
    ['advanced rule', { rule: { ...emptyRule(), works: ['剑'] } }, ['sword']],
  ])('%s', (_, patch, expected) => {
    setOutbreakSpecies([906, 25]);
    const list = Object.values(cards());
    const r = computeBinder(state(patch), context(list, { favoriteIds: new Set(['plain']) }));
    expect(listedIds(r.items)).toEqual([...expected].sort());
  });

  it('an outbreak activity also takes cards without one whose species appeared in it', () => {
    setOutbreakSpecies([906, 25]);
    const unfiled = card({ id: 'unfiled', pokemonId: 906, regionalPokedex: 'grp_sv_dalianghuodong' });
    const other = card({ id: 'other', pokemonId: 25, regionalPokedex: 'grp_sv_dalianghuodong', outbreakActivity: '夏季活动' });
    const r = computeBinder(state({ version: 'sv', subDex: 'grp_sv_dalianghuodong', activity: '春季活动' }), context([unfiled, other]));
    expect(listedIds(r.items)).toEqual(['unfiled']);
  });
});

describe('sub-dex membership', () => {
  const sv = cardVersion('sv')!;
  it.each<[string, Partial<EditCard>, string, boolean, boolean]>([
    ['an unfiled card belongs to every dex listing it (single off)', { pokemonId: 25 }, 'kitakami', false, true],
    ['single on: an unfiled card only to the first dex listing it', { pokemonId: 25 }, 'kitakami', true, false],
    ['single on: … which is 帕底亚图鉴', { pokemonId: 25 }, 'paldea', true, true],
    ['a filed card belongs to its own dex', { pokemonId: 25, regionalPokedex: 'kitakami' }, 'kitakami', true, true],
    ['single off: a filed card also belongs to other dexes listing it', { pokemonId: 25, regionalPokedex: 'kitakami' }, 'paldea', false, true],
    ['single on: a filed card belongs to no other dex', { pokemonId: 25, regionalPokedex: 'kitakami' }, 'paldea', true, false],
    ['an extra group holds only its own cards', { pokemonId: 25 }, 'grp_sv_zuiqiang', false, false],
    ['a card filed under a group is in no regional dex', { pokemonId: 25, regionalPokedex: 'grp_sv_zuiqiang' }, 'paldea', false, false],
    ['a numeric distribution puts the card in the 配信 group', { pokemonId: 25, eventId: '101' }, 'grp_sv_peixin', false, true],
    ['a species reachable only by distribution is in the 配信 group', { pokemonId: 151 }, 'grp_sv_peixin', false, true],
  ])('%s', (_, over, subDex, single, expected) => {
    expect(cardInSubDex(card(over), sv, subDex, DEXES, single)).toBe(expected);
  });

  it('lists the version\'s chips with tones for regional dexes and the GO groups for GO', () => {
    const chips = binderSubDexes(sv, DEXES);
    expect(chips.slice(0, 3).map((c) => [c.key, c.tone, c.isRegional])).toEqual([['paldea', 1, true], ['kitakami', 2, true], ['blueberry', 3, true]]);
    expect(chips.find((c) => c.key === 'grp_sv_zuiqiang')).toMatchObject({ icon: 'crown', isExtra: true, tone: 0 });
    expect(chips.find((c) => c.key === 'grp_sv_peixin')?.icon).toBe('gift');
    expect(binderSubDexes(cardVersion('go'), DEXES).map((c) => c.label)).toEqual(['双GO标', '已传游戏']);
    expect(defaultBinderSubDex('sv', DEXES)).toBe('');
    expect(defaultBinderSubDex('rgby', DEXES)).toBe('kanto');
  });

  it('single mode counts species owned through another sub-dex as owned in a regional dex', () => {
    const filedElsewhere = card({ pokemonId: 172, regionalPokedex: 'kitakami' });
    const listedHere = card({ pokemonId: 906, regionalPokedex: 'paldea' });
    const r = computeBinder(state({ version: 'sv', subDex: 'paldea' }), context([filedElsewhere, listedHere], { singleMode: true }));
    expect(listedIds(r.items)).toEqual([listedHere.id]);
    expect(r.ownedSpecies).toBe(2);
    expect(r.missing).toBe(2); // 25 and 26 of the four paldea members
  });
});

describe('the search', () => {
  const ctx = { species: SPECIES, familyOf: (id: number) => FAMILIES[id] ?? [id] };
  it.each<[string, string, number[] | null]>([
    ['Chinese name, widened to the family', '皮卡丘', [25, 26, 172]],
    ['English name', 'pichu', [25, 26, 172]],
    ['a padded number', '025', [25, 26, 172]],
    ['a number with "#"', '#19', [19]],
    ['a number is matched whole, not inside other numbers', '1', [1]],
    ['every word must match', 'pika chu', [25, 26, 172]],
    ['the name a picked species writes', '#025 皮卡丘', [25, 26, 172]],
    ['the form of a separately counted species', '初始帽子', [25, 26, 172]],
    ['no species: the card fallback', '闪光一号', null],
  ])('%s', (_, query, expected) => {
    const match = matchSpecies(query, ctx);
    expect(match.species ? [...match.species].sort((a, b) => a - b) : null).toEqual(expected);
  });

  it('strips the picked "#NNN " only', () => {
    expect(stripPickedNumber('#0025 皮卡丘')).toBe('皮卡丘');
    expect(stripPickedNumber('#025')).toBe('#025');
  });

  it('searching 皮卡丘 lists exactly the cards of its family; the fallback searches the cards\' own texts', () => {
    const list = [card({ id: 'pichu', pokemonId: 172 }), card({ id: 'pika', pokemonId: 25 }), card({ id: 'rai', pokemonId: 26 }),
      card({ id: 'bulba', pokemonId: 1, nameZh: '妙蛙种子', iconLabel: '妙蛙种子 · 闪光一号' })];
    expect(listedIds(computeBinder(state({ query: '皮卡丘' }), context(list)).items)).toEqual(['pichu', 'pika', 'rai']);
    expect(listedIds(computeBinder(state({ query: '闪光一号' }), context(list)).items)).toEqual(['bulba']);
  });
});

describe('the advanced filter', () => {
  const f = (c: EditCard) => facts(c);
  it.each<[string, Partial<AdvancedRule>, Partial<EditCard>, boolean]>([
    ['an empty rule passes everything', {}, {}, true],
    ['colour', { shiny: 'shiny' }, { shiny: 'normal' }, false],
    ['genders are alternatives', { genders: ['雄', '雌'] }, { gender: '雌' }, true],
    ['balls', { balls: ['great'] }, { ballKey: 'poke' }, false],
    ['works', { works: ['剑', '朱'] }, { work: '朱' }, true],
    ['innate none', { innate: ['none'] }, { innateMark: '最强之证' }, true],
    ['innate any', { innate: ['any'] }, { innateMark: '偶遇之证' }, true],
    ['innate category', { innate: ['cat:weather'] }, { innateMark: '降雨之证' }, true],
    ['innate mark', { innate: ['mark:拂晓之证'] }, { innateMark: '黄昏之证' }, false],
    ['size any', { size: ['any'] }, { sizeMark: '' }, false],
    ['size mark', { size: ['小不点之证'] }, { sizeMark: '小不点之证' }, true],
    ['ribbons all', { ribbons: ['A', 'B'] }, { ribbons: ['A'] }, false],
    ['ribbons any', { ribbons: ['A', 'B'], ribbonMode: 'any' }, { ribbons: ['A'] }, true],
    ['a ribbon-like mark counts as a ribbon', { ribbons: ['最强之证'] }, { innateMark: '最强之证' }, true],
    ['at least n ribbons', { ribbonMin: 2 }, { ribbons: ['A'] }, false],
  ])('%s', (_, rule, over, expected) => {
    const c = card(over);
    expect(cardPassesRule({ ...emptyRule(), ...rule }, c, f(c))).toBe(expected);
  });

  it('any and specific values exclude each other in the innate and size rows', () => {
    let rule = toggleRuleValue(emptyRule(), 'innate', 'any');
    rule = toggleRuleValue(rule, 'innate', 'cat:encounter');
    expect(rule.innate).toEqual(['cat:encounter']);
    expect(toggleRuleValue(rule, 'innate', 'any').innate).toEqual(['any']);
    const c = card({ innateMark: '偶遇之证' });
    const other = card({ innateMark: '黄昏之证' });
    expect([cardPassesRule(rule, c, f(c)), cardPassesRule(rule, other, f(other))]).toEqual([true, false]);
  });

  it.each<[Partial<AdvancedRule>, string]>([
    [{}, '不限'],
    [{ shiny: 'normal' }, '非闪光'],
    [{ shiny: 'shiny', genders: ['雄', '雌'] }, '闪光 · 性别[雄 或 雌]'],
    [{ balls: ['poke'], works: ['朱'] }, '球[精灵球] · 作品[朱]'],
    [{ innate: ['none', 'cat:time', 'mark:偶遇之证'] }, '先天[无证章 或 时间证 或 偶遇之证]'],
    [{ size: ['any'] }, '体型[任意体型证]'],
    [{ ribbons: ['A', 'B'], ribbonMode: 'any', ribbonMin: 3 }, '奖章[A 或 B] · 至少 3 枚奖章'],
  ])('summary of %j', (rule, text) => {
    expect(ruleSummary({ ...emptyRule(), ...rule }, (k) => (k === 'poke' ? '精灵球' : k))).toBe(text);
  });

  it('counts the set fields and names the values that cannot occur here', () => {
    const rule = { ...emptyRule(), shiny: 'shiny' as const, works: ['剑', '朱'], innate: ['mark:拂晓之证'], ribbons: ['A'], ribbonMin: 1 };
    expect(ruleFieldCount(rule)).toBe(5);
    const values = unreachableValues(rule, { works: new Set(['朱', '紫']), balls: null, innateMarks: true, innateNames: new Set(['黄昏之证']), sizeMarks: true, ribbons: false });
    expect(values).toEqual(['剑', '拂晓之证', 'A']);
    expect(unreachableNote(values)).toBe('这些条件在这里不会出现：剑、拂晓之证、A （结果可能为 0）');
  });
});

describe('presets', () => {
  const rule = (works: string[]): AdvancedRule => ({ ...emptyRule(), works });
  it('normalises stored presets', () => {
    const stored = [
      { name: '  长名字长名字长名字长名字长名字长名字长名字长名字长名字  ', rule: { shiny: 'gold', genders: ['雄', 3, '外星'], ribbonMin: 250, innate: ['any', 'cat:nope', 'mark:偶遇之证'], size: ['huge', 'none'] } },
      { name: 42, rule: {} }, { rule: {} }, null,
    ];
    const [p] = normalizePresets(stored);
    expect(normalizePresets(stored)).toHaveLength(1);
    expect([...p.name]).toHaveLength(24);
    expect(p.rule).toEqual({ ...emptyRule(), genders: ['雄'], ribbonMin: 99, innate: ['mark:偶遇之证'], size: ['none'] });
    expect(normalizeRule({ ribbonMin: -3, ribbonMode: 'any' })).toMatchObject({ ribbonMin: 0, ribbonMode: 'any' });
  });

  it.each<[string, string, AdvancedRule, string]>([
    ['an empty name', '  ', rule(['朱']), '先给方案起个名字'],
    ['a blocked word', '傻逼方案', rule(['朱']), '保存失败：内容包含违规词，请修改后再试'],
    ['an empty rule', '我的方案', emptyRule(), '还没有选任何条件'],
  ])('refuses %s', (_, name, r, error) => {
    expect(savePresetIn([], name, r)).toEqual({ ok: false, error });
  });

  it('a preset saved under an existing name replaces it and moves first; the 31st drops the oldest', () => {
    const list: FilterPreset[] = Array.from({ length: 30 }, (_, i) => ({ name: `方案${i}`, rule: rule([`g${i}`]) }));
    const replaced = savePresetIn(list, '方案5', rule(['朱']));
    expect(replaced.ok && replaced.presets.map((p) => p.name).slice(0, 2)).toEqual(['方案5', '方案0']);
    expect(replaced.ok && replaced.presets).toHaveLength(30);
    expect(replaced.ok && replaced.message).toBe('已保存方案「方案5」');
    const added = savePresetIn(list, '新的', rule(['紫']));
    expect(added.ok && added.presets.map((p) => p.name)).toEqual(['新的', ...list.slice(0, 29).map((p) => p.name)]);
    expect(deletePresetIn(list, '')).toEqual({ ok: false, error: '先在下拉里选要删的方案' });
    expect(deletePresetIn(list, '方案1')).toMatchObject({ ok: true, message: '已删除方案「方案1」' });
    expect(presetMatching(list, { ...rule(['g3']) })?.name).toBe('方案3');
  });
});

describe('sorting', () => {
  function items(list: EditCard[]): GridItem[] {
    return list.map((c) => ({ kind: 'card', card: c, facts: facts(c) }));
  }
  const ids = (list: GridItem[]) => list.map((i) => (i.kind === 'card' ? i.card.id : i.kind === 'placeholder' ? `p${i.speciesId}` : i.cards[0].id));
  const list = () => [
    card({ id: 'old25', pokemonId: 25, nameEn: 'pikachu', createdAt: '2024-01-01T00:00:00Z' }),
    card({ id: 'new172', pokemonId: 172, nameEn: 'pichu', createdAt: '2025-06-01T00:00:00Z' }),
    card({ id: 'mid25cap', pokemonId: 25, nameEn: 'pikachu', iconKey: '7:home_default', createdAt: '2024-06-01T00:00:00Z' }),
    card({ id: 'tie906', pokemonId: 906, nameEn: 'sprigatito', createdAt: '2024-06-01T00:00:00Z' }),
    card({ id: 'r1', pokemonId: 1, nameEn: 'bulbasaur', createdAt: 1_600_000_000_000 }),
  ];
  it.each<[string, string[]]>([
    ['created-desc', ['new172', 'mid25cap', 'tie906', 'old25', 'r1', 'p26']],
    ['created-asc', ['p26', 'r1', 'old25', 'mid25cap', 'tie906', 'new172']],
    ['id-asc', ['r1', 'old25', 'mid25cap', 'p26', 'new172', 'tie906']],
    ['id-desc', ['tie906', 'new172', 'p26', 'mid25cap', 'old25', 'r1']],
    ['name-asc', ['r1', 'new172', 'old25', 'mid25cap', 'p26', 'tie906']],
    ['name-desc', ['tie906', 'p26', 'old25', 'mid25cap', 'new172', 'r1']],
    ['regional-asc', ['tie906', 'new172', 'old25', 'mid25cap', 'p26', 'r1']],
    ['regional-desc', ['p26', 'old25', 'mid25cap', 'new172', 'tie906', 'r1']],
  ])('%s (placeholders sorted with the cards; ties by form, then list order)', (sort, expected) => {
    const all = [...items(list()), { kind: 'placeholder', speciesId: 26, formIndex: 0 } as GridItem];
    expect(ids(sortItems(all, sort as never, context([]), sort.startsWith('regional') ? 'paldea' : ''))).toEqual(expected);
  });

  it('a regional order needs a regional sub-dex: choosing 全部 falls back to 编号升序', () => {
    const s = state({ version: 'sv', subDex: 'paldea', sort: 'regional-asc' });
    expect(effectiveSort(s)).toBe('regional-asc');
    expect(chooseSubDex(s, '').sort).toBe('id-asc');
    expect(effectiveSort({ ...s, subDex: 'grp_sv_zuiqiang' })).toBe('id-asc');
  });
});

describe('stacks', () => {
  it('groups by identity, orders by groupOrder then list position, and shows the first as cover', () => {
    const a = card({ id: 'a' });
    const b = card({ id: 'b', groupOrder: 0 });
    const c = card({ id: 'c' });
    const cap = card({ id: 'cap', iconKey: '7:home_default' });
    const other = card({ id: 'other', pokemonId: 906 });
    const grid = stackCards([a, b, c, cap, other], facts, true);
    const stack = grid.find((i) => i.kind === 'stack');
    expect(stack?.kind === 'stack' && stack.cards.map((x) => x.id)).toEqual(['b', 'a', 'c']);
    expect(grid.filter((i) => i.kind === 'card').map((i) => (i.kind === 'card' ? i.card.id : ''))).toEqual(['cap', 'other']);
    expect(stackCards([a, b, c], facts, false)).toHaveLength(3);
  });

  it('"设为封面" moves a card to the front; a drop puts it before the target; the whole group is renumbered', () => {
    const list = [card({ id: 'a', groupOrder: 0 }), card({ id: 'x', pokemonId: 906 }), card({ id: 'b', groupOrder: 1 }), card({ id: 'c' })];
    const identity = (c: EditCard) => facts(c).identity;
    expect(reorderGroup(list, identity, 'b', null).map((c) => c.id)).toEqual(['b', 'a', 'c']);
    expect(reorderGroup(list, identity, 'a', 'c').map((c) => c.id)).toEqual(['b', 'a', 'c']);
    expect(reorderGroup(list, identity, 'missing', null)).toEqual([]);
    expect(orderGroup(list.filter((c) => c.id !== 'x'), (c) => list.indexOf(c)).map((c) => c.id)).toEqual(['a', 'b', 'c']);
  });

  it('with favorites on, cards are not stacked and no placeholders are offered', () => {
    const list = [card({ id: 'a' }), card({ id: 'b' })];
    const r = computeBinder(state({ favorites: 'favorite', showAll: true }), context(list, { favoriteIds: new Set(['a', 'b']) }));
    expect(r.items.map((i) => i.kind)).toEqual(['card', 'card']);
    expect(r.missing).toBe(0);
  });
});

describe('missing Pokémon and incomplete cards', () => {
  it('counts members without a listed or pending card, and lists placeholders in missing-only mode', () => {
    const list = [card({ pokemonId: 25 }), card({ pokemonId: 906, gender: '' })];
    const s = state({ version: 'sv', subDex: 'paldea' });
    const r = computeBinder(s, context(list));
    expect([r.members, r.ownedSpecies, r.listedCount, r.missing]).toEqual([4, 1, 1, 2]);
    const only = computeBinder({ ...s, missingOnly: true }, context(list));
    expect(only.items.map((i) => (i.kind === 'placeholder' ? i.speciesId : i.kind))).toEqual([26, 172]);
    const searched = computeBinder({ ...s, query: '雷丘' }, context(list));
    expect([searched.members, searched.missing]).toEqual([3, 2]);
  });

  it('an incomplete card sits in the tray and counts nowhere; incomplete-only lists it (and only such cards)', () => {
    const done = card({ id: 'done', pokemonId: 25 });
    const open = card({ id: 'open', pokemonId: 172, gender: '' });
    const r = computeBinder(state(), context([done, open]));
    expect(listedIds(r.items)).toEqual(['done']);
    expect(r.pending.map((c) => c.id)).toEqual(['open']);
    expect([r.pendingTotal, r.listedCount, r.ownedSpecies]).toEqual([1, 1, 1]);
    const only = computeBinder(setIncompleteOnly(state({ version: 'sv' }), true, DEXES), context([done, open]));
    expect(listedIds(only.items)).toEqual(['open']);
    expect([only.listedCount, only.ownedSpecies]).toEqual([0, 0]);
  });
});

describe('view-state transitions', () => {
  it('choosing a version resets its sub-dex, activity, game, trainer-ID and GO filters and the sort', () => {
    const s = state({ version: 'go', subDex: GO_DUAL, goClass: 'legendary', game: '宝可梦GO', trainer: 'x::1', sort: 'id-desc', attributes: ['shiny'] });
    expect(chooseVersion(s, 'rgby', DEXES)).toMatchObject({ version: 'rgby', subDex: 'kanto', goClass: '', game: '', trainer: '', sort: 'created-desc', attributes: ['shiny'] });
  });

  it('switching on 未补齐 clears the version, the game filter, missing-only and every other filter', () => {
    const s = state({ version: 'sv', game: '朱', missingOnly: true, query: 'x', size: 'none', rule: { ...emptyRule(), shiny: 'shiny' } });
    expect(setIncompleteOnly(s, true, DEXES)).toMatchObject({ version: '', game: '', missingOnly: false, query: '', size: '', rule: null, incompleteOnly: true });
  });

  it('重置筛选 keeps the version and the game filter', () => {
    const s = state({ version: 'sv', game: '朱', subDex: 'paldea', favorites: 'favorite', sort: 'name-asc', alpha: 'alpha' });
    expect(resetFilters(s, DEXES)).toMatchObject({ version: 'sv', game: '朱', subDex: '', favorites: '', sort: 'created-desc', alpha: '' });
  });

  it('the legendary list of the GO filter', () => {
    expect([144, 151, 1025, 905, 1000].map((n) => GO_LEGENDARY.has(n))).toEqual([true, true, true, true, false]);
  });
});

describe('the version chips order', () => {
  it('keeps the stored order, appends missing keys in default order and ignores unknown ones', () => {
    const order = normalizeVersionOrder({ platforms: ['NS', 'bogus', 'GB', 'NS'], versions: { NS: ['sv', 'xx', 'swsh'], '3DS': 'nope' } });
    expect(order.platforms.slice(0, 3)).toEqual(['NS', 'GB', 'GBC']);
    expect(order.platforms).toHaveLength(8);
    expect(order.versions.NS).toEqual(['sv', 'swsh', 'lgpe', 'bdsp', 'pla', 'za']);
    expect(order.versions['3DS']).toEqual(['xy', 'oras', 'sm', 'usum']);
  });

  it('moves a chip before or after another within its row only', () => {
    expect(moveKey(['a', 'b', 'c'], 'c', 'a', false)).toEqual(['c', 'a', 'b']);
    expect(moveKey(['a', 'b', 'c'], 'a', 'b', true)).toEqual(['b', 'a', 'c']);
    const order = normalizeVersionOrder(null);
    expect(reorderChips(order, 'NS', 'sv', 'lgpe', false).versions.NS.slice(0, 2)).toEqual(['sv', 'lgpe']);
    expect(reorderChips(order, 'NS', 'xy', 'lgpe', false).versions.NS).toEqual(order.versions.NS);
  });
});

// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { GAME_ID_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { setCardData } from './card-data';
import { DATA, ballKeyOf } from './fixtures/datasets';
import {
  applyDistribution, batchGenders, batchHint, buildBatchRecords, clearDistribution, eventIsShiny, eventShinyKind, genderChoice, missingForIncompleteSave,
  newEditorState, setGame, setSpecies, setSubDex, shinyChoice, validateEditor, ribbonsEnabled, sizeMarkChoice, recompute,
} from './editor-model';
import { createCardsFromCounterHunt } from './counter-hunt';
import { allCards, configureCardStore, loadCards, resetCardStore } from './store';
import { resetGameSaves } from './game-saves';

const UID = '000042';
let storage: MemoryStorage;

function registerSaves(saves: Record<string, string[]>): void {
  const value = Object.fromEntries(Object.entries(saves).map(([game, ids]) => [game, { ids: ids.map((id) => ({ id, label: 'A', language: 'CHS', hours: 0, createdAt: 1 })), defaultId: ids[0] ?? '' }]));
  storage.setItem(`${GAME_ID_STORAGE_KEY}:${UID}`, JSON.stringify(value));
  resetGameSaves();
}

beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope(UID);
  setCardData({ ...DATA, encounterGames: { 25: ['朱', '紫'], 906: ['朱', '紫'], 151: [] } });
  resetCardStore();
  loadCards();
  configureCardStore({ now: () => 1_700_000_000_000, random: () => 0.5 });
  registerSaves({ 朱: ['000123'], '传说 Z-A': ['000555'] });
});

describe('the field cascade', () => {
  it('fixes a single gender and disables the choice', () => {
    const state = newEditorState();
    setSpecies(state, 128);
    expect(genderChoice(state)).toEqual({ options: ['雄'], fixed: '雄' });
    expect(state.draft.gender).toBe('雄');
  });

  it('Mew in the Let\'s Go linked group gets 精灵球, 无性别 and normal colour', () => {
    const state = newEditorState({ versionKey: 'lgpe' });
    setGame(state, "Let's Go! 皮卡丘");
    setSpecies(state, 151);
    expect(state.draft.regionalPokedex).toBe('grp_lgpe_liandong');
    expect([state.draft.gender, state.draft.shiny, state.draft.ballKey]).toEqual(['无性别', 'normal', ballKeyOf('精灵球')]);
  });

  it('choosing a game sets its default trainer ID and a default ball', () => {
    const state = newEditorState();
    setSpecies(state, 25);
    setGame(state, '朱');
    expect(state.draft.gameId).toBe('000123');
    expect(state.draft.ballKey).toBe(ballKeyOf('精灵球'));
    expect(state.draft.regionalPokedex).toBe('paldea');
  });

  it('clears a ball the new game does not allow', () => {
    const state = newEditorState();
    setSpecies(state, 25);
    setGame(state, '朱');
    state.draft.ballKey = ballKeyOf('梦境球');
    setGame(state, '传说 阿尔宙斯');
    expect(state.draft.ballKey).toBe(ballKeyOf('精灵球（洗翠）'));
  });

  it('a Z-A card holds no ribbons and 头目之证 locks the size mark', () => {
    const state = newEditorState({ versionKey: 'za' });
    setSpecies(state, 25);
    state.draft.ribbons = ['冠军奖章'];
    expect(ribbonsEnabled(state)).toBe(false);
    state.draft.innateMark = '头目之证';
    state.draft.alphaLevel = '>70';
    recompute(state);
    expect(state.draft.ribbons).toEqual([]);
    expect(state.draft.sizeMark).toBe('大个子之证');
    expect(sizeMarkChoice(state).locked).toBe(true);
    expect(state.draft.alphaLevel).toBe('>70');
  });

  it('a GO card in dual mode loses its ribbons', () => {
    const state = newEditorState({ versionKey: 'go' });
    setSpecies(state, 25);
    state.draft.ribbons = ['冠军奖章'];
    recompute(state);
    expect(state.draft.goMode).toBe('dual');
    expect(state.draft.ribbons).toEqual([]);
  });

  it('a sub-dex without the species clears it; a shiny-locked species is normal only', () => {
    const state = newEditorState({ versionKey: 'sv' });
    setSpecies(state, 25);
    setSubDex(state, 'grp_sv_qita');
    expect(state.draft.pokemonId).toBe(0);
    const locked = newEditorState({ versionKey: 'sv' });
    setCardData({ species: [...DATA.species!, { id: 1007, name_zh: '故勒顿', name_en: 'koraidon', gender_rate: -1 }] });
    setSpecies(locked, 1007);
    expect(shinyChoice(locked)).toEqual({ fixed: 'normal', isLock: true });
  });
});

describe('distributions', () => {
  it('fills its fields and "不使用配信" undoes only those still equal to what it set', () => {
    const state = newEditorState({ versionKey: 'sv' });
    setSpecies(state, 25);
    setGame(state, '朱');
    state.draft.gender = '雄';
    state.draft.note = '';
    state.draft.obtainedDate = '2020-01-01';
    applyDistribution(state, '101');
    expect(state.draft).toMatchObject({ eventId: '101', shiny: 'shiny', gender: '雌', ballKey: ballKeyOf('超级球'), obtainedDate: '2024-02-27', regionalPokedex: 'grp_sv_peixin' });
    expect(state.draft.note).toBe('配信：闪耀皮卡丘｜初训家 Ash｜ID 123456');
    state.draft.obtainedDate = '2024-03-01'; // the user changed the date afterwards
    clearDistribution(state);
    expect(state.draft).toMatchObject({ eventId: '', gender: '雄', obtainedDate: '2024-03-01', note: '' });
  });
});

describe('a distribution\'s colour', () => {
  it.each([
    ['是', 'shiny'], ['true', 'shiny'], [true, 'shiny'],
    ['否', 'normal'], ['', 'normal'], [undefined, 'normal'], [false, 'normal'],
    ['不定', 'either'], ['可能', 'either'],
  ])('%s reads as %s', (shiny, kind) => {
    expect(eventShinyKind({ id: 1, pokemon_id: 25, shiny } as never)).toBe(kind);
    expect(eventIsShiny({ id: 1, pokemon_id: 25, shiny } as never)).toBe(kind === 'shiny');
  });
});

describe('validation', () => {
  it.each([
    [{}, '请先选择宝可梦'],
    [{ pokemonId: 25, note: '你这个傻逼' }, '保存失败：内容包含违规词，请修改后再试'],
    [{ pokemonId: 25 }, '请先选择性别'],
    [{ pokemonId: 25, gender: '雄' }, '请先选择是否闪光'],
    [{ pokemonId: 25, gender: '雄', shiny: 'shiny' }, '请先选择作品来源'],
    [{ pokemonId: 25, gender: '雄', shiny: 'shiny', work: '传说 阿尔宙斯' }, '该作品尚未登记训练家 ID,请先登记一个 ID'],
    [{ pokemonId: 25, gender: '雄', shiny: 'shiny', work: '朱', gameId: '000123' }, ''],
  ])('draft %o → %s', (draft, message) => {
    expect(validateEditor(newEditorState({ draft }), false).error).toBe(message);
  });

  it('replaces a stale trainer ID by the default before validating', () => {
    const state = newEditorState({ draft: { pokemonId: 25, gender: '雄', shiny: 'shiny', work: '朱', gameId: '999999' } });
    expect(validateEditor(state, false).error).toBe('');
    expect(state.draft.gameId).toBe('000123');
  });

  it('reports a stale trainer ID only when the game has no default', () => {
    registerSaves({ 朱: [] });
    const state = newEditorState({ draft: { pokemonId: 25, gender: '雄', shiny: 'shiny', work: '朱', gameId: '999999' } });
    expect(validateEditor(state, false).error).toBe('所选训练家 ID 已失效，请重新选择');
  });

  it('refuses a ball the game does not allow by replacing it, and lists what an incomplete save lacks', () => {
    const state = newEditorState({ draft: { pokemonId: 25, gender: '雄', shiny: 'shiny', work: '宝可梦GO', ballKey: ballKeyOf('梦境球') } });
    registerSaves({ 宝可梦HOME: ['000001'] });
    state.draft.gameId = '000001';
    expect(validateEditor(state, false).error).toBe('');
    expect(state.draft.ballKey).toBe(ballKeyOf('精灵球'));
    expect(missingForIncompleteSave(newEditorState({ draft: { pokemonId: 25, work: '朱' } }))).toEqual(['性别', '闪光', '训练家 ID']);
  });
});

describe('batches', () => {
  it.each<[string, { count: number; male: number; female: number }, string, string[]]>([
    ['the ♂/♀ counts give every card a gender', { count: 4, male: 2, female: 2 }, '', ['闪光']],
    ['some cards are left without a gender', { count: 4, male: 1, female: 1 }, '', ['性别', '闪光']],
    ['the rest take the chosen gender', { count: 4, male: 1, female: 1 }, '雌', ['闪光']],
  ])('the incomplete-save confirmation judges the cards the batch saves: %s', (_, batch, gender, missing) => {
    const state = newEditorState({ draft: { pokemonId: 25, work: '朱', gameId: '000123', gender } });
    state.batch = { on: true, ...batch };
    expect(missingForIncompleteSave(state)).toEqual(missing);
    state.draft.shiny = 'normal';
    expect(validateEditor(state, false).error).toBe(missing.includes('性别') ? '请先选择性别' : '');
  });

  it('orders genders ♂, ♂, ♀, ♀, then the chosen gender', () => {
    expect(batchGenders({ on: true, count: 5, male: 2, female: 2 }, '雄', true)).toEqual(['雄', '雄', '雌', '雌', '雄']);
    expect(batchGenders({ on: true, count: 3, male: 5, female: 5 }, '', true)).toEqual(['雄', '雄', '雄']);
  });

  it('gives each card its gender\'s image and staggers the times so the first is newest', () => {
    const state = newEditorState({ draft: { pokemonId: 25, gender: '', shiny: 'normal', work: '朱', gameId: '000123' } });
    state.batch = { on: true, count: 3, male: 1, female: 1 };
    expect(batchHint(state)).toBe('其余 1 张性别先空着，存完到「待补全」里补。');
    const { image } = validateEditor(state, true);
    const cards = buildBatchRecords(state, image!, { now: new Date(1_700_000_000_000), random: () => 0.5 });
    expect(cards.map((c) => c.gender)).toEqual(['雄', '雌', '']);
    expect(cards[1].iconKey).toBe('0:home_female');
    expect(cards.map((c) => c.id)).toEqual(['1700000000000-0-iiiiii', '1700000000000-1-iiiiii', '1700000000000-2-iiiiii']);
    expect(Date.parse(String(cards[0].createdAt)) - Date.parse(String(cards[1].createdAt))).toBe(1);
  });

  it('creates counter-hunt cards quietly, incomplete ones included', () => {
    const result = createCardsFromCounterHunt([{ pokemonId: 25, work: '朱', shiny: 'shiny' }, { pokemonId: 128, work: '朱', shiny: 'shiny' }], 'sv', 'sv::wild::25', { now: new Date(1_700_000_000_000) });
    expect(result.ok).toBe(true);
    const cards = allCards();
    expect(cards.map((c) => [c.pokemonId, c.gameId, c.gender, c.regionalPokedex, c.fromCounter])).toEqual([
      [25, '000123', '', 'paldea', 'sv::wild::25'],
      [128, '000123', '雄', 'paldea', 'sv::wild::25'],
    ]);
    expect(cards[0].obtainedDate).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });

  it('reports a storage failure and keeps the list', () => {
    storage.failWrites = () => true;
    expect(createCardsFromCounterHunt([{ pokemonId: 25, work: '朱' }], 'sv', 'k')).toEqual({ ok: false, error: '编辑卡没存上，请检查本机存储后重试' });
    expect(allCards()).toEqual([]);
  });
});

describe('missing reference data', () => {
  it('a sub-dex whose dataset did not load never blocks a save', () => {
    setCardData({ dexes: new Map() });
    const state = newEditorState({ draft: { pokemonId: 25, gender: '雄', shiny: 'normal', work: '朱', gameId: '000123', regionalPokedex: 'paldea' } });
    expect(validateEditor(state, false).error).toBe('');
    setCardData(DATA);
  });
});

describe('the species search', () => {
  it('matches numbers with or without padding and "#", names and types; every word must match', async () => {
    const { speciesCandidates } = await import('./editor-model');
    setCardData({ species: DATA.species!.map((s) => (s.id === 25 ? { ...s, types: [{ name: 'electric', name_zh: '电' }] } : s)) });
    const ids = (q: string): number[] => speciesCandidates(newEditorState(), q).map((c) => c.species.id);
    expect(ids('#025')).toEqual([25]);
    expect(ids('25')).toEqual([25]);
    expect(ids('电')).toEqual([25]);
    expect(ids('electric pika')).toEqual([25]);
    expect(ids('electric mew')).toEqual([]);
    setCardData(DATA);
  });
});

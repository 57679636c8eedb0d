import { describe, expect, it } from 'vitest';
import {
  GAMES, MAIN_SERIES_GAMES, normalizeWork, gameGeneration, compareGames, gamePlatform, platformLabel,
  cardVersion, versionOfGame, versionSubDexes, versionAcceptsSpecies, defaultSubDex, distributionGroupApplies,
  isShinyLocked, linkedFixedValues, setOutbreakSpecies,
  genderOptions, allowedBalls, ballName, pickDefaultBall, cardIdentity, sizeMarkRule, innateMarkRule,
  ribbonsAllowed, ribbonReachable, defaultRibbonGroup, imageOptions, chooseImage, repairFormIndex,
  missingCardFields, cardDisplayName, cleanNote, padTrainerId, trainerIdError, clampSaveLabel, allowedLanguages,
  containsBlockedWord, blockedTextMessage, normalizeGender, type BallRecord, type DexMembership, type SpeciesRecord,
  type EditCard, type MarkContext,
} from './index';

const dexes: DexMembership = new Map([
  ['paldea', new Set([25, 906, 1007])],
  ['kitakami', new Set([25, 1017])],
  ['blueberry', new Set([1008])],
  ['galar', new Set([25, 810])],
  ['hisui', new Set([25, 483, 484])],
  ['kanto', new Set([1, 25, 151])],
  ['lumiose', new Set([25, 150])],
]);

const BALLS: BallRecord[] = [
  ['精灵球', '现代', 1, '精灵球'], ['超级球', '现代', 1, '精灵球'], ['高级球', '现代', 1, '精灵球'], ['大师球', '现代', 1, '精灵球'],
  ['公园球', '现代', 4, '精灵球'], ['纪念球', '现代', 3, '精灵球'], ['究极球', '现代', 7, '精灵球'], ['梦境球', '现代', 5, '精灵球'],
  ['奇异球', '现代', 8, '重要'], ['贵重球', '现代', 8, '精灵球'], ['精灵球（洗翠）', '洗翠', 8, '洗翠球'], ['起源球', '洗翠', 8, '重要'],
  ['沉重球（洗翠）', '洗翠', 8, '洗翠球'], ['狩猎球', '现代', 1, '精灵球'],
].map(([name, variant, gen, category], i) => ({
  key: `k${i}`, display_name: name as string, name_zh: name as string, variant: variant as string,
  generation_number: gen as number, category: category as string,
}));

const names = (list: BallRecord[] | null): string[] | null => list && list.map(ballName);

describe('game catalogue', () => {
  it('has 39 main-series games then HOME and GO, and sorts unknown names last', () => {
    expect(MAIN_SERIES_GAMES).toHaveLength(39);
    expect(GAMES.slice(-2).map((g) => g.name)).toEqual(['宝可梦HOME', '宝可梦GO']);
    expect(['宝可梦GO', '风', '红', '朱', '宝可梦HOME'].sort(compareGames)).toEqual(['红', '朱', '宝可梦HOME', '宝可梦GO', '风']);
  });
  it.each([
    ['朱／紫 零之秘宝', '朱'], ['紫 零之秘宝', '紫'], ['剑 扩展票', '剑'], ['盾 扩展票', '盾'], ['剑/盾 扩展票', '剑'], ['X', 'X'], [42, ''],
  ])('normalises %s to %s', (stored, expected) => {
    expect(normalizeWork(stored)).toBe(expected);
  });
  it.each([
    ['红', 1, 'GB'], ['水晶', 2, 'GBC'], ['绿宝石', 3, 'GBA'], ['白2', 5, 'NDS'], ['究极之月', 7, '3DS'],
    ["Let's Go! 伊布", 7, 'SWITCH'], ['传说 Z-A', 9, 'SWITCH'], ['宝可梦HOME', null, 'APP'], ['宝可梦GO', null, 'MOBILE'],
  ])('%s: generation %s on %s', (work, gen, platform) => {
    expect(gameGeneration(work)).toBe(gen);
    expect(gamePlatform(work)).toBe(platform);
  });
  it('labels SWITCH as NS and knows the announced Switch 2 titles', () => {
    expect(platformLabel('SWITCH')).toBe('NS');
    expect(gamePlatform('风')).toBe('SWITCH 2');
    expect(platformLabel(gamePlatform('岚')!)).toBe('NS2');
  });
  it('gives every game its own accent colour', () => {
    expect(new Set(GAMES.map((g) => g.color)).size).toBe(GAMES.length);
  });
});

describe('card versions and sub-dexes', () => {
  it.each([
    ['rgby', 151, true], ['rgby', 152, false], ['bdsp', 493, true], ['bdsp', 494, false],
    ['sv', 906, true], ['sv', 810, false], ['sv', 151, true /* 配信 group */], ['pla', 483, true], ['pla', 810, false],
    ['go', 810, true], ['za', 807, true /* 特殊神兽 */],
  ])('%s accepts species %s: %s', (version, id, accepted) => {
    expect(versionAcceptsSpecies(cardVersion(version), id, dexes)).toBe(accepted);
  });
  it('accepts every species when the regional dex data is missing', () => {
    expect(versionAcceptsSpecies(cardVersion('sv'), 810, new Map())).toBe(true);
  });
  it('orders sub-dexes as regional dexes, national group, then extra groups; empty groups are left out', () => {
    setOutbreakSpecies([]);
    expect(versionSubDexes(cardVersion('sv'), dexes).map((d) => d.label)).toEqual(['帕底亚图鉴', '北上乡图鉴', '蓝盘图鉴', '蓝乐活神兽', '最强', '其他', '配信']);
    setOutbreakSpecies([25]);
    expect(versionSubDexes(cardVersion('sv'), dexes).map((d) => d.key)).toContain('grp_sv_dalianghuodong');
    expect(versionSubDexes(cardVersion('xy'), dexes).map((d) => d.key)).toEqual(['kalos_central', 'kalos_coastal', 'kalos_mountain', 'grp_xy_national']);
    expect(versionSubDexes(cardVersion('rgby'), dexes).map((d) => d.key)).toEqual(['kanto']);
    expect(versionSubDexes(cardVersion('bdsp'), dexes).map((d) => d.label)).toEqual(['神奥图鉴', '全国图鉴', '联动', '配信']);
  });
  it.each([
    ['lgpe', 151, false, 'grp_lgpe_liandong'], // linked group before the regional dex
    ['sv', 25, false, 'paldea'],
    ['sv', 1017, false, 'kitakami'],
    ['sv', 151, false, 'grp_sv_peixin'], // only in the distribution group
    ['sv', 25, true, 'grp_sv_peixin'], // a distribution is chosen
    ['sv', 144, false, 'grp_sv_lanle'],
  ])('default sub-dex of %s for %s (distribution %s) is %s', (version, id, dist, expected) => {
    expect(defaultSubDex(cardVersion(version), id, dexes, dist)).toBe(expected);
  });
  it('the distribution group does not apply when the species lives elsewhere too', () => {
    expect(distributionGroupApplies(cardVersion('sv'), 25, dexes, false)).toBe(false);
  });
  it('maps games to versions and locks GO, HOME, PLA and Z-A', () => {
    expect(versionOfGame('紫')?.key).toBe('sv');
    expect(cardVersion('ZA')?.key).toBe('za');
    expect(['go', 'home', 'pla', 'za', 'sv'].map((k) => cardVersion(k)!.gameLocked)).toEqual([true, true, true, true, false]);
  });
});

describe('species rules', () => {
  it.each([
    [{ gender_rate: -1 }, ['无性别']], [{ gender_rate: 0 }, ['雄']], [{ gender_rate: 8 }, ['雌']],
    [{ gender_rate: 4 }, ['雄', '雌']], [{ gender_rate: 1 }, ['雄', '雌']], [{ gender_ratio: '无性别', gender_rate: 4 }, ['无性别']], [{}, ['未知']],
  ])('gender options of %o', (species, expected) => {
    expect(genderOptions(species)).toEqual(expected);
  });
  it.each([['公', '雄'], ['母', '雌'], ['male', '雄'], ['Female', '雌'], ['无性别', '无性别']])('reads gender %s as %s', (a, b) => {
    expect(normalizeGender(a)).toBe(b);
  });
  it.each([
    ['lgpe', '', 151, true], ['sv', '', 1007, true], ['sv', '', 25, false], ['sv', 'grp_sv_zuiqiang', 25, true],
    ['za', 'grp_za_special', 150, true], ['za', 'grp_za_special', 380, false], ['swsh', '', 890, true],
  ])('shiny lock in %s/%s for %s: %s', (version, group, id, locked) => {
    expect(isShinyLocked(version, group, id)).toBe(locked);
  });
  it('linked sources fix Mew in Let\'s Go', () => {
    expect(linkedFixedValues('grp_lgpe_liandong', 151)).toEqual({ ball: '精灵球', gender: '无性别', shiny: 'normal' });
    expect(linkedFixedValues('grp_lgpe_liandong', 25)).toEqual({});
  });
  it.each([
    ['传说 阿尔宙斯', 25, '', ['精灵球（洗翠）', '沉重球（洗翠）']],
    ['传说 阿尔宙斯', 483, '', ['精灵球（洗翠）', '起源球', '沉重球（洗翠）']],
    ['宝可梦GO', 25, '', ['精灵球', '超级球', '高级球', '纪念球', '究极球']],
    ['红', 25, '', ['精灵球', '超级球', '高级球', '大师球', '狩猎球']],
    ['钻石', 25, 'dppt', ['精灵球', '超级球', '高级球', '大师球', '公园球', '纪念球', '狩猎球']],
    ['朱', 25, 'sv', ['精灵球', '超级球', '高级球', '大师球', '纪念球', '究极球', '梦境球', '狩猎球']],
    ['朱', 25, '', ['精灵球', '超级球', '高级球', '大师球', '公园球', '纪念球', '究极球', '梦境球', '狩猎球']],
    ['宝可梦HOME', 25, 'home', ['精灵球', '超级球', '高级球', '大师球', '纪念球', '究极球', '梦境球', '精灵球（洗翠）', '沉重球（洗翠）', '狩猎球']],
  ])('balls allowed in %s for %s (editor version %s)', (work, id, version, expected) => {
    expect(names(allowedBalls(BALLS, { work, speciesId: id, editorVersion: version }))).toEqual(expected);
  });
  it('has no ball rule for an unknown game, so callers keep the stored ball', () => {
    expect(allowedBalls(BALLS, { work: '风', speciesId: 25 })).toBeNull();
  });
  it('picks the Hisui Poké Ball as default in Legends: Arceus', () => {
    expect(ballName(pickDefaultBall(allowedBalls(BALLS, { work: '传说 阿尔宙斯', speciesId: 25 })!, '传说 阿尔宙斯')!)).toBe('精灵球（洗翠）');
  });
  it.each([
    [{ pokemonId: 25, iconKey: '8:home_default' }, '25:8'], [{ pokemonId: 25, iconKey: '3:home_default' }, '25:0'],
    [{ pokemonId: 6, iconKey: '2:home_default' }, '6'], [{ pokemonId: 483, iconKey: '1:home_shiny' }, '483:1'], [{ pokemonId: 658, iconKey: '1:x' }, '658:0'],
  ])('identity of %o is %s', (card, expected) => {
    expect(cardIdentity(card)).toBe(expected);
  });
});

describe('mark and ribbon rules', () => {
  const ctx = (over: Partial<MarkContext>): MarkContext => ({ versionKey: 'sv', work: '朱', subDex: 'paldea', speciesId: 25, formIndex: 0, innateMarks: [], ...over });
  const MARKS = ['大个子之证', '小不点之证', '头目之证', '宝主之证', '命运之证', '上钩之证', '咖喱之证', '干燥之证', '拂晓之证'].map((name_zh) => ({ name_zh }));
  it.each([
    [ctx({ speciesId: 1007 }), true, ''],
    [ctx({ subDex: 'grp_sv_zuiqiang', speciesId: 157 }), true, '小不点之证'],
    [ctx({ versionKey: 'za', work: '传说 Z-A', subDex: 'lumiose', innateMarks: ['头目之证'] }), true, '大个子之证'],
    [ctx({}), false, ''],
  ])('size mark rule %#', (c, locked, value) => {
    const rule = sizeMarkRule(c);
    expect([rule.locked, rule.value]).toEqual([locked, value]);
  });
  it('最强 species 25 may only have the big mark', () => {
    expect(sizeMarkRule(ctx({ subDex: 'grp_sv_zuiqiang' })).options).toEqual(['大个子之证']);
  });
  it.each([
    ['剑', 'swsh', '', ['上钩之证', '咖喱之证', '干燥之证', '拂晓之证']],
    ['朱', 'sv', '', ['宝主之证', '命运之证', '拂晓之证']],
    ['传说 Z-A', 'za', 'lumiose', ['头目之证']],
    ['红', 'rgby', '', []],
    ['宝可梦GO', 'go', '', []],
  ])('innate marks in %s', (work, versionKey, subDex, expected) => {
    expect(innateMarkRule(ctx({ work, versionKey, subDex }), MARKS).options).toEqual(expected);
  });
  it('最强 fixes 最强之证 and 1007 has no innate mark', () => {
    expect(innateMarkRule(ctx({ subDex: 'grp_sv_zuiqiang' }), MARKS).fixed).toEqual(['最强之证']);
    expect(innateMarkRule(ctx({ speciesId: 1007 }), MARKS).available).toBe(false);
  });
  it.each([
    ['za', '传说 Z-A', 'dual', false], ['sv', '朱', '', true], ['go', '宝可梦GO', 'dual', false], ['go', '宝可梦GO', 'transferred', true],
  ])('ribbons in %s/%s (%s): %s', (v, w, mode, allowed) => {
    expect(ribbonsAllowed(v, w, mode)).toBe(allowed);
  });
  it.each([
    ['伽勒尔冠军奖章', 810, true], ['伽勒尔冠军奖章', 906, false], ['神奥冠军奖章', 493, true], ['神奥冠军奖章', 494, false],
    ['努力奖章', 1007, true], ['对战塔大师奖章', 906, false], ['冠军奖章', 906, true],
  ])('%s reachable by %s: %s', (ribbon, id, ok) => {
    expect(ribbonReachable(ribbon, id, dexes)).toBe(ok);
  });
  it('defaults the ribbon group to NS for Switch games and the forced group of GO', () => {
    expect(defaultRibbonGroup('', '朱')).toBe('ns');
    expect(defaultRibbonGroup('go', '宝可梦GO')).toBe('ns');
    expect(defaultRibbonGroup('', '红')).toBe('');
  });
});

describe('image rules', () => {
  const pikachu: SpeciesRecord = {
    id: 25, name_zh: '皮卡丘', name_en: 'pikachu', gender_rate: 4, has_gender_diff: true,
    forms: [{ pokemon_id: 25, name: 'pikachu', is_default: true }, { pokemon_id: 10094, name: 'pikachu-original-cap', home_variant: 'O' }],
  };
  const models = [
    { mode: 'default', url: 'HOME_025.png', local: 'model_assets/images_52poke/0025_pikachu_1_model_default.png' },
    { mode: 'shiny', url: 'HOME_025.png', local: 'model_assets/images_52poke/0025_pikachu_1_model_shiny.png' },
    { mode: 'female', url: 'HOME_025F.png', local: 'model_assets/images_52poke/0025_pikachu_2_model_female.png' },
    { mode: 'female_shiny', url: 'HOME_025F.png', local: 'model_assets/images_52poke/0025_pikachu_2_model_female_shiny.png' },
    { mode: 'default', url: 'HOME_025O.png', local: 'model_assets/images_52poke/0025_pikachu_3_model_default.png' },
  ];
  it.each([
    ['雄', 'normal', ['0:home_default', '1:home_default']],
    ['雌', 'shiny', ['0:home_female_shiny', '1:home_female_shiny']],
    ['', 'shiny', []],
  ])('options for %s / %s', (gender, shiny, keys) => {
    expect(imageOptions({ species: pikachu, models, gender, shiny }).map((o) => o.key)).toEqual(keys);
  });
  it('labels shiny images and prefers the remembered form', () => {
    const options = imageOptions({ species: pikachu, models, gender: '雄', shiny: 'shiny' });
    expect(options[0].label).toBe('皮卡丘 · 默认 · 闪光');
    expect(chooseImage(options, 'nope', 1)?.key).toBe('1:home_shiny');
  });
  it('genderless species never get female modes', () => {
    const mew: SpeciesRecord = { id: 151, name_zh: '梦幻', name_en: 'mew', gender_rate: -1, forms: [{ pokemon_id: 151, name: 'mew' }] };
    const m = [{ mode: 'default', url: 'HOME_151.png', local: 'a.png' }, { mode: 'female', url: 'HOME_151.png', local: 'b.png' }];
    expect(imageOptions({ species: mew, models: m, gender: '无性别', shiny: 'normal' }).map((o) => o.key)).toEqual(['0:home_default']);
  });
  it('repairs a form index that points at a form not owning the image', () => {
    expect(repairFormIndex(pikachu, models, '0:home_default', './assets/model_images_52poke/0025_pikachu_3_model_default.png')).toBe(1);
    expect(repairFormIndex(pikachu, models, '0:home_default', './assets/model_images_52poke/0025_pikachu_1_model_default.png')).toBeNull();
  });
});

describe('card record rules', () => {
  const ok: Partial<EditCard> = { id: 'a', pokemonId: 25, gender: '雄', shiny: 'shiny', work: '朱', gameId: '000123', ballKey: 'k0', iconImage: 'x.png', ribbons: [] };
  const ctx = { isRegisteredId: (_w: string, id: string) => id === '000123', isBallValid: (c: EditCard) => c.ballKey === 'k0' };
  it.each([
    [ok, []],
    [{ ...ok, gender: '', shiny: '' }, ['性别', '闪光']],
    [{ ...ok, work: '' }, ['作品']],
    [{ ...ok, gameId: '999' }, ['训练家 ID']],
    [{ ...ok, ballKey: 'k9', iconImage: '' }, ['球种', '图标']],
    [{ ...ok, pokemonId: 0 }, ['记录格式']],
    [{ ...ok, ribbons: [1] }, ['记录格式']],
    [{ ...ok, note: 5 }, ['记录格式']],
  ])('missing fields %#', (card, expected) => {
    expect(missingCardFields(card, ctx)).toEqual(expected);
  });
  it.each([
    [{ nameZh: '皮卡丘（>70）' }, '皮卡丘'], [{ nameZh: '', nameEn: 'mr-mime' }, 'Mr Mime'], [{}, '编辑卡'],
  ])('display name of %o', (card, expected) => {
    expect(cardDisplayName(card)).toBe(expected);
  });
  it('cleans notes of emoji and other scripts and cuts them to 200', () => {
    expect(cleanNote('闪光😀 pika！ (ok) 한국')).toBe('闪光 pika！ (ok) ');
    expect(cleanNote('好'.repeat(250))).toHaveLength(200);
  });
});

describe('trainer IDs and save labels', () => {
  it.each([
    ['红宝石', '123', '00123', ''], ['朱', '123', '000123', ''], ['红宝石', '70000', '70000', '第 3 世代 ID 上限是 65535'],
    ['红宝石', '123456', '123456', '红宝石 的 ID 最多 5 位数字'], ['朱', 'abc', '', 'ID 必须为数字'], ['宝可梦HOME', '42', '000042', ''],
    // Generation 6 still has five digits and the 16-bit limit; generation 7 has six.
    ['X', '123', '00123', ''], ['欧米伽红宝石', '65535', '65535', ''], ['阿尔法蓝宝石', '65536', '65536', '第 6 世代 ID 上限是 65535'],
    ['Y', '123456', '123456', 'Y 的 ID 最多 5 位数字'], ['太阳', '123', '000123', ''], ['太阳', '123456', '123456', ''],
  ])('%s ID %s pads to %s (error %s)', (work, raw, padded, error) => {
    expect(padTrainerId(work, raw)).toBe(padded);
    expect(trainerIdError(work, raw)).toBe(error);
  });
  it.each([
    ['朱', 'ABCDEFGHIJKL', 'ABCDEFGHIJ'], ['朱', '小智的存档', '小智的存档'], ['朱', '小智的存档吧', '小智的存档吧'.slice(0, 6)],
    ['红宝石', '小智Ash', 'Ash'], ['红宝石', 'あいうえおか', 'あいうえおか'], ['朱', 'A😀B', 'AB'], ['朱', '小智的存档ab', '小智的存档a'],
  ])('label budget in %s: %s → %s', (work, raw, expected) => {
    expect(clampSaveLabel(work, raw)).toBe(expected);
  });
  it.each([['朱', 9], ['宝可梦HOME', 9], ['红', 6], ['红宝石', 6], ['金', 7], ['X', 7]])('%s allows %i languages', (work, n) => {
    expect(allowedLanguages(work)).toHaveLength(n);
  });
});

describe('blocked-word check', () => {
  it.each([
    ['这只是个好宝可梦', false], ['你是傻逼', true], ['傻 逼', true], ['Ｆｕｃｋ you', true], ['f.u.c.k', true], ['', false], [null, false],
    ['shield 盾', false],
  ])('%s blocked: %s', (text, blocked) => {
    expect(containsBlockedWord(text)).toBe(blocked);
  });
  it('builds the refusal from the prefix', () => {
    expect(blockedTextMessage()).toBe('保存失败：内容包含违规词，请修改后再试');
    expect(blockedTextMessage('保存失败：名称')).toBe('保存失败：名称：内容包含违规词，请修改后再试');
  });
});

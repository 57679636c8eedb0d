// The catch calculator's fixed tables: the six games with their catch model
// and note, the ball lists per game, and the options of every choice field.

export type GameId = 'lgpe' | 'swsh' | 'bdsp' | 'pla' | 'sv' | 'za';
export type CatchModel = 'lgpe' | 'gen8' | 'pla' | 'gen9' | 'za';

export interface CatchGame {
  readonly id: GameId;
  readonly label: string;
  readonly model: CatchModel;
  readonly note: string;
}

export const CATCH_GAMES: readonly CatchGame[] = Object.freeze([
  { id: 'lgpe', label: '去皮去伊', model: 'lgpe', note: '去皮去伊专用公式：CP、同种已捕获数、投掷、树果与协作投球均参与计算。' },
  { id: 'swsh', label: '剑／盾', model: 'gen8', note: '第八世代公式：使用剑盾专属基础捕获度，等级奖励、服从度难度、球种、状态与四次摇晃判定独立计算；极巨团体战另按房主／宾客与活动难度取值。' },
  { id: 'bdsp', label: '晶灿钻石／明亮珍珠', model: 'gen8', note: '第八世代公式：使用珍钻复刻专属基础捕获度，等级奖励、服从度难度、球种、状态与四次摇晃判定独立计算。' },
  { id: 'pla', label: '传说 阿尔宙斯', model: 'pla', note: '洗翠野外双判定公式：使用传阿专属基础捕获度，调查队等级差、头目、野外行为、球种强化与背后命中分别参与。' },
  { id: 'sv', label: '朱／紫', model: 'gen9', note: '第九世代公式：使用朱紫专属基础捕获度，等级奖励、徽章惩罚、捕获力、背后突袭、固定遭遇与会心捕获分别计算。' },
  { id: 'za', label: '传说 Z-A', model: 'za', note: 'Z-A 三次独立判定公式，使用本地 Z-A 专属基础捕获度；球种、状态、察觉、背后命中、头目、等级与玩偶分别计算。' },
]);

/**
 * The notes of the games whose own capture table is only known through the
 * core-series rates: the formula is theirs, the base rates are not.
 */
export const CORE_RATE_NOTES: Readonly<Partial<Record<GameId, string>>> = Object.freeze({
  pla: '洗翠野外双判定公式：调查队等级差、头目、野外行为、球种强化与背后命中分别参与。传阿专属基础捕获度暂无公开来源，这里用的是核心系列的基础捕获度，结果仅供参考。',
  za: 'Z-A 三次独立判定公式：球种、状态、察觉、背后命中、头目、等级与玩偶分别计算。Z-A 专属基础捕获度暂无公开来源，这里用的是核心系列的基础捕获度，结果仅供参考。',
});

export const DEFAULT_GAME: GameId = 'lgpe';

const GAME_BY_ID = new Map(CATCH_GAMES.map((g) => [g.id, g]));

export function catchGame(id: unknown): CatchGame | undefined {
  return typeof id === 'string' ? GAME_BY_ID.get(id as GameId) : undefined;
}

export function isGameId(id: unknown): id is GameId {
  return catchGame(id) !== undefined;
}

export interface BallOption {
  readonly id: string;
  readonly label: string;
}

const STANDARD_BALLS: readonly BallOption[] = Object.freeze([
  ['poke', '精灵球'], ['great', '超级球'], ['ultra', '高级球'], ['master', '大师球'], ['premier', '纪念球'], ['quick', '先机球'],
  ['dusk', '黑暗球'], ['timer', '计时球'], ['net', '捕网球'], ['repeat', '重复球'], ['nest', '巢穴球'], ['dive', '潜水球'],
  ['luxury', '豪华球'], ['heal', '治愈球'], ['level', '等级球'], ['moon', '月亮球'], ['lure', '诱饵球'], ['friend', '友友球'],
  ['love', '甜蜜球'], ['fast', '速度球'], ['heavy', '沉重球'], ['safari', '狩猎球'], ['sport', '竞赛球'], ['dream', '梦境球'],
  ['beast', '究极球'],
].map(([id, label]) => ({ id, label })));

const PLA_BALLS: readonly BallOption[] = Object.freeze([
  ['poke', '精灵球（洗翠）'], ['great', '超级球（洗翠）'], ['ultra', '高级球（洗翠）'], ['feather', '飞羽球'], ['wing', '飞翼球'],
  ['jet', '飞梭球'], ['heavy', '沉重球（洗翠）'], ['leaden', '超重球'], ['gigaton', '巨重球'], ['origin', '起源球'],
].map(([id, label]) => ({ id, label })));

const BDSP_LEFT_OUT = new Set(['sport', 'dream', 'beast']);
const LGPE_BALLS = new Set(['poke', 'great', 'ultra', 'master', 'premier']);

export function ballsOfGame(game: GameId): readonly BallOption[] {
  if (game === 'pla') return PLA_BALLS;
  if (game === 'bdsp') return STANDARD_BALLS.filter((b) => !BDSP_LEFT_OUT.has(b.id));
  if (game === 'lgpe') return STANDARD_BALLS.filter((b) => LGPE_BALLS.has(b.id));
  return STANDARD_BALLS;
}

/** The ball kept for a game: the same id when the game has it, else the Poké Ball. */
export function ballForGame(game: GameId, ball: string): string {
  return ballsOfGame(game).some((b) => b.id === ball) ? ball : 'poke';
}

export function ballLabel(game: GameId, ball: string): string {
  return ballsOfGame(game).find((b) => b.id === ball)?.label ?? (ball === 'master' ? '大师球' : ball);
}

export type Status = 'none' | 'sleep' | 'freeze' | 'paralysis' | 'poison' | 'burn';
export const STATUS_OPTIONS: readonly [Status, string][] = [
  ['none', '无'], ['sleep', '睡眠'], ['freeze', '冰冻'], ['paralysis', '麻痹'], ['poison', '中毒'], ['burn', '灼伤'],
];

export type EncounterType = 'wild' | 'raidHost' | 'raidGuest' | 'eventRaidHost' | 'eventRaidGuest';
export const ENCOUNTER_OPTIONS: readonly [EncounterType, string][] = [
  ['wild', '野外遭遇'], ['raidHost', '普通极巨团体战（房主）'], ['raidGuest', '普通极巨团体战（宾客）'],
  ['eventRaidHost', '活动极巨团体战（房主）'], ['eventRaidGuest', '活动极巨团体战（宾客）'],
];

export const RAID_DIFFICULTY_OPTIONS: readonly string[] = [
  'Lv.0（必定捕获）', 'Lv.1（×2）', 'Lv.2（×1.5）', 'Lv.3（×1）', 'Lv.4（×0.5）', 'Lv.5（×0.25）', 'Lv.6（无法捕获）',
];

export const CATCH_POWER_OPTIONS: readonly string[] = ['无', 'Lv.1', 'Lv.2', 'Lv.3'];

export type PlaBehavior = 'default' | 'timid' | 'eatingCake' | 'eatingBerries' | 'sleeping' | 'stunned' | 'resting';
export const PLA_BEHAVIOR_OPTIONS: readonly [PlaBehavior, string][] = [
  ['default', '普通／温顺'], ['timid', '胆小／凶猛'], ['eatingCake', '正在吃团子'], ['eatingBerries', '正在吃树果'],
  ['sleeping', '睡眠'], ['stunned', '眩晕'], ['resting', '休息'],
];

export type ZaRank = 'inf' | 'z' | 'y' | 'x' | 'w' | 'v' | 'f' | 'e' | 'd' | 'c' | 'b' | 'a';
export const ZA_RANK_OPTIONS: readonly [ZaRank, string][] = [
  ['inf', '无限（通关）'],
  ...(['z', 'y', 'x', 'w', 'v', 'f', 'e', 'd', 'c', 'b', 'a'] as const).map((r) => [r, r.toUpperCase()] as [ZaRank, string]),
];

export const ZA_PLUSH_OPTIONS: readonly string[] = ['未购买', 'Lv.1', 'Lv.2', 'Lv.3'];
export const ZA_DONUT_OPTIONS: readonly string[] = ['与空间同级或更高', '低一星（×0.9）', '低两星以上（×0.3）'];

export type ThrowQuality = 'normal' | 'nice' | 'great' | 'excellent';
export const THROW_OPTIONS: readonly [ThrowQuality, string][] = [['normal', '普通'], ['nice', 'Nice'], ['great', 'Great'], ['excellent', 'Excellent']];

export type Berry = 'none' | 'razz' | 'silver' | 'golden';
export const BERRY_OPTIONS: readonly [Berry, string][] = [['none', '无'], ['razz', '蔓莓果'], ['silver', '银色蔓莓果'], ['golden', '金色蔓莓果']];

export const LGPE_PLAYER_OPTIONS: readonly [number, string][] = [[1, '1 人'], [2, '2 人协作']];

export const POKEDEX_CAUGHT_TIP = '图鉴已捕获种数决定会心捕获系数：≤30 为 0（不可能会心），31~150 为 0.5，151~300 为 1，301~450 为 1.5，451~600 为 2，600 以上为 2.5。';

/** The regional Pokédexes each game's species list draws on, in menu order. */
export const GAME_DEXES: Readonly<Record<GameId, readonly string[]>> = Object.freeze({
  lgpe: ['kanto'],
  swsh: ['galar', 'isle_of_armor', 'crown_tundra'],
  bdsp: ['sinnoh'],
  pla: ['hisui'],
  sv: ['paldea', 'kitakami', 'blueberry'],
  za: ['lumiose'],
});

/** The dex key of the entry that lists the species of a game's capture table outside its regional dexes. */
export const GAME_TABLE_DEX = 'national';

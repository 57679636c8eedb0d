// The form of the catch calculator as data: every field with its label,
// control, range or options, and the rule of when it shows. DOM-free.

import {
  BERRY_OPTIONS, CATCH_POWER_OPTIONS, ENCOUNTER_OPTIONS, EncounterType, GameId, LGPE_PLAYER_OPTIONS, PLA_BEHAVIOR_OPTIONS,
  POKEDEX_CAUGHT_TIP, RAID_DIFFICULTY_OPTIONS, STATUS_OPTIONS, THROW_OPTIONS, ZA_DONUT_OPTIONS, ZA_PLUSH_OPTIONS, ZA_RANK_OPTIONS,
} from './games';

export type FieldKind = 'select' | 'number' | 'range' | 'check';

export interface FieldDef {
  name: string;
  label: string;
  kind: FieldKind;
  options?: readonly (readonly [string, string])[];
  min?: number;
  max?: number;
  /** Default value (text for selects, number for numbers, boolean for boxes). */
  def: string | number | boolean;
  placeholder?: string;
  tip?: string;
}

const indexed = (labels: readonly string[], from = 0) => labels.map((label, i) => [String(i + from), label] as const);
const keyed = <T extends string | number>(list: readonly (readonly [T, string])[]) => list.map(([k, label]) => [String(k), label] as const);

/** The number and choice fields, in form order (game, Pokédex, species and ball are built apart). */
export const VALUE_FIELDS: readonly FieldDef[] = [
  { name: 'allyPokemonLevel', label: '己方宝可梦等级', kind: 'number', min: 1, max: 100, def: 100 },
  { name: 'isFishing', label: '是否钓鱼遭遇', kind: 'select', options: [['no', '否'], ['yes', '是']], def: 'no' },
  { name: 'sameSpeciesOppositeGender', label: '是否同种异性', kind: 'select', options: [['no', '否'], ['yes', '是']], def: 'no' },
  { name: 'hpPercent', label: '当前 HP', kind: 'range', min: 1, max: 100, def: 1 },
  { name: 'targetMaxHp', label: '目标最大 HP（选填）', kind: 'number', min: 0, max: 999, def: 0, placeholder: '留空或 0 按百分比估算' },
  { name: 'status', label: '异常状态', kind: 'select', options: keyed(STATUS_OPTIONS), def: 'none' },
  { name: 'targetLevel', label: '目标等级', kind: 'number', min: 1, max: 100, def: 50 },
  { name: 'pokedexCaught', label: '已捕获种数（≥31 才会心）', kind: 'number', min: 0, max: 1100, def: 0, tip: POKEDEX_CAUGHT_TIP },
  { name: 'badges', label: '徽章数量', kind: 'select', options: indexed(['0', '1', '2', '3', '4', '5', '6', '7', '8']), min: 0, max: 8, def: '8' },
  { name: 'turns', label: '已进行回合数', kind: 'number', min: 0, max: 99, def: 0 },
  { name: 'catchPower', label: '捕获力', kind: 'select', options: indexed(CATCH_POWER_OPTIONS), def: '0' },
  { name: 'encounterType', label: '遭遇类型', kind: 'select', options: keyed(ENCOUNTER_OPTIONS), def: 'wild' },
  { name: 'raidDifficulty', label: '活动捕获难度', kind: 'select', options: indexed(RAID_DIFFICULTY_OPTIONS), def: '3' },
  { name: 'plaRank', label: '调查队星级', kind: 'select', options: Array.from({ length: 11 }, (_, i) => [String(i), `${i} 星`] as const), def: '10' },
  { name: 'plaBehavior', label: '野外行为', kind: 'select', options: keyed(PLA_BEHAVIOR_OPTIONS), def: 'default' },
  { name: 'zaRank', label: 'Z-A Royale 等级', kind: 'select', options: keyed(ZA_RANK_OPTIONS), def: 'inf' },
  { name: 'zaPlush', label: '蓝色加纳利玩偶', kind: 'select', options: indexed(ZA_PLUSH_OPTIONS), def: '3' },
  { name: 'zaDonut', label: '异空间甜甜圈星级', kind: 'select', options: indexed(ZA_DONUT_OPTIONS), def: '0' },
  { name: 'throwQuality', label: '投掷评价', kind: 'select', options: keyed(THROW_OPTIONS), def: 'normal' },
  { name: 'berry', label: '树果', kind: 'select', options: keyed(BERRY_OPTIONS), def: 'none' },
  { name: 'lgpeCp', label: '目标 CP', kind: 'number', min: 1, max: 10000, def: 100 },
  { name: 'lgpePrevious', label: '同种已捕获数', kind: 'number', min: 0, max: 100, def: 0 },
  { name: 'lgpePlayers', label: '投球玩家数', kind: 'select', options: keyed(LGPE_PLAYER_OPTIONS), def: '1' },
];

export const BOX_FIELDS: readonly FieldDef[] = [
  ['hasCatching', '防晃护符'], ['darkArea', '夜晚／洞穴（黑暗球）'], ['waterScene', '目标在水面／水中（潜水球；诱饵球仅朱紫／Z-A）'],
  ['caughtBefore', '已登记（重复球）'], ['svBackStrike', '背后突袭开始遭遇'], ['isStatic', '固定遭遇'], ['isAlpha', '头目宝可梦'],
  ['plaBackStrike', '背后突袭'], ['isMassOutbreak', '大量出现'], ['isBait', '树果诱饵加成'], ['plaFlyingTarget', '飞行目标（飞羽／翼／翎球）'],
  ['plaHeavyBallBoost', '未察觉／战斗中（重球系）'], ['zaBackStrike', '背后突袭'], ['zaAware', '宝可梦已察觉'], ['zaShiny', '异色宝可梦'],
  ['zaCatchWindow', '击败后的捕获窗口'], ['lgpeEarly', '尚未到达常青森林'],
].map(([name, label]) => ({ name, label, kind: 'check' as const, def: false }));

export const FIELD_BY_NAME = new Map([...VALUE_FIELDS, ...BOX_FIELDS].map((f) => [f.name, f]));

const MODERN: readonly GameId[] = ['swsh', 'bdsp', 'sv'];
const WITH_OWN_LEVEL: readonly GameId[] = ['swsh', 'bdsp', 'sv', 'za'];

/** The fields shown for a game, ball and encounter type; the others stay hidden and keep their values. */
export function visibleFields(game: GameId, ball: string, encounterType: EncounterType): Set<string> {
  const shown = new Set<string>();
  const add = (when: boolean, ...names: string[]) => { if (when) names.forEach((n) => shown.add(n)); };
  const raid = game === 'swsh' && encounterType !== 'wild';
  const fourGames = WITH_OWN_LEVEL.includes(game);
  add(fourGames, 'allyPokemonLevel');
  add((game === 'swsh' || game === 'bdsp') && ball === 'lure', 'isFishing');
  add(ball === 'love', 'sameSpeciesOppositeGender');
  add(game !== 'lgpe' && !raid, 'hpPercent', 'targetMaxHp', 'status');
  add(game !== 'lgpe', 'targetLevel');
  add(MODERN.includes(game), 'pokedexCaught', 'badges');
  add(fourGames && (ball === 'quick' || ball === 'timer'), 'turns');
  add(game === 'sv', 'catchPower', 'svBackStrike', 'isStatic');
  add(game === 'swsh', 'encounterType');
  add(game === 'swsh' && (encounterType === 'eventRaidHost' || encounterType === 'eventRaidGuest'), 'raidDifficulty');
  add(game === 'pla', 'plaRank', 'plaBehavior', 'plaBackStrike', 'isMassOutbreak', 'isBait', 'plaFlyingTarget', 'plaHeavyBallBoost');
  add(game === 'za', 'zaRank', 'zaPlush', 'zaDonut', 'zaBackStrike', 'zaAware', 'zaShiny', 'zaCatchWindow');
  add(game === 'lgpe', 'throwQuality', 'berry', 'lgpeCp', 'lgpePrevious', 'lgpePlayers', 'lgpeEarly');
  add(game === 'swsh' || game === 'sv', 'hasCatching');
  add(fourGames && ball === 'dusk', 'darkArea');
  add(fourGames && (ball === 'dive' || ball === 'lure'), 'waterScene');
  add(fourGames && ball === 'repeat', 'caughtBefore');
  add(game === 'pla' || game === 'za', 'isAlpha');
  return shown;
}

/** The back-strike box that counts in a game. */
export function backStrikeField(game: GameId): string | null {
  return game === 'sv' ? 'svBackStrike' : game === 'pla' ? 'plaBackStrike' : game === 'za' ? 'zaBackStrike' : null;
}

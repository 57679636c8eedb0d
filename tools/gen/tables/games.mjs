// Game titles, version groups and dex keys: the vocabulary the pages join on.

/** Game titles by generation, in catalogue order. */
export const GAME_TITLES = [
  [1, ['红', '绿（日版）', '蓝', '皮卡丘']],
  [2, ['金', '银', '水晶']],
  [3, ['红宝石', '蓝宝石', '绿宝石', '火红', '叶绿']],
  [4, ['钻石', '珍珠', '白金', '心金', '魂银']],
  [5, ['黑', '白', '黑2', '白2']],
  [6, ['X', 'Y', '欧米伽红宝石', '阿尔法蓝宝石']],
  [7, ['太阳', '月亮', '究极之日', '究极之月', "Let's Go! 皮卡丘", "Let's Go! 伊布"]],
  [8, ['剑', '盾', '晶灿钻石', '明亮珍珠', '传说 阿尔宙斯']],
  [9, ['朱', '紫', '传说 Z-A']],
];

/** PokéAPI version identifier → game title (DLC versions count as their base game). */
export const VERSION_TITLE = {
  red: '红', 'red-japan': '红', 'green-japan': '绿（日版）', blue: '蓝', 'blue-japan': '蓝', yellow: '皮卡丘',
  gold: '金', silver: '银', crystal: '水晶',
  ruby: '红宝石', sapphire: '蓝宝石', emerald: '绿宝石', firered: '火红', leafgreen: '叶绿',
  colosseum: '圆形竞技场', xd: '暗之旋风XD',
  diamond: '钻石', pearl: '珍珠', platinum: '白金', heartgold: '心金', soulsilver: '魂银',
  black: '黑', white: '白', 'black-2': '黑2', 'white-2': '白2',
  x: 'X', y: 'Y', 'omega-ruby': '欧米伽红宝石', 'alpha-sapphire': '阿尔法蓝宝石',
  sun: '太阳', moon: '月亮', 'ultra-sun': '究极之日', 'ultra-moon': '究极之月',
  'lets-go-pikachu': "Let's Go! 皮卡丘", 'lets-go-eevee': "Let's Go! 伊布",
  sword: '剑', shield: '盾', 'the-isle-of-armor-sword': '剑', 'the-isle-of-armor-shield': '盾',
  'the-crown-tundra-sword': '剑', 'the-crown-tundra-shield': '盾',
  'brilliant-diamond': '晶灿钻石', 'shining-pearl': '明亮珍珠', 'legends-arceus': '传说 阿尔宙斯',
  scarlet: '朱', violet: '紫', 'the-teal-mask-scarlet': '朱', 'the-teal-mask-violet': '紫',
  'the-indigo-disk-scarlet': '朱', 'the-indigo-disk-violet': '紫',
  'legends-za': '传说 Z-A', 'mega-dimension': '传说 Z-A', champions: '宝可梦冠军',
};

/**
 * Version-group keys of the learnset and TM data: key, label, generation and the
 * PokéAPI version-group ids folded into it (DLC groups join their base game).
 */
export const VERSION_GROUPS = [
  { key: 'rb', label: '红／蓝', gen: 1, ids: [1, 28, 29] },
  { key: 'y', label: '皮卡丘', gen: 1, ids: [2] },
  { key: 'gs', label: '金／银', gen: 2, ids: [3] },
  { key: 'c', label: '水晶', gen: 2, ids: [4] },
  { key: 'rs', label: '红宝石／蓝宝石', gen: 3, ids: [5] },
  { key: 'e', label: '绿宝石', gen: 3, ids: [6] },
  { key: 'frlg', label: '火红／叶绿', gen: 3, ids: [7] },
  { key: 'dp', label: '钻石／珍珠', gen: 4, ids: [8] },
  { key: 'pt', label: '白金', gen: 4, ids: [9] },
  { key: 'hgss', label: '心金／魂银', gen: 4, ids: [10] },
  { key: 'bw', label: '黑／白', gen: 5, ids: [11] },
  { key: 'b2w2', label: '黑2／白2', gen: 5, ids: [14] },
  { key: 'xy', label: 'X／Y', gen: 6, ids: [15] },
  { key: 'oras', label: '欧米伽红宝石／阿尔法蓝宝石', gen: 6, ids: [16] },
  { key: 'sm', label: '太阳／月亮', gen: 7, ids: [17] },
  { key: 'usum', label: '究极之日／究极之月', gen: 7, ids: [18] },
  { key: 'lgpe', label: "Let's Go! 皮卡丘／伊布", gen: 7, ids: [19] },
  { key: 'swsh', label: '剑／盾', gen: 8, ids: [20, 21, 22] },
  { key: 'bdsp', label: '晶灿钻石／明亮珍珠', gen: 8, ids: [23] },
  { key: 'pla', label: '传说 阿尔宙斯', gen: 8, ids: [24] },
  { key: 'sv', label: '朱／紫', gen: 9, ids: [25, 26, 27] },
  { key: 'za', label: '传说 Z-A', gen: 9, ids: [30, 31] },
  { key: 'champions', label: '宝可梦冠军', gen: 9, ids: [32] },
];

export function versionGroupKeyOf(pokeapiVersionGroupId) {
  return VERSION_GROUPS.find((g) => g.ids.includes(pokeapiVersionGroupId))?.key ?? null;
}

/**
 * Regional dexes: our key, Chinese name, PokéAPI pokedex identifier. The current list
 * takes each region's latest main-series dex; the legacy list the first-release ones.
 * The names are the sub-dex labels of the card rules (pages/src/shared/rules/versions.ts),
 * so a dex reads the same in the datasets, the rules and every view; a legacy dex carries
 * its region's name, its key tells the releases apart.
 */
export const CURRENT_DEXES = [
  ['national', '全国图鉴', 'national'],
  ['kanto', '关都图鉴', 'letsgo-kanto'],
  ['johto', '城都图鉴', 'updated-johto'],
  ['hoenn', '丰缘图鉴', 'updated-hoenn'],
  ['sinnoh', '神奥图鉴', 'original-sinnoh'],
  ['unova', '合众图鉴', 'updated-unova'],
  ['kalos_central', '中央图鉴', 'kalos-central'],
  ['kalos_coastal', '海岸图鉴', 'kalos-coastal'],
  ['kalos_mountain', '山岳图鉴', 'kalos-mountain'],
  ['alola', '阿罗拉图鉴', 'updated-alola'],
  ['galar', '伽勒尔图鉴', 'galar'],
  ['isle_of_armor', '铠岛图鉴', 'isle-of-armor'],
  ['crown_tundra', '雪原图鉴', 'crown-tundra'],
  ['hisui', '洗翠图鉴', 'hisui'],
  ['paldea', '帕底亚图鉴', 'paldea'],
  ['kitakami', '北上乡图鉴', 'kitakami'],
  ['blueberry', '蓝盘图鉴', 'blueberry'],
  ['lumiose', '密阿雷图鉴', 'lumiose-city'],
];

export const LEGACY_DEXES = [
  ['johto_gsc', '城都图鉴', 'original-johto'],
  ['hoenn_rse', '丰缘图鉴', 'hoenn'],
  ['unova_bw', '合众图鉴', 'original-unova'],
  ['alola_sm', '阿罗拉图鉴', 'original-alola'],
];

/** English type key → Chinese name, for the types that species can have. */
export const TYPE_KEYS = [
  'normal', 'fighting', 'flying', 'poison', 'ground', 'rock', 'bug', 'ghost', 'steel',
  'fire', 'water', 'grass', 'electric', 'psychic', 'ice', 'dragon', 'dark', 'fairy',
];

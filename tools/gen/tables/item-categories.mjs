// Our item categories from PokéAPI's item categories (by identifier) and item names.

/** Held-item category of a PokéAPI item, or null when the item is not a held item. */
export function heldCategory(categoryIdentifier, itemIdentifier) {
  if (/-incense$/.test(itemIdentifier) || itemIdentifier === 'sea-incense') return '薰香';
  if (/-mask$/.test(itemIdentifier) && ['cornerstone-mask', 'wellspring-mask', 'hearthflame-mask'].includes(itemIdentifier)) return '面具';
  if (/-drive$/.test(itemIdentifier) && categoryIdentifier === 'species-specific') return '卡带';
  return HELD_BY_CATEGORY[categoryIdentifier] ?? null;
}

const HELD_BY_CATEGORY = {
  'held-items': '对战影响', choice: '对战影响', 'bad-held-items': '对战影响',
  'type-enhancement': '属性增强',
  'effort-drop': '树果', medicine: '树果', other: '树果', 'in-a-pinch': '树果', 'picky-healing': '树果',
  'type-protection': '树果', 'baking-only': '树果',
  jewels: '宝石', 'mega-stones': '超级石', 'z-crystals': 'Z纯晶', plates: '石板',
  training: '能力增强', 'effort-training': '基础点数增强', evolution: '进化携带',
  memories: '存储碟', scarves: '头巾', 'species-specific': '其他携带',
};

export const HELD_CATEGORIES = ['对战影响', '属性增强', '树果', '宝石', '超级石', 'Z纯晶', '石板', '能力增强', '基础点数增强', '进化携带', '薰香', '存储碟', '面具', '头巾', '卡带', '第二世代果实', '其他携带'];

export const KEY_CATEGORIES = ['对战机制', '资讯装置', '交通探索', '车船票证', '护符收纳', '资料文书', '传说相关', '其他'];

/** Key-item category by the item's name, first rule that matches. */
const KEY_RULES = [
  ['对战机制', /mega-(ring|bracelet|cuff|charm)|z-(ring|power-ring)|dynamax-band|tera-orb|key-stone|omni-ring/],
  ['资讯装置', /pokedex|poketch|xtransceiver|pokenav|pokegear|c-gear|holo-caster|rotom|vs-seeker|vs-recorder|town-map|fame-checker|tm-case|dex/],
  ['车船票证', /ticket|pass$|-pass-|card-key|key-card|permit|voucher|coupon/],
  ['护符收纳', /charm|case|box|bag|pouch|jar|cooler|kit|pots/],
  ['资料文书', /letter|note|data-card|journal|parcel|memo|book|diary|photo|report|autograph|gram-|endorsement|guide|rules/],
  ['传说相关', /orb|griseous|adamant|lustrous|prism|red-chain|meteorite|dna-|reveal-glass|solarizer|lunarizer|crown|rusted|scroll|stone|bell|feather|wing|flute|mane-hair|tail-hair|plate/],
  ['交通探索', /bike|bicycle|rod|dowsing|itemfinder|ride|pager|suit|scope|lamp|goggles|machine|launcher|gracidea|gear|seed|key/],
];

export function keyCategory(itemIdentifier) {
  return KEY_RULES.find(([, re]) => re.test(itemIdentifier))?.[0] ?? '其他';
}

export const KEY_POCKET_CATEGORIES = ['event-items', 'gameplay', 'plot-advancement', 'apricorn-box', 'data-cards'];

export const GROWTH_RATE_ZH = {
  slow: '慢', medium: '较快', fast: '快', 'medium-slow': '较慢', 'slow-then-very-fast': '最快', 'fast-then-very-slow': '最慢',
};

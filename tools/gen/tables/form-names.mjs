// Chinese names of the forms PokéAPI leaves without a simplified Chinese name. Where a
// form word has a fixed Chinese term (超级, 超极巨化, the regional 的样子), the name is made
// from it; where a sibling form or an item, ability or type of the sources carries the
// name, it is taken from there; the rest are our own descriptive names (the report lists
// them). Nothing here claims to be the games' own wording unless a source gives it.

/** Regional words and their fixed Chinese form names. */
export const REGIONAL_FORM_ZH = { alola: '阿罗拉的样子', galar: '伽勒尔的样子', hisui: '洗翠的样子', paldea: '帕底亚的样子' };

/** The three Paldean Tauros breeds. */
const TAUROS_BREEDS = { 'combat-breed': '斗战种', 'blaze-breed': '火炽种', 'aqua-breed': '水澜种' };

const FULL_WIDTH = { x: 'Ｘ', y: 'Ｙ', z: 'Ｚ' };

export const GMAX_ZH = '超极巨化';
export const TOTEM_ZH = '霸主的样子';

/** Our own names, by form slug: descriptive Chinese where no source names the form. */
export const OWN_FORM_NAMES = {
  'pikachu-rock-star': '摇滚巨星', 'pikachu-belle': '贵妇', 'pikachu-pop-star': '偶像明星', 'pikachu-phd': '博士',
  'pikachu-libre': '面罩摔角手', 'pikachu-cosplay': '换装', 'pikachu-starter': '搭档', 'eevee-starter': '搭档',
  'deerling-spring': '春天的样子', 'deerling-summer': '夏天的样子', 'deerling-autumn': '秋天的样子', 'deerling-winter': '冬天的样子',
  'sawsbuck-spring': '春天的样子', 'sawsbuck-summer': '夏天的样子', 'sawsbuck-autumn': '秋天的样子', 'sawsbuck-winter': '冬天的样子',
  'vivillon-meadow': '花园花纹', 'vivillon-icy-snow': '冰雪花纹', 'vivillon-polar': '雪国花纹', 'vivillon-tundra': '雪原花纹',
  'vivillon-continental': '大陆花纹', 'vivillon-garden': '庭园花纹', 'vivillon-elegant': '高雅花纹', 'vivillon-modern': '摩登花纹',
  'vivillon-marine': '大海花纹', 'vivillon-archipelago': '群岛花纹', 'vivillon-high-plains': '荒野花纹', 'vivillon-sandstorm': '沙尘花纹',
  'vivillon-river': '大河花纹', 'vivillon-monsoon': '骤雨花纹', 'vivillon-savanna': '热带草原花纹', 'vivillon-sun': '太阳花纹',
  'vivillon-ocean': '大洋花纹', 'vivillon-jungle': '热带雨林花纹', 'vivillon-fancy': '幻彩花纹', 'vivillon-poke-ball': '球球花纹',
  'flabebe-red': '红花', 'flabebe-yellow': '黄花', 'flabebe-orange': '橙花', 'flabebe-blue': '蓝花', 'flabebe-white': '白花',
  'floette-red': '红花', 'floette-yellow': '黄花', 'floette-orange': '橙花', 'floette-blue': '蓝花', 'floette-white': '白花',
  'floette-eternal': '永恒之花',
  'florges-red': '红花', 'florges-yellow': '黄花', 'florges-orange': '橙花', 'florges-blue': '蓝花', 'florges-white': '白花',
  'furfrou-heart': '心形造型', 'furfrou-star': '星形造型', 'furfrou-diamond': '菱形造型', 'furfrou-debutante': '淑女造型',
  'furfrou-matron': '贵妇造型', 'furfrou-dandy': '绅士造型', 'furfrou-la-reine': '女王造型', 'furfrou-kabuki': '歌舞伎造型',
  'furfrou-pharaoh': '法老造型',
  'sinistea-phony': '赝品的样子', 'sinistea-antique': '真品的样子', 'polteageist-phony': '赝品的样子', 'polteageist-antique': '真品的样子',
  'alcremie-vanilla-cream': '奶香香草',
  'maushold-family-of-four': '四只家庭', 'maushold-family-of-three': '三只家庭',
  'squawkabilly-green-plumage': '绿羽毛', 'squawkabilly-blue-plumage': '蓝羽毛', 'squawkabilly-yellow-plumage': '黄羽毛',
  'squawkabilly-white-plumage': '白羽毛',
  'palafin-zero': '平凡形态', 'palafin-hero': '全能形态',
  'tatsugiri-droopy': '下垂的样子', 'tatsugiri-stretchy': '平挺的样子',
  'dudunsparce-two-segment': '两节形态', 'dudunsparce-three-segment': '三节形态',
  'gimmighoul-chest': '宝箱形态', 'gimmighoul-roaming': '徒步形态',
  'koraidon-limited-build': '限制形态', 'koraidon-sprinting-build': '冲刺形态', 'koraidon-swimming-build': '游泳形态',
  'koraidon-gliding-build': '滑翔形态',
  'miraidon-low-power-mode': '限制模式', 'miraidon-drive-mode': '驾驶模式', 'miraidon-aquatic-mode': '水上模式',
  'miraidon-glide-mode': '滑翔模式',
  'terapagos-terastal': '太晶形态', 'terapagos-stellar': '星晶形态',
  'scatterbug-icy-snow': '冰雪花纹', 'spewpa-icy-snow': '冰雪花纹', 'furfrou-natural': '自然造型',
  'koraidon-apex-build': '完全形态', 'miraidon-ultimate-mode': '完全模式',
};

/** Form rows of the source that stand for no look of their own (Mothim has no cloaks). */
export const UNNAMED_FORM_ROWS = ['mothim-plant'];

/**
 * Names the card rules of the pages already use rather than a source (the default styles the
 * card rules use), so both always read the same.
 */
export const RULE_FORM_NAMES = { 'tatsugiri-curly': '上弓的样子' };

/**
 * Source names we correct: PokéAPI carries these in traditional characters or under the
 * other form's name (Poltchageist's counterfeit form reads as the artisan one).
 */
export const CORRECTED_FORM_NAMES = {
  'poltchageist-counterfeit': ['冒牌货的样子', 'the source gives 高檔貨的樣子, the artisan form\'s name in traditional characters'],
  'ogerpon-cornerstone-mask': ['础石面具', 'the source gives 礎石面具 in traditional characters'],
};

/**
 * Forms named after a sibling form, an item, an ability or a type of the sources:
 * slug → how to find the name ({form}, {item}, {ability}, {type}).
 */
export const BORROWED_FORM_NAMES = {
  'burmy-plant': { form: 'wormadam-plant' },
  'burmy-sandy': { form: 'wormadam-sandy' }, 'burmy-trash': { form: 'wormadam-trash' },
  'dialga-origin': { form: 'giratina-origin' }, 'palkia-origin': { form: 'giratina-origin' },
  'enamorus-incarnate': { form: 'tornadus-incarnate' }, 'enamorus-therian': { form: 'tornadus-therian' },
  'basculegion-male': { form: 'meowstic-male' }, 'basculegion-female': { form: 'meowstic-female' },
  'oinkologne-male': { form: 'meowstic-male' }, 'oinkologne-female': { form: 'meowstic-female' },
  'genesect-douse': { item: 'douse-drive' }, 'genesect-shock': { item: 'shock-drive' },
  'genesect-burn': { item: 'burn-drive' }, 'genesect-chill': { item: 'chill-drive' },
  'greninja-battle-bond': { ability: 'battle-bond' }, 'rockruff-own-tempo': { ability: 'own-tempo' },
};

/** "white-striped" Basculin follows its red- and blue-striped siblings. */
BORROWED_FORM_NAMES['basculin-white-striped'] = { pattern: ['basculin-red-striped', '红', '白'] };

/**
 * A form name made from the form's words: Mega, Gigantamax, totem and regional forms,
 * Arceus' types, Unown's letters and Alcremie's sweets. `lookup` gives the names the
 * rule builds on (the species' Chinese name, other forms', items', types'); answers ''
 * when no rule applies.
 */
export function ruleFormName(slug, speciesSlug, lookup) {
  const rest = slug.startsWith(`${speciesSlug}-`) ? slug.slice(speciesSlug.length + 1) : '';
  if (!rest) return '';
  const words = rest.split('-');
  if (words.includes('gmax')) return GMAX_ZH;
  if (words.includes('mega')) {
    const letter = words.find((w) => FULL_WIDTH[w]);
    const base = `超级${lookup.speciesZh}${letter ? FULL_WIDTH[letter] : ''}`;
    const other = words.filter((w) => w !== 'mega' && !FULL_WIDTH[w]);
    const otherName = other.length ? lookup.formZh(`${speciesSlug}-${other.join('-')}`) : '';
    return otherName ? `${base}（${otherName}）` : base;
  }
  if (words.includes('totem')) {
    const region = words.find((w) => REGIONAL_FORM_ZH[w]);
    const other = words.filter((w) => w !== 'totem' && w !== region);
    const detail = region ? REGIONAL_FORM_ZH[region] : other.length ? lookup.formZh(`${speciesSlug}-${other.join('-')}`) : '';
    return detail ? `霸主（${detail}）` : TOTEM_ZH;
  }
  const region = words.find((w) => REGIONAL_FORM_ZH[w]);
  if (region) {
    const breed = TAUROS_BREEDS[words.filter((w) => w !== region).join('-')];
    return breed ? `${REGIONAL_FORM_ZH[region]}（${breed}）` : REGIONAL_FORM_ZH[region];
  }
  if (speciesSlug === 'arceus') {
    const type = lookup.typeZh(rest);
    return type ? `属性：${type}` : '';
  }
  if (speciesSlug === 'unown') return rest === 'exclamation' ? '！' : rest === 'question' ? '？' : rest.toUpperCase();
  if (speciesSlug === 'alcremie') {
    const match = /^(.+-(?:cream|swirl))-(\w+)-sweet$/.exec(rest);
    if (!match) return '';
    const cream = lookup.formZh(`alcremie-${match[1]}-strawberry-sweet`) || OWN_FORM_NAMES[`alcremie-${match[1]}`] || '';
    const sweet = lookup.itemZh(`${match[2]}-sweet`);
    return cream && sweet ? `${cream}·${sweet}` : '';
  }
  return '';
}

// The game catalogue: every game name the collection knows, its generation,
// platform, accent colour, title and origin-mark images, short label and the
// card version that groups it. Game names are the game identifiers everywhere.

export type Platform = 'GB' | 'GBC' | 'GBA' | 'NDS' | '3DS' | 'SWITCH' | 'SWITCH 2' | 'MOBILE' | 'APP';

export interface GameInfo {
  readonly name: string;
  /** Main-series generation; null for HOME and GO. */
  readonly generation: number | null;
  readonly platform: Platform;
  /** Accent colour of the game's cards and chips. */
  readonly color: string;
  /** File key under assets/game_titles/ and the cover dataset. */
  readonly key: string;
  /** Short label where the full name is too long. */
  readonly shortLabel: string;
  /** Origin-mark icon name under assets/origin_marks_52poke/, '' when the game has none. */
  readonly originMark: string;
  /** Card version key (rgby … home). */
  readonly version: string;
  /** Generation whose balls the game offers; null for HOME and GO (own rules). */
  readonly ballGeneration: number | null;
}

export const GAME_HOME = '宝可梦HOME';
export const GAME_GO = '宝可梦GO';
export const GAME_PLA = '传说 阿尔宙斯';
export const GAME_ZA = '传说 Z-A';

type Row = [name: string, gen: number | null, platform: Platform, color: string, key: string, version: string, originMark: string, short?: string];

// Release order; the order is also the catalogue's sort order.
const ROWS: Row[] = [
  ['红', 1, 'GB', '#d63a3a', 'red', 'rgby', 'GB_icon'],
  ['绿（日版）', 1, 'GB', '#3f9a4a', 'green', 'rgby', 'GB_icon'],
  ['蓝', 1, 'GB', '#3a62c8', 'blue', 'rgby', 'GB_icon'],
  ['皮卡丘', 1, 'GB', '#e8c22c', 'yellow', 'rgby', 'GB_icon'],
  ['金', 2, 'GBC', '#c9a43a', 'gold', 'gsc', 'GB_icon'],
  ['银', 2, 'GBC', '#9aa4b0', 'silver', 'gsc', 'GB_icon'],
  ['水晶', 2, 'GBC', '#58b8d8', 'crystal', 'gsc', 'GB_icon'],
  ['红宝石', 3, 'GBA', '#c8283c', 'ruby', 'rse', ''],
  ['蓝宝石', 3, 'GBA', '#2a58b8', 'sapphire', 'rse', ''],
  ['绿宝石', 3, 'GBA', '#2f9e62', 'emerald', 'rse', ''],
  ['火红', 3, 'GBA', '#e4572e', 'firered', 'frlg', ''],
  ['叶绿', 3, 'GBA', '#6cb33e', 'leafgreen', 'frlg', ''],
  ['钻石', 4, 'NDS', '#5c8fd6', 'diamond', 'dppt', ''],
  ['珍珠', 4, 'NDS', '#d68fb0', 'pearl', 'dppt', ''],
  ['白金', 4, 'NDS', '#8a8f99', 'platinum', 'dppt', ''],
  ['心金', 4, 'NDS', '#d4a82a', 'heartgold', 'hgss', ''],
  ['魂银', 4, 'NDS', '#a0acc0', 'soulsilver', 'hgss', ''],
  ['黑', 5, 'NDS', '#3a3a3a', 'black', 'bw', ''],
  ['白', 5, 'NDS', '#b8b8b8', 'white', 'bw', ''],
  ['黑2', 5, 'NDS', '#2c3e58', 'black-2', 'b2w2', ''],
  ['白2', 5, 'NDS', '#c8a8a0', 'white-2', 'b2w2', ''],
  ['X', 6, '3DS', '#2f6fb8', 'x', 'xy', 'Blue_pentagon'],
  ['Y', 6, '3DS', '#c8383c', 'y', 'xy', 'Blue_pentagon'],
  ['欧米伽红宝石', 6, '3DS', '#b02030', 'omega-ruby', 'oras', 'Blue_pentagon'],
  ['阿尔法蓝宝石', 6, '3DS', '#2048a8', 'alpha-sapphire', 'oras', 'Blue_pentagon'],
  ['太阳', 7, '3DS', '#f08a24', 'sun', 'sm', 'Black_clover'],
  ['月亮', 7, '3DS', '#6a4cb8', 'moon', 'sm', 'Black_clover'],
  ['究极之日', 7, '3DS', '#e86a1c', 'ultra-sun', 'usum', 'Black_clover'],
  ['究极之月', 7, '3DS', '#4a3ca8', 'ultra-moon', 'usum', 'Black_clover'],
  ["Let's Go! 皮卡丘", 7, 'SWITCH', '#f2c230', 'lets-go-pikachu', 'lgpe', "Let's_Go_icon", '去皮'],
  ["Let's Go! 伊布", 7, 'SWITCH', '#b8834a', 'lets-go-eevee', 'lgpe', "Let's_Go_icon", '去伊'],
  ['剑', 8, 'SWITCH', '#1f8fd6', 'sword', 'swsh', 'Galar_icon'],
  ['盾', 8, 'SWITCH', '#d6245a', 'shield', 'swsh', 'Galar_icon'],
  ['晶灿钻石', 8, 'SWITCH', '#4a86d8', 'brilliant-diamond', 'bdsp', 'Sinnoh_icon'],
  ['明亮珍珠', 8, 'SWITCH', '#d87aa8', 'shining-pearl', 'bdsp', 'Sinnoh_icon'],
  [GAME_PLA, 8, 'SWITCH', '#3d7f8c', 'legends-arceus', 'pla', 'Arceus_icon', '传阿'],
  ['朱', 9, 'SWITCH', '#e0452c', 'scarlet', 'sv', 'Paldea_icon'],
  ['紫', 9, 'SWITCH', '#7a3cb8', 'violet', 'sv', 'Paldea_icon'],
  [GAME_ZA, 9, 'SWITCH', '#2fae8e', 'za', 'za', 'Z-A_icon'],
  [GAME_HOME, null, 'APP', '#27b4a6', 'home', 'home', ''],
  [GAME_GO, null, 'MOBILE', '#3a86e0', 'go', 'go', 'GO_icon'],
];

function toInfo(row: Row): GameInfo {
  const [name, generation, platform, color, key, version, originMark, short] = row;
  const isLetsGo = version === 'lgpe';
  return {
    name, generation, platform, color, key, version, originMark,
    shortLabel: short ?? name,
    ballGeneration: generation === null ? null : isLetsGo ? 7 : generation,
  };
}

/** Every catalogue game in sort order: the 39 main-series games, then HOME, then GO. */
export const GAMES: readonly GameInfo[] = Object.freeze(ROWS.map(toInfo));
/** The 39 main-series games in release order. */
export const MAIN_SERIES_GAMES: readonly GameInfo[] = GAMES.filter((g) => g.generation !== null);

const BY_NAME = new Map(GAMES.map((g, index) => [g.name, { info: g, index }]));

/** Announced Switch 2 titles: known to the platform filter and colours, not to the game list. */
export const SWITCH2_TITLES: readonly { name: string; color: string; platform: Platform }[] = [
  { name: '风', color: '#58a8d8', platform: 'SWITCH 2' },
  { name: '岚', color: '#8a6ad0', platform: 'SWITCH 2' },
];

export const WORK_ALIASES: Readonly<Record<string, string>> = {
  '剑/盾 扩展票': '剑',
  '剑／盾 扩展票': '剑',
  '剑 扩展票': '剑',
  '盾 扩展票': '盾',
  '朱/紫 零之秘宝': '朱',
  '朱／紫 零之秘宝': '朱',
  '朱 零之秘宝': '朱',
  '紫 零之秘宝': '紫',
};

/** A stored game name with expansion aliases mapped to their base game. */
export function normalizeWork(work: unknown): string {
  if (typeof work !== 'string') return '';
  const trimmed = work.trim();
  return WORK_ALIASES[trimmed] ?? trimmed;
}

export function gameInfo(work: string): GameInfo | null {
  return BY_NAME.get(normalizeWork(work))?.info ?? null;
}

export function isKnownGame(work: string): boolean {
  return BY_NAME.has(normalizeWork(work));
}

/** Main-series generation of a game, null for HOME, GO and unknown names. */
export function gameGeneration(work: string): number | null {
  return gameInfo(work)?.generation ?? null;
}

/** Sort position: catalogue order, then everything else (stable among unknowns). */
export function gameSortIndex(work: string): number {
  return BY_NAME.get(normalizeWork(work))?.index ?? GAMES.length;
}

export function compareGames(a: string, b: string): number {
  return gameSortIndex(a) - gameSortIndex(b);
}

const PLATFORM_LABELS: Record<Platform, string> = {
  GB: 'GB', GBC: 'GBC', GBA: 'GBA', NDS: 'NDS', '3DS': '3DS', SWITCH: 'NS', 'SWITCH 2': 'NS2', MOBILE: 'MOBILE', APP: 'APP',
};

export function platformLabel(platform: Platform): string {
  return PLATFORM_LABELS[platform];
}

export function gamePlatform(work: string): Platform | null {
  const info = gameInfo(work);
  if (info) return info.platform;
  return SWITCH2_TITLES.find((t) => t.name === work)?.platform ?? null;
}

export function gameColor(work: string): string {
  const info = gameInfo(work);
  if (info) return info.color;
  return SWITCH2_TITLES.find((t) => t.name === work)?.color ?? '#8a8f99';
}

export function gameShortLabel(work: string): string {
  return gameInfo(work)?.shortLabel ?? work;
}

export function gameTitleImage(work: string): string {
  const info = gameInfo(work);
  return info ? `assets/game_titles/${info.key}.png` : '';
}

export function gameOriginMarkImage(work: string): string {
  const mark = gameInfo(work)?.originMark ?? '';
  return mark ? `assets/origin_marks_52poke/${mark}.png` : '';
}

export function isSwitchGame(work: string): boolean {
  return gameInfo(work)?.platform === 'SWITCH';
}

/** The Switch games a GO Pokémon can be moved into through HOME. */
export const SWITCH_GAMES: readonly string[] = GAMES.filter((g) => g.platform === 'SWITCH').map((g) => g.name);

// Game slugs of the Pokédex index (`game_indices`) that mean each game; the
// expansion slugs count for both games of their pair.
const INDEX_SLUGS: Record<string, readonly string[]> = {
  红: ['red', 'red-japan'], '绿（日版）': ['green-japan'], 蓝: ['blue', 'blue-japan'], 皮卡丘: ['yellow'],
  剑: ['sword', 'the-isle-of-armor-sword', 'the-crown-tundra-sword'], 盾: ['shield', 'the-isle-of-armor-sword', 'the-crown-tundra-sword'],
  朱: ['scarlet', 'the-teal-mask-scarlet', 'the-indigo-disk-scarlet'], 紫: ['violet', 'the-teal-mask-scarlet', 'the-indigo-disk-scarlet'],
  [GAME_ZA]: ['legends-za', 'mega-dimension'],
};

/** The index game slugs that list a species for this game. */
export function gameIndexSlugs(work: string): readonly string[] {
  const info = gameInfo(work);
  if (!info) return [];
  return INDEX_SLUGS[info.name] ?? [info.key];
}

/** Pair labels used by distributions and the game search ("朱／紫" …). */
const PAIRS: [string, string, string][] = [
  ['红', '绿（日版）', '红／绿'], ['金', '银', '金／银'], ['红宝石', '蓝宝石', '红宝石／蓝宝石'], ['火红', '叶绿', '火红／叶绿'],
  ['钻石', '珍珠', '钻石／珍珠'], ['心金', '魂银', '心金／魂银'], ['黑', '白', '黑／白'], ['黑2', '白2', '黑2／白2'],
  ['X', 'Y', 'X／Y'], ['欧米伽红宝石', '阿尔法蓝宝石', '欧米伽红宝石／阿尔法蓝宝石'], ['太阳', '月亮', '太阳／月亮'],
  ['究极之日', '究极之月', '究极之日／究极之月'], ["Let's Go! 皮卡丘", "Let's Go! 伊布", "Let's Go! 皮卡丘／Let's Go! 伊布"],
  ['剑', '盾', '剑／盾'], ['晶灿钻石', '明亮珍珠', '晶灿钻石／明亮珍珠'], ['朱', '紫', '朱／紫'],
];

/** The pair label of a game ("朱／紫"), or the game's own name when it has no partner. */
export function gamePairLabel(work: string): string {
  const name = normalizeWork(work);
  return PAIRS.find(([a, b]) => a === name || b === name)?.[2] ?? name;
}

/** The other game of the same pair ("紫" for "朱"), or null. */
export function gamePartner(work: string): string | null {
  const name = normalizeWork(work);
  const pair = PAIRS.find(([a, b]) => a === name || b === name);
  if (!pair) return null;
  return pair[0] === name ? pair[1] : pair[0];
}

/** The game whose trainer IDs a game uses: GO cards use the saves of HOME. */
export function saveGameOf(work: string): string {
  const name = normalizeWork(work);
  return name === GAME_GO ? GAME_HOME : name;
}

// Card versions and their sub-dexes: which games a version accepts, its
// regional dexes and extra groups, and what a linked-game source fixes.
// Regional dex membership comes from the datasets and is passed in as a
// `DexMembership` so these rules stay free of any loader.

import { GAMES, normalizeWork } from './games';

export interface CardVersion {
  readonly key: string;
  readonly label: string;
  /** Platform chip label of the card views. */
  readonly platform: string;
  readonly games: readonly string[];
  readonly regionalDexes: readonly string[];
  readonly extraGroups: readonly string[];
  /** Accepts species 1…nationalMax when set. */
  readonly nationalMax: number | null;
  readonly gameLocked: boolean;
  readonly noRibbons: boolean;
  readonly noInnateMarks: boolean;
  /** Ribbon platform group forced by the version, '' when none. */
  readonly ribbonGroup: string;
}

type VRow = [key: string, label: string, platform: string, dexes: string[], groups: string[], max: number | null, flags?: string];

const VROWS: VRow[] = [
  ['rgby', '红绿蓝黄', 'GB', ['kanto'], [], 151],
  ['gsc', '金银水晶', 'GBC', ['johto_gsc'], [], 251],
  ['rse', '红蓝绿宝石', 'GBA', ['hoenn_rse'], [], 386],
  ['frlg', '火红叶绿', 'GBA', ['kanto'], [], 386],
  ['dppt', '钻珍白金', 'NDS', ['sinnoh'], [], 493],
  ['hgss', '心金魂银', 'NDS', ['johto'], [], 493],
  ['bw', '黑白', 'NDS', ['unova_bw'], [], 649],
  ['b2w2', '黑2白2', 'NDS', ['unova'], [], 649],
  ['xy', 'XY', '3DS', ['kalos_central', 'kalos_coastal', 'kalos_mountain'], [], 721],
  ['oras', '欧米伽阿尔法', '3DS', ['hoenn'], [], 721],
  ['sm', '太阳月亮', '3DS', ['alola_sm'], [], 809],
  ['usum', '究极日月', '3DS', ['alola'], [], 809],
  ['lgpe', '去皮去伊', 'NS', ['kanto'], ['grp_lgpe_liandong', 'grp_lgpe_peixin'], null],
  ['swsh', '剑盾', 'NS', ['galar', 'isle_of_armor', 'crown_tundra'], ['grp_swsh_daimao', 'grp_swsh_liandong', 'grp_swsh_qita', 'grp_swsh_peixin'], null],
  ['bdsp', '珍钻复刻', 'NS', ['sinnoh'], ['grp_bdsp_liandong', 'grp_bdsp_peixin'], 493],
  ['pla', '传阿', 'NS', ['hisui'], ['grp_pla_liandong', 'grp_pla_peixin'], null, 'locked'],
  ['sv', '朱紫', 'NS', ['paldea', 'kitakami', 'blueberry'], ['grp_sv_lanle', 'grp_sv_zuiqiang', 'grp_sv_dalianghuodong', 'grp_sv_qita', 'grp_sv_peixin'], null],
  ['za', 'Z-A', 'NS', ['lumiose'], ['grp_za_special', 'grp_za_peixin'], null, 'locked noribbons ribbons:ns'],
  ['go', '宝可梦GO', '宝可梦GO', [], [], null, 'locked ribbons:ns noinnate'],
  ['home', '宝可梦HOME', '宝可梦HOME', [], [], null, 'locked ribbons:ns noinnate'],
];

export const CARD_VERSIONS: readonly CardVersion[] = Object.freeze(VROWS.map(([key, label, platform, regionalDexes, extraGroups, nationalMax, flags = '']) => ({
  key, label, platform, regionalDexes, extraGroups, nationalMax,
  games: GAMES.filter((g) => g.version === key).map((g) => g.name),
  gameLocked: flags.includes('locked'),
  noRibbons: flags.includes('noribbons'),
  noInnateMarks: flags.includes('noinnate') || key === 'go' || key === 'home',
  ribbonGroup: /ribbons:(\w+)/.exec(flags)?.[1] ?? '',
})));

const VERSION_BY_KEY = new Map(CARD_VERSIONS.map((v) => [v.key, v]));

/** The platform rows of the card views' version chips, in order. */
export const VERSION_PLATFORMS: readonly { platform: string; versions: readonly string[] }[] = (() => {
  const rows: { platform: string; versions: string[] }[] = [];
  for (const v of CARD_VERSIONS) {
    let row = rows.find((r) => r.platform === v.platform);
    if (!row) rows.push((row = { platform: v.platform, versions: [] }));
    row.versions.push(v.key);
  }
  return rows;
})();

/** A version by key; "ZA" is accepted as a name of za. */
export function cardVersion(key: string | null | undefined): CardVersion | null {
  if (!key) return null;
  return VERSION_BY_KEY.get(key === 'ZA' ? 'za' : key) ?? null;
}

/** The card version a game belongs to, or null. */
export function versionOfGame(work: string): CardVersion | null {
  const name = normalizeWork(work);
  return CARD_VERSIONS.find((v) => v.games.includes(name)) ?? null;
}

export function versionAcceptsGame(version: CardVersion | null, work: string): boolean {
  return !version || version.games.includes(normalizeWork(work));
}

// ---- Sub-dexes --------------------------------------------------------------

/** Species sets of the regional dexes, keyed by dex key (from the datasets). */
export type DexMembership = ReadonlyMap<string, ReadonlySet<number>>;

function range(from: number, to: number): number[] {
  const out: number[] = [];
  for (let n = from; n <= to; n++) out.push(n);
  return out;
}

/** "1,4-6" → [1, 4, 5, 6]. */
function speciesRanges(text: string): number[] {
  return text.split(',').flatMap((part) => {
    const [a, b] = part.trim().split('-').map(Number);
    return b ? range(a, b) : [a];
  });
}

const GROUP_SPECIES: Record<string, number[]> = {
  grp_swsh_daimao: speciesRanges('150,243,244,245,249,250,380-384,480-485,487,488,641-646,716-718,785-788,791-800,803,805,806'),
  grp_sv_lanle: speciesRanges('144,145,146,243,244,245,249,250,380-384,638,639,640,643,644,646,791,792,800,891,896,897'),
  grp_sv_zuiqiang: speciesRanges('3,6,9,25,129,133,149,150,154,157,160,233,248,254,257,260,373,376,389,392,395,445,497,500,503,635,652,655,658,706,724,727,730,784,812,815,818,887,908,911,914,970,977,979,981,983,991,998,1005,1006'),
  grp_za_special: speciesRanges('150,380,381,638,639,640,647,648,716,717,718,807'),
  grp_swsh_peixin: speciesRanges('1,6,7,25,35,52,77,94,113,122,131,133,143-146,149,151,222,233,251,302,324,385,423,440,448,474,494,591,649,721,802,839,849,854,861,865,868,882,888,889,890,893'),
  grp_swsh_qita: speciesRanges('252-260,486,647,722-730,789,790,804'),
  grp_sv_peixin: speciesRanges('59,130,132,143,151,172,189,279,386,423,437,448,491,547,571,591,647,648,663,669,700,762,778,861,893,906,909,912,915,921,923,924,926,934,935,948,964,966,975,978,981,985,986,987,992,993,995,999,1001-1004,1007,1008'),
  grp_sv_qita: speciesRanges('483,484,863,892'),
  grp_za_peixin: speciesRanges('6,79,152,158,280,498,531,721'),
  grp_bdsp_peixin: speciesRanges('35,393,440,486,490'),
  grp_pla_peixin: speciesRanges('35,58,155,393,440,486,501,722'),
  grp_lgpe_peixin: speciesRanges('24,25,98,133,150,151,808,809'),
  grp_bdsp_liandong: speciesRanges('151,385,493'),
  grp_pla_liandong: speciesRanges('491,492'),
  grp_swsh_liandong: speciesRanges('151'),
  grp_lgpe_liandong: speciesRanges('151,808,809'),
  grp_sv_dalianghuodong: [],
};

const GROUP_SETS = new Map<string, Set<number>>(Object.entries(GROUP_SPECIES).map(([k, v]) => [k, new Set(v)]));

/** Fills the outbreak group from the outbreak dataset (called at start-up). */
export function setOutbreakSpecies(ids: Iterable<number>): void {
  GROUP_SETS.set('grp_sv_dalianghuodong', new Set([...ids].filter((n) => Number.isInteger(n) && n > 0)));
}

export const OUTBREAK_GROUP = 'grp_sv_dalianghuodong';

const DEX_LABELS: Record<string, string> = {
  kanto: '关都图鉴', johto_gsc: '城都图鉴', johto: '城都图鉴', hoenn_rse: '丰缘图鉴', hoenn: '丰缘图鉴',
  sinnoh: '神奥图鉴', unova_bw: '合众图鉴', unova: '合众图鉴', kalos_central: '中央图鉴', kalos_coastal: '海岸图鉴',
  kalos_mountain: '山岳图鉴', alola_sm: '阿罗拉图鉴', alola: '阿罗拉图鉴', paldea: '帕底亚图鉴', kitakami: '北上乡图鉴',
  blueberry: '蓝盘图鉴', galar: '伽勒尔图鉴', isle_of_armor: '铠岛图鉴', crown_tundra: '雪原图鉴', lumiose: '密阿雷图鉴',
  hisui: '洗翠图鉴',
  grp_swsh_daimao: '大冒险神兽', grp_swsh_liandong: '联动', grp_swsh_qita: '其他', grp_swsh_peixin: '配信',
  grp_sv_lanle: '蓝乐活神兽', grp_sv_zuiqiang: '最强', grp_sv_dalianghuodong: '大量活动', grp_sv_qita: '其他', grp_sv_peixin: '配信',
  grp_za_special: '特殊神兽', grp_za_peixin: '配信',
  grp_bdsp_liandong: '联动', grp_bdsp_peixin: '配信', grp_pla_liandong: '联动', grp_pla_peixin: '配信',
  grp_lgpe_liandong: '联动', grp_lgpe_peixin: '配信',
};

const CLASSIC_WITH_NATIONAL = ['gsc', 'rse', 'frlg', 'dppt', 'hgss', 'bw', 'b2w2', 'xy', 'oras', 'sm', 'usum'];

export interface SubDex {
  readonly key: string;
  readonly label: string;
  /** An extra group (grp_…), as opposed to a regional or national dex. */
  readonly isGroup: boolean;
  readonly isDistribution: boolean;
  readonly isLinked: boolean;
}

function nationalGroupKey(version: string): string {
  return `grp_${version}_national`;
}

function isNationalGroup(key: string): boolean {
  return /^grp_\w+_national$/.test(key);
}

export function subDexLabel(key: string): string {
  if (isNationalGroup(key)) return '全国图鉴';
  return DEX_LABELS[key] ?? key;
}

export function isDistributionGroup(key: string): boolean {
  return /^grp_\w+_peixin$/.test(key);
}

export function isLinkedGroup(key: string): boolean {
  return /^grp_\w+_liandong$/.test(key);
}

/** The species of one sub-dex: extra groups and national groups from the tables, dexes from the datasets. */
export function subDexSpecies(key: string, dexes: DexMembership): ReadonlySet<number> {
  if (isNationalGroup(key)) {
    const versionKey = key.slice(4, -'_national'.length);
    const max = cardVersion(versionKey)?.nationalMax ?? 0;
    const ids = range(1, max);
    return new Set(versionKey === 'bdsp' ? ids.filter((n) => n !== 251 && n !== 386) : ids);
  }
  return GROUP_SETS.get(key) ?? dexes.get(key) ?? new Set();
}

/** Every sub-dex offered by a version, in order (the 配信 group included; whether it applies is decided by the editor). */
export function versionSubDexes(version: CardVersion | null, dexes: DexMembership): SubDex[] {
  if (!version) return [];
  const keys = [...version.regionalDexes];
  if (CLASSIC_WITH_NATIONAL.includes(version.key) || version.key === 'bdsp') keys.push(nationalGroupKey(version.key));
  const out: SubDex[] = keys.map((key) => ({ key, label: subDexLabel(key), isGroup: isNationalGroup(key), isDistribution: false, isLinked: false }));
  for (const key of version.extraGroups) {
    if (subDexSpecies(key, dexes).size === 0) continue;
    out.push({ key, label: subDexLabel(key), isGroup: true, isDistribution: isDistributionGroup(key), isLinked: isLinkedGroup(key) });
  }
  return out;
}

/** The version's distribution group key, or ''. */
export function distributionGroupOf(version: CardVersion | null): string {
  return version?.extraGroups.find(isDistributionGroup) ?? '';
}

/** Whether a version accepts a species at all (its national range, or its dexes and groups). */
export function versionAcceptsSpecies(version: CardVersion | null, speciesId: number, dexes: DexMembership): boolean {
  if (!version) return true;
  if (version.nationalMax !== null) return speciesId >= 1 && speciesId <= version.nationalMax;
  if (version.key === 'go' || version.key === 'home') return true;
  // Without the regional dex data nothing can be ruled out.
  if (version.regionalDexes.every((key) => !dexes.get(key)?.size)) return true;
  return [...version.regionalDexes, ...version.extraGroups].some((key) => subDexSpecies(key, dexes).has(speciesId));
}

/**
 * The sub-dex chosen for a species when none is set: the distribution group
 * when it applies, else the linked group holding it, else the first dex (not
 * a group) holding it, else the first that holds it, else the first.
 */
export function defaultSubDex(version: CardVersion | null, speciesId: number, dexes: DexMembership, distributionChosen: boolean): string {
  const list = versionSubDexes(version, dexes);
  if (!list.length) return '';
  if (!speciesId) return '';
  const holding = list.filter((d) => subDexSpecies(d.key, dexes).has(speciesId));
  const dist = list.find((d) => d.isDistribution);
  if (dist && distributionGroupApplies(version, speciesId, dexes, distributionChosen)) return dist.key;
  const linked = holding.find((d) => d.isLinked);
  if (linked) return linked.key;
  const plain = holding.find((d) => !d.key.startsWith('grp_'));
  if (plain) return plain.key;
  return (holding.find((d) => !d.isDistribution) ?? list[0]).key;
}

/** The distribution group applies when a distribution is chosen, or the species lives only there. */
export function distributionGroupApplies(version: CardVersion | null, speciesId: number, dexes: DexMembership, distributionChosen: boolean): boolean {
  const key = distributionGroupOf(version);
  if (!key || !version) return false;
  if (distributionChosen) return true;
  if (!speciesId || !subDexSpecies(key, dexes).has(speciesId)) return false;
  const others = [...version.regionalDexes, ...version.extraGroups.filter((g) => g !== key)];
  return !others.some((k) => subDexSpecies(k, dexes).has(speciesId));
}

// ---- Linked-game sources and shiny locks ------------------------------------

export interface FixedValues {
  readonly ball?: string;
  readonly gender?: string;
  readonly shiny?: 'normal' | 'shiny';
}

const LINKED_FIXED: Record<string, Record<number, FixedValues>> = {
  grp_bdsp_liandong: { 151: { ball: '精灵球', gender: '无性别', shiny: 'normal' }, 385: { ball: '精灵球', gender: '无性别', shiny: 'normal' }, 493: { gender: '无性别' } },
  grp_pla_liandong: { 491: { gender: '无性别', shiny: 'normal' }, 492: { gender: '无性别', shiny: 'normal' } },
  grp_swsh_liandong: { 151: { ball: '精灵球', gender: '无性别', shiny: 'normal' } },
  grp_lgpe_liandong: { 151: { ball: '精灵球', gender: '无性别', shiny: 'normal' }, 808: { gender: '无性别' }, 809: { gender: '无性别' } },
};

/** What a linked-game source fixes for a species filed under a sub-dex ({} when nothing). */
export function linkedFixedValues(subDex: string, speciesId: number): FixedValues {
  return LINKED_FIXED[subDex]?.[speciesId] ?? {};
}

const VERSION_SHINY_LOCKS: Record<string, Set<number>> = {
  lgpe: new Set([151]),
  bdsp: new Set([151, 385, 490]),
  swsh: new Set([144, 145, 146, 647, 772, 789, 803, 888, 889, 890, 891, 892, 896, 897, 898]),
  sv: new Set(speciesRanges('648,892,999,1001-1004,1007-1010,1014-1017,1020-1025')),
};

const GROUP_SHINY_LOCKS: Record<string, Set<number> | 'all'> = {
  grp_sv_lanle: 'all',
  grp_sv_zuiqiang: 'all',
  grp_za_special: new Set([150, 647, 648, 716, 717, 718, 807]),
};

/** True when the species can only be normal-coloured in this version or group. */
export function isShinyLocked(versionKey: string, subDex: string, speciesId: number): boolean {
  if (VERSION_SHINY_LOCKS[versionKey]?.has(speciesId)) return true;
  const group = GROUP_SHINY_LOCKS[subDex];
  if (group === 'all') return subDexSpecies(subDex, new Map()).has(speciesId);
  return group?.has(speciesId) ?? false;
}

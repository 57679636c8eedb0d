// The fixed tables of dex completion: which dexes the model knows, their shiny-locked
// species, the challenge rows with their species lists and notes, and the versions
// whose extra groups become special dexes.

/** "1,4-6" → [1, 4, 5, 6]. */
export function speciesRanges(text: string): number[] {
  const out: number[] = [];
  for (const part of text.split(',')) {
    const [a, b] = part.trim().split('-').map(Number);
    if (b) for (let n = a; n <= b; n++) out.push(n);
    else out.push(a);
  }
  return out;
}

export const NATIONAL_DEX = 'national';

/** The regional dexes of the completion model, in their display order (national first). */
export const MODEL_DEXES: readonly string[] = Object.freeze([
  NATIONAL_DEX, 'kanto', 'johto', 'hoenn', 'sinnoh', 'unova', 'kalos_central', 'kalos_coastal', 'kalos_mountain',
  'alola', 'galar', 'isle_of_armor', 'crown_tundra', 'hisui', 'paldea', 'kitakami', 'blueberry', 'lumiose',
]);

/** Version-specific dexes of the card versions and the model dex they count for. */
export const DEX_ALIASES: Readonly<Record<string, string>> = Object.freeze({
  johto_gsc: 'johto', hoenn_rse: 'hoenn', unova_bw: 'unova', alola_sm: 'alola',
});

export function modelDexOf(key: string): string {
  return DEX_ALIASES[key] ?? key;
}

export const SHINY_LOCKED_BY_DEX: Readonly<Record<string, ReadonlySet<number>>> = Object.freeze({
  galar: new Set(speciesRanges('772,773,888,889,890')),
  isle_of_armor: new Set(speciesRanges('891,892')),
  crown_tundra: new Set(speciesRanges('647,789,790,803,804,896,897,898')),
  hisui: new Set(speciesRanges('480-488,490-493,641,642,645,905')),
  paldea: new Set(speciesRanges('999-1004,1007,1008')),
  kitakami: new Set(speciesRanges('1014-1017')),
  blueberry: new Set(speciesRanges('648,1009,1010,1020-1025')),
  lumiose: new Set(speciesRanges('150,716-721')),
});

const NONE: ReadonlySet<number> = new Set();

export function shinyLockedOf(dexKey: string): ReadonlySet<number> {
  return SHINY_LOCKED_BY_DEX[dexKey] ?? NONE;
}

/** What a card must be to light a challenge entry. */
export type ChallengeRule = 'alpha-shiny' | 'mark-shiny' | 'size-shiny' | 'size-mark-shiny' | 'bdsp-legend';

export interface ChallengeDef {
  key: string;
  label: string;
  /** Fixed note; the legend row words its note from its locks. */
  note: string;
  rule: ChallengeRule;
  /** An explicit species list; else the dex's entries. */
  species?: readonly number[];
  /** Entries numbered by national number instead of the dex's own. */
  national?: boolean;
}

const ALPHA_NOTE = '同一张卡是闪光 + 头目才点亮；只列能出头目、又能出闪光的宝可梦。';
const HISUI_ALPHAS = speciesRanges('25,26,35-38,41,42,46,47,54,55,58,59,63-68,72-78,92-95,100,101,108,111-114,122,123,125,126,129,130,143,155-157,169,172,173,175,176,185,190,193,198,200,201,207,208,211,214-217,220,221,224,226,234,239,240,242,265-269,280-282,299,315,340,355,356,358,361-365,387-407,414,416-419,422-460,463-469,472,473,475-479,501-503,548-550,570,571,627,628,704-706,712,713,722-724,899-904');
const LUMIOSE_ALPHAS = speciesRanges('1,4,7,13-17,23-26,35,36,63-71,79,80,92-95,115,120,121,123,127,129,130,133-136,149,152,158,167,168,172,173,179-181,208,214,225,227-229,246,248,282,302-310,315,318,319,322,323,333,334,353,354,359,361,371,373,376,406,407,427,428,443,445,448-450,459,460,470,471,475,478,498,504,505,512,514,516,529-531,543-545,551-553,560,569,582,584,587,602,604,608,609,618,650,653,656,659-679,681,686-689,691-695,700-703,706-716,718,780,870');
const BDSP_LEGENDS = speciesRanges('144-146,150,243-245,249,250,377-384,480-488,491-493');

const GALAR_MARK: ChallengeDef = { key: 'mark-shiny', label: '证闪', note: '同一张卡是闪光 + 带先天证章才点亮。', rule: 'mark-shiny' };
const PALDEA_ROWS: readonly ChallengeDef[] = [
  { key: 'mark-shiny', label: '证闪', note: '同一张卡是闪光 + 带先天证章才点亮，有没有体型证都行。', rule: 'mark-shiny' },
  { key: 'size-shiny', label: '体型闪光', note: '同一张卡是闪光 + 带体型证（大个子 / 小不点）就点亮，有没有先天证章都行。', rule: 'size-shiny' },
  { key: 'size-mark-shiny', label: '体型双证', note: '同一张卡是闪光 + 体型证 + 先天证章才点亮。', rule: 'size-mark-shiny' },
];

export const CHALLENGES: Readonly<Record<string, readonly ChallengeDef[]>> = Object.freeze({
  hisui: [{ key: 'alpha-shiny', label: '头目闪光', note: ALPHA_NOTE, rule: 'alpha-shiny', species: HISUI_ALPHAS }],
  lumiose: [{ key: 'alpha-shiny', label: '头目闪光', note: ALPHA_NOTE, rule: 'alpha-shiny', species: LUMIOSE_ALPHAS }],
  galar: [GALAR_MARK],
  isle_of_armor: [GALAR_MARK],
  crown_tundra: [GALAR_MARK],
  paldea: PALDEA_ROWS,
  kitakami: PALDEA_ROWS,
  blueberry: PALDEA_ROWS,
  sinnoh: [{ key: 'bdsp-legend', label: '珍钻神兽', note: '', rule: 'bdsp-legend', species: BDSP_LEGENDS, national: true }],
});

/** The legend row's note from how many of its species are shiny-locked. */
export function legendNote(locked: number, total: number): string {
  if (locked === 0) return '这些都可以闪，要有闪光卡才点亮。';
  if (locked >= total) return '这些全部锁闪，有卡就点亮。';
  return `其中 ${locked} 只锁闪，有卡就点亮；其余的要有闪光卡才点亮。`;
}

/** Versions whose extra groups (all but the distribution groups) are special dexes. */
export const SPECIAL_DEX_VERSIONS: readonly string[] = Object.freeze(['lgpe', 'swsh', 'bdsp', 'pla', 'sv', 'za']);

export const MANUAL_HINT = '没卡的可以用「批量点亮图鉴」手动记一笔。';

export const TAB_NOTES = Object.freeze({
  normal: '编辑卡自动点亮（闪光卡也算）；没卡的可以用「批量点亮图鉴」手动记一笔。有编辑卡的格子（右上角绿标）点一下看卡，暗格点一下可以补编辑卡 / 计数卡。',
  shiny: '闪光编辑卡自动点亮，没卡的可以用「批量点亮图鉴」手动记一笔。',
  shinyLocked: (n: number) => `另有 ${n} 只该作锁闪，已从闪光墙去掉（不算进闪光进度）；配信等外部途径拿到闪光卡会点亮并算进去。`,
  specialAllLocked: '这组在该作全部锁闪：所属图鉴选了这一组的编辑卡就点亮。',
  specialNoneLocked: '这组都能出闪光：所属图鉴选了这一组的闪光编辑卡才点亮。',
  specialMixed: '标「锁闪」的有卡就点亮，其余的要闪光卡；只看所属图鉴选了这一组的编辑卡。',
  outbreak: '选一场活动，看这场点名的宝可梦里哪些已经有闪光卡（只看所属图鉴选了「大量活动」的卡）。',
  batchOnlyNormalShiny: '这个页签只能靠编辑卡 / 计数卡点亮；批量点亮只管「普通 / 闪光」',
  batchHelp: '批量点亮：点暗格选中点亮，点手动点亮的格标记熄灭，有编辑卡点亮的格子（右上角绿标）不能动；选好后点底部「确定」。',
});

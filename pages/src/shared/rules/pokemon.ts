// Species-level rules: card identity, gender options, ball validity, marks,
// ribbons and the image choices of a card.

import { GAME_GO, GAME_HOME, GAME_PLA, GAME_ZA, gameInfo, isSwitchGame, normalizeWork } from './games';
import { cardVersion, type DexMembership, subDexSpecies } from './versions';
import type { BallRecord, FormRecord, ModelImage, SpeciesRecord } from './types';
import { homeImageOf as loaderHomeImageOf, homeVariantCode, imageVariantCode, type HomeMode } from '../data/forms';
import type { ModelImage as LoaderModelImage } from '../data/types';

// ---- Card identity ----------------------------------------------------------

/** Species whose forms count as separate entries: the counted form indexes, or 'all'. */
const COUNTED_FORMS: Record<number, readonly number[] | 'all'> = {
  25: [0, 7, 8, 9, 10, 11, 12], 351: [0, 1, 2, 3], 386: [0, 1, 2, 3], 413: [0, 1, 2], 479: [0, 1, 2, 3, 4, 5],
  483: 'all', 484: 'all', 487: 'all', 492: [0, 1], 550: [0, 1, 2], 555: [0, 1, 2, 3], 641: 'all', 642: 'all',
  645: [0, 1], 646: [0, 1, 2], 647: 'all', 648: [0, 1], 658: [0, 2], 681: [0, 1], 710: 'all', 711: [0, 1, 2, 3],
  718: [0, 1, 3, 4], 720: [0, 1], 741: [0, 1, 2, 3], 745: [0, 1, 2], 746: [0, 1], 774: [0, 1, 2, 3, 4, 5, 6, 7],
  800: [0, 1, 2], 801: [0, 1], 845: [0, 1, 2], 849: 'all', 875: 'all', 877: 'all', 888: 'all', 889: 'all', 890: 'all',
  892: [0, 1], 898: [0, 1, 2], 901: 'all', 905: [0, 1], 931: [0, 1, 2, 3], 964: [0, 1], 978: [0, 1, 2], 999: [0, 1],
  1017: [0, 1, 2, 3], 1024: [0, 1, 2],
};

export function hasCountedForms(speciesId: number): boolean {
  return speciesId in COUNTED_FORMS;
}

/** Whether a form of a species is one of its separately counted entries. */
export function isCountedForm(speciesId: number, formIndex: number): boolean {
  const rule = COUNTED_FORMS[speciesId];
  if (!rule) return formIndex === 0;
  return rule === 'all' || rule.includes(formIndex);
}

/** The form index encoded in an image key "INDEX:mode" (0 when absent or malformed). */
export function formIndexOfIconKey(iconKey: unknown): number {
  if (typeof iconKey !== 'string') return 0;
  const n = Number(iconKey.split(':')[0]);
  return Number.isInteger(n) && n >= 0 ? n : 0;
}

export function imageModeOfIconKey(iconKey: unknown): string {
  if (typeof iconKey !== 'string') return '';
  const i = iconKey.indexOf(':');
  return i < 0 ? '' : iconKey.slice(i + 1);
}

/**
 * Identity used to group cards and count collection progress: the species
 * number, or "number:formIndex" for species whose forms count separately (a
 * form that does not count on its own falls back to the first form).
 */
export function cardIdentity(card: { pokemonId?: unknown; iconKey?: unknown }): string {
  const id = Number(card.pokemonId) || 0;
  if (!hasCountedForms(id)) return String(id);
  const index = formIndexOfIconKey(card.iconKey);
  return `${id}:${isCountedForm(id, index) ? index : 0}`;
}

// ---- Gender -----------------------------------------------------------------

export const GENDER_MALE = '雄';
export const GENDER_FEMALE = '雌';
export const GENDER_NONE = '无性别';
export const GENDER_UNKNOWN = '未知';

/** A stored gender with the older spellings mapped; '' when not a known value. */
export function normalizeGender(value: unknown): string {
  if (typeof value !== 'string') return '';
  const v = value.trim();
  if (v === '公' || v.toLowerCase() === 'male') return GENDER_MALE;
  if (v === '母' || v.toLowerCase() === 'female') return GENDER_FEMALE;
  return [GENDER_MALE, GENDER_FEMALE, GENDER_NONE, GENDER_UNKNOWN].includes(v) ? v : v;
}

export function isGenderless(species: Pick<SpeciesRecord, 'gender_rate' | 'gender_ratio'>): boolean {
  return species.gender_rate === -1 || (species.gender_ratio ?? '').trim() === '无性别';
}

/** The genders a species can have: 雄/雌 by its female share, 无性别, or 未知. */
export function genderOptions(species: Pick<SpeciesRecord, 'gender_rate' | 'gender_ratio'> | null): string[] {
  if (!species) return [];
  if (isGenderless(species)) return [GENDER_NONE];
  const rate = typeof species.gender_rate === 'number' ? species.gender_rate : NaN;
  const out: string[] = [];
  if (rate < 8) out.push(GENDER_MALE);
  if (rate > 0) out.push(GENDER_FEMALE);
  return out.length ? out : [GENDER_UNKNOWN];
}

/** The only possible gender, or '' when the species has a choice. */
export function onlyGender(species: Pick<SpeciesRecord, 'gender_rate' | 'gender_ratio'> | null): string {
  const options = genderOptions(species);
  return options.length === 1 ? options[0] : '';
}

// ---- Balls ------------------------------------------------------------------

const NEVER_OFFERED_BALLS = new Set(['奇异球', '贵重球']);
const GO_BALLS = ['精灵球', '超级球', '高级球', '纪念球', '究极球'];
const PARK_BALL = '公园球';
const ORIGIN_BALL = '起源球';
const PARK_BALL_VERSIONS = new Set(['rgby', 'gsc', 'rse', 'frlg', 'dppt', 'hgss', 'bw', 'b2w2', 'xy', 'oras', 'sm', 'usum']);

export function ballName(ball: BallRecord): string {
  return ball.display_name || ball.name_zh || ball.key;
}

export function isHisuiBall(ball: BallRecord): boolean {
  return ball.variant === '洗翠' || ball.category === '洗翠球' || ball.category === '重要';
}

export interface BallContext {
  /** The card's game. */
  work: string;
  speciesId: number;
  /** The editor version ('' when the editor was opened without one, and on load). */
  editorVersion?: string;
}

/**
 * The balls a card may hold, or null when the rule cannot be decided (an
 * unknown game with no ball generation): callers then keep what is stored.
 */
export function allowedBalls(balls: readonly BallRecord[], ctx: BallContext): BallRecord[] | null {
  const work = normalizeWork(ctx.work);
  const info = gameInfo(work);
  if (!info) return null;
  const parkAllowed = !ctx.editorVersion || PARK_BALL_VERSIONS.has(ctx.editorVersion);
  const offered = balls.filter((b) => {
    const name = ballName(b);
    if (NEVER_OFFERED_BALLS.has(name)) return false;
    if (name === PARK_BALL && !parkAllowed) return false;
    if (name === ORIGIN_BALL && ctx.speciesId !== 483 && ctx.speciesId !== 484) return false;
    return true;
  });
  if (work === GAME_GO) return offered.filter((b) => GO_BALLS.includes(ballName(b)));
  // HOME holds whatever any game could have caught the Pokémon in.
  if (work === GAME_HOME) return offered;
  if (work === GAME_PLA) return offered.filter(isHisuiBall);
  const generation = info.ballGeneration;
  if (generation === null) return null;
  return offered.filter((b) => !isHisuiBall(b) && typeof b.generation_number === 'number' && b.generation_number <= generation);
}

export function defaultBallName(work: string): string {
  return normalizeWork(work) === GAME_PLA ? '精灵球（洗翠）' : '精灵球';
}

/** The ball chosen when none is: the fixed one, else the game's default, else the first allowed. */
export function pickDefaultBall(allowed: readonly BallRecord[], work: string, fixedName = ''): BallRecord | null {
  if (fixedName) {
    const fixed = allowed.find((b) => ballName(b) === fixedName);
    if (fixed) return fixed;
  }
  return allowed.find((b) => ballName(b) === defaultBallName(work)) ?? allowed[0] ?? null;
}

// ---- Marks ------------------------------------------------------------------

export const SIZE_MARKS = ['大个子之证', '小不点之证'] as const;
export const ALPHA_MARK = '头目之证';
export const ALPHA_LEVEL = '>70';

export interface SizeMarkRule {
  /** Choices besides 无 (''); empty when only 无 remains. */
  options: string[];
  /** The value is forced (the list disabled). */
  locked: boolean;
  /** The forced value ('' = none) when locked. */
  value: string;
  title: string;
}

export interface MarkContext {
  versionKey: string;
  work: string;
  subDex: string;
  speciesId: number;
  formIndex: number;
  innateMarks: string[];
}

function isLegendsContext(ctx: MarkContext): boolean {
  const work = normalizeWork(ctx.work);
  return work === GAME_PLA || work === GAME_ZA || ctx.versionKey === 'pla' || ctx.versionKey === 'za'
    || ctx.subDex === 'hisui' || ctx.subDex === 'lumiose';
}

/** Whether the species can carry a size mark at all in this version. */
export function hasSizeMarks(versionKey: string, speciesId: number): boolean {
  return !(versionKey === 'sv' && (speciesId === 1007 || speciesId === 1008));
}

export function sizeMarkRule(ctx: MarkContext): SizeMarkRule {
  if (!hasSizeMarks(ctx.versionKey, ctx.speciesId)) return { options: [], locked: true, value: '', title: '该来源固定无体型证' };
  if (ctx.innateMarks.includes(ALPHA_MARK) && isLegendsContext(ctx)) {
    return { options: ['大个子之证'], locked: true, value: '大个子之证', title: '头目之证会自动锁定为大个子之证' };
  }
  if (ctx.subDex === 'grp_sv_zuiqiang') {
    if (ctx.speciesId === 157 && ctx.formIndex === 0) return { options: ['小不点之证'], locked: true, value: '小不点之证', title: '该来源固定小不点之证' };
    // A chance rule: the mark may appear or not, but no other size mark.
    if (ctx.speciesId === 25) return { options: ['大个子之证'], locked: false, value: '', title: '' };
  }
  return { options: [...SIZE_MARKS], locked: false, value: '', title: '' };
}

/** Clamps a stored size mark to a rule. */
export function applySizeMarkRule(rule: SizeMarkRule, current: string): string {
  if (rule.locked) return rule.value;
  return rule.options.includes(current) ? current : '';
}

const INNATE_FIXED: Record<string, string[]> = { grp_sv_zuiqiang: ['最强之证'] };
const INNATE_GAMES = new Set(['剑', '盾', '朱', '紫', GAME_PLA, GAME_ZA]);
const SWSH_EXCLUDED = new Set(['头目之证', '宝主之证', '命运之证']);
const SV_EXCLUDED = new Set(['上钩之证', '咖喱之证', '干燥之证', '头目之证']);

export function splitMarks(value: unknown): string[] {
  if (typeof value !== 'string') return [];
  return value.split('+').map((s) => s.trim()).filter(Boolean);
}

export function joinMarks(marks: readonly string[]): string {
  return marks.join(' + ');
}

/** The innate marks a source fixes (every species of 最强 has 最强之证), or []. */
export function fixedInnateMarks(subDex: string, speciesId: number): string[] {
  const fixed = INNATE_FIXED[subDex];
  return fixed && subDexSpecies(subDex, new Map()).has(speciesId) ? [...fixed] : [];
}

/** The innate marks a game allows, from the mark list (size marks never count). */
export function innateMarksAllowedByGame(work: string, marks: readonly { name_zh: string }[]): string[] {
  const name = normalizeWork(work);
  const all = marks.map((m) => m.name_zh).filter((n) => !(SIZE_MARKS as readonly string[]).includes(n));
  if (name === '剑' || name === '盾') return all.filter((n) => !SWSH_EXCLUDED.has(n));
  if (name === '朱' || name === '紫') return all.filter((n) => !SV_EXCLUDED.has(n));
  if (name === GAME_PLA || name === GAME_ZA) return all.includes(ALPHA_MARK) ? [ALPHA_MARK] : [];
  return [];
}

export interface InnateMarkRule {
  available: boolean;
  /** The fixed set, when a source fixes it. */
  fixed: string[];
  options: string[];
}

export function innateMarkRule(ctx: MarkContext, marks: readonly { name_zh: string }[]): InnateMarkRule {
  const none: InnateMarkRule = { available: false, fixed: [], options: [] };
  const work = normalizeWork(ctx.work);
  if (!ctx.speciesId || !work || work === GAME_GO) return none;
  if (cardVersion(ctx.versionKey)?.noInnateMarks) return none;
  if (!hasSizeMarks(ctx.versionKey, ctx.speciesId)) return none;
  const fixed = fixedInnateMarks(ctx.subDex, ctx.speciesId);
  if (fixed.length) return { available: true, fixed, options: fixed };
  if (!INNATE_GAMES.has(work)) return none;
  return { available: true, fixed: [], options: innateMarksAllowedByGame(work, marks) };
}

/** Mark categories used by the filters. */
export function markCategory(name: string): string {
  if (name === '未知之证') return '未知证';
  if (name === '偶遇之证') return '偶遇证';
  if (['阴云之证', '降雨之证', '落雷之证', '降雪之证', '暴雪之证', '干燥之证', '沙尘之证', '浓雾之证'].includes(name)) return '天气证';
  if (['正午之证', '午夜之证', '黄昏之证', '拂晓之证'].includes(name)) return '时间证';
  if (name === '命运之证') return '命运证';
  if ((SIZE_MARKS as readonly string[]).includes(name)) return '体型证';
  if (name === '头目之证') return '头目证';
  if (name === '宝主之证') return '宝主证';
  if (name === '上钩之证' || name === '咖喱之证') return '其他';
  return '性格证';
}

// ---- Ribbons ----------------------------------------------------------------

export interface RibbonGroup {
  key: string;
  label: string;
  ribbons: readonly string[];
}

const BDSP_RIBBONS = ['神奥冠军奖章', '帅气大师奖章', '美丽大师奖章', '可爱大师奖章', '聪明大师奖章', '强壮大师奖章', '华丽大赛之星奖章', '闪亮之星奖章', '振奋奖章', '心跳奖章', '失望奖章', '大意奖章', '畅快奖章', '酣睡奖章', '欢笑奖章', '豪华奖章', '高贵奖章', '豪华高贵奖章', '脚印奖章'];
const SWSH_RIBBONS = ['伽勒尔冠军奖章'];
const PLA_RIBBONS = ['洗翠奖章'];
const SV_RIBBONS = ['帕底亚冠军奖章', '捡拾之证', '搭档之证', '美食之证'];
const COMMON_RIBBONS = ['级别对战大师奖章', '对战塔大师奖章', '好友奖章', '努力奖章'];

export const RIBBON_GROUPS: readonly RibbonGroup[] = [
  { key: 'swsh', label: '剑盾', ribbons: SWSH_RIBBONS },
  { key: 'bdsp', label: '珍钻复刻', ribbons: BDSP_RIBBONS },
  { key: 'pla', label: '传阿', ribbons: PLA_RIBBONS },
  { key: 'sv', label: '朱紫', ribbons: SV_RIBBONS },
  { key: 'common', label: '其他通用', ribbons: COMMON_RIBBONS },
  { key: 'ns', label: 'NS世代', ribbons: [...SWSH_RIBBONS, ...BDSP_RIBBONS, ...PLA_RIBBONS, ...SV_RIBBONS, ...COMMON_RIBBONS] },
];

const RIBBON_REQUIREMENT: Record<string, readonly string[]> = {
  ...Object.fromEntries(SWSH_RIBBONS.map((r) => [r, ['swsh']])),
  ...Object.fromEntries(BDSP_RIBBONS.map((r) => [r, ['bdsp']])),
  ...Object.fromEntries(PLA_RIBBONS.map((r) => [r, ['pla']])),
  ...Object.fromEntries(SV_RIBBONS.map((r) => [r, ['sv']])),
  努力奖章: ['swsh', 'bdsp', 'sv'],
  好友奖章: ['swsh', 'bdsp', 'sv'],
  级别对战大师奖章: ['swsh', 'sv'],
  对战塔大师奖章: ['bdsp', 'swsh'],
};

const GAME_DEXES: Record<string, readonly string[]> = {
  swsh: ['galar', 'isle_of_armor', 'crown_tundra'],
  pla: ['hisui'],
  sv: ['paldea', 'kitakami', 'blueberry'],
};

/** Whether a species can reach a Switch game whose ribbons it would need. */
export function speciesReachesGame(gameKey: string, speciesId: number, dexes: DexMembership): boolean {
  if (gameKey === 'bdsp') return speciesId >= 1 && speciesId <= 493;
  return (GAME_DEXES[gameKey] ?? []).some((key) => dexes.get(key)?.has(speciesId));
}

/** A ribbon is reachable when it has no requirement or the species reaches one of its games. */
export function ribbonReachable(ribbon: string, speciesId: number, dexes: DexMembership): boolean {
  const needs = RIBBON_REQUIREMENT[ribbon];
  return !needs || needs.some((g) => speciesReachesGame(g, speciesId, dexes));
}

/** Whether a card may hold ribbons at all. */
export function ribbonsAllowed(versionKey: string, work: string, goMode: string): boolean {
  if (versionKey === 'za' || normalizeWork(work) === GAME_ZA) return false;
  if (normalizeWork(work) === GAME_GO && goMode !== 'transferred') return false;
  return true;
}

/** Default platform group of the ribbon picker. */
export function defaultRibbonGroup(versionKey: string, work: string): string {
  const forced = cardVersion(versionKey)?.ribbonGroup;
  if (forced) return forced;
  const switchVersion = cardVersion(versionKey)?.platform === 'NS';
  return switchVersion || isSwitchGame(work) ? 'ns' : '';
}

const ROMAN = ['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX'];
const CN_DIGITS = '一二三四五六七八九';

/** "第三世代" → 3 (0 when not a generation name). */
export function generationNumberOf(text: unknown): number {
  if (typeof text !== 'string') return 0;
  const m = /第(.)世代/.exec(text);
  if (!m) return Number(text) || 0;
  return CN_DIGITS.indexOf(m[1]) + 1;
}

export function romanGeneration(n: number): string {
  return ROMAN[n - 1] ?? '';
}

/** The generation filters of the picker: Switch games see only generations 8 and 9. */
export function ribbonGenerationFilters(work: string, ribbons: readonly { first_generation?: string }[]): number[] {
  const gens = new Set(ribbons.map((r) => generationNumberOf(r.first_generation)).filter((n) => n > 0));
  const list = [...gens].sort((a, b) => a - b);
  return isSwitchGame(work) ? list.filter((n) => n >= 8) : list;
}

// ---- Images -----------------------------------------------------------------

export interface ImageOption {
  key: string;
  formIndex: number;
  mode: string;
  image: string;
  label: string;
}

/** The HOME variant code of a model image (its code field, else "HOME_003M.png" → "M"). */
export function modelImageCode(image: ModelImage): string {
  return imageVariantCode(image as LoaderModelImage);
}

/** A form's HOME variant code: its own, else the form-code table, else from the words of its slug. */
export function formHomeCode(form: FormRecord, speciesSlug: string): string {
  return homeVariantCode(form, speciesSlug);
}

/** The HOME model image of a form in a mode, by the fallback order of modes and codes; '' when none. */
export function homeImageOf(models: readonly ModelImage[], code: string, mode: string): string {
  return loaderHomeImageOf(models as readonly LoaderModelImage[], code, mode as HomeMode);
}

const HOME_MODES: Record<string, string> = {
  home_default: 'default', home_shiny: 'shiny', home_female: 'female', home_female_shiny: 'female_shiny',
};

/** Index image of a form in a mode: its own, else default, shiny, sprite. */
export function indexImageOf(species: SpeciesRecord, form: FormRecord | undefined, mode: string): string {
  const images = form?.images ?? species.images ?? {};
  const isFemaleForm = !!form?.name.endsWith('-female');
  const femaleMode = mode === 'female' || mode === 'female_shiny';
  const own = (images as Record<string, string | undefined>)[mode];
  if (own) return own;
  if (femaleMode || isFemaleForm) {
    const fromSpecies = (species.images as Record<string, string | undefined> | undefined)?.[mode.includes('shiny') ? 'female_shiny' : 'female'];
    if (fromSpecies) return fromSpecies;
  }
  return images.default || images.shiny || images.sprite || '';
}

/** A form's display name: its Chinese name (`form_zh` of the species index), else 默认 for the first form, else its slug suffix. */
export function formDisplayName(species: SpeciesRecord, formIndex: number): string {
  const form = species.forms?.[formIndex];
  if (!form) return '默认';
  if (form.form_zh) return form.form_zh;
  if (form.name_zh) return form.name_zh;
  if (formIndex === 0 || form.is_default) return '默认';
  return form.name.startsWith(`${species.name_en}-`) ? form.name.slice(species.name_en.length + 1) : form.name;
}

export interface ImageChoiceInput {
  species: SpeciesRecord;
  models: readonly ModelImage[];
  gender: string;
  shiny: string;
  /** Only these form indexes (a sub-dex's forms plus cosmetic ones); all when absent. */
  formIndexes?: readonly number[];
}

/** The image choices of a card: HOME model images whose mode fits its colour and gender. */
export function imageOptions(input: ImageChoiceInput): ImageOption[] {
  const { species, models, gender, shiny } = input;
  if (!gender || !shiny) return [];
  const isShiny = shiny === 'shiny';
  const baseModes = isShiny ? ['home_shiny', 'home_female_shiny'] : ['home_default', 'home_female'];
  const genderDiff = !!species.has_gender_diff && gender !== GENDER_NONE;
  const modes = baseModes.filter((m) => {
    const female = m.includes('female');
    if (genderDiff) return gender === GENDER_FEMALE ? female : !female;
    return !female;
  });
  const forms = species.forms?.length ? species.forms : [{ pokemon_id: species.id, name: species.name_en, is_default: true, images: species.images }];
  const out: ImageOption[] = [];
  forms.forEach((form, formIndex) => {
    if (input.formIndexes && !input.formIndexes.includes(formIndex)) return;
    const code = formHomeCode(form, species.name_en);
    for (const mode of modes) {
      const image = homeImageOf(models, code, HOME_MODES[mode]) || indexImageOf(species, form, isShiny ? 'shiny' : 'default');
      if (!image) continue;
      const label = `${species.name_zh} · ${formDisplayName(species, formIndex)}${isShiny ? ' · 闪光' : ''}`;
      out.push({ key: `${formIndex}:${mode}`, formIndex, mode, image, label });
    }
  });
  return out;
}

/** The current key when still offered, else the preferred form's first option, else the first option. */
export function chooseImage(options: readonly ImageOption[], currentKey: string, preferredFormIndex: number | null): ImageOption | null {
  return options.find((o) => o.key === currentKey)
    ?? (preferredFormIndex !== null ? options.find((o) => o.formIndex === preferredFormIndex) : undefined)
    ?? options[0] ?? null;
}

function comparablePath(path: string): string {
  return path.replace(/\\/g, '/').replace(/^\.?\//, '').replace(/^assets\//, '').replace(/^model_assets\/images_52poke\//, 'model_images_52poke/')
    .replace(/\.(webp|png)$/, '');
}

/** Every image a form owns: its own index images and its HOME model images. */
function formImages(species: SpeciesRecord, models: readonly ModelImage[], form: FormRecord): Set<string> {
  const set = new Set<string>();
  for (const v of Object.values(form.images ?? {})) if (v) set.add(comparablePath(v));
  const code = formHomeCode(form, species.name_en);
  for (const m of models) if (m.local && modelImageCode(m) === code) set.add(comparablePath(m.local));
  return set;
}

/**
 * The form index that owns a stored image, when the key's index points at a
 * form that does not own it; null when the key is right or no form owns it.
 */
export function repairFormIndex(species: SpeciesRecord, models: readonly ModelImage[], iconKey: string, iconImage: string): number | null {
  const forms = species.forms ?? [];
  if (!forms.length || !iconKey || !iconImage) return null;
  const wanted = comparablePath(iconImage);
  const index = formIndexOfIconKey(iconKey);
  const current = forms[index];
  if (current && formImages(species, models, current).has(wanted)) return null;
  const owner = forms.findIndex((f) => formImages(species, models, f).has(wanted));
  return owner >= 0 && owner !== index ? owner : null;
}

/** Species with a default form style when nothing else names one. */
export const DEFAULT_FORM_STYLES: Readonly<Record<number, string>> = {
  978: '上弓的样子',
  666: '花园花纹',
};

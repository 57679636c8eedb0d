// The rules of the games view, free of the DOM: which titles get a game card,
// what each card counts, how the cards sort and filter, and how a figure is
// written on a card face.

import {
  GAMES, GAME_GO, GAME_HOME, gameGeneration, gameInfo, gamePlatform, gameSortIndex, normalizeWork, platformLabel,
  type Platform,
} from '../../shared/rules';

export const SORT_ADDED = 'added';
export const SORT_GEN_ASC = 'gen-asc';
export const SORT_GEN_DESC = 'gen-desc';
export type GamesSort = typeof SORT_ADDED | typeof SORT_GEN_ASC | typeof SORT_GEN_DESC;

export const SORT_OPTIONS: readonly { value: GamesSort; label: string }[] = [
  { value: SORT_ADDED, label: '按添加顺序' },
  { value: SORT_GEN_ASC, label: '世代 从早到晚' },
  { value: SORT_GEN_DESC, label: '世代 从晚到早' },
];

/** The bucket of cards that name no game. */
export const UNKNOWN_WORK = '未知作品';
export const PLAY_HOURS_MAX = 29999;
/** A figure above this is written as this with a small "+". */
export const STAT_SHOWN_MAX = 9999;
/** A title wider than this (CJK characters count 2) is set smaller. */
export const TITLE_LONG_WIDTH = 13;

/** The 41 titles a card can stand for: the 39 main-series games, HOME, GO. */
export const KNOWN_TITLES: readonly string[] = GAMES.map((g) => g.name);
const KNOWN = new Set(KNOWN_TITLES);

export function isKnownTitle(title: string): boolean {
  return KNOWN.has(title);
}

/** What the view reads of one save. */
export interface SaveLike {
  id: string;
  label: string;
  hours: number;
}

/** The saves store as the view reads it: title → saves and default ID, in stored order. */
export type SavesByTitle = Readonly<Record<string, { ids: readonly SaveLike[]; defaultId: string }>>;

/** What the view reads of one edit card. */
export interface CardLike {
  work?: unknown;
  shiny?: unknown;
}

/** The titles with at least one save, in the store's order; GO follows HOME. */
export function registeredTitles(saves: SavesByTitle): string[] {
  const titles: string[] = [];
  for (const [title, entry] of Object.entries(saves)) {
    if (!entry?.ids?.length || titles.includes(title)) continue;
    titles.push(title);
    if (title === GAME_HOME && !titles.includes(GAME_GO)) titles.push(GAME_GO);
  }
  return titles;
}

export interface TitleSetInput {
  saves: SavesByTitle;
  cards: readonly CardLike[];
  showAll: boolean;
  /** A title another page asked to show, '' for none. */
  reveal: string;
}

/**
 * The titles that get a game card: the registered ones (GO with HOME), GO when
 * a card is in GO, every known title with show-all, and the revealed title
 * when it is a known one. A title that only occurs on cards gets no card.
 */
export function titlesWithCards(input: TitleSetInput): string[] {
  const set = new Set(registeredTitles(input.saves));
  if (input.cards.some((card) => normalizeWork(card.work) === GAME_GO)) set.add(GAME_GO);
  if (input.showAll) for (const title of KNOWN_TITLES) set.add(title);
  if (input.reveal && isKnownTitle(input.reveal)) set.add(input.reveal);
  return [...set];
}

export interface TitleCounts {
  cards: number;
  shiny: number;
}

/**
 * Cards per (normalised) title and how many of them are shiny; a card with no
 * game goes under 未知作品. `counted` leaves out the cards that count nowhere.
 */
export function countCardsByTitle(cards: readonly CardLike[], counted: (card: CardLike) => boolean = () => true): Map<string, TitleCounts> {
  const counts = new Map<string, TitleCounts>();
  for (const card of cards) {
    if (!counted(card)) continue;
    const title = normalizeWork(card.work) || UNKNOWN_WORK;
    const entry = counts.get(title) ?? { cards: 0, shiny: 0 };
    entry.cards += 1;
    if (card.shiny === 'shiny') entry.shiny += 1;
    counts.set(title, entry);
  }
  return counts;
}

/** The saves a title's card shows: GO shows those of HOME. */
export function savesOfTitle(saves: SavesByTitle, title: string): { ids: readonly SaveLike[]; defaultId: string } {
  const entry = saves[title === GAME_GO ? GAME_HOME : title];
  return entry?.ids?.length ? entry : { ids: [], defaultId: '' };
}

function clampedHours(value: unknown): number {
  const n = Math.floor(Number(value));
  return Number.isFinite(n) ? Math.max(0, Math.min(PLAY_HOURS_MAX, n)) : 0;
}

/** Play time of a title: its saves' hours, each floored and clamped to 0–29999, summed. */
export function playHours(saves: readonly SaveLike[]): number {
  return saves.reduce((sum, save) => sum + clampedHours(save.hours), 0);
}

// ---- sorting -----------------------------------------------------------------

/** Catalogue order: the 39 titles, HOME, GO, then any other title. */
function catalogueCompare(a: string, b: string): number {
  return gameSortIndex(a) - gameSortIndex(b);
}

/**
 * Sorts the titles. "added": by the position of the title among the
 * registered titles in the saves store's order (GO takes HOME's), titles
 * without saves after them. "gen-asc" / "gen-desc": by generation, titles
 * without one last; within a generation catalogue order, reversed for
 * "gen-desc". Every remaining tie falls back to catalogue order.
 */
export function sortTitles(titles: readonly string[], sort: GamesSort, saves: SavesByTitle): string[] {
  const list = [...titles];
  if (sort === SORT_ADDED) {
    const order = Object.keys(saves).filter((title) => saves[title]?.ids?.length);
    const position = (title: string): number => {
      const index = order.indexOf(title === GAME_GO ? GAME_HOME : title);
      return index < 0 ? Number.POSITIVE_INFINITY : index;
    };
    return list.sort((a, b) => {
      const pa = position(a);
      const pb = position(b);
      return pa === pb ? catalogueCompare(a, b) : pa < pb ? -1 : 1;
    });
  }
  const descending = sort === SORT_GEN_DESC;
  return list.sort((a, b) => {
    const ga = gameGeneration(a);
    const gb = gameGeneration(b);
    if (ga === null || gb === null) return (ga === null ? 1 : 0) - (gb === null ? 1 : 0) || catalogueCompare(a, b);
    if (ga !== gb) return descending ? gb - ga : ga - gb;
    return descending ? catalogueCompare(b, a) : catalogueCompare(a, b);
  });
}

export function readSort(value: unknown): GamesSort {
  return value === SORT_GEN_ASC || value === SORT_GEN_DESC ? value : SORT_ADDED;
}

// ---- filters -----------------------------------------------------------------

/** Platform chips: the code a chip matches and its label. */
export const PLATFORM_CHIPS: readonly { code: Platform; label: string }[] = (
  ['GB', 'GBC', 'GBA', 'NDS', '3DS', 'SWITCH', 'SWITCH 2', 'APP', 'MOBILE'] as Platform[]
).map((code) => ({ code, label: platformLabel(code) }));

const ROMAN = ['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX'];

/** Generation chips: "1" … "9" (shown as I … IX), then HOME and GO, which match only themselves. */
export const GENERATION_CHIPS: readonly { value: string; label: string }[] = [
  ...ROMAN.map((label, i) => ({ value: String(i + 1), label })),
  { value: GAME_HOME, label: 'HOME' },
  { value: GAME_GO, label: 'GO' },
];

export interface GamesFilters {
  favoritesOnly: boolean;
  /** A platform code, '' for all. */
  platform: string;
  /** "1" … "9", HOME or GO, '' for all. */
  generation: string;
  /** One title, '' for all. */
  title: string;
}

export const NO_FILTERS: Readonly<GamesFilters> = Object.freeze({ favoritesOnly: false, platform: '', generation: '', title: '' });

export function anyFilterActive(filters: GamesFilters): boolean {
  return filters.favoritesOnly || !!filters.platform || !!filters.generation || !!filters.title;
}

export interface FilterContext {
  registered: ReadonlySet<string>;
  isFavorite(title: string): boolean;
}

/** Applies every filter at once (after sorting, so the order stays). */
export function filterTitles(titles: readonly string[], filters: GamesFilters, ctx: FilterContext): string[] {
  return titles.filter((title) => {
    if (filters.favoritesOnly && !(ctx.registered.has(title) && ctx.isFavorite(title))) return false;
    if (filters.platform && gamePlatform(title) !== filters.platform) return false;
    if (filters.title && title !== filters.title) return false;
    if (filters.generation) {
      if (filters.generation === GAME_HOME || filters.generation === GAME_GO) return title === filters.generation;
      if (String(gameGeneration(title) ?? '') !== filters.generation) return false;
    }
    return true;
  });
}

/** The titles of the title select: registered first, then by generation (none last), then catalogue order. */
export function titleSelectOptions(titles: readonly string[], registered: ReadonlySet<string>): string[] {
  const rank = (title: string): [number, number, number] => [
    registered.has(title) ? 0 : 1,
    gameGeneration(title) ?? Number.POSITIVE_INFINITY,
    gameSortIndex(title),
  ];
  return [...titles].sort((a, b) => {
    const ra = rank(a);
    const rb = rank(b);
    return (ra[0] - rb[0]) || (ra[1] === rb[1] ? 0 : ra[1] < rb[1] ? -1 : 1) || (ra[2] - rb[2]);
  });
}

/** The stepper's next value: one step through ['', ...options] with wrap-around. */
export function stepTitle(options: readonly string[], current: string, step: 1 | -1): string {
  const values = ['', ...options];
  const index = Math.max(0, values.indexOf(current));
  return values[(index + step + values.length) % values.length];
}

// ---- the card face -------------------------------------------------------------

export interface StatText {
  /** The digits shown (at most 9999). */
  text: string;
  /** A small "+" before the suffix: the value is above 9999. */
  plus: boolean;
  /** Drawn dimmed: the value is 0. */
  dim: boolean;
  /** The full value for four or more digits, else ''. */
  tooltip: string;
}

export function formatStat(value: number, suffix = ''): StatText {
  const n = Math.max(0, Math.floor(Number(value) || 0));
  return {
    text: String(Math.min(n, STAT_SHOWN_MAX)),
    plus: n > STAT_SHOWN_MAX,
    dim: n === 0,
    tooltip: n >= 1000 ? `${n}${suffix}` : '',
  };
}

/** Display width of a title: a character from U+2E80 on counts 2, others 1. */
export function titleWidth(title: string): number {
  let width = 0;
  for (const ch of title) width += (ch.codePointAt(0) ?? 0) >= 0x2e80 ? 2 : 1;
  return width;
}

export function isLongTitle(title: string): boolean {
  return titleWidth(title) > TITLE_LONG_WIDTH;
}

/** "第 {n} 世代", "HOME", "GO" or "未分世代". */
export function generationBadge(title: string): string {
  if (title === GAME_HOME) return 'HOME';
  if (title === GAME_GO) return 'GO';
  const gen = gameGeneration(title);
  return gen === null ? '未分世代' : `第 ${gen} 世代`;
}

const PLATFORM_COLORS: Partial<Record<Platform, string>> = {
  GB: '#8a8a80', GBC: '#7a4fb8', GBA: '#4b3fa0', NDS: '#5f6b78', '3DS': '#c8323c', SWITCH: '#e60012', 'SWITCH 2': '#e60012',
  APP: '#22a9b8', MOBILE: '#2f86d6',
};

const HOME_ACCENT = '#5fc28a';
const FALLBACK_ACCENT = '#8a8f99';

/** A card's accent colour: HOME's own, else the title's colour. */
export function accentColor(title: string): string {
  if (title === GAME_HOME) return HOME_ACCENT;
  return gameInfo(title)?.color ?? FALLBACK_ACCENT;
}

/** The platform badge: its short label ("PKMN" without a platform) and colour. */
export function platformBadge(title: string): { label: string; color: string } {
  const platform = gamePlatform(title);
  if (!platform) return { label: 'PKMN', color: accentColor(title) };
  return { label: platformLabel(platform), color: PLATFORM_COLORS[platform] ?? accentColor(title) };
}

/** The word for the saves of a title's card: "HOME ID" on GO, else "训练家 ID". */
export function idWord(title: string): string {
  return title === GAME_GO ? 'HOME ID' : '训练家 ID';
}

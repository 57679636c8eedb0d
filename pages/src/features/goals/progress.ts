// What a goal is measured on and how far it is: every source form ("pick:",
// "dex:", "special:", with a sub-group or a card filter rule, "game:", "gen:",
// "marks", "ribbons"), its name, part, total and the species still missing.
// Pure: the caller passes the dex records, the counted cards and the names.

import { cardVersion, versionOfGame, type EditCard } from '../../shared/rules';
import { cardPassesRule, ruleSummary, type RuleCardFacts } from '../custom-cards/binder/advanced';
import { CHALLENGES, challengeLights, isShinyCard, modelDexOf, NATIONAL_DEX, type DexRecord, type DexTab } from '../dex';
import { baseSource, GOAL_TAB_LABELS, isPickSource, wantOf, type Goal, type GoalTab } from './record';

export interface ProgressContext {
  /** A dex record by key (regional or special); null when the dex no longer exists. */
  record(key: string, options: { challenges: boolean; activity?: string }): DexRecord | null;
  /** The counted (complete) edit cards. */
  cards: readonly EditCard[];
  /** What the card filter rule reads of a card. */
  ruleFacts(card: EditCard): RuleCardFacts;
  ballLabel?(key: string): string;
  /** Every mark, and every ribbon that is not a mark, by name. */
  markNames: readonly string[];
  ribbonNames: readonly string[];
  /** The card versions that have a counter board. */
  counterVersions: ReadonlySet<string>;
}

export interface GoalSub {
  key: string;
  name: string;
  part: number;
  total: number;
}

export interface GoalProgress {
  name: string;
  part: number;
  total: number;
  /** Species still needed, in dex order without duplicates (empty for marks and ribbons). */
  missing: number[];
  /** Marks or ribbons still needed. */
  missingNames: string[];
  unit: '只' | '个';
  /** The card version whose counter board can hunt the missing species, or ''. */
  counterVersion: string;
  lit: ReadonlySet<number>;
  picks?: number[];
  have?: Map<number, number>;
  subs?: GoalSub[];
  reached: boolean;
  /** The wall the goal was planned on (to reopen it for editing), when it has one. */
  wall?: { key: string; tab: GoalTab; extra?: string; activity?: string };
  /** The wall's name and the condition, as the planning toasts word them. */
  wallName: string;
  condition: string;
}

/** The regional dexes of each game goal. */
export const GAME_DEXES: Readonly<Record<string, readonly string[]>> = Object.freeze({
  lgpe: ['kanto'], bdsp: ['sinnoh'], swsh: ['galar', 'isle_of_armor', 'crown_tundra'], pla: ['hisui'],
  sv: ['paldea', 'kitakami', 'blueberry'], za: ['lumiose'],
});

export const GENERATIONS: readonly { label: string; from: number; to: number }[] = [
  { label: 'I', from: 1, to: 151 }, { label: 'II', from: 152, to: 251 }, { label: 'III', from: 252, to: 386 },
  { label: 'IV', from: 387, to: 493 }, { label: 'V', from: 494, to: 649 }, { label: 'VI', from: 650, to: 721 },
  { label: 'VII', from: 722, to: 809 }, { label: 'VIII', from: 810, to: 905 }, { label: 'IX', from: 906, to: 1025 },
];

export function generationOf(label: string): { label: string; from: number; to: number } | null {
  const digits = /^\d+$/.test(label) ? Number(label) : 0;
  return GENERATIONS.find((g, i) => g.label === label.toUpperCase() || digits === i + 1) ?? null;
}

const RULE_TEXT_MAX = 36;

export function cutText(text: string, max = RULE_TEXT_MAX): string {
  const chars = [...text];
  return chars.length > max ? `${chars.slice(0, max).join('')}…` : text;
}

/** The dex name without its trailing "图鉴" (the game goal's name lists them). */
function shortDexName(name: string): string {
  return name.replace(/图鉴$/, '');
}

/** What a source measures: the species in order, which are lit, and the cards that count per species. */
interface Pool {
  name: string;
  wallName: string;
  condition: string;
  entries: readonly number[];
  lit: ReadonlySet<number>;
  total: number;
  /** Cards that count for each species (a "pick:" goal counts one per card up to the wanted number). */
  cardsOf(speciesId: number): number;
  counterVersion: string;
  subs?: GoalSub[];
  wall?: GoalProgress['wall'];
}

const countCache = new WeakMap<readonly EditCard[], Map<string, Map<number, number>>>();

/**
 * Cards per species among those `keep` accepts. Goals on the same wall count the
 * same card list with the same filter: `label` names the filter so the count is
 * made once per list (the lists are the dex records', replaced when they change).
 */
function countBySpecies(cards: readonly EditCard[], keep: (card: EditCard) => boolean, label = ''): Map<number, number> {
  const byLabel = label ? countCache.get(cards) ?? new Map<string, Map<number, number>>() : null;
  const hit = byLabel?.get(label);
  if (hit) return hit;
  const out = new Map<number, number>();
  for (const card of cards) if (keep(card)) out.set(card.pokemonId, (out.get(card.pokemonId) ?? 0) + 1);
  if (byLabel) {
    byLabel.set(label, out);
    countCache.set(cards, byLabel);
  }
  return out;
}

function counterVersionOfDex(key: string, ctx: ProgressContext): string {
  if (key === NATIONAL_DEX) return '';
  for (const version of ctx.counterVersions) {
    const v = cardVersion(version);
    if (v?.regionalDexes.some((d) => modelDexOf(d) === key)) return version;
  }
  return '';
}

function litCount(entries: readonly number[], lit: ReadonlySet<number>): number {
  let n = 0;
  for (const id of entries) if (lit.has(id)) n += 1;
  return n;
}

/** The tab of a wall a goal reads: the goal's own when the wall has it, else the wall's first. */
export function tabFor(record: DexRecord, tab: GoalTab): DexTab {
  return record.tabs.find((t) => t.kind === tab) ?? record.tabs[0];
}

function cardsLighting(record: DexRecord, tab: DexTab): (card: EditCard) => boolean {
  if (tab.kind === 'shiny') return isShinyCard;
  if (tab.kind === 'mixed') return (card) => record.shinyLocked.has(card.pokemonId) || isShinyCard(card);
  return () => true;
}

function wallPool(record: DexRecord, goal: Goal, ctx: ProgressContext): Pool | null {
  const wall = { key: record.key, tab: goal.tab, ...(goal.extra ? { extra: goal.extra } : {}), ...(goal.activity ? { activity: goal.activity } : {}) };
  const counterVersion = record.kind === 'special' ? (record.version && ctx.counterVersions.has(record.version) ? record.version : '') : counterVersionOfDex(record.key, ctx);
  if (goal.rule) {
    const rule = goal.rule;
    const passing = record.cards.filter((card) => cardPassesRule(rule, card, ctx.ruleFacts(card)));
    const counts = countBySpecies(passing, () => true);
    const lit = new Set(counts.keys());
    const entries = record.entries.map((e) => e.speciesId).filter((id) => rule.shiny !== 'shiny' || !record.shinyLocked.has(id) || lit.has(id));
    const condition = `筛选：${cutText(ruleSummary(rule, ctx.ballLabel))}`;
    return {
      name: `${record.name} · ${condition}`, wallName: record.name, condition, entries, lit, total: entries.length,
      cardsOf: (id) => counts.get(id) ?? 0, counterVersion, wall,
    };
  }
  if (goal.extra) {
    const row = record.extras.find((x) => x.key === goal.extra);
    if (!row) return null;
    const def = (CHALLENGES[record.key] ?? []).find((d) => d.key === row.key);
    const legend = def?.rule === 'bdsp-legend';
    const source = legend ? ctx.cards : record.cards;
    const counts = countBySpecies(source, (card) => {
      if (!row.lit.has(card.pokemonId)) return false;
      if (legend) return versionOfGame(card.work)?.key === 'bdsp' && (record.shinyLocked.has(card.pokemonId) || isShinyCard(card));
      return !!def && challengeLights(def.rule, card);
    });
    const entries = row.entries.map((e) => e.speciesId);
    return {
      name: `${record.name} · ${row.label}`, wallName: record.name, condition: row.label, entries, lit: row.lit, total: row.total,
      cardsOf: (id) => counts.get(id) ?? 0, counterVersion, wall,
    };
  }
  const tab = tabFor(record, goal.tab);
  const counts = countBySpecies(record.cards, cardsLighting(record, tab), `${record.key}|${tab.kind}`);
  const condition = GOAL_TAB_LABELS[tab.kind];
  return {
    name: `${record.name} · ${condition}`, wallName: record.name, condition, entries: tab.entries, lit: tab.lit, total: tab.total,
    cardsOf: (id) => counts.get(id) ?? 0, counterVersion, wall: { ...wall, tab: tab.kind },
  };
}

function gamePool(game: string, goal: Goal, ctx: ProgressContext): Pool | null {
  const keys = GAME_DEXES[game];
  const version = cardVersion(game);
  if (!keys || !version) return null;
  const records = keys.map((key) => ctx.record(key, { challenges: false })).filter((r): r is DexRecord => !!r);
  if (!records.length) return null;
  const entries: number[] = [];
  const seen = new Set<number>();
  const lit = new Set<number>();
  const cardIds = new Set<string>();
  const counts = new Map<number, number>();
  const subs: GoalSub[] = [];
  for (const record of records) {
    const tab = tabFor(record, goal.tab === 'shiny' ? 'shiny' : 'normal');
    for (const id of tab.entries) if (!seen.has(id)) (seen.add(id), entries.push(id));
    for (const id of tab.lit) lit.add(id);
    const lights = cardsLighting(record, tab);
    for (const card of record.cards) {
      if (cardIds.has(card.id) || !lights(card)) continue;
      cardIds.add(card.id);
      counts.set(card.pokemonId, (counts.get(card.pokemonId) ?? 0) + 1);
    }
    subs.push({ key: record.key, name: record.name, part: litCount(tab.entries, tab.lit), total: tab.total });
  }
  const condition = GOAL_TAB_LABELS[goal.tab === 'shiny' ? 'shiny' : 'normal'];
  const wallName = `${version.label}（${records.map((r) => shortDexName(r.name)).join(' + ')}）`;
  return {
    name: `${wallName}· ${condition}`, wallName, condition, entries, lit, total: entries.length,
    cardsOf: (id) => counts.get(id) ?? 0, counterVersion: ctx.counterVersions.has(game) ? game : '', subs,
  };
}

function generationPool(label: string, goal: Goal, ctx: ProgressContext): Pool | null {
  const gen = generationOf(label);
  if (!gen) return null;
  const shiny = goal.tab === 'shiny';
  const counts = countBySpecies(ctx.cards, (card) => card.pokemonId >= gen.from && card.pokemonId <= gen.to && (!shiny || isShinyCard(card)), `gen|${gen.label}|${shiny}`);
  const entries = Array.from({ length: gen.to - gen.from + 1 }, (_, i) => gen.from + i);
  const condition = GOAL_TAB_LABELS[shiny ? 'shiny' : 'normal'];
  const wallName = `第 ${gen.label} 世代`;
  return {
    name: `${wallName} · ${condition}`, wallName, condition, entries, lit: new Set(counts.keys()), total: entries.length,
    cardsOf: (id) => counts.get(id) ?? 0, counterVersion: '',
  };
}

function basePool(source: string, goal: Goal, ctx: ProgressContext): Pool | null {
  const split = source.indexOf(':');
  const kind = split < 0 ? source : source.slice(0, split);
  const key = split < 0 ? '' : source.slice(split + 1);
  switch (kind) {
    case 'dex':
    case 'special': {
      if (!key) return null;
      const record = ctx.record(key, { challenges: !!goal.extra, activity: goal.activity });
      if (!record || (kind === 'dex') !== (record.kind === 'regional')) return null;
      return wallPool(record, goal, ctx);
    }
    case 'game': return gamePool(key, goal, ctx);
    case 'gen': return generationPool(key, goal, ctx);
    default: return null;
  }
}

/** Marks (or ribbons) any counted card carries, by name. */
function collectedNames(cards: readonly EditCard[], kind: 'marks' | 'ribbons', names: ReadonlySet<string>): Set<string> {
  const out = new Set<string>();
  for (const card of cards) {
    const carried = kind === 'marks'
      ? [...String(card.innateMark ?? '').split('+'), card.sizeMark, ...card.ribbons]
      : card.ribbons;
    for (const raw of carried) {
      const name = String(raw ?? '').trim();
      if (name && names.has(name)) out.add(name);
    }
  }
  return out;
}

function namesProgress(kind: 'marks' | 'ribbons', ctx: ProgressContext): GoalProgress {
  const all = kind === 'marks' ? ctx.markNames : ctx.ribbonNames;
  const have = collectedNames(ctx.cards, kind, new Set(all));
  const total = all.length;
  const part = have.size;
  const name = kind === 'marks' ? '证章收集' : '奖章收集';
  return {
    name, part, total, missing: [], missingNames: all.filter((n) => !have.has(n)), unit: '个', counterVersion: '',
    lit: new Set(), reached: part >= Math.max(total, 1), wallName: name, condition: '',
  };
}

/** The species of a "pick:" goal: the picked ones, with `all` also every still missing species of the source not skipped. */
export function pickedSpecies(goal: Goal, entries: readonly number[], lit: ReadonlySet<number>): number[] {
  const skip = new Set(goal.skip ?? []);
  const chosen = new Set((goal.ids ?? []).filter((id) => !skip.has(id)));
  if (goal.all) for (const id of entries) if (!lit.has(id) && !skip.has(id)) chosen.add(id);
  const inOrder = entries.filter((id) => chosen.has(id));
  const rest = [...chosen].filter((id) => !inOrder.includes(id));
  return [...inOrder, ...rest];
}

function pickName(goal: Goal, pool: Pool, n: number): string {
  const base = baseSource(goal.source);
  if (base === `dex:${NATIONAL_DEX}` && !goal.extra && !goal.rule) return `我挑的 ${n} 只 · ${pool.condition}`;
  if (goal.all) return `${pool.name} · 全部未拥有 ${n} 只`;
  return `${pool.name} · 挑 ${n} 只`;
}

/** A goal's progress, or null when its source no longer exists. */
export function goalProgress(goal: Goal, ctx: ProgressContext): GoalProgress | null {
  const base = baseSource(goal.source);
  if (base === 'marks' || base === 'ribbons') return isPickSource(goal.source) ? null : namesProgress(base, ctx);
  const pool = basePool(base, goal, ctx);
  if (!pool) return null;
  const common = { unit: '只' as const, counterVersion: pool.counterVersion, lit: pool.lit, wallName: pool.wallName, condition: pool.condition, missingNames: [] };
  if (!isPickSource(goal.source)) {
    const part = litCount(pool.entries, pool.lit);
    const missing = pool.entries.filter((id) => !pool.lit.has(id));
    return {
      ...common, name: pool.name, part, total: pool.total, missing, reached: part >= Math.max(pool.total, 1),
      ...(pool.subs ? { subs: pool.subs } : {}), ...(pool.wall ? { wall: pool.wall } : {}),
    };
  }
  const picks = pickedSpecies(goal, pool.entries, pool.lit);
  const have = new Map<number, number>();
  let part = 0;
  let total = 0;
  const missing: number[] = [];
  for (const id of picks) {
    const want = wantOf(goal, id);
    const cards = pool.cardsOf(id);
    const got = cards > 0 ? cards : pool.lit.has(id) ? 1 : 0;
    have.set(id, got);
    total += want;
    part += Math.min(got, want);
    if (got < want) missing.push(id);
  }
  return {
    ...common, name: pickName(goal, pool, picks.length), part, total, missing, picks, have,
    reached: part >= Math.max(total, 1), ...(pool.subs ? { subs: pool.subs } : {}), ...(pool.wall ? { wall: pool.wall } : {}),
  };
}

/** The species still missing under a source and tab (what planning mode shows), in wall order. */
export function missingUnder(goal: Goal, ctx: ProgressContext): number[] {
  const pool = basePool(baseSource(goal.source), goal, ctx);
  return pool ? pool.entries.filter((id) => !pool.lit.has(id)) : [];
}

/** How many cards already count for each species of a source (planning's lower bound on a wanted number). */
export function haveUnder(goal: Goal, ctx: ProgressContext): (speciesId: number) => number {
  const pool = basePool(baseSource(goal.source), goal, ctx);
  return (id) => {
    if (!pool) return 0;
    const cards = pool.cardsOf(id);
    return cards > 0 ? cards : pool.lit.has(id) ? 1 : 0;
  };
}

// Hunts for the statistics: every complete edit card not made from a counter
// card, and every finished counter card that a complete edit card links to.

import { formatOneIn, huntLuck, type HuntLuck } from '../shiny-odds/engine';
import {
  counterMiniGameLabel,
  counterModeLabel,
  counterPrimaryRow,
  parseCounterKey,
  type CounterCard,
  type CounterCardsMap,
} from '../counter';
import type { EditCard } from '../../shared/rules/cards';
import { formatMultiple, formatThousands } from '../counter-board/format';

export interface Hunt {
  kind: 'card' | 'counter';
  id: string;
  pokemonId: number;
  name: string;
  at: number | null;
  count: number;
  durationMin: number;
  odds: number | null;
  source: string;
  linkedCardId: string;
  version?: string;
  mode?: string;
  target?: number;
}

export interface HuntInputs {
  editCards: readonly EditCard[];
  counterCards: CounterCardsMap;
  isIncomplete(card: EditCard): boolean;
  speciesName(id: number): string;
  /** The current odds of a game and mode, for hunts finished before odds were kept. */
  currentOdds(version: string, mode: string, primaryRowId: string): number | null;
}

export function cardTime(value: unknown): number | null {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string' && value) {
    const n = /^\d+$/.test(value) ? Number(value) : Date.parse(value);
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

function counterName(card: CounterCard, pokemonId: number, speciesName: (id: number) => string): string {
  return card.cardName || speciesName(pokemonId);
}

function cardHunt(card: EditCard, inputs: HuntInputs): Hunt {
  return {
    kind: 'card', id: card.id, pokemonId: card.pokemonId, name: card.nameZh || inputs.speciesName(card.pokemonId),
    at: cardTime(card.createdAt), count: 0, durationMin: 0, odds: null, source: '编辑卡', linkedCardId: card.id,
  };
}

function canonicalCounterKey(card: EditCard): string {
  const key = card.fromCounter ? parseCounterKey(card.fromCounter) : null;
  return key ? `${key.version}::${key.mode}::${key.target}` : '';
}

function earliestCard(cards: readonly EditCard[]): EditCard {
  return cards.slice().sort((a, b) => (cardTime(a.createdAt) ?? Infinity) - (cardTime(b.createdAt) ?? Infinity))[0];
}

/**
 * All hunts, newest first (hunts without a time last). An edit card made from
 * a counter card counts through that card once it is finished (one hunt per
 * counter card) and not while the hunt is open again; when the counter card
 * is gone (deleted from the board), its complete edit cards still are one
 * hunt, of kind card, so a finished hunt never drops out of the figures.
 */
export function huntList(inputs: HuntInputs): Hunt[] {
  const complete = inputs.editCards.filter((c) => !inputs.isIncomplete(c));
  const hunts: Hunt[] = [];
  const linked = new Map<string, EditCard[]>();
  for (const card of complete) {
    const counter = canonicalCounterKey(card);
    if (!counter) {
      hunts.push(cardHunt(card, inputs));
      continue;
    }
    const list = linked.get(counter) ?? [];
    list.push(card);
    linked.set(counter, list);
  }
  for (const [key, links] of linked) {
    const card = inputs.counterCards[key];
    const parts = parseCounterKey(key);
    const earliest = earliestCard(links);
    if (!card) {
      hunts.push(cardHunt(earliest, inputs));
      continue;
    }
    if (!card.goal?.done || !parts) continue;
    const row = counterPrimaryRow(card);
    const count = card.goal.doneCount ?? row?.count ?? 0;
    const odds = card.goal.doneOdds ?? (row ? inputs.currentOdds(parts.version, parts.mode, row.id) : null);
    const pokemonId = earliest.pokemonId;
    hunts.push({
      kind: 'counter', id: key, pokemonId, name: counterName(card, pokemonId, inputs.speciesName),
      at: card.goal.doneAt ?? null, count, durationMin: card.goal.doneDurationMin ?? 0,
      odds: odds !== null && odds >= 1 ? odds : null,
      source: `${counterMiniGameLabel(parts.version)}·${counterModeLabel(parts.mode, parts.version)}`,
      linkedCardId: earliest.id, version: parts.version, mode: parts.mode, target: parts.target,
    });
  }
  return hunts.sort((a, b) => (b.at ?? -Infinity) - (a.at ?? -Infinity));
}

export interface HuntSummary {
  hunts: number;
  encounters: number;
  cards: number;
  counters: number;
  withCounts: number;
  average: number;
  luckiest: number | null;
  unluckiest: number | null;
}

export function huntSummary(hunts: readonly Hunt[]): HuntSummary {
  const counted = hunts.filter((h) => h.count > 0);
  const encounters = counted.reduce((sum, h) => sum + h.count, 0);
  return {
    hunts: hunts.length,
    encounters,
    cards: hunts.filter((h) => h.kind === 'card').length,
    counters: hunts.filter((h) => h.kind === 'counter').length,
    withCounts: counted.length,
    average: counted.length ? encounters / counted.length : 0,
    luckiest: counted.length ? Math.min(...counted.map((h) => h.count)) : null,
    unluckiest: counted.length ? Math.max(...counted.map((h) => h.count)) : null,
  };
}

export function huntCount(hunts: readonly Hunt[]): { total: number; encounters: number } {
  const s = huntSummary(hunts);
  return { total: s.hunts, encounters: s.encounters };
}

export function luckOf(hunt: Hunt): HuntLuck | null {
  return hunt.odds !== null ? huntLuck(hunt.count, hunt.odds) : null;
}

export function huntDotTitle(hunt: Hunt, luck: HuntLuck): string {
  return `${hunt.name}：${formatThousands(hunt.count)} 次（闪率 ${formatOneIn(hunt.odds ?? 0, { grouped: true })}，期望的 ${formatMultiple(luck.multiple)} 倍）· ${luck.text}`;
}

export const HUNT_LIST_MAX = 50;

export interface ArchivedGoalEntry {
  name: string;
  at: number | null;
}

export type RecentHuntEntry = { kind: 'hunt'; hunt: Hunt; index: number } | { kind: 'goal'; goal: ArchivedGoalEntry };

/**
 * "最近的狩猎": hunts (newest first, as huntList gives them) and archived
 * goals merged by time, newest first, entries without a time last; at most
 * `max`. `index` is the hunt's place in the given list.
 */
export function recentHuntEntries(hunts: readonly Hunt[], goals: readonly ArchivedGoalEntry[], max = HUNT_LIST_MAX): RecentHuntEntry[] {
  const entries: { entry: RecentHuntEntry; at: number | null; order: number }[] = [
    ...hunts.map((hunt, index) => ({ entry: { kind: 'hunt' as const, hunt, index }, at: hunt.at, order: index })),
    ...goals.map((goal, i) => ({ entry: { kind: 'goal' as const, goal }, at: goal.at, order: hunts.length + i })),
  ];
  entries.sort((a, b) => (b.at ?? -Infinity) - (a.at ?? -Infinity) || a.order - b.order);
  return entries.slice(0, Math.max(0, max)).map((e) => e.entry);
}
export const HUNT_EMPTY_TEXT = '还没有狩猎。在「编辑」添加宝可梦卡，或在「计数」里把计数卡标记完成并「记录」成编辑卡，就会自动统计在这里。';

export function huntListFootnote(total: number, goals: number): string {
  return total > HUNT_LIST_MAX ? `只显示最近 50 条，共 ${total} 条（含 ${goals} 条目标达成，目标不计入狩猎数）。` : '';
}

const UNSAFE_NAME = /[\\/:*?"<>|\u0000-\u001f\u007f]/g;

/** "{name}-{count}.png" reduced to a plain base name; "hunt" without a usable name. */
export function huntPictureFileName(name: string, count: number): string {
  let base = String(name ?? '').replace(UNSAFE_NAME, '').replace(/\.{2,}/g, '').trim().replace(/^\.+/, '');
  if (!base) base = 'hunt';
  return `${base}-${Math.max(0, Math.floor(count) || 0)}.png`;
}

// The live inputs of goal progress: the user's dex records, the counted edit
// cards, the card facts the filter rule reads, the mark and ribbon names and
// the counter boards. Progress is memoised per goal until the collection changes.

import { getDataLookups, MARKS_SHOWN_AS_RIBBONS } from '../../shared/data/lookups';
import { readPref, SINGLE_DEX_PREF } from '../../shared/state/ui-prefs';
import { COUNTER_VERSIONS } from '../counter';
import { allCards } from '../custom-cards/store';
import { loadGameSaves } from '../custom-cards/game-saves';
import { manualTableText } from '../dex/manual';
import { cardFacts } from '../custom-cards/binder/context';
import { ballLabel } from '../custom-cards/binder/labels';
import { dexRecord } from '../dex';
import { goalProgress, type GoalProgress, type ProgressContext } from './progress';
import type { Goal } from './record';

/**
 * What dex completion and goal progress depend on: the card list, the trainer IDs
 * (completeness), the manual light-ups, the single-dex mode and the reference data.
 * A data-changed signal that touches none of them (a counted encounter) keeps
 * everything computed from them.
 */
export interface CollectionStamp {
  cards: unknown;
  saves: unknown;
  manual: string;
  single: string;
  lookups: unknown;
}

export function collectionStamp(): CollectionStamp {
  return { cards: allCards(), saves: loadGameSaves(), manual: manualTableText(), single: readPref(SINGLE_DEX_PREF), lookups: getDataLookups() };
}

export function sameCollection(a: CollectionStamp | null, b: CollectionStamp): boolean {
  return !!a && a.cards === b.cards && a.saves === b.saves && a.manual === b.manual && a.single === b.single && a.lookups === b.lookups;
}

let counted: { stamp: CollectionStamp; list: ReturnType<typeof allCards> } | null = null;

/** The complete edit cards (incomplete ones count nowhere), kept until the collection changes. */
export function countedCards(): ReturnType<typeof allCards> {
  const stamp = collectionStamp();
  if (!counted || !sameCollection(counted.stamp, stamp)) counted = { stamp, list: allCards().filter((c) => !cardFacts(c).incomplete) };
  return counted.list;
}

let names: { lookups: unknown; marks: string[]; ribbons: string[] } | null = null;

function collectionNames(): { marks: string[]; ribbons: string[] } {
  const lookups = getDataLookups();
  if (!names || names.lookups !== lookups) {
    const marks = [...new Set([...lookups.marks.map((m) => m.name_zh), ...MARKS_SHOWN_AS_RIBBONS])].filter(Boolean);
    const ribbons = lookups.ribbons.filter((r) => r.markFileNumber === undefined && !MARKS_SHOWN_AS_RIBBONS.includes(r.name_zh)).map((r) => r.name_zh).filter(Boolean);
    names = { lookups, marks, ribbons };
  }
  return names;
}

const COUNTER_BOARDS = new Set(COUNTER_VERSIONS);

export function liveProgressContext(): ProgressContext {
  const { marks, ribbons } = collectionNames();
  return {
    record: (key, options) => dexRecord(key, { challenges: options.challenges, ...(options.activity ? { activity: options.activity } : {}) }),
    cards: countedCards(),
    ruleFacts: (card) => cardFacts(card),
    ballLabel,
    markNames: marks,
    ribbonNames: ribbons,
    counterVersions: COUNTER_BOARDS,
  };
}

/** Whether the species list (the reference data) is loaded: goals are judged only then. */
export function speciesLoaded(): boolean {
  return getDataLookups().species.length > 0;
}

let memo = new WeakMap<Goal, GoalProgress | null>();
let memoStamp: CollectionStamp | null = null;

/**
 * A goal's live progress (null: its source no longer exists), memoised per stored
 * record until the collection changes.
 */
export function liveGoalProgress(goal: Goal): GoalProgress | null {
  const stamp = collectionStamp();
  if (!sameCollection(memoStamp, stamp)) {
    memoStamp = stamp;
    memo = new WeakMap();
  }
  if (memo.has(goal)) return memo.get(goal) ?? null;
  const progress = goalProgress(goal, liveProgressContext());
  memo.set(goal, progress);
  return progress;
}

export function dropProgressMemo(): void {
  memo = new WeakMap();
  memoStamp = null;
}

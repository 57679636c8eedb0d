// The live inputs of goal progress: the user's dex records, the counted edit
// cards, the card facts the filter rule reads, the mark and ribbon names and
// the counter boards. Progress is memoised per goal until the data changes.

import { getDataLookups, MARKS_SHOWN_AS_RIBBONS } from '../../shared/data/lookups';
import { DATA_LOADED_EVENT } from '../../shared/data/loader';
import { onDataChanged } from '../../shared/storage';
import { COUNTER_VERSIONS } from '../counter';
import { allCards, cardIsIncomplete } from '../custom-cards/store';
import { cardFacts } from '../custom-cards/binder/context';
import { ballLabel } from '../custom-cards/binder/labels';
import { dexRecord, dexRecords } from '../dex';
import { goalProgress, type GoalProgress, type ProgressContext } from './progress';
import type { Goal } from './record';

let counted: { cards: unknown; list: ReturnType<typeof allCards> } | null = null;

function countedCards(): ReturnType<typeof allCards> {
  const cards = allCards();
  if (!counted || counted.cards !== cards) counted = { cards, list: cards.filter((c) => !cardIsIncomplete(c)) };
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
  return getDataLookups().species.length > 0 && dexRecords().length > 0;
}

let memo = new WeakMap<Goal, GoalProgress | null>();
let memoCards: unknown = null;
let bound = false;

/** A goal's live progress (null: its source no longer exists), memoised per stored record until the data changes. */
export function liveGoalProgress(goal: Goal): GoalProgress | null {
  if (!bound) {
    bound = true;
    onDataChanged(dropProgressMemo);
    if (typeof document !== 'undefined') document.addEventListener(DATA_LOADED_EVENT, dropProgressMemo);
  }
  const cards = allCards();
  if (cards !== memoCards) {
    memoCards = cards;
    memo = new WeakMap();
  }
  if (memo.has(goal)) return memo.get(goal) ?? null;
  const progress = goalProgress(goal, liveProgressContext());
  memo.set(goal, progress);
  return progress;
}

export function dropProgressMemo(): void {
  memo = new WeakMap();
}

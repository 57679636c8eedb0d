// The counter-card record and the records of its stores.

export interface CounterCountRow {
  id: string;
  label: string;
  count: number;
  step: number;
}

export interface CounterNoteRow {
  id: string;
  type: 'note';
  text: string;
}

export type CounterRow = CounterCountRow | CounterNoteRow;

export interface CounterMarkCombo {
  size: string;
  innate: string;
  count: number;
}

export interface CounterGoal {
  text?: string;
  done?: boolean;
  duration?: { value: number; unit: 'min' | 'h' | 'day' };
  markCounts?: Record<string, number>;
  markCombos?: CounterMarkCombo[];
  markDone?: Record<string, true>;
  comboDone?: Record<string, true>;
  doneAt?: number;
  doneCount?: number;
  doneDurationMin?: number;
  doneOdds?: number;
  recorded?: boolean;
  recordedAt?: number;
}

export interface CounterLastReset {
  rows?: Record<string, number>;
  marks?: { counts?: Record<string, number>; combos?: CounterMarkCombo[] };
  mmoDone?: Record<string, string[]>;
}

export interface CounterMmoCombo {
  id: string;
  tail: number;
  front: number[];
  done: string[];
  folded?: true;
}

export interface CounterCard {
  rows: CounterRow[];
  lastReset?: CounterLastReset;
  goal?: CounterGoal;
  markCounts?: Record<string, number>;
  markCombos?: CounterMarkCombo[];
  imageMode?: string;
  regionKey?: string;
  outbreakActivity?: string;
  formIndex?: number;
  cardName?: string;
  groupPrimary?: true;
  mmoWave?: 8 | 9 | 10;
  mmoWave2?: 6 | 7 | 8;
  mmoCombos?: CounterMmoCombo[];
  generatedCards?: Record<string, number>;
  cardSlots?: Record<string, string>;
  alpha?: true;
}

export type CounterCardsMap = Record<string, CounterCard>;

export interface CounterExtraSlot {
  slotSeq: number;
  version: string;
  mode: string;
  pokemonId: number | null;
  pinnedAt?: number;
}

export interface CounterTrashEntry {
  id: string;
  deletedAt: number;
  name: string;
  index: number;
  slot: CounterExtraSlot;
  entry: CounterCard | null;
}

export interface RecentCounterEntry {
  version: string;
  mode: string;
  target: number;
  at: number;
}

export type CounterTemplates = Record<string, string[]>;

export interface HuntLogEntry {
  id: string;
  name: string;
  source: string;
  count: number;
  finishedAt: number;
}

export function isNoteRow(row: CounterRow): row is CounterNoteRow {
  return (row as CounterNoteRow).type === 'note';
}

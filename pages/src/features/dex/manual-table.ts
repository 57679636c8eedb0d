// The manual light-up table, as a value: dex key (normal progress) or dex key + ":shiny"
// → sorted species numbers lit by hand. Normalising and batch changes are pure; the
// store in `manual.ts` reads and writes it.

export type ManualTable = Readonly<Record<string, readonly number[]>>;

function isSpeciesNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value > 0;
}

/** Drops values that are not arrays, keeps positive safe integers, sorted and unique, and omits empty lists. */
export function normaliseManualTable(raw: unknown): Record<string, number[]> {
  const out: Record<string, number[]> = {};
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return out;
  for (const [key, value] of Object.entries(raw as Record<string, unknown>)) {
    if (!key || !Array.isArray(value)) continue;
    const numbers = [...new Set(value.map((v) => (typeof v === 'string' && /^\d+$/.test(v.trim()) ? Number(v) : v)).filter(isSpeciesNumber))]
      .sort((a, b) => a - b);
    if (numbers.length) out[key] = numbers;
  }
  return out;
}

export function manualList(table: ManualTable, key: string): readonly number[] {
  return table[key] ?? [];
}

export interface ManualBatch {
  /** The table key: the dex key, or the dex key + ":shiny". */
  key: string;
  add: readonly unknown[];
  remove: readonly unknown[];
}

export interface BatchLimits {
  /** Species this tab shows: additions outside it are refused. */
  entries: ReadonlySet<number>;
  /** Species lit by cards: they cannot be switched on or off by hand. */
  byCards: ReadonlySet<number>;
}

export interface BatchResult {
  table: Record<string, number[]>;
  added: number[];
  removed: number[];
  /** Additions refused: not a positive safe integer, not an entry of the tab, or lit by a card. */
  refused: unknown[];
}

/**
 * Applies every addition and removal at once: additions must be positive safe integers
 * of the tab's entries not lit by cards; the list stays sorted and an emptied list goes.
 */
export function applyManualBatch(table: ManualTable, batch: ManualBatch, limits: BatchLimits): BatchResult {
  const next = normaliseManualTable(table);
  const current = new Set(next[batch.key] ?? []);
  const added: number[] = [];
  const removed: number[] = [];
  const refused: unknown[] = [];
  for (const value of batch.add) {
    if (!isSpeciesNumber(value) || !limits.entries.has(value) || limits.byCards.has(value)) {
      refused.push(value);
      continue;
    }
    if (!current.has(value)) {
      current.add(value);
      added.push(value);
    }
  }
  for (const value of batch.remove) {
    if (isSpeciesNumber(value) && current.delete(value)) removed.push(value);
  }
  const list = [...current].sort((a, b) => a - b);
  if (list.length) next[batch.key] = list;
  else delete next[batch.key];
  return { table: next, added: added.sort((a, b) => a - b), removed: removed.sort((a, b) => a - b), refused };
}

/** The numbers of a stored table that belong to no dex entry (the health check offers to remove them). */
export function strayManualNumbers(table: ManualTable, entriesOf: (key: string) => ReadonlySet<number> | null): { key: string; numbers: number[] }[] {
  const out: { key: string; numbers: number[] }[] = [];
  for (const [key, list] of Object.entries(table)) {
    const entries = entriesOf(key.endsWith(':shiny') ? key.slice(0, -':shiny'.length) : key);
    const stray = list.filter((n) => !entries?.has(n));
    if (stray.length) out.push({ key, numbers: stray });
  }
  return out;
}

// Benchmark of one counted key press on a full board: N counter cards and M
// edit cards in the page store, the board drawn and one panel open. Each
// press is timed from the key event to the persisted write and the redrawn
// face, panel and taskbar (all synchronous in the handler, so presses that
// arrive faster than frames are never merged or dropped). It runs under Node
// with jsdom (press.bench.ts) or inside the real web engine, where a driver
// calls runCounterPressBenchmark() through the page.

import { COUNTER_CARDS_STORAGE_KEY, COUNTER_EXTRA_SLOTS_STORAGE_KEY, CUSTOM_STORAGE_KEY, readScopedNoMove, scopedKey } from '../../../shared/storage';
import { loadCards } from '../../custom-cards/store';
import { counterState, loadCounterStore } from '../../counter';
import { renderCounterBoard, resetBoardForTests } from '../board-view';
import { onCounterKeyDown } from '../keyboard';
import { openCounterMiniWindow, resetCounterPanelsForTests } from '../panels';

export interface PressBenchResult {
  presses: number;
  medianMs: number;
  p99Ms: number;
  maxMs: number;
  finalCount: number;
  dropped: number;
}

function percentile(sorted: readonly number[], p: number): number {
  if (!sorted.length) return 0;
  return sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)];
}

export function seedBenchStores(storage: Storage, counterCards: number, editCards: number): void {
  const cards: Record<string, unknown> = {};
  const slots: unknown[] = [];
  for (let i = 1; i <= counterCards; i += 1) {
    cards[`sv::fixed_sl::-${i}`] = { rows: [{ id: 'count', label: '次数', count: i % 500, step: 1 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }] };
    slots.push({ slotSeq: i, version: 'sv', mode: 'fixed_sl', pokemonId: (i % 1025) + 1 });
  }
  const edits = Array.from({ length: editCards }, (_, i) => ({
    id: `${1_600_000_000_000 + i}-bench`, createdAt: 1_600_000_000_000 + i, updatedAt: 1_600_000_000_000 + i, pokemonId: (i % 1025) + 1,
    nameZh: `宝可梦${i}`, nameEn: `mon-${i}`, iconKey: '0:default', iconImage: '', work: '朱', gameId: '000123', gender: '雄', shiny: 'shiny',
    ballKey: 'b01', regionalPokedex: '', obtainedDateMode: 'custom', obtainedDate: '2024-05-01', ribbons: [], note: '', fromCounter: '',
  }));
  storage.setItem(scopedKey(COUNTER_CARDS_STORAGE_KEY), JSON.stringify(cards));
  storage.setItem(scopedKey(COUNTER_EXTRA_SLOTS_STORAGE_KEY), JSON.stringify(slots));
  storage.setItem(scopedKey(CUSTOM_STORAGE_KEY), JSON.stringify(edits));
}

export function runCounterPressBenchmark(presses = 500, now: () => number = () => performance.now()): PressBenchResult {
  loadCards();
  loadCounterStore();
  Object.assign(counterState, { counterVersion: 'sv', counterMode: 'fixed_sl', counterCompletionFilter: '', counterQuery: '', counterRegionFilter: '', counterBlankOnly: false });
  resetCounterPanelsForTests();
  resetBoardForTests();
  document.documentElement.dataset.view = 'counter';
  renderCounterBoard();
  const key = 'sv::fixed_sl::-1';
  openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
  const start = (counterState.counterCards[key].rows[0] as { count: number }).count;
  const times: number[] = [];
  for (let i = 0; i < presses; i += 1) {
    const t0 = now();
    onCounterKeyDown(new KeyboardEvent('keydown', { key: ' ', bubbles: true, cancelable: true }));
    times.push(now() - t0);
  }
  const stored = JSON.parse(localStorageText(key)) as number;
  const sorted = times.slice().sort((a, b) => a - b);
  return {
    presses,
    medianMs: percentile(sorted, 0.5),
    p99Ms: percentile(sorted, 0.99),
    maxMs: sorted[sorted.length - 1] ?? 0,
    finalCount: stored,
    dropped: start + presses - stored,
  };
}

/** The count as the page store holds it: the persisted value, not memory. */
function localStorageText(cardKey: string): string {
  const cards = JSON.parse(readScopedNoMove(COUNTER_CARDS_STORAGE_KEY) ?? '{}') as Record<string, { rows: { count: number }[] }>;
  return String(cards[cardKey]?.rows[0]?.count ?? 0);
}

// Bundled by bench/page-store.mjs and run inside the real application's page:
// the same card and counter stores timed on the host's database (to the
// host's acknowledgement of the commit) and on the engine's Web Storage.
import { configureStorage, setStorageScope, scopedKey, CUSTOM_STORAGE_KEY, COUNTER_CARDS_STORAGE_KEY } from '../pages/src/shared/storage';
import { HostBackedStorage } from '../pages/src/shared/storage/host-storage';
import { hostTransport, loadHostSnapshot } from '../pages/src/shared/storage/page-store';
import { addCards, loadCards, resetCardStore } from '../pages/src/features/custom-cards/store';
import { generatedCard } from '../pages/src/features/custom-cards/bench/card-store-bench';
import { counterState, loadCounterStore, saveCounterCards } from '../pages/src/features/counter/store';

interface Bridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  invokeTexts(command: string, args: Record<string, unknown>, texts: string[]): Promise<{ value: unknown; texts: string[] }>;
}
const host = (window as unknown as { carvelleHost: Bridge }).carvelleHost;
const SCOPE = 'bench';
// The stores' change signal goes nowhere: the figures are the store's, not
// the open page's reaction to the benchmark's cards.
const quiet = new EventTarget();

function stats(times: number[]): { median: number; p99: number; max: number } {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], p99: sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.99))], max: sorted[sorted.length - 1] };
}

// The same calls the page store makes: keys and values as texts beside the JSON.
async function hostStorage(): Promise<HostBackedStorage> {
  const invokeTexts = host.invokeTexts.bind(host);
  return new HostBackedStorage(await loadHostSnapshot(invokeTexts), { transport: hostTransport(invokeTexts) });
}

async function clearHostKeys(keys: string[]): Promise<void> {
  await host.invoke('page_store_apply', { changes: keys.map((key) => [key, null]) });
}

const cardsText = (n: number) => JSON.stringify(Array.from({ length: n }, (_, i) => generatedCard(i)));

async function cardsOnHost(n: number): Promise<Record<string, unknown>> {
  const key = `${CUSTOM_STORAGE_KEY}:${SCOPE}`;
  await host.invoke('page_store_apply', { changes: [[key, cardsText(n)]] });
  const t0 = performance.now();
  const storage = await hostStorage();
  const fillMs = performance.now() - t0;
  configureStorage({ storage, events: quiet });
  setStorageScope(SCOPE);
  resetCardStore();
  loadCards();
  const loadMs = performance.now() - t0;
  const adds: number[] = [];
  const saves: number[] = [];
  for (let i = 0; i < 10; i += 1) {
    const t1 = performance.now();
    const result = addCards([generatedCard(n + 1 + i)]);
    if (!result.ok) throw new Error(result.error);
    saves.push(performance.now() - t1);
    await storage.flush();
    adds.push(performance.now() - t1);
  }
  await clearHostKeys([key]);
  return { cards: n, fillMs, loadMs, add: stats(adds), save: stats(saves) };
}

function cardsOnWebStorage(n: number): Record<string, unknown> {
  const key = `${CUSTOM_STORAGE_KEY}:${SCOPE}`;
  try {
    localStorage.setItem(key, cardsText(n));
  } catch (error) {
    return { cards: n, refused: String(error) };
  }
  try {
    const t0 = performance.now();
    configureStorage({ storage: localStorage, events: quiet });
    setStorageScope(SCOPE);
    resetCardStore();
    loadCards();
    const loadMs = performance.now() - t0;
    const adds: number[] = [];
    for (let i = 0; i < 10; i += 1) {
      const t1 = performance.now();
      const result = addCards([generatedCard(n + 1 + i)]);
      if (!result.ok) return { cards: n, loadMs, refused: result.error };
      adds.push(performance.now() - t1);
    }
    return { cards: n, loadMs, add: stats(adds) };
  } finally {
    localStorage.removeItem(key);
  }
}

function counterCards(): Record<string, unknown> {
  const cards: Record<string, unknown> = {};
  for (let i = 1; i <= 1000; i += 1) {
    cards[`sv::fixed_sl::-${i}`] = { rows: [{ id: 'count', label: '次数', count: i % 500, step: 1 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }] };
  }
  return cards;
}

/** One press as the board makes it: a copy of the card with its count raised, then the save. */
function press(): boolean {
  const key = 'sv::fixed_sl::-1';
  const card = counterState.counterCards[key];
  const rows = card.rows.map((row, index) => (index === 0 ? { ...row, count: row.count + 1 } : row));
  return saveCounterCards({ ...counterState.counterCards, [key]: { ...card, rows } }, false);
}

async function pressesOn(storage: Storage, flush: () => Promise<void>, presses: number): Promise<Record<string, unknown>> {
  configureStorage({ storage, events: quiet });
  setStorageScope(SCOPE);
  storage.setItem(scopedKey(COUNTER_CARDS_STORAGE_KEY), JSON.stringify(counterCards()));
  await flush();
  loadCounterStore();
  const before = counterState.counterCards['sv::fixed_sl::-1'].rows[0].count;
  const times: number[] = [];
  for (let i = 0; i < presses; i += 1) {
    const t0 = performance.now();
    if (!press()) throw new Error('a press was not saved');
    await flush();
    times.push(performance.now() - t0);
  }
  const stored = JSON.parse(storage.getItem(scopedKey(COUNTER_CARDS_STORAGE_KEY)) ?? '{}');
  storage.removeItem(scopedKey(COUNTER_CARDS_STORAGE_KEY));
  await flush();
  return { presses, lost: presses - (stored['sv::fixed_sl::-1'].rows[0].count - before), ...stats(times) };
}

(window as unknown as { carvellePageStoreBench: (sizes: number[], presses: number) => Promise<unknown> }).carvellePageStoreBench =
  async (sizes, presses) => {
    // Decorative motion off, as when the window is in the background: the
    // figures are the store's own, not the animation's share of the thread.
    const still = document.createElement('style');
    still.textContent = '*,*::before,*::after{animation:none!important;transition:none!important}';
    document.head.append(still);
    const cards = [];
    for (const n of sizes) cards.push({ host: await cardsOnHost(n), web: cardsOnWebStorage(n) });
    const storage = await hostStorage();
    const counter = {
      host: await pressesOn(storage, () => storage.flush(), presses),
      web: await pressesOn(localStorage, async () => {}, presses),
    };
    return { cards, counter };
  };

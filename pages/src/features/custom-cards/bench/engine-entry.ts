// Bundled by run-in-engine.mjs and executed inside the real web engine.
import { configureStorage, setStorageScope } from '../../../shared/storage';
import { allCards, resetCardStore } from '../store';
import { fillUntilQuota, runCardStoreBenchmark } from './card-store-bench';

function usedChars(): number {
  let used = 0;
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i) ?? '';
    used += key.length + (localStorage.getItem(key) ?? '').length;
  }
  return used;
}

(window as unknown as { carvelleCardBench: (sizes: number[]) => unknown }).carvelleCardBench = (sizes) => {
  const saved = Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]));
  localStorage.clear();
  configureStorage({ storage: localStorage });
  setStorageScope('bench');
  const runs: unknown[] = [];
  for (const n of sizes) {
    resetCardStore();
    localStorage.clear();
    try {
      runs.push(runCardStoreBenchmark(localStorage, n));
    } catch (error) {
      runs.push({ cards: n, refused: String(error) });
    }
  }
  localStorage.clear();
  resetCardStore();
  const quota = fillUntilQuota(100);
  const result = { runs, quota, keptAfterRefusal: allCards().length, usedChars: usedChars() };
  localStorage.clear();
  for (const [k, v] of Object.entries(saved)) if (v !== null) localStorage.setItem(k, v);
  return result;
};

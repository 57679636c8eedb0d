// Bundled by bench/pokedex.mjs and run inside the real web engine: dex records for
// every dex of generated collections, cold (first computation after the cache was
// dropped) and cached (the next call), on the real datasets of the archive.
import { loadStartupData } from '../pages/src/shared/data/loader';
import { configureStorage, GAME_ID_STORAGE_KEY, notifyDataChanged, setStorageScope, write } from '../pages/src/shared/storage';
import { MemoryStorage } from '../pages/src/shared/storage/memory-storage';
import { syncCardDataFromLookups } from '../pages/src/features/custom-cards/data-bridge';
import { loadGameSaves } from '../pages/src/features/custom-cards/game-saves';
import { cardIsIncomplete, resetCardStore, saveCards } from '../pages/src/features/custom-cards/store';
import { generatedCard } from '../pages/src/features/custom-cards/bench/card-store-bench';
import { dexRecord, dexRecords, dropDexRecordCache } from '../pages/src/features/dex';

const WORKS = ['朱', '紫', '剑', '盾', '传说 阿尔宙斯', '宝可梦HOME', '晶灿钻石', 'Let\'s Go! 皮卡丘', '金'];
const SAVE = { ids: [{ id: '000123', label: 'Bench', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: '000123' };

/** The median of five timings of `run` (each after `prepare`): the machine is shared, single figures are noisy. */
function time(run: () => unknown, prepare: () => void = () => {}): number {
  const times: number[] = [];
  for (let i = 0; i < 5; i++) {
    prepare();
    const t0 = performance.now();
    run();
    times.push(performance.now() - t0);
  }
  return times.sort((a, b) => a - b)[2];
}

(window as unknown as { carvelleDexBench: (sizes: number[]) => Promise<unknown> }).carvelleDexBench = async (sizes) => {
  configureStorage({ storage: new MemoryStorage() });
  setStorageScope('bench');
  await loadStartupData();
  syncCardDataFromLookups();
  write(GAME_ID_STORAGE_KEY, JSON.stringify(Object.fromEntries(WORKS.map((w) => [w, SAVE]))));
  loadGameSaves(true);
  const runs = [];
  for (const n of sizes) {
    resetCardStore();
    const cards = Array.from({ length: n }, (_, i) => ({ ...generatedCard(i), work: WORKS[i % WORKS.length], iconKey: '0:default', gameId: '000123' }));
    saveCards(cards, false);
    const counted = cards.filter((c) => !cardIsIncomplete(c)).length;
    const national = time(() => dexRecord('national'), dropDexRecordCache);
    const challengesCold = time(() => dexRecords(undefined, { challenges: true }), dropDexRecordCache);
    let records = 0;
    const cold = time(() => { records = dexRecords().length; }, dropDexRecordCache);
    dexRecords();
    const cached = time(() => dexRecords());
    const afterChange = time(() => dexRecords(), notifyDataChanged);
    runs.push({ cards: n, counted, records, cold, cached, national, challengesCold, afterChange });
  }
  return runs;
};

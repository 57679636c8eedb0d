// Run with: npx vitest bench pages/src/features/custom-cards/bench
import { bench, describe } from 'vitest';
import { MemoryStorage } from '../../../shared/storage/memory-storage';
import { configureStorage, setStorageScope } from '../../../shared/storage';
import { runCardStoreBenchmark } from './card-store-bench';

describe('card store, 10,000 cards', () => {
  bench('load, normalise and add one', () => {
    const storage = new MemoryStorage();
    configureStorage({ storage });
    setStorageScope('000001');
    const r = runCardStoreBenchmark(storage);
    console.log(`[bench] load ${r.loadMs.toFixed(1)} ms, add ${r.addMs.toFixed(1)} ms, ${r.storedChars} chars`);
  }, { iterations: 5 });
});

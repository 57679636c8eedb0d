// @vitest-environment jsdom
// Run with: npx vitest bench pages/src/features/counter-board/bench
import { bench, describe } from 'vitest';
import { MemoryStorage } from '../../../shared/storage/memory-storage';
import { configureStorage, setStorageScope } from '../../../shared/storage';
import { runCounterPressBenchmark, seedBenchStores } from './press-bench';

describe('counting key presses, 1,000 counter cards and 10,000 edit cards', () => {
  bench('500 presses of Space', () => {
    document.body.innerHTML = '<aside id="counterFilters"></aside><section class="content" id="counterContent"><div data-view-body></div></section>';
    const storage = new MemoryStorage();
    configureStorage({ storage });
    setStorageScope('000001');
    seedBenchStores(storage, 1000, 10000);
    const r = runCounterPressBenchmark(500);
    console.log(`[bench] median ${r.medianMs.toFixed(2)} ms, p99 ${r.p99Ms.toFixed(2)} ms, max ${r.maxMs.toFixed(2)} ms, dropped ${r.dropped}`);
  }, { iterations: 1 });
});

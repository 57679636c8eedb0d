// Benchmark (not a test; never fails on timing): the start-up batch (fetch,
// parse, build lookups) on the real datasets in the real web engine, over
// several reloads of a logged-in profile. Run through bench/run.sh (which
// provides the display), or alone on a display with
//   node bench/startup-batch.mjs
// The start-up script's size is reported by bench/startup.mjs.
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from '../tests/browser/lib/app.mjs';
import { js, logIn, removeHome } from '../tests/browser/lib/app-steps.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 8);
const PROFILE = { username: 'bench1234', nickname: '测', password: 'bench5678' };

describe('start-up batch benchmark', () => {
  const home = makeHome();
  let app;
  before(async () => {
    app = await launch(home, { binary: BINARY });
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('measures the start-up batch per run', async () => {
    // The batch runs after login; registered once, every reload goes straight to it.
    await logIn(app, PROFILE);
    const runs = [];
    for (let i = 0; i < RUNS; i += 1) {
      await waitFor('the batch', async () => js(app, `return performance.getEntriesByName('carvelle:startup-batch').length > 0`), { timeoutMs: 30000 });
      const [batch, fetch] = await js(app, `return ['carvelle:startup-batch', 'carvelle:startup-fetch'].map((n) => performance.getEntriesByName(n)[0].duration)`);
      runs.push({ batch, fetch });
      await js(app, 'location.reload()');
      await sleep(300);
    }
    const batches = runs.map((r) => r.batch).sort((a, b) => a - b);
    const median = batches[Math.floor(batches.length / 2)];
    console.log(`[bench] start-up batch over ${RUNS} runs: ${runs.map((r) => `${r.batch.toFixed(1)} ms (fetch ${r.fetch.toFixed(1)})`).join(', ')}`);
    console.log(`[bench] start-up batch median ${median.toFixed(1)} ms, best ${batches[0].toFixed(1)} ms (target under 150 ms)`);
  });
});

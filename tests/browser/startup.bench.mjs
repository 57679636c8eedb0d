// Benchmark (not part of the test run): the start-up batch (fetch, parse, build
// lookups) on the real datasets in the real web engine, and the size of the
// start-up script. Run: tests/browser/run-bench.sh or, under a display,
//   node --test tests/browser/startup.bench.mjs
import { readFileSync, statSync } from 'node:fs';
import { dirname, join, posix, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from './lib/app.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 8);
const PAGES = resolve(process.env.CARVELLE_PAGES_DIR || join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'host', 'pages'));

function kb(bytes) {
  return `${(bytes / 1024).toFixed(1)} KB`;
}

describe('start-up benchmark', () => {
  const home = makeHome();
  let app;
  before(async () => {
    app = await launch(home, { binary: BINARY });
  });
  after(async () => {
    await app?.stop();
    // The engine's helper processes may still write their caches for a moment.
    try { home.remove(); } catch { setTimeout(() => { try { home.remove(); } catch { /* left in the temp folder */ } }, 1000).unref(); }
  });

  it('measures the start-up batch per run', async () => {
    // The batch runs after login; register once so that every reload goes straight to it.
    await waitFor('the page', async () => (await app.driver.execute('return document.readyState')) === 'complete');
    await waitFor('the register form', async () => app.driver.execute(`const f = document.getElementById('registerForm'); return !!f || document.documentElement.dataset.shellReady === 'true'`), { timeoutMs: 15000 });
    await app.driver.execute(`const f = document.getElementById('registerForm'); if (f && !f.hidden) {
      for (const [s, v] of Object.entries({ '#registerUsername': 'bench1234', '#registerNickname': '测', '#registerPassword': 'bench5678' })) {
        const el = document.querySelector(s); el.value = v; el.dispatchEvent(new Event('input', { bubbles: true })); }
      document.querySelector('[data-register-submit]').click(); }`);
    const runs = [];
    for (let i = 0; i < RUNS; i += 1) {
      await waitFor('the batch', async () => app.driver.execute(`return performance.getEntriesByName('carvelle:startup-batch').length > 0`), { timeoutMs: 30000 });
      const [batch, fetch] = await app.driver.execute(`return ['carvelle:startup-batch', 'carvelle:startup-fetch'].map((n) => performance.getEntriesByName(n)[0].duration)`);
      runs.push({ batch, fetch });
      await app.driver.execute('location.reload()');
      await sleep(300);
    }
    const batches = runs.map((r) => r.batch).sort((a, b) => a - b);
    const median = batches[Math.floor(batches.length / 2)];
    console.log(`[bench] start-up batch over ${RUNS} runs: ${runs.map((r) => `${r.batch.toFixed(1)} ms (fetch ${r.fetch.toFixed(1)})`).join(', ')}`);
    console.log(`[bench] start-up batch median ${median.toFixed(1)} ms, best ${batches[0].toFixed(1)} ms (target under 150 ms)`);
  });

  it('reports the size of the start-up script', () => {
    // main.js and the chunks it imports statically load at start-up; dynamic imports are lazy.
    const assets = join(PAGES, 'assets');
    const seen = new Set();
    const visit = (file) => {
      if (seen.has(file)) return;
      seen.add(file);
      const text = readFileSync(join(assets, file), 'utf8');
      for (const match of text.matchAll(/(?:from|import)\s*"(\.\.?\/[\w./-]+\.js)"/g)) {
        visit(posix.normalize(posix.join(posix.dirname(file), match[1])));
      }
    };
    visit('main.js');
    const startup = [...seen].reduce((sum, file) => sum + statSync(join(assets, file)).size, 0);
    console.log(`[bench] start-up script ${kb(startup)} minified in ${seen.size} file(s) (target under 300 KB)`);
  });
});

// Benchmark of the card binder in the real web engine (not a test; never
// fails on timing). Run under a display, for example:
//   xvfb-run -a node pages/src/features/custom-cards/bench/binder-in-engine.mjs [cards] [rounds] [extra css]
// Generates the cards (10,000 by default) in an in-memory page store, then
// times, each from the user's action to the next painted frame: the first
// render of the 编辑 view, a filter change, a search keystroke and opening a
// stack; prints median and 99th percentile beside the targets.
import { build } from 'esbuild';
import { BINARY, launch, makeHome, waitFor } from '../../../../../tests/browser/lib/app.mjs';

const count = Number(process.argv[2] ?? 10000);
const rounds = Number(process.argv[3] ?? 40);
const TARGETS = {
  idleFrame: null, firstRender: 50, firstRenderScript: 50, compute: 50, draw: 50, warmRender: 50, filterChange: 50, filterScript: 50,
  keystroke: 30, keystrokeScript: 30, openStack: 50, gridOnly: null, barOnly: null,
};
const LABELS = {
  gridOnly: 'redraw of the grid alone (to frame)', barOnly: 'redraw of the filter bar alone (to frame)',
  idleFrame: 'an idle frame (the engine alone, for reference)', warmRender: 'first render, facts warmed at start-up (to frame)',
  filterScript: '  of it: script', keystrokeScript: '  of it: script (species list + filter + draw)',
  firstRender: 'first render, cold facts (to the painted frame)', firstRenderScript: '  of it: script (filter + sort + draw)', compute: '  of it: filter + sort (cold facts)', draw: '  of it: draw',
  filterChange: 'filter change (to frame)', keystroke: 'search keystroke (to frame)', openStack: 'open a stack (to frame)',
};

const bundle = await build({ entryPoints: [new URL('./binder-entry.ts', import.meta.url).pathname], bundle: true, format: 'iife', write: false, logLevel: 'warning' });
const home = makeHome();
const app = await launch(home, { binary: BINARY });
try {
  await waitFor('the page', async () => (await app.driver.execute('return document.readyState')) === 'complete');
  await app.driver.execute(bundle.outputFiles[0].text);
  await app.driver.request('POST', app.driver.session('/timeouts'), { script: 600000 });
  const r = await app.driver.executeAsync('window.carvelleBinderBench(arguments[0], arguments[1], arguments[2]).then(arguments[3], (e) => arguments[3]({ error: String(e && e.stack || e) }))', [count, rounds, process.argv[4] ?? '']);
  if (r.error) throw new Error(r.error);
  console.log(`[bench] ${r.cards} cards (in-memory page store), load and normalise ${r.loadMs.toFixed(0)} ms, ${r.drawnCards} cards drawn on the first screen`);
  for (const [key, target] of Object.entries(TARGETS)) {
    const s = r[key];
    console.log(`[bench] ${LABELS[key].padEnd(50)} median ${s.median.toFixed(1).padStart(6)} ms   p99 ${s.p99.toFixed(1).padStart(6)} ms   ${target ? `target < ${target} ms` : ''}`);
  }
} finally {
  await app.stop();
  home.remove();
}

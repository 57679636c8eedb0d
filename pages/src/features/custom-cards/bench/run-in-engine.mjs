// Benchmark of the card store in the real web engine (not a test; never fails
// on timing). Run under a display, for example:
//   xvfb-run -a node pages/src/features/custom-cards/bench/run-in-engine.mjs
// Prints load and add times for generated collections, the page-store size,
// and how many cards fit before the engine's quota refuses a write.
import { build } from 'esbuild';
import { BINARY, launch, makeHome, waitFor } from '../../../../../tests/browser/lib/app.mjs';

const sizes = (process.argv[2] ?? '10000,4000,2000').split(',').map(Number);
const bundle = await build({ entryPoints: [new URL('./engine-entry.ts', import.meta.url).pathname], bundle: true, format: 'iife', write: false, logLevel: 'warning' });
const home = makeHome();
const app = await launch(home, { binary: BINARY });
try {
  await waitFor('the page', async () => (await app.driver.execute('return document.readyState')) === 'complete');
  await app.driver.execute(bundle.outputFiles[0].text);
  const result = await app.driver.execute('return window.carvelleCardBench(arguments[0])', [sizes]);
  for (const run of result.runs) {
    if (run.refused) console.log(`[bench] ${run.cards} cards: the page store refused them (${run.refused})`);
    else console.log(`[bench] ${run.cards} cards: load ${run.loadMs.toFixed(0)} ms, add one ${run.addMs.toFixed(0)} ms, ${run.storedChars} characters stored`);
  }
  console.log(`[bench] quota: ${result.quota.cards} cards stored (${result.usedChars} characters); the next write was refused with "${result.quota.error}", ${result.keptAfterRefusal} cards kept`);
} finally {
  await app.stop();
  home.remove();
}

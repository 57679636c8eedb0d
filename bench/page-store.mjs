// Benchmark of the page store in the real application (not a test; never
// fails on timing): the host's database beside the engine's Web Storage, in
// one run. Start-up load of 1,000 and 10,000 complete edit cards, adding one
// card (to the host's acknowledged commit), and a counter key press to the
// host's acknowledgement with 1,000 counter cards. Run on a display:
//   xvfb-run -a node bench/page-store.mjs      (bench/run.sh runs it too)
import { build } from 'esbuild';
import { BINARY, launch, makeHome, waitFor } from '../tests/browser/lib/app.mjs';
import { removeHome } from '../tests/browser/lib/app-steps.mjs';

const sizes = [1000, 10000];
const presses = 300;
const bundle = await build({
  entryPoints: [new URL('./page-store-entry.ts', import.meta.url).pathname],
  bundle: true, format: 'iife', write: false, logLevel: 'warning', target: 'es2022',
});
const home = makeHome();
const app = await launch(home, { binary: BINARY });
const ms = (value) => (typeof value === 'number' ? `${value.toFixed(1)} ms` : '—');
try {
  await waitFor('the page', async () => (await app.driver.execute('return document.readyState')) === 'complete');
  await app.driver.setTimeouts({ script: 300000 });
  await app.driver.execute(bundle.outputFiles[0].text);
  const result = await app.driver.executeAsync(`const [sizes, presses, done] = arguments;
    window.carvellePageStoreBench(sizes, presses).then(done, (error) => done({ error: String(error) }));`, [sizes, presses]);
  if (result.error) throw new Error(result.error);
  console.log('[bench] page store: host database (SQLite, synchronous FULL) beside the engine\'s Web Storage (decorative animation paused)');
  console.log('[bench] what                            host database             Web Storage            target (host)');
  for (const { host, web } of result.cards) {
    const webLoad = web.refused ? `refused (quota)` : ms(web.loadMs);
    console.log(`[bench] fill the store, ${String(host.cards).padEnd(6)} cards   ${ms(host.fillMs).padEnd(25)} ${'—'.padEnd(22)} ${host.cards === 10000 ? '< 150 ms' : ''}`);
    console.log(`[bench] + load ${String(host.cards).padEnd(6)} edit cards         ${ms(host.loadMs).padEnd(25)} ${webLoad.padEnd(22)}`);
    console.log(`[bench] add one card: the store's save      ${ms(host.save.median).padEnd(25)} ${(web.add ? ms(web.add.median) : '—').padEnd(22)}`);
    const webAdd = web.add ? `${ms(web.add.median)} (no commit)` : 'refused (quota)';
    console.log(`[bench] add one card to ${String(host.cards).padEnd(6)}         ${`${ms(host.add.median)} to commit`.padEnd(25)} ${webAdd.padEnd(22)} < 30 ms`);
  }
  const { host, web } = result.counter;
  console.log(`[bench] counter press, median (${presses})     ${`${ms(host.median)} to commit`.padEnd(25)} ${ms(web.median).padEnd(22)} < 8 ms`);
  console.log(`[bench] counter press, 99th percentile  ${ms(host.p99).padEnd(25)} ${ms(web.p99).padEnd(22)} < 16 ms`);
  console.log(`[bench] counter presses lost            ${String(host.lost).padEnd(25)} ${String(web.lost).padEnd(22)} 0`);
} finally {
  await app.stop();
  await removeHome(home);
}

// Benchmark of the Pokédex (not a test; never fails on timing), in the real engine:
//   1. dex records of every dex for 1,000 and 10,000 complete edit cards, cold and cached;
//   2. the Pokédex view with 10,000 cards in the page store: the first render (switch to
//      the view, grid drawn and laid out), each 72-card append, and the frames while the
//      grid is scrolled from the top to the last entry.
// Run on a display: xvfb-run -a node bench/pokedex.mjs   (bench/run.sh runs it too)
import { build } from 'esbuild';
import { makeHome, sleep } from '../tests/browser/lib/app.mjs';
import { currentUid, js, jsAsync, launchLoggedIn, logIn, reloadPage, removeHome, storeSet } from '../tests/browser/lib/app-steps.mjs';

const sizes = [1000, 10000];
const bundle = await build({
  entryPoints: [new URL('./pokedex-entry.ts', import.meta.url).pathname],
  bundle: true, format: 'iife', write: false, logLevel: 'warning', target: 'es2022',
});
const ms = (v) => `${v.toFixed(1)} ms`;
const home = makeHome();
const app = await launchLoggedIn(home);
try {
  await app.driver.setTimeouts({ script: 300000 });
  await js(app, bundle.outputFiles[0].text);
  const runs = await jsAsync(app, `const [sizes, done] = arguments; window.carvelleDexBench(sizes).then(done, (e) => done({ error: String(e) }));`, [sizes]);
  if (runs.error) throw new Error(runs.error);
  console.log('[bench] dex records (every dex: national, regional, special)        measured     target');
  for (const r of runs) {
    console.log(`[bench] ${String(r.cards).padStart(6)} cards (${r.counted} counted), ${r.records} records, cold      ${ms(r.cold).padEnd(12)} < 100 ms`);
    console.log(`[bench] ${String(r.cards).padStart(6)} cards, cached                                ${ms(r.cached).padEnd(12)} ~0`);
    console.log(`[bench] ${String(r.cards).padStart(6)} cards, national only, cold                   ${ms(r.national)}`);
    console.log(`[bench] ${String(r.cards).padStart(6)} cards, with challenge rows, cold             ${ms(r.challengesCold)}`);
    console.log(`[bench] ${String(r.cards).padStart(6)} cards, after "carvelle:local-data-changed"   ${ms(r.afterChange)}`);
  }

  // The view itself, with 10,000 lean cards in the page store; the decorative background
  // drift is paused, and the figures are taken once the start-up work has settled.
  const uid = await currentUid(app);
  const edits = [];
  for (let i = 0; i < 10000; i += 1) edits.push({ id: `b${i}`, createdAt: 1600000000000 + i, pokemonId: (i % 1025) + 1, work: '朱', gender: '雄', shiny: 'shiny' });
  await storeSet(app, { [`local-pokedex-custom-items:${uid}`]: JSON.stringify(edits), 'local-pokedex-floor-drift-v1': 'off' });
  await reloadPage(app);
  await logIn(app);
  await sleep(3000);
  const view = JSON.parse(await jsAsync(app, `const done = arguments[arguments.length - 1];
    const section = document.getElementById('pokedexContent');
    window.carvelleShell.switchView('home');
    const t0 = performance.now();
    window.carvelleShell.switchView('pokedex');
    void section.offsetHeight;
    const first = performance.now() - t0;
    requestAnimationFrame(() => {
      const firstFrame = performance.now() - t0;
      const appends = [];
      const button = () => document.getElementById('loadMore');
      while (button() && !button().hidden) {
        const a = performance.now();
        button().click();
        void section.offsetHeight;
        appends.push(performance.now() - a);
      }
      const total = document.querySelectorAll('#pokedexGrid .pokemon-card').length;
      const scroll = (then) => {
        section.scrollTop = 0;
        const gaps = []; let last = 0; const step = 120;
        const tick = (now) => {
          if (last) gaps.push(now - last);
          last = now;
          const before = section.scrollTop;
          section.scrollTop += step;
          // The end: the scroll position no longer moves (the zoom leaves fractions, so no exact bottom).
          if (section.scrollTop > before) { requestAnimationFrame(tick); return; }
          gaps.sort((a, b) => a - b);
          const at = (q) => Number(gaps[Math.min(gaps.length - 1, Math.floor(gaps.length * q))] || 0);
          then({ frames: gaps.length, median: at(0.5), p99: at(0.99), max: at(1), over: gaps.filter((g) => g > 25).length });
        };
        requestAnimationFrame(tick);
      };
      scroll((grid) => {
        // The same scroll over an empty block of the grid's height: what scrolling costs here without any card.
        const height = section.querySelector('[data-view-body]').scrollHeight;
        const saved = section.querySelector('[data-view-body]').innerHTML;
        section.querySelector('[data-view-body]').innerHTML = '<div style="height:' + height + 'px"></div>';
        scroll((empty) => {
          section.querySelector('[data-view-body]').innerHTML = saved;
          done(JSON.stringify({ first, firstFrame, appends, total, grid, empty }));
        });
      });
    });`));
  const sorted = [...view.appends].sort((a, b) => a - b);
  const frames = (f) => `${f.frames} frames, median ${ms(f.median)}, p99 ${ms(f.p99)}, over 25 ms: ${f.over}`;
  console.log('[bench] Pokédex view with 10,000 cards in the store                  measured     target');
  console.log(`[bench] first render (switch, filter, 72 cards, layout)              ${ms(view.first).padEnd(12)} < 100 ms`);
  console.log(`[bench] first render to the next frame                               ${ms(view.firstFrame).padEnd(12)} < 100 ms`);
  console.log(`[bench] append 72 cards, median of ${view.appends.length} (to ${view.total} cards)           ${ms(sorted[Math.floor(sorted.length / 2)]).padEnd(12)} < 16 ms`);
  console.log(`[bench] append 72 cards, slowest                                      ${ms(sorted[sorted.length - 1])}`);
  console.log(`[bench] scroll all ${view.total} cards, 120 px a frame: ${frames(view.grid)}   target: no frame over 25 ms`);
  console.log(`[bench] the same scroll over an empty block (this display's own cost): ${frames(view.empty)}`);
} finally {
  await app.stop();
  await removeHome(home);
}

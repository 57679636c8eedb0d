// Real-engine benchmark of recalculating the catch calculator and the picnic
// simulator on every input. Not a test: run through bench/run.sh (which
// provides the display), or alone on a display with
//   node bench/tool-recalc.mjs
// Each change is dispatched inside the page and timed until the tool has
// recomputed and redrawn, with a forced style and layout pass. Prints the
// median and the 99th percentile beside the 5 ms target; never fails on timing.
import { after, before, describe, it } from 'node:test';
import { makeHome, waitFor } from '../tests/browser/lib/app.mjs';
import { click, js, launchLoggedIn, openToolsView, removeHome, type } from '../tests/browser/lib/app-steps.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 300);

const figures = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(2)} ms, p99 ${at(0.99).toFixed(2)} ms over ${sorted.length} changes (target under 5 ms)`;
};

describe('tool recalculation', () => {
  let app;
  before(async () => {
    app = await launchLoggedIn(makeHome());
    await openToolsView(app);
  });
  after(async () => {
    await app?.stop();
    if (app) await removeHome(app.home);
  });

  it('times the catch calculator per input', async () => {
    await click(app, '[data-tool-card="catch-calculator"]');
    await waitFor('the form', () => js(app, `return !!document.querySelector('#catchCalculatorModal [data-cc-form]')`), { timeoutMs: 15000 });
    await js(app, `const g = document.querySelector('#catchCalculatorModal [name="game"]'); g.value = 'sv'; g.dispatchEvent(new Event('change', { bubbles: true }))`);
    await type(app, '#catchCalculatorModal [name="pokemon"]', '新叶喵');
    await click(app, '#catchCalculatorModal [data-cc-species="0"]');
    const times = await js(app, `const input = document.querySelector('#catchCalculatorModal [name="hpPercent"]'); const out = [];
      for (let i = 0; i < arguments[0]; i++) { const t0 = performance.now(); input.value = String(1 + (i % 100));
        input.dispatchEvent(new Event('input', { bubbles: true })); void document.body.offsetHeight; out.push(performance.now() - t0); }
      return out`, [RUNS]);
    console.log(`[bench] catch calculator, HP slider: ${figures(times)}`);
    await js(app, `document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }))`);
  });

  it('times the picnic simulator per piece step', async () => {
    await click(app, '[data-tool-card="picnic-simulator"]');
    await waitFor('the simulator', () => js(app, `return !!document.querySelector('#picnicSimulatorModal [data-picnic]')`), { timeoutMs: 15000 });
    await click(app, '#picnicSimulatorModal [data-pn-mode="free"]');
    for (const name of ['Ham', 'Tomato', 'Lettuce', 'Cheese']) await click(app, `#picnicSimulatorModal [data-pn-add-filling="${name}"]`);
    await click(app, '#picnicSimulatorModal [data-pn-pantry-tab="condiment"]');
    for (const name of ['Salt', 'Spicy Herba Mystica']) await click(app, `#picnicSimulatorModal [data-pn-add-condiment="${name}"]`);
    await click(app, '#picnicSimulatorModal [data-pn-details]');
    const times = await js(app, `const root = document.querySelector('#picnicSimulatorModal'); const out = [];
      for (let i = 0; i < arguments[0]; i++) { const delta = i % 2 ? '1' : '-1'; const t0 = performance.now();
        root.querySelector('[data-pn-step="0"][data-pn-delta="' + delta + '"]').click(); void document.body.offsetHeight; out.push(performance.now() - t0); }
      return out`, [RUNS]);
    console.log(`[bench] picnic simulator, piece steps with details open: ${figures(times)}`);
  });
});

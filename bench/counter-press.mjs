// Real-engine benchmark of counting key presses with 1,000 counter cards and
// 10,000 edit cards in the page store. Not a test: run through bench/run.sh
// (which provides the display), or alone on a display with
//   node bench/counter-press.mjs
// Each of 500 Space presses, dispatched back to back inside the page (faster
// than frames), is timed from the window's capture phase to after the board's
// handler has written the page store and patched the face and panel, with a
// forced style and layout pass. Prints the median and the 99th percentile; it
// fails only when a press is lost, never on timing.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { makeHome, waitFor } from '../tests/browser/lib/app.mjs';
import {
  click, currentUid, js, jsAsync, launchLoggedIn, logIn, openView, reloadPage, removeHome, storeJson, storeSet,
} from '../tests/browser/lib/app-steps.mjs';

describe('counting key presses on a full board', () => {
  let app;
  before(async () => {
    app = await launchLoggedIn(makeHome());
  });
  after(async () => {
    await app?.stop();
    if (app) await removeHome(app.home);
  });

  it('reports the time per press and loses none', async () => {
    const uid = await currentUid(app);
    const cards = {};
    const slots = [];
    for (let i = 1; i <= 1000; i += 1) {
      cards[`sv::fixed_sl::-${i}`] = { rows: [{ id: 'count', label: '次数', count: i % 500, step: 1 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }] };
      slots.push({ slotSeq: i, version: 'sv', mode: 'fixed_sl', pokemonId: (i % 1025) + 1 });
    }
    const edits = [];
    // Lean records: the store fills the other fields on reading.
    for (let i = 0; i < 10000; i += 1) edits.push({ id: `b${i}`, createdAt: 1600000000000 + i, pokemonId: (i % 1025) + 1, work: '朱', gender: '雄', shiny: 'shiny' });
    await storeSet(app, {
      [`local-pokedex-counter-cards-v1:${uid}`]: JSON.stringify(cards),
      [`local-pokedex-counter-extra-slots-v1:${uid}`]: JSON.stringify(slots),
      [`local-pokedex-custom-items:${uid}`]: JSON.stringify(edits),
    });
    await reloadPage(app);
    await logIn(app);
    const countOf = async () => {
      const stored = await storeJson(app, `local-pokedex-counter-cards-v1:${uid}`);
      return stored[Object.keys(stored).find((x) => x.endsWith('::-1'))].rows[0].count;
    };
    const storedBefore = await countOf();
    await openView(app, 'counter', 'counterContent');
    await click(app, '[data-counter-mode="fixed_sl"]');
    await waitFor('the board (its first page of faces)', () => js(app, `return document.querySelectorAll('.counter-face').length >= 60`), { timeoutMs: 30000 });
    await click(app, '.counter-face [data-face-action="expand"]');
    await click(app, '.counter-mini .cm-sub');
    const result = await jsAsync(app, `
      const done = arguments[arguments.length - 1];
      const times = []; let t0 = 0;
      const start = () => { t0 = performance.now(); };
      const end = () => { void document.body.offsetHeight; times.push(performance.now() - t0); };
      window.addEventListener('keydown', start, true);
      window.addEventListener('keydown', end);
      for (let i = 0; i < 500; i += 1) window.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', bubbles: true, cancelable: true }));
      window.removeEventListener('keydown', start, true);
      window.removeEventListener('keydown', end);
      times.sort((a, b) => a - b);
      requestAnimationFrame(() => done({ median: times[249], p99: times[494], max: times[499] }));`);
    console.log(`[bench] 500 presses: median ${result.median.toFixed(2)} ms, p99 ${result.p99.toFixed(2)} ms, max ${result.max.toFixed(2)} ms`);
    // Every press reached the host's database.
    await waitFor('the last press in the database', async () => (await countOf()) - storedBefore === 500, { timeoutMs: 20000 });
  });
});

// Real-engine benchmark of the floating ball. Not a test: run through
// bench/run.sh (which provides the display), or alone on a display with
//   node bench/floating-ball.mjs
// - Hot key to persisted count: 300 presses of the plus key (Alt+Shift+D),
//   typed by one long-lived xdotool while another program has the focus, each
//   timed from the moment xdotool is told to press it to the moment the ball
//   window hears of the committed page-store batch (the host tells every other
//   window after the database commit). The hot key's arrival in the main
//   window is shown beside it.
// - Entering and leaving: 10 rounds, from the click on the card's ball button
//   (from the ball window's double click for leaving) to the end of the
//   cloaked transition. Clocks: performance.timeOrigin + now() in every process.
// Prints medians and 99th percentiles beside the targets; fails only when a
// press is lost, never on timing.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { makeHome, sleep, waitFor } from '../tests/browser/lib/app.mjs';
import { click, currentUid, js, launchLoggedIn, logIn, openView, reloadPage, removeHome, storeJson, storeSet } from '../tests/browser/lib/app-steps.mjs';

const PRESSES = 300;
const ROUNDS = 10;
const HUNT = 'sv::fixed_sl::-1';
const now = () => performance.timeOrigin + performance.now();

function stats(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return { median: at(0.5), p99: at(0.99), max: sorted[sorted.length - 1] };
}
const ms = (v) => `${v.toFixed(2)} ms`;

describe('the floating ball', () => {
  let app;
  let uid;
  let other;
  const session = (path) => app.driver.session(path);
  let mainHandle;

  async function ballHandle() {
    const handles = await app.driver.request('GET', session('/window/handles'));
    return handles.find((h) => h !== mainHandle);
  }
  const inWindow = async (handle, run) => {
    await app.driver.request('POST', session('/window'), { handle });
    try {
      return await run();
    } finally {
      await app.driver.request('POST', session('/window'), { handle: mainHandle });
    }
  };

  before(async () => {
    app = await launchLoggedIn(makeHome());
    uid = await currentUid(app);
    await storeSet(app, {
      [`local-pokedex-counter-extra-slots-v1:${uid}`]: JSON.stringify([{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]),
      [`local-pokedex-counter-cards-v1:${uid}`]: JSON.stringify({ [HUNT]: { rows: [{ id: 'count', label: '次数', count: 0, step: 1 }] } }),
    });
    await reloadPage(app);
    await logIn(app);
    mainHandle = await app.driver.request('GET', session('/window'));
    await openView(app, 'counter', 'counterContent');
    await click(app, '#counterFilters [data-counter-version="sv"]');
    await click(app, '[data-counter-mode="fixed_sl"]');
    await js(app, `window.__ballTimes = []; window.addEventListener('carvelle:ball-mode', (e) => window.__ballTimes.push({ active: e.detail.active, at: performance.timeOrigin + performance.now() }));`);
    other = spawn('xev', ['-name', 'the-game', '-geometry', '300x200+40+40'], { stdio: 'ignore' });
  });
  after(async () => {
    other?.kill();
    await app?.stop();
    if (app) await removeHome(app.home);
  });

  const enter = async () => {
    const before = await js(app, 'return window.__ballTimes.length');
    const t0 = await js(app, `const t = performance.timeOrigin + performance.now(); document.querySelector('.counter-face .cf-ball').click(); return t;`);
    const done = await waitFor('ball mode', async () => {
      const times = await js(app, 'return window.__ballTimes');
      return times.length > before ? times[times.length - 1] : null;
    }, { timeoutMs: 15000, intervalMs: 5 });
    assert.equal(done.active, true);
    await waitFor('the hot keys', () => app.invokeOk('global_shortcut_is_registered', { shortcut: 'Alt+Shift+D' }));
    return done.at - t0;
  };
  const leave = async () => {
    const before = await js(app, 'return window.__ballTimes.length');
    const handle = await ballHandle();
    const t0 = await inWindow(handle, () => js(app, `const t = performance.timeOrigin + performance.now();
      window.carvelleHost.invoke('app_event_emit', { event: 'carvelle-ball:dblclick', target: 'main' }); return t;`));
    const done = await waitFor('the main window', async () => {
      const times = await js(app, 'return window.__ballTimes');
      return times.length > before ? times[times.length - 1] : null;
    }, { timeoutMs: 15000, intervalMs: 5 });
    assert.equal(done.active, false);
    return done.at - t0;
  };

  it('times hot key presses to the persisted count', async () => {
    await enter();
    const handle = await ballHandle();
    await inWindow(handle, () => js(app, `window.__commits = [];
      window.carvelleHost.listen('page-store-changed', (batch) => {
        if (batch.changes.some(([key]) => key.startsWith('local-pokedex-counter-cards-v1:'))) window.__commits.push(performance.timeOrigin + performance.now());
      }); return true;`));
    await js(app, `window.__arrivals = []; window.carvelleHost.listen('global-shortcut', (p) => { if (p.state === 'Pressed') window.__arrivals.push(performance.timeOrigin + performance.now()); }); return true;`);
    const id = execFileSync('xdotool', ['search', '--name', '^the-game$'], { encoding: 'utf8' }).split('\n')[0];
    execFileSync('xdotool', ['windowactivate', '--sync', id]);
    const typist = spawn('xdotool', ['-'], { stdio: ['pipe', 'ignore', 'ignore'] });
    const sent = [];
    for (let i = 0; i < PRESSES; i += 1) {
      sent.push(now());
      typist.stdin.write('key --delay 0 alt+shift+d\n');
      await sleep(60);
    }
    typist.stdin.end();
    await waitFor('every press committed', async () => ((await storeJson(app, `local-pokedex-counter-cards-v1:${uid}`))?.[HUNT]?.rows[0].count ?? 0) >= PRESSES, { timeoutMs: 20000 });
    const commits = await inWindow(handle, () => js(app, 'return window.__commits'));
    const arrivals = await js(app, 'return window.__arrivals');
    assert.equal((await storeJson(app, `local-pokedex-counter-cards-v1:${uid}`))[HUNT].rows[0].count, PRESSES, 'a press was lost');
    assert.equal(commits.length, PRESSES);
    const persisted = stats(commits.map((t, i) => t - sent[i]));
    const arrived = stats(arrivals.map((t, i) => t - sent[i]));
    console.log(`hot key → persisted count (${PRESSES} presses): median ${ms(persisted.median)}, p99 ${ms(persisted.p99)}, max ${ms(persisted.max)}  (target: median < 16 ms)`);
    console.log(`  of which hot key → main window: median ${ms(arrived.median)}, p99 ${ms(arrived.p99)}`);
    await leave();
  });

  it('times entering and leaving', async () => {
    const entering = [];
    const leaving = [];
    for (let i = 0; i < ROUNDS; i += 1) {
      entering.push(await enter());
      await sleep(300);
      leaving.push(await leave());
      await sleep(300);
    }
    const e = stats(entering);
    const l = stats(leaving);
    console.log(`enter (${ROUNDS} rounds): median ${ms(e.median)}, max ${ms(e.max)}  (target < 400 ms)`);
    console.log(`leave (${ROUNDS} rounds): median ${ms(l.median)}, max ${ms(l.max)}  (target < 400 ms)`);
  });
});

// Benchmark of the home page (not a test; never fails on timing), in the real engine:
// 10,000 complete edit cards and 50 goals of every source form in the page store;
// after the data load and the start-up work, the home view's first render (switch to
// home, trainer card, goal board, dex shelves, album, layout), the same to the next
// frame, and a redraw after a data change, each the median of several rounds.
// Run on a display: xvfb-run -a node bench/home.mjs   (bench/run.sh runs it too)
import { makeHome, sleep } from '../tests/browser/lib/app.mjs';
import { currentUid, jsAsync, launchLoggedIn, logIn, reloadPage, removeHome, storeSet } from '../tests/browser/lib/app-steps.mjs';

const CARDS = 10000;
const ROUNDS = 7;
const ms = (v) => `${v.toFixed(1)} ms`;
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const WORKS = ['朱', '紫', '剑', '盾', '传说 阿尔宙斯', '晶灿钻石', '明亮珍珠', '红', '金', '蓝宝石'];
function cards() {
  const out = [];
  for (let i = 0; i < CARDS; i += 1) {
    const id = (i % 1025) + 1;
    out.push({
      id: `b${i}`, createdAt: 1600000000000 + i * 1000, updatedAt: 1600000000000 + i * 1000, pokemonId: id, nameZh: `宝可梦${id}`, nameEn: 'x',
      iconKey: '0:home_default', iconImage: `assets/box_sprites/regular/${String(id).padStart(4, '0')}.png`, iconLabel: '', formStyle: '',
      work: WORKS[i % WORKS.length], gameId: '000123', gender: i % 2 ? '雄' : '雌', shiny: i % 7 ? 'normal' : 'shiny', ballKey: '',
      regionalPokedex: '', obtainedDateMode: 'none', obtainedDate: '', goMode: '', goTransferWork: '', sizeMark: i % 11 ? '' : '大个子之证',
      innateMark: i % 13 ? '' : '活力之证', alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '',
    });
  }
  return out;
}

function goals() {
  const sources = [
    (i) => ({ source: 'pick:dex:paldea', ids: [906 + (i % 30), 950 + (i % 20)], counts: { [906 + (i % 30)]: 3 } }),
    () => ({ source: 'pick:dex:national', ids: [1, 4, 7, 25, 133] }),
    () => ({ source: 'dex:paldea', tab: 'shiny' }),
    () => ({ source: 'dex:hisui', tab: 'shiny', extra: 'alpha-shiny' }),
    () => ({ source: 'dex:galar', rule: { shiny: 'shiny' } }),
    () => ({ source: 'special:grp_sv_zuiqiang' }),
    () => ({ source: 'game:sv' }),
    (i) => ({ source: `gen:${['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX'][i % 9]}`, tab: i % 2 ? 'shiny' : 'normal' }),
    () => ({ source: 'marks' }),
    () => ({ source: 'pick:dex:kitakami', all: true, ids: [1014] }),
  ];
  return Array.from({ length: 50 }, (_, i) => ({ id: `goal-bench-${i}`, tab: 'normal', term: i % 2 ? 'long' : 'current', ...sources[i % sources.length](i) }));
}

const SAVES = {};
for (const work of WORKS) SAVES[work] = { ids: [{ id: '000123', label: '存档', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: '000123' };

const home = makeHome();
const app = await launchLoggedIn(home);
try {
  await app.driver.setTimeouts({ script: 300000 });
  const uid = await currentUid(app);
  await storeSet(app, {
    [`local-pokedex-custom-items:${uid}`]: JSON.stringify(cards()),
    [`local-pokedex-game-ids-v1:${uid}`]: JSON.stringify(SAVES),
    [`local-pokedex-collection-goals-v1:${uid}`]: JSON.stringify(goals()),
    [`local-pokedex-home-partner-team-v1:${uid}`]: JSON.stringify(['b0', 'b1', 'b2', 'b3', 'b4', 'b5']),
    'local-pokedex-floor-drift-v1': 'off',
  });
  const firsts = [];
  for (let round = 0; round < 3; round += 1) {
    // Each round is a fresh page that starts on 游戏: its first visit of home comes after the data load.
    await storeSet(app, { 'local-pokedex-active-view-v1': 'games' });
    await reloadPage(app);
    await logIn(app);
    await sleep(3000);
    firsts.push(JSON.parse(await jsAsync(app, `const done = arguments[arguments.length - 1];
      const shell = window.carvelleShell;
      const section = document.getElementById('homeContent');
      const g0 = performance.now();
      shell.switchView('counter');
      shell.switchView('games');
      void document.getElementById('gamesContent').offsetHeight;
      const games = performance.now() - g0;
      const t0 = performance.now();
      shell.switchView('home');
      void section.offsetHeight;
      const first = performance.now() - t0;
      requestAnimationFrame(() => done(JSON.stringify({ first, frame: performance.now() - t0, games, notes: document.querySelectorAll('[data-goal-row]').length, album: document.querySelectorAll('.home-album-card').length })));`)));
  }
  const steady = JSON.parse(await jsAsync(app, `const [rounds, done] = arguments;
    const out = [];
    const once = () => {
      if (out.length >= rounds) return done(JSON.stringify(out));
      const t0 = performance.now();
      // A data change that leaves the collection alone (a counted encounter, a setting).
      window.dispatchEvent(new CustomEvent('carvelle:local-data-changed'));
      requestAnimationFrame(() => requestAnimationFrame(() => { out.push(performance.now() - t0); setTimeout(once, 100); }));
    };
    once();`, [ROUNDS]));
  // A change of the collection itself (a hand-lit species): every figure is worked out again.
  const colds = [];
  for (let round = 0; round < 3; round += 1) {
    await storeSet(app, { [`local-pokedex-home-dex-manual-v1:${uid}`]: JSON.stringify({ paldea: [1000 + round] }) }, { live: true });
    await sleep(500);
    colds.push(await jsAsync(app, `const done = arguments[arguments.length - 1];
      const shell = window.carvelleShell;
      shell.switchView('games');
      const t0 = performance.now();
      shell.switchView('home');
      void document.getElementById('homeContent').offsetHeight;
      done(performance.now() - t0);`));
  }
  const firstMs = firsts.map((f) => f.first);
  console.log(`[bench] home page, ${CARDS.toLocaleString('en')} complete edit cards, 50 goals          measured      target`);
  console.log(`[bench] first render after the data load (switch, draw, layout)         ${ms(median(firstMs)).padEnd(13)} < 100 ms  (median of 3 fresh pages: ${firstMs.map(ms).join(', ')})`);
  console.log(`[bench] first render to the next frame                                  ${ms(median(firsts.map((f) => f.frame))).padEnd(13)} < 100 ms`);
  console.log(`[bench] beside it: switching to 游戏 on the same page                    ${ms(median(firsts.map((f) => f.games)))}`);
  console.log(`[bench] redraw after a data change that leaves the collection alone     ${ms(median(steady)).padEnd(13)} (two frames, median of ${ROUNDS})`);
  console.log(`[bench] render after the collection changed (all figures afresh)       ${ms(median(colds)).padEnd(13)} (median of 3: ${colds.map(ms).join(', ')})`);
  console.log(`[bench] drawn: ${firsts[0].notes} goal notes (3 per column until 查看全部), ${firsts[0].album} album cards`);
} finally {
  await app.stop();
  await removeHome(home);
}

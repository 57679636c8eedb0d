// Benchmark (not a test): how light 卡维尔 is on the machine, beside a fair
// reference. Run through bench/run.sh, which provides the display and builds
// bench/frame-watch.
//
// Fair start-up: our host and WebKitGTK's MiniBrowser (full screen) each show the
// same built page tree: the host from its archive, MiniBrowser over a loopback
// HTTP server of this script's own with a stand-in bridge that answers every host
// command with null, so the module script and the login screen run in both. Each
// run has a fresh home, shares one warm shader cache, and the programs alternate;
// medians of BENCH_RUNS (5). Spawn is noted by a wrapper that execs the program;
// "first frame" is the window mapped and its middle painted, seen on the X
// display by frame-watch; "form interactive" is the registration form shown on a
// loaded page (page clock, polled every 15 ms); "shell ready" is registration →
// unlocked, loaded, splash gone. Memory is the process tree's PSS and RSS 3 s
// after that, for both programs.
// Then, on the host alone: login click → ready shell with the longest gap
// between frames (in all of it, while the window is shown, which frame-watch
// reads from the window's opacity property, and in the 600 ms after ready),
// idle CPU of the process tree (5 s settle, 10 s) focused and in the
// background, the first open of 计数 with 1,000 counter cards (a few seconds
// after start-up, and at once) and a redraw of that board, and the start-up
// script size (the files main.js imports statically). Every figure is printed
// beside its target; nothing fails on timing. BENCH_PARTS picks the parts
// (fair, host, solo: the host's start-up and memory alone, to compare builds).
import { spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, posix, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebDriver } from '../tests/browser/lib/webdriver.mjs';
import { projectVersion } from '../tools/project-version.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const HOST = resolve(process.env.CARVELLE_BIN || join(ROOT, 'build/host/carvelle'));
const PAGES = resolve(process.env.CARVELLE_PAGES || join(ROOT, 'build/host/pages'));
const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const FRAME_WATCH = resolve(process.env.FRAME_WATCH || join(ROOT, 'build/bench/frame-watch'));
const RUNS = Number(process.env.BENCH_RUNS || 5);
// BENCH_PARTS=fair,host (the default) picks the fair comparison and/or the host-alone figures;
// "solo" times the host's start-up and memory alone (to compare two builds of the host).
const PARTS = new Set((process.env.BENCH_PARTS || 'fair,host').split(','));
const VERSION = projectVersion(ROOT);
const MEMORY_SETTLE_MS = 3000;
const IDLE_SETTLE_MS = 5000;
const IDLE_MEASURE_MS = 10000;
// The board's code loads 3 s after start-up; a user opening 计数 later finds it in.
const COUNTER_SETTLE_MS = 4000;
const AFTER_READY_MS = 600;
const PROFILE = { username: 'bench1234', nickname: '测', password: 'bench5678' };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x, digits = 0) => (Number.isFinite(x) ? x.toFixed(digits) : '—');

async function waitFor(what, check, timeoutMs = 20000, intervalMs = 50) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) { last = error; }
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what} (${last instanceof Error ? last.message : JSON.stringify(last)})`);
}

function freePort() {
  return new Promise((ok) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => ok(port)); });
  });
}

// ---- process tree: CPU and memory ----------------------------------------------

function children(pid) {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid) out.push(Number(entry));
    } catch { /* gone */ }
  }
  return out;
}

function tree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i += 1) all.push(...children(all[i]));
  return all;
}

/** User and system CPU time of the processes, in clock ticks (1/100 s). */
function cpuTicks(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch { /* gone */ }
  }
  return ticks;
}

/** Sum of RSS and of PSS (shared pages split between processes), in MB. */
function memoryOf(pids) {
  let rss = 0, pss = 0;
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch { /* gone */ }
  }
  return { rss: rss / 1024, pss: pss / 1024 };
}

/** Per cent of one core used by the tree over `ms`. */
async function idleCpu(pid, ms) {
  const pids = tree(pid);
  const t0 = cpuTicks(pids);
  const w0 = Date.now();
  await sleep(ms);
  return ((cpuTicks(pids) - t0) / 100) / ((Date.now() - w0) / 1000) * 100;
}

// ---- the reference's page server -----------------------------------------------

const MIME = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.png': 'image/png', '.webp': 'image/webp', '.svg': 'image/svg+xml',
  '.otf': 'font/otf', '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.jpg': 'image/jpeg', '.gif': 'image/gif',
};
const STAND_IN_BRIDGE = `<script>window.carvelleHost = Object.freeze({ label: 'bench',
  invoke: function () { return Promise.resolve(null); }, listen: function () { return function () {}; } });</script>`;

function servePages() {
  const server = createHttpServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(PAGES, path === '/' ? 'index.html' : path));
    if (!file.startsWith(PAGES + sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    let body = readFileSync(file);
    if (file.endsWith('.html')) body = Buffer.from(body.toString('utf8').replace('<head>', `<head>\n${STAND_IN_BRIDGE}`));
    response.writeHead(200, { 'content-type': MIME[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-store' });
    response.end(body);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({ server, url: `http://127.0.0.1:${server.address().port}/index.html` })));
}

// ---- one launch through WebKitWebDriver ----------------------------------------

const SHADER_CACHE = mkdtempSync(join(tmpdir(), 'carvelle-bench-shaders-'));

/** The host picks the engine's plain renderer where no GPU render node exists; the reference gets the same. */
function plainRenderer() {
  if (process.env.WEBKIT_DISABLE_DMABUF_RENDERER) return process.env.WEBKIT_DISABLE_DMABUF_RENDERER !== '0';
  try { return !readdirSync('/dev/dri').some((name) => name.startsWith('renderD')); } catch { return true; }
}
const PLAIN_RENDERER = plainRenderer();

class Launch {
  constructor(kind, pageUrl) {
    this.kind = kind;
    this.pageUrl = pageUrl;
    this.state = mkdtempSync(join(tmpdir(), 'carvelle-bench-'));
    this.marks = {};
  }

  env() {
    const home = join(this.state, 'home');
    const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config'),
      XDG_CACHE_HOME: join(home, 'cache'), XDG_RUNTIME_DIR: join(home, 'run'), GDK_BACKEND: 'x11',
      MESA_SHADER_CACHE_DIR: SHADER_CACHE };
    if (PLAIN_RENDERER && !env.WEBKIT_DISABLE_DMABUF_RENDERER) env.WEBKIT_DISABLE_DMABUF_RENDERER = '1';
    delete env.DBUS_SESSION_BUS_ADDRESS;
    delete env.WAYLAND_DISPLAY;
    return env;
  }

  async start() {
    const binary = this.kind === 'carvelle' ? HOST : MINIBROWSER;
    const wrapper = join(this.state, 'wrapper');
    writeFileSync(wrapper, `#!/bin/bash\nmkdir -p "$XDG_RUNTIME_DIR"\necho $$ > '${this.state}/pid'\ndate +%s%3N > '${this.state}/spawned'\nexec '${binary}' "$@"\n`);
    chmodSync(wrapper, 0o755);
    const port = await freePort();
    this.driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env: this.env(), stdio: 'ignore' });
    this.driver = new WebDriver(`http://127.0.0.1:${port}`);
    await waitFor('WebKitWebDriver', async () => (await this.driver.status()) !== null, 10000, 25);
    const args = this.kind === 'carvelle' ? ['--automation'] : ['--automation', '--full-screen'];
    const session = this.driver.newSession({ 'webkitgtk:browserOptions': { binary: wrapper, args } });
    const pidFile = join(this.state, 'pid');
    await waitFor('the spawn', () => existsSync(pidFile) && readFileSync(pidFile, 'utf8').trim(), 20000, 2);
    this.pid = Number(readFileSync(pidFile, 'utf8'));
    this.watcher = this.watchFrames();
    await session;
    await this.driver.setTimeouts({ script: 30000 });
    if (this.kind === 'minibrowser') await this.driver.navigate(this.pageUrl);
    this.spawned = Number(readFileSync(join(this.state, 'spawned'), 'utf8'));
  }

  watchFrames() {
    return new Promise((ok) => {
      const watcher = spawn(FRAME_WATCH, ['watch', String(this.pid), '20000'], { stdio: ['ignore', 'pipe', 'ignore'] });
      let text = '';
      watcher.stdout.on('data', (chunk) => { text += chunk; });
      watcher.on('exit', () => {
        for (const line of text.split('\n')) {
          const [what, at] = line.split(' ');
          if (what === 'mapped' || what === 'painted') this.marks[what] = Number(at);
        }
        ok();
      });
    });
  }

  js(script, args = []) { return this.driver.execute(script, args); }

  /** Commits changes ({key: text, or null to remove}) straight into the host's page store. */
  async storeApply(changes) {
    const answer = await this.driver.executeAsync(`const [changes, done] = arguments;
      window.carvelleHost.invoke('page_store_apply', { changes, echo: false }).then(() => done({}), (e) => done({ error: e.message }));`,
    [Object.entries(changes)]);
    if (answer.error) throw new Error(`page_store_apply: ${answer.error}`);
  }

  /** The page store's committed entries, as an object. */
  async storeLoad() {
    const answer = await this.driver.executeAsync(`const done = arguments[arguments.length - 1];
      window.carvelleHost.invoke('page_store_load').then((s) => done({ entries: Object.fromEntries(s.entries) }), (e) => done({ error: e.message }));`);
    if (answer.error) throw new Error(`page_store_load: ${answer.error}`);
    return answer.entries;
  }

  /** Page clock (ms since the epoch) when the registration or login form was first seen shown. */
  async formInteractive() {
    return waitFor('the login screen', () => this.js(`
      if (document.readyState !== 'complete') return null;
      const shown = (id) => { const el = document.getElementById(id); return !!el && !el.hidden && el.getClientRects().length > 0; };
      return shown('registerForm') || shown('loginForm') ? performance.timeOrigin + performance.now() : null;`), 20000, 15);
  }

  async register() {
    await this.js(`for (const [s, v] of Object.entries(arguments[0])) {
        const el = document.querySelector(s); el.value = v; el.dispatchEvent(new Event('input', { bubbles: true })); }
      document.querySelector('[data-register-submit]').click();`,
    [{ '#registerUsername': PROFILE.username, '#registerNickname': PROFILE.nickname, '#registerPassword': PROFILE.password }]);
    return this.shellReady();
  }

  /**
   * Page clock when the shell was unlocked, loaded and the splash gone. Without the
   * host's secret store the page shows the recovery code once; it is answered at once.
   */
  shellReady() {
    return waitFor('the ready shell', () => this.js(`const root = document.documentElement;
      const ok = document.querySelector('.confirm-modal:not([hidden]) .confirm-ok');
      if (ok) ok.click();
      return !root.hasAttribute('data-locked') && root.dataset.shellReady === 'true' && !root.hasAttribute('data-splash')
        ? performance.timeOrigin + performance.now() : null;`), 30000, 15);
  }

  async stop() {
    let leftovers = [];
    try { leftovers = tree(this.pid); } catch { /* never started */ }
    try { await this.driver?.deleteSession(); } catch { /* gone */ }
    this.driverProcess?.kill('SIGTERM');
    await sleep(300);
    for (const pid of leftovers) { try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ } }
    await sleep(200);
    try { rmSync(this.state, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }); } catch { /* a temp folder */ }
  }
}

async function fairRun(kind, pageUrl) {
  const launch = new Launch(kind, pageUrl);
  try {
    await launch.start();
    const interactive = await launch.formInteractive();
    await launch.watcher;
    const ready = await launch.register();
    await sleep(MEMORY_SETTLE_MS);
    const memory = memoryOf(tree(launch.pid));
    const at = (t) => (t ? t - launch.spawned : NaN);
    // The form counts as interactive once it is shown in the page and on the screen.
    const usable = Math.max(interactive, launch.marks.painted ?? interactive);
    return { mapped: at(launch.marks.mapped), painted: at(launch.marks.painted), interactive: at(usable), ready: at(ready), ...memory };
  } catch (error) {
    const page = await launch.js(`const root = document.documentElement;
      return { attributes: root.getAttributeNames().map((n) => n + '=' + root.getAttribute(n)).join(' '),
        status: document.getElementById('status')?.textContent, toasts: Array.from(document.querySelectorAll('.toast')).map((t) => t.textContent), dialogs: Array.from(document.querySelectorAll('[class*=confirm]')).map((t) => t.textContent.trim().slice(0, 200)) };`).catch(() => null);
    throw new Error(`${kind}: ${error.message}; page: ${JSON.stringify(page)}`);
  } finally {
    await launch.stop();
  }
}

// ---- the host alone ---------------------------------------------------------------

/** When the window's opacity changed (X property; 0 is cloaked), seen by frame-watch while `during` runs. */
async function watchCloak(pid, during) {
  const watcher = spawn(FRAME_WATCH, ['cloak', String(pid), '60000'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let text = '';
  watcher.stdout.on('data', (chunk) => { text += chunk; });
  await sleep(100);
  try {
    return { result: await during(), changes: () => text.split('\n').filter((l) => l.startsWith('opacity ')).map((l) => {
      const [, at, value] = l.split(' ');
      return { at: Number(at), shown: value !== '0' };
    }) };
  } finally {
    await sleep(50);
    watcher.kill('SIGTERM');
  }
}

/** The longest time between frames (epoch ms) inside [from, to]. */
function longestGap(frames, from, to) {
  let gap = 0;
  let gapAt = from;
  let prev = from;
  for (const t of [...frames.filter((f) => f > from && f < to), to]) {
    if (t - prev > gap) { gap = t - prev; gapAt = prev; }
    prev = t;
  }
  return { gap, gapAt };
}

/**
 * Logs out (the page reloads onto the login form), then times a login click to
 * the ready shell: the longest frame gap in all of it, in the part where the
 * window is shown (after the transition uncloaks it), and in the 600 ms after
 * ready, when what the splash covered is painted.
 */
async function timeLogin(launch) {
  await launch.storeApply({ 'local-pokedex-auth-v1': null });
  await launch.js(`localStorage.removeItem('local-pokedex-auth-v1'); location.reload();`);
  await sleep(300);
  await launch.formInteractive();
  await sleep(500);
  const { result: r, changes } = await watchCloak(launch.pid, () => launch.driver.executeAsync(`const [profile, done] = arguments;
    const frames = [];
    const epoch = (t) => performance.timeOrigin + t;
    let stopAt = Infinity;
    const tick = (t) => { frames.push(epoch(t)); if (performance.now() < stopAt) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    const user = document.getElementById('loginUsername'); user.value = profile.username;
    user.dispatchEvent(new Event('input', { bubbles: true }));
    const pass = document.getElementById('loginPassword'); pass.value = profile.password;
    pass.dispatchEvent(new Event('input', { bubbles: true }));
    const clicked = performance.now();
    const root = document.documentElement;
    // Ready the moment the last of the three happens (seen by a mutation observer, so a
    // busy frame right after it does not delay the reading).
    let readyAt = null;
    const check = () => {
      if (readyAt !== null || root.hasAttribute('data-locked') || root.dataset.shellReady !== 'true' || root.hasAttribute('data-splash')) return;
      readyAt = performance.now();
      observer.disconnect();
      stopAt = readyAt + ${AFTER_READY_MS};
      setTimeout(() => done({ clicked: epoch(clicked), ready: epoch(readyAt), frames }), ${AFTER_READY_MS + 50});
    };
    const observer = new MutationObserver(check);
    observer.observe(root, { attributes: true, attributeFilter: ['data-locked', 'data-shell-ready', 'data-splash'] });
    document.querySelector('[data-login-submit]').click();`, [PROFILE]));
  const all = longestGap(r.frames, r.clicked, r.ready);
  // Shown: from the last uncloak after the click (or the click when the window was never cloaked).
  const seen = changes().filter((c) => c.at >= r.clicked - 20);
  const cloakedAfterClick = seen.some((c) => !c.shown);
  const lastShow = [...seen].reverse().find((c) => c.shown);
  const shownAt = cloakedAfterClick ? (lastShow?.at ?? r.ready) : r.clicked;
  const shown = longestGap(r.frames, Math.min(shownAt, r.ready), r.ready);
  const after = longestGap(r.frames, r.ready, r.ready + AFTER_READY_MS);
  return { ms: r.ready - r.clicked, gap: all.gap, gapAt: all.gapAt - r.clicked, shownMs: shownAt - r.clicked, shownGap: shown.gap, afterGap: after.gap };
}

async function idleFigures(launch) {
  await sleep(IDLE_SETTLE_MS);
  const focused = await idleCpu(launch.pid, IDLE_MEASURE_MS);
  const thief = spawn(FRAME_WATCH, ['focus'], { stdio: 'ignore' });
  try {
    await sleep(IDLE_SETTLE_MS);
    const background = await launch.js('return !document.hasFocus()');
    const unfocused = await idleCpu(launch.pid, IDLE_MEASURE_MS);
    return { focused, unfocused, background };
  } finally {
    thief.kill('SIGTERM');
    await sleep(300);
  }
}

/** Seeds 1,000 counter cards, then opens 计数 for the first time after each of 2 × RUNS reloads. */
async function counterFirstOpens(launch) {
  const users = JSON.parse((await launch.storeLoad())['local-pokedex-users-v1'] || '[]');
  const uid = String((users.find((u) => u.username === PROFILE.username) || users[0]).uid);
  const cards = {};
  const slots = [];
  for (let i = 1; i <= 1000; i += 1) {
    cards['sv::fixed_sl::-' + i] = { rows: [{ id: 'count', label: '次数', count: i % 500, step: 1 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }] };
    slots.push({ slotSeq: i, version: 'sv', mode: 'fixed_sl', pokemonId: (i % 1025) + 1 });
  }
  await launch.storeApply({
    [`local-pokedex-counter-cards-v1:${uid}`]: JSON.stringify(cards),
    [`local-pokedex-counter-extra-slots-v1:${uid}`]: JSON.stringify(slots),
    [`local-pokedex-view-memory-v1:${uid}`]: JSON.stringify({ counterVersion: 'sv', counterMode: 'fixed_sl' }),
  });
  const open = async (settleMs) => {
    await launch.storeApply({ 'local-pokedex-active-view-v1': 'home' });
    await launch.js('location.reload()');
    await sleep(300);
    await launch.shellReady();
    await sleep(settleMs);
    // Click → the faces are in the grid → the frame after that is painted.
    return launch.driver.executeAsync(`const done = arguments[arguments.length - 1];
      const button = document.querySelector('.mode-nav [data-view="counter"]');
      const faces = () => document.querySelectorAll('#counterContent .counter-face').length;
      const t0 = performance.now();
      button.click();
      const settled = () => setTimeout(() => done({ ms: performance.now() - t0, cards: faces() }), 0);
      const wait = () => (faces() > 0 ? requestAnimationFrame(settled) : requestAnimationFrame(wait));
      wait();`);
  };
  // Warm: opened a few seconds after start-up, once the board's code is in; cold: at once.
  const warm = [];
  const cold = [];
  for (let i = 0; i < RUNS; i += 1) {
    warm.push(await open(COUNTER_SETTLE_MS));
    cold.push(await open(0));
  }
  return { warm, cold };
}

/** A redraw of the open board (what a count change, a pin or a rename asks for), median of RUNS. */
async function counterRedraw(launch) {
  return launch.driver.executeAsync(`const [runs, done] = arguments;
    const times = [];
    const step = () => {
      if (times.length >= runs) {
        times.sort((a, b) => a - b);
        done({ ms: times[Math.floor(times.length / 2)], faces: document.querySelectorAll('#counterContent .counter-face').length });
        return;
      }
      const t0 = performance.now();
      window.carvelleShell.switchView('counter');
      void document.body.offsetHeight;
      requestAnimationFrame(() => setTimeout(() => { times.push(performance.now() - t0); setTimeout(step, 100); }, 0));
    };
    step();`, [RUNS]);
}

function startupScriptSize() {
  const assets = join(PAGES, 'assets');
  const seen = new Set();
  const visit = (file) => {
    if (seen.has(file)) return;
    seen.add(file);
    const text = readFileSync(join(assets, file), 'utf8');
    for (const match of text.matchAll(/(?:from|import)\s*"(\.\.?\/[\w./-]+\.js)"/g)) visit(posix.normalize(posix.join(posix.dirname(file), match[1])));
  };
  visit('main.js');
  return { kb: [...seen].reduce((sum, f) => sum + statSync(join(assets, f)).size, 0) / 1024, files: seen.size };
}

// ---- report -------------------------------------------------------------------------

function line(label, value, target) {
  console.log(`${label.padEnd(44)}${value.padStart(22)}   ${target}`);
}

async function main() {
  for (const [what, path] of [['host', HOST], ['MiniBrowser', MINIBROWSER], ['pages', join(PAGES, 'index.html')], ['frame-watch', FRAME_WATCH]])
    if (!existsSync(path)) throw new Error(`${what} missing: ${path}`);
  const { server, url } = await servePages();
  try {
    if (PARTS.has('fair')) await fairComparison(url);
    if (PARTS.has('solo')) await hostStartup(url);
    if (PARTS.has('host')) await hostAlone(url);
    const script = startupScriptSize();
    line(`start-up script (${script.files} files)`, `${fmt(script.kb, 1)} KB`, '(target ≤ 300 KB)');
  } finally {
    server.close();
    rmSync(SHADER_CACHE, { recursive: true, force: true });
  }
}

async function fairComparison(url) {
    const results = { carvelle: [], minibrowser: [] };
    // Warm the disk and shader caches for both alike.
    await fairRun('carvelle', url);
    await fairRun('minibrowser', url);
    for (let i = 0; i < RUNS; i += 1) for (const kind of ['carvelle', 'minibrowser']) results[kind].push(await fairRun(kind, url));
    const m = (kind, field) => median(results[kind].map((r) => r[field]));
    console.log(`fair start-up: ${RUNS} runs each, alternating, medians (ms from spawn; MB 3 s after the shell is ready);`
      + ` renderer for both: ${PLAIN_RENDERER ? 'plain (no GPU render node)' : 'DMA-BUF'}`);
    console.log(`${''.padEnd(24)}${'mapped'.padStart(9)}${'painted'.padStart(9)}${'form'.padStart(9)}${'shell'.padStart(9)}${'PSS'.padStart(9)}${'RSS'.padStart(9)}`);
    for (const [name, kind] of [['carvelle', 'carvelle'], ['MiniBrowser (http)', 'minibrowser']]) {
      console.log(`${name.padEnd(24)}${['mapped', 'painted', 'interactive', 'ready'].map((f) => fmt(m(kind, f)).padStart(9)).join('')}${['pss', 'rss'].map((f) => fmt(m(kind, f), 1).padStart(9)).join('')}`);
    }
    console.log('');
    const ratio = (f) => m('carvelle', f) / m('minibrowser', f);
    line('spawn → first frame, carvelle / MiniBrowser', fmt(ratio('painted'), 3), '(target ≤ 1.15)');
    line('spawn → form interactive, carvelle / MB', fmt(ratio('interactive'), 3), '(target ≤ 1.15)');
    line('spawn → shell ready, carvelle / MB', fmt(ratio('ready'), 3), '(no target)');
    line('PSS after login, carvelle − MiniBrowser', `${fmt(m('carvelle', 'pss') - m('minibrowser', 'pss'), 1)} MB`, '(target ≤ 60 MB)');
    line('RSS after login, carvelle − MiniBrowser', `${fmt(m('carvelle', 'rss') - m('minibrowser', 'rss'), 1)} MB`, '(no target)');
    line('PSS after login, carvelle', `${fmt(m('carvelle', 'pss'), 1)} MB`, `(MiniBrowser ${fmt(m('minibrowser', 'pss'), 1)} MB)`);

}

async function hostStartup(url) {
  await fairRun('carvelle', url);
  const runs = [];
  for (let i = 0; i < RUNS; i += 1) runs.push(await fairRun('carvelle', url));
  const m = (field) => median(runs.map((r) => r[field]));
  console.log(`host start-up alone (${HOST}): ${RUNS} runs, medians (ms from spawn; MB 3 s after the shell is ready)`);
  for (const field of ['painted', 'interactive', 'ready']) line(`  ${field}`, `${fmt(m(field))} ms`, runs.map((r) => fmt(r[field])).join(' '));
  for (const field of ['pss', 'rss']) line(`  ${field.toUpperCase()}`, `${fmt(m(field), 1)} MB`, runs.map((r) => fmt(r[field], 1)).join(' '));
}

async function hostAlone(url) {
    const launch = new Launch('carvelle', url);
    try {
      await launch.start();
      await launch.formInteractive();
      await launch.register();
      await launch.storeApply({ 'local-pokedex-whats-new-seen-v1': VERSION });
      const logins = [];
      for (let i = 0; i < RUNS; i += 1) logins.push(await timeLogin(launch));
      const med = (f) => fmt(median(logins.map(f)));
      const worst = (f) => fmt(Math.max(...logins.map(f)));
      line('login click → ready shell (median)', `${med((r) => r.ms)} ms`, '(target ≤ 1200 ms, splash included)');
      line('longest frame gap, click → ready (median / worst)', `${med((r) => r.gap)} / ${worst((r) => r.gap)} ms`, '(target ≤ 100 ms)');
      line('  of it while the window is shown', `${med((r) => r.shownGap)} / ${worst((r) => r.shownGap)} ms`, `(shown ${med((r) => r.shownMs)} ms after the click)`);
      line(`  in the ${AFTER_READY_MS} ms after ready (the shell revealed)`, `${med((r) => r.afterGap)} / ${worst((r) => r.afterGap)} ms`, '(no target)');
      line('  every run: ms / gap @ ms after the click', logins.map((r) => `${fmt(r.ms)}/${fmt(r.gap)}@${fmt(r.gapAt)}`).join(' '), '');
      const idle = await idleFigures(launch);
      line('idle CPU of the tree, focused', `${fmt(idle.focused, 2)} %`, '(target ≤ 2 % of one core)');
      line(`idle CPU of the tree, unfocused${idle.background ? '' : ' (focus not taken!)'}`, `${fmt(idle.unfocused, 2)} %`, '(target ≤ 2 % of one core)');
      const opens = await counterFirstOpens(launch);
      line(`计数 first open, 1,000 cards (${opens.warm[0].cards} faces, median)`, `${fmt(median(opens.warm.map((r) => r.ms)))} ms`, '(target < 200 ms)');
      line('  every run', opens.warm.map((r) => `${fmt(r.ms)}`).join(' '), '');
      line('  at once after start-up (board code loads)', `${fmt(median(opens.cold.map((r) => r.ms)))} ms`, opens.cold.map((r) => `${fmt(r.ms)}`).join(' '));
      const redraw = await counterRedraw(launch);
      line(`计数 redraw, same board (${redraw.faces} faces, median)`, `${fmt(redraw.ms)} ms`, '(incremental: no target)');
    } finally {
      await launch.stop();
    }
}

main().then(() => process.exit(0), (error) => { console.error(error); process.exit(1); });

// Benchmark (not a test): cold start to the page's first paint and resident
// memory of the whole process tree, for our host and for WebKitGTK's
// MiniBrowser opening the same index.html from a file. Run through
// bench/run.sh, which provides the display.
//
// Both browsers are launched by WebKitWebDriver through a wrapper that notes
// the spawn time; the paint time comes from the page's own clock
// (performance.timeOrigin + first-contentful-paint), so driver traffic after
// the paint does not count.
import { spawn } from 'node:child_process';
import { chmodSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebDriver } from '../tests/browser/lib/webdriver.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const HOST = resolve(process.env.CARVELLE_BIN || join(ROOT, 'build/host/carvelle'));
const PAGES = resolve(process.env.CARVELLE_PAGES || join(ROOT, 'build/host/pages'));
const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const RUNS = Number(process.env.BENCH_RUNS || 5);
const SETTLE_MS = Number(process.env.BENCH_SETTLE_MS || 3000);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function freePort() {
  return new Promise((ok) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => ok(port)); });
  });
}

function children(pid) {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) out.push(Number(entry));
    } catch { /* gone */ }
  }
  return out;
}

function tree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i += 1) all.push(...children(all[i]));
  return all;
}

/** Sum of RSS and of PSS (shared pages split between processes), in KiB. */
function memoryOf(pids) {
  let rss = 0, pss = 0;
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch { /* gone */ }
  }
  return { rss, pss };
}

async function runOnce(kind) {
  const state = mkdtempSync(join(tmpdir(), 'carvelle-bench-'));
  const home = join(state, 'home');
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config'),
    XDG_CACHE_HOME: join(home, 'cache'), XDG_RUNTIME_DIR: join(home, 'run'), GDK_BACKEND: 'x11' };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  const binary = kind === 'carvelle' ? HOST : MINIBROWSER;
  const wrapper = join(state, 'wrapper');
  writeFileSync(wrapper, `#!/bin/bash\nmkdir -p "$XDG_RUNTIME_DIR"\ndate +%s%3N > '${state}/spawned'\necho $$ > '${state}/pid'\nexec '${binary}' "$@"\n`);
  chmodSync(wrapper, 0o755);
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const driver = new WebDriver(`http://127.0.0.1:${port}`);
  try {
    for (let i = 0; i < 100; i += 1) {
      try { await driver.status(); break; } catch { await sleep(50); }
    }
    await driver.newSession({ 'webkitgtk:browserOptions': { binary: wrapper, args: ['--automation'] } });
    if (kind === 'minibrowser') await driver.navigate(`file://${PAGES}/index.html`);
    const spawned = Number(readFileSync(join(state, 'spawned'), 'utf8'));
    let timing = null;
    for (let i = 0; i < 200 && !timing; i += 1) {
      timing = await driver.execute(`
        const paint = performance.getEntriesByName('first-contentful-paint')[0] || performance.getEntriesByName('first-paint')[0];
        return paint ? { origin: performance.timeOrigin, paint: paint.startTime, what: paint.name } : null;`);
      if (!timing) await sleep(25);
    }
    if (!timing) throw new Error(`${kind}: no paint entry`);
    await sleep(SETTLE_MS);
    const pid = Number(readFileSync(join(state, 'pid'), 'utf8'));
    const pids = tree(pid);
    return { startMs: timing.origin + timing.paint - spawned, pageMs: timing.paint, what: timing.what,
      processes: pids.length, ...memoryOf(pids) };
  } finally {
    let leftovers = [];
    try { leftovers = tree(Number(readFileSync(join(state, 'pid'), 'utf8'))); } catch { /* never started */ }
    try { await driver.deleteSession(); } catch { /* ignore */ }
    driverProcess.kill('SIGTERM');
    await sleep(300);
    for (const pid of leftovers) { try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ } }
    await sleep(200);
    try { rmSync(state, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }); } catch { /* a temp folder */ }
  }
}

async function main() {
  for (const [what, path] of [['host', HOST], ['MiniBrowser', MINIBROWSER], ['pages', join(PAGES, 'index.html')]])
    if (!existsSync(path)) throw new Error(`${what} missing: ${path}`);
  const results = { carvelle: [], minibrowser: [] };
  await runOnce('carvelle');  // warm the disk cache for both alike
  await runOnce('minibrowser');
  for (let i = 0; i < RUNS; i += 1) {
    for (const kind of ['carvelle', 'minibrowser']) results[kind].push(await runOnce(kind));
  }
  const row = (kind) => {
    const r = results[kind];
    return { start: median(r.map((x) => x.startMs)), page: median(r.map((x) => x.pageMs)),
      rss: median(r.map((x) => x.rss)) / 1024, pss: median(r.map((x) => x.pss)) / 1024, procs: r[0].processes,
      what: r[0].what };
  };
  const a = row('carvelle');
  const b = row('minibrowser');
  const fmt = (x) => x.toFixed(1);
  console.log(`runs: ${RUNS} each (medians), settle ${SETTLE_MS} ms before measuring memory`);
  console.log(`                      spawn→paint   navigation→paint   RSS tree   PSS tree   processes`);
  for (const [name, r] of [['carvelle', a], ['MiniBrowser (file://)', b]])
    console.log(`${name.padEnd(22)}${fmt(r.start).padStart(9)} ms${fmt(r.page).padStart(15)} ms${fmt(r.rss).padStart(9)} MB${fmt(r.pss).padStart(8)} MB${String(r.procs).padStart(8)}   (${r.what})`);
  console.log(`start-up ratio carvelle / MiniBrowser: ${(a.start / b.start).toFixed(3)} (target ≤ 1.15)`);
  console.log(`memory difference (PSS): ${fmt(a.pss - b.pss)} MB, (RSS): ${fmt(a.rss - b.rss)} MB (target ≤ 20 MB)`);
  console.log(`binary size: ${fmt(statSync(HOST).size / 1048576)} MB (${HOST})`);
}

main().catch((error) => { console.error(error); process.exit(1); });

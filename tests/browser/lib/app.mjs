// Launches the real binary through WebKitWebDriver with HOME and the XDG
// folders pointed at a temporary home, and drives it. Every browser test
// builds on this.
import { spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebDriver } from './webdriver.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
/** The real application. */
export const BINARY = resolve(process.env.CARVELLE_BIN || join(ROOT, 'build', 'host', 'carvelle'));
/** The same host on the small fixed pages of tests/browser/fixture-pages (never reveals itself). */
export const FIXTURE_BINARY = resolve(process.env.CARVELLE_FIXTURE_BIN || join(ROOT, 'build', 'host', 'carvelle-fixture'));
const WRAPPER_SOURCE = `#!/bin/bash
# Runs the host as a child so its exit code can be recorded for the tests.
"$CARVELLE_BIN" "$@" &
child=$!
echo "$child" > "$CARVELLE_STATE/pid"
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
while :; do
  wait "$child"; code=$?
  kill -0 "$child" 2>/dev/null || break
done
echo "$code" > "$CARVELLE_STATE/exit-code"
exit "$code"
`;

// The kernel's clock ticks per second (getconf CLK_TCK), in which /proc counts.
const CLOCK_TICKS = 100;

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Resolves with the first truthy answer of `check`, asked every `intervalMs`.
 * On a timeout the error names `what` and the last answer, and what
 * `explain` (when given) answers about the state that was waited on.
 */
export async function waitFor(what, check, { timeoutMs = 10000, intervalMs = 100, explain = null } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(intervalMs);
  }
  let state = '';
  if (explain) state = await Promise.resolve().then(explain).then((value) => `; state: ${JSON.stringify(value)}`, (error) => `; state unknown: ${error.message}`);
  throw new Error(`timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})${state}`);
}

function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

/** A temporary home with the XDG folders inside it. Reuse one to test a restart. */
export function makeHome() {
  const home = mkdtempSync(join(tmpdir(), 'carvelle-home-'));
  const env = {
    HOME: home,
    XDG_DATA_HOME: join(home, '.local', 'share'),
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: join(home, 'run'),
  };
  for (const dir of Object.values(env)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  return { home, env, remove: () => {
    // The engine's helper processes may still be writing caches for a moment.
    try { rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); } catch { /* a temporary folder */ }
  } };
}

/**
 * The environment the host runs in: the test home, our display, no session bus surprises
 * (`extra` may give a private bus of the test's own).
 */
export function hostEnv(home, extra = {}) {
  const env = { ...process.env, ...home.env };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.WAYLAND_DISPLAY;
  Object.assign(env, extra);
  env.GDK_BACKEND = 'x11';
  return env;
}

export class App {
  constructor(home, binary, env = {}) {
    this.home = home;
    this.binary = binary;
    this.extraEnv = env;
    this.state = mkdtempSync(join(tmpdir(), 'carvelle-state-'));
    this.driverProcess = null;
    this.driver = null;
    this.log = '';
  }

  /** Starts WebKitWebDriver and a session on the host. */
  async start() {
    if (!existsSync(this.binary)) throw new Error(`host binary missing: ${this.binary} (run scripts/build.sh)`);
    const wrapper = join(this.state, 'carvelle-wrapper');
    writeFileSync(wrapper, WRAPPER_SOURCE);
    chmodSync(wrapper, 0o755);
    const port = await freePort();
    this.driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: hostEnv(this.home, { ...this.extraEnv, CARVELLE_BIN: this.binary, CARVELLE_STATE: this.state }),
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const keep = (chunk) => { this.log = (this.log + chunk.toString()).slice(-20000); };
    this.driverProcess.stdout.on('data', keep);
    this.driverProcess.stderr.on('data', keep);
    this.driver = new WebDriver(`http://127.0.0.1:${port}`);
    this.startedAt = Date.now();
    await waitFor('WebKitWebDriver', async () => (await this.driver.status()) !== null, { timeoutMs: 10000 });
    await this.driver.newSession({
      'webkitgtk:browserOptions': { binary: wrapper, args: ['--automation'] },
    });
    await this.driver.setTimeouts({ script: 15000 });
    return this;
  }

  /** Runs a host command from the page through the bridge; resolves {ok, value} or {ok:false, error}. */
  invoke(command, args) {
    return this.driver.executeAsync(
      `const [command, args, done] = arguments;
       if (!window.carvelleHost) { done({ ok: false, error: 'no bridge' }); return; }
       window.carvelleHost.invoke(command, args).then(
         (value) => done({ ok: true, value: value === undefined ? null : value }),
         (error) => done({ ok: false, error: String(error && error.message), isError: error instanceof Error }));`,
      [command, args ?? {}],
    );
  }

  async invokeOk(command, args) {
    const result = await this.invoke(command, args);
    if (!result.ok) throw new Error(`${command} failed: ${result.error}`);
    return result.value;
  }

  hostPid() {
    const file = join(this.state, 'pid');
    return existsSync(file) ? Number(readFileSync(file, 'utf8').trim()) : null;
  }

  exitCode() {
    const file = join(this.state, 'exit-code');
    return existsSync(file) ? Number(readFileSync(file, 'utf8').trim()) : null;
  }

  /**
   * When the host process started (ms since the epoch, to the kernel's 10 ms
   * ticks), read from /proc: the host's own timers count from about then.
   */
  hostStartedAt() {
    const pid = this.hostPid();
    if (!pid) return null;
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const startTicks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
    const uptimeSeconds = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
    return Date.now() - (uptimeSeconds - startTicks / CLOCK_TICKS) * 1000;
  }

  isHostRunning() {
    const pid = this.hostPid();
    if (!pid) return false;
    try { process.kill(pid, 0); return true; } catch { return false; }
  }

  /** Waits for the host to end on its own and returns its exit code. */
  waitForExit(timeoutMs = 10000) {
    return waitFor('the host to exit', () => this.exitCode() !== null, { timeoutMs }).then(() => this.exitCode());
  }

  /** Ends the session (the host shuts down cleanly on SIGTERM) and the driver. */
  async stop() {
    try { await this.driver?.deleteSession(); } catch { /* the host may be gone already */ }
    const pid = this.hostPid();
    if (pid && this.isHostRunning()) {
      try { process.kill(pid, 'SIGTERM'); } catch { /* gone */ }
      await waitFor('the host to stop', () => !this.isHostRunning(), { timeoutMs: 5000 }).catch(() => {
        try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ }
      });
    }
    if (this.driverProcess && this.driverProcess.exitCode === null) {
      this.driverProcess.kill('SIGTERM');
      await new Promise((r) => { this.driverProcess.once('exit', r); setTimeout(r, 2000); });
    }
    rmSync(this.state, { recursive: true, force: true });
  }
}

/**
 * Starts the host (the fixture build unless `binary` says otherwise) in a fresh or given home;
 * `env` adds to its environment.
 */
export async function launch(home = makeHome(), { binary = FIXTURE_BINARY, env = {} } = {}) {
  const app = new App(home, binary, env);
  try {
    await app.start();
  } catch (error) {
    const log = app.log;
    await app.stop();
    throw new Error(`${error.message}\n--- driver log ---\n${log}`);
  }
  return app;
}

// Start-up and shut-down of the real host: the page store across restarts,
// single instance, exit with the main window, the fallback reveal.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readdirSync, renameSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { FIXTURE_BINARY, hostEnv, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { waitReady } from './lib/app-steps.mjs';

/** Asks the host to destroy "main" without waiting for an answer the closing page may never get. */
// The call leaves the page a moment later, so the driver has its answer before the view goes.
const destroyMain = (app) =>
  app.driver.execute(`setTimeout(() => window.carvelleHost.invoke('window_destroy'), 100); return true;`);

/** Window ids of visible top-level windows whose title is exactly `title`. */
function windowsTitled(title) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], { encoding: 'utf8' })
      .split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

describe('host lifecycle', () => {
  it('keeps the page store across a restart', async () => {
    const home = makeHome();
    try {
      let app = await launch(home);
      await waitReady(app);
      await app.driver.executeAsync(`const done = arguments[0];
        localStorage.setItem('carvelle-test-persist-v1', '皮卡丘');
        const open = indexedDB.open('carvelle-test-db', 1);
        open.onupgradeneeded = (e) => e.target.result.createObjectStore('s');
        open.onsuccess = () => { open.result.close(); done(true); };
        open.onerror = () => done(false);`);
      // Straight to the exit: a write just before the window goes must reach the disk.
      await destroyMain(app);
      assert.equal(await app.waitForExit(), 0);
      await app.stop();

      app = await launch(home);
      try {
        await waitReady(app);
        const value = await app.driver.executeAsync(`
          const done = arguments[0];
          indexedDB.databases().then((dbs) => done({ stored: localStorage.getItem('carvelle-test-persist-v1'),
            dbs: dbs.map((d) => d.name) }), () => done({ stored: localStorage.getItem('carvelle-test-persist-v1') }));`);
        assert.equal(value.stored, '皮卡丘');
        if (value.dbs) assert.ok(value.dbs.includes('carvelle-test-db'), JSON.stringify(value.dbs));
      } finally {
        await app.stop();
      }
    } finally {
      home.remove();
    }
  });

  it('keeps the host\'s folder, the engine\'s folder and everything the engine writes to the user alone', async () => {
    const home = makeHome();
    const data = home.env.XDG_DATA_HOME;
    const hostFolder = join(data, 'Carvelle');
    const engineFolder = join(data, 'com.quenby.carvelleexe');
    // As an older release or a copy with the usual umask would have left them.
    for (const folder of [hostFolder, engineFolder]) mkdirSync(folder, { mode: 0o755 });
    for (const folder of [hostFolder, engineFolder]) chmodSync(folder, 0o755);
    try {
      const app = await launch(home);
      try {
        await waitReady(app);
        await app.invokeOk('account_store_write', { json: '[]' });
        await app.driver.executeAsync(`const done = arguments[0];
          localStorage.setItem('carvelle-test-modes-v1', '皮卡丘');
          const open = indexedDB.open('carvelle-test-modes', 1);
          open.onupgradeneeded = (e) => e.target.result.createObjectStore('s');
          open.onsuccess = () => { open.result.close(); done(true); };
          open.onerror = () => done(false);`);
        await sleep(1500);
        await destroyMain(app);
        assert.equal(await app.waitForExit(), 0);
      } finally {
        await app.stop();
      }
      const mode = (path) => statSync(path).mode & 0o777;
      assert.equal(mode(hostFolder).toString(8), '700');
      assert.equal(mode(engineFolder).toString(8), '700');
      const open = [];
      const walk = (dir) => {
        for (const entry of readdirSync(dir, { withFileTypes: true })) {
          const path = join(dir, entry.name);
          if (entry.isSymbolicLink()) continue;
          if (mode(path) & 0o077) open.push(`${path.slice(data.length)} ${mode(path).toString(8)}`);
          if (entry.isDirectory()) walk(path);
        }
      };
      walk(engineFolder);
      walk(hostFolder);
      assert.ok(readdirSync(engineFolder).length > 0, 'the engine wrote its page store');
      assert.deepEqual(open, [], 'files or folders open to others');
    } finally {
      home.remove();
    }
  });

  it('carries the page store over from the former identifier', async () => {
    const home = makeHome();
    try {
      let app = await launch(home);
      await waitReady(app);
      await app.driver.execute(`localStorage.setItem('carvelle-test-migrated-v1', '伊布'); return true;`);
      await sleep(1500);
      await destroyMain(app);
      assert.equal(await app.waitForExit(), 0);
      await app.stop();
      // As an older installation would have left it.
      const data = home.env.XDG_DATA_HOME;
      renameSync(join(data, 'com.quenby.carvelleexe'), join(data, 'com.olberin.carvelleexe'));

      app = await launch(home);
      try {
        await waitReady(app);
        assert.equal(await app.driver.execute(`return localStorage.getItem('carvelle-test-migrated-v1')`), '伊布');
        assert.equal(existsSync(join(data, 'com.olberin.carvelleexe')), false, 'renamed, not copied');
      } finally {
        await app.stop();
      }
    } finally {
      home.remove();
    }
  });

  it('a second launch shows the running message and exits 0 while the first keeps running', async () => {
    const home = makeHome();
    const app = await launch(home);
    try {
      await waitReady(app);
      await app.invokeOk('user_data_write', { json: '{"first":"皮卡丘"}' });
      await app.driver.execute('window.__firstPage = true');
      const second = spawn(FIXTURE_BINARY, [], { env: hostEnv(home), stdio: 'ignore' });
      const exited = new Promise((r) => second.once('exit', (code) => r(code)));
      // The message box is titled with the product name; dismiss it as a user would.
      const [dialog] = await waitFor('the second-launch message', () => {
        const found = windowsTitled('卡维尔');
        return found.length ? found : null;
      });
      execFileSync('xdotool', ['windowactivate', '--sync', dialog, 'key', '--clearmodifiers', 'Return']);
      const code = await Promise.race([exited, sleep(10000).then(() => 'still running')]);
      if (code === 'still running') second.kill('SIGKILL');
      assert.equal(code, 0);
      assert.ok(app.isHostRunning());
      // The first one's page lives on, not reloaded, and its data is as it left it.
      assert.equal(await app.driver.execute('return window.__firstPage === true'), true, 'the first page was reloaded');
      assert.deepEqual(await app.invoke('user_data_read'), { ok: true, value: '{"first":"皮卡丘"}' });
    } finally {
      await app.stop();
      home.remove();
    }
  });

  it('raises the close request as a page event and exits 0 when the page destroys main', async () => {
    const app = await launch();
    try {
      await waitReady(app);
      await app.driver.execute(`window.__closeRequests = 0;
        window.carvelleHost.listen('close-requested', () => { window.__closeRequests += 1; });`);
      await app.invokeOk('window_close');
      await waitFor('the close request', async () => (await app.driver.execute('return window.__closeRequests')) === 1);
      assert.ok(app.isHostRunning(), 'a close request alone does not end the process');
      await destroyMain(app);
      assert.equal(await app.waitForExit(), 0);
    } finally {
      await app.stop();
      app.home.remove();
    }
  });

  it('ends the process when main is destroyed while the ball window is open', async () => {
    const app = await launch();
    try {
      await waitReady(app);
      await app.invokeOk('window_create', { label: 'ball', url: 'ball.html', width: 200, height: 200 });
      assert.equal(await app.invokeOk('window_is_visible', { label: 'ball' }), true);
      await destroyMain(app);
      assert.equal(await app.waitForExit(), 0);
    } finally {
      await app.stop();
      app.home.remove();
    }
  });

  it('reveals the main window in full screen after 4 s when the page never reveals it', async () => {
    const app = await launch();
    try {
      await waitReady(app);
      // Hidden at first (when the machine let us look early enough), shown about 4 s after start.
      const visibleEarly = await app.invokeOk('window_is_visible');
      if (Date.now() - app.startedAt < 3000) assert.equal(visibleEarly, false);
      await waitFor('the fallback reveal', () => app.invokeOk('window_is_visible'), { timeoutMs: 8000 });
      const elapsed = Date.now() - app.startedAt;
      assert.ok(elapsed >= 3500 && elapsed < 9000, `revealed ${elapsed} ms after launch`);
      await waitFor('full screen', () => app.invokeOk('window_is_fullscreen'), { timeoutMs: 3000 });
      const size = await app.invokeOk('window_inner_size');
      assert.deepEqual(size, { width: 1920, height: 1080 });
      // The reveal happens once: a later call from the page changes nothing.
      await app.invokeOk('window_set_fullscreen', { fullscreen: false });
      await app.invokeOk('reveal_main_window', { fullscreen: true });
      await sleep(500);
      assert.equal(await app.invokeOk('window_is_fullscreen'), false);
    } finally {
      await app.stop();
      app.home.remove();
    }
  });

  it('leaves a cloaked window hidden past the 4 s fallback and uncloaks it 10 s after the cloak', async () => {
    const app = await launch();
    try {
      // Cloaked as soon as the page can ask, well before the fallback's time.
      await waitFor('the cloak', async () => (await app.invoke('set_window_cloaked', { cloaked: true })).ok);
      const cloakedAt = Date.now();
      const sinceStart = Math.round(cloakedAt - app.hostStartedAt());
      assert.equal(await app.invokeOk('window_is_visible'), false, `already shown when the cloak came ${sinceStart} ms after start`);
      const shownAt = await waitFor('the safety uncloak', async () => (await app.invokeOk('window_is_visible')) && Date.now(),
        { timeoutMs: 13000, intervalMs: 50 });
      // The fallback, due 4 s after start, must have let it be: only the
      // safety uncloak shows it, 10 s after the cloak.
      const shownAfter = shownAt - cloakedAt;
      assert.ok(shownAfter >= 9500 && shownAfter < 12000,
        `cloaked ${sinceStart} ms after start, shown ${shownAfter} ms after the cloak`);
    } finally {
      await app.stop();
      app.home.remove();
    }
  });
});

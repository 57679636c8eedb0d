// Window commands as the window manager sees them, links and navigation,
// and a second window sharing the page store.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { waitReady } from './lib/app-steps.mjs';

const MAIN_TITLE = '卡维尔，您的宝可梦专属收藏柜';

function xprop(windowId, property) {
  try {
    return execFileSync('xprop', ['-id', windowId, property], { encoding: 'utf8' }).trim();
  } catch {
    return '';
  }
}

function mainWindowId() {
  const out = execFileSync('xdotool', ['search', '--name', `^${MAIN_TITLE}$`], { encoding: 'utf8' });
  return out.split('\n').filter(Boolean)[0];
}

/** A desktop handler for http(s) in the test home that records what it was asked to open. */
function installRecordingBrowser(home) {
  const record = join(home.home, 'opened-urls');
  const script = join(home.home, 'record-url');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  chmodSync(script, 0o755);
  const apps = join(home.env.XDG_DATA_HOME, 'applications');
  mkdirSync(apps, { recursive: true });
  writeFileSync(join(apps, 'carvelle-test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n`);
  writeFileSync(join(home.env.XDG_CONFIG_HOME, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=carvelle-test-browser.desktop\nx-scheme-handler/https=carvelle-test-browser.desktop\n');
  return () => (existsSync(record) ? readFileSync(record, 'utf8').split('\n').filter(Boolean) : []);
}

describe('windows, links and navigation', () => {
  let app;
  let opened;
  before(async () => {
    const home = makeHome();
    opened = installRecordingBrowser(home);
    app = await launch(home);
    await waitReady(app);
  });
  after(async () => {
    await app?.stop();
    app?.home.remove();
  });

  it('cloaks with zero opacity on X11 and restores it', async () => {
    // Cloaked while still hidden, the window comes up invisible.
    await app.invokeOk('set_window_cloaked', { cloaked: true });
    await app.invokeOk('window_show');
    const hiddenId = await waitFor('the main window id', () => mainWindowId());
    await waitFor('opacity 0 on first show', () => /= 0$/.test(xprop(hiddenId, '_NET_WM_WINDOW_OPACITY')), { timeoutMs: 3000 });
    await app.invokeOk('set_window_cloaked', { cloaked: false });
    await app.invokeOk('reveal_main_window', { fullscreen: false });
    await waitFor('the window to map', () => app.invokeOk('window_is_visible'));
    await app.invokeOk('set_window_cloaked', { cloaked: true });
    const id = await waitFor('the main window id', () => mainWindowId());
    await waitFor('opacity 0', () => /= 0$/.test(xprop(id, '_NET_WM_WINDOW_OPACITY')), { timeoutMs: 3000 });
    await app.invokeOk('set_window_cloaked', { cloaked: false });
    await waitFor('opacity restored', () => !/= 0$/.test(xprop(id, '_NET_WM_WINDOW_OPACITY')), { timeoutMs: 3000 });
  });

  it('lets clicks pass through a cloaked window', async () => {
    await app.invokeOk('set_window_rect', { x: 0, y: 0, width: 800, height: 600 });
    await app.driver.execute(`window.__clicks = 0;
      document.addEventListener('mousedown', () => { window.__clicks += 1; }, true); return true;`);
    const click = () => execFileSync('xdotool', ['mousemove', '400', '300', 'click', '1']);
    await sleep(300);
    await app.invokeOk('set_window_cloaked', { cloaked: true });
    await sleep(200);
    click();
    await sleep(300);
    assert.equal(await app.driver.execute('return window.__clicks'), 0, 'the cloaked window took a click');
    await app.invokeOk('set_window_cloaked', { cloaked: false });
    await sleep(200);
    click();
    await waitFor('the click after uncloaking', async () => (await app.driver.execute('return window.__clicks')) === 1);
  });

  it('moves and sizes the window in one step and tells the page the new inner size', async () => {
    await app.driver.execute(`window.__resized = [];
      window.carvelleHost.listen('window-resized', (p) => window.__resized.push(p));`);
    await app.invokeOk('set_window_rect', { x: 100, y: 80, width: 1044, height: 610 });
    await waitFor('the new size', async () => {
      const s = await app.invokeOk('window_inner_size');
      return s.width === 1044 && s.height === 610;
    });
    const events = await waitFor('the resize event', async () => {
      const list = await app.driver.execute('return window.__resized');
      return list.some((p) => p.width === 1044 && p.height === 610) ? list : null;
    });
    assert.ok(events.length >= 1);
    const position = await app.invokeOk('window_outer_position');
    assert.ok(Math.abs(position.x - 100) <= 2 && Math.abs(position.y - 80) <= 2, JSON.stringify(position));
  });

  it('cuts a shape of huge pieces to the window at once', async () => {
    // 64 round pieces as large as allowed: the host must answer in a moment, not after most of a minute.
    const huge = Array.from({ length: 64 }, (_, i) => ({ x: -8000 + i, y: -8000, width: 16384, height: 16384, round: true }));
    const started = Date.now();
    await app.invokeOk('window_set_shape', { pieces: huge });
    await app.invokeOk('window_set_shape', { pieces: [{ x: 2147483647, y: -2147483648, width: 16384, height: 16384 }] });
    const took = Date.now() - started;
    assert.ok(took < 5000, `the shapes took ${took} ms`);
    await app.invokeOk('window_set_shape', { pieces: null });
    assert.ok(app.isHostRunning());
  });

  it('keeps the main frame on our origin', async () => {
    await app.driver.execute(`location.href = 'https://example.invalid/elsewhere'; return true;`);
    await sleep(800);
    assert.equal(await app.driver.url(), 'carvelle://app/index.html');
    assert.equal(await app.driver.execute('return window.open("https://example.invalid/") === null'), true);
  });

  it('keeps the main frame on its own page whatever the page tries', async () => {
    const attempts = [
      `location.href = 'about:blank'`,
      `location.href = 'about:blank#x'`,
      `location.href = 'about:srcdoc'`,
      `window.open('about:blank', '_self')`,
      `location.href = 'data:text/html,<p>elsewhere</p>'`,
      `location.href = './data/sample.json'`,
      `location.href = './ball.html'`,
      `const m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0;url=about:blank';
       document.head.appendChild(m)`,
      'link',
    ];
    for (const attempt of attempts) {
      await app.driver.execute(`window.__stay = 'kept'; document.querySelectorAll('meta[http-equiv]').forEach((m) => m.remove());
        document.getElementById('aboutLink')?.remove(); return true;`);
      if (attempt === 'link') {
        await app.driver.execute(`const a = document.createElement('a'); a.id = 'aboutLink'; a.href = 'about:blank';
          a.textContent = '空白页'; a.style.cssText = 'position:fixed;left:10px;top:10px;font-size:40px';
          document.body.appendChild(a); return true;`);
        await app.driver.click(await app.driver.findElement('#aboutLink'));
      } else {
        await app.driver.execute(`${attempt}; return true;`);
      }
      await sleep(700);
      const state = await app.driver.execute(`return { url: location.href, stay: window.__stay, bridge: !!window.carvelleHost }`);
      assert.deepEqual(state, { url: 'carvelle://app/index.html', stay: 'kept', bridge: true }, attempt);
    }
    await app.driver.execute(`document.getElementById('aboutLink')?.remove(); return true;`);
  });

  it('opens a _blank link in the desktop handler and refuses other schemes for open_url', async () => {
    await app.driver.click(await app.driver.findElement('#external'));
    await waitFor('the desktop handler', () => opened().includes('https://example.invalid/'), { timeoutMs: 8000 });
    assert.equal(await app.driver.url(), 'carvelle://app/index.html');

    assert.deepEqual(await app.invoke('open_url', { url: 'https://example.invalid/from-command' }), { ok: true, value: null });
    await waitFor('the second address', () => opened().includes('https://example.invalid/from-command'), { timeoutMs: 8000 });
    const refused = await app.invoke('open_url', { url: 'file:///etc/passwd' });
    assert.equal(refused.ok, false);
    assert.equal(refused.error, '只能打开 http、https、mailto 或 tel 地址');
  });

  it('creates a second window on ball.html that shares the page store', async () => {
    await app.invokeOk('window_create', {
      label: 'ball', url: 'ball.html?from=test#top', width: 220, height: 220, alwaysOnTop: true, decorations: false,
      skipTaskbar: true, title: '卡维尔·计数悬浮球',
    });
    assert.equal(await app.invokeOk('window_is_visible', { label: 'ball' }), true);
    const main = await app.driver.request('GET', app.driver.session('/window'));
    const ball = await waitFor('the ball window handle', async () => {
      const handles = await app.driver.request('GET', app.driver.session('/window/handles'));
      return handles.find((h) => h !== main);
    });
    await app.driver.request('POST', app.driver.session('/window'), { handle: ball });
    try {
      await waitFor('the ball page', async () =>
        (await app.driver.execute('return document.readyState === "complete" && !!window.carvelleHost')) === true);
      assert.equal(await app.driver.execute('return window.carvelleHost.label'), 'ball');
      // The page gets the query and fragment it was opened with.
      assert.equal(await app.driver.execute('return location.href'), 'carvelle://app/ball.html?from=test#top');
      // The ball window keeps to the ball page: the main page there would be a second shell.
      await app.driver.execute(`window.__stay = 'kept'; location.href = './index.html'; return true;`);
      await sleep(700);
      assert.deepEqual(await app.driver.execute('return [location.href, window.__stay]'),
        ['carvelle://app/ball.html?from=test#top', 'kept']);
      await app.driver.request('POST', app.driver.session('/window'), { handle: main });
      await app.driver.execute(`localStorage.setItem('carvelle-test-shared-v1', String(Date.now())); return true;`);
      await app.driver.request('POST', app.driver.session('/window'), { handle: ball });
      await waitFor('the storage event in the ball window', async () =>
        (await app.driver.execute('return window.__storageEvents')).some(([key]) => key === 'carvelle-test-shared-v1'));
      assert.deepEqual(await app.invoke('window_create', { label: 'ball', url: 'ball.html', width: 1, height: 1 }),
        { ok: false, error: '窗口标签已存在或为空：ball', isError: true });
      // Closing the ball alone leaves the process running.
      await app.driver.execute(`window.carvelleHost.invoke('window_close'); return true;`);
    } finally {
      await app.driver.request('POST', app.driver.session('/window'), { handle: main });
    }
    await waitFor('the ball window to go', async () => (await app.invoke('window_is_visible', { label: 'ball' })).ok === false);
    assert.ok(app.isHostRunning());
  });
});

describe('a path the archive does not serve', () => {
  let app;
  before(async () => {
    app = await launch();
    await waitReady(app);
    await app.invokeOk('reveal_main_window', { fullscreen: false });
  });
  after(async () => {
    await app?.stop();
    app?.home.remove();
  });

  const openMissing = async () => {
    await app.driver.execute(`location.href = './no-such-page.html?from=test'; return true;`);
    return waitFor('our error page', async () => {
      const page = await app.driver.execute(`return { url: location.href, ready: document.readyState,
        title: document.querySelector('h1')?.textContent, back: document.getElementById('carvelle-home')?.href }`);
      return page.ready === 'complete' && page.title ? page : null;
    });
  };

  it('shows our own page with a way back to the window\'s page', async () => {
    const page = await openMissing();
    assert.deepEqual(page, { url: 'carvelle://app/no-such-page.html?from=test', ready: 'complete',
      title: '找不到这个页面', back: 'carvelle://app/index.html' });
    await app.driver.click(await app.driver.findElement('#carvelle-home'));
    await waitFor('the main page again', async () =>
      (await app.driver.execute('return location.href === "carvelle://app/index.html" && window.__inlineRan === true')) === true);
    assert.equal(await app.driver.execute('return window.carvelleHost.label'), 'main');
  });

  it('closes the window from the error page, where no page answers the close request', async () => {
    await openMissing();
    await app.driver.execute(`setTimeout(() => window.carvelleHost.invoke('window_close'), 100); return true;`);
    assert.equal(await app.waitForExit(), 0);
  });
});


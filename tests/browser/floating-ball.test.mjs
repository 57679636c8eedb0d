// The floating ball against the real binary, once on bare openbox and once
// with Debian's picom compositing: entering shrinks the main window into an
// always-on-top panel window off the taskbar beside the ball window; a hot
// key pressed while another program has the focus counts on the card (and
// the count survives a restart); a ball dropped near the top snaps there; a
// counting key equal to the open key is refused; leaving, and a reload in ball
// mode, put the main window back exactly, and no key stays grabbed.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, currentUid, js, launchLoggedIn, logIn, markToasts, openToolsView, openView, reloadPage, removeHome, storeJson, storeSet, waitToast } from './lib/app-steps.mjs';

const MAIN_TITLE = '卡维尔，您的宝可梦专属收藏柜';
const BALL_TITLE = '卡维尔·悬浮球';
const OBS_TITLE = '卡维尔·计数悬浮球';
const HUNT = 'sv::fixed_sl::-1';
const KEYS = ['Alt+Shift+Z', 'Alt+Shift+X', 'Alt+Shift+D', 'Alt+Shift+A', 'Alt+Shift+W', 'Alt+Shift+S'];
const SHOTS = process.env.CARVELLE_SHOTS_DIR || '';

const x = (args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const windowIds = (title) => {
  try {
    return x(['search', '--name', `^${title}$`]).split('\n').filter(Boolean);
  } catch {
    return [];
  }
};
const netState = (id) => execFileSync('xprop', ['-id', id, '_NET_WM_STATE'], { encoding: 'utf8' });
const counterCards = (app, uid) => storeJson(app, `local-pokedex-counter-cards-v1:${uid}`);
const ballPrefs = (app) => storeJson(app, 'local-pokedex-floating-ball-prefs-v1');
const huntCount = async (app, uid) => (await counterCards(app, uid))?.[HUNT]?.rows.find((r) => r.id === 'count')?.count;

async function shot(app, name) {
  if (!SHOTS) return;
  writeFileSync(join(SHOTS, `${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

/** The main window as the window manager has it. */
async function mainGeometry(app) {
  const [position, size, zoom, fullscreen] = await Promise.all([
    app.invokeOk('window_outer_position'), app.invokeOk('window_outer_size'), app.invokeOk('webview_zoom'),
    app.invokeOk('window_is_fullscreen'),
  ]);
  return { ...position, ...size, zoom, fullscreen };
}

/** Another program's window, focused: the game. Its output lists the key presses it received. */
function startOtherProgram() {
  const child = spawn('xev', ['-name', 'the-game', '-geometry', '300x200+40+40'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  return {
    async focus() {
      const [id] = await waitFor('the other window', () => windowIds('the-game').slice(0, 1).filter(Boolean).length ? windowIds('the-game') : null);
      x(['windowactivate', '--sync', id]);
      await waitFor('the other window to have the focus', () => x(['getactivewindow']) === id);
    },
    presses: () => (output.match(/KeyPress event[\s\S]*?keycode \d+ \(keysym 0x\w+, (\w+)\)/g) ?? []).map((m) => /, (\w+)\)$/.exec(m)[1]),
    stop: () => child.kill(),
  };
}

const seedHunt = (app, uid, count) => storeSet(app, {
  [`local-pokedex-counter-extra-slots-v1:${uid}`]: JSON.stringify([{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]),
  [`local-pokedex-counter-cards-v1:${uid}`]: JSON.stringify({
    [HUNT]: { rows: [{ id: 'count', label: '次数', count, step: 1 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }] },
  }),
});

async function enterFromTheCard(app) {
  await openView(app, 'counter', 'counterContent');
  await click(app, '#counterFilters [data-counter-version="sv"]');
  await click(app, '[data-counter-mode="fixed_sl"]');
  // Leaving the ball keeps the card's panel open in the main window, where it
  // may lie over the card face: close it as a user would.
  for (let i = 0; i < 5 && await js(app, `return !!document.querySelector('.counter-mini [data-mini-action="close"]')`); i += 1) {
    await click(app, '.counter-mini [data-mini-action="close"]');
  }
  await click(app, '.counter-face .cf-ball');
  await waitFor('ball mode', () => js(app, `return document.documentElement.classList.contains('counter-ball-mode')`));
  await waitFor('the ball window', () => windowIds(BALL_TITLE).length === 1, { timeoutMs: 8000 });
  await waitFor('the hot keys', () => app.invokeOk('global_shortcut_is_registered', { shortcut: 'Alt+Shift+D' }));
}

async function ballPosition(app) {
  const [position, size] = await Promise.all([
    app.invokeOk('window_outer_position', { label: 'ball' }), app.invokeOk('window_outer_size', { label: 'ball' }),
  ]);
  return { ...position, ...size };
}

/** Runs steps in the ball window's page, then returns to the main window. */
async function inBallWindow(app, run) {
  const session = (path) => app.driver.session(path);
  const main = await app.driver.request('GET', session('/window'));
  const handles = await app.driver.request('GET', session('/window/handles'));
  const ball = handles.find((h) => h !== main);
  await app.driver.request('POST', session('/window'), { handle: ball });
  try {
    return await run();
  } finally {
    await app.driver.request('POST', session('/window'), { handle: main });
  }
}

async function noKeyGrabbed(app) {
  for (const shortcut of KEYS) assert.equal(await app.invokeOk('global_shortcut_is_registered', { shortcut }), false, shortcut);
}

function startCompositor() {
  const child = spawn('picom', ['--backend', 'xrender', '--no-vsync', '--no-fading-openclose'], { stdio: 'ignore' });
  return child;
}

for (const compositor of [false, true]) {
  describe(`the floating ball (${compositor ? 'with picom' : 'without a compositor'})`, () => {
    const home = makeHome();
    let app;
    let uid;
    let picom;
    let other;
    let baseline;
    let counted;

    before(async () => {
      if (compositor) {
        picom = startCompositor();
        await sleep(800);
      }
      app = await launchLoggedIn(home);
      uid = await currentUid(app);
      await seedHunt(app, uid, 5);
      await reloadPage(app);
      await logIn(app);
      if (compositor) {
        // A framed window somewhere on the screen, not full screen.
        await app.invokeOk('window_set_fullscreen', { fullscreen: false });
        await sleep(600);
        await app.invokeOk('set_window_rect', { x: 150, y: 90, width: 1280, height: 760 });
        await app.invokeOk('webview_set_zoom', { factor: 0.9 });
        await sleep(600);
      }
      baseline = await mainGeometry(app);
    });
    after(async () => {
      other?.stop();
      await app?.stop();
      picom?.kill();
      await removeHome(home);
    });

    it('shrinks the main window into a small always-on-top panel window off the taskbar beside the ball window', async () => {
      await enterFromTheCard(app);
      const [main] = windowIds(MAIN_TITLE);
      assert.ok(main, 'the main window keeps its title outside OBS mode');
      await waitFor('keep-above and skip-taskbar', () => /_NET_WM_STATE_ABOVE/.test(netState(main)) && /_NET_WM_STATE_SKIP_TASKBAR/.test(netState(main)));
      const size = await waitFor('a small main window', async () => {
        const s = await app.invokeOk('window_outer_size');
        return s.width <= 80 && s.height <= 80 ? s : null;
      });
      assert.ok(size.width >= 60, JSON.stringify(size));
      const [ball] = windowIds(BALL_TITLE);
      assert.ok(/_NET_WM_STATE_ABOVE/.test(netState(ball)));
      assert.ok(/_NET_WM_STATE_SKIP_TASKBAR/.test(netState(ball)));
      const ballSize = await ballPosition(app);
      assert.deepEqual([ballSize.width, ballSize.height], [60, 60]);
      assert.equal(await app.invokeOk('window_supports_transparency'), compositor);
      assert.equal(await js(app, `return document.documentElement.classList.contains('counter-ball-opaque')`), !compositor);
    });

    it('counts +1 on the card with the hot key while another program has the focus', async () => {
      other = startOtherProgram();
      await other.focus();
      x(['key', 'alt+shift+d']);
      await waitFor('6 in the store', async () => (await huntCount(app, uid)) === 6);
      counted = 6;
      await sleep(300);
      assert.ok(!other.presses().some((k) => k.toLowerCase() === 'd'), 'the grabbed key reached the other program');
    });

    it('snaps a ball dropped within 24 px of the top to the top edge', async () => {
      const ball = await ballPosition(app);
      const from = { x: ball.x + 30, y: ball.y + 30 };
      x(['mousemove', String(from.x), String(from.y)]);
      await sleep(200);
      x(['mousedown', '1']);
      // The window follows from where the pointer was when the drag began (4 px on): end 10 px below the top.
      const to = { x: from.x - 480, y: 10 };
      for (let i = 1; i <= 12; i += 1) {
        x(['mousemove', String(Math.round(from.x + (to.x - from.x) * (i / 12))), String(Math.round(from.y + (to.y - from.y) * (i / 12)))]);
        await sleep(40);
      }
      await sleep(100);
      x(['mouseup', '1']);
      const stored = await waitFor('the stored position', async () => {
        const p = await storeJson(app, 'local-pokedex-floating-ball-v1');
        return p && p.edge === 'top' ? p : null;
      }, { timeoutMs: 8000 });
      assert.equal(stored.y, 0);
      await waitFor('the ball window at the top', async () => (await ballPosition(app)).y === 0);
    });

    it('refuses a counting key equal to the open key and registers that key once', async () => {
      x(['key', 'alt+shift+z']);
      await waitFor('the card panel', () => js(app, `return !!document.querySelector('.counter-mini.is-ball-card') && !document.getElementById('counterBallPanel').hidden`));
      await click(app, '#counterBallCardBar [data-ball-panel="settings"]');
      await click(app, '[data-ball-key="plusKey"]');
      await waitFor('no key grabbed while recording', async () => !(await app.invokeOk('global_shortcut_is_registered', { shortcut: 'Alt+Shift+Z' })));
      await app.driver.request('POST', app.driver.session('/actions'), {
        actions: [{ type: 'key', id: 'kb', actions: [
          { type: 'keyDown', value: '\uE00A' }, { type: 'keyDown', value: '\uE008' }, { type: 'keyDown', value: 'z' },
          { type: 'keyUp', value: 'z' }, { type: 'keyUp', value: '\uE008' }, { type: 'keyUp', value: '\uE00A' },
        ] }],
      });
      const message = await waitFor('the duplicate message', () => js(app,
        `const el = document.querySelector('[data-ball-key-error="plus"]'); return el ? el.textContent : null`));
      assert.equal(message, 'Alt + Shift + Z 和上面的快捷键重复了，换一个。');
      assert.equal((await ballPrefs(app)).plusKey, 'Alt+Shift+Z');
      assert.equal(await app.invokeOk('global_shortcut_is_registered', { shortcut: 'Alt+Shift+Z' }), true);
      // Registered once, as the open key: it opens the panel and counts nothing.
      await other.focus();
      x(['key', 'alt+shift+x']);
      await waitFor('the panel to close', () => js(app, `return document.getElementById('counterBallPanel').hidden`));
      x(['key', 'alt+shift+z']);
      await waitFor('the panel again', () => js(app, `return !document.getElementById('counterBallPanel').hidden`));
      await sleep(300);
      assert.equal(await huntCount(app, uid), counted);
      await click(app, '#counterBallCardBar [data-ball-panel="settings"]');
      await click(app, '[data-ball-pref-reset]');
      await waitFor('the default plus key', async () => (await ballPrefs(app)).plusKey === 'Alt+Shift+D');
      await waitFor('the plus key registered again', () => app.invokeOk('global_shortcut_is_registered', { shortcut: 'Alt+Shift+D' }));
    });

    it('counts with Space inside the card panel while the panel window has the focus', async () => {
      await click(app, '#counterBallSettings [data-ball-panel="back"]');
      const [main] = windowIds(MAIN_TITLE);
      x(['windowactivate', '--sync', main]);
      await click(app, '.counter-mini.is-ball-card .cm-sub');
      await waitFor('the panel to take the keys', () => js(app, `return document.documentElement.classList.contains('counter-ball-keys-live')`));
      await app.driver.request('POST', app.driver.session('/actions'), {
        actions: [{ type: 'key', id: 'kb', actions: [{ type: 'keyDown', value: '\uE00D' }, { type: 'keyUp', value: '\uE00D' }] }],
      });
      await waitFor('one more in the store', async () => (await huntCount(app, uid)) === counted + 1);
      counted += 1;
      await other.focus();
      await waitFor('the keys to go back to the game', () => js(app, `return !document.documentElement.classList.contains('counter-ball-keys-live')`));
    });

    it('switches to OBS mode from the ball\'s right-click menu: the panel window gets the capture title and a taskbar entry', async () => {
      const ball = await ballPosition(app);
      const menuItem = async (selector) => {
        x(['mousemove', String(ball.x + 30), String(ball.y + 30)]);
        await sleep(100);
        x(['click', '3']);
        await waitFor('the menu in the ball window', async () => (await ballPosition(app)).width > 200);
        await inBallWindow(app, () => click(app, selector));
        await waitFor('the menu to close', async () => (await ballPosition(app)).width === 60);
      };
      await menuItem('#counterBallMenu [data-ball-menu="mode"][data-obs="true"]');
      const [obs] = await waitFor('the capture title', () => (windowIds(OBS_TITLE).length ? windowIds(OBS_TITLE) : null));
      await waitFor('a taskbar entry', () => !/_NET_WM_STATE_SKIP_TASKBAR/.test(netState(obs)));
      assert.equal(windowIds(BALL_TITLE).length, 1, 'the ball window keeps its own title');
      assert.equal((await ballPrefs(app)).obsMode, true);
      await menuItem('#counterBallMenu [data-ball-menu="mode"][data-obs="false"]');
      const [main] = await waitFor('the page title again', () => (windowIds(MAIN_TITLE).length ? windowIds(MAIN_TITLE) : null));
      await waitFor('off the taskbar again', () => /_NET_WM_STATE_SKIP_TASKBAR/.test(netState(main)));
      assert.equal((await ballPrefs(app)).obsMode, false);
    });

    it('goes back on a double click and puts the main window back exactly; no key stays grabbed', async () => {
      const ball = await ballPosition(app);
      x(['mousemove', String(ball.x + 30), String(ball.y + 30)]);
      await sleep(150);
      x(['click', '--repeat', '2', '--delay', '80', '1']);
      await waitFor('the normal main window', () => js(app, `return !document.documentElement.classList.contains('counter-ball-mode')`), { timeoutMs: 8000 });
      await waitFor('the ball window to go', () => windowIds(BALL_TITLE).length === 0);
      const restored = await waitFor('the restored geometry', async () => {
        const g = await mainGeometry(app);
        return JSON.stringify(g) === JSON.stringify(baseline) ? g : null;
      }, { timeoutMs: 5000 }).catch(async () => mainGeometry(app));
      assert.deepEqual(restored, baseline);
      const [main] = windowIds(MAIN_TITLE);
      assert.ok(!/_NET_WM_STATE_ABOVE/.test(netState(main)));
      assert.ok(!/_NET_WM_STATE_SKIP_TASKBAR/.test(netState(main)));
      await noKeyGrabbed(app);
      await other.focus();
      x(['key', 'alt+shift+d']);
      await waitFor('the key at the other program', () => other.presses().some((k) => k.toLowerCase() === 'd'));
      assert.equal(await huntCount(app, uid), counted);
    });

    it('puts the main window back exactly after a reload in ball mode', async () => {
      await enterFromTheCard(app);
      await reloadPage(app);
      await waitFor('the ball window to go', () => windowIds(BALL_TITLE).length === 0, { timeoutMs: 8000 });
      await logIn(app);
      const restored = await waitFor('the restored geometry', async () => {
        const g = await mainGeometry(app);
        return JSON.stringify(g) === JSON.stringify(baseline) ? g : null;
      }, { timeoutMs: 8000 }).catch(async () => mainGeometry(app));
      assert.deepEqual(restored, baseline);
      assert.equal(await js(app, `return document.documentElement.classList.contains('counter-ball-mode')`), false);
      await noKeyGrabbed(app);
      await shot(app, `ball-restored-${compositor ? 'picom' : 'bare'}`);
    });

    if (!compositor) {
      it('keeps the hot key\'s count after a restart', async () => {
        await app.stop();
        app = await launch(home, { binary: BINARY });
        await logIn(app);
        assert.equal(await huntCount(app, uid), counted);
      });

      it('takes an open tool into the ball with its state, and comes back from the hub', async () => {
        await openToolsView(app);
        await click(app, '[data-tool-card="catch-calculator"]');
        await waitFor('the catch calculator', () => js(app, `return !!document.querySelector('#catchCalculatorModal [data-cc-form]')`), { timeoutMs: 15000 });
        await js(app, `const el = document.querySelector('#catchCalculatorModal [name="game"]'); el.value = 'swsh'; el.dispatchEvent(new Event('change', { bubbles: true }))`);
        await click(app, '#catchCalculatorModal [data-tool-to-ball]');
        await waitFor('the tool beside the ball', () => js(app, `const page = document.getElementById('counterBallTool');
          return document.documentElement.classList.contains('counter-ball-mode') && !!page && !page.hidden && !!page.querySelector('[data-cc-form]')`), { timeoutMs: 15000 });
        assert.equal(await js(app, `return document.querySelector('#counterBallTool [name="game"]').value`), 'swsh');
        assert.equal(await js(app, `const m = document.getElementById('catchCalculatorModal'); return !m || m.hidden`), true, 'the modal closed');
        const size = await app.invokeOk('window_outer_size');
        assert.ok(size.width >= 360 && size.width <= 920, JSON.stringify(size));
        await click(app, '#counterBallTool [data-ball-panel="hub"]');
        await click(app, '#counterBallHub [data-ball-panel="main"]');
        await waitFor('the normal main window', () => js(app, `return !document.documentElement.classList.contains('counter-ball-mode')`), { timeoutMs: 8000 });
        await waitFor('the ball window to go', () => windowIds(BALL_TITLE).length === 0);
        await noKeyGrabbed(app);
      });
    }
  });
}

/** A session bus of the test's own, without any service to start: `{address, stop}`. */
async function startPrivateBus(home) {
  const config = join(home.home, 'bus.conf');
  writeFileSync(config, `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
  "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=${home.home}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>`);
  const child = spawn('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  const address = await waitFor('the private bus', () => (output.includes('\n') ? output.split('\n')[0].trim() : null));
  return { address, stop: () => child.kill() };
}

/** The stand-in desktop portal on `address`, answering every binding with `bindCode` (1: the user cancelled). */
async function startFakePortal(address, bindCode) {
  const program = join(dirname(BINARY), 'carvelle-fake-portal');
  const child = spawn(program, [`--bind-code=${bindCode}`], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address }, stdio: ['pipe', 'pipe', 'ignore'],
  });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  await waitFor('the stand-in portal', () => output.includes('ready'));
  return { stop: () => child.kill() };
}

describe('hot keys the desktop refuses (a Wayland desktop whose portal cancels them)', () => {
  const home = makeHome();
  let bus;
  let portal;
  let app;

  before(async () => {
    bus = await startPrivateBus(home);
    portal = await startFakePortal(bus.address, 1);
    const env = { DBUS_SESSION_BUS_ADDRESS: bus.address, XDG_SESSION_TYPE: 'wayland' };
    app = await launchLoggedIn(home, { env });
    await seedHunt(app, await currentUid(app), 5);
    await reloadPage(app);
    await logIn(app);
  });
  after(async () => {
    await app?.stop();
    portal?.stop();
    bus?.stop();
    await removeHome(home);
  });

  it('tells the user and leaves no key registered', async () => {
    assert.equal(await app.invokeOk('global_shortcut_facility'), 'portal');
    await markToasts(app);
    await openView(app, 'counter', 'counterContent');
    await click(app, '#counterFilters [data-counter-version="sv"]');
    await click(app, '[data-counter-mode="fixed_sl"]');
    await click(app, '.counter-face .cf-ball');
    await waitFor('ball mode', () => js(app, `return document.documentElement.classList.contains('counter-ball-mode')`));
    const { text } = await waitToast(app, '全局快捷键注册失败：', { tone: 'danger' });
    assert.match(text, /^全局快捷键注册失败：Alt \+ Shift \+ [ZXDAWS](、Alt \+ Shift \+ [ZXDAWS])*$/);
    // The small window grows beside the ball until the failure can be read there, then shrinks back.
    await waitFor('the whole toast inside the window', () => js(app, `const t = document.querySelector('#toastStack .toast-danger');
      const r = t && t.getBoundingClientRect();
      return !!r && r.width > 200 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight`));
    await shot(app, 'ball-notice');
    await waitFor('the small window again', async () => {
      const size = await app.invokeOk('window_outer_size');
      return size.width <= 80 && size.height <= 80;
    }, { timeoutMs: 10000 });
    await waitFor('no key registered', async () => {
      for (const shortcut of KEYS) if (await app.invokeOk('global_shortcut_is_registered', { shortcut })) return false;
      return true;
    });
  });
});

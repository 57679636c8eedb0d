// Decorative motion in the real window: the floor drift and the status light run
// while the window is used, and the 动态效果 setting, the system's reduced-motion
// preference and a hidden window stop them (no running CSS animation left).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { makeHome, waitFor } from './lib/app.mjs';
import { click, js, launchLoggedIn, removeHome } from './lib/app-steps.mjs';

/**
 * Wakes the motion (a pointer that moved: each call a step further on the
 * screen, since a still pointer does not count) and lists the running
 * animations by name.
 */
const running = (app) => js(app, `window.__probeX = (window.__probeX || 0) + 1;
  window.dispatchEvent(new PointerEvent('pointermove', { screenX: window.__probeX, screenY: 1 }));
  return document.getAnimations().filter((a) => a.playState === 'running').map((a) => a.animationName || 'script').sort();`);
const motionState = (app) => js(app, 'return document.documentElement.dataset.motionState');
const paused = (app) => js(app, `return document.getAnimations().filter((a) => a.playState === 'paused').map((a) => a.animationName).sort();`);

const DECORATION = ['floor-drift', 'floor-drift', 'floor-drift', 'floor-drift', 'led-blink'];

describe('decorative motion', () => {
  let app;
  before(async () => {
    app = await launchLoggedIn(makeHome());
  });
  after(async () => {
    await app?.stop();
    if (app) await removeHome(app.home);
  });

  it('runs the floor drift and the status light while the window is in use', async () => {
    // Motion runs only in the focused window; the window manager may not have given it the focus yet.
    // Other animations (a toast sliding in) may run beside it for a moment.
    const decoration = async () => (await running(app)).filter((name) => DECORATION.includes(name));
    await waitFor('the decoration to run', async () => {
      if (!(await js(app, 'return document.hasFocus()'))) await app.invokeOk('window_set_focus');
      return JSON.stringify(await decoration()) === JSON.stringify(DECORATION);
    }, { timeoutMs: 20000, explain: async () => ({ focused: await js(app, 'return document.hasFocus()'), motion: await motionState(app), running: await running(app) }) });
    assert.equal(await motionState(app), 'run');
  });

  it('comes to rest under a still pointer and wakes when the pointer moves', async () => {
    // The real pointer over the window: the engine reports moves of a still pointer too (hover
    // updates after the decoration changes), which must not wake it.
    execFileSync('xdotool', ['mousemove', '600', '500']);
    await waitFor('the decoration to rest', async () => (await motionState(app)) === 'rest', { timeoutMs: 15000 });
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(await motionState(app), 'rest');
    execFileSync('xdotool', ['mousemove', '640', '520']);
    await waitFor('a moved pointer to wake it', async () => (await motionState(app)) === 'run');
  });

  it('stops every decorative animation with 动态效果 off, and brings them back with 开', async () => {
    await click(app, '#settingsButton');
    await click(app, '[data-settings-tab="appearance"]');
    await click(app, '[data-settings-row="motion"] [data-value="off"]');
    assert.equal(await js(app, `return localStorage.getItem('local-pokedex-motion-v1')`), 'off');
    await waitFor('no running animation', async () => (await running(app)).length === 0);
    assert.deepEqual(await paused(app), []);
    await click(app, '[data-settings-row="motion"] [data-value="on"]');
    assert.equal(await js(app, `return localStorage.getItem('local-pokedex-motion-v1')`), null);
    await waitFor('the decoration to run again', async () => JSON.stringify(await running(app)) === JSON.stringify(DECORATION));
    await click(app, '#settingsClose');
  });

  it('pauses the decoration while the window is hidden and resumes when it is shown', async () => {
    await app.invokeOk('window_hide');
    await waitFor('the page to see itself hidden', () => js(app, `return document.visibilityState === 'hidden'`));
    await waitFor('no running animation', async () => (await running(app)).length === 0);
    assert.deepEqual(await paused(app), DECORATION);
    assert.equal(await motionState(app), 'paused');
    await app.invokeOk('window_show');
    await app.invokeOk('window_set_focus');
    await waitFor('the decoration to run again', async () => JSON.stringify(await running(app)) === JSON.stringify(DECORATION));
  });
});

describe('decorative motion under the system preference for reduced motion', () => {
  let app;
  before(async () => {
    const home = makeHome();
    // GTK's animation switch is what the engine reports as prefers-reduced-motion.
    mkdirSync(join(home.env.XDG_CONFIG_HOME, 'gtk-3.0'), { recursive: true });
    writeFileSync(join(home.env.XDG_CONFIG_HOME, 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-enable-animations=0\n');
    app = await launchLoggedIn(home);
  });
  after(async () => {
    await app?.stop();
    if (app) await removeHome(app.home);
  });

  it('leaves no running animation at all', async () => {
    assert.equal(await js(app, `return matchMedia('(prefers-reduced-motion: reduce)').matches`), true);
    await waitFor('no running animation', async () => (await running(app)).length === 0);
    assert.deepEqual(await paused(app), []);
  });
});

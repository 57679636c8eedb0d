// Layout in the real window: the view title beside its breadcrumb after a
// restart, the "待完善" badge beside the tool names, toasts clear of the
// login screen's tabs, and the login window inside the work area after a
// restart and a log-out.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { UNSEEN_TOAST, click, fill, js, logIn, markToasts, openToolsView, openView, waitToast } from './lib/app-steps.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR || '';

async function shot(app, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  await sleep(600);
  writeFileSync(join(SHOTS, `${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

/** Whether two page rectangles share any area. */
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

const rectOf = (app, selector) => js(app, `const el = document.querySelector(arguments[0]);
  if (!el) return null; const r = el.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };`, [selector]);

const inkOf = (app, selector) => js(app, `const el = document.querySelector(arguments[0]);
  if (!el) return null; const range = document.createRange(); range.selectNodeContents(el); const r = range.getBoundingClientRect();
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };`, [selector]);

async function logout(app) {
  await click(app, '#trainerAvatarButton');
  await click(app, '#trainerProfilePanel [data-logout]');
  await sleep(300);
  await waitFor('the page to reload', async () => (await js(app, 'return document.readyState')) === 'complete');
}

async function loginWindowPlacement(app) {
  const monitor = await app.invokeOk('window_current_monitor');
  const position = await app.invokeOk('window_outer_position');
  const size = await app.invokeOk('window_outer_size');
  return { work: monitor.workArea ?? monitor, position, size };
}

function insideWork({ work, position, size }) {
  return position.x >= work.x && position.y >= work.y
    && position.x + size.width <= work.x + work.width && position.y + size.height <= work.y + work.height;
}

describe('layout of the real window', () => {
  const home = makeHome();
  let app;

  before(async () => {
    app = await launch(home, { binary: BINARY });
    await logIn(app);
    await openView(app, 'custom', 'customContent');
    await app.stop();
    app = await launch(home, { binary: BINARY });
    await logIn(app);
  });
  after(async () => {
    await app?.stop();
    home.remove();
  });

  it('keeps the view title and its breadcrumb apart after a restart', async () => {
    await openView(app, 'custom', 'customContent');
    await shot(app, 'layout-title-after-restart');
    // The ink of the texts, not their boxes: a box sized before the pixel font came can be narrower than its text.
    const title = await inkOf(app, '#customContent .view-title');
    const crumb = await inkOf(app, '#customContent .view-breadcrumb');
    assert.ok(title && crumb && title.width > 0 && crumb.width > 0);
    assert.ok(!overlap(title, crumb), `title ${JSON.stringify(title)} runs into the breadcrumb ${JSON.stringify(crumb)}`);
    const apart = crumb.left >= title.right ? crumb.left - title.right : title.left >= crumb.right ? title.left - crumb.right : Math.max(crumb.top - title.bottom, title.top - crumb.bottom);
    assert.ok(apart >= 8, `only ${apart}px between the title and the breadcrumb`);
  });

  it('shows the "待完善" badge beside the tool names, never over them', async () => {
    await openToolsView(app);
    await shot(app, 'layout-tools-wip');
    const covered = await js(app, `return [...document.querySelectorAll('.home-tool-card')].flatMap((card) => {
        const badge = card.querySelector('.tool-wip'); const name = card.querySelector('.tool-name');
        if (!badge || !name) return [];
        const a = badge.getBoundingClientRect();
        const range = document.createRange(); range.selectNodeContents(name);
        const hit = [...range.getClientRects()].some((b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom);
        return hit ? [name.textContent] : [];
      })`);
    const wip = await js(app, `return document.querySelectorAll('.home-tool-card .tool-wip').length`);
    assert.ok(wip > 0);
    assert.deepEqual(covered, []);
  });

  it('after a log-out places the login window inside the work area and shows toasts clear of the login form\'s tabs', async () => {
    await logout(app);
    await waitFor('the login window', async () => js(app, `return document.documentElement.hasAttribute('data-login-window') && !document.getElementById('loginForm').hidden`), { timeoutMs: 15000 });
    await waitFor('the login window placed inside the work area', async () => {
      await sleep(300);
      return insideWork(await loginWindowPlacement(app));
    }, { timeoutMs: 8000 }).catch(async () => assert.fail(`login window outside the work area: ${JSON.stringify(await loginWindowPlacement(app))}`));
    await fill(app, { '#loginUsername': 'nobody123', '#loginPassword': 'wrong5678' });
    await markToasts(app);
    await click(app, '[data-login-submit]');
    await waitToast(app, '本机没有这个档案');
    await shot(app, 'layout-login-window');
    // With a local profile on this computer the way to the register form is not offered
    // (#loginRegisterSwitch is hidden): the tabs in reach are the login form's.
    assert.equal(await js(app, `return document.getElementById('loginRegisterSwitch').getClientRects().length`), 0);
    const toast = await rectOf(app, UNSEEN_TOAST);
    const tabs = await rectOf(app, '#loginForm .login-mode');
    assert.ok(toast && tabs && tabs.width > 0);
    assert.ok(!overlap(toast, tabs), `the toast ${JSON.stringify(toast)} covers the login tabs ${JSON.stringify(tabs)}`);
    const view = await js(app, `return { width: innerWidth, height: innerHeight }`);
    assert.ok(toast.left >= 0 && toast.top >= 0 && toast.left + toast.width <= view.width && toast.top + toast.height <= view.height,
      `the toast ${JSON.stringify(toast)} lies outside the ${view.width} × ${view.height} window`);
  });
});

// Every screen of lib/visual-targets.mjs in the real window, in the light and
// the dark theme: no text box overflows without an ellipsis on purpose, text
// stands 4.5:1 against what is behind it (3:1 when large), every Pokémon
// picture is drawn at a whole multiple of its size and pixelated, every chip
// group exposes (and shows) its chosen chip; the same screens keep their
// text inside at a 1440 × 900 window and under the narrow-window zoom; every
// control draws a focus ring from the keyboard; a toast stays off the control
// just used.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { makeHome, sleep, waitFor } from './lib/app.mjs';
import { js, launchLoggedIn, logIn, reloadPage, removeHome, rightClick } from './lib/app-steps.mjs';
import { chipStateFindings, contrastFindings, focusFindings, overflowFindings, pictureFindings } from './lib/visual-checks.mjs';
import { TARGETS, chooseTheme, closeEverything, pressKeys, seedCollection, sizeWindow } from './lib/visual-targets.mjs';

const CHECKS = { overflow: overflowFindings, contrast: contrastFindings, pictures: pictureFindings, chips: chipStateFindings };
const TAB = '\uE004';

/** Opens every target and runs the given checks; answers { "target check": [findings] } for the failing ones. */
async function survey(app, checks) {
  const failing = {};
  const size = await viewport(app);
  for (const target of TARGETS) {
    try {
      await target.open(app);
    } catch (error) {
      failing[`${target.name} open`] = [error.message.split('\n')[0]];
      await target.leave?.(app).catch(() => {});
      continue;
    }
    for (const [name, check] of Object.entries(checks)) {
      const found = await check(app, target.scope);
      if (found.length) failing[`${target.name} ${name}`] = [...new Set(found)].slice(0, 8);
    }
    try {
      await target.leave?.(app);
    } catch (error) {
      failing[`${target.name} leave`] = [error.message.split('\n')[0]];
    }
    const now = await viewport(app);
    if (JSON.stringify(now) !== JSON.stringify(size)) failing[`${target.name} window`] = [`the window changed to ${JSON.stringify(now)}`];
  }
  await closeEverything(app);
  return failing;
}

/** The window as the checks need it unchanged: the page's size and zoom, and full screen (a key that leaves it keeps the size). */
const viewport = async (app) => ({
  ...(await js(app, `return { width: innerWidth, height: innerHeight, zoom: document.documentElement.style.zoom || '1' }`)),
  fullscreen: await app.invokeOk('window_is_fullscreen'),
});

describe('every screen looks finished', () => {
  const home = makeHome();
  let app;
  before(async () => {
    app = await launchLoggedIn(home);
    await seedCollection(app);
    await reloadPage(app);
    await logIn(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  for (const theme of ['red', 'black']) {
    it(`the ${theme} theme at 1536 × 864 (a 1920 × 1080 screen): overflow, contrast, pictures, chip states`, { timeout: 600000 }, async () => {
      await chooseTheme(app, theme);
      assert.deepEqual(await viewport(app), { width: 1536, height: 864, zoom: '1', fullscreen: true });
      assert.deepEqual(await survey(app, CHECKS), {});
    });
  }

  it('keyboard focus draws a ring on every control of every screen', { timeout: 600000 }, async () => {
    await chooseTheme(app, 'red');
    const failing = {};
    for (const target of TARGETS) {
      await target.open(app);
      await pressKeys(app, [TAB]);
      const found = await focusFindings(app, target.scope);
      if (found.length) failing[target.name] = found.slice(0, 8);
      await target.leave?.(app).catch((error) => { failing[`${target.name} leave`] = [error.message.split('\n')[0]]; });
    }
    await closeEverything(app);
    assert.deepEqual(failing, {});
  });

  it('a toast stays off the card just used, even where the toasts sit', async () => {
    await closeEverything(app);
    await TARGETS.find((t) => t.name === 'pokedex').open(app);
    // A card right where the toasts appear (bottom centre): "复制名字" of its menu answers with a toast.
    await js(app, `const card = document.createElement('article');
      card.className = 'pokemon-card'; card.id = 'toastProbe'; card.tabIndex = 0;
      card.innerHTML = '<h3 class="pokemon-name">测试卡</h3>';
      Object.assign(card.style, { position: 'fixed', left: 'calc(50% - 80px)', width: '160px', bottom: '20px', height: '60px', zIndex: 250 });
      document.getElementById('pokedexContent').appendChild(card);`);
    await rightClick(app, '#toastProbe', { at: [40, 20] });
    await waitFor('the card menu', () => js(app, `return !!document.querySelector('.card-menu [data-entry]')`));
    await js(app, `const entry = [...document.querySelectorAll('.card-menu [data-entry]')].find((b) => b.textContent.startsWith('复制名字'));
      const r = entry.getBoundingClientRect();
      entry.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, clientX: r.left + 10, clientY: r.top + 5 }));
      entry.click();`);
    await waitFor('the toast', () => js(app, `return [...document.querySelectorAll('#toastStack .toast')].some((t) => /已复制：测试卡|复制失败/.test(t.textContent))`));
    const placed = await js(app, `const stack = document.getElementById('toastStack'), card = document.getElementById('toastProbe');
      const a = stack.getBoundingClientRect(), b = card.getBoundingClientRect();
      const focused = document.activeElement === card;
      card.remove();
      return { focused, top: stack.classList.contains('is-top'), overlap: a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom };`);
    // The menu gives the focus back to its card, and the stack keeps off both.
    assert.deepEqual(placed, { focused: true, top: true, overlap: false });
  });

  it('at a 1440 × 900 window and under the narrow-window zoom nothing overflows', { timeout: 900000 }, async () => {
    await sizeWindow(app, 1440, 900);
    assert.deepEqual(await viewport(app), { width: 1440, height: 900, zoom: '1', fullscreen: false });
    const wide = await survey(app, { overflow: overflowFindings });
    await sizeWindow(app, 960, 720);
    const narrow = await viewport(app);
    assert.ok(Number(narrow.zoom) < 1, `the narrow window is zoomed (${JSON.stringify(narrow)})`);
    const zoomed = await survey(app, { overflow: overflowFindings });
    assert.deepEqual({ wide, zoomed }, { wide: {}, zoomed: {} });
  });
});

// The page shell in the real window: regions and title, every view by its mode
// button and its shortcut, history, toasts and the confirm dialog, the theme
// across a restart, the global search, and the userdata mirror.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, currentUid, js, logIn, reloadPage, rightClick, storeEntries, storeGet, storeSet, type, waitReady, waitToast } from './lib/app-steps.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR || '';
// The regions of index.html in document order, as the page tests read them too.
const REGIONS = JSON.parse(readFileSync(new URL('../../pages/tests/fixtures/document-regions.json', import.meta.url), 'utf8'));
const MODE_VIEWS = ['home', 'games', 'custom', 'counter', 'pokedex', 'tools'];
const DEX_VIEWS = ['pokedex', 'balls', 'ribbons', 'marks', 'items', 'tms', 'events'];
const CONTENT = { home: 'homeContent', tools: 'homeContent', games: 'gamesContent', custom: 'customContent', counter: 'counterContent',
  pokedex: 'pokedexContent', balls: 'ballContent', ribbons: 'ribbonContent', marks: 'markContent', items: 'itemContent', tms: 'tmContent', events: 'eventContent' };

const PROFILE = { username: 'shell1234', nickname: '测试', password: 'shell5678' };
const key = (app, init) => js(app, `document.activeElement.dispatchEvent(new KeyboardEvent('keydown', Object.assign({ bubbles: true, cancelable: true }, arguments[0])))`, [init]);
const shownContent = (app) => js(app, `return Array.from(document.querySelectorAll('.app-shell > section.content')).filter((s) => !s.hidden).map((s) => s.id)`);
const activeMode = (app) => js(app, `const b = document.querySelector('.mode-nav .mode-btn.active'); return b && b.dataset.view`);

async function shot(app, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  await sleep(name.startsWith('splash') ? 0 : 1000);
  writeFileSync(join(SHOTS, `${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

/** Logs in (registering on a fresh home) and waits until the splash has left the page. */
async function registerIfAsked(app) {
  await logIn(app, PROFILE);
  await waitFor('the splash to leave', async () => js(app, `return !document.getElementById('appSplash')`));
}

describe('page shell in the real application', () => {
  const home = makeHome();
  const dataDir = join(home.env.XDG_DATA_HOME, 'Carvelle');
  let app;

  before(async () => {
    app = await launch(home, { binary: BINARY });
    await registerIfAsked(app);
  });
  after(async () => {
    await app?.stop();
    // The engine's helper processes may still write their caches for a moment.
    try { home.remove(); } catch { setTimeout(() => { try { home.remove(); } catch { /* left in the temp folder */ } }, 1000).unref(); }
  });

  it('renders the console frame with the Chinese title and the status line', async () => {
    assert.equal(await app.driver.title(), '卡维尔，您的宝可梦专属收藏柜');
    // Every region of the page is there; only the splash has gone once the shell loaded.
    assert.deepEqual(await js(app, `return arguments[0].filter((id) => !document.getElementById(id))`, [REGIONS]), ['appSplash']);
    const status = await js(app, `return document.getElementById('status').textContent`);
    assert.notEqual(status, '正在读取数据...');
  });

  it('reaches every view by its mode button and by Alt+N', async () => {
    for (const view of MODE_VIEWS) {
      await click(app, `.mode-nav [data-view="${view}"]`);
      assert.deepEqual(await shownContent(app), [CONTENT[view]], view);
    }
    for (const [index, view] of MODE_VIEWS.entries()) {
      await key(app, { key: String(index + 1), code: `Digit${index + 1}`, altKey: true });
      assert.equal(await activeMode(app), view);
      assert.deepEqual(await shownContent(app), [CONTENT[view]], view);
    }
    await click(app, '.mode-nav [data-view="pokedex"]');
    for (const view of DEX_VIEWS) {
      await click(app, `.dex-kind-chip[data-dex-view="${view}"]`);
      assert.deepEqual(await shownContent(app), [CONTENT[view]], view);
      assert.equal(await activeMode(app), 'pokedex');
    }
  });

  it('goes back and forward through the view history with Alt+Left / Alt+Right', async () => {
    await click(app, '.mode-nav [data-view="home"]');
    await click(app, '.mode-nav [data-view="games"]');
    await click(app, '.mode-nav [data-view="counter"]');
    await key(app, { key: 'ArrowLeft', altKey: true });
    assert.deepEqual(await shownContent(app), ['gamesContent']);
    await key(app, { key: 'ArrowLeft', altKey: true });
    assert.deepEqual(await shownContent(app), ['homeContent']);
    await key(app, { key: 'ArrowRight', altKey: true });
    assert.deepEqual(await shownContent(app), ['gamesContent']);
  });

  it('the shared steps press only what a user could hit and wait for a missing field', async () => {
    await click(app, '.mode-nav [data-view="home"]');
    await waitFor('a tool card', async () => js(app, `return !!document.querySelector('#homeContent .home-tool-card')`));
    // A clear layer over the whole window takes every press: the click waits for it to go.
    await js(app, `const veil = document.createElement('div'); veil.id = 'stepsVeil';
      veil.style.cssText = 'position: fixed; inset: 0; z-index: 2147483647;'; document.body.append(veil);`);
    try {
      await assert.rejects(click(app, '.mode-nav [data-view="games"]', { timeoutMs: 1500 }), /timed out waiting for a clickable/);
      assert.deepEqual(await shownContent(app), ['homeContent']);
      await assert.rejects(rightClick(app, '#homeContent .home-tool-card', { timeoutMs: 1500 }), /timed out waiting for a right-clickable/);
      assert.equal(await js(app, `const m = document.querySelector('.card-menu'); return !!m && !m.hidden`), false, 'no card menu under the layer');
    } finally {
      await js(app, `document.getElementById('stepsVeil')?.remove()`);
    }
    await click(app, '.mode-nav [data-view="games"]');
    assert.deepEqual(await shownContent(app), ['gamesContent']);
    assert.equal(await js(app, 'return document.activeElement?.dataset.view ?? null'), 'games', 'the press moves the focus');
    await assert.rejects(type(app, '#stepsNoSuchField', 'x', { timeoutMs: 500 }), /timed out waiting for the field #stepsNoSuchField/);
  });

  it('shows a toast and a confirm dialog and takes the answer', async () => {
    await js(app, `window.carvelleShell.showToast('已保存测试', 'success')`);
    assert.equal(await js(app, `return document.querySelector('#toastStack .toast:last-child .toast-message').textContent`), '已保存测试');
    await js(app, `window.__answer = null; window.carvelleShell.confirmDialog({ message: '真的要清空吗？', tone: 'danger' }).then((v) => { window.__answer = v; })`);
    await waitFor('the dialog', async () => js(app, `return !document.getElementById('confirmDialog').hidden`));
    await shot(app, 'confirm');
    await click(app, '#confirmDialog .confirm-ok');
    await waitFor('the answer', async () => (await js(app, 'return window.__answer')) === true);
    await js(app, `window.__answer = null; window.carvelleShell.confirmDialog('再确认一次？').then((v) => { window.__answer = v; })`);
    await key(app, { key: 'Escape' });
    await waitFor('the answer', async () => (await js(app, 'return window.__answer')) === false);
  });

  it('opens the shortcut sheet with "?" from its lazily loaded chunk and closes it with Escape', async () => {
    await js(app, 'document.activeElement && document.activeElement.blur()');
    await key(app, { key: '?' });
    await waitFor('the shortcut sheet', async () => js(app, `const s = document.getElementById('shortcutSheet'); return s && !s.hidden && s.textContent.includes('KEYS · 快捷键')`));
    await key(app, { key: 'Escape' });
    await waitFor('the sheet to close', async () => js(app, `return document.getElementById('shortcutSheet').hidden`));
  });

  it('opens the card menu on a right click on a tool card', async () => {
    await click(app, '.mode-nav [data-view="tools"]');
    await waitFor('a tool card', async () => js(app, `return !!document.querySelector('#homeContent .home-tool-card')`));
    await rightClick(app, '#homeContent .home-tool-card', { at: [5, 5] });
    await waitFor('the card menu', async () => js(app, `const m = document.querySelector('.card-menu'); return m && !m.hidden`));
    const labels = await js(app, `return Array.from(document.querySelectorAll('.card-menu button')).map((b) => b.firstChild.textContent)`);
    assert.equal(labels[0], '打开');
    assert.equal(labels.at(-1), '复制名字');
    await key(app, { key: 'Escape' });
    assert.equal(await js(app, `return document.querySelector('.card-menu').hidden`), true);
  });

  it('moves the virtual cursor with an arrow key and hides it when the mouse moves', async () => {
    await click(app, '.mode-nav [data-view="games"]');
    await js(app, 'document.activeElement && document.activeElement.blur()');
    // The cursor loads on its first use; the first key press is handed on to it.
    await js(app, `document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true }))`);
    await waitFor('the cursor', async () => js(app, `const c = document.querySelector('.virtual-cursor'); return !!c && !c.hidden`));
    const start = await js(app, `return document.querySelector('.virtual-cursor').style.transform`);
    assert.ok(start, 'the cursor shows');
    await sleep(300);
    const moved = await js(app, `document.body.dispatchEvent(new KeyboardEvent('keyup', { key: 'ArrowRight', bubbles: true }));
      return document.querySelector('.virtual-cursor').style.transform`);
    const x = (t) => Number(/translate\(([-\d.]+)px/.exec(t)[1]);
    assert.ok(x(moved) > x(start) + 10, `held key moves it (${start} → ${moved})`);
    await js(app, `document.querySelector('#gamesContent').dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: 10, clientY: 10 }))`);
    assert.equal(await js(app, `return document.querySelector('.virtual-cursor').hidden`), true);
  });

  it('finds 皮卡丘 in the global search and opens it', async () => {
    await key(app, { key: 'j', ctrlKey: true });
    await waitFor('the quick navigation', async () => js(app, `const p = document.getElementById('quickNavPanel'); return p && !p.hidden`));
    await js(app, `const i = document.getElementById('quickNavSearch'); i.value = '皮卡丘'; i.dispatchEvent(new Event('input'))`);
    await waitFor('the hits', async () => js(app, `const t = document.querySelector('[data-group="pokemon"] .quick-nav-hit-title'); return t && t.textContent === '皮卡丘'`));
    // Every lazily read group has answered (none is still "正在读取…"), and none of them failed.
    const notes = await waitFor('the lazily read groups', async () => {
      const texts = await js(app, `return Array.from(document.querySelectorAll('#quickNavBody .quick-nav-note')).map((n) => n.textContent)`);
      return texts.includes('正在读取…') ? null : texts;
    });
    assert.deepEqual(notes, []);
    await shot(app, 'quick-nav');
    await click(app, '[data-group="pokemon"] .quick-nav-hit');
    await waitFor('the Pokédex with the detail', async () => js(app, `return !document.getElementById('pokedexContent').hidden && document.getElementById('detailDrawer').classList.contains('open') && document.getElementById('detailContent').textContent.includes('皮卡丘')`));
    await click(app, '#closeDrawer');
  });

  it('mirrors a change into userdata.json within a few seconds', async () => {
    // Written straight into the database: the reloaded page mirrors what it loads.
    await storeSet(app, { [`local-pokedex-favorites:${await currentUid(app)}`]: '{"pokedex":["25"]}' });
    await reloadPage(app);
    await registerIfAsked(app);
    const file = join(dataDir, 'userdata.json');
    await waitFor('userdata.json with the change', () => existsSync(file) && readFileSync(file, 'utf8').includes('{\\"pokedex\\":[\\"25\\"]}'), { timeoutMs: 10000 });
    const envelope = JSON.parse(readFileSync(file, 'utf8'));
    assert.equal(envelope.app, 'carvelle');
    assert.ok(!Object.keys(envelope.entries).some((k) => k.startsWith('local-pokedex-points-v1')));
    const users = JSON.parse(envelope.entries['local-pokedex-users-v1'] ?? '[]');
    assert.ok(users.every((u) => !('passwordHash' in u) && !('salt' in u)));
  });

  it('changes the theme at once and keeps it across a restart', async () => {
    await click(app, '.mode-nav [data-view="home"]');
    await shot(app, 'home-red');
    await click(app, '#settingsButton');
    await click(app, '#settingsModal [data-settings-tab="appearance"]');
    await click(app, '#themeGrid [data-theme-value="ocean"]');
    assert.equal(await js(app, `return document.documentElement.getAttribute('data-theme')`), 'ocean');
    await shot(app, 'settings-ocean');
    await click(app, '#settingsClose');
    await click(app, '.mode-nav [data-view="pokedex"]');
    await click(app, '.dex-kind-chip[data-dex-view="marks"]');
    await app.stop();
    app = await launch(home, { binary: BINARY });
    await waitReady(app);
    await sleep(150);
    await shot(app, 'splash-ocean');
    await registerIfAsked(app);
    assert.equal(await js(app, `return document.documentElement.getAttribute('data-theme')`), 'ocean');
    assert.deepEqual(await shownContent(app), ['markContent'], 'the last view comes back');
    await click(app, '.mode-nav [data-view="home"]');
    await shot(app, 'home-ocean');
  });

  it('restores an emptied page store from userdata.json', async () => {
    const before = JSON.parse(readFileSync(join(dataDir, 'userdata.json'), 'utf8'));
    const favoriteKey = Object.keys(before.entries).find((k) => k.startsWith('local-pokedex-favorites:'));
    assert.ok(favoriteKey);
    // The whole page store emptied, as a wiped data folder would leave it.
    await storeSet(app, Object.fromEntries(Object.keys(await storeEntries(app)).map((key) => [key, null])));
    await reloadPage(app);
    await waitReady(app);
    await waitFor('the restored key', async () => (await storeGet(app, favoriteKey)) === before.entries[favoriteKey], { timeoutMs: 20000 });
    await waitFor('the login form', async () => js(app, `const f = document.getElementById('loginForm'); return f && !f.hidden`), { timeoutMs: 15000 });
    await click(app, '[data-login-mode="offline"]');
    await type(app, '#loginUsername', PROFILE.username);
    await type(app, '#loginPassword', PROFILE.password);
    await click(app, '[data-login-submit]');
    await waitToast(app, '已从本机保存的数据恢复编辑卡、计数卡、收藏等记录', { exact: true, timeoutMs: 20000 });
  });

  it('flushes a change made just before the window closes', async () => {
    await registerIfAsked(app).catch(() => {});
    await waitFor('the shell', async () => js(app, `return document.documentElement.dataset.shellReady === 'true' && !document.documentElement.hasAttribute('data-locked')`), { timeoutMs: 20000 });
    await click(app, '#settingsButton');
    await click(app, '#settingsModal [data-settings-tab="appearance"]');
    await click(app, '#themeGrid [data-theme-value="master"]');
    await app.invoke('window_close').catch(() => {});
    const code = await app.waitForExit(15000);
    assert.equal(code, 0);
    const envelope = JSON.parse(readFileSync(join(dataDir, 'userdata.json'), 'utf8'));
    assert.equal(envelope.entries['local-pokedex-theme-v1'], 'master', 'the last change reached userdata.json');
  });
});


// Steps shared by the browser tests of the real application: page scripts,
// real clicks and typing through WebDriver, logging in, opening a view.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { launch, BINARY, waitFor } from './app.mjs';
import { projectVersion } from '../../../tools/project-version.mjs';

/** Runs a synchronous page script and returns its value. */
export const js = (app, script, args = []) => app.driver.execute(script, args);

/** Resolves with what the page script passes to its last argument (`done`). */
export const jsAsync = (app, script, args = []) => app.driver.executeAsync(script, args);

// The press of `click` and `clickText`, on the element `el` the page script
// found: false (try again) while it is missing or something else lies over
// its centre.
const PRESS = `
    if (!el) return false;
    el.scrollIntoView({ block: 'center', inline: 'center' });
    const r = el.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    if (!hit || !(el === hit || el.contains(hit) || (hit.control && hit.control === el))) return false;
    const focusable = hit.closest('a[href], button, input, select, textarea, summary, [tabindex], [contenteditable="true"]');
    if (focusable && !focusable.disabled) focusable.focus({ preventScroll: true });
    else if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
    el.click();
    return true;`;

/**
 * Clicks the first rendered element matching `selector` as a user would:
 * scrolled into view, and only once nothing covers its centre (a toast, a
 * modal); retried until then. The press moves the focus as the mouse's does
 * (to what it lands on, when that can take focus; else away from the field
 * that had it). The click is dispatched by the page, since WebKitWebDriver's
 * own element click ignores the web view's zoom (the application zooms 1.25
 * on a 1920 px screen) and lands beside the element.
 */
export async function click(app, selector, { timeoutMs = 10000 } = {}) {
  await waitFor(`a clickable ${selector}`, () => js(app, `
    const el = Array.from(document.querySelectorAll(arguments[0])).find((e) => e.getClientRects().length > 0);${PRESS}`,
  [selector]), { timeoutMs });
}

/**
 * Clicks, as `click` does, the first rendered element matching `selector`
 * whose text (trimmed) is `text`, or matches it when `text` is a RegExp: a
 * menu entry or a list hit a user picks by what it says.
 */
export async function clickText(app, selector, text, { timeoutMs = 10000 } = {}) {
  const pattern = text instanceof RegExp ? [text.source, text.flags] : null;
  await waitFor(`a clickable ${selector} reading ${pattern ? text : `"${text}"`}`, () => js(app, `const [selector, text, pattern] = arguments;
    const reads = pattern ? ((t) => new RegExp(pattern[0], pattern[1]).test(t)) : ((t) => t === text);
    const el = Array.from(document.querySelectorAll(selector)).find((e) => e.getClientRects().length > 0 && reads(e.textContent.trim()));${PRESS}`,
  [selector, pattern ? null : text, pattern]), { timeoutMs });
}

/**
 * Right-clicks the first rendered element matching `selector` as a user
 * would: scrolled into view, at `at` (pixels from its top left corner), once
 * the element itself lies under that spot; the press and the context menu
 * event go to what lies there, as the mouse's do. Retried until then.
 */
export async function rightClick(app, selector, { at = [20, 20], timeoutMs = 10000 } = {}) {
  await waitFor(`a right-clickable ${selector}`, () => js(app, `const [selector, dx, dy] = arguments;
    const el = Array.from(document.querySelectorAll(selector)).find((e) => e.getClientRects().length > 0);
    if (!el) return false;
    el.scrollIntoView({ block: 'center', inline: 'center' });
    const r = el.getBoundingClientRect();
    const x = r.left + Math.min(dx, r.width / 2);
    const y = r.top + Math.min(dy, r.height / 2);
    const hit = document.elementFromPoint(x, y);
    if (!hit || !(el === hit || el.contains(hit))) return false;
    const at = { bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y, button: 2, buttons: 2 };
    hit.dispatchEvent(new PointerEvent('pointerdown', { ...at, pointerType: 'mouse', isPrimary: true }));
    hit.dispatchEvent(new MouseEvent('mousedown', at));
    hit.dispatchEvent(new PointerEvent('pointerup', { ...at, buttons: 0, pointerType: 'mouse', isPrimary: true }));
    hit.dispatchEvent(new MouseEvent('mouseup', { ...at, buttons: 0 }));
    hit.dispatchEvent(new MouseEvent('contextmenu', { ...at, buttons: 0 }));
    return true;`, [selector, at[0], at[1]]), { timeoutMs });
}

/**
 * Sets a field's value (a box's ticked state) once the field is there, and
 * raises the events a user's typing or choosing raises.
 */
export async function type(app, selector, value, { timeoutMs = 10000 } = {}) {
  await waitFor(`the field ${selector}`, () => js(app, `const [selector, value] = arguments;
    const el = document.querySelector(selector);
    if (!el) return false;
    el.focus();
    if (el.type === 'checkbox' || el.type === 'radio') el.checked = value; else el.value = value;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
    return true;`, [selector, value]), { timeoutMs });
}

/** Types into several fields in turn: `values` is {selector: value}. */
export async function fill(app, values) {
  for (const [selector, value] of Object.entries(values)) await type(app, selector, value);
}

/** Marks the toasts shown so far, so that a later wait sees only the ones raised after. */
export const markToasts = (app) => js(app, `document.querySelectorAll('#toastStack .toast').forEach((t) => t.setAttribute('data-test-seen', ''))`);
/** The toasts `markToasts` has not marked. */
export const UNSEEN_TOAST = '#toastStack .toast:not([data-test-seen])';

/**
 * Waits for a toast not marked by `markToasts` whose message holds `text`
 * (is `text`, with `exact`), of `tone` when one is given; its {text, tone}.
 */
export function waitToast(app, text, { tone = null, exact = false, timeoutMs = 10000 } = {}) {
  return waitFor(`the toast "${text}"`, () => js(app, `const [unseen, text, tone, exact] = arguments;
    return Array.from(document.querySelectorAll(unseen))
      .map((t) => ({ text: t.querySelector('.toast-message')?.textContent ?? '', tone: t.dataset.tone ?? null }))
      .find((t) => (exact ? t.text === text : t.text.includes(text)) && (!tone || t.tone === tone)) ?? null;`,
  [UNSEEN_TOAST, text, tone, exact]), { timeoutMs });
}

/** The text of the first element matching `selector`, or null. */
export const textOf = (app, selector) => js(app, `const el = document.querySelector(arguments[0]); return el ? el.textContent : null`, [selector]);

export async function waitReady(app) {
  await waitFor('the page', async () => (await js(app, 'return document.readyState')) === 'complete');
}

const APP_VERSION = projectVersion();

/**
 * Marks this release's notes as read (the popup that shows them once after the
 * first data load would cover what a test clicks). The key is unscoped, so it
 * can be written on the login screen; a test of the popup itself skips this.
 */
export const markReleaseNotesRead = (app) => storeSet(app, { 'local-pokedex-whats-new-seen-v1': APP_VERSION }, { live: true });

/** The profile the tests log in with (a local profile, registered on first start). */
export const TEST_PROFILE = Object.freeze({ username: 'tester123', nickname: '测试员', password: 'tester5678' });

const shellState = (app) => js(app, `const root = document.documentElement;
  const shown = (id) => { const el = document.getElementById(id); return !!el && !el.hidden; };
  return { register: shown('registerForm'), login: shown('loginForm'),
           ready: !root.hasAttribute('data-locked') && root.dataset.shellReady === 'true' && !root.hasAttribute('data-splash') };`);

/**
 * Brings the application past the login screen: registers the test profile
 * on a fresh home, logs in with it when the login form shows, and waits for
 * the main data load and the splash to finish.
 */
export async function logIn(app, profile = TEST_PROFILE, { releaseNotes = false } = {}) {
  await waitReady(app);
  const first = await waitFor('the login screen or the shell', async () => {
    const s = await shellState(app);
    return s.register || s.login || s.ready ? s : null;
  }, { timeoutMs: 15000 });
  if (!releaseNotes) await markReleaseNotesRead(app);
  if (first.register) {
    await type(app, '#registerUsername', profile.username);
    await type(app, '#registerNickname', profile.nickname);
    await type(app, '#registerPassword', profile.password);
    await click(app, '[data-register-submit]');
  } else if (first.login) {
    // The test profiles are local ones.
    if (await js(app, `const b = document.querySelector('[data-login-mode="offline"]'); return !!b && b.getClientRects().length > 0`)) {
      await click(app, '[data-login-mode="offline"]');
    }
    await type(app, '#loginUsername', profile.username);
    await type(app, '#loginPassword', profile.password);
    await click(app, '[data-login-submit]');
  }
  await waitFor('the shell to unlock and load', async () => (await shellState(app)).ready, { timeoutMs: 30000 });
}

/** Starts the real application in `home` and logs in. */
export async function launchLoggedIn(home, { env = {} } = {}) {
  const app = await launch(home, { binary: BINARY, env });
  try {
    await logIn(app);
  } catch (error) {
    await app.stop();
    throw error;
  }
  return app;
}

// ---- the page store, as the host's database holds it --------------------------
// Pages keep the store in memory and commit it to the host; these steps read
// and write the database through the page's own bridge.

const loadStore = async (app) => {
  const answer = await jsAsync(app, `const done = arguments[arguments.length - 1];
    window.carvelleHost.invoke('page_store_load').then(
      (snapshot) => done({ sequence: snapshot.sequence, entries: Object.fromEntries(snapshot.entries) }),
      (error) => done({ error: error.message }));`);
  if (answer.error) throw new Error(`page_store_load: ${answer.error}`);
  return answer;
};

/**
 * Every committed entry of the page store, as an object, once the page's
 * writes have settled (two loads a moment apart see the same sequence).
 */
export async function storeEntries(app) {
  let last = await loadStore(app);
  for (let i = 0; i < 50; i += 1) {
    await new Promise((resolve) => setTimeout(resolve, 25));
    const next = await loadStore(app);
    if (next.sequence === last.sequence) return next.entries;
    last = next;
  }
  return last.entries;
}

/** The committed text of one key, or null. */
export async function storeGet(app, key) {
  const entries = await storeEntries(app);
  return Object.hasOwn(entries, key) ? entries[key] : null;
}

/** The committed JSON value of one key (null when absent). */
export async function storeJson(app, key) {
  const text = await storeGet(app, key);
  return text === null ? null : JSON.parse(text);
}

/**
 * Commits `changes` ({key: text, or null to remove}) straight into the
 * database. With `live`, the page's own store takes them in too (as a change
 * from another window, with storage events); otherwise reload the page.
 */
export async function storeSet(app, changes, { live = false } = {}) {
  const answer = await jsAsync(app, `const [changes, echo, done] = arguments;
    window.carvelleHost.invoke('page_store_apply', { changes, echo }).then(() => done({}), (error) => done({ error: error.message }));`,
  [Object.entries(changes), live]);
  if (answer.error) throw new Error(`page_store_apply: ${answer.error}`);
}

/** Reloads the page and waits until it is loaded again. */
export async function reloadPage(app) {
  await js(app, 'window.__beforeReload = true; location.reload()');
  await waitFor('the reload', async () => (await js(app, 'return window.__beforeReload === true').catch(() => true)) === false);
  await waitReady(app);
}

/** The uid of the logged-in profile: the scope of every per-user key. */
export async function currentUid(app) {
  const users = JSON.parse((await storeGet(app, 'local-pokedex-users-v1')) || '[]');
  const user = users.find((u) => u.username === TEST_PROFILE.username) || users[0];
  return user ? String(user.uid) : null;
}

/**
 * Puts the real pointer in the window's top-left corner, where no card ever
 * lies, and waits until the page has seen it there. Until the engine hears
 * of a move it hovers where it last knew the pointer: after the small login
 * window went full screen that is a spot amid the grids, and whatever card
 * is drawn there would take the hover.
 */
export async function parkPointer(app) {
  await js(app, `window.__pointerParked = false;
    if (!window.__pointerWatched) {
      window.__pointerWatched = true;
      document.addEventListener('mousemove', (e) => { if (e.clientX <= 2 && e.clientY <= 2) window.__pointerParked = true; }, true);
    }`);
  await waitFor('the page to see the pointer in its corner', async () => {
    execFileSync('xdotool', ['mousemove', '2', '2', 'mousemove', '0', '0']);
    return js(app, 'return window.__pointerParked');
  }, { timeoutMs: 15000, intervalMs: 200 });
}

/** Opens a view through its mode button and waits until its section shows. */
export async function openView(app, view, contentId) {
  await click(app, `.mode-nav [data-view="${view}"]`);
  await waitFor(`the ${view} view`, () => js(app, `const s = document.getElementById(arguments[0]); return !!s && !s.hidden`, [contentId]));
}

/** Opens the tools view and waits for its grid. */
export async function openToolsView(app) {
  await openView(app, 'tools', 'homeContent');
  await waitFor('the tool cards', () => js(app, `return document.querySelectorAll('#homeContent [data-tool-card]').length > 0`));
}

/**
 * Removes a test home once the engine's helper processes, which may outlive
 * the host by a moment, have stopped writing their caches into it.
 */
export async function removeHome(home) {
  await waitFor('the test home to be removed', () => { home.remove(); return true; }, { timeoutMs: 15000, intervalMs: 250 });
}

/**
 * Runs an asynchronous page script (it answers through its last argument,
 * `done`) in a second window of the application (the floating ball's page),
 * which shares the page store with the main window, then closes that window
 * and returns to the main one.
 */
export async function inSecondWindow(app, script, args = []) {
  const session = (path) => app.driver.session(path);
  const main = await app.driver.request('GET', session('/window'));
  await app.invokeOk('window_create', {
    label: 'ball', url: 'ball.html', width: 220, height: 220, alwaysOnTop: true, decorations: false, skipTaskbar: true,
    title: '卡维尔·悬浮球',
  });
  try {
    const handles = await app.driver.request('GET', session('/window/handles'));
    const second = handles.find((h) => h !== main);
    if (!second) throw new Error(`no second window among ${JSON.stringify(handles)}`);
    await app.driver.request('POST', session('/window'), { handle: second });
    await waitReady(app);
    return await jsAsync(app, script, args);
  } finally {
    await app.driver.request('POST', session('/window'), { handle: main });
    await app.invoke('window_destroy', { label: 'ball' });
    await waitFor('the second window to go', async () => (await app.invoke('window_is_visible', { label: 'ball' })).ok === false);
  }
}

/** The visible GTK save dialogs ("保存文件") the host opened for a download. */
function saveDialogs() {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^保存文件$'], { encoding: 'utf8' })
      .split('\n').filter(Boolean);
  } catch { return null; }
}

/**
 * Answers the host's save dialog by putting `folder` in front of the file
 * name the dialog suggests, so the file keeps the name the host offered.
 * Resolves once the dialog has closed; the caller waits for the file.
 */
export async function saveDownloadInto(folder) {
  mkdirSync(folder, { recursive: true });
  const [dialog] = await waitFor('the save dialog', () => { const found = saveDialogs(); return found?.length ? found : null; });
  execFileSync('xdotool', ['windowactivate', '--sync', dialog]);
  // The name field has the focus with the stem selected: go to its start, type the folder in front.
  await waitFor('the dialog to take keys', () => execFileSync('xdotool', ['getactivewindow'], { encoding: 'utf8' }).trim() === dialog);
  execFileSync('xdotool', ['key', '--clearmodifiers', 'Home']);
  execFileSync('xdotool', ['type', '--delay', '5', `${folder.replace(/\/$/, '')}/`]);
  execFileSync('xdotool', ['key', '--clearmodifiers', 'Return']);
  await waitFor('the dialog to close', () => !saveDialogs()?.length);
}

// Backups against the real binary: export through the host's save dialog,
// import through the engine's file input into a read-only review, confirming
// it, the login screen's 导入账号, and what a hostile or oversized file does.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import {
  TEST_PROFILE, click, currentUid, js, logIn, reloadPage, removeHome, saveDownloadInto, storeEntries, storeGet, storeSet, type, waitToast,
} from './lib/app-steps.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR || '';
async function shot(app, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, `${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

const USERS = 'local-pokedex-users-v1';
const LAST_BACKUP = 'local-pokedex-backup-last-v1';
const THEME = 'local-pokedex-theme-v1';
const READ_ONLY = '存档待确认，当前只可查看和导出';

/** Hands a file to an <input type="file"> the way a user's pick does (WebDriver's file upload). */
async function pickFile(app, selector, path) {
  await waitFor(`the file input ${selector}`, () => js(app, 'return !!document.querySelector(arguments[0])', [selector]));
  const element = await app.driver.findElement(selector);
  await app.driver.request('POST', app.driver.session(`/element/${Object.values(element)[0]}/value`), { text: path });
}

/** Types into a field through WebDriver: real key events, as a user's typing. */
async function typeKeys(app, selector, text) {
  await waitFor(`the field ${selector}`, () => js(app, `const el = document.querySelector(arguments[0]); return !!el && el.getClientRects().length > 0`, [selector]));
  const element = await app.driver.findElement(selector);
  await app.driver.request('POST', app.driver.session(`/element/${Object.values(element)[0]}/value`), { text });
}

const toastTexts = (app) => js(app, `return Array.from(document.querySelectorAll('.toast .toast-message')).map((t) => t.textContent)`);

async function openDataPage(app, tab = 'data') {
  // The open settings cover their own button: a user picks the tab there.
  if (await js(app, `return document.getElementById('settingsModal').hidden`)) await click(app, '#settingsButton');
  await click(app, `[data-settings-tab="${tab}"]`);
  await waitFor(`the ${tab} page`, () => js(app, `const p = document.querySelector('[data-settings-panel="${tab}"]'); return !!p && !p.hidden`));
}

const closeSettings = (app) => click(app, '#settingsClose');

async function answerConfirm(app, title, yes = true) {
  await waitFor(`the dialog "${title}"`, () => js(app, `const d = document.getElementById('confirmDialog');
    return !!d && !d.hidden && d.querySelector('.confirm-title').textContent === arguments[0]`, [title]));
  await click(app, yes ? '#confirmDialog .confirm-ok' : '#confirmDialog .confirm-cancel');
}

function saveDialogs() {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^保存文件$'], { encoding: 'utf8' }).split('\n').filter(Boolean);
  } catch { return []; }
}

async function cancelSaveDialog() {
  const [dialog] = await waitFor('the save dialog', () => { const found = saveDialogs(); return found.length ? found : null; });
  execFileSync('xdotool', ['windowactivate', '--sync', dialog]);
  await waitFor('the dialog to take keys', () => execFileSync('xdotool', ['getactivewindow'], { encoding: 'utf8' }).trim() === dialog);
  execFileSync('xdotool', ['key', '--clearmodifiers', 'Escape']);
  await waitFor('the dialog to close', () => !saveDialogs().length);
}

/** Exports through the settings and saves the file into `folder`; answers the saved file's path. */
async function exportInto(app, folder) {
  await openDataPage(app);
  await click(app, '[data-backup-export]');
  await saveDownloadInto(folder);
  const name = await waitFor('the backup file', () => {
    const found = existsSync(folder) ? readdirSync(folder).filter((n) => n.endsWith('.json')) : [];
    return found.length === 1 ? found[0] : null;
  });
  return join(folder, name);
}

/** Waits until the page set `marker` on its window is gone (reloaded) and the new one is loaded. */
async function waitForReload(app, marker) {
  await waitFor('the page to reload', async () => {
    try { return await js(app, `return window[arguments[0]] !== true && document.readyState === 'complete'`, [marker]); } catch { return false; }
  }, { timeoutMs: 20000 });
}

const dataEntries = (entries) => Object.fromEntries(Object.entries(entries).filter(([key]) => !key.startsWith('carvelle-review-')));

describe('backups', () => {
  let app;
  let uid;
  before(async () => {
    app = await launch(makeHome(), { binary: BINARY });
    await logIn(app);
    uid = await currentUid(app);
    await storeSet(app, {
      [`local-pokedex-custom-items:${uid}`]: JSON.stringify([{ id: 'c-1', pokemonId: 25, nameZh: '皮卡丘', work: '朱', shiny: 'shiny', gender: '♂' }]),
      [`local-pokedex-owned-games-v1:${uid}`]: '["朱"]',
      [`local-pokedex-points-v1:${uid}`]: '{"balance":5}',
      [THEME]: 'mint',
    });
    await reloadPage(app);
    await logIn(app);
  });
  after(async () => {
    await app?.stop();
    if (app) await removeHome(app.home);
  });

  it('cancelling the save dialog writes nothing and sets no backup time', async () => {
    await openDataPage(app);
    await click(app, '[data-backup-export]');
    await cancelSaveDialog();
    await sleep(300);
    assert.equal(await storeGet(app, LAST_BACKUP), null);
    assert.deepEqual((await toastTexts(app)).filter((t) => t.includes('导出')), []);
    await closeSettings(app);
  });

  let backupFile;
  it('exports every backup key, sorted, without password material or device keys, and sets the backup time', async () => {
    backupFile = await exportInto(app, join(app.home.home, 'backups'));
    const text = readFileSync(backupFile, 'utf8');
    assert.match(backupFile, /卡维尔备份-\d{8}-\d{4}\.json$/);
    const backup = JSON.parse(text);
    assert.equal(text, JSON.stringify(backup, null, 2), 'two-space indentation');
    assert.equal(backup.app, 'carvelle');
    assert.equal(backup.version, 1);
    const keys = Object.keys(backup.entries);
    assert.deepEqual(keys, [...keys].sort());
    assert.ok(keys.includes(`local-pokedex-custom-items:${uid}`));
    assert.ok(keys.includes(THEME));
    for (const banned of ['passwordHash', 'passwordSalt', 'deviceKeyHash', 'deviceKeySalt', 'recoveryHash']) assert.ok(!text.includes(banned), banned);
    for (const key of ['local-pokedex-auth-v1', 'local-pokedex-current-user-v1', `local-pokedex-points-v1:${uid}`, LAST_BACKUP]) {
      assert.ok(!keys.includes(key), key);
    }
    const last = Number(await storeGet(app, LAST_BACKUP));
    assert.ok(Math.abs(Date.now() - last) < 60000, 'the backup time is now');
    await waitToast(app, `已导出备份（${keys.length} 项数据）`);
    await shot(app, 'backup-data-page');
    await closeSettings(app);
  });

  it('importing the same file into the same profile enters the read-only review; confirming ends it with the data unchanged', async () => {
    const before = dataEntries(await storeEntries(app));
    await openDataPage(app);
    await js(app, 'window.__beforeImport = true');
    await pickFile(app, '[data-backup-file]', backupFile);
    await answerConfirm(app, '导入备份');
    await waitForReload(app, '__beforeImport');
    await logIn(app);
    assert.equal(await js(app, `return document.querySelector('[data-review-bar] .review-bar-text').textContent`), '存档待确认 · 当前只读');
    await shot(app, 'backup-review-bar');

    // A write that passes the screen is refused where every store writes.
    await openDataPage(app, 'appearance');
    await click(app, '[data-settings-panel="appearance"] .theme-swatch:not(.active)');
    await waitToast(app, READ_ONLY);
    assert.equal(await storeGet(app, THEME), 'mint');
    // Typing in a field that edits data is stopped; the search box still takes it.
    await openDataPage(app, 'account');
    await typeKeys(app, '[data-settings-panel="account"] input[name="oldPassword"]', 'abc');
    assert.equal(await js(app, `return document.querySelector('[data-settings-panel="account"] input[name="oldPassword"]').value`), '');
    await closeSettings(app);
    await js(app, `document.dispatchEvent(new CustomEvent('carvelle:toggle-quick-nav'))`);
    await typeKeys(app, '#quickNavSearch', 'pika');
    assert.equal(await js(app, `return document.getElementById('quickNavSearch').value`), 'pika');
    await js(app, `document.dispatchEvent(new CustomEvent('carvelle:toggle-quick-nav'))`);

    await openDataPage(app, 'sync');
    await shot(app, 'backup-review-sync');
    await js(app, 'window.__beforeConfirm = true');
    await click(app, '[data-review-confirm]');
    await answerConfirm(app, '确认当前存档');
    await waitForReload(app, '__beforeConfirm');
    await logIn(app);
    assert.equal(await js(app, `return !!document.querySelector('[data-review-bar]')`), false);
    const after = dataEntries(await storeEntries(app));
    for (const [key, value] of Object.entries(before)) {
      if (key === 'local-pokedex-review-local-edited-at') continue;
      assert.equal(after[key], value, key);
    }
    assert.ok(Object.keys(await storeEntries(app)).some((k) => k.startsWith('carvelle-review-recovery:')), 'a pre-import copy stays');
    assert.equal(Object.keys(await storeEntries(app)).some((k) => k.startsWith('carvelle-review-pending:')), false);
    await waitToast(app, '导入存档已确认，可继续编辑；联网后会核对云存档');
  });

  it('shows a backup user name holding markup as text in the account chooser', async () => {
    const hostile = '<img src=x onerror="window.__pwned=1">';
    const file = join(app.home.home, 'hostile.json');
    writeFileSync(file, JSON.stringify({
      app: 'carvelle', version: 1, exportedAt: '2026-01-31T08:09:00.000Z',
      entries: {
        [USERS]: JSON.stringify([{ username: hostile, uid: '111111' }, { username: 'misty1', uid: '222222' }]),
        'local-pokedex-custom-items:111111': '[]',
        'local-pokedex-custom-items:222222': '[]',
      },
    }));
    await openDataPage(app);
    await pickFile(app, '[data-backup-file]', file);
    await waitFor('the account chooser', () => js(app, `return !!document.querySelector('[data-backup-accounts]')`));
    await shot(app, 'backup-account-chooser');
    const chooser = await js(app, `const list = document.querySelector('[data-backup-accounts]');
      return { texts: Array.from(list.querySelectorAll('.backup-account-option span')).map((s) => s.textContent), images: list.querySelectorAll('img').length, pwned: window.__pwned === 1 }`);
    assert.equal(chooser.images, 0);
    assert.equal(chooser.pwned, false);
    assert.equal(chooser.texts[0], `${hostile} · 编辑卡 0 · 计数记录 0 · 1 项账号数据`);
    await click(app, '[data-account-cancel]');
    await closeSettings(app);
  });

  it('keeps the page read-only with the failure bar when a pending review cannot be read', async () => {
    await storeSet(app, { [`carvelle-review-pending:${uid}`]: '1' });
    await reloadPage(app);
    await logIn(app);
    assert.equal(await js(app, `return document.querySelector('[data-review-bar] .review-bar-text')?.textContent`), '待确认记录读取失败 · 当前只读，请先导出本机备份');
    await openDataPage(app, 'appearance');
    await click(app, '[data-settings-panel="appearance"] .theme-swatch:not(.active)');
    await waitToast(app, READ_ONLY);
    assert.equal(await storeGet(app, THEME), 'mint');
    await closeSettings(app);
    await storeSet(app, { [`carvelle-review-pending:${uid}`]: null });
    await reloadPage(app);
    await logIn(app);
    assert.equal(await js(app, `return !!document.querySelector('[data-review-bar]')`), false);
  });

  it('refuses a file of 20 MiB and one byte before reading it, and the store stays as it was', async () => {
    const file = join(app.home.home, 'huge.json');
    writeFileSync(file, Buffer.alloc(20 * 1024 * 1024 + 1, 0x20));
    const before = await storeEntries(app);
    await openDataPage(app);
    await pickFile(app, '[data-backup-file]', file);
    await waitToast(app, '备份文件超过 20MB，请检查是否选错文件。');
    assert.deepEqual(await storeEntries(app), before);
    await closeSettings(app);
  });
});

describe('the data health check', () => {
  let app;
  let uid;
  const cardsKey = () => `local-pokedex-custom-items:${uid}`;
  before(async () => {
    app = await launch(makeHome(), { binary: BINARY });
    await logIn(app);
    uid = await currentUid(app);
    const card = (id, updatedAt, note) => ({ id, pokemonId: 25, nameZh: '皮卡丘', work: '朱', shiny: 'shiny', gender: '♂', updatedAt, note });
    await storeSet(app, { [cardsKey()]: JSON.stringify([card('twin', '2025-02-01T00:00:00.000Z', '旧'), card('twin', '2025-03-01T00:00:00.000Z', '新'), card('solo', '', '')]) });
    await reloadPage(app);
    await logIn(app);
  });
  after(async () => {
    await app?.stop();
    if (app) await removeHome(app.home);
  });

  it('finds the shared id, keeps the later card when fixed, and checks again', async () => {
    await openDataPage(app);
    await click(app, '[data-health-run]');
    await waitFor('the result', () => js(app, `return !!document.querySelector('[data-health-issue="edit-dup-id"]')`));
    await shot(app, 'backup-health-check');
    assert.match(await js(app, `return document.querySelector('[data-health-summary]').textContent`), /^检查了 3 张编辑卡、\d+ 条计数存档、0 项目标与图鉴墙记录，发现 \d+ 个问题/);
    await click(app, '[data-health-issue="edit-dup-id"] [data-health-apply]');
    await answerConfirm(app, '移到回收站');
    await waitToast(app, '已修复');
    await waitFor('the check to run again', () => js(app, `return !document.querySelector('[data-health-issue="edit-dup-id"]') && !!document.querySelector('[data-health-summary]')`));
    const cards = JSON.parse(await storeGet(app, cardsKey()));
    assert.deepEqual(cards.map((c) => [c.id, c.note]), [['twin', '新'], ['solo', '']]);
    const bin = JSON.parse(await storeGet(app, `local-pokedex-custom-trash-v1:${uid}`));
    assert.deepEqual(bin.map((e) => e.item.note), ['旧']);
    await closeSettings(app);
  });
});

describe('导入账号 on the login screen', () => {
  let app;
  before(async () => {
    app = await launch(makeHome(), { binary: BINARY });
    await logIn(app);
  });
  after(async () => {
    await app?.stop();
    if (app) await removeHome(app.home);
  });

  async function logOut() {
    await js(app, 'window.__beforeLogout = true');
    await click(app, '#trainerAvatarButton');
    await click(app, '#trainerProfilePanel [data-logout]');
    await waitForReload(app, '__beforeLogout');
    await waitFor('the login form', () => js(app, `const f = document.getElementById('loginForm'); return !!f && !f.hidden`), { timeoutMs: 15000 });
  }

  it('brings in a profile with the typed password; it opens into the review and the other profile keeps its password', async () => {
    const file = join(app.home.home, 'red.json');
    writeFileSync(file, JSON.stringify({
      app: 'carvelle', version: 1, exportedAt: '2026-01-31T08:09:00.000Z',
      entries: {
        [USERS]: JSON.stringify([{ username: 'red2024', uid: '222222', qqId: '赤红', qqGroup: '赤红', avatar: 'pikachu' }]),
        'local-pokedex-custom-items:222222': JSON.stringify([{ id: 'r-1', pokemonId: 6, nameZh: '喷火龙' }]),
      },
    }));
    await logOut();
    await waitFor('the import link', () => js(app, `const b = document.querySelector('[data-login-import]'); return !!b && !b.hidden`));
    await type(app, '#loginPassword', 'charizard6');
    await shot(app, 'backup-login-import');
    await js(app, 'window.__beforeImport = true');
    await pickFile(app, '[data-login-import-file]', file);
    await answerConfirm(app, '导入账号');
    await waitForReload(app, '__beforeImport');

    const users = JSON.parse(await storeGet(app, USERS));
    assert.deepEqual(users.map((u) => u.username), [TEST_PROFILE.username, 'red2024']);
    assert.equal(await storeGet(app, 'local-pokedex-custom-items:222222'), JSON.stringify([{ id: 'r-1', pokemonId: 6, nameZh: '喷火龙' }]));

    await logIn(app, { username: 'red2024', password: 'charizard6' });
    assert.equal(await js(app, `return document.querySelector('[data-review-bar] .review-bar-text')?.textContent`), '存档待确认 · 当前只读');
    // The review outlives the process.
    const home = app.home;
    await app.stop();
    app = await launch(home, { binary: BINARY });
    await logIn(app, { username: 'red2024', password: 'charizard6' });
    await waitFor('the bar after a restart', () => js(app, `return document.querySelector('[data-review-bar] .review-bar-text')?.textContent === '存档待确认 · 当前只读'`));
    await logOut();
    await logIn(app);
    assert.equal(await js(app, `return !!document.querySelector('[data-review-bar]')`), false, 'the other profile has no review');
    assert.equal(await currentUid(app) !== '222222', true);
  });
});

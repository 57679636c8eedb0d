// Browser test of the trainer profiles and the login window against the real
// binary (run under Xvfb + openbox by the browser-test runner).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, fill, markReleaseNotesRead, waitReady, waitToast } from './lib/app-steps.mjs';
// This release's notes pop up once after the first data load; marked read so they cover nothing here.

const NAME = 'ash1234';
const FIRST = 'pika1234';
const SECOND = 'raichu567';
const THIRD = 'thunder89';

const state = (app) => app.driver.execute(`
  const root = document.documentElement;
  return { locked: root.getAttribute('data-locked'), loginWindow: root.hasAttribute('data-login-window'),
           overlay: !document.getElementById('loginOverlay').hidden,
           register: !!document.getElementById('registerForm') && !document.getElementById('registerForm').hidden,
           login: !!document.getElementById('loginForm') && !document.getElementById('loginForm').hidden };`);

async function waitUnlocked(app) {
  await waitFor('the login to finish', async () => {
    const s = await state(app);
    return s.locked === null && !s.loginWindow;
  }, { timeoutMs: 15000 });
}

async function waitFullscreen(app, wanted = true) {
  await waitFor(`full screen ${wanted}`, async () => {
    const fs = await app.invokeOk('window_is_fullscreen');
    const inner = await app.invokeOk('window_inner_size');
    return fs === wanted && (!wanted || (inner.width === 1920 && inner.height === 1080));
  }, { timeoutMs: 10000 });
}

async function waitLoginScreen(app, form) {
  await waitFor(`the ${form} form`, async () => {
    const s = await state(app);
    return s.locked === 'true' && s.overlay && s[form] && s.loginWindow;
  }, { timeoutMs: 15000 });
}

async function logout(app) {
  await click(app, '#trainerAvatarButton');
  await click(app, '#trainerProfilePanel [data-logout]');
  await sleep(300);
  await waitReady(app);
}

/** True when a window of the host carries a zero opacity (the cloak) right now. */
function hostWindowCloaked(app) {
  const ids = execFileSync('xdotool', ['search', '--pid', String(app.hostPid())]).toString().trim().split(/\s+/).filter(Boolean);
  return ids.some((id) => {
    const out = execFileSync('xprop', ['-id', id, '_NET_WM_WINDOW_OPACITY']).toString();
    return /= 0$/m.test(out.trim());
  });
}

async function waitShown(app) {
  await waitFor('the window to be uncloaked', () => !hostWindowCloaked(app), { timeoutMs: 5000 });
}

async function timed(fn) {
  const started = Date.now();
  await fn();
  return Date.now() - started;
}

describe('trainer profiles in the real window', () => {
  const home = makeHome();
  const dataDir = join(home.env.XDG_DATA_HOME, 'Carvelle');
  let app;

  before(async () => {
    app = await launch(home, { binary: BINARY });
  });
  after(async () => {
    await app?.stop();
    home.remove();
  });

  it('starts in the small borderless login window with the registration form', async () => {
    await waitLoginScreen(app, 'register');
    await waitFor('the login window size', async () => {
      const inner = await app.invokeOk('window_inner_size');
      return inner.width === 1044 && inner.height === 610;
    });
    assert.equal(await app.invokeOk('window_is_fullscreen'), false);
    // The window is sized first and revealed a couple of frames later.
    await waitFor('the login window to show', async () => (await app.invokeOk('window_is_visible')) === true);
    const outer = await app.invokeOk('window_outer_size');
    assert.deepEqual(outer, { width: 1044, height: 610 }, 'no window frame');
    await waitShown(app);
    // the probe itself sees a cloak (once the login window's own transition is over)
    await sleep(1500);
    await app.invokeOk('set_window_cloaked', { cloaked: true });
    await waitFor('the probe to see the cloak', () => hostWindowCloaked(app), { timeoutMs: 3000 });
    await app.invokeOk('set_window_cloaked', { cloaked: false });
    await waitShown(app);
  });

  it('registers a profile, returns to full screen, and keeps no plaintext on disk', async () => {
    await fill(app, { '#registerUsername': NAME, '#registerNickname': '小智', '#registerPassword': FIRST });
    const ms = await timed(async () => {
      await markReleaseNotesRead(app);
      await click(app, '[data-register-submit]');
      await waitFor('registration', async () => (await state(app)).locked === null || (await app.driver.execute('return !!document.getElementById("confirmDialog") && !document.getElementById("confirmDialog").hidden')), { timeoutMs: 15000 });
    });
    console.log(`[measure] registration took ${ms} ms`);
    await waitUnlocked(app);
    await waitFullscreen(app);
    await waitShown(app);
    const account = readFileSync(join(dataDir, 'account.json'), 'utf8');
    const [record] = JSON.parse(account);
    assert.equal(record.username, NAME);
    assert.match(record.passwordHash, /^pbkdf2-sha256:600000:[0-9a-f]{64}$/);
    assert.ok(!account.includes(FIRST));
    assert.ok(!('password' in record));
  });

  it('logs out and logs in again with remember-me; the credential file is not text', async () => {
    await logout(app);
    await waitLoginScreen(app, 'login');
    await click(app, '[data-login-mode="offline"]');
    await fill(app, { '#loginUsername': NAME, '#loginPassword': FIRST, '#loginRemember': true });
    const ms = await timed(async () => {
      await click(app, '[data-login-submit]');
      await waitFor('login', async () => (await state(app)).locked === null, { timeoutMs: 15000 });
    });
    console.log(`[measure] login took ${ms} ms`);
    await waitUnlocked(app);
    await waitFullscreen(app);
    await waitFor('login.cred', () => existsSync(join(dataDir, 'login.cred')));
    const cred = readFileSync(join(dataDir, 'login.cred'));
    assert.ok(!cred.includes(Buffer.from(FIRST)), 'password not readable');
    assert.ok(!cred.includes(Buffer.from(NAME)), 'name not readable');
  });

  it('stays logged in after a restart and pre-fills the remembered login', async () => {
    await app.stop();
    app = await launch(home, { binary: BINARY });
    await waitReady(app);
    await waitUnlocked(app);
    await waitFullscreen(app);
    await logout(app);
    await waitLoginScreen(app, 'login');
    const form = await app.driver.execute(`return { name: document.getElementById('loginUsername').value,
      password: document.getElementById('loginPassword').value, remember: document.getElementById('loginRemember').checked };`);
    assert.deepEqual(form, { name: NAME, password: FIRST, remember: true });
    await click(app, '[data-login-mode="offline"]');
    await click(app, '[data-login-submit]');
    await waitUnlocked(app);
  });

  it('changes the password in the settings', async () => {
    await waitFullscreen(app);
    await click(app, '#settingsButton');
    await click(app, '[data-settings-tab="account"]');
    await waitFor('the account panel', () => app.driver.execute(`return !!document.querySelector('.account-password-form')`));
    await fill(app, {
      '.account-password-form [name="oldPassword"]': FIRST,
      '.account-password-form [name="newPassword"]': SECOND,
      '.account-password-form [name="confirmPassword"]': SECOND,
    });
    await click(app, '.account-password-form button[type="submit"]');
    await waitFor('the new password', () => app.driver.execute(`return document.querySelector('[data-password-hint]').textContent.startsWith('已更新密码 · ')`));
    await app.driver.execute(`document.getElementById('settingsModal').hidden = true;`);
  });

  it('resets the password on this device and logs in with it', async () => {
    await logout(app);
    await waitLoginScreen(app, 'login');
    const form = await app.driver.execute(`return document.getElementById('loginPassword').value`);
    assert.equal(form, '', 'the changed password forgot the remembered one');
    await click(app, '[data-login-forgot]');
    await fill(app, { '#offlineRecoveryDialog [name="username"]': NAME, '#offlineRecoveryDialog [name="newPassword"]': THIRD });
    await click(app, '[data-recovery-submit]');
    await waitFor('the reset', () => app.driver.execute(`return document.getElementById('offlineRecoveryDialog').hidden`), { timeoutMs: 15000 });
    await click(app, '[data-login-mode="offline"]');
    await fill(app, { '#loginPassword': SECOND });
    await click(app, '[data-login-submit]');
    await waitFor('the refusal', () => app.driver.execute(`return document.getElementById('loginError').textContent`));
    await fill(app, { '#loginPassword': THIRD });
    await click(app, '[data-login-submit]');
    await waitUnlocked(app);
    await waitFullscreen(app);
  });

  it('F11 toggles full screen under the window manager', async () => {
    await sleep(500);
    execFileSync('xdotool', ['key', 'F11']);
    await waitFullscreen(app, false);
    execFileSync('xdotool', ['key', 'F11']);
    await waitFullscreen(app, true);
  });

  it('Escape leaves full screen once the detail drawer is closed again', async () => {
    await waitFullscreen(app, true);
    // The counter bin opens in the detail drawer; the drawer closes by its × button.
    await click(app, '.mode-nav [data-view="counter"]');
    await click(app, '#counterTrashButton');
    await waitFor('the drawer', () => app.driver.execute(`return document.getElementById('detailDrawer').classList.contains('open')`));
    await click(app, '#closeDrawer');
    await app.driver.execute(`document.activeElement && document.activeElement.blur()`);
    await sleep(300);
    execFileSync('xdotool', ['key', 'Escape']);
    await waitFullscreen(app, false);
    execFileSync('xdotool', ['key', 'F11']);
    await waitFullscreen(app, true);
  });

  it('blocks page zoom keys', async () => {
    const prevented = await app.driver.execute(`
      return ['=', '-', '0'].map((key) => {
        const e = new KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true, cancelable: true });
        document.body.dispatchEvent(e);
        return e.defaultPrevented;
      });`);
    assert.deepEqual(prevented, [true, true, true]);
  });

  it('the exit button asks first, then the window closes and the host ends with 0', async () => {
    await click(app, '#appExitButton');
    await waitFor('the exit question', () => app.driver.execute(
      `const d = document.getElementById('confirmDialog'); return !!d && !d.hidden && d.textContent.includes('确定要退出卡维尔吗？')`));
    await click(app, '#confirmDialog .confirm-cancel');
    await sleep(300);
    assert.equal(app.isHostRunning(), true);
    await click(app, '#appExitButton');
    await waitFor('the exit question', () => app.driver.execute(`return !document.getElementById('confirmDialog').hidden`));
    // Not awaited: the page may close before it answers.
    click(app, '#confirmDialog .confirm-ok').catch(() => undefined);
    assert.equal(await app.waitForExit(10000), 0);
  });
});

describe('host writes that fail, as on a full disk', () => {
  // A file where the host's data folder belongs: every host write fails with
  // the system's text, as it would with no space left.
  const home = makeHome();
  const dataDir = join(home.env.XDG_DATA_HOME, 'Carvelle');
  const blockHostWrites = () => {
    if (existsSync(dataDir)) renameSync(dataDir, `${dataDir}.away-${Date.now()}`);
    writeFileSync(dataDir, 'not a folder');
  };
  const allowHostWrites = () => {
    rmSync(dataDir, { force: true });
    mkdirSync(dataDir, { mode: 0o700 });
  };
  const toasts = (app) => app.driver.execute(`return Array.from(document.querySelectorAll('#toastStack .toast'))
    .map((t) => ({ tone: t.dataset.tone, text: t.textContent }))`);
  const waitDangerToast = (app, text) => waitToast(app, text, { tone: 'danger', timeoutMs: 15000 });
  let app;

  before(async () => {
    blockHostWrites();
    app = await launch(home, { binary: BINARY });
  });
  after(async () => {
    await app?.stop();
    home.remove();
  });

  it('registration claims nothing while the profile cannot be stored', async () => {
    await waitLoginScreen(app, 'register');
    await fill(app, { '#registerUsername': NAME, '#registerNickname': '小智', '#registerPassword': FIRST });
    await click(app, '[data-register-submit]');
    await waitDangerToast(app, '本机存储空间不足，档案未保存，请清理空间后重试');
    const after = await app.driver.execute(`const d = document.getElementById('confirmDialog');
      return { users: localStorage.getItem('local-pokedex-users-v1'), dialog: !!d && !d.hidden,
               notices: JSON.stringify(sessionStorage), error: document.querySelector('[data-register-error]').textContent }`);
    assert.equal(after.dialog, false, 'no recovery code for a profile that was not kept');
    assert.ok(after.users === null || after.users === '[]', after.users);
    assert.ok(!after.notices.includes('注册成功'), after.notices);
    assert.equal(after.error, '本机存储空间不足，档案未保存，请清理空间后重试');
    assert.equal((await state(app)).register, true);
    assert.ok(!(await toasts(app)).some((t) => t.text.includes('注册成功')));

    allowHostWrites();
    await click(app, '[data-register-submit]');
    await waitUnlocked(app);
    assert.equal(JSON.parse(readFileSync(join(dataDir, 'account.json'), 'utf8'))[0].username, NAME);
  });

  it('a failed userdata mirror write is told as a danger toast', async () => {
    await sleep(4000);  // the mirror's first write after the login
    blockHostWrites();
    await app.driver.execute(`const users = JSON.parse(localStorage.getItem('local-pokedex-users-v1'));
      localStorage.setItem('local-pokedex-custom-items:' + users[0].uid, '[]');
      window.dispatchEvent(new CustomEvent('carvelle:local-data-changed')); return true;`);
    await waitDangerToast(app, '本机存档的磁盘备份没存上，请检查本机存储后重试');
  });
});

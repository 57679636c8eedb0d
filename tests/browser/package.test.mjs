// The Debian package as a user gets it: unpacked into a throw-away root, its
// binary starts under the test display, every window carries the application
// icon and the window class the desktop entry names, and the settings show
// the package's version.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { hostEnv, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, js, logIn, removeHome, textOf } from './lib/app-steps.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const PACKAGE_DIR = join(ROOT, 'build', 'host', 'package');
const BUILT_BINARY = join(ROOT, 'build', 'host', 'carvelle');
const APP_ID = 'com.quenby.carvelleexe';
const MAIN_TITLE = '卡维尔，您的宝可梦专属收藏柜';
const BALL_TITLE = '卡维尔·计数悬浮球';
const SHOTS = process.env.CARVELLE_SHOTS_DIR;

/** The package of the current build; packed from the built binary when missing or older. */
function currentPackage() {
  const find = () => (existsSync(PACKAGE_DIR) ? readdirSync(PACKAGE_DIR).filter((n) => /^carvelle_.*\.deb$/.test(n)) : [])
    .map((n) => join(PACKAGE_DIR, n))[0];
  const deb = find();
  if (deb && statSync(deb).mtimeMs >= statSync(BUILT_BINARY).mtimeMs) return deb;
  execFileSync(join(ROOT, 'scripts', 'package.sh'), ['--no-build'], { stdio: 'ignore' });
  return find();
}

/** The keys of a desktop entry's main group. */
function desktopEntry(path) {
  const entry = {};
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    const match = /^([A-Za-z0-9\-[\]_@.]+)=(.*)$/.exec(line);
    if (match) entry[match[1]] = match[2];
  }
  return entry;
}

function windowsNamed(title) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], { encoding: 'utf8' }).split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

const xprop = (id, property) => execFileSync('xprop', ['-id', id, property], { encoding: 'utf8', maxBuffer: 16 << 20 });
/** The sizes _NET_WM_ICON carries, as "W x H". */
const iconSizes = (id) => [...xprop(id, '_NET_WM_ICON').matchAll(/Icon \((\d+ x \d+)\):/g)].map((m) => m[1]);

describe('the Debian package', () => {
  let fsRoot;
  let version;
  let desktop;
  let app;
  let binary;

  before(async () => {
    const deb = currentPackage();
    assert.ok(deb, 'scripts/package.sh made a package');
    fsRoot = mkdtempSync(join(tmpdir(), 'carvelle-root-'));
    execFileSync('dpkg', ['-x', deb, fsRoot]);
    version = execFileSync('dpkg-deb', ['-f', deb, 'Version'], { encoding: 'utf8' }).trim();
    desktop = desktopEntry(join(fsRoot, 'usr', 'share', 'applications', `${APP_ID}.desktop`));
    binary = join(fsRoot, 'usr', 'bin', desktop.Exec);
    assert.ok(existsSync(binary), `the desktop entry's Exec is installed: ${binary}`);
    app = await launch(makeHome(), { binary });
    await logIn(app);
  });

  after(async () => {
    await app?.stop();
    if (app) await removeHome(app.home);
    if (fsRoot) rmSync(fsRoot, { recursive: true, force: true });
  });

  it('shows the main window with the icon and the class the desktop entry names', async () => {
    const [main] = await waitFor('the main window', () => { const found = windowsNamed(MAIN_TITLE); return found.length ? found : null; });
    assert.ok(execFileSync('xwininfo', ['-id', main], { encoding: 'utf8' }).includes('Map State: IsViewable'));
    assert.deepEqual(iconSizes(main), ['32 x 32', '128 x 128']);
    const wmClass = /= "([^"]*)", "([^"]*)"/.exec(xprop(main, 'WM_CLASS'));
    assert.deepEqual(wmClass?.slice(1), [APP_ID, desktop.StartupWMClass]);
    assert.equal(desktop.Icon, APP_ID);
    assert.ok(existsSync(join(fsRoot, 'usr', 'share', 'icons', 'hicolor', '256x256', 'apps', `${APP_ID}.png`)));
    if (SHOTS) {
      mkdirSync(SHOTS, { recursive: true });
      writeFileSync(join(SHOTS, 'package-main.png'), Buffer.from(await app.driver.screenshot(), 'base64'));
    }
  });

  it('gives a window opened later the same icon and class', async () => {
    await app.invokeOk('window_create', {
      label: 'ball', url: 'ball.html', width: 220, height: 220, alwaysOnTop: true, decorations: false, skipTaskbar: true,
      title: BALL_TITLE,
    });
    try {
      const [ball] = await waitFor('the ball window', () => { const found = windowsNamed(BALL_TITLE); return found.length ? found : null; });
      await waitFor('the ball window icon', () => iconSizes(ball).length > 0);
      assert.deepEqual(iconSizes(ball), ['32 x 32', '128 x 128']);
      assert.match(xprop(ball, 'WM_CLASS'), new RegExp(`"${APP_ID}", "${APP_ID}"`));
    } finally {
      await app.invoke('window_destroy', { label: 'ball' });
    }
  });

  it('puts the icon on the message box of a second launch too', async () => {
    const second = spawn(binary, [], { env: hostEnv(app.home), stdio: 'ignore' });
    const exited = new Promise((r) => second.once('exit', (code) => r(code)));
    try {
      const [dialog] = await waitFor('the second-launch message', () => { const found = windowsNamed('卡维尔'); return found.length ? found : null; });
      await waitFor('the message box icon', () => iconSizes(dialog).length > 0);
      assert.deepEqual(iconSizes(dialog), ['32 x 32', '128 x 128']);
      execFileSync('xdotool', ['windowactivate', '--sync', dialog, 'key', '--clearmodifiers', 'Return']);
      assert.equal(await Promise.race([exited, sleep(10000).then(() => 'still running')]), 0);
    } finally {
      second.kill('SIGKILL');
    }
  });

  it('shows the package version in the settings and their about panel', async () => {
    await click(app, '#settingsButton');
    await waitFor('the settings', () => js(app, 'return !document.getElementById("settingsModal").hidden'));
    assert.equal(await textOf(app, '#settingsNavVersion'), `VER ${version}`);
    await click(app, '#settingsNav [data-settings-tab="about"]');
    const about = await waitFor('the about panel', () => textOf(app, '[data-settings-panel="about"] .about-logo'));
    assert.ok(about.includes(`v${version}`), about);
  });
});

// Global shortcuts fire in the page while another window has the focus.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { launch, waitFor } from './lib/app.mjs';
import { waitReady } from './lib/app-steps.mjs';

describe('global shortcuts', () => {
  let app;
  before(async () => {
    app = await launch();
    await waitReady(app);
    await app.driver.execute(`window.__keys = [];
      window.carvelleHost.listen('global-shortcut', (p) => window.__keys.push(p.shortcut + ':' + p.state));`);
  });
  after(async () => {
    await app?.stop();
    app?.home.remove();
  });

  it('delivers press and release of registered keys only', async () => {
    await app.invokeOk('global_shortcut_register', { shortcut: 'Ctrl+KeyK' });
    await app.invokeOk('global_shortcut_register', { shortcut: 'F8' });
    assert.equal(await app.invokeOk('global_shortcut_is_registered', { shortcut: 'ctrl+k' }), true);
    execFileSync('xdotool', ['key', 'ctrl+k']);
    execFileSync('xdotool', ['key', 'F8']);
    execFileSync('xdotool', ['key', 'ctrl+j']);
    const keys = await waitFor('the key events', async () => {
      const list = await app.driver.execute('return window.__keys');
      return list.length >= 4 ? list : null;
    });
    assert.deepEqual(keys, ['Ctrl+KeyK:Pressed', 'Ctrl+KeyK:Released', 'F8:Pressed', 'F8:Released']);
  });

  it('stops after unregistering', async () => {
    await app.invokeOk('global_shortcut_unregister_all');
    await app.driver.execute('window.__keys = []; return true;');
    execFileSync('xdotool', ['key', 'F8']);
    await new Promise((r) => setTimeout(r, 500));
    assert.deepEqual(await app.driver.execute('return window.__keys'), []);
    assert.equal(await app.invokeOk('global_shortcut_is_registered', { shortcut: 'F8' }), false);
  });
});

// The top bar of the real window: the release notes shown once after the first
// data load, the trainer panel behind the avatar, the network dot, and the
// mail and announcement panels.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, waitFor } from './lib/app.mjs';
import { click, js, logIn, removeHome, storeGet, TEST_PROFILE, textOf } from './lib/app-steps.mjs';

describe('the top bar in the real application', () => {
  const home = makeHome();
  let app;
  before(async () => {
    app = await launch(home, { binary: BINARY });
    await logIn(app, TEST_PROFILE, { releaseNotes: true });
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('shows this release\'s notes once after the data load, and remembers them as read', async () => {
    await waitFor('the release notes', () => js(app, `return !!document.querySelector('.whats-new')`), { timeoutMs: 10000 });
    assert.match(await textOf(app, '.whats-new .modal-title'), /^更新公告 · v\d+\.\d+\.\d+$/);
    assert.ok((await textOf(app, '.whats-new .whats-new-body')).includes('回收站'));
    assert.equal(await js(app, `return document.querySelector('#announceButton .red-dot').hidden`), false);
    await click(app, '.whats-new .btn-primary');
    await waitFor('the notes closed', () => js(app, `return !document.querySelector('.whats-new')`));
    assert.equal(await js(app, `return document.querySelector('#announceButton .red-dot').hidden`), true);
    assert.match(await storeGet(app, 'local-pokedex-whats-new-seen-v1'), /^\d+\.\d+\.\d+$/);
  });

  it('opens the trainer panel from the avatar, with the profile and the mode the dot shows', async () => {
    assert.deepEqual(await js(app, `const d = document.querySelector('#trainerAvatarButton .net-dot'); return [d.dataset.net, d.title]`), ['offline', '单机模式']);
    await click(app, '#trainerAvatarButton');
    await waitFor('the trainer panel', () => js(app, `return !document.getElementById('trainerProfilePanel').hidden`));
    const text = await textOf(app, '#trainerProfilePanel');
    assert.ok(text.includes(`训练家 ID：${TEST_PROFILE.username}`) && text.includes('单机档案'), text);
    assert.equal(await textOf(app, '#trainerProfilePanel [data-trainer-panel="sync"]'), '单机模式');
    assert.equal(await js(app, `return document.getElementById('trainerAvatarButton').getAttribute('aria-expanded')`), 'true');
  });

  it('opens the mail and announcement panels with what there is, one at a time', async () => {
    await click(app, '#mailButton');
    await waitFor('the mail panel', () => js(app, `const p = document.getElementById('mailPanel'); return !!p && !p.hidden`));
    assert.equal(await textOf(app, '#mailPanel .topbar-panel-empty'), '还没有邮件。这个版本只在本机运行，没有连接云服务，所以不会收到系统邮件。');
    assert.equal(await js(app, `return document.getElementById('trainerProfilePanel').hidden`), true);
    await click(app, '#announceButton');
    await waitFor('the announcement panel', () => js(app, `const p = document.getElementById('announcePanel'); return !!p && !p.hidden && p.textContent.includes('回收站')`));
    assert.match(await textOf(app, '#announcePanel .topbar-panel-title'), /^更新公告 · v/);
    await js(app, `document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }))`);
    await waitFor('the panels closed', () => js(app, `return Array.from(document.querySelectorAll('.topbar-panel')).every((p) => p.hidden)`));
  });
});

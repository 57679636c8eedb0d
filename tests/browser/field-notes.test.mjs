// Fields that remove or change what was typed say so beside them, in the real
// window: the registration password, the trainer-ID hours and the edit-card
// note. The line must be shown (laid out, not only present).
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, js, logIn, markReleaseNotesRead, openView, removeHome, waitReady } from './lib/app-steps.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR || '';

async function shot(app, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  await sleep(400);
  writeFileSync(join(SHOTS, `${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

/** Types into a field as input events do, and answers the field's value and its shown note line. */
const typeAndRead = (app, selector, value) => js(app, `const field = document.querySelector(arguments[0]);
  field.value = arguments[1];
  field.dispatchEvent(new Event('input', { bubbles: true }));
  const line = field.nextElementSibling;
  const shown = !!line && line.classList.contains('field-note') && !line.hidden && line.getBoundingClientRect().height > 0;
  return { value: field.value, note: shown ? line.textContent : '' };`, [selector, value]);

describe('field notes in the real window', () => {
  const home = makeHome();
  let app;
  before(async () => {
    app = await launch(home, { binary: BINARY });
    await waitReady(app);
    await waitFor('the register form', async () => js(app, `const f = document.getElementById('registerForm'); return !!f && !f.hidden`), { timeoutMs: 15000 });
    await markReleaseNotesRead(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('the registration password says that it was cut', async () => {
    const answer = await typeAndRead(app, '#registerPassword', 'abcd1234abcd1234abcd1234');
    assert.deepEqual(answer, { value: 'abcd1234abcd1234abcd', note: '密码最多 20 位，多出的已去掉' });
    await shot(app, 'field-note-register-password');
    assert.deepEqual(await typeAndRead(app, '#registerPassword', ''), { value: '', note: '' });
  });

  it('the trainer-ID hours and the edit-card note say what they changed', async () => {
    await logIn(app);
    await openView(app, 'games', 'gamesContent');
    await click(app, '#gamesContent .home-game-card[data-game-title="剑"] [data-games-ids]');
    await waitFor('the trainer-ID modal', () => js(app, `const m = document.getElementById('trainerIdModal'); return !!m && !m.hidden && !!document.getElementById('trainerIdHours')`));
    assert.deepEqual(await typeAndRead(app, '#trainerIdHours', '-12'), { value: '0', note: '时间不能是负数，已改成 0 小时' });
    await shot(app, 'field-note-trainer-hours');
    await click(app, '#trainerIdModal .modal-close');

    await openView(app, 'custom', 'customContent');
    await click(app, '[data-cc-action="new"]');
    await waitFor('the editor', async () => js(app, `return !!document.getElementById('customEditorNote')`));
    assert.deepEqual(await typeAndRead(app, '#customEditorNote', '第一只闪光😀'),
      { value: '第一只闪光', note: '表情和其他文字已去掉，备注只能填中文、英文、数字和常见符号' });
    await shot(app, 'field-note-card-note');
  });
});

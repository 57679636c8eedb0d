// Browser test of the edit cards against the real binary (run under Xvfb by
// the browser-test runner): register a trainer ID, add a shiny Pikachu in 朱
// with a ball, refuse a ball the game does not allow and a blocked note,
// apply and undo a distribution, edit, delete, undo, restore from the bin,
// and find the card again after a restart.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, fill, js, logIn, storeEntries, waitToast } from './lib/app-steps.mjs';

const NAME = 'misty123';
const PASSWORD = 'staryu42';
const PROFILE = { username: NAME, nickname: '小霞', password: PASSWORD };

const run = js;
const storedList = async (app, prefix) => {
  const entries = await storeEntries(app);
  const key = Object.keys(entries).find((k) => k.startsWith(prefix));
  return key ? JSON.parse(entries[key]) : [];
};
const cards = (app) => storedList(app, 'local-pokedex-custom-items:');
const bin = (app) => storedList(app, 'local-pokedex-custom-trash-v1:');

async function confirmYes(app) {
  await waitFor('the confirm dialog', async () => run(app, `const d = document.querySelector('.confirm-ok'); return !!d && d.offsetParent !== null;`));
  await click(app, '.confirm-ok');
}

async function openCustomView(app) {
  await click(app, '.mode-btn[data-view="custom"]');
  await waitFor('the edit-card page', async () => run(app, `return !!document.querySelector('#customContent [data-cc-action="new"]')`));
}

async function openDetail(app) {
  await waitFor('a card in the grid', async () => run(app, `return !!document.querySelector('#customCardGrid .custom-item-card[data-card-id]')`));
  await click(app, '#customCardGrid .custom-item-card[data-card-id]');
  await waitFor('the card detail', async () => run(app, `return !!document.querySelector('#detailContent .cc-detail')`));
}

async function pickSpecies(app, id, query) {
  // The editor's code loads on its first opening.
  await waitFor('the editor', async () => run(app, `return !!document.getElementById('customEditorSpeciesSearch')`));
  await run(app, `document.getElementById('customEditorSpeciesSearch').dispatchEvent(new FocusEvent('focusin', { bubbles: true }));`);
  await fill(app, { '#customEditorSpeciesSearch': query });
  await waitFor(`species ${id} in the list`, async () => run(app, `return !!document.querySelector('[data-species="${id}"]')`));
  await click(app, `[data-species="${id}"]`);
}

/** How many distributions the dataset served to the pages holds. */
async function shippedDistributions(app) {
  const answer = await app.driver.executeAsync(`const done = arguments[0];
    fetch('./data/pokedex/events_dex.json').then((r) => r.json()).then((d) => done(d.events.length), (e) => done(String(e)));`);
  assert.equal(typeof answer, 'number', `the distributions dataset: ${answer}`);
  return answer;
}

const ballKey = (app, name) => run(app, `const b = [...document.querySelectorAll('[data-ball]')].find((x) => x.querySelector('span')?.textContent === arguments[0]);
  return b ? b.dataset.ball : null;`, [name]);

describe('edit cards in the real window', () => {
  const home = makeHome();
  let app;

  before(async () => {
    app = await launch(home, { binary: BINARY });
    await logIn(app, PROFILE);
    await openCustomView(app);
  });
  after(async () => {
    await app?.stop();
    home.remove();
  });

  it('registers a trainer ID from the editor and adds a shiny Pikachu in 朱 with a ball', async () => {
    await click(app, '[data-cc-action="new"]');
    await pickSpecies(app, 25, '皮卡丘');
    await click(app, '[data-game="朱"]');
    await click(app, '[data-action="manage-ids"]');
    await fill(app, { '#trainerIdLanguage': 'CHS', '#trainerIdInput': '123', '#trainerIdLabel': '小霞的存档' });
    await click(app, '[data-tid-action="add"]');
    await waitToast(app, '已登记训练家 ID #000123');
    await click(app, '.tid-head [data-tid-action="close"]');
    assert.equal(await run(app, `return document.getElementById('customEditorTrainerId').value`), '000123');
    await fill(app, { '#customEditorGender': '雄', '#customEditorShiny': 'shiny' });
    const offered = await run(app, `return [...document.querySelectorAll('[data-ball] span')].map((s) => s.textContent)`);
    assert.ok(!offered.includes('精灵球（洗翠）') && !offered.includes('起源球'), offered.join(','));
    const great = await ballKey(app, '高级球');
    assert.ok(great);
    await click(app, `[data-ball="${great}"]`);
    await click(app, '[data-action="add"]');
    await waitToast(app, '已添加：皮卡丘');
    const [card] = await cards(app);
    assert.equal(card.work, '朱');
    assert.equal(card.gameId, '000123');
    assert.equal(card.shiny, 'shiny');
    assert.equal(card.ballKey, great);
    assert.match(card.iconImage, /\.(png|webp)$/);
  });

  it('refuses a blocked word in the note and saves nothing', async () => {
    await click(app, '[data-cc-action="new"]');
    await pickSpecies(app, 25, '25');
    await click(app, '[data-game="朱"]');
    await fill(app, { '#customEditorGender': '雌', '#customEditorShiny': 'normal', '#customEditorNote': '你是傻逼' });
    assert.equal(await run(app, `return document.getElementById('customEditorNote').classList.contains('is-text-blocked')`), true);
    await click(app, '[data-action="add"]');
    const toast = await waitToast(app, '保存失败：内容包含违规词，请修改后再试');
    assert.equal(toast.tone, 'danger');
    assert.equal((await cards(app)).length, 1);
  });

  it('a distribution fills its fields and "不使用配信" undoes only those', async (t) => {
    await fill(app, { '#customEditorNote': '' });
    if ((await shippedDistributions(app)) === 0) {
      t.skip('the distributions dataset the pages ship is empty');
      await click(app, '#closeDrawer');
      return;
    }
    await waitFor('the distributions of Pikachu in 朱', async () => run(app, `const s = document.getElementById('customEditorEvent');
      return !!s && !s.disabled && s.options.length >= 2;`), { timeoutMs: 8000 });
    const before = await run(app, `return { date: document.getElementById('customEditorDate').value, gender: document.getElementById('customEditorGender').value }`);
    await run(app, `const s = document.getElementById('customEditorEvent'); s.selectedIndex = 1; s.dispatchEvent(new Event('change', { bubbles: true }));`);
    const filled = await run(app, `return { note: document.getElementById('customEditorNote').value, event: document.getElementById('customEditorEvent').value,
      sub: document.getElementById('customEditorSubDex')?.value ?? '' }`);
    assert.ok(filled.event);
    assert.match(filled.note, /^配信：/);
    await fill(app, { '#customEditorEvent': '' });
    const undone = await run(app, `return { note: document.getElementById('customEditorNote').value, date: document.getElementById('customEditorDate').value,
      gender: document.getElementById('customEditorGender').value }`);
    assert.equal(undone.note, '');
    assert.equal(undone.date, before.date);
    assert.equal(undone.gender, before.gender);
    await click(app, '#closeDrawer');
  });

  it('edits the card', async () => {
    await openDetail(app);
    await click(app, '#detailContent [data-detail-action="edit"]');
    await fill(app, { '#customEditorNote': '第一只闪光' });
    await click(app, '[data-action="save"]');
    await waitToast(app, '已保存修改');
    assert.equal((await cards(app))[0].note, '第一只闪光');
  });

  it('deletes to the bin, undoes, deletes again and restores from the bin', async () => {
    await openCustomView(app);
    await openDetail(app);
    await click(app, '#detailContent [data-detail-action="delete"]');
    await confirmYes(app);
    await waitToast(app, '已移到回收站：皮卡丘');
    assert.equal((await cards(app)).length, 0);
    await click(app, '.toast-action');
    await waitToast(app, '已恢复：皮卡丘');
    assert.equal((await cards(app)).length, 1);
    assert.equal((await bin(app)).length, 0);
    await sleep(1100);
    await openCustomView(app);
    await openDetail(app);
    await click(app, '#detailContent [data-detail-action="delete"]');
    await confirmYes(app);
    await waitFor('the bin entry', async () => (await bin(app)).length === 1);
    await click(app, '#customTrashButton');
    await click(app, '[data-bin-action="restore"]');
    await waitFor('the restored card', async () => (await cards(app)).length === 1);
    assert.equal((await bin(app)).length, 0);
  });

  it('keeps the card and the trainer ID across a restart', async () => {
    await app.stop();
    app = await launch(home, { binary: BINARY });
    await logIn(app, PROFILE);
    const [card] = await cards(app);
    assert.equal(card?.pokemonId, 25);
    assert.equal(card?.gameId, '000123');
    assert.equal(card?.note, '第一只闪光');
  });
});

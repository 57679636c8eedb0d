// Browser test of the games view against the real binary: registering saves
// in the trainer-ID modal from a game card, HOME bringing GO along, the card
// menu, keyboard focus and the global search reaching game cards, and, after
// a restart, the stored sort and show-all, an expansion card counted under
// its base game and a save label holding markup shown as text.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, clickText, currentUid, js, launchLoggedIn, openView, removeHome, rightClick, storeJson, storeSet, type, waitToast } from './lib/app-steps.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR || '';
const MARKUP_LABEL = '<img src=x onerror="window.__labelRan=1"><b>粗</b>';

const card = (title) => `#gamesContent .home-game-card[data-game-title="${title}"]`;
const cardState = (app, title) => js(app, `const c = Array.from(document.querySelectorAll('#gamesContent .home-game-card')).find((e) => e.dataset.gameTitle === arguments[0]);
  if (!c) return null;
  const time = c.querySelector('.home-game-stat');
  return { unrecorded: c.classList.contains('home-game-card--unrecorded'), stamp: !!c.querySelector('.home-game-stamp'),
    id: c.querySelector('.home-game-id')?.textContent.replace(/\\s+/g, ' ').trim() ?? '',
    label: c.querySelector('.home-game-id-label')?.textContent ?? '', labelElements: c.querySelectorAll('.home-game-id-label *').length,
    time: time?.querySelector('.home-game-stat-value')?.textContent ?? '', timeTip: time?.getAttribute('title') ?? '',
    added: c.querySelectorAll('.home-game-stat-value')[1]?.textContent ?? '', highlighted: c.classList.contains('jump-highlight') };`, [title]);
const titles = (app) => js(app, `return Array.from(document.querySelectorAll('#gamesContent .home-game-card')).map((c) => c.dataset.gameTitle)`);

async function shot(app, name) {
  if (!SHOTS) return;
  writeFileSync(join(SHOTS, `${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

async function registerInModal(app, id, label, hours) {
  await waitFor('the trainer-ID modal', () => js(app, `const m = document.getElementById('trainerIdModal'); return !!m && !m.hidden && !!document.getElementById('trainerIdInput')`));
  await type(app, '#trainerIdInput', id);
  await type(app, '#trainerIdLabel', label);
  await type(app, '#trainerIdHours', hours);
  await click(app, '[data-tid-action="add"]');
  await waitToast(app, `已登记训练家 ID #${id}`);
}

async function closeModal(app) {
  await click(app, '#trainerIdModal .modal-close');
  await waitFor('the modal to close', () => js(app, `return document.getElementById('trainerIdModal').hidden`));
}

async function openGames(app) {
  await openView(app, 'games', 'gamesContent');
  await waitFor('the game cards or the empty note', () => js(app, `return !!document.querySelector('#homeGamesView')`));
}

describe('the games view in the real window', () => {
  const home = makeHome();
  let app;

  before(async () => {
    app = await launchLoggedIn(home);
    await openGames(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('shows every title unregistered at first, with the four figures', async () => {
    assert.equal((await titles(app)).length, 41);
    assert.deepEqual(await cardState(app, '剑').then((s) => [s.unrecorded, s.stamp]), [true, true]);
    const strip = await js(app, `return document.querySelector('#gamesContent .home-games-strip').textContent.replace(/\\s+/g, '')`);
    assert.equal(strip, '已登记作品0存档0编辑卡0其中闪光0');
    assert.equal(await js(app, `return document.querySelector('#gamesContent .view-eyebrow').textContent`), 'MY GAMES');
  });

  it('registers a save from a game card: the stamp goes, the card shows 训练家 ID with the label and #ID', async () => {
    await click(app, `${card('剑')} [data-games-ids]`);
    await registerInModal(app, '123456', 'Ash', '12000');
    const state = await cardState(app, '剑');
    assert.equal(state.unrecorded, false);
    assert.equal(state.stamp, false);
    assert.match(state.id, /^训练家 ID Ash #123456 编辑 ID$/);
    assert.equal(state.time, '9999+h');
    assert.equal(state.timeTip, '12000h');
    await shot(app, 'games-registered');
    await closeModal(app);
  });

  it('says under the ID field when a 7-digit ID is cut to 6', async () => {
    await click(app, `${card('朱')} [data-games-ids]`);
    await waitFor('the trainer-ID modal', () => js(app, `return !!document.getElementById('trainerIdInput')`));
    await type(app, '#trainerIdInput', '1234567');
    const field = await js(app, `const i = document.getElementById('trainerIdInput'); const n = i.nextElementSibling;
      return { value: i.value, note: n && !n.hidden && n.getClientRects().length > 0 ? n.textContent : null }`);
    assert.deepEqual(field, { value: '123456', note: '最多 6 位数字，多出的已去掉' });
    await closeModal(app);
  });

  it('opens the modal from the card menu, and a HOME save registers GO too', async () => {
    await rightClick(app, card('宝可梦HOME'));
    await waitFor('the card menu', () => js(app, `const m = document.querySelector('.card-menu'); return !!m && !m.hidden`));
    const labels = await js(app, `return Array.from(document.querySelectorAll('.card-menu [data-entry]')).map((b) => b.textContent)`);
    assert.deepEqual(labels, ['编辑训练家 ID', '添加到主力版本', '复制名字']);
    await click(app, '.card-menu [data-entry="0"]');
    await registerInModal(app, '654321', 'Home', '3');
    await closeModal(app);
    const go = await cardState(app, '宝可梦GO');
    assert.equal(go.unrecorded, false);
    assert.match(go.id, /^HOME ID Home #654321 编辑 ID$/);
    const strip = await js(app, `return document.querySelector('#gamesContent .home-games-strip').textContent.replace(/\\s+/g, '')`);
    assert.equal(strip, '已登记作品3存档2编辑卡0其中闪光0');
  });

  it('moves focus between game cards with the arrow keys and opens the saves with Enter', async () => {
    await js(app, `document.querySelector(arguments[0]).focus()`, [card('剑')]);
    await js(app, `document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true }))`);
    const next = await js(app, `return document.activeElement.classList.contains('home-game-card') ? document.activeElement.dataset.gameTitle : null`);
    assert.ok(next && next !== '剑', `focus moved to another game card (${next})`);
    await js(app, `document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }))`);
    await waitFor('the modal for the focused title', () => js(app, `const m = document.getElementById('trainerIdModal'); return !m.hidden && m.querySelector('h3')?.textContent === arguments[0]`, [next]));
    await closeModal(app);
  });

  it('reveals an owned game from the global search: filters cleared, card highlighted', async () => {
    await click(app, '#gamesFilters [data-games-platform="GB"]');
    await waitFor('the GB filter', async () => !(await titles(app)).includes('剑'));
    await js(app, `document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'j', ctrlKey: true, bubbles: true, cancelable: true }))`);
    await waitFor('the quick navigation', () => js(app, `const p = document.getElementById('quickNavPanel'); return p && !p.hidden`));
    await type(app, '#quickNavSearch', '剑');
    await waitFor('the game among my cards', () => js(app, `return Array.from(document.querySelectorAll('[data-group="mine"] .quick-nav-hit-title')).some((t) => t.textContent === '剑')`));
    await clickText(app, '[data-group="mine"] .quick-nav-hit-title', '剑');
    await waitFor('the highlighted card', async () => (await cardState(app, '剑'))?.highlighted);
    assert.equal(await js(app, `return document.querySelector('#gamesFilters [data-games-platform=""]').getAttribute('aria-pressed')`), 'true');
    await shot(app, 'games-revealed');
  });

  it('shows the editor\'s obtained date as YYYY-MM-DD whatever the locale', async () => {
    await openView(app, 'custom', 'customContent');
    await click(app, '#customContent [data-cc-action="new"]');
    await waitFor('the editor', () => js(app, `return !!document.getElementById('customEditorDate')`));
    const field = await js(app, `const i = document.getElementById('customEditorDate'); return { type: i.type, value: i.value }`);
    assert.equal(field.type, 'text');
    assert.match(field.value, /^\d{4}-\d{2}-\d{2}$/);
    await shot(app, 'editor-date');
    await click(app, '#closeDrawer');
    await openGames(app);
  });

  it('keeps the sort and show-all across a restart; counts 盾 扩展票 under 盾; shows a markup label as text', async () => {
    await type(app, '#gamesContent [data-games-sort]', 'gen-desc');
    await click(app, '#gamesFilters [data-games-show-all]');
    await waitFor('only the registered titles', async () => (await titles(app)).length === 3);
    const uid = await currentUid(app);
    const savesKey = `local-pokedex-game-ids-v1:${uid}`;
    const saves = await storeJson(app, savesKey);
    saves['盾'] = { ids: [{ id: '000777', label: MARKUP_LABEL, language: 'CHS', hours: 5, createdAt: 1 }], defaultId: '000777' };
    const base = { createdAt: 1700000000000, updatedAt: 1700000000000, pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu',
      iconKey: '0:default', iconImage: 'images/025_pikachu_default.png', gender: '雄', ribbons: [] };
    await storeSet(app, {
      [savesKey]: JSON.stringify(saves),
      [`local-pokedex-custom-items:${uid}`]: JSON.stringify([
        { ...base, id: 'c-shield', work: '盾 扩展票', gameId: '000777', shiny: 'shiny' },
        { ...base, id: 'c-incomplete', work: '盾', gameId: '', shiny: 'normal' },
      ]),
    });
    await app.stop();
    app = await launchLoggedIn(home);
    await openGames(app);
    assert.equal(await js(app, `return document.querySelector('#gamesContent [data-games-sort]').value`), 'gen-desc');
    assert.equal(await js(app, `return document.querySelector('#gamesFilters [data-games-show-all]').getAttribute('aria-checked')`), 'false');
    assert.deepEqual(await titles(app), ['盾', '剑', '宝可梦HOME', '宝可梦GO']);
    const shield = await cardState(app, '盾');
    assert.equal(shield.added, '1', 'the expansion card counts under 盾; the incomplete card counts nowhere');
    assert.equal(shield.label, MARKUP_LABEL);
    assert.equal(shield.labelElements, 0);
    await sleep(200);
    assert.equal(await js(app, `return window.__labelRan === undefined`), true);
    const strip = await js(app, `return document.querySelector('#gamesContent .home-games-strip').textContent.replace(/\\s+/g, '')`);
    assert.equal(strip, '已登记作品4存档3编辑卡1其中闪光1');
    await shot(app, 'games-after-restart');
  });
});

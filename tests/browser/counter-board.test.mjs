// The counter board against the real binary: a 皮卡丘 hunt in 朱 counted with
// the keys survives a restart, is finished and recorded as a shiny edit card
// linked to its counter card, shows in the hunt statistics with its luck, and
// its 战绩图 is saved through the host's save dialog under a plain file name.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, waitFor } from './lib/app.mjs';
import {
  click, currentUid, fill, js, launchLoggedIn, logIn, openToolsView, openView, removeHome, saveDownloadInto, storeJson, storeSet, type,
} from './lib/app-steps.mjs';

const SPACE = '\uE00D';
const LEFT = '\uE012';
const HUNT = 'sv::fixed_sl::-1';
const CARD_NAME = '../皮卡';
const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const keys = (app, values) => app.driver.request('POST', app.driver.session('/actions'), {
  actions: [{ type: 'key', id: 'kb', actions: values.flatMap((v) => [{ type: 'keyDown', value: v }, { type: 'keyUp', value: v }]) }],
});
const stored = (app, uid, base) => storeJson(app, `${base}:${uid}`);
const counterCards = (app, uid) => stored(app, uid, 'local-pokedex-counter-cards-v1');
const editCards = (app, uid) => stored(app, uid, 'local-pokedex-custom-items');
const panelCount = (app) => js(app, `const el = document.querySelector('.counter-mini [data-mini-count="count"]'); return el ? el.textContent : null`);

async function openHuntPanel(app) {
  await openView(app, 'counter', 'counterContent');
  await click(app, '#counterFilters [data-counter-version="sv"]');
  await click(app, '[data-counter-mode="fixed_sl"]');
}

/** A PNG whose last chunk (IEND) has arrived, with its width and height. */
function pngSize(file) {
  const bytes = readFileSync(file);
  if (bytes.length < 33 || !bytes.subarray(0, 8).equals(PNG_SIGNATURE)) return null;
  if (bytes.subarray(bytes.length - 8, bytes.length - 4).toString('latin1') !== 'IEND') return null;
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

describe('the counter board in the real engine', () => {
  const home = makeHome();
  let app;
  let uid;
  let odds;
  before(async () => {
    app = await launchLoggedIn(home);
    uid = await currentUid(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('counts a 皮卡丘 hunt in 朱 with the keys and finds 35 after a restart', async () => {
    await openHuntPanel(app);
    await click(app, '[data-counter-add]');
    await waitFor('the blank card panel', () => js(app, `return !!document.querySelector('.counter-mini [data-mini-species-query]')`));
    await type(app, '.counter-mini [data-mini-species-query]', '皮卡丘');
    await click(app, '.counter-mini [data-mini-pick="25"]');
    await click(app, '.counter-mini .cm-sub');
    await keys(app, Array(37).fill(SPACE));
    await keys(app, [LEFT, LEFT]);
    await waitFor('35 in the store', async () => (await counterCards(app, uid))?.[HUNT]?.rows[0].count === 35);
    assert.equal((await counterCards(app, uid))[HUNT].rows[0].id, 'count');
    assert.equal(await panelCount(app), '035');

    // 朱 has a default save (as the games view leaves it) from the next start on.
    await storeSet(app, { [`local-pokedex-game-ids-v1:${uid}`]: JSON.stringify({ 朱: { ids: [{ id: '000123', label: '测试存档', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: '000123' } }) });
    await app.stop();
    app = await launch(home, { binary: BINARY });
    await logIn(app);
    assert.equal((await counterCards(app, uid))[HUNT].rows[0].count, 35);
    await openHuntPanel(app);
    await click(app, `#counterContent .counter-face[data-counter-key="${HUNT}"] [data-face-action="expand"]`);
    await waitFor('the panel with 035', async () => (await panelCount(app)) === '035');
  });

  it('finishes the hunt and records it as a shiny edit card linked to the counter card', async () => {
    // A name with a path in it: the saved picture below must not follow it.
    await js(app, `document.querySelector('.counter-mini .cm-name').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))`);
    await waitFor('the name field', () => js(app, `return !!document.querySelector('.counter-mini .cm-inline-input')`));
    await js(app, `const input = document.querySelector('.counter-mini .cm-inline-input'); input.value = arguments[0];
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }))`, [CARD_NAME]);
    await waitFor('the new name stored', async () => (await counterCards(app, uid))[HUNT].cardName === CARD_NAME);

    await click(app, '.counter-mini [data-mini-action="goal"]');
    const goal = await waitFor('the goal to be done', async () => {
      const g = (await counterCards(app, uid))[HUNT]?.goal;
      return g?.done === true ? g : null;
    });
    assert.equal(goal.doneCount, 35);
    assert.ok(goal.doneOdds >= 1, `odds at completion: ${goal.doneOdds}`);
    odds = goal.doneOdds;

    await click(app, '.counter-mini [data-mini-action="record"]');
    await click(app, '[data-record="group"]');
    assert.equal(await js(app, `return document.querySelector('[data-record="main"]').textContent`), '添加并编辑');
    await click(app, '[data-record="main"]');
    await waitFor('the editor over the board', () => js(app, `return document.getElementById('detailDrawer').classList.contains('is-over-counter')`));

    // The draft comes with the game, its default trainer ID and the dex the
    // hunt implies: choosing the gender and the ball is all that is left.
    const prefilled = await js(app, `return { work: document.querySelector('#detailDrawer .ce-game.is-selected')?.dataset.game ?? null,
      dex: document.getElementById('customEditorSubDex')?.value ?? null }`);
    assert.deepEqual(prefilled, { work: '朱', dex: 'paldea' });
    await fill(app, { '#customEditorGender': '雄', '#customEditorShiny': 'shiny' });
    const ball = await js(app, `const b = Array.from(document.querySelectorAll('[data-ball]')).find((x) => x.querySelector('span')?.textContent === '精灵球');
      return b ? b.dataset.ball : null;`);
    assert.ok(ball, 'the 精灵球 offered');
    await click(app, `[data-ball="${ball}"]`);
    await click(app, '#detailDrawer [data-action="add"]');

    const card = await waitFor('the edit card in the store', async () => (await editCards(app, uid))?.find((c) => c.fromCounter === HUNT));
    assert.equal(card.pokemonId, 25);
    assert.equal(card.shiny, 'shiny');
    assert.equal(card.work, '朱');
    assert.equal(card.gameId, '000123');
    assert.equal(await js(app, `return document.getElementById('detailDrawer').classList.contains('open')`), false);
    const recorded = await waitFor('the hunt recorded', async () => (await counterCards(app, uid))[HUNT].goal.recorded === true);
    assert.ok(recorded);
  });

  it('lists the hunt in the statistics with its luck text', async () => {
    await openToolsView(app);
    await click(app, '#homeContent [data-tool-open="hunt"]');
    await waitFor('the statistics', () => js(app, `return !!document.querySelector('#homeContent .hunt-stats .hs-list')`));
    const figures = await js(app, `return Array.from(document.querySelectorAll('.hs-figures > div')).map((d) => [d.querySelector('span').textContent, d.querySelector('strong').textContent])`);
    assert.deepEqual(figures, [['编辑卡数量', '0'], ['完成的计数卡', '1'], ['完成的目标', '0']]);
    const tiles = await js(app, `return Array.from(document.querySelectorAll('.hs-list .hs-tile')).map((t) => ({
      name: t.querySelector('strong')?.textContent, detail: t.querySelector('.hs-open > span')?.textContent,
      luck: t.querySelector('.hs-luck')?.textContent ?? null, luckClass: t.querySelector('.hs-luck')?.className ?? '',
      picture: !!t.querySelector('[data-hunt-picture]') }))`);
    assert.equal(tiles.length, 1);
    const [tile] = tiles;
    assert.equal(tile.name, CARD_NAME);
    assert.match(tile.detail, / · 35 次/);
    // 35 encounters at the odds kept at completion: the chance of a shiny by
    // then is p = 1 − (1 − 1/odds)^35, far below the median.
    const percent = (1 - (1 - 1 / odds) ** 35) * 100;
    const luckText = `比 ${Math.round(100 - percent)}% 的情况更欧`;
    const multiple = (35 / odds).toFixed(2);
    assert.equal(tile.luck, `${luckText} · 期望的 ${multiple} 倍`);
    assert.match(tile.luckClass, /\bis-lucky\b/);
    assert.equal(tile.picture, true);
    const dots = await js(app, `return Array.from(document.querySelectorAll('.hs-chart .hs-dot')).map((d) => d.textContent)`);
    const oddsText = String(Math.round(odds)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
    assert.deepEqual(dots, [`${CARD_NAME}：35 次（闪率 1/${oddsText}，期望的 ${multiple} 倍）· ${luckText}`]);
  });

  it('saves the 战绩图 as a PNG whose name has no path separators', async () => {
    await click(app, '.hs-list [data-hunt-picture]');
    await click(app, '.hunt-picture [data-picture="save"]');
    const folder = join(home.home, 'a', 'b', 'c', 'pictures');
    await saveDownloadInto(folder);
    const [name] = await waitFor('the saved picture', () => {
      const names = readdirSync(folder);
      return names.length === 1 && pngSize(join(folder, names[0])) ? names : null;
    });
    assert.equal(name, '皮卡-35.png');
    assert.doesNotMatch(name, /[/\\]|\.\./);
    assert.deepEqual(pngSize(join(folder, name)), { width: 1080, height: 1350 });
    await click(app, '.hunt-picture [data-picture="close"]');
  });
});

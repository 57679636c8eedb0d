// Real-engine check of the counter board: run with
//   bash tests/browser/run.sh pages/src/features/counter-board/browser/counter-board.browser.mjs
// A Pikachu hunt in 朱 counted 37 times with Space and twice with ←, finished,
// and the record dialog opening the edit-card editor prefilled from the hunt.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, currentUid, js, launchLoggedIn, openToolsView, openView, type } from './lib/app-steps.mjs';

const SPACE = '\uE00D';
const LEFT = '\uE012';
const keys = (app, values) => app.driver.request('POST', app.driver.session('/actions'), {
  actions: [{ type: 'key', id: 'kb', actions: values.flatMap((v) => [{ type: 'keyDown', value: v }, { type: 'keyUp', value: v }]) }],
});

describe('the counter board in the real engine', () => {
  let app;
  before(async () => {
    app = await launchLoggedIn(makeHome());
  });
  after(async () => {
    await app?.stop();
  });

  it('counts with the keys, finishes the hunt and opens the editor from the record dialog', async () => {
    await openView(app, 'counter', 'counterContent');
    await click(app, '[data-counter-mode="fixed_sl"]');
    await click(app, '[data-counter-add]');
    await waitFor('the blank card panel', () => js(app, `return !!document.querySelector('.counter-mini [data-mini-species-query]')`));
    await type(app, '.counter-mini [data-mini-species-query]', '皮卡丘');
    await click(app, '.counter-mini [data-mini-pick="25"]');
    await click(app, '.counter-mini .cm-sub');
    await keys(app, Array(37).fill(SPACE));
    await keys(app, [LEFT, LEFT]);
    await sleep(200);
    const uid = await currentUid(app);
    const stored = await js(app, `return JSON.parse(localStorage.getItem('local-pokedex-counter-cards-v1:' + arguments[0]) || '{}')`, [uid]);
    assert.equal(stored['sv::fixed_sl::-1'].rows[0].count, 35);
    assert.equal(await js(app, `return document.querySelector('.counter-mini [data-mini-count="count"]').textContent`), '035');

    await click(app, '.counter-mini [data-mini-action="goal"]');
    await waitFor('the goal to be done', async () => {
      const cards = await js(app, `return JSON.parse(localStorage.getItem('local-pokedex-counter-cards-v1:' + arguments[0]) || '{}')`, [uid]);
      return cards['sv::fixed_sl::-1']?.goal?.done === true && cards['sv::fixed_sl::-1'].goal.doneCount === 35;
    });
    await click(app, '.counter-mini [data-mini-action="record"]');
    await click(app, '[data-record="group"]');
    assert.equal(await js(app, `return document.querySelector('[data-record="main"]').textContent`), '添加并编辑');
    await click(app, '[data-record="main"]');
    await waitFor('the editor over the board', () => js(app, `return document.getElementById('detailDrawer').classList.contains('is-over-counter')`));
  });

  it('shows the hunt statistics as the hunt tool', async () => {
    await js(app, `document.getElementById('closeDrawer')?.click()`);
    await openToolsView(app);
    await click(app, '#homeContent [data-tool-open="hunt"]');
    await waitFor('the statistics', () => js(app, `return !!document.querySelector('#homeContent .hunt-stats .hs-figures')`));
    const figures = await js(app, `return [...document.querySelectorAll('.hs-figures span')].map((s) => s.textContent)`);
    assert.deepEqual(figures, ['编辑卡数量', '完成的计数卡', '完成的目标']);
  });
});

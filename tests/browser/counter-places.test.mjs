// The counter board's places in the real window, on the shipped datasets: a
// 皮卡丘 hunt in the 帕底亚图鉴 shows its regional number on the face, a
// Sword/Shield fishing card's panel and filter say 暂无资料 for a location list
// without records (no empty control), and the Legends: Arceus panel offers its
// 头目 / 扭曲 switch.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { sleep, waitFor } from './lib/app.mjs';
import { click, currentUid, js, launchLoggedIn, openView, reloadPage, removeHome, storeSet, waitReady } from './lib/app-steps.mjs';
import { makeHome } from './lib/app.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR || '';
const rows = [{ id: 'count', label: '次数', count: 12, step: 1 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }];
const squash = (text) => (text ?? '').replace(/\s+/g, ' ').trim();

async function shot(app, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  await sleep(500);
  writeFileSync(join(SHOTS, `${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

describe('places on the counter board', () => {
  const home = makeHome();
  let app;
  before(async () => {
    app = await launchLoggedIn(home);
    const uid = await currentUid(app);
    await storeSet(app, {
      [`local-pokedex-counter-cards-v1:${uid}`]: JSON.stringify({
        'sv::fixed_sl::-1': { rows, regionKey: 'paldea' },
        'swsh::fishing::-1': { rows },
        'pla::fixed_sl::-1': { rows },
      }),
      [`local-pokedex-counter-extra-slots-v1:${uid}`]: JSON.stringify([
        { slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 },
        { slotSeq: 1, version: 'swsh', mode: 'fishing', pokemonId: null },
        { slotSeq: 1, version: 'pla', mode: 'fixed_sl', pokemonId: null },
      ]),
    });
    await reloadPage(app);
    await waitFor('the shell', async () => js(app, `return document.documentElement.dataset.shellReady === 'true' && !document.documentElement.hasAttribute('data-locked')`), { timeoutMs: 30000 });
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('shows the regional number of a hunt in the 帕底亚图鉴 on its face', async () => {
    await openView(app, 'counter', 'counterContent');
    await click(app, '#counterFilters [data-counter-version="sv"]');
    await click(app, '[data-counter-mode="fixed_sl"]');
    const dex = await js(app, `const el = document.querySelector('.counter-face[data-counter-key="sv::fixed_sl::-1"] .cf-dex'); return el && { text: el.textContent, title: el.title }`);
    assert.deepEqual(dex, { text: '#074', title: '帕底亚图鉴 #074（全国 #025）' });
    await shot(app, 'counter-regional-number');
  });

  it('says 暂无资料 for the fishing spots in the panel and in the filter', async () => {
    await click(app, '#counterFilters [data-counter-platform="NS"]');
    await click(app, '#counterFilters [data-counter-version="swsh"]');
    await click(app, '[data-counter-mode="fishing"]');
    assert.equal(squash(await js(app, `return document.querySelector('#counterFilters .counter-region-filter')?.textContent`)), '子图鉴筛选 暂无资料');
    await click(app, '.counter-face[data-counter-key="swsh::fishing::-1"] [data-face-action="expand"]');
    await waitFor('the panel', async () => js(app, `return !!document.querySelector('.counter-mini .cm-region')`));
    assert.equal(squash(await js(app, `return document.querySelector('.counter-mini .cm-region').textContent`)), '切换地点 暂无资料');
    assert.equal(await js(app, `return document.querySelectorAll('.counter-mini .cm-region select, .counter-mini .cm-region-btn').length`), 0);
    assert.ok(await js(app, `return document.querySelectorAll('.counter-mini [data-mini-pick]').length > 100`), 'the game\'s dex is offered to pick from');
    await shot(app, 'counter-fishing-no-data');
    await click(app, '.counter-mini [data-mini-action="close"]');
  });

  it('offers the 头目 / 扭曲 switch on a Legends: Arceus fixed-alpha panel', async () => {
    await click(app, '#counterFilters [data-counter-version="pla"]');
    await click(app, '[data-counter-mode="fixed_sl"]');
    await click(app, '.counter-face[data-counter-key="pla::fixed_sl::-1"] [data-face-action="expand"]');
    await waitFor('the panel', async () => js(app, `return !!document.querySelector('.counter-mini .cm-list-switch')`));
    assert.deepEqual(await js(app, `return [...document.querySelectorAll('.counter-mini .cm-list-switch button')].map((b) => [b.textContent, b.getAttribute('aria-pressed')])`),
      [['头目', 'true'], ['扭曲', 'false']]);
    await click(app, '.counter-mini [data-mini-list-kind="pla_distortion"]');
    assert.deepEqual(await js(app, `return [...document.querySelectorAll('.counter-mini .cm-list-switch button')].map((b) => b.getAttribute('aria-pressed'))`), ['false', 'true']);
    assert.match(squash(await js(app, `return document.querySelector('.counter-mini .cm-region').textContent`)), /切换地点 暂无资料$/);
    await shot(app, 'counter-pla-switch');
  });
});

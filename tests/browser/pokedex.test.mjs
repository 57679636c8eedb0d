// The Pokédex and the six collection views in the real window: the grid loads 72 cards
// per scroll until every entry shows, the regional orders come only with a regional dex,
// 皮卡丘's detail shows its facts, Scarlet/Violet moves and evolution, a manual light-up
// survives a restart and gives way to a later edit card, the global search opens the
// Pokédex detail with the counter's extras, and each collection view filters and opens.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, describe, it } from 'node:test';
import { BINARY, launch, makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, currentUid, js, launchLoggedIn, logIn, openView, rightClick, storeJson, storeSet, type } from './lib/app-steps.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR || '';
async function shot(app, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  await sleep(800);
  writeFileSync(join(SHOTS, `pokedex-${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

const gridCount = (app) => js(app, `return document.querySelectorAll('#pokedexGrid .pokemon-card').length`);
const drawerText = (app) => js(app, `return document.getElementById('detailContent').textContent.replace(/\\s+/g, ' ')`);
const drawerOpen = (app) => js(app, `return document.getElementById('detailDrawer').classList.contains('open')`);

async function closeDrawer(app) {
  if (await drawerOpen(app)) await click(app, '#closeDrawer');
  await waitFor('the drawer to close', async () => !(await drawerOpen(app)));
}

async function openDex(app) {
  await openView(app, 'pokedex', 'pokedexContent');
  await waitFor('the Pokédex grid', async () => (await gridCount(app)) > 0, { timeoutMs: 15000 });
}

async function openPikachu(app) {
  await closeDrawer(app);
  await click(app, '#pokedexGrid .pokemon-card[data-dex-species="25"]');
  await waitFor('皮卡丘 in the drawer', async () => js(app, `return !!document.querySelector('.pokedex-detail .dex-rows')`), { timeoutMs: 15000 });
}

describe('the Pokédex in the real window', () => {
  const home = makeHome();
  let app;
  before(async () => { app = await launchLoggedIn(home); });
  after(async () => { await app?.stop(); home.remove(); });
  // A failed step leaves its drawer open: the next test starts from a closed one.
  afterEach(async () => { await closeDrawer(app).catch(() => {}); });

  it('loads 72 cards per scroll near the end until every entry shows', async () => {
    await openDex(app);
    assert.equal(await gridCount(app), 72);
    const total = await js(app, `return Number(document.querySelector('#pokedexContent .dex-count b').textContent)`);
    assert.ok(total > 1100, `all species with their forms (${total})`);
    let shown = 72;
    let flashed = false;
    while (shown < total) {
      await js(app, `const s = document.getElementById('pokedexContent'); s.scrollTop = s.scrollHeight;`);
      const next = Math.min(total, shown + 72);
      await waitFor(`${next} cards`, async () => (await gridCount(app)) === next);
      flashed ||= await js(app, `return !document.getElementById('pokedexAutoLoad').hidden`);
      shown = next;
    }
    assert.equal(await js(app, `return document.getElementById('loadMore').hidden`), true);
    assert.ok(flashed, 'the 自动加载 indicator flashed');
    await shot(app, 'grid');
  });

  it('offers 地图编号升序 only while a regional dex is chosen', async () => {
    const offered = () => js(app, `const o = document.querySelector('#pokedexSortSelect option[value="regional-asc"]'); return !o.hidden && !o.disabled`);
    assert.equal(await offered(), false);
    await js(app, `const s = document.getElementById('pokedexRegionSelect'); s.value = 'paldea'; s.dispatchEvent(new Event('change', { bubbles: true }))`);
    assert.equal(await offered(), true);
    await js(app, `const s = document.getElementById('pokedexSortSelect'); s.value = 'regional-asc'; s.dispatchEvent(new Event('change', { bubbles: true }))`);
    await waitFor('新叶喵 first', async () => js(app, `return document.querySelector('#pokedexGrid .pokemon-card').dataset.dexSpecies === '906'`));
    await js(app, `const s = document.getElementById('pokedexRegionSelect'); s.value = ''; s.dispatchEvent(new Event('change', { bubbles: true }))`);
    assert.equal(await offered(), false);
    assert.equal(await js(app, `return document.getElementById('pokedexSortSelect').value`), 'id-asc');
  });

  it('shows 皮卡丘: height, weight, egg groups, base-stat total, Scarlet/Violet moves and 皮丘 → 皮卡丘 → 雷丘', async () => {
    await openPikachu(app);
    const info = await drawerText(app);
    for (const text of ['身高0.4 m', '体重6 kg', '蛋群陆上、妖精', '总和320', '约 2570 步（第七世代及以前）', '约 1280 步（剑／盾、朱／紫）']) {
      assert.ok(info.replace(/ /g, '').includes(text.replace(/ /g, '')), `the info tab shows ${text}`);
    }
    const chain = await js(app, `return Array.from(document.querySelectorAll('.dex-evo .dex-evo-name')).map((n) => n.textContent)`);
    assert.deepEqual(chain, ['皮丘', '皮卡丘', '雷丘']);
    assert.ok(await js(app, `return !!document.querySelector('.pokedex-detail [data-species-counter-add]')`), 'the counter\'s ＋计数卡 row is in the detail');
    await shot(app, 'pikachu-info');
    await click(app, '[data-detail-tab="moves"]');
    await waitFor('the move groups', async () => js(app, `return !!document.querySelector('[data-move-group="sv"]')`), { timeoutMs: 20000 });
    await click(app, '[data-move-group="sv"]');
    await waitFor('the Scarlet/Violet tables', async () => js(app, `return document.querySelector('[data-move-group="sv"]').classList.contains('is-active') && !!document.querySelector('.dex-moves')`));
    const moves = await js(app, `return Array.from(document.querySelectorAll('.dex-moves .dex-move-name')).map((b) => b.textContent)`);
    assert.ok(moves.includes('十万伏特') && moves.includes('电球'), `Scarlet/Violet moves (${moves.length})`);
    await shot(app, 'pikachu-moves');
    await click(app, '.dex-move-name[data-move="85"]');
    await waitFor('the move lookup', async () => js(app, `return document.querySelectorAll('.move-learners .move-learner').length > 50`), { timeoutMs: 15000 });
    assert.ok((await drawerText(app)).includes('十万伏特'));
    await closeDrawer(app);
  });

  it('keeps a manual light-up across a restart, and a later edit card takes it over without counting twice', async () => {
    await openPikachu(app);
    const nationalRow = `.dex-light-row[data-dex-key="national"]`;
    assert.equal(await js(app, `return document.querySelector('${nationalRow} .dex-light-progress').textContent`), '0 / 1025');
    await click(app, `${nationalRow} [data-light="national|normal|on"]`);
    await waitFor('the manual light', async () => js(app, `return document.querySelector('${nationalRow} .dex-light-state').textContent === '手动点亮'`));
    assert.equal(await js(app, `return document.querySelector('${nationalRow} .dex-light-progress').textContent`), '1 / 1025');
    await closeDrawer(app);

    const uid = await currentUid(app);
    await app.stop();
    app = await launch(home, { binary: BINARY });
    await logIn(app);
    assert.deepEqual(await storeJson(app, `local-pokedex-home-dex-manual-v1:${uid}`), { national: [25] });
    await openDex(app);
    await openPikachu(app);
    assert.equal(await js(app, `return document.querySelector('${nationalRow} .dex-light-state').textContent`), '手动点亮');
    await closeDrawer(app);

    // A complete 朱 card of 皮卡丘 with a registered trainer ID and a valid ball.
    await storeSet(app, {
      [`local-pokedex-game-ids-v1:${uid}`]: JSON.stringify({ 朱: { ids: [{ id: '000123', label: 'Ash', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: '000123' } }),
      [`local-pokedex-custom-items:${uid}`]: JSON.stringify([{ id: '1700000000000-abcdef', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z',
        pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu', iconKey: '0:default', iconImage: 'assets/box_sprites/regular/0025.png', iconLabel: '皮卡丘 · 默认',
        work: '朱', gameId: '000123', gender: '雄', shiny: 'normal', ballKey: 'e7b2bee781b5e79083', regionalPokedex: 'paldea', obtainedDateMode: 'none', obtainedDate: '', ribbons: [] }]),
    });
    await app.stop();
    app = await launch(home, { binary: BINARY });
    await logIn(app);
    await openDex(app);
    assert.ok(await js(app, `return document.querySelector('#pokedexGrid .pokemon-card[data-dex-species="25"]').classList.contains('is-owned')`), 'the card marks 皮卡丘 owned');
    await openPikachu(app);
    assert.equal(await js(app, `return document.querySelector('${nationalRow} .dex-light-state').textContent`), '已点亮');
    assert.equal(await js(app, `return document.querySelector('${nationalRow} .dex-light-progress').textContent`), '1 / 1025');
    assert.equal(await js(app, `return document.querySelector('${nationalRow} [data-light^="national|normal"]')`), null, 'a card-lit entry cannot be switched by hand');
    await closeDrawer(app);
  });

  it('opens a species and a move from the global search', async () => {
    await openView(app, 'home', 'homeContent');
    // What the page warned about, and where the drawer and the views stand, for a failed wait.
    await js(app, `window.testWarnings = []; const warn = console.warn; console.warn = (...parts) => { window.testWarnings.push(parts.map(String).join(' ')); warn(...parts); }`);
    const explain = () => js(app, `return { view: Array.from(document.querySelectorAll('.view-section, [id$="Content"]')).filter((s) => !s.hidden && s.id).map((s) => s.id),
      drawerOpen: document.getElementById('detailDrawer').classList.contains('open'), detail: document.querySelector('#detailContent')?.firstElementChild?.outerHTML.slice(0, 160),
      quickNavOpen: !document.getElementById('quickNavPanel')?.hidden, warnings: window.testWarnings }`);
    await js(app, `document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'j', ctrlKey: true, bubbles: true }))`);
    await waitFor('the quick navigation', async () => js(app, `const p = document.getElementById('quickNavPanel'); return p && !p.hidden`));
    await type(app, '#quickNavSearch', '雷丘');
    await waitFor('the hit', async () => js(app, `const t = document.querySelector('[data-group="pokemon"] .quick-nav-hit-title'); return t && t.textContent === '雷丘'`));
    await click(app, '[data-group="pokemon"] .quick-nav-hit');
    await waitFor('the Pokédex detail of 雷丘', async () => js(app, `return !document.getElementById('pokedexContent').hidden && document.querySelector('.pokedex-detail')?.dataset.dexSpecies === '26'`), { timeoutMs: 15000, explain });
    await closeDrawer(app);
    await js(app, `document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'j', ctrlKey: true, bubbles: true }))`);
    await waitFor('the quick navigation', async () => js(app, `const p = document.getElementById('quickNavPanel'); return p && !p.hidden`));
    await type(app, '#quickNavSearch', '十万伏特');
    await waitFor('the move hit', async () => js(app, `return !!document.querySelector('[data-group="moves"] .quick-nav-hit')`), { timeoutMs: 15000 });
    await click(app, '[data-group="moves"] .quick-nav-hit');
    await waitFor('the move lookup', async () => js(app, `return !!document.querySelector('.move-lookup .move-learner')`), { timeoutMs: 15000, explain });
    await closeDrawer(app);
  });

  it('favours a Pokédex card from its card menu', async () => {
    await openDex(app);
    await rightClick(app, '#pokedexGrid .pokemon-card[data-dex-species="1"]', { at: [5, 5] });
    await waitFor('the card menu', async () => js(app, `const m = document.querySelector('.card-menu'); return m && !m.hidden`));
    await click(app, '.card-menu button:nth-child(2)');
    await waitFor('the favourite', async () => js(app, `return document.querySelector('#pokedexGrid .pokemon-card[data-dex-species="1"] .dex-fav').getAttribute('aria-pressed') === 'true'`));
    const uid = await currentUid(app);
    assert.deepEqual((await storeJson(app, `local-pokedex-favorites:${uid}`)).pokedex, ['1:0']);
    // With 喜欢 chosen the grid follows the favourites as they change.
    await click(app, '#pokedexFilters [data-chip="favorites"][data-value="favorite"]');
    await waitFor('only the favourite', async () => (await js(app, `return Array.from(document.querySelectorAll('#pokedexGrid .pokemon-card')).map((c) => c.dataset.dexSpecies).join()`)) === '1');
    await click(app, '#pokedexGrid .pokemon-card[data-dex-species="1"] .dex-fav');
    await waitFor('the empty favourites', async () => js(app, `return document.querySelectorAll('#pokedexGrid .pokemon-card').length === 0 && !!document.querySelector('#pokedexContent [data-dex-state="empty"]')`));
    await click(app, '#pokedexFilters [data-action="reset"]');
    await waitFor('the whole grid again', async () => (await gridCount(app)) === 72);
  });

  describe('the six collection views', () => {
    const VIEWS = [
      ['balls', 'ballContent', '#ballSearchInput', '大师', '.ball-detail', '大师球'],
      ['items', 'itemContent', '#itemSearchInput', '橙橙果', '.item-detail', '橙橙果'],
      ['tms', 'tmContent', '#tmSearchInput', 'TM001', '.tm-detail', 'TM001'],
      ['events', 'eventContent', '#eventSearchInput', '故勒顿', '.event-detail', '故勒顿'],
      ['ribbons', 'ribbonContent', '#ribbonSearchInput', '努力', '.ribbon-detail', '努力奖章'],
      ['marks', 'markContent', '#markSearchInput', '正午', '.mark-detail', '正午之证'],
    ];
    for (const [view, content, search, query, detail, text] of VIEWS) {
      it(`${view}: opens, filters by search and opens a detail`, async () => {
        await closeDrawer(app);
        await click(app, `aside.filters:not([hidden]) .dex-kind-chip[data-dex-view="${view}"]`);
        await waitFor(`the ${view} grid`, async () => js(app, `return document.querySelectorAll('#${content} [data-item]').length > 0`), { timeoutMs: 20000 });
        const before = await js(app, `return document.querySelectorAll('#${content} [data-item]').length`);
        await type(app, search, query);
        await waitFor(`${view} filtered by ${query}`, async () => js(app, `const cards = Array.from(document.querySelectorAll('#${content} [data-item]'));
          return cards.length > 0 && cards.length < arguments[0] && cards.every((c) => c.textContent.includes(arguments[1]) || c.getAttribute('aria-label').includes(arguments[1]))`, [before, query]));
        await click(app, `#${content} [data-item]`);
        await waitFor(`the ${view} detail`, async () => js(app, `const d = document.querySelector('#detailContent ${detail}'); return !!d && d.textContent.includes(arguments[0])`, [text]));
        if (view === 'tms') await shot(app, 'tm-detail');
        await type(app, search, '');
        await closeDrawer(app);
      });
    }
  });
});

// The card binder of the real application: a seeded collection is searched,
// stacked, reordered across a restart, filtered with a saved preset, shows
// an incomplete card only in the tray, keeps a hostile note as text, redraws
// an edited card at once, keeps a hunt's card in the hunt statistics, and
// feeds the shell's status line, card menu, card focus, quick navigation and
// global search.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, clickText, currentUid, js, launchLoggedIn, openToolsView, openView, removeHome, rightClick, storeEntries, storeSet, textOf, type, waitToast } from './lib/app-steps.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR;
const HUNT_KEY = 'sv::fixed_sl::-1';
const NOTE = '<img src=x onerror=window.__binderXss=1>';
const NOW = Date.now();

function card(id, minutesAgo, over) {
  const at = new Date(NOW - minutesAgo * 60000).toISOString();
  const n = String(over.pokemonId ?? 25).padStart(4, '0');
  return {
    id, createdAt: at, updatedAt: at, pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu', iconKey: '0:home_default',
    iconImage: `assets/box_sprites/regular/${n}.png`, iconLabel: '皮卡丘 · 默认', formStyle: '', work: '朱', gameId: '000123', gender: '雄',
    shiny: 'normal', ballKey: '', regionalPokedex: 'paldea', obtainedDateMode: 'custom', obtainedDate: '2025-05-01', goMode: '', goTransferWork: '',
    sizeMark: '', innateMark: '', alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '', ...over,
  };
}

const CARDS = [
  card('p1', 10, {}),
  card('p2', 20, { shiny: 'shiny', gender: '雌' }),
  card('p3', 30, {}),
  card('pichu', 40, { pokemonId: 172, nameZh: '皮丘', nameEn: 'pichu', iconLabel: '皮丘 · 默认' }),
  card('raichu', 50, { pokemonId: 26, nameZh: '雷丘', nameEn: 'raichu', iconLabel: '雷丘 · 默认' }),
  card('bulba', 60, { pokemonId: 1, nameZh: '妙蛙种子', nameEn: 'bulbasaur', iconLabel: '妙蛙种子 · 默认', work: '剑', gameId: '000777', regionalPokedex: '', note: NOTE }),
  card('eevee', 70, { pokemonId: 133, nameZh: '伊布', nameEn: 'eevee', iconLabel: '伊布 · 默认', fromCounter: HUNT_KEY }),
  card('charm', 80, { pokemonId: 4, nameZh: '小火龙', nameEn: 'charmander', iconLabel: '小火龙 · 默认', gender: '' }),
];

const SAVES = {
  朱: { ids: [{ id: '000123', label: '朱的存档', language: 'CHS', hours: 10, createdAt: NOW }], defaultId: '000123' },
  剑: { ids: [{ id: '000777', label: '剑的存档', language: 'CHS', hours: 3, createdAt: NOW }], defaultId: '000777' },
};

const COUNTERS = {
  [HUNT_KEY]: { cardName: '伊布狩猎', rows: [{ id: 'count', label: '次数', count: 35, step: 1 }], goal: { done: true, doneAt: NOW - 3600000, doneCount: 35, doneOdds: 4096 } },
};

const stored = async (app, base) => {
  const entries = await storeEntries(app);
  const key = Object.keys(entries).find((k) => k.startsWith(`${base}:`));
  return key ? JSON.parse(entries[key]) : null;
};
const gridCards = (app) => js(app, `return [...document.querySelectorAll('#customCardGrid .custom-item-card[data-card-id]')].map((c) => ({
  id: c.dataset.cardId, stack: c.querySelector('.cc-stack-count')?.textContent ?? '', name: c.querySelector('.custom-item-name').textContent,
  gender: c.querySelector('.cc-gender').textContent, note: c.querySelector('.cc-note')?.textContent ?? '' }))`);
const key = (app, init) => js(app, `document.activeElement.dispatchEvent(new KeyboardEvent('keydown', Object.assign({ bubbles: true, cancelable: true }, arguments[0])))`, [init]);

async function shot(app, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  await sleep(600);
  writeFileSync(join(SHOTS, `binder-${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

async function openBinder(app) {
  await openView(app, 'custom', 'customContent');
  await waitFor('the card grid', () => js(app, `return !!document.querySelector('#customCardGrid [data-cc-action="new"]')`));
}

async function closeDrawer(app) {
  if (await js(app, `return document.getElementById('detailDrawer').classList.contains('open')`)) await click(app, '#closeDrawer');
  await waitFor('the drawer to close', () => js(app, `return !document.getElementById('detailDrawer').classList.contains('open')`));
}

async function search(app, text) {
  await type(app, '#customSearchInput', text);
  await sleep(150);
}

describe('the card binder in the real application', () => {
  const home = makeHome();
  let app;

  before(async () => {
    app = await launchLoggedIn(home);
    const uid = await currentUid(app);
    await storeSet(app, {
      [`local-pokedex-custom-items:${uid}`]: JSON.stringify(CARDS),
      [`local-pokedex-game-ids-v1:${uid}`]: JSON.stringify(SAVES),
      [`local-pokedex-counter-cards-v1:${uid}`]: JSON.stringify(COUNTERS),
    });
    await app.stop();
    app = await launchLoggedIn(home);
    await openBinder(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('the status line shows the real figures of the collection, the incomplete card left out', async () => {
    await waitFor('the status line', async () => (await textOf(app, '#status')).startsWith('编辑卡'));
    assert.equal(await textOf(app, '#status'), '编辑卡 7 张 · 收集 5 种 · 闪光 1 种 · 全国图鉴 5/1,025 · 游戏 2 款 · 狩猎 7 次');
  });

  it('an incomplete card sits in the tray and counts nowhere', async () => {
    await shot(app, 'start');
    const tray = await js(app, `const t = document.getElementById('customPendingTray');
      return { hidden: t.hidden, count: t.querySelector('.cc-tray-count').textContent, cards: [...t.querySelectorAll('[data-card-id]')].map((c) => c.dataset.cardId) }`);
    assert.deepEqual(tray, { hidden: false, count: '1 张', cards: ['charm'] });
    assert.ok(!(await gridCards(app)).some((c) => c.id === 'charm'));
    assert.equal(await textOf(app, '[data-count="owned"]'), '5');
    assert.equal(await textOf(app, '[data-count="listed"]'), '7');
    await click(app, '#customPendingTray [data-cc-action="incomplete-only"]');
    await waitFor('incomplete-only mode', async () => (await gridCards(app)).map((c) => c.id).join() === 'charm');
    assert.equal(await js(app, `return document.querySelector('#customCardGrid [data-card-id="charm"]').classList.contains('is-incomplete')`), true);
    await click(app, '#customPendingTray [data-cc-action="incomplete-only"]');
    await waitFor('every card again', async () => (await gridCards(app)).length === 5);
  });

  it('searching 皮卡丘 shows exactly the cards of its family', async () => {
    await search(app, '皮卡丘');
    await waitFor('the species list', () => js(app, `return !!document.querySelector('#customSearchList [data-pick-species="25"]')`));
    await waitFor('the family', async () => (await gridCards(app)).length === 3);
    const shown = await gridCards(app);
    assert.deepEqual(shown.map((c) => [c.name, c.stack]), [['皮卡丘', '×3'], ['皮丘', ''], ['雷丘', '']]);
    await shot(app, 'search');
    await search(app, '');
    await waitFor('every card', async () => (await gridCards(app)).length === 5);
  });

  it('three cards of one species stack as ×3 and "设为封面" on the second survives a restart', async () => {
    assert.equal((await gridCards(app))[0].id, 'p1');
    await click(app, '#customCardGrid [data-stack]');
    await waitFor('the stack panel', () => js(app, `return document.querySelectorAll('#detailContent [data-stack-card]').length === 3`));
    assert.equal(await textOf(app, '#detailContent .cc-cover-mark'), '当前封面');
    await shot(app, 'stack');
    await click(app, '#detailContent [data-stack-card="p2"] [data-stack-action="cover"]');
    await waitFor('p2 as cover', () => js(app, `return document.querySelector('#detailContent [data-stack-card]').dataset.stackCard === 'p2'`));
    await closeDrawer(app);
    await waitFor('the new cover in the grid', async () => (await gridCards(app))[0].id === 'p2');
    const orders = Object.fromEntries((await stored(app, 'local-pokedex-custom-items')).filter((c) => c.pokemonId === 25).map((c) => [c.id, c.groupOrder]));
    assert.deepEqual(orders, { p1: 1, p2: 0, p3: 2 });
    await app.stop();
    app = await launchLoggedIn(home);
    await openBinder(app);
    const first = (await gridCards(app))[0];
    assert.deepEqual([first.id, first.stack], ['p2', '×3']);
  });

  it('a note holding markup shows as text on the face, in the detail and in the global search list', async () => {
    const face = (await gridCards(app)).find((c) => c.id === 'bulba');
    assert.equal(face.note, NOTE);
    await click(app, '#customCardGrid [data-card-id="bulba"] [data-cc-action="detail"]');
    await waitFor('the detail', () => js(app, `return !!document.querySelector('#detailContent .cc-detail-note')`));
    assert.equal(await textOf(app, '#detailContent .cc-detail-note'), NOTE);
    await shot(app, 'detail');
    await closeDrawer(app);
    await click(app, '#quickNavButton');
    await waitFor('the quick navigation', () => js(app, `const p = document.getElementById('quickNavPanel'); return !!p && !p.hidden`));
    await type(app, '#quickNavSearch', 'onerror');
    await waitFor('the 我的卡 hit', () => js(app, `const h = document.querySelector('[data-group="mine"] .quick-nav-hit'); return !!h && h.textContent.includes('妙蛙种子')`));
    assert.ok((await textOf(app, '[data-group="mine"] .quick-nav-hit small')).includes(NOTE));
    assert.equal(await js(app, `return document.querySelectorAll('img[src="x"]').length + (window.__binderXss ? 1 : 0)`), 0);
    await click(app, '[data-group="mine"] .quick-nav-hit');
    await waitFor('the card opened from the search', () => js(app, `return document.querySelector('#detailContent .cc-detail')?.dataset.detailId === 'bulba'`));
    await closeDrawer(app);
  });

  it('a preset saved under an existing name replaces it and moves first', async () => {
    const savePreset = async (name) => {
      await type(app, '#customAdvPresetName', name);
      await click(app, '[data-adv="preset-save"]');
      await waitToast(app, `已保存方案「${name}」`);
    };
    await click(app, '#customAdvancedFilterButton');
    await waitFor('the advanced filter', () => js(app, `const m = document.getElementById('customAdvancedFilterModal'); return !!m && !m.hidden`));
    assert.equal(await textOf(app, '#customAdvancedFilterModal .modal-title'), '自定义筛选 · 编辑卡 · 全部');
    await click(app, '[data-adv-shiny="shiny"]');
    assert.equal(await textOf(app, '[data-adv-count]'), '符合 1 / 7 张卡');
    await savePreset('我的方案');
    await click(app, '[data-adv="clear"]');
    await click(app, '[data-adv-toggle="works"][data-value="剑"]');
    await savePreset('另一个');
    await click(app, '[data-adv="clear"]');
    await click(app, '[data-adv-shiny="normal"]');
    await savePreset('我的方案');
    const presets = await stored(app, 'local-pokedex-card-filter-presets-v1');
    assert.deepEqual(presets.map((p) => [p.name, p.rule.shiny, p.rule.works]), [['我的方案', 'normal', []], ['另一个', '', ['剑']]]);
    assert.deepEqual(await js(app, `return [...document.querySelectorAll('#customAdvPreset option')].map((o) => o.textContent)`), ['选一个已保存的方案…', '我的方案', '另一个']);
    await shot(app, 'advanced');
    await click(app, '[data-adv="apply"]');
    await waitFor('the filter applied', () => js(app, `return document.querySelector('#customAdvancedFilterButton .cc-badge')?.textContent === '1'`));
    assert.equal(await js(app, `return !!document.getElementById('customPresetSaveDialog')`), false, 'a rule equal to a preset is not offered for saving');
    assert.deepEqual((await gridCards(app)).map((c) => c.id).sort(), ['bulba', 'eevee', 'p1', 'pichu', 'raichu']);
    await click(app, '#resetCustomFilters');
    await waitFor('no badge', () => js(app, `return !document.querySelector('#customAdvancedFilterButton .cc-badge')`));
  });

  it('an edited card redraws at once', async () => {
    await click(app, '#customCardGrid [data-card-id="pichu"]');
    await waitFor('the detail', () => js(app, `return document.querySelector('#detailContent .cc-detail')?.dataset.detailId === 'pichu'`));
    await click(app, '#detailContent [data-detail-action="edit"]');
    await waitFor('the editor', () => js(app, `return !!document.getElementById('customEditorGender')`));
    await type(app, '#customEditorGender', '雌');
    await click(app, '[data-action="save"]');
    await waitToast(app, '已保存修改');
    await waitFor('the face to show ♀', async () => (await gridCards(app)).find((c) => c.id === 'pichu')?.gender === '♀', { timeoutMs: 3000 });
  });

  it('quick navigation lists the card just edited first under 最近编辑', async () => {
    await click(app, '#quickNavButton');
    await waitFor('the quick navigation', () => js(app, `const p = document.getElementById('quickNavPanel'); return !!p && !p.hidden`));
    await type(app, '#quickNavSearch', '');
    await waitFor('最近编辑', () => js(app, `return [...document.querySelectorAll('#quickNavBody .quick-nav-section h3')].some((h) => h.textContent === '最近编辑')`));
    const first = await js(app, `return document.querySelector('[data-section="recent-cards"] .quick-nav-open span').textContent`);
    assert.equal(first, '皮丘');
    await click(app, '[data-section="recent-cards"] .quick-nav-edit');
    await waitFor('the editor on it', () => js(app, `return !!document.getElementById('customEditorGender') && document.getElementById('customEditorGender').value === '雌'`));
    await closeDrawer(app);
  });

  it('the card menu offers 编辑这张卡 and 喜欢 ♥ on an edit card', async () => {
    const menu = async () => {
      await rightClick(app, '#customCardGrid [data-card-id="raichu"]');
      await waitFor('the card menu', () => js(app, `const m = document.querySelector('.card-menu'); return !!m && !m.hidden && m.children.length > 0`));
      return js(app, `return [...document.querySelectorAll('.card-menu [role="menuitem"]')].map((b) => b.firstChild.textContent)`);
    };
    assert.deepEqual(await menu(), ['打开', '编辑这张卡', '加入展示', '喜欢 ♥', '复制名字']);
    await clickText(app, '.card-menu [role="menuitem"]', '喜欢 ♥');
    await waitToast(app, '已加入喜欢');
    assert.deepEqual((await stored(app, 'local-pokedex-favorites')).custom, ['raichu']);
    assert.ok((await menu()).includes('取消喜欢'));
    await clickText(app, '.card-menu [role="menuitem"]', '编辑这张卡');
    await waitFor('the editor on raichu', () => js(app, `return !!document.getElementById('customEditorSpeciesSearch') && document.getElementById('customEditorSpeciesSearch').value.includes('雷丘')`));
    await closeDrawer(app);
  });

  it('the arrow keys move between edit cards and Enter opens one', async () => {
    await js(app, `document.querySelector('#customCardGrid [data-card-id="p2"]').focus()`);
    await key(app, { key: 'ArrowRight' });
    assert.equal(await js(app, `return document.activeElement.dataset.cardId`), 'pichu');
    await key(app, { key: 'ArrowLeft' });
    await key(app, { key: 'ArrowLeft' });
    assert.equal(await js(app, `return document.activeElement.dataset.ccAction`), 'new');
    await key(app, { key: 'ArrowRight' });
    await key(app, { key: 'ArrowRight' });
    await key(app, { key: 'Enter' });
    await waitFor('the detail of the focused card', () => js(app, `return document.querySelector('#detailContent .cc-detail')?.dataset.detailId === 'pichu'`));
    await closeDrawer(app);
  });

  it('editing a card recorded from a hunt keeps it in the hunt statistics', async () => {
    const figures = async () => {
      await openToolsView(app);
      if (await js(app, `const p = document.querySelector('[data-tools-panel]'); return !!p && !p.hidden`)) await click(app, '[data-tools-close]');
      await click(app, '[data-tool-card="hunt"]');
      await waitFor('the hunt statistics', () => js(app, `return document.querySelectorAll('.hs-figures strong').length === 3`));
      return js(app, `return [...document.querySelectorAll('.hs-figures strong')].map((s) => s.textContent)`);
    };
    const before = await figures();
    assert.equal(before[1], '1');
    await openBinder(app);
    await click(app, '#customCardGrid [data-card-id="eevee"]');
    await waitFor('the detail', () => js(app, `return document.querySelector('#detailContent .cc-detail')?.dataset.detailId === 'eevee'`));
    await click(app, '#detailContent [data-detail-action="edit"]');
    await waitFor('the editor', () => js(app, `return !!document.getElementById('customEditorNote')`));
    await type(app, '#customEditorNote', '狩猎得来');
    await click(app, '#detailContent [data-action="save"]');
    const saved = await waitFor('the saved note', async () => {
      const found = (await stored(app, 'local-pokedex-custom-items')).find((c) => c.id === 'eevee');
      return found?.note === '狩猎得来' ? found : null;
    });
    assert.equal(saved.fromCounter, HUNT_KEY);
    assert.deepEqual(await figures(), before);
  });
});

// The tools view of the real application: every tool by game, the search,
// a pinned tool across a restart, and the Scarlet/Violet odds panel.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { makeHome, waitFor } from './lib/app.mjs';
import { click, clickText, currentUid, js, launchLoggedIn, openToolsView, parkPointer, removeHome, storeJson, textOf, type } from './lib/app-steps.mjs';

// The catalogue as the user reads it: group, shelf title, then each tool's
// key and shown name, in the order the shelves list them on a fresh profile.
const SHELVES = [
  ['general', '通用', [
    ['hunt', '狩猎统计'], ['latest-news', '最新活动'], ['catch-calculator', '捕获率计算器'], ['shiny-lock', '闪光锁查询'],
    ['breedable-special', '可孵特殊宝可梦'], ['bili-videos', '岚岚鹊视频攻略大全'],
  ]],
  ['lgpe', "NS › 第 7 世代 › Let's Go 皮卡丘 / 伊布", [['lgpe-shiny-odds', '去皮去伊闪率查询']]],
  ['swsh', 'NS › 第 8 世代 › 剑 / 盾', [
    ['swsh-shiny-odds', '剑盾闪率查询'], ['swsh-raid-legends', '剑盾大冒险可刷神兽'], ['swsh-curry-map', '剑盾咖喱宝可梦地图'],
    ['swsh-fishing-map', '剑盾钓鱼地图'],
  ]],
  ['bdsp', 'NS › 第 8 世代 › 晶灿钻石 / 明亮珍珠', [['bdsp-shiny-odds', '珍钻闪率查询'], ['bdsp-guide', '珍钻缎带相关']]],
  ['pla', 'NS › 第 8 世代 › 传说 阿尔宙斯', [
    ['pla-shiny-odds', '传阿闪率查询'], ['pla-boss-methods', '传阿全头目大大大量刷法'], ['pla-fixed-map', '传阿定点头目地图'],
  ]],
  ['sv', 'NS › 第 9 世代 › 朱 / 紫', [
    ['sv-shiny-odds', '朱紫闪率 / 证章查询'], ['picnic-simulator', '朱紫野餐模拟和常用料理'], ['sv-events', '朱紫活动日历'],
    ['sv-outbreak-map', '朱紫大量出现地图'], ['sv-mark-guide', '朱紫刷证指南'],
  ]],
  ['za', 'NS › 第 9 世代 › 传说 Z-A', [['za-shiny-odds', 'Z-A 闪率查询'], ['za-donut', 'Z-A 甜甜圈模拟和典型配方']]],
];
const WIP = ['bili-videos', 'pla-fixed-map', 'swsh-curry-map', 'swsh-fishing-map', 'sv-outbreak-map'];
const ODDS_TOOLS = [
  ['lgpe', ['lgpe-shiny-odds']], ['swsh', ['swsh-shiny-odds']], ['bdsp', ['bdsp-shiny-odds']],
  ['pla', ['pla-shiny-odds']], ['sv', ['sv-shiny-odds']], ['za', ['za-shiny-odds']],
];

/** What the grid shows: per shelf its group, title, count text, cards (key, name, wip, pin text) and empty slots. */
const readGrid = (app) => js(app, `
  const grid = document.querySelector('#homeContent [data-tools-grid]');
  const empty = grid.querySelector('.tools-empty');
  return { empty: empty ? empty.textContent : null, shelves: Array.from(grid.querySelectorAll('[data-tools-group]')).map((s) => ({
    group: s.dataset.toolsGroup, title: s.querySelector('h2').textContent, count: s.querySelector('.tools-shelf-head span').textContent,
    columns: getComputedStyle(s.querySelector('.tools-shelf-grid')).gridTemplateColumns.split(' ').length,
    slots: s.querySelectorAll('.tool-slot-empty').length,
    cards: Array.from(s.querySelectorAll('[data-tool-card]')).map((c) => ({ key: c.dataset.toolCard,
      name: c.querySelector('.tool-name').textContent, wip: c.querySelector('.tool-wip')?.textContent === '待完善',
      notReady: c.querySelector('.tool-desc').textContent === '这个功能还在制作中，敬请期待。',
      badge: c.querySelector('.tool-wip')?.textContent ?? '',
      pin: c.querySelector('.tool-pin').textContent, pressed: c.querySelector('.tool-pin').getAttribute('aria-pressed') })),
  })) };`);

/** The group catalogue beside the grid: each entry's label and count. */
const readCatalog = (app) => js(app, `return Array.from(document.querySelectorAll('[data-tools-catalog] .tools-catalog-entry'))
  .map((b) => [b.firstChild.textContent, b.querySelector('span').textContent])`);

const readShortcuts = (app) => js(app, `return Array.from(document.querySelectorAll('[data-tools-shortcuts] .tool-shortcut')).map((s) => ({
  key: s.dataset.toolHover, name: Array.from(s.querySelector('.tool-shortcut-open').childNodes).filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join(''),
  remove: s.querySelector('.tool-shortcut-remove') && s.querySelector('.tool-shortcut-remove').getAttribute('aria-label'),
  tag: s.querySelector('.tool-shortcut-tag') && s.querySelector('.tool-shortcut-tag').textContent }))`);

const shelfKeys = (grid) => grid.shelves.map((s) => [s.group, s.cards.map((c) => c.key)]);

async function search(app, text) {
  await type(app, '[data-tools-search]', text);
}

async function closeOpenTool(app) {
  if (await js(app, `const p = document.querySelector('[data-tools-panel]'); return !!p && !p.hidden`)) {
    await click(app, '[data-tools-close]');
    await waitFor('the grid again', () => js(app, `return !document.querySelector('[data-tools-grid]').hidden`));
  }
}

describe('tools view in the real application', () => {
  const home = makeHome();
  let app;

  before(async () => {
    app = await launchLoggedIn(home);
    // Hovering a tool card shows that tool in the information card.
    await parkPointer(app);
    await openToolsView(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('lists every tool once, by game, with its name, work-in-progress tag and filled shelves', async () => {
    const grid = await readGrid(app);
    assert.equal(grid.empty, null);
    assert.deepEqual(grid.shelves.map((s) => [s.group, s.title, s.count]), SHELVES.map(([g, t, tools]) => [g, t, `${tools.length} 个功能`]));
    assert.deepEqual(grid.shelves.map((s) => s.cards.map((c) => [c.key, c.name])), SHELVES.map(([, , tools]) => tools));
    assert.deepEqual(grid.shelves.flatMap((s) => s.cards.filter((c) => c.wip).map((c) => c.key)).sort(), [...WIP].sort());
    // A tool not built yet says so instead of describing its controls, and carries 制作中 unless it is marked 待完善.
    for (const c of grid.shelves.flatMap((s) => s.cards)) assert.equal(c.badge, c.wip ? '待完善' : c.notReady ? '制作中' : '', c.key);
    assert.ok(!grid.shelves.flatMap((s) => s.cards).find((c) => c.key === 'catch-calculator').notReady);
    for (const shelf of grid.shelves) {
      assert.ok(shelf.cards.every((c) => c.pin === '加到快捷' && c.pressed === 'false'), shelf.group);
      assert.equal((shelf.cards.length + shelf.slots) % shelf.columns, 0, `${shelf.group}: the last row is filled with empty slots`);
      assert.ok(shelf.slots < shelf.columns, shelf.group);
    }
    assert.equal(await textOf(app, '#homeContent [data-list-head]'), '共 23 个功能');
    assert.deepEqual(await readCatalog(app), [
      ['通用', '6'], ['NS', '17'], ["Let's Go 皮卡丘 / 伊布", '1'], ['剑 / 盾', '4'], ['晶灿钻石 / 明亮珍珠', '2'],
      ['传说 阿尔宙斯', '3'], ['朱 / 紫', '5'], ['传说 Z-A', '2'],
    ]);
    assert.match(await textOf(app, '[data-tools-info]'), /共 23 个功能 · 已加快捷 0 个/);
  });

  it('search finds 闪光概率 in the six odds tools and unfolds NS in the catalogue while searching', async () => {
    // Fold the NS entry first: a search shows its games all the same.
    await click(app, '[data-tools-catalog-ns]');
    await waitFor('NS folded', async () => (await readCatalog(app)).length === 2);
    for (const query of ['闪光概率', '闪率']) {
      await search(app, query);
      await waitFor(`the hits for ${query}`, async () => JSON.stringify(shelfKeys(await readGrid(app))) === JSON.stringify(ODDS_TOOLS));
      const catalog = await readCatalog(app);
      assert.deepEqual(catalog, [['NS', '6'], ["Let's Go 皮卡丘 / 伊布", '1'], ['剑 / 盾', '1'], ['晶灿钻石 / 明亮珍珠', '1'],
        ['传说 阿尔宙斯', '1'], ['朱 / 紫', '1'], ['传说 Z-A', '1']], query);
    }
    await search(app, 'SHINY-LOCK');
    await waitFor('a key match, case aside', async () => JSON.stringify(shelfKeys(await readGrid(app))) === JSON.stringify([['general', ['shiny-lock']]]));
    await search(app, '没有这种功能');
    await waitFor('the empty text', async () => (await readGrid(app)).empty === '没有符合的功能');
    await search(app, '');
    await waitFor('every tool again', async () => (await readGrid(app)).shelves.reduce((n, s) => n + s.cards.length, 0) === 23);
    assert.equal((await readCatalog(app)).length, 2, 'the fold is kept once the search is cleared');
    await click(app, '[data-tools-catalog-ns]');
    await waitFor('NS unfolded', async () => (await readCatalog(app)).length === 8);
  });

  it('shows 1/512 on the Scarlet/Violet odds panel for charm + outbreak 60+ + sparkling Lv.3, and keeps the choice', async () => {
    await click(app, '[data-tool-card="sv-shiny-odds"]');
    await waitFor('the panel header', async () => (await textOf(app, '[data-tools-panel-title]')) === '朱紫闪率 / 证章查询');
    assert.equal(await textOf(app, '[data-tools-panel-eyebrow]'), 'TOOL · SV SHINY ODDS');
    await waitFor('the mark calculator first', async () => (await textOf(app, '[data-sv-pane="mark"] h3')) === '证章概率计算器');
    await click(app, '[data-sv-tab="shiny"]');
    const pane = '[data-sv-pane="shiny"]';
    await waitFor('the odds panel', async () => (await textOf(app, `${pane} .odds-heading`)) === '朱 / 紫（闪光） · 野外遇敌');
    assert.equal(await textOf(app, `${pane} .odds-headline`), '判定 1 次　闪光概率 1/4096（0.0244%）');

    await click(app, `${pane} input[data-odds-modifier="charm"]`);
    await waitFor('charm ticked', () => js(app, `return document.querySelector(arguments[0]).checked`, [`${pane} input[data-odds-modifier="charm"]`]));
    await click(app, `${pane} input[data-odds-modifier="outbreak"][value="3"]`);
    await click(app, `${pane} input[data-odds-modifier="sparkling"][value="3"]`);
    await waitFor('eight rolls', async () => (await textOf(app, `${pane} .odds-headline`)) === '判定 8 次　闪光概率 1/512（0.195%）');
    const labels = await js(app, `return ['outbreak', 'sparkling'].map((m) => document.querySelector(arguments[0] + ' input[data-odds-modifier="' + m + '"]:checked').parentElement.textContent.trim())`, [pane]);
    assert.deepEqual(labels, ['60 只以上（+2）', 'Lv.3（+3）']);

    await type(app, `${pane} [data-odds-count]`, '1000');
    const rows = () => js(app, `return Array.from(document.querySelectorAll(arguments[0] + ' .odds-rows dt')).map((dt) => [dt.textContent, dt.nextElementSibling.textContent])`, [pane]);
    await waitFor('the rows with a count', async () => (await rows()).length === 4);
    assert.deepEqual(await rows(), [
      ['期望遇敌数', '约 512 次'],
      ['50% / 90% / 99% 把握', '355 / 1,179 / 2,358 次'],
      ['已遇敌 1,000 次，至少出一只闪光', '85.8%'],
      ['相当于期望的', '1.95 倍（比平均更非）'],
    ]);
    const table = await js(app, `const fold = document.querySelector(arguments[0] + ' .odds-table-fold');
      const active = fold && fold.querySelector('tr.is-active');
      return { summary: fold && fold.querySelector('summary').textContent, rows: fold ? fold.querySelectorAll('tbody tr').length : 0,
               active: active && Array.from(active.cells).map((c) => c.textContent) }`, [pane]);
    assert.deepEqual(table, {
      summary: '对照表（32 种组合）（点开）',
      rows: 32,
      active: ['闪耀护符 + 大量出现（已打倒 / 捕获）：60 只以上 + 闪耀力（三明治）：Lv.3', '8', '1/512'],
    });

    // The conditions are saved per profile; the count is not.
    const uid = await currentUid(app);
    const saved = await storeJson(app, `local-pokedex-shiny-odds-v1:${uid}`);
    assert.deepEqual(saved['sv-shiny'], { source: 'wild', choices: { wild: { charm: 1, outbreak: 3, sparkling: 3 } } });
    // Opening the same panel again keeps it as it was, count included.
    await closeOpenTool(app);
    await click(app, '[data-tool-card="sv-shiny-odds"]');
    await waitFor('the same panel', () => js(app, `const p = document.querySelector('[data-tools-panel]'); return !p.hidden`));
    assert.equal(await js(app, `return document.querySelector(arguments[0]).value`, [`${pane} [data-odds-count]`]), '1000');
    await closeOpenTool(app);
  });

  it('keeps a pinned tool and the odds conditions across a restart', async () => {
    await closeOpenTool(app);
    await click(app, '[data-tool-pin="pla-shiny-odds"]');
    await waitFor('the card pinned', async () => (await textOf(app, '[data-tool-card="pla-shiny-odds"] .tool-pin')) === '已在快捷');
    const pinnedShortcut = { key: 'pla-shiny-odds', name: '传阿闪率查询', remove: '把「传阿闪率查询」从快捷移除', tag: null };
    const shortcuts = await readShortcuts(app);
    assert.deepEqual(shortcuts[0], pinnedShortcut);
    // The odds tool opened above is listed as recently used, after the pinned one.
    assert.deepEqual(shortcuts.slice(1).map((s) => [s.key, s.tag]), [['sv-shiny-odds', '最近使用']]);

    await app.stop();
    app = await launchLoggedIn(home);
    await parkPointer(app);
    await openToolsView(app);
    const card = await js(app, `const b = document.querySelector('[data-tool-card="pla-shiny-odds"] .tool-pin'); return [b.textContent, b.getAttribute('aria-label'), b.getAttribute('aria-pressed')]`);
    assert.deepEqual(card, ['已在快捷', '从快捷移除', 'true']);
    assert.deepEqual((await readShortcuts(app))[0], pinnedShortcut);
    assert.match(await textOf(app, '[data-tools-info]'), /已加快捷 1 个/);
    assert.equal((await readGrid(app)).shelves.flatMap((s) => s.cards).filter((c) => c.pressed === 'true').length, 1);

    // The odds choices came back with the profile; the count did not.
    await click(app, '[data-tool-card="sv-shiny-odds"]');
    await click(app, '[data-sv-tab="shiny"]');
    const pane = '[data-sv-pane="shiny"]';
    await waitFor('the saved conditions', async () => (await textOf(app, `${pane} .odds-headline`)) === '判定 8 次　闪光概率 1/512（0.195%）');
    assert.equal(await js(app, `return document.querySelector(arguments[0]).value`, [`${pane} [data-odds-count]`]), '');
    await closeOpenTool(app);

    // Removing it from the shortcut list unpins the card too.
    await click(app, '[data-tools-shortcuts] .tool-shortcut-remove[data-tool-pin="pla-shiny-odds"]');
    await waitFor('the card unpinned', async () => (await textOf(app, '[data-tool-card="pla-shiny-odds"] .tool-pin')) === '加到快捷');
  });
  it('opens the hunt statistics from the 狩猎统计 shortcut of the quick navigation', async () => {
    await click(app, '.mode-nav [data-view="home"]');
    await js(app, `document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'j', ctrlKey: true, bubbles: true, cancelable: true }))`);
    await waitFor('the quick navigation', () => js(app, `const p = document.getElementById('quickNavPanel'); return !!p && !p.hidden`));
    await clickText(app, '#quickNavPanel [data-shortcut]', '狩猎统计');
    await waitFor('the hunt statistics', () => js(app, `const s = document.querySelector('#homeContent .hunt-stats');
      return !!s && s.getClientRects().length > 0 && document.querySelector('.mode-nav .mode-btn.active').dataset.view === 'tools'`));
    assert.deepEqual(await js(app, `return Array.from(document.querySelectorAll('#homeContent .hs-figures span')).map((s) => s.textContent)`),
      ['编辑卡数量', '完成的计数卡', '完成的目标']);
    await closeOpenTool(app);
  });
});

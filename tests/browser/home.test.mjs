// The home page of the real application: the first complete edit card unlocks
// 启程 (and counts as the first hunt), with the status line's national figures;
// a worn title survives a restart and a second click takes it off; a seventh
// partner from the card menu opens the replace menu; a goal planned on the
// 帕底亚 wall is a current goal, reaching it toasts, 25 h later (the page's
// clock moved on) it is in 历史目标 and 恢复 brings it back; a thirteenth
// current row is refused with the limit message; a game card sets the main version.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, clickText, currentUid, fill, js, launchLoggedIn, logIn, markToasts, openView, reloadPage, removeHome, rightClick, storeEntries, storeJson, storeSet, textOf, type, waitToast } from './lib/app-steps.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR;
const NOW = Date.now();
const SAVES = { 朱: { ids: [{ id: '000123', label: '朱的存档', language: 'CHS', hours: 10, createdAt: NOW }], defaultId: '000123' } };

function card(id, pokemonId, nameZh, over = {}) {
  const at = new Date(NOW - pokemonId * 60000).toISOString();
  return {
    id, createdAt: at, updatedAt: at, pokemonId, nameZh, nameEn: 'x', iconKey: '0:home_default',
    iconImage: `assets/box_sprites/regular/${String(pokemonId).padStart(4, '0')}.png`, iconLabel: `${nameZh} · 默认`, formStyle: '', work: '朱',
    gameId: '000123', gender: '雄', shiny: 'normal', ballKey: '', regionalPokedex: '', obtainedDateMode: 'none', obtainedDate: '',
    goMode: '', goTransferWork: '', sizeMark: '', innateMark: '', alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '', ...over,
  };
}

async function shot(app, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  await sleep(600);
  writeFileSync(join(SHOTS, `home-${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

const stored = async (app, base) => {
  const entries = await storeEntries(app);
  const key = Object.keys(entries).find((k) => k.startsWith(`${base}:`));
  return key ? JSON.parse(entries[key]) : null;
};

async function openHome(app, sub = 'pokemon') {
  await openView(app, 'home', 'homeContent');
  await click(app, `#homeFilters [data-home-subview="${sub}"]`);
  await waitFor(`the ${sub} sub-view`, () => js(app, `return document.querySelector('[data-home-view]')?.dataset.subview === arguments[0]`, [sub]));
}

const trainerCount = (app) => textOf(app, '#homeFilters [data-home-subview="trainer"] .subview-count');

async function restart(app, home) {
  await app.stop();
  return launchLoggedIn(home);
}

describe('the home page in the real application', () => {
  const home = makeHome();
  let app;
  let uid;

  before(async () => {
    app = await launchLoggedIn(home);
    uid = await currentUid(app);
    await storeSet(app, { [`local-pokedex-game-ids-v1:${uid}`]: JSON.stringify(SAVES) });
    await reloadPage(app);
    await logIn(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('unlocks 启程 with the first complete edit card, and feeds the status line', async () => {
    await openHome(app);
    assert.equal(await trainerCount(app), '0/21');
    await openView(app, 'custom', 'customContent');
    await click(app, '[data-cc-action="new"]');
    await waitFor('the editor', () => js(app, `return !!document.getElementById('customEditorSpeciesSearch')`), { timeoutMs: 15000 });
    // The editor's lists fill once its data is read: search until 皮卡丘 leads the list, then pick it.
    await waitFor('皮卡丘 first in the species list', async () => {
      await js(app, `document.getElementById('customEditorSpeciesSearch').dispatchEvent(new FocusEvent('focusin', { bubbles: true }))`);
      await type(app, '#customEditorSpeciesSearch', '皮卡丘');
      await sleep(150);
      return js(app, `return document.querySelector('[data-species]')?.dataset.species === '25'`);
    }, { timeoutMs: 15000 });
    await click(app, '[data-species="25"]');
    await click(app, '[data-game="朱"]');
    await waitFor('the trainer ID', () => js(app, `return document.getElementById('customEditorTrainerId').value === '000123'`));
    await fill(app, { '#customEditorGender': '雄', '#customEditorShiny': 'normal' });
    await waitFor('the balls of 朱', () => js(app, `return !!document.querySelector('[data-ball]')`));
    await click(app, '[data-ball]');
    await click(app, '[data-action="add"]');
    await waitToast(app, '已添加：皮卡丘');
    await openHome(app);
    // The card is also the first hunt: 首次狩猎 unlocks with it.
    await waitFor('two achievements', async () => (await trainerCount(app)) === '2/21');
    assert.match(await textOf(app, '#status'), /编辑卡 1 张 · 收集 1 种 · 闪光 0 种 · 全国图鉴 1\/1,025 · 游戏 1 款 · 狩猎 1 次/);
    assert.equal(await textOf(app, '.tc-badge-count'), '2/21');
    await openHome(app, 'trainer');
    const unlocked = await js(app, `return [...document.querySelectorAll('.ach-card.is-unlocked .ach-name')].map((n) => n.textContent)`);
    assert.deepEqual(unlocked, ['启程', '首次狩猎']);
    await shot(app, 'achievements');
    // The top bar's trainer panel shows the same figures, and wears a title too.
    await click(app, '#trainerAvatarButton');
    await waitFor('the trainer panel', () => js(app, `return !document.getElementById('trainerProfilePanel').hidden`));
    assert.equal(await textOf(app, '#trainerProfilePanel .tp-ach-head'), '成就 2 / 21');
    assert.match(await textOf(app, '#trainerProfilePanel .tp-stats'), /编辑卡1收集种数1闪光种数0全国图鉴1 \/ 1,025地区王冠0银 0金我的游戏1狩猎数1/);
    await click(app, '#trainerProfilePanel .tp-ach[data-wear-title="见习猎人"]');
    await waitToast(app, '已佩戴称号「见习猎人」');
    await waitFor('the panel with the title', () => js(app, `return document.querySelector('#trainerProfilePanel .tp-title')?.textContent === '「见习猎人」' && !document.getElementById('trainerProfilePanel').hidden`));
    await markToasts(app);
    await click(app, '#trainerProfilePanel .tp-ach[data-wear-title="见习猎人"]');
    await waitToast(app, '已取下称号');
    await js(app, `document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }))`);
  });

  it('wears a title across a restart, and a second click takes it off', async () => {
    await openHome(app, 'trainer');
    await click(app, '.ach-card[data-achievement="card-1"]');
    await waitToast(app, '已佩戴称号「新人训练家」');
    await storeSet(app, { 'local-pokedex-home-recent-tools-v1': JSON.stringify(['hunt']) });
    app = await restart(app, home);
    await openHome(app);
    assert.equal(await textOf(app, '.tc-title'), '「新人训练家」');
    // The recently used tool is in the shortcut bar and in the quick navigation's 最近功能.
    assert.equal(await textOf(app, '#homeFilters .tool-shortcut-open'), '◎狩猎统计');
    // The quick navigation's 成就 opens the achievements sub-view.
    await js(app, `document.dispatchEvent(new CustomEvent('carvelle:toggle-quick-nav'))`);
    await waitFor('最近功能', () => js(app, `return document.querySelector('[data-section="recent-tools"] .quick-nav-open span')?.textContent === '狩猎统计'`));
    await click(app, '#quickNavBody .quick-nav-chips .chip:nth-child(5)');
    await waitFor('the achievements page', () => js(app, `return document.querySelector('[data-home-view]').dataset.subview === 'trainer'`));
    assert.equal(await textOf(app, '.ach-card.is-worn .ach-worn'), '佩戴中');
    await markToasts(app);
    await click(app, '.ach-card[data-achievement="card-1"]');
    await waitToast(app, '已取下称号');
    assert.equal(await textOf(app, '.ach-trainer [data-worn-title]'), '未佩戴称号');
    const profile = (await storeJson(app, 'local-pokedex-users-v1')).find((p) => p.username === 'tester123');
    assert.equal(profile.title, '');
  });

  it('opens the replace menu for a seventh partner and replaces exactly the chosen slot', async () => {
    const names = ['妙蛙种子', '妙蛙草', '妙蛙花', '小火龙', '火恐龙', '喷火龙', '杰尼龟'];
    const cards = names.map((name, i) => card(`p${i + 1}`, i + 1, name));
    await storeSet(app, {
      [`local-pokedex-custom-items:${uid}`]: JSON.stringify(cards),
      [`local-pokedex-home-partner-team-v1:${uid}`]: JSON.stringify(['p1', 'p2', 'p3', 'p4', 'p5', 'p6']),
    });
    app = await restart(app, home);
    await openHome(app);
    assert.equal(await js(app, `return document.querySelectorAll('.partner-slot:not(.is-empty)').length`), 6);
    await openView(app, 'custom', 'customContent');
    await waitFor('the card grid', () => js(app, `return !!document.querySelector('#customCardGrid [data-card-id="p7"]')`));
    await rightClick(app, '#customCardGrid [data-card-id="p7"]');
    await waitFor('the card menu', () => js(app, `const m = document.querySelector('.card-menu'); return !!m && !m.hidden && m.children.length > 0`));
    await clickText(app, '.card-menu [role="menuitem"]', '加入展示');
    await waitFor('the replace menu', () => js(app, `const m = document.getElementById('partnerReplaceMenu'); return !!m && !m.hidden`));
    assert.equal(await textOf(app, '#partnerReplaceMenu .modal-title'), '队伍已满：用「杰尼龟」替换哪一只？');
    await shot(app, 'replace-menu');
    await click(app, '#partnerReplaceMenu [data-replace-slot="2"]');
    await waitToast(app, '已把「妙蛙花」换成「杰尼龟」');
    assert.deepEqual(await stored(app, 'local-pokedex-home-partner-team-v1'), ['p1', 'p2', 'p7', 'p4', 'p5', 'p6']);
    await openHome(app);
    await click(app, '.partner-slot[data-partner-slot="0"]');
    await click(app, '[data-partner-action="remove"]');
    await waitToast(app, '已把「妙蛙种子」移出伙伴队伍');
    assert.deepEqual(await stored(app, 'local-pokedex-home-partner-team-v1'), ['', 'p2', 'p7', 'p4', 'p5', 'p6']);
    // The empty slot picks from the edit view: the next click on an edit card puts it there.
    await click(app, '.partner-slot.is-empty[data-partner-slot="0"]');
    await waitFor('the picking bar', () => js(app, `return document.querySelector('#partnerPickBar strong')?.textContent === '点一张编辑卡，放进伙伴队伍第 1 格'`));
    await waitFor('the card grid', () => js(app, `return !!document.querySelector('#customCardGrid [data-card-id="p3"]')`));
    await click(app, '#customCardGrid [data-card-id="p3"] .custom-item-name');
    await waitToast(app, '「妙蛙花」已放进伙伴队伍第 1 格');
    assert.deepEqual(await stored(app, 'local-pokedex-home-partner-team-v1'), ['p3', 'p2', 'p7', 'p4', 'p5', 'p6']);
    assert.equal(await js(app, `return document.getElementById('homeContent').hidden || !!document.getElementById('detailDrawer').classList.contains('open')`), false);
  });

  it('plans a goal on the 帕底亚 wall, toasts when it is reached, archives it 25 h later and restores it', async () => {
    await openHome(app);
    await click(app, '[data-open-wall="paldea"]');
    await waitFor('the wall', () => js(app, `return !document.getElementById('homeDexWall').hidden && !!document.querySelector('[data-wall-species]')`));
    await click(app, '[data-wall-action="plan"]');
    await click(app, '[data-wall-species="906"]');
    await click(app, '[data-wall-action="plan-ok"]');
    await waitToast(app, '已加进「当前目标」：帕底亚图鉴 · 普通 · 1 只（首页「我的目标」里可以转栏）');
    const [goal] = await stored(app, 'local-pokedex-collection-goals-v1');
    assert.deepEqual([goal.source, goal.ids, goal.term, goal.tab], ['pick:dex:paldea', [906], 'current', 'normal']);
    assert.equal(await textOf(app, '.wall-goal-tag'), '0/1');
    // Reach it by lighting 新叶喵 by hand.
    await click(app, '[data-wall-action="batch"]');
    await click(app, '[data-wall-species="906"]');
    await click(app, '[data-wall-action="batch-ok"]');
    await waitToast(app, '达成目标「帕底亚图鉴 · 普通 · 挑 1 只」 1 / 1');
    await click(app, '#homeDexWall .modal-close');
    await waitFor('the goal row', () => js(app, `return !!document.querySelector('[data-goal-column="current"] .goal-note.is-reached')`));
    await shot(app, 'goal-reached');
    // A day and an hour later, as the page's clock tells it, the watch archives it.
    await js(app, `window.carvelleClock.advance(25 * 3600 * 1000); window.dispatchEvent(new Event('focus'))`);
    await waitFor('the history entry', async () => ((await stored(app, 'local-pokedex-goal-history-v1')) ?? []).length === 1);
    assert.deepEqual(await stored(app, 'local-pokedex-collection-goals-v1'), []);
    await waitFor('历史目标 1', () => js(app, `return document.querySelector('[data-goal-history-box] h4')?.textContent === '历史目标 1'`));
    await click(app, '[data-goal-history-toggle]');
    await shot(app, 'history');
    await click(app, '[data-goal-history-restore]');
    await waitToast(app, '已恢复到「当前目标」');
    const restored = await stored(app, 'local-pokedex-collection-goals-v1');
    assert.equal(restored.length, 1);
    assert.match(restored[0].id, /^restored-gh-/);
    assert.deepEqual(await stored(app, 'local-pokedex-goal-history-v1'), []);
    await waitFor('the goal back in 当前目标', () => js(app, `return !!document.querySelector('[data-goal-column="current"] [data-goal-row^="g:restored-"]')`));
  });

  it('refuses a thirteenth current row with the limit message', async () => {
    const goals = Array.from({ length: 12 }, (_, i) => ({ id: `goal-${i}`, source: 'pick:dex:paldea', ids: [909 + i], tab: 'normal', term: 'current' }));
    await storeSet(app, { [`local-pokedex-collection-goals-v1:${uid}`]: JSON.stringify(goals) });
    app = await restart(app, home);
    await openHome(app);
    assert.equal(await textOf(app, '[data-goal-column="current"] .goal-column-count'), '12/12');
    await click(app, '[data-open-wall="paldea"]');
    await waitFor('the wall', () => js(app, `return !!document.querySelector('[data-wall-species]')`));
    await click(app, '[data-wall-action="plan"]');
    await click(app, '[data-wall-species="1000"]');
    await click(app, '[data-wall-action="plan-ok"]');
    await waitToast(app, '当前目标最多 12 个，先删掉 / 移出不要的');
    assert.equal((await stored(app, 'local-pokedex-collection-goals-v1')).length, 12);
    // Leaving planning with a pick asks first.
    await click(app, '#homeDexWall .modal-close');
    await waitFor('退出制定目标？', () => js(app, `return document.querySelector('#confirmDialog:not([hidden])')?.textContent.includes('退出制定目标？')`));
    await click(app, '#confirmDialog .confirm-ok');
    await waitFor('the wall closed', () => js(app, `return document.getElementById('homeDexWall').hidden`));
  });

  it('sets the main version from a game card', async () => {
    await openHome(app);
    assert.equal(await textOf(app, '.tc-main .tc-tag'), '默认');
    await openView(app, 'games', 'gamesContent');
    await waitFor('the 紫 card', () => js(app, `return !!document.querySelector('.home-game-card[data-game-title="紫"]')`));
    await rightClick(app, '.home-game-card[data-game-title="紫"]');
    await waitFor('the card menu', () => js(app, `const m = document.querySelector('.card-menu'); return !!m && !m.hidden`));
    await clickText(app, '.card-menu [role="menuitem"]', '添加到主力版本');
    await waitToast(app, '已把「紫」设为主力版本');
    await openHome(app);
    assert.deepEqual([await textOf(app, '.tc-main-work > span:last-child'), await textOf(app, '.tc-main .tc-tag')], ['紫', '自定义']);
  });
});

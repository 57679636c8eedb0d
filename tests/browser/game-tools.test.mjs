// The catch calculator and the picnic simulator in the real application: both
// open from the tools view, compute the worked examples on screen, keep their
// saved selection and a favourite sandwich across a restart, and refuse a
// favourite name with a blocked word. Also: pinning a tool card from its menu.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { makeHome, sleep, waitFor } from './lib/app.mjs';
import { click, clickText, currentUid, js, launchLoggedIn, openToolsView, parkPointer, removeHome, rightClick, storeJson, textOf, type, waitToast } from './lib/app-steps.mjs';

const SHOTS = process.env.CARVELLE_SHOTS_DIR || '';

async function shot(app, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  await sleep(600);
  writeFileSync(join(SHOTS, `${name}.png`), Buffer.from(await app.driver.screenshot(), 'base64'));
}

const CATCH = '#catchCalculatorModal';
const PICNIC = '#picnicSimulatorModal';
const shown = (app, selector) => js(app, `const el = document.querySelector(arguments[0]); return !!el && !el.hidden`, [selector]);
const pressEscape = (app) => js(app, `(document.activeElement || document.body).dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }))`);
const tidy = (value) => (value ?? '').replace(/\s+/g, ' ').trim();

async function openCatch(app) {
  await click(app, '[data-tool-card="catch-calculator"]');
  await waitFor('the catch calculator form', () => js(app, `return !!document.querySelector('${CATCH} [data-cc-form]')`), { timeoutMs: 15000 });
}

async function openPicnic(app) {
  await click(app, '[data-tool-card="picnic-simulator"]');
  await waitFor('the picnic simulator', () => js(app, `return !!document.querySelector('${PICNIC} [data-picnic]')`), { timeoutMs: 15000 });
}

async function pickSpecies(app, name) {
  await type(app, `${CATCH} [name="pokemon"]`, name);
  await waitFor(`a menu entry for ${name}`, () => js(app, `return !!document.querySelector('${CATCH} [data-cc-species]')`));
  await click(app, `${CATCH} [data-cc-species="0"]`);
}

describe('game tools in the real application', () => {
  const home = makeHome();
  let app;

  before(async () => {
    app = await launchLoggedIn(home);
    await parkPointer(app);
    await openToolsView(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('pins a tool card from its right-click menu and unpins it again', async () => {
    const menuFor = async (key) => {
      await rightClick(app, `[data-tool-card="${key}"]`, { at: [8, 8] });
      await waitFor('the card menu', () => js(app, `const m = document.querySelector('.card-menu'); return !!m && !m.hidden`));
      return js(app, `return Array.from(document.querySelectorAll('.card-menu button')).map((b) => b.firstChild.textContent)`);
    };
    assert.ok((await menuFor('catch-calculator')).includes('加到快捷'));
    await clickText(app, '.card-menu button', '加到快捷');
    await waitFor('the card pinned', async () => (await textOf(app, '[data-tool-card="catch-calculator"] .tool-pin')) === '已在快捷');
    assert.ok((await menuFor('catch-calculator')).includes('从快捷移除'));
    await clickText(app, '.card-menu button', '从快捷移除');
    await waitFor('the card unpinned', async () => (await textOf(app, '[data-tool-card="catch-calculator"] .tool-pin')) === '加到快捷');
    // The overview's help names the star the pin button carries.
    const star = await js(app, `return getComputedStyle(document.querySelector('[data-tool-card="catch-calculator"] .tool-pin'), '::before').content`);
    assert.match(star, /☆/);
  });

  it('computes the Scarlet/Violet worked example in the catch calculator', async () => {
    await openCatch(app);
    assert.equal(await textOf(app, `${CATCH} .modal-title`), '捕获率计算器');
    assert.equal(await js(app, `return document.body.classList.contains('has-catch-calculator')`), true);
    // The floating ball exists: the tool can shrink into it (its browser test takes that road).
    assert.equal(await textOf(app, `${CATCH} [data-tool-to-ball]`), '缩成悬浮球');
    await type(app, `${CATCH} [name="game"]`, 'sv');
    await pickSpecies(app, '新叶喵');
    await type(app, `${CATCH} [name="hpPercent"]`, '1');
    await waitFor('27.1 %', async () => (await textOf(app, `${CATCH} [data-cc-chance]`)) === '27.1%');
    assert.equal(await textOf(app, `${CATCH} [data-cc-critical]`), '0.0%');
    assert.equal(await textOf(app, `${CATCH} [data-cc-ball-name]`), '精灵球');
    const bars = await js(app, `return Array.from(document.querySelectorAll('${CATCH} [data-cc-bar]')).map((b) => b.dataset.ccBar)`);
    assert.deepEqual(bars, ['未晃动', '晃动 1 次', '晃动 2 次', '晃动 3 次', '捕获成功', '会心成功', '会心失败']);
    await type(app, `${CATCH} [name="hpPercent"]`, '100');
    await waitFor('11.9 %', async () => (await textOf(app, `${CATCH} [data-cc-chance]`)) === '11.9%');
    assert.equal(await textOf(app, `${CATCH} [data-cc-field="hpPercent"] output`), '100%');
    await shot(app, 'catch-calculator');
    await pressEscape(app);
    await waitFor('the modal to close', async () => !(await shown(app, CATCH)));
    assert.equal(await js(app, `return document.body.classList.contains('has-catch-calculator')`), false);
  });

  it('makes recipe #1 in the picnic simulator, keeps it as a favourite and refuses a blocked name', async () => {
    await openPicnic(app);
    assert.equal(await textOf(app, `${PICNIC} .modal-title`), '朱紫野餐模拟和常用料理');
    await waitFor('the common dishes', () => js(app, `return document.querySelectorAll('${PICNIC} [data-pn-dish-card]').length > 0`));
    assert.match(tidy(await textOf(app, `${PICNIC} [data-pn-common-hint]`)), /卡维尔用模拟器自己搜出来的最省材料组合/);
    await shot(app, 'picnic-common');
    await click(app, `${PICNIC} [data-pn-mode="free"]`);
    await click(app, `${PICNIC} [data-pn-add-filling="Ham"]`);
    await click(app, `${PICNIC} [data-pn-pantry-tab="condiment"]`);
    await click(app, `${PICNIC} [data-pn-add-condiment="Butter"]`);
    await waitFor('recipe #1', async () => tidy(await textOf(app, `${PICNIC} .pn-result-title`)) === '#1 火腿黄油三明治');
    assert.equal(tidy(await textOf(app, `${PICNIC} [data-pn-effects]`)), '遭遇力 地面 Lv.1 团战力 幽灵 Lv.1 捕获力 虫 Lv.1');
    await click(app, `${PICNIC} [data-pn-fav-free]`);
    await waitFor('the favourite', async () => tidy(await textOf(app, `${PICNIC} [data-pn-fav-free]`)) === '★ 已收藏（再点取消）');
    await shot(app, 'picnic-free');
    await click(app, `${PICNIC} [data-pn-mode="favorites"]`);
    await waitFor('the favourite card', async () => tidy(await textOf(app, `${PICNIC} .pn-fav-name`)) === '#1 火腿黄油三明治');
    await click(app, `${PICNIC} [data-pn-edit-fav]`);
    await type(app, `${PICNIC} [data-pn-editor-name]`, '傻逼三明治');
    await click(app, `${PICNIC} [data-pn-editor-save]`);
    await waitToast(app, '保存失败：内容包含违规词，请修改后再试');
    await type(app, `${PICNIC} [data-pn-editor-name]`, '早餐三明治');
    await click(app, `${PICNIC} [data-pn-editor-save]`);
    await waitFor('the new name', async () => tidy(await textOf(app, `${PICNIC} .pn-fav-name`)) === '早餐三明治');
    // Escape closes an open editor first, then the modal.
    await click(app, `${PICNIC} [data-pn-edit-fav]`);
    await pressEscape(app);
    await waitFor('the editor to close', () => js(app, `return document.querySelector('${PICNIC} [data-pn-editor]').hidden`));
    assert.equal(await shown(app, PICNIC), true);
    await pressEscape(app);
    await waitFor('the modal to close', async () => !(await shown(app, PICNIC)));
  });

  it('restores both selections and the favourite after a restart', async () => {
    const uid = await currentUid(app);
    await app.stop();
    app = await launchLoggedIn(home);
    await openToolsView(app);
    await openCatch(app);
    assert.equal(await js(app, `return document.querySelector('${CATCH} [name="game"]').value`), 'sv');
    assert.equal(await js(app, `return document.querySelector('${CATCH} [name="hpPercent"]').value`), '100');
    assert.equal(await textOf(app, `${CATCH} [data-cc-preview]`), '未选择宝可梦');
    await pickSpecies(app, '新叶喵');
    await waitFor('11.9 % again', async () => (await textOf(app, `${CATCH} [data-cc-chance]`)) === '11.9%');
    await pressEscape(app);
    await waitFor('the calculator to close', async () => !(await shown(app, CATCH)));

    await openPicnic(app);
    assert.equal(await js(app, `return document.querySelector('${PICNIC} [data-pn-mode="common"]').classList.contains('is-active')`), true);
    assert.equal(tidy(await textOf(app, `${PICNIC} [data-pn-mode="favorites"]`)), '收藏料理（1）');
    await click(app, `${PICNIC} [data-pn-mode="free"]`);
    await waitFor('the saved sandwich', async () => tidy(await textOf(app, `${PICNIC} .pn-result-title`)) === '#1 火腿黄油三明治');
    await click(app, `${PICNIC} [data-pn-mode="favorites"]`);
    assert.equal(tidy(await textOf(app, `${PICNIC} .pn-fav-name`)), '早餐三明治');
    const stored = await storeJson(app, `local-pokedex-picnic-favorites-v1:${uid}`);
    assert.equal(stored.length, 1);
    assert.equal(stored[0].name, '早餐三明治');
    await pressEscape(app);
  });
});

// The counter-card store in the real application: what it reads after login,
// a card added from a Pokédex entry, and deleting and restoring a card from
// the board with the records that point at it.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { makeHome, waitFor } from './lib/app.mjs';
import {
  UNSEEN_TOAST, click, currentUid, inSecondWindow, js, launchLoggedIn, logIn, markToasts, openView, reloadPage, removeHome, storeJson, storeSet,
  textOf, type, waitToast as waitAnyToast,
} from './lib/app-steps.mjs';

const KEYS = {
  cards: 'local-pokedex-counter-cards-v1',
  slots: 'local-pokedex-counter-extra-slots-v1',
  trash: 'local-pokedex-counter-trash-v1',
  recent: 'local-pokedex-recent-counter-cards-v1',
  editCards: 'local-pokedex-custom-items',
  recordedFlag: 'local-pokedex-counter-recorded-migrated-v1',
  reworkFlag: 'local-pokedex-hunt-rework-migrated-v1',
};

const PIKACHU = 'sv::cooking::-1';
const SHINY_SL = 'sv::fixed_sl::-2';
const BULBASAUR = 'sv::cooking::-3';
const T0 = Date.UTC(2026, 0, 2, 3, 4, 5);

// A hunt as the add path leaves it, in the oldest stored form (a bare count),
// with an edit card made from it and its entry in the recently used list; and
// a finished hunt from before the recorded flag and the done count existed.
const SEED = {
  [KEYS.slots]: [
    { slotSeq: 1, version: 'sv', mode: 'cooking', pokemonId: 25 },
    { slotSeq: 2, version: 'sv', mode: 'fixed_sl', pokemonId: 906 },
    { slotSeq: 3, version: 'sv', mode: 'cooking', pokemonId: 1 },
  ],
  [KEYS.cards]: {
    [PIKACHU]: {
      count: 5,
      regionKey: 'grp_sv_dalianghuodong',
      goal: { text: '一二三四五六七八九十', done: false, markCounts: { 偶遇之证: 2 } },
      generatedCards: { 'pick-1': 1 },
      cardSlots: { 'pick-1': 'edit-pika' },
    },
    [SHINY_SL]: {
      rows: [{ id: 'count', label: '次数', count: 3, step: 1 }, { id: 'count', label: '重复', count: 9, step: 1 }],
      goal: { text: '', done: true, doneAt: T0 },
    },
    [BULBASAUR]: {
      rows: [{ id: 'shiny', label: '闪光', count: 1, step: 1 }, { id: 'mark', label: '证章', count: 0, step: 1 }],
      generatedCards: { 'pick-1': 1 },
      cardSlots: { 'pick-1': 'edit-bulba' },
    },
  },
  [KEYS.editCards]: [
    { id: 'edit-pika', pokemonId: 25, nameZh: '皮卡丘', work: '朱', fromCounter: PIKACHU, createdAt: T0, updatedAt: T0 },
    { id: 'edit-bulba', pokemonId: 1, nameZh: '妙蛙种子', work: '朱', fromCounter: BULBASAUR, createdAt: T0, updatedAt: T0 },
  ],
  [KEYS.recent]: [{ version: 'sv', mode: 'cooking', target: -1, at: T0 }, { version: 'sv', mode: 'cooking', target: -3, at: T0 }],
};

/** The stored value of a per-user key, parsed (null when absent). */
const stored = (app, uid, base) => storeJson(app, `${base}:${uid}`);

// Toasts already shown are marked (markToasts), so that a wait sees only the ones an action raises.
const waitToast = (app, text) => waitAnyToast(app, text, { exact: true });

const faceKeys = (app) => js(app, `return Array.from(document.querySelectorAll('#counterContent .counter-face')).map((f) => f.dataset.counterKey)`);

/**
 * Opens the counter view; whether it comes to hold the board, which registers
 * with the shell from its own module (without it the view shows its empty hint).
 */
async function boardShown(app) {
  await openView(app, 'counter', 'counterContent');
  return waitFor('the board', () => js(app, `const hint = document.querySelector('#counterContent [data-view-empty]'); return !hint || hint.hidden`))
    .catch(() => false);
}

/** Clicks "撤销" on the toast the last deletion raised. */
async function clickUndo(app) {
  const tagged = await js(app, `document.querySelectorAll('[data-test-undo]').forEach((t) => t.removeAttribute('data-test-undo'));
    const toast = Array.from(document.querySelectorAll(arguments[0])).reverse().find((t) => t.querySelector('.toast-message').textContent.startsWith('已移到回收站：'));
    if (!toast) return false; toast.setAttribute('data-test-undo', ''); return true;`, [UNSEEN_TOAST]);
  assert.ok(tagged, 'the deletion toast with its undo');
  await markToasts(app);
  await click(app, '#toastStack [data-test-undo] .toast-action');
}

async function deleteFromBoard(app, key) {
  await markToasts(app);
  await click(app, `#counterContent .counter-face[data-counter-key="${key}"] .cf-menu summary`);
  await click(app, `#counterContent .counter-face[data-counter-key="${key}"] [data-face-action="delete"]`);
  await waitFor('the delete question', () => js(app, `return !document.getElementById('confirmDialog').hidden`));
}

describe('counter-card store in the real application', () => {
  const home = makeHome();
  let app;
  let uid;
  let loadedPikachu;
  let loadedBulbasaur;

  before(async () => {
    app = await launchLoggedIn(home);
    uid = await currentUid(app);
    // Written as the page store holds it before the profile's next start.
    const changes = Object.fromEntries(Object.entries(SEED).map(([key, value]) => [`${key}:${uid}`, JSON.stringify(value)]));
    for (const flag of [KEYS.recordedFlag, KEYS.reworkFlag]) changes[`${flag}:${uid}`] = null;
    await storeSet(app, changes);
    await reloadPage(app);
    await logIn(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('reads stored cards into their current form after login and runs the start-up migrations', async () => {
    const cards = await waitFor('the migrated cards', async () => {
      const value = await stored(app, uid, KEYS.cards);
      return value && value[SHINY_SL]?.goal?.recorded ? value : null;
    });
    loadedPikachu = cards[PIKACHU];
    loadedBulbasaur = cards[BULBASAUR];
    assert.deepEqual(loadedBulbasaur, SEED[KEYS.cards][BULBASAUR]);
    // The bare count went to the shiny row; the goal text is cut to 8; links kept.
    assert.deepEqual(cards[PIKACHU].rows, [
      { id: 'shiny', label: '闪光', count: 5, step: 1 },
      { id: 'mark', label: '证章', count: 0, step: 1 },
    ]);
    assert.equal(cards[PIKACHU].goal.text, '一二三四五六七八');
    assert.deepEqual(cards[PIKACHU].goal.markCounts, { 偶遇之证: 2 });
    assert.equal(cards[PIKACHU].regionKey, 'grp_sv_dalianghuodong');
    assert.deepEqual(cards[PIKACHU].cardSlots, { 'pick-1': 'edit-pika' });
    // The second row with the same id is dropped and the missing built-in row inserted.
    assert.deepEqual(cards[SHINY_SL].rows.map((r) => [r.id, r.count]), [['count', 3], ['shiny', 0]]);
    // The finished hunt is recorded at its done time and keeps its count at completion.
    assert.equal(cards[SHINY_SL].goal.recordedAt, T0);
    assert.equal(cards[SHINY_SL].goal.doneCount, 3);
    for (const flag of [KEYS.recordedFlag, KEYS.reworkFlag]) {
      assert.match(String(await stored(app, uid, flag)), /^\d+$/, flag);
    }
    assert.deepEqual(await stored(app, uid, KEYS.slots), SEED[KEYS.slots]);
    assert.deepEqual((await stored(app, uid, KEYS.editCards)).map((c) => [c.id, c.fromCounter]), [['edit-pika', PIKACHU], ['edit-bulba', BULBASAUR]]);
    assert.deepEqual(await stored(app, uid, KEYS.recent), SEED[KEYS.recent]);
  });

  it('adds a counter card from a Pokédex entry to the store', async () => {
    await js(app, `document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'j', ctrlKey: true, bubbles: true, cancelable: true }))`);
    await waitFor('the quick navigation', () => js(app, `const p = document.getElementById('quickNavPanel'); return !!p && !p.hidden`));
    await type(app, '#quickNavSearch', '皮卡丘');
    await waitFor('the hit', async () => (await textOf(app, '[data-group="pokemon"] .quick-nav-hit-title')) === '皮卡丘');
    await click(app, '[data-group="pokemon"] .quick-nav-hit');
    await waitFor('the Pokédex entry', () => js(app, `return document.getElementById('detailDrawer').classList.contains('open') && document.getElementById('detailContent').textContent.includes('皮卡丘')`));

    // The entry offers the counter games that take the species; the mode
    // list follows the game chosen.
    const offered = await js(app, `return Array.from(document.querySelectorAll('#detailContent [data-species-counter-pick="version"] option')).map((o) => o.value)`);
    assert.ok(offered.includes('sv') && offered.includes('swsh'), JSON.stringify(offered));
    await type(app, '#detailContent [data-species-counter-pick="version"]', 'swsh');
    await type(app, '#detailContent [data-species-counter-pick="mode"]', 'hidden_sl');
    const button = await js(app, `const b = document.querySelector('#detailContent .ns-counter-add');
      return b && b.getClientRects().length ? { ...b.dataset, title: b.title } : null`);
    assert.ok(button, 'the ＋计数卡 button');
    assert.equal(button.title, '把皮卡丘加到计数卡');
    assert.deepEqual([button.counterAddVersion, button.counterAddMode, button.counterAddPokemon], ['swsh', 'hidden_sl', '25']);
    const slotsBefore = await stored(app, uid, KEYS.slots);

    await markToasts(app);
    await click(app, '#detailContent .ns-counter-add');
    await waitToast(app, '计数卡已添加');
    const slots = await stored(app, uid, KEYS.slots);
    const slot = slots.find((s) => s.version === 'swsh' && s.mode === 'hidden_sl' && s.pokemonId === 25);
    assert.ok(slot, 'a slot for the species');
    assert.deepEqual(slots.filter((s) => s !== slot), slotsBefore, 'the other slots unchanged');
    const key = `swsh::hidden_sl::-${slot.slotSeq}`;
    assert.ok(Array.isArray((await stored(app, uid, KEYS.cards))[key]?.rows), key);
    const [recent] = await stored(app, uid, KEYS.recent);
    assert.deepEqual([recent.version, recent.mode, recent.target], ['swsh', 'hidden_sl', -slot.slotSeq], 'recorded as recently used');
    assert.equal(await js(app, `return document.querySelector('.mode-nav .mode-btn.active').dataset.view`), 'counter');
    assert.equal(await js(app, `return document.getElementById('detailDrawer').classList.contains('open')`), false);
    await waitFor('the new hunt on the board', async () => (await faceKeys(app)).includes(key));
    // Its counter panel is open; closed again, it leaves the board clear.
    const panelTitle = () => js(app, `return Array.from(document.querySelectorAll('.counter-mini')).map((p) => p.querySelector('.cm-name').textContent + ' ' + p.querySelector('.cm-sub').textContent.trim())`);
    await waitFor('its counter panel open', async () => (await panelTitle()).some((t) => t.startsWith('皮卡丘 宝可梦剑盾 · 暗雷SL')));
    await click(app, '.counter-mini [data-mini-action="close"]');
    await waitFor('the panel closed', async () => (await panelTitle()).length === 0);

    // Back to 朱紫 with every method, as the board stood before.
    await click(app, '#counterFilters [data-counter-version="sv"]');
    await waitFor('the 朱紫 hunts on the board', async () => (await faceKeys(app)).includes(PIKACHU));
  });

  it('deletes a card from the board into the trash and the undo brings it back with its links', async () => {
    assert.ok(await boardShown(app), 'the counter view shows its board');
    await waitFor('the hunt on the board', async () => (await faceKeys(app)).includes(PIKACHU));
    const slotsBefore = await stored(app, uid, KEYS.slots);
    await deleteFromBoard(app, PIKACHU);
    assert.equal(await textOf(app, '#confirmDialogTitle'), '删除计数卡');
    assert.match(await textOf(app, '#confirmDialogMessage'), /是否删除计数卡「皮卡丘」？[\s\S]*删除后先放进回收站（最多留 10 张）/);
    await click(app, '#confirmDialog .confirm-ok');
    await waitToast(app, '已移到回收站：皮卡丘');

    assert.equal((await stored(app, uid, KEYS.cards))[PIKACHU], undefined);
    assert.deepEqual(await stored(app, uid, KEYS.slots), slotsBefore.filter((s) => s.slotSeq !== 1 || s.mode !== 'cooking'));
    const [entry, ...rest] = await stored(app, uid, KEYS.trash);
    assert.equal(rest.length, 0);
    assert.equal(entry.name, '皮卡丘');
    assert.deepEqual(entry.slot, { slotSeq: 1, version: 'sv', mode: 'cooking', pokemonId: 25 });
    assert.equal(entry.index, slotsBefore.findIndex((s) => s.slotSeq === 1 && s.mode === 'cooking'));
    assert.deepEqual(entry.entry, loadedPikachu);
    assert.ok(!(await faceKeys(app)).includes(PIKACHU));

    await clickUndo(app);
    await waitToast(app, '已恢复：皮卡丘（宝可梦朱紫 · 料理）');
    assert.deepEqual((await stored(app, uid, KEYS.cards))[PIKACHU], loadedPikachu);
    assert.deepEqual(await stored(app, uid, KEYS.slots), slotsBefore);
    assert.deepEqual(await stored(app, uid, KEYS.trash), []);
    assert.deepEqual((await stored(app, uid, KEYS.editCards)).find((c) => c.id === 'edit-pika').fromCounter, PIKACHU);
    assert.deepEqual((await stored(app, uid, KEYS.recent)).find((r) => r.mode === 'cooking' && r.target === -1)?.at, T0);
    await waitFor('the hunt back on the board', async () => (await faceKeys(app)).includes(PIKACHU));
  });

  it('restores a card whose number another window gave away under a new number, moving only its own links', async () => {
    assert.ok(await boardShown(app), 'the counter view shows its board');
    await waitFor('the hunt on the board', async () => (await faceKeys(app)).includes(BULBASAUR));
    await deleteFromBoard(app, BULBASAUR);
    await click(app, '#confirmDialog .confirm-ok');
    await waitToast(app, '已移到回收站：妙蛙种子');
    const deletedAt = (await stored(app, uid, KEYS.trash))[0].deletedAt;

    // Another window of the application (the floating ball's) meanwhile gives
    // number 3 to a hunt of another species, with an edit card of its own; the
    // main window hears of it through the storage event and reloads its state.
    const holder = { rows: [{ id: 'shiny', label: '闪光', count: 2, step: 1 }, { id: 'mark', label: '证章', count: 0, step: 1 }], cardSlots: { 'pick-1': 'edit-eevee' } };
    const written = await inSecondWindow(app, `const [uid, keys, holder, later, key, done] = arguments;
      window.carvelleHost.invoke('page_store_load').then((snapshot) => {
        const stored = new Map(snapshot.entries);
        const get = (k) => JSON.parse(stored.get(k + ':' + uid));
        const changes = [
          [keys.editCards, [...get(keys.editCards), { id: 'edit-eevee', pokemonId: 133, nameZh: '伊布', work: '朱', fromCounter: key, createdAt: later, updatedAt: later }]],
          [keys.cards, { ...get(keys.cards), [key]: holder }],
          [keys.slots, [{ slotSeq: 3, version: 'sv', mode: 'cooking', pokemonId: 133 }, ...get(keys.slots)]],
        ].map(([k, v]) => [k + ':' + uid, JSON.stringify(v)]);
        return window.carvelleHost.invoke('page_store_apply', { changes });
      }).then(() => done(true), (error) => done(error.message));`, [uid, KEYS, holder, deletedAt + 1000, BULBASAUR]);
    assert.equal(written, true);
    await waitFor('the other hunt on the board', () => js(app, `const f = document.querySelector('#counterContent .counter-face[data-counter-key="' + arguments[0] + '"]');
      return !!f && f.querySelector('.cf-name').textContent === '伊布'`, [BULBASAUR]));

    // The restored card takes the next number of its mode that nothing uses
    // or refers to (4 here: the Pokédex test added its card to another game).
    const taken = (await stored(app, uid, KEYS.slots)).filter((s) => s.mode === 'cooking').map((s) => s.slotSeq);
    const next = Math.max(3, ...taken) + 1;
    await clickUndo(app);
    await waitToast(app, '已恢复：妙蛙种子（宝可梦朱紫 · 料理）');
    const slots = await stored(app, uid, KEYS.slots);
    const restored = slots.find((s) => s.pokemonId === 1 && s.mode === 'cooking');
    assert.equal(restored?.slotSeq, next, JSON.stringify(slots));
    const newKey = `sv::cooking::-${next}`;
    const cards = await stored(app, uid, KEYS.cards);
    assert.deepEqual(cards[newKey], loadedBulbasaur);
    assert.deepEqual(cards[BULBASAUR], holder);
    assert.deepEqual(cards[PIKACHU], loadedPikachu);
    const links = Object.fromEntries((await stored(app, uid, KEYS.editCards)).map((c) => [c.id, c.fromCounter]));
    assert.deepEqual(links, { 'edit-pika': PIKACHU, 'edit-bulba': newKey, 'edit-eevee': BULBASAUR });
    const recent = (await stored(app, uid, KEYS.recent)).filter((r) => r.at === T0).map((r) => r.target).sort((a, b) => a - b);
    assert.deepEqual(recent, [-next, -1]);
    assert.deepEqual(await stored(app, uid, KEYS.trash), []);
    await waitFor('both hunts on the board', async () => {
      const keys = await faceKeys(app);
      return keys.includes(BULBASAUR) && keys.includes(newKey);
    });
  });
  it('keeps a deleted card in the bin after the undo toast is gone, and restores it from the bin button with its counts', async () => {
    assert.ok(await boardShown(app), 'the counter view shows its board');
    await waitFor('the hunt on the board', async () => (await faceKeys(app)).includes(PIKACHU));
    const before = (await stored(app, uid, KEYS.cards))[PIKACHU];
    assert.equal(await js(app, `return document.getElementById('counterTrashButton').title`), '回收站是空的（删除的计数卡会先放在这里，最多留 10 张）');
    await deleteFromBoard(app, PIKACHU);
    await click(app, '#confirmDialog .confirm-ok');
    await waitToast(app, '已移到回收站：皮卡丘');
    // The toast with its 撤销 leaves after six seconds.
    await waitFor('the undo toast to leave', () => js(app, `return !Array.from(document.querySelectorAll('#toastStack .toast-message')).some((t) => t.textContent.startsWith('已移到回收站：'))`), { timeoutMs: 12000 });
    assert.equal(await js(app, `const b = document.getElementById('counterTrashButton'); return b.title + '|' + b.textContent`),
      '回收站：1 张最近删除的计数卡（最多留 10 张）|回收站1');

    await click(app, '#counterTrashButton');
    await waitFor('the bin panel', () => js(app, `return document.getElementById('detailDrawer').classList.contains('open') && !!document.querySelector('#detailContent .bin-panel')`));
    const panel = await js(app, `const p = document.querySelector('#detailContent .bin-panel');
      return { head: p.querySelector('h3').textContent, eyebrow: p.querySelector('.bin-eyebrow').textContent, count: p.querySelector('h4').textContent,
        tools: Array.from(p.querySelectorAll('.bin-tools button')).map((b) => b.textContent.trim()),
        row: Array.from(p.querySelectorAll('.bin-row .counter-trash-text > *, .bin-row button')).map((e) => e.textContent.trim()),
        restoreTitle: p.querySelector('[data-bin-action="restore"]').title }`);
    assert.deepEqual(panel.tools, ['批量删除', '清空回收站']);
    assert.equal(panel.head, '计数卡回收站');
    assert.equal(panel.eyebrow, 'COUNTER · TRASH');
    assert.equal(panel.count, '最近删除（1 / 10 张计数卡）');
    assert.deepEqual(panel.row, ['皮卡丘', '宝可梦朱紫 · 料理', '闪光 5 · 证章 0', '恢复', '彻底删除']);
    assert.equal(panel.restoreTitle, '放回计数页（宝可梦朱紫 · 料理）');

    await markToasts(app);
    await click(app, '#detailContent [data-bin-action="restore"]');
    await waitToast(app, '已恢复：皮卡丘（宝可梦朱紫 · 料理）');
    assert.deepEqual((await stored(app, uid, KEYS.cards))[PIKACHU], before);
    assert.deepEqual(await stored(app, uid, KEYS.trash), []);
    await waitFor('the bin empty', async () => (await textOf(app, '#detailContent .bin-empty')) === '回收站是空的。');
    await waitFor('the hunt back with its count', () => js(app, `const f = document.querySelector('#counterContent .counter-face[data-counter-key="' + arguments[0] + '"]');
      return !!f && f.textContent.includes('005')`, [PIKACHU]));
    await click(app, '#closeDrawer');
  });

  it('purges chosen cards from the bin after asking', async () => {
    assert.ok(await boardShown(app), 'the counter view shows its board');
    await waitFor('the hunt on the board', async () => (await faceKeys(app)).includes(PIKACHU));
    await deleteFromBoard(app, PIKACHU);
    await click(app, '#confirmDialog .confirm-ok');
    await waitToast(app, '已移到回收站：皮卡丘');
    await click(app, '#counterTrashButton');
    await click(app, '#detailContent [data-bin-action="select"]');
    await click(app, '#detailContent [data-bin-action="toggle"]');
    assert.equal(await textOf(app, '#detailContent .bin-tools span'), '已选 1 张');
    await click(app, '#detailContent [data-bin-action="purge-selected"]');
    await waitFor('the purge question', () => js(app, `return !document.getElementById('confirmDialog').hidden`));
    assert.equal(await textOf(app, '#confirmDialogTitle'), '删除所选');
    assert.equal(await textOf(app, '#confirmDialogMessage'), '选中的 1 张计数卡会被彻底删除，不能再恢复。');
    await markToasts(app);
    await click(app, '#confirmDialog .confirm-ok');
    await waitToast(app, '已彻底删除 1 张计数卡');
    assert.deepEqual(await stored(app, uid, KEYS.trash), []);
    await waitFor('the bin empty', async () => (await textOf(app, '#detailContent .bin-empty')) === '回收站是空的。');
    assert.equal(await js(app, `return document.getElementById('counterTrashButton').textContent`), '回收站');
    await click(app, '#closeDrawer');
  });
});

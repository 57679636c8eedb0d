// Every screen of the application that the visual checks and the screenshot
// script look at, in one table: a view, a drawer, a settings tab, a panel, a
// tool or a dialog. A new screen joins both by one line in TARGETS.
//
// A target has a `name`, an `open(app)` that brings it up from wherever the
// previous target left the window (each open starts by closing what is
// open), and a `scope`: the selector of the elements the checks read (every
// visible element inside them is checked). A target that changes more than
// what is open (a reload into a state, the floating ball's window) has a
// `leave(app)` that puts the application back; run it after the checks.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { sleep, waitFor } from './app.mjs';
import { currentUid, js, logIn, storeEntries, storeJson, storeSet } from './app-steps.mjs';

/**
 * Clicks the first shown element matching `selector`. Unlike app-steps'
 * click it does not hit-test the centre: under the narrow-window zoom the
 * engine's hit test and the element's rectangle disagree.
 */
export async function click(app, selector, { timeoutMs = 10000 } = {}) {
  await waitFor(`a shown ${selector}`, () => js(app, `
    const el = Array.from(document.querySelectorAll(arguments[0])).find((e) => e.getClientRects().length > 0 && !e.disabled);
    if (!el) return false;
    el.scrollIntoView({ block: 'center', inline: 'center' });
    el.click();
    return true;`, [selector]), { timeoutMs });
}

/** Opens a view through its mode button and waits until its section shows. */
async function openView(app, view, contentId) {
  await click(app, `.mode-nav [data-view="${view}"]`);
  await waitFor(`the ${view} view`, () => js(app, `const s = document.getElementById(arguments[0]); return !!s && !s.hidden`, [contentId]));
}

const NOW = Date.now();
export const HUNT_KEY = 'sv::fixed_sl::-1';

function editCard(id, minutesAgo, over) {
  const at = new Date(NOW - minutesAgo * 60000).toISOString();
  const n = String(over.pokemonId ?? 25).padStart(4, '0');
  return {
    id, createdAt: at, updatedAt: at, pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu', iconKey: '0:home_default',
    iconImage: `assets/box_sprites/regular/${n}.png`, iconLabel: '皮卡丘 · 默认', formStyle: '', work: '朱', gameId: '000123', gender: '雄',
    shiny: 'normal', ballKey: '', regionalPokedex: 'paldea', obtainedDateMode: 'custom', obtainedDate: '2025-05-01', goMode: '', goTransferWork: '',
    sizeMark: '', innateMark: '', alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '', ...over,
  };
}

/** A small collection: a stack, a shiny, a species without a picture (新叶喵), two games, a hunt. */
export const SEED_CARDS = [
  editCard('p1', 10, { note: '第一只皮卡丘，在桌台镇附近的草丛里遇到的' }),
  editCard('p2', 20, { shiny: 'shiny', gender: '雌' }),
  editCard('bulba', 30, { pokemonId: 1, nameZh: '妙蛙种子', nameEn: 'bulbasaur', iconLabel: '妙蛙种子 · 默认', work: '剑', gameId: '000777', regionalPokedex: '' }),
  editCard('sprig', 40, { pokemonId: 906, nameZh: '新叶喵', nameEn: 'sprigatito', iconImage: '', iconLabel: '新叶喵 · 默认' }),
  editCard('eevee', 50, { pokemonId: 133, nameZh: '伊布', nameEn: 'eevee', iconLabel: '伊布 · 默认', fromCounter: HUNT_KEY }),
  editCard('charm', 60, { pokemonId: 4, nameZh: '小火龙', nameEn: 'charmander', iconLabel: '小火龙 · 默认', gender: '' }),
];

const SEED_SAVES = {
  朱: { ids: [{ id: '000123', label: '朱的存档', language: 'CHS', hours: 10, createdAt: NOW }], defaultId: '000123' },
  剑: { ids: [{ id: '000777', label: '剑的存档', language: 'CHS', hours: 3, createdAt: NOW }], defaultId: '000777' },
};

const SEED_COUNTERS = {
  [HUNT_KEY]: { cardName: '皮卡丘狩猎', rows: [{ id: 'count', label: '次数', count: 128, step: 1 }] },
  // A record without a card: the data health check has something to show.
  'sv::fixed_sl::-9': { rows: [{ id: 'count', label: '次数', count: 3, step: 1 }] },
};

const DAY = 86400000;
const dayText = (ms) => new Date(ms).toISOString().slice(0, 10);

/** A goal of each column (picked species with wanted numbers and a due date; a whole dex), and two archived ones. */
const SEED_GOALS = [
  { id: 'g-pick', source: 'pick:dex:paldea', ids: [906, 909, 912, 25, 1000], counts: { 909: 3 }, tab: 'normal', term: 'current', deadline: dayText(NOW + 20 * DAY), createdAt: new Date(NOW - 5 * DAY).toISOString() },
  { id: 'g-dex', source: 'dex:paldea', tab: 'normal', term: 'long', createdAt: new Date(NOW - 9 * DAY).toISOString() },
];
const SEED_GOAL_HISTORY = [
  { id: 'gh-pick', kind: 'goal', name: '帕底亚图鉴 · 普通 · 挑 2 只', achievedAt: NOW - 3 * DAY, archivedAt: NOW - 2 * DAY, startedAt: NOW - 8 * DAY, part: 2, total: 2, unit: '只', picks: [1, 4] },
  { id: 'gh-hunt', kind: 'counter', name: '伊布狩猎', tag: '朱紫 · 定点SL', achievedAt: NOW - 6 * DAY, archivedAt: NOW - 5 * DAY, part: 1, total: 1, unit: '张', pokemonId: 133, count: 412 },
];

/** Seeds the collection of the logged-in profile into the open page. */
export async function seedCollection(app) {
  const uid = await currentUid(app);
  await storeSet(app, {
    [`local-pokedex-custom-items:${uid}`]: JSON.stringify(SEED_CARDS),
    [`local-pokedex-game-ids-v1:${uid}`]: JSON.stringify(SEED_SAVES),
    [`local-pokedex-counter-cards-v1:${uid}`]: JSON.stringify(SEED_COUNTERS),
    // The hunt's card sits in the first extra slot of 朱紫 定点SL (target -1).
    [`local-pokedex-counter-extra-slots-v1:${uid}`]: JSON.stringify([{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]),
    [`local-pokedex-collection-goals-v1:${uid}`]: JSON.stringify(SEED_GOALS),
    [`local-pokedex-goal-history-v1:${uid}`]: JSON.stringify(SEED_GOAL_HISTORY),
  }, { live: true });
}

/** Real key presses (W3C key actions): Escape is "\uE00C". */
export const pressKeys = (app, values) => app.driver.request('POST', app.driver.session('/actions'), {
  actions: [{ type: 'key', id: 'kb', actions: values.flatMap((v) => [{ type: 'keyDown', value: v }, { type: 'keyUp', value: v }]) }],
});
const ESCAPE = '\uE00C';

const shown = (app, selector) => js(app, `const el = document.querySelector(arguments[0]);
  return !!el && !el.hidden && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden'`, [selector]);
const waitShown = (app, selector, what = selector) => waitFor(what, () => shown(app, selector), { timeoutMs: 15000 });

const OPEN_STATE = `
  const visible = (el) => !!el && !el.hidden && el.getClientRects().length > 0;
  const wall = visible(document.getElementById('homeDexWall'));
  const modal = [...document.querySelectorAll('.modal, .card-menu, .quick-nav-panel, .counter-record, #confirmDialog')].some(visible);
  const drawer = !!document.getElementById('detailDrawer')?.classList.contains('open');
  const panel = visible(document.querySelector('#homeContent [data-tools-close]'));
  const mini = [...document.querySelectorAll('.counter-mini')].some(visible);
  const leavePlan = visible(document.getElementById('confirmDialog')) && /退出制定目标|放弃修改/.test(document.getElementById('confirmDialog').textContent);
  return { wall, leavePlan, modal, drawer, panel, mini, any: modal || drawer || panel || mini };`;

/**
 * Closes every dialog, drawer, panel and menu a target may have left open.
 * Escape is pressed only while a dialog or drawer is open (with nothing open
 * it would leave full screen), and each step waits until it took effect.
 */
export async function closeEverything(app) {
  for (let i = 0; i < 5; i += 1) {
    const open = await js(app, OPEN_STATE);
    if (!open.any) return;
    if (open.leavePlan) {
      // A dex wall left in planning with a pick asks first: leave it.
      await js(app, `document.querySelector('#confirmDialog .confirm-ok').click()`);
    } else if (open.wall) {
      // The wall takes Escape only with the focus inside it: its own close button.
      await js(app, `document.querySelector('#homeDexWall .modal-close').click()`);
    } else if (open.modal || open.drawer) {
      await js(app, 'document.activeElement?.blur?.()');
      await pressKeys(app, [ESCAPE]);
      if (open.drawer) await js(app, `document.getElementById('closeDrawer')?.click()`);
    } else if (open.panel) {
      await js(app, `document.querySelector('#homeContent [data-tools-close]').click()`);
    } else if (open.mini) {
      await js(app, `document.querySelectorAll('.counter-mini [data-mini-action="close"]').forEach((b) => b.click())`);
    }
    const before = JSON.stringify(open);
    await waitFor('the screen to close', async () => JSON.stringify(await js(app, OPEN_STATE)) !== before, { timeoutMs: 2000 }).catch(() => {});
    await sleep(150);
  }
}

async function ready(app, selector) {
  if (selector) await waitShown(app, selector);
  // Pictures decoded, fonts in: what a screenshot or a measure sees is final.
  await waitFor('pictures and fonts', () => js(app, `return document.fonts.status === 'loaded'
    && [...document.images].filter((i) => i.getClientRects().length && i.loading !== 'lazy').every((i) => i.complete)`), { timeoutMs: 8000 }).catch(() => {});
  await sleep(300);
}

const view = (name, content, readySelector = '') => ({
  name, kind: 'view', scope: `#${content}, aside.filters:not([hidden])`,
  async open(app) {
    await closeEverything(app);
    const dex = ['balls', 'ribbons', 'marks', 'items', 'tms', 'events'].includes(name);
    if (dex) {
      await openView(app, 'pokedex', 'pokedexContent');
      await click(app, `aside.filters:not([hidden]) .dex-kind-chip[data-dex-view="${name}"]`);
      await waitShown(app, `#${content}`);
    } else {
      await openView(app, name, content);
    }
    await ready(app, readySelector);
  },
});

const settingsTab = (tab) => ({
  name: `settings-${tab}`, kind: 'dialog', scope: '#settingsModal',
  async open(app) {
    await closeEverything(app);
    await click(app, '#settingsButton');
    await waitShown(app, '#settingsModal');
    await click(app, `#settingsModal [data-settings-tab="${tab}"]`);
    await ready(app, `#settingsModal [data-settings-panel="${tab}"]`);
  },
});

const tool = (key, scope, readySelector = scope) => ({
  name: `tool-${key}`, kind: 'tool', scope,
  async open(app) {
    await closeEverything(app);
    await openView(app, 'tools', 'homeContent');
    await click(app, `[data-tool-card="${key}"]`);
    await ready(app, readySelector);
  },
});

const step = (name, kind, scope, open) => ({
  name, kind, scope,
  async open(app) {
    await closeEverything(app);
    await open(app);
    await ready(app, scope.split(',')[0]);
  },
});

/** Types into the Pokédex search box ('' shows every species again). */
async function searchDex(app, text) {
  await js(app, `const box = document.querySelector('#pokedexFilters .dex-search-input');
    if (box.value !== arguments[0]) { box.value = arguments[0]; box.dispatchEvent(new Event('input', { bubbles: true })); }`, [text]);
  await sleep(300);
}

async function openHunt(app) {
  await openView(app, 'counter', 'counterContent');
  await click(app, '#counterFilters [data-counter-version="sv"]');
  await click(app, '[data-counter-mode="fixed_sl"]');
}

/** The home view on one of its sub-views ("pokemon", "trainer"). */
async function openHome(app, sub) {
  await openView(app, 'home', 'homeContent');
  await click(app, `#homeFilters [data-home-subview="${sub}"]`);
  await waitFor(`the home ${sub} sub-view`, () => js(app, `return document.querySelector('#homeContent [data-home-view]')?.dataset.subview === arguments[0]`, [sub]));
}

/** The achievement wall on one of its tabs ("all", "unlocked", "locked"). */
async function achievementTab(app, tab) {
  await openHome(app, 'trainer');
  await click(app, `#homeContent [data-ach-tab="${tab}"]`);
  await waitShown(app, `#homeContent [data-ach-tab="${tab}"][aria-pressed="true"]`);
}

/** The 帕底亚 dex wall, opened from its shelf on the home page. */
async function openWall(app) {
  await openHome(app, 'pokemon');
  await click(app, '#homeContent [data-open-wall="paldea"]');
  await waitShown(app, '#homeDexWall [data-wall-species]', 'the 帕底亚 wall');
}

/** Clicks, `count` times, the first cell of the wall that matches `cells` (each click draws the wall again). */
async function clickCells(app, cells, count) {
  for (let i = 0; i < count; i += 1) await js(app, `document.querySelector(arguments[0])?.click()`, [`#homeDexWall ${cells}`]);
}

/**
 * A backup file of the logged-in profile as the export writes it (its
 * entries and the profile without any password material), in the test home.
 */
async function writeBackupFile(app) {
  const uid = await currentUid(app);
  const entries = Object.fromEntries(Object.entries(await storeEntries(app)).filter(([key]) => key.endsWith(`:${uid}`) && !key.startsWith('carvelle-review-')));
  const users = (await storeJson(app, 'local-pokedex-users-v1')).filter((u) => String(u.uid) === uid)
    .map((u) => Object.fromEntries(Object.entries(u).filter(([field]) => !/password|devicekey|recovery/i.test(field))));
  entries['local-pokedex-users-v1'] = JSON.stringify(users);
  const file = join(app.home.home, 'visual-backup.json');
  writeFileSync(file, JSON.stringify({ app: 'carvelle', version: 1, exportedAt: new Date().toISOString(), entries }, null, 2));
  return file;
}

async function answerConfirm(app, title) {
  await waitFor(`the dialog "${title}"`, () => js(app, `const d = document.getElementById('confirmDialog');
    return !!d && !d.hidden && d.querySelector('.confirm-title')?.textContent === arguments[0]`, [title]));
  await js(app, `document.querySelector('#confirmDialog .confirm-ok').click()`);
}

/** Leaves full screen and sizes the window's inside to width × height at zoom 1, once the display controller has settled. */
export async function sizeWindow(app, width, height) {
  await app.invokeOk('window_set_fullscreen', { fullscreen: false });
  await sleep(1500);
  for (let i = 0; i < 3; i += 1) {
    await app.invokeOk('window_set_size', { width, height });
    await app.invokeOk('webview_set_zoom', { factor: 1 });
    await sleep(800);
    const size = await app.invokeOk('window_inner_size');
    if (size.width === width && size.height === height) return;
  }
  throw new Error(`the window did not take ${width} × ${height}`);
}

const viewportSize = (app) => js(app, 'return JSON.stringify({ width: innerWidth, height: innerHeight })');

/**
 * Reloads as the page does by itself (after an import, a confirmation), logs
 * in again and waits until the window is as it was. The way back from the
 * login window ends in full screen at the application's own zoom: a window
 * the test had sized (and zoomed to 1) is sized again.
 */
async function afterPageReload(app, run) {
  const before = await viewportSize(app);
  const windowed = !(await app.invokeOk('window_is_fullscreen')) && await app.invokeOk('window_inner_size');
  await js(app, 'window.__visualBeforeReload = true');
  await run();
  await waitFor('the page to reload', async () => {
    try { return await js(app, `return window.__visualBeforeReload !== true && document.readyState === 'complete'`); } catch { return false; }
  }, { timeoutMs: 20000 });
  await logIn(app);
  if (windowed && (await viewportSize(app)) !== before) await sizeWindow(app, windowed.width, windowed.height);
  await waitFor(`the window as before the reload (${before})`, async () => (await viewportSize(app)) === before, { timeoutMs: 8000 });
}

async function openSettingsTab(app, tab) {
  await click(app, '#settingsButton');
  await waitShown(app, '#settingsModal');
  await click(app, `#settingsModal [data-settings-tab="${tab}"]`);
  await waitShown(app, `#settingsModal [data-settings-panel="${tab}"]`);
}

/**
 * The read-only review of an imported backup: the bar at the top and the
 * review in the sync settings. Leaving confirms the imported data (the same
 * as before), which ends the review and keeps a pre-import copy.
 */
const reviewTarget = {
  name: 'backup-review', kind: 'dialog', scope: '[data-review-bar], #settingsModal',
  async open(app) {
    await closeEverything(app);
    const file = await writeBackupFile(app);
    await openSettingsTab(app, 'data');
    await afterPageReload(app, async () => {
      const input = await app.driver.findElement('[data-backup-file]');
      await app.driver.request('POST', app.driver.session(`/element/${Object.values(input)[0]}/value`), { text: file });
      await answerConfirm(app, '导入备份');
    });
    await waitShown(app, '[data-review-bar]');
    await openSettingsTab(app, 'sync');
    await ready(app, '#settingsModal [data-review-confirm]');
  },
  async leave(app) {
    if (!(await js(app, `return !!document.querySelector('[data-review-bar]')`))) return;
    await closeEverything(app);
    await openSettingsTab(app, 'sync');
    await afterPageReload(app, async () => {
      await click(app, '#settingsModal [data-review-confirm]');
      await answerConfirm(app, '确认当前存档');
    });
    await waitFor('the review to end', async () => !(await js(app, `return !!document.querySelector('[data-review-bar]')`)));
  },
};

const inBall = (app) => js(app, `return document.documentElement.classList.contains('counter-ball-mode')`);
const ballPanelShown = (app) => js(app, `const p = document.getElementById('counterBallPanel'); return !!p && !p.hidden`);

/** Opens the ball's panel with its open key (Alt+Shift+Z by default), as from a game: the key is grabbed globally. */
async function openBallPanel(app) {
  await waitFor('the ball\'s keys', () => app.invokeOk('global_shortcut_is_registered', { shortcut: 'Alt+Shift+Z' }), { timeoutMs: 15000 });
  await waitFor('the ball panel', async () => {
    if (await ballPanelShown(app)) return true;
    execFileSync('xdotool', ['key', '--clearmodifiers', 'alt+shift+z']);
    await sleep(400);
    return ballPanelShown(app);
  }, { timeoutMs: 15000, intervalMs: 200 });
}

/**
 * A page of the floating ball's panel ("card", "hub", "settings"): the main
 * window shrinks into the panel beside the ball's own window, entered from
 * the hunt's card face. Leaving goes back through the hub's "回卡维尔主窗口"
 * and waits until the main window has its size again.
 */
const ballTarget = (page) => {
  let size = null;
  return {
    name: `ball-${page}`, kind: 'panel', scope: page === 'card' ? '#counterBallPanel, .counter-mini.is-ball-card' : '#counterBallPanel',
    async open(app) {
      await closeEverything(app);
      size = await js(app, 'return { width: innerWidth, height: innerHeight }');
      await openHunt(app);
      await click(app, `#counterContent .counter-face[data-counter-key="${HUNT_KEY}"] .cf-ball`);
      await waitFor('ball mode', () => inBall(app), { timeoutMs: 15000 });
      await openBallPanel(app);
      if (page !== 'card') await click(app, `#counterBallPanel [data-ball-panel="${page}"]`);
      await ready(app, page === 'card' ? '#counterBallCardBar' : page === 'hub' ? '#counterBallHub' : '#counterBallSettings');
    },
    async leave(app) {
      if (!(await inBall(app))) return;
      await js(app, `document.querySelectorAll('#toastStack .toast').forEach((t) => t.setAttribute('data-visual-seen', ''))`);
      await openBallPanel(app).catch(() => {});
      for (let i = 0; i < 4 && await inBall(app); i += 1) {
        const step = await js(app, `const shown = (s) => { const el = document.querySelector(s); return !!el && el.getClientRects().length > 0 ? el : null; };
          const button = shown('#counterBallHub:not([hidden]) [data-ball-panel="main"]') || shown('#counterBallSettings:not([hidden]) [data-ball-panel="back"]') || shown('#counterBallPanel [data-ball-panel="hub"]');
          if (!button) return null;
          button.click();
          return button.dataset.ballPanel;`);
        if (step === 'main' || !step) break;
        await sleep(300);
      }
      await waitFor('the main window back', async () => !(await inBall(app)), { timeoutMs: 15000 });
      await waitFor('the main window at its size', async () => JSON.stringify(await js(app, 'return { width: innerWidth, height: innerHeight }')) === JSON.stringify(size), { timeoutMs: 15000 })
        .catch(() => {});
      // Every step of the way back worked: no "有几步没做成" warning.
      await sleep(500);
      const warned = await js(app, `return [...document.querySelectorAll('#toastStack .toast:not([data-visual-seen])')].map((t) => t.textContent).find((t) => t.includes('回到主窗口时有几步没做成')) ?? null`);
      if (warned) throw new Error(`leaving the ball warned: ${warned.trim()}`);
    },
  };
};

export const TARGETS = [
  step('home', 'view', '#homeContent, aside.filters:not([hidden])', (app) => openHome(app, 'pokemon')),
  step('home-goals', 'view', '#homeContent [data-home-group="goals"]', async (app) => {
    // The goal board with both columns and the 历史目标 envelope open.
    await openHome(app, 'pokemon');
    await waitShown(app, '#homeContent [data-goal-column="long"]', 'the goal board');
    if (await js(app, `return document.querySelector('#homeContent [data-goal-history-toggle]').getAttribute('aria-expanded') !== 'true'`)) {
      await click(app, '#homeContent [data-goal-history-toggle]');
    }
    await waitShown(app, '#homeContent .goal-history-list', 'the goal history');
    await js(app, `document.querySelector('#homeContent [data-home-group="goals"]').scrollIntoView({ block: 'start' })`);
  }),
  step('home-achievements', 'view', '#homeContent, aside.filters:not([hidden])', (app) => achievementTab(app, 'all')),
  step('home-titles', 'view', '#homeContent, aside.filters:not([hidden])', async (app) => {
    // The unlocked achievements, whose titles are worn: one is worn.
    await achievementTab(app, 'unlocked');
    if (!(await js(app, `return !!document.querySelector('#homeContent .ach-card.is-worn')`))) {
      await click(app, '#homeContent .ach-card.is-unlocked');
      await waitShown(app, '#homeContent .ach-card.is-worn', 'a worn title');
    }
  }),
  step('dex-wall', 'dialog', '#homeDexWall', async (app) => {
    // With the small menu of a species not yet lit.
    await openWall(app);
    await clickCells(app, '.wall-cell.is-dark', 1);
    await waitShown(app, '#homeDexWall .wall-menu', 'the wall menu');
  }),
  step('dex-wall-lighting', 'dialog', '#homeDexWall', async (app) => {
    await openWall(app);
    await click(app, '#homeDexWall [data-wall-action="batch"]');
    await waitShown(app, '#homeDexWall .wall-grid.is-batch');
    await clickCells(app, '.wall-cell.is-dark:not(.is-adding)', 2);
    await waitShown(app, '#homeDexWall .wall-cell.is-adding');
  }),
  step('dex-wall-planning', 'dialog', '#homeDexWall', async (app) => {
    await openWall(app);
    await click(app, '#homeDexWall [data-wall-action="plan"]');
    await waitShown(app, '#homeDexWall .wall-grid.is-planning');
    await clickCells(app, '[data-wall-species]:not(.is-picked)', 2);
    await waitShown(app, '#homeDexWall .wall-cell.is-picked .wall-want');
  }),
  view('games', 'gamesContent', '#gamesContent .home-game-card'),
  view('custom', 'customContent', '#customCardGrid .custom-item-card[data-card-id]'),
  view('counter', 'counterContent'),
  view('pokedex', 'pokedexContent', '#pokedexGrid .pokemon-card'),
  view('balls', 'ballContent', '#ballContent .ball-card'),
  view('ribbons', 'ribbonContent', '#ribbonContent .ribbon-card'),
  view('marks', 'markContent', '#markContent .mark-card, #markContent .dex-card'),
  view('items', 'itemContent', '#itemContent .item-card'),
  view('tms', 'tmContent', '#tmContent .tm-card'),
  view('events', 'eventContent', '#eventContent .event-card'),
  view('tools', 'homeContent', '#homeContent [data-tool-card]'),
  step('editor', 'drawer', '#detailDrawer', async (app) => {
    await openView(app, 'custom', 'customContent');
    await click(app, '#customCardGrid [data-cc-action="new"]');
    await waitShown(app, '#detailContent .custom-editor');
  }),
  step('card-detail', 'drawer', '#detailDrawer', async (app) => {
    await openView(app, 'custom', 'customContent');
    await click(app, '#customCardGrid [data-card-id="bulba"]');
    await waitShown(app, '#detailContent .cc-detail');
  }),
  step('card-stack', 'drawer', '#detailDrawer', async (app) => {
    await openView(app, 'custom', 'customContent');
    await click(app, '#customCardGrid [data-card-id="p1"], #customCardGrid [data-card-id="p2"]');
    await waitShown(app, '#detailContent .cc-stack-list, #detailContent .cc-detail');
  }),
  step('advanced-filter', 'dialog', '#customAdvancedFilterModal', async (app) => {
    await openView(app, 'custom', 'customContent');
    await click(app, '#customAdvancedFilterButton');
  }),
  step('card-bin', 'drawer', '#detailDrawer', async (app) => {
    await openView(app, 'custom', 'customContent');
    await click(app, '#customTrashButton');
    await waitShown(app, '#detailContent');
  }),
  step('pokedex-detail', 'drawer', '#detailDrawer', async (app) => {
    await openView(app, 'pokedex', 'pokedexContent');
    await searchDex(app, '');
    await click(app, '#pokedexGrid .pokemon-card[data-dex-species="25"]');
    await waitShown(app, '#detailContent .dex-hero');
  }),
  step('pokedex-detail-no-picture', 'drawer', '#detailDrawer', async (app) => {
    await openView(app, 'pokedex', 'pokedexContent');
    await searchDex(app, '新叶喵');
    await click(app, '#pokedexGrid .pokemon-card[data-dex-species="906"]');
    await waitShown(app, '#detailContent .dex-hero');
  }),
  step('trainer-ids', 'dialog', '#trainerIdModal', async (app) => {
    await openView(app, 'games', 'gamesContent');
    await click(app, '#gamesContent .home-game-card[data-game-title="朱"] [data-games-ids]');
  }),
  step('counter-panel', 'panel', '.counter-mini:not([hidden])', async (app) => {
    await openHunt(app);
    await click(app, `#counterContent .counter-face[data-counter-key="${HUNT_KEY}"] [data-face-action="expand"]`);
  }),
  ballTarget('card'),
  ballTarget('hub'),
  ballTarget('settings'),
  step('counter-bin', 'drawer', '#detailDrawer', async (app) => {
    await openView(app, 'counter', 'counterContent');
    await click(app, '#counterTrashButton');
    await waitShown(app, '#detailContent');
  }),
  reviewTarget,
  settingsTab('account'),
  settingsTab('appearance'),
  settingsTab('preferences'),
  settingsTab('data'),
  settingsTab('sync'),
  step('settings-data-health', 'dialog', '#settingsModal', async (app) => {
    // The data page with a health check's result (a counter record without its card).
    await openSettingsTab(app, 'data');
    await click(app, '#settingsModal [data-health-run]');
    await waitShown(app, '#settingsModal [data-health-summary]', 'the health result');
    await js(app, `document.querySelector('#settingsModal [data-health-summary]').scrollIntoView({ block: 'start' })`);
  }),
  settingsTab('about'),
  tool('sv-shiny-odds', '#homeContent'),
  tool('pla-shiny-odds', '#homeContent'),
  tool('hunt', '#homeContent'),
  tool('catch-calculator', '#catchCalculatorModal'),
  tool('picnic-simulator', '#picnicSimulatorModal'),
  step('trainer-panel', 'dialog', '#trainerProfilePanel', async (app) => { await click(app, '#trainerAvatarButton'); }),
  step('shortcut-sheet', 'dialog', '#shortcutSheet', async (app) => {
    await js(app, `document.body.dispatchEvent(new KeyboardEvent('keydown', { key: '?', bubbles: true, cancelable: true }))`);
  }),
  step('quick-nav', 'dialog', '#quickNavPanel', async (app) => { await js(app, `document.getElementById('quickNavButton').click()`); }),
  step('card-menu', 'dialog', '.card-menu', async (app) => {
    await openView(app, 'pokedex', 'pokedexContent');
    await searchDex(app, '');
    await waitShown(app, '#pokedexGrid .pokemon-card[data-dex-species="25"]');
    await js(app, `const c = document.querySelector('#pokedexGrid .pokemon-card[data-dex-species="25"]'); const r = c.getBoundingClientRect();
      c.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: r.left + 20, clientY: r.top + 20, button: 2 }))`);
  }),
  step('confirm', 'dialog', '#confirmDialog', async (app) => { await click(app, '#appExitButton'); }),
  step('toast', 'dialog', '#toastStack', async (app) => {
    // "复制名字" of the card menu answers with a toast next to the card just used.
    await openView(app, 'pokedex', 'pokedexContent');
    await searchDex(app, '');
    await waitShown(app, '#pokedexGrid .pokemon-card[data-dex-species="1"]');
    await js(app, `const c = document.querySelector('#pokedexGrid .pokemon-card[data-dex-species="1"]'); const r = c.getBoundingClientRect();
      c.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: r.left + 20, clientY: r.top + 20, button: 2 }))`);
    await waitShown(app, '.card-menu');
    await js(app, `[...document.querySelectorAll('.card-menu [data-entry]')].find((b) => b.textContent.startsWith('复制名字')).click()`);
  }),
];

/** The theme through the appearance tab, as a user picks it. */
export async function chooseTheme(app, theme) {
  await closeEverything(app);
  await click(app, '#settingsButton');
  await waitShown(app, '#settingsModal');
  await click(app, '#settingsModal [data-settings-tab="appearance"]');
  await click(app, `#themeGrid [data-theme-value="${theme}"]`);
  await waitFor(`the ${theme} theme`, () => js(app, `return (document.documentElement.dataset.theme || 'red') === arguments[0]`, [theme]));
  await closeEverything(app);
}

export const THEMES = ['red', 'gold', 'mint', 'ocean', 'master', 'black'];

// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import {
  BALL_SIZE,
  ExitConfirm,
  chooseSide,
  layoutAroundBall,
  menuActionOfElement,
  menuHtml,
  parseMenuAction,
  snapBall,
  splitLayout,
  workAreaOf,
  type Area,
  type BallMenuState,
  type Side,
} from './protocol';
import {
  DUPLICATE_KEY_MESSAGE,
  HotkeyRegistrar,
  KEY_TAKEN_MESSAGE,
  displayKey,
  needsModifierHint,
  parseKeyString,
  planHotkeys,
  recordKey,
  shortcutFailedToast,
  type HotkeyPrefs,
} from './hotkeys';
import { DEFAULT_BALL_PREFS, normalizeBallPosition, normalizeBallPrefs, normalizeSavedWindow } from './prefs';
import { HUB_EMPTY_ALL_DONE, HUB_EMPTY_NONE, chooseHubGroup, hubCards, hubEmptyText, hubGroups, mostRecentCard, switchBar } from './hub';
import type { CounterCardsMap, CounterExtraSlot } from '../counter';

const AREA: Area = { x: 0, y: 0, w: 1920, h: 1040 };

describe('side choice beside the ball', () => {
  it.each([
    ['room on both sides: the preferred one', 'left', 300, 800, 'left'],
    ['room on both sides: the preferred one', 'right', 300, 800, 'right'],
    ['against the right edge a right-preferring panel opens on the left', 'right', 300, 1860, 'left'],
    ['against the left edge a left-preferring panel opens on the right', 'left', 300, 0, 'right'],
    ['exactly fitting on the right', 'right', 1920 - 100 - 60 - 6, 100, 'right'],
    ['fits nowhere: the side with more room (right on a tie)', 'left', 1900, 930, 'right'],
    ['fits nowhere: the side with more room', 'right', 1900, 1000, 'left'],
  ] as [string, Side, number, number, Side][])('%s (%s, w %i, ball x %i)', (_, preferred, w, x, side) => {
    expect(chooseSide(preferred, w, x, AREA)).toBe(side);
  });
});

describe('the window around the ball', () => {
  it('holds the ball alone: 60 × 60 at the ball', () => {
    expect(layoutAroundBall({ x: 500, y: 400 }, [], AREA)).toEqual({ x: 500, y: 400, width: 60, height: 60, ballX: 0, ballY: 0, items: [] });
  });

  it('puts a following item beside the ball top-aligned, a centred one on its middle', () => {
    const layout = layoutAroundBall({ x: 1000, y: 400 }, [
      { side: 'left', w: 300, h: 200, followBall: true },
      { side: 'right', w: 220, h: 100, followBall: false },
    ], AREA);
    expect(layout).toMatchObject({ x: 694, y: 380, width: 306 + 60 + 226, height: 220, ballX: 306, ballY: 20 });
    expect(layout.items).toEqual([
      { side: 'left', left: 0, top: 20, w: 300, h: 200 },
      { side: 'right', left: 372, top: 0, w: 220, h: 100 },
    ]);
  });

  it('clamps the window into the work area and keeps the ball at its screen position', () => {
    const layout = layoutAroundBall({ x: 1860, y: 1000 }, [{ side: 'left', w: 220, h: 400, followBall: false }], AREA);
    expect(layout.y).toBe(1040 - layout.height);
    expect(layout.x + layout.ballX).toBe(1860);
    expect(layout.y + layout.ballY).toBe(1000);
    expect(layout.items[0].top).toBeGreaterThanOrEqual(0);
    expect(layout.items[0].top + 400).toBeLessThanOrEqual(layout.height);
  });

  it('centres an item on the ball and grows the window above it', () => {
    const layout = layoutAroundBall({ x: 100, y: 500 }, [{ side: 'right', w: 220, h: 300, followBall: false }], AREA);
    expect(layout).toMatchObject({ y: 380, height: 300, ballY: 120 });
    expect(layout.items[0]).toMatchObject({ side: 'right', left: 66, top: 0 });
  });
});

describe('the split layout', () => {
  it.each([
    ['panel on the right of the ball', { x: 200, y: 300 }, 'right', { side: 'right', x: 266, y: 300 }],
    ['panel on the left of the ball', { x: 1000, y: 300 }, 'left', { side: 'left', x: 694, y: 300 }],
    ['a ball at the right edge pushes a right panel to the left', { x: 1860, y: 300 }, 'right', { side: 'left', x: 1554, y: 300 }],
    ['the panel stays inside the area at the bottom', { x: 200, y: 1000 }, 'right', { side: 'right', x: 266, y: 640 }],
  ] as [string, { x: number; y: number }, Side, object][])('%s', (_, ball, side, expected) => {
    expect(splitLayout(ball, { side, w: 300, h: 400 }, AREA)).toMatchObject({ ...expected, width: 300, height: 400 });
  });
});

describe('snapping a dropped ball', () => {
  const area: Area = { x: 100, y: 50, w: 1000, h: 800 };
  it.each([
    ['within 24 px of the top snaps to the top', { x: 500, y: 70 }, true, 24, { x: 500, y: 50, edge: 'top' }],
    ['exactly 24 px from the left snaps', { x: 124, y: 400 }, true, 24, { x: 100, y: 400, edge: 'left' }],
    ['25 px from the left stays, edge by the centre', { x: 125, y: 400 }, true, 24, { x: 125, y: 400, edge: 'left' }],
    ['near the right edge snaps flush to it', { x: 1030, y: 400 }, true, 24, { x: 1040, y: 400, edge: 'right' }],
    ['near the bottom with the far distance', { x: 500, y: 750 }, true, 48, { x: 500, y: 790, edge: 'bottom' }],
    ['snapping off: dropped where it is, right of the centre reads right', { x: 900, y: 60 }, false, 24, { x: 900, y: 60, edge: 'right' }],
    ['snapping off: left of the centre reads left', { x: 300, y: 60 }, false, 24, { x: 300, y: 60, edge: 'left' }],
    ['outside the area is clamped first, then snapped', { x: -500, y: 5000 }, true, 16, { x: 100, y: 790, edge: 'left' }],
    ['a corner tie goes to the earlier edge (left before top)', { x: 110, y: 60 }, true, 24, { x: 100, y: 60, edge: 'left' }],
  ] as [string, { x: number; y: number }, boolean, number, object][])('%s', (_, at, snap, distance, expected) => {
    expect(snapBall(at, area, { snap, distance })).toEqual(expected);
  });

  it('divides the monitor work area by its scale factor', () => {
    expect(workAreaOf({ scaleFactor: 2, workArea: { x: 0, y: 40, width: 3840, height: 2080 } })).toEqual({ x: 0, y: 20, w: 1920, h: 1040 });
  });
});

describe('stored records fall back member by member', () => {
  it('gives the defaults for nothing or for a wrong shape', () => {
    for (const raw of [null, undefined, 'x', 42, [], [1, 2]]) expect(normalizeBallPrefs(raw)).toEqual(DEFAULT_BALL_PREFS);
  });

  it.each([
    ['snap', 'yes', true], ['snap', false, false],
    ['snapDistance', 30, 24], ['snapDistance', 48, 48], ['snapDistance', '16', 24],
    ['openKey', '', ''], ['openKey', 'Ctrl+Shift+F9', 'Ctrl+Shift+F9'], ['openKey', 'Alt+Shift+?', 'Alt+Shift+Z'],
    ['plusKey', 'Hyper+D', 'Alt+Shift+D'], ['plusKey', 'Alt+Alt+D', 'Alt+Shift+D'], ['plusKey', 7, 'Alt+Shift+D'],
    ['panelSide', 'up', 'left'], ['menuSide', 'left', 'left'],
    ['panelScale', 1.2, 1.2], ['panelScale', 1.1, 1],
    ['hubMode', 'sv::egg', 'sv::egg'], ['hubMode', 'sv', ''], ['hubMode', 'sv::egg::1', ''],
    ['obsMode', 1, false], ['alwaysOnTop', false, false],
  ] as [string, unknown, unknown][])('%s = %j reads as %j', (field, value, expected) => {
    const prefs = normalizeBallPrefs({ [field]: value }) as unknown as Record<string, unknown>;
    expect(prefs[field]).toEqual(expected);
  });

  it('takes a position only with a known edge and finite numbers', () => {
    expect(normalizeBallPosition({ edge: 'top', x: 10, y: 0 })).toEqual({ edge: 'top', x: 10, y: 0 });
    for (const raw of [null, { edge: 'middle', x: 1, y: 1 }, { edge: 'left', x: '1', y: 1 }, { edge: 'left', x: Infinity, y: 1 }]) {
      expect(normalizeBallPosition(raw)).toBeNull();
    }
  });

  it('takes a saved window only whole', () => {
    const saved = { fullscreen: false, maximized: true, x: -8, y: 0, width: 1600, height: 900, zoom: 1.25 };
    expect(normalizeSavedWindow(saved)).toEqual(saved);
    for (const broken of [{ ...saved, zoom: 0 }, { ...saved, width: 0 }, { ...saved, fullscreen: 'no' }, { ...saved, x: null }]) {
      expect(normalizeSavedWindow(broken)).toBeNull();
    }
  });
});

describe('key strings', () => {
  it.each([
    ['Alt+Shift+Z', 'Alt + Shift + Z'],
    ['Ctrl+Alt+Shift+Super+F12', 'Ctrl + Alt + Shift + Super + F12'],
    ['Ctrl+Numpad5', 'Ctrl + 小键盘 5'],
    ['Alt+NumpadAdd', 'Alt + 小键盘 Add'],
    ['Shift+Backquote', 'Shift + `'],
    ['Ctrl+PageDown', 'Ctrl + PgDn'],
    ['Super+ArrowUp', 'Super + ↑'],
    ['Alt+Delete', 'Alt + Del'],
    ['', '未设置'],
  ])('%j shows as %j', (text, shown) => {
    expect(displayKey(text)).toBe(shown);
  });

  it('names the logo key after the desktop', () => {
    expect(displayKey('Super+D', 'windows')).toBe('Win + D');
    expect(needsModifierHint('linux')).toBe('要带 Ctrl / Alt / Shift / Super 中至少一个，再按一次试试；Esc 取消。');
    expect(needsModifierHint('windows')).toBe('要带 Ctrl / Alt / Shift / Win 中至少一个，再按一次试试；Esc 取消。');
  });

  it('orders the modifiers and refuses what is not a key string', () => {
    expect(parseKeyString('Shift+Alt+D')).toEqual({ modifiers: ['Alt', 'Shift'], key: 'D' });
    for (const bad of ['', 'Alt+', 'Alt+Shift+d', 'Win+D', 'Alt+F25', 'Alt+Numpad10', 'Ctrl+Escape', 42]) expect(parseKeyString(bad)).toBeNull();
  });

  const press = (code: string, key: string, mods: Partial<Record<'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey' | 'repeat', boolean>> = {}) =>
    recordKey({ code, key, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...mods });

  it.each([
    ['a letter by its physical key', press('KeyQ', 'й', { altKey: true, shiftKey: true }), { kind: 'key', value: 'Alt+Shift+Q' }],
    ['a digit', press('Digit7', '&', { ctrlKey: true }), { kind: 'key', value: 'Ctrl+7' }],
    ['the logo key is Super', press('F5', 'F5', { metaKey: true, ctrlKey: true }), { kind: 'key', value: 'Ctrl+Super+F5' }],
    ['a numpad key keeps its code', press('NumpadAdd', '+', { altKey: true }), { kind: 'key', value: 'Alt+NumpadAdd' }],
    ['a named code stays', press('BracketLeft', '[', { ctrlKey: true }), { kind: 'key', value: 'Ctrl+BracketLeft' }],
    ['an unknown code falls back to the character', press('IntlRo', 'r', { altKey: true }), { kind: 'key', value: 'Alt+R' }],
    ['modifier-only presses are ignored', press('ShiftLeft', 'Shift', { shiftKey: true }), { kind: 'ignore' }],
    ['repeats are ignored', press('KeyA', 'a', { altKey: true, repeat: true }), { kind: 'ignore' }],
    ['Escape cancels', press('Escape', 'Escape', { altKey: true }), { kind: 'cancel' }],
    ['a bare key needs a modifier', press('KeyD', 'd'), { kind: 'needs-modifier' }],
  ])('%s', (_, outcome, expected) => {
    expect(outcome).toEqual(expected);
  });
});

describe('which hot keys are registered', () => {
  const prefs = (over: Partial<HotkeyPrefs> = {}): HotkeyPrefs => ({ ...DEFAULT_BALL_PREFS, ...over });
  const active = { active: true, recording: false };

  it('registers open, close and the four counting keys in order', () => {
    expect(planHotkeys(prefs(), active).keys.map((k) => `${k.action}:${k.key}`)).toEqual([
      'open:Alt+Shift+Z', 'close:Alt+Shift+X', 'plus:Alt+Shift+D', 'minus:Alt+Shift+A', 'prev:Alt+Shift+W', 'next:Alt+Shift+S',
    ]);
  });

  it.each([
    ['nothing while inactive', prefs(), { active: false, recording: false }, []],
    ['nothing while a key is recorded', prefs(), { active: true, recording: true }, []],
    ['open equal to close is one toggle', prefs({ closeKey: 'Alt+Shift+Z', quickKeys: false }), active, ['toggle:Alt+Shift+Z']],
    ['the same key in another order is the same key', prefs({ closeKey: 'Shift+Alt+Z', quickKeys: false }), active, ['toggle:Alt+Shift+Z']],
    ['empty keys are skipped', prefs({ openKey: '', minusKey: '', prevKey: '', nextKey: '' }), active, ['close:Alt+Shift+X', 'plus:Alt+Shift+D']],
    ['counting keys off', prefs({ quickKeys: false }), active, ['open:Alt+Shift+Z', 'close:Alt+Shift+X']],
  ] as [string, HotkeyPrefs, { active: boolean; recording: boolean }, string[]][])('%s', (_, p, context, keys) => {
    expect(planHotkeys(p, context).keys.map((k) => `${k.action}:${k.key}`)).toEqual(keys);
  });

  it('reports a counting key equal to a key above and registers it once', () => {
    const plan = planHotkeys(prefs({ plusKey: 'Alt+Shift+Z', nextKey: 'Alt+Shift+A' }), active);
    expect(plan.errors).toEqual({
      plus: `Alt + Shift + Z ${DUPLICATE_KEY_MESSAGE}`,
      next: `Alt + Shift + A ${DUPLICATE_KEY_MESSAGE}`,
    });
    expect(plan.errors.plus).toBe('Alt + Shift + Z 和上面的快捷键重复了，换一个。');
    expect(plan.keys.filter((k) => k.key === 'Alt+Shift+Z')).toHaveLength(1);
  });

  it('registers in one chain: a failed slot is reported, the others still work, a later sync wins', async () => {
    const calls: string[] = [];
    let release!: () => void;
    const gate = new Promise<void>((r) => { release = r; });
    const registrar = new HotkeyRegistrar({
      unregisterAll: async () => { calls.push('unregister-all'); },
      register: async (key) => {
        calls.push(key);
        if (key === 'Alt+Shift+X') await gate;
        if (key === 'Alt+Shift+D') throw new Error('快捷键已被别的程序占用');
        if (key === 'Alt+Shift+A') throw new Error('注册失败：全局快捷键需要 X11 桌面');
      },
    });
    const first = registrar.sync(planHotkeys(prefs({ prevKey: '', nextKey: '' }), active));
    const second = registrar.sync(planHotkeys(prefs(), { active: false, recording: false }));
    await new Promise((r) => setTimeout(r, 0));
    expect(calls).toEqual(['unregister-all', 'Alt+Shift+Z', 'Alt+Shift+X']);
    release();
    const outcome = await first;
    expect(outcome.errors).toEqual({
      plus: `Alt + Shift + D ${KEY_TAKEN_MESSAGE}`,
      minus: 'Alt + Shift + A 注册失败：全局快捷键需要 X11 桌面',
    });
    expect(outcome.errors.plus).toBe('Alt + Shift + D 注册失败：可能被别的程序占用了，换一个试试。');
    expect(outcome.registered.map((k) => k.slot)).toEqual(['open', 'close']);
    await second;
    expect(calls.slice(-1)).toEqual(['unregister-all']);
    expect(registrar.actionOf('Alt+Shift+Z')).toBeNull();
  });

  it('drops keys the desktop refused later, after the sync under way, and says which in the toast', async () => {
    let release!: () => void;
    const gate = new Promise<void>((r) => { release = r; });
    const registrar = new HotkeyRegistrar({
      unregisterAll: async () => undefined,
      register: async (key) => { if (key === 'Alt+Shift+S') await gate; },
    });
    const synced = registrar.sync(planHotkeys(prefs(), active));
    // The host's spelling of a key may differ from the page's; keys the page never registered are ignored.
    const dropped = registrar.dropFailed(['Shift+Alt+D', 'Alt+Shift+Z', 'Ctrl+KeyQ'], '全局快捷键被用户取消');
    release();
    await synced;
    expect((await dropped).map((k) => k.slot)).toEqual(['open', 'plus']);
    expect(registrar.actionOf('Alt+Shift+D')).toBeNull();
    expect(registrar.actionOf('Alt+Shift+Z')).toBeNull();
    expect(registrar.actionOf('Alt+Shift+X')).toBe('close');
    expect(registrar.outcome.errors).toEqual({
      open: 'Alt + Shift + Z 全局快捷键被用户取消',
      plus: 'Alt + Shift + D 全局快捷键被用户取消',
    });
    expect(await registrar.dropFailed(['Alt+Shift+D'], '')).toEqual([]);
    expect(shortcutFailedToast(['Alt+Shift+Z', 'Alt+Shift+D'])).toBe('全局快捷键注册失败：Alt + Shift + Z、Alt + Shift + D');
    expect(shortcutFailedToast(['Super+F8'], 'windows')).toBe('全局快捷键注册失败：Win + F8');
  });
});

describe('the hub', () => {
  const slot = (slotSeq: number, version: string, mode: string, pokemonId: number | null, pinnedAt?: number): CounterExtraSlot =>
    ({ slotSeq, version, mode, pokemonId, ...(pinnedAt ? { pinnedAt } : {}) });
  const catalog = { known: (v: string, m: string) => ['sv::egg', 'sv::cooking', 'swsh::fishing'].includes(`${v}::${m}`) };
  const done = (key: string): CounterCardsMap => ({ [key]: { rows: [], goal: { done: true } } });
  const slots = [
    slot(1, 'sv', 'egg', 25),
    slot(2, 'sv', 'egg', 133, 100),
    slot(3, 'swsh', 'fishing', 129),
    slot(4, 'sv', 'egg', null),
    slot(5, 'za', 'wild_zone', 1),
    slot(6, 'sv', 'cooking', 4, 300),
    slot(7, 'sv', 'egg', 7),
  ];

  it('lists in-progress cards with a species and a known game and method: pinned first, newest pin first, then stored order', () => {
    const list = hubCards(slots, done('sv::egg::-7'), catalog);
    expect(list.map((c) => c.key)).toEqual(['sv::cooking::-6', 'sv::egg::-2', 'sv::egg::-1', 'swsh::fishing::-3']);
  });

  it('groups by game and method and picks the shown group', () => {
    const list = hubCards(slots, {}, catalog);
    const groups = hubGroups(list);
    expect(groups.map((g) => `${g.key}×${g.cards.length}`)).toEqual(['sv::cooking×1', 'sv::egg×3', 'swsh::fishing×1']);
    const recent = mostRecentCard(list, [{ version: 'za', mode: 'wild_zone', target: -5, at: 9 }, { version: 'swsh', mode: 'fishing', target: -3, at: 8 }]);
    expect(recent?.key).toBe('swsh::fishing::-3');
    expect(chooseHubGroup(groups, 'sv::egg', recent)?.key).toBe('sv::egg');
    expect(chooseHubGroup(groups, 'bdsp::radar', recent)?.key).toBe('swsh::fishing');
    expect(chooseHubGroup(groups, '', null)?.key).toBe('sv::cooking');
    expect(chooseHubGroup([], '', null)).toBeNull();
  });

  it('says why the hub is empty', () => {
    expect(hubEmptyText([], {}, catalog)).toBe(HUB_EMPTY_NONE);
    expect(hubEmptyText([slot(4, 'sv', 'egg', null), slot(5, 'za', 'wild_zone', 1)], {}, catalog)).toBe(HUB_EMPTY_NONE);
    expect(hubEmptyText([slot(1, 'sv', 'egg', 25)], done('sv::egg::-1'), catalog)).toBe(HUB_EMPTY_ALL_DONE);
    expect(hubEmptyText(slots, {}, catalog)).toBeNull();
  });

  it('switches among the cards of the same game and method, wrapping', () => {
    const list = hubCards(slots, {}, catalog);
    expect(switchBar(list, 'sv::egg::-2', 'sv', 'egg')).toEqual({ prev: 'sv::egg::-7', next: 'sv::egg::-1', position: '1 / 3', groupKey: 'sv::egg' });
    expect(switchBar(list, 'sv::cooking::-6', 'sv', 'cooking')).toMatchObject({ prev: null, next: null, position: '1 / 1' });
    expect(switchBar(list, 'sv::egg::-4', 'sv', 'egg')).toMatchObject({ prev: null, next: null, position: '共3 张' });
  });
});

describe('the menu', () => {
  const state = (over: Partial<BallMenuState['prefs']> = {}, online = false): BallMenuState => ({
    prefs: { obsMode: false, lockPos: false, idleFade: true, alwaysOnTop: true, panelScale: 1, menuSide: 'right', snap: true, snapDistance: 24, ...over },
    online, syncing: false, syncText: '', capture: 'xcomposite',
    tools: [{ key: 'catch-calculator', label: '捕获率计算器', available: true }, { key: 'za-donut', label: 'Z-A 甜甜圈模拟', available: false }],
  });

  it('reads every item back as its action, and only valid actions from another window', () => {
    const doc = new DOMParser().parseFromString(`<div>${menuHtml(state(), false)}</div>`, 'text/html');
    const actions = Array.from(doc.querySelectorAll('[data-ball-menu]')).map((el) => menuActionOfElement(el));
    expect(actions).toEqual([
      { kind: 'mode', obs: false }, { kind: 'mode', obs: true }, { kind: 'hub' }, { kind: 'main' },
      { kind: 'tool', key: 'catch-calculator' }, null,
      { kind: 'toggle', key: 'lockPos' }, { kind: 'toggle', key: 'idleFade' }, { kind: 'toggle', key: 'alwaysOnTop' },
      { kind: 'scale', value: 0.85 }, { kind: 'scale', value: 1 }, { kind: 'scale', value: 1.2 },
      { kind: 'settings' }, { kind: 'exit' },
    ]);
    expect(doc.body.textContent).toContain('Z-A 甜甜圈模拟（暂未开放）');
    expect(doc.body.textContent).not.toContain('立即同步云存档');
    for (const bad of [null, 'exit', { kind: 'scale', value: 2 }, { kind: 'toggle', key: 'snap' }, { kind: 'drop' }]) expect(parseMenuAction(bad)).toBeNull();
  });

  it('names the Linux capture source in OBS mode and disables idle fading there', () => {
    const doc = new DOMParser().parseFromString(`<div>${menuHtml(state({ obsMode: true }, true), true)}</div>`, 'text/html');
    expect(doc.body.textContent).toContain('OBS 窗口捕获 (Xcomposite) 选「卡维尔·计数悬浮球」');
    expect(doc.querySelector<HTMLButtonElement>('[data-key="idleFade"]')?.disabled).toBe(true);
    expect(doc.body.textContent).toContain('再点一次退出软件');
    expect(doc.querySelector('[data-ball-menu="exit"]')?.getAttribute('title')).toBe('联网模式：退出前会先把云存档传完');
    expect(doc.body.textContent).toContain('立即同步云存档');
  });

  it('confirms the exit only with a second click within 3 s', () => {
    let now = 0;
    const exit = new ExitConfirm(() => now);
    expect(exit.click()).toBe(false);
    now = 2999;
    expect(exit.click()).toBe(true);
    expect(exit.click()).toBe(false);
    now = 6000;
    expect(exit.click()).toBe(false);
  });
});

it('keeps the ball 60 px', () => expect(BALL_SIZE).toBe(60));

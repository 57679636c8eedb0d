// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: { message: string; tone: string }[] = [];
vi.mock('../../shared/ui/toast', () => ({
  showToast: (message: string, tone = 'success') => toasts.push({ message, tone }),
}));

import { COUNTER_CARDS_STORAGE_KEY, COUNTER_EXTRA_SLOTS_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { configureCounterStore, counterState, loadCounterStore } from '../counter';
import { renderCounterBoard, resetBoardForTests } from './board-view';
import { onCounterKeyDown } from './keyboard';
import {
  changeCounterMiniRegion,
  counterMiniActive,
  minimizeCounterMiniWindow,
  openCounterMiniWindow,
  resetCounterPanelsForTests,
  miniWindowStartRename,
  startCounterMiniCountEdit,
  startCounterMiniStepEdit,
  toggleCounterMiniEditMode,
} from './panels';
import { toggleCounterCardPinned } from './actions';
import './index';

const UID = '123456';
const CARDS = `${COUNTER_CARDS_STORAGE_KEY}:${UID}`;
const SLOTS = `${COUNTER_EXTRA_SLOTS_STORAGE_KEY}:${UID}`;
const KEY = 'sv::fixed_sl::-1';
const EVIL = '<img src=x onerror="window.__hit=1">';
let storage: MemoryStorage;

function setup(cards: Record<string, unknown>, slots: unknown[]) {
  document.body.innerHTML = `<aside id="counterFilters"></aside>
    <section class="content" id="counterContent"><div data-view-body></div></section>`;
  document.documentElement.dataset.view = 'counter';
  storage = new MemoryStorage({ [CARDS]: JSON.stringify(cards), [SLOTS]: JSON.stringify(slots) });
  configureStorage({ storage });
  loadCounterStore();
  Object.assign(counterState, { counterVersion: 'sv', counterMode: 'fixed_sl', counterCompletionFilter: '', counterQuery: '', counterRegionFilter: '', counterBlankOnly: false });
  resetCounterPanelsForTests();
  resetBoardForTests();
  renderCounterBoard();
  toasts.length = 0;
}

const card = (count: number, extra: Record<string, unknown> = {}) => ({
  rows: [{ id: 'count', label: '次数', count, step: 1 }, { id: 'shiny', label: '闪光', count: 0, step: 1 }],
  ...extra,
});

function shownCounts() {
  const face = document.querySelector(`.counter-face[data-counter-key="${KEY}"] [data-count-for="count"]`)?.textContent;
  const panel = document.querySelector('.counter-mini [data-mini-count="count"]')?.textContent;
  const task = document.querySelector('.counter-taskbar [data-task-count]')?.textContent;
  return { face, panel, task };
}

function press(key: string) {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
  onCounterKeyDown(event);
  return event;
}

beforeEach(() => {
  setStorageScope(UID);
  configureCounterStore({ now: () => 1_700_000_000_000, random: () => 0.5 });
});

describe('a count change that fails to save', () => {
  it('leaves face, panel and taskbar at the stored count and shows the danger toast', () => {
    setup({ [KEY]: card(4) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    const panelKey = openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    minimizeCounterMiniWindow(panelKey);
    const plus = () => document.querySelector<HTMLButtonElement>(`.counter-face[data-counter-key="${KEY}"] [data-face-bump="1"][data-row="count"]`)!;
    plus().click();
    expect(shownCounts()).toEqual({ face: '005', panel: '005', task: '005' });
    storage.failWrites = () => true;
    plus().click();
    expect(shownCounts()).toEqual({ face: '005', panel: '005', task: '005' });
    expect(counterState.counterCards[KEY].rows[0]).toMatchObject({ count: 5 });
    expect(toasts).toEqual([{ message: '计数存档保存失败，请检查存储空间后重试', tone: 'danger' }]);
  });

  it('counts with the keys on the active panel and rolls back a refused key press', () => {
    setup({ [KEY]: card(4) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    expect(press(' ').defaultPrevented).toBe(true);
    press('ArrowRight');
    press('ArrowLeft');
    expect(shownCounts().panel).toBe('005');
    storage.failWrites = () => true;
    press(' ');
    expect(shownCounts()).toMatchObject({ face: '005', panel: '005' });
    expect(toasts.at(-1)?.tone).toBe('danger');
    storage.failWrites = null;
    press('ArrowDown');
    press(' ');
    expect(counterState.counterCards[KEY].rows[1]).toMatchObject({ count: 1 });
  });

  it('ignores keys while idle, in edit mode and with a text field focused', () => {
    setup({ [KEY]: card(4) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    const key = openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    counterMiniActive.idle = true;
    expect(press(' ').defaultPrevented).toBe(false);
    counterMiniActive.idle = false;
    toggleCounterMiniEditMode(key);
    press(' ');
    const field = document.createElement('input');
    document.body.appendChild(field);
    toggleCounterMiniEditMode(key);
    field.focus();
    expect(press(' ').defaultPrevented).toBe(false);
    expect(counterState.counterCards[KEY].rows[0]).toMatchObject({ count: 4 });
  });
});

describe('pinning', () => {
  it('refuses a thirteenth current target and keeps the slots as stored', () => {
    const slots = Array.from({ length: 13 }, (_, i) => ({ slotSeq: i + 1, version: 'sv', mode: 'fixed_sl', pokemonId: i + 1, ...(i < 12 ? { pinnedAt: i + 1 } : {}) }));
    setup({}, slots);
    const before = storage.getItem(SLOTS);
    expect(toggleCounterCardPinned('sv', 'fixed_sl', 13)).toBe(false);
    expect(toasts.at(-1)).toEqual({ message: '当前目标最多 12 个，先删掉 / 移出不要的', tone: 'info' });
    expect(storage.getItem(SLOTS)).toBe(before);
  });
});

describe('stored texts', () => {
  it('are inserted as text on the face and in the panel', () => {
    setup({
      [KEY]: {
        cardName: EVIL.slice(0, 24),
        rows: [
          { id: 'count', label: '次数', count: 1, step: 1 },
          { id: 'shiny', label: '闪光', count: 0, step: 1 },
          { id: 'c-x', label: '<b>x</b>', count: 2, step: 1 },
          { id: 'n-x', type: 'note', text: EVIL },
        ],
      },
    }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    const face = document.querySelector(`.counter-face[data-counter-key="${KEY}"]`)!;
    const panel = document.querySelector('.counter-mini')!;
    expect(face.querySelector('.cf-name')!.textContent).toBe(EVIL.slice(0, 24));
    expect(panel.querySelector('.cm-name')!.textContent).toBe(EVIL.slice(0, 24));
    expect(panel.querySelector('textarea.cm-note')!.textContent).toBe(EVIL);
    expect([...panel.querySelectorAll('.cm-row-label')].map((l) => l.textContent)).toContain('<b>x</b>');
    expect(document.querySelectorAll('img[onerror], b').length).toBe(0);
    expect(face.getAttribute('data-tip')).toContain(EVIL.slice(0, 24));
  });
});

describe('the permutation tracker in a panel', () => {
  it('ticks with Space, undoes with ←, and keeps the count row equal to the ticks', () => {
    const MMO = 'pla::mmo::-1';
    setup({
      [MMO]: {
        rows: [{ id: 'count', label: '次数', count: 0, step: 1 }],
        mmoWave: 9, mmoWave2: 7,
        mmoCombos: [{ id: 'm-a', tail: 2, front: [4, 3], done: [] }, { id: 'm-b', tail: 1, front: [4, 4], done: [] }],
      },
    }, [{ slotSeq: 1, version: 'pla', mode: 'mmo', pokemonId: 25 }]);
    counterState.counterVersion = 'pla';
    counterState.counterMode = 'mmo';
    renderCounterBoard();
    openCounterMiniWindow({ version: 'pla', mode: 'mmo', target: -1 });
    press(' ');
    press(' ');
    press(' ');
    const combos = () => counterState.counterCards[MMO].mmoCombos!.map((c) => [c.done, !!c.folded]);
    expect(combos()).toEqual([[['2', '1G1'], true], [['整组'], true]]);
    expect(counterState.counterCards[MMO].rows[0]).toMatchObject({ count: 3 });
    // Auto-repeat is ignored in the tracker.
    onCounterKeyDown(new KeyboardEvent('keydown', { key: 'ArrowLeft', repeat: true, cancelable: true }));
    expect(counterState.counterCards[MMO].rows[0]).toMatchObject({ count: 3 });
    press('ArrowLeft');
    expect(combos()).toEqual([[['2', '1G1'], true], [[], false]]);
    expect(counterState.counterCards[MMO].rows[0]).toMatchObject({ count: 2 });
    expect(document.querySelector('.cm-quick')!.textContent).toContain('下一个 整组');
  });
});

describe('the panel picture', () => {
  it('cycles the picture mode on click and opens the picker after a 480 ms hold', () => {
    vi.useFakeTimers();
    try {
      setup({ [KEY]: card(0) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
      openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
      const thumb = () => document.querySelector<HTMLElement>('.counter-mini [data-mini-action="picture"]')!;
      thumb().click();
      expect(counterState.counterCards[KEY].imageMode).toBe('shiny');
      thumb().dispatchEvent(new Event('pointerdown', { bubbles: true }));
      vi.advanceTimersByTime(479);
      expect(document.querySelector('.cm-thumb-picker')).toBeNull();
      vi.advanceTimersByTime(1);
      expect(document.querySelector('.cm-thumb-picker')).not.toBeNull();
      thumb().click(); // the click that ends the hold does not cycle
      expect(counterState.counterCards[KEY].imageMode).toBe('shiny');
      document.querySelector<HTMLElement>('[data-thumb-mode="sprite"][data-thumb-form="0"]')!.click();
      expect(counterState.counterCards[KEY].imageMode).toBe('sprite');
      expect(document.querySelector('.cm-thumb-picker')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the goal row', () => {
  it('saves the goal text (8 characters) and the total time with its unit', () => {
    setup({ [KEY]: card(0) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    const text = document.querySelector<HTMLInputElement>('.counter-mini [data-mini-goal-text]')!;
    text.value = '一二三四五六七八九十';
    text.dispatchEvent(new Event('change', { bubbles: true }));
    const time = document.querySelector<HTMLInputElement>('.counter-mini [data-mini-duration]')!;
    time.value = '1500';
    time.dispatchEvent(new Event('change', { bubbles: true }));
    document.querySelector<HTMLElement>('.counter-mini [data-mini-action="duration-unit"]')!.click();
    expect(counterState.counterCards[KEY].goal).toEqual({ text: '一二三四五六七八', duration: { value: 999, unit: 'h' } });
    expect(document.querySelector(`.counter-face[data-counter-key="${KEY}"] .cf-mode`)!.textContent).toContain('999h');
  });
});

describe('a place change that fails to save', () => {
  it('leaves the panel on the stored place and shows the danger toast', () => {
    setup({ [KEY]: card(0) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    const key = openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    const sub = () => document.querySelector('.counter-mini .cm-sub')!.textContent;
    const stored = sub();
    storage.failWrites = () => true;
    changeCounterMiniRegion(key, 'grp_sv_dalianghuodong');
    expect(counterState.counterCards[KEY].regionKey).toBeUndefined();
    expect(toasts.at(-1)?.tone).toBe('danger');
    toggleCounterMiniEditMode(key); // any later redraw of the panel
    expect(sub()).toBe(stored);
    storage.failWrites = null;
    changeCounterMiniRegion(key, 'grp_sv_dalianghuodong');
    expect(counterState.counterCards[KEY].regionKey).toBe('grp_sv_dalianghuodong');
    toggleCounterMiniEditMode(key);
    expect(sub()).not.toBe(stored);
  });
});

describe('a goal field whose save fails', () => {
  it.each([
    ['goal text', '[data-mini-goal-text]', '闪光', ''],
    ['total time', '[data-mini-duration]', '30', ''],
  ])('shows the stored %s again while the field keeps the focus', (_name, selector, typed, stored) => {
    setup({ [KEY]: card(0) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    const field = () => document.querySelector<HTMLInputElement>(`.counter-mini ${selector}`)!;
    field().focus();
    storage.failWrites = () => true;
    field().value = typed;
    field().dispatchEvent(new Event('change', { bubbles: true }));
    expect(counterState.counterCards[KEY].goal).toBeUndefined();
    expect(toasts.at(-1)?.tone).toBe('danger');
    expect(field().value).toBe(stored);
  });
});

describe('a note whose save fails', () => {
  it("shows the stored note again, with only the store's danger toast", () => {
    setup({ [KEY]: { ...card(0), rows: [...card(0).rows, { id: 'n-1', type: 'note', text: '旧备注' }] } }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    const note = () => document.querySelector<HTMLTextAreaElement>('.counter-mini textarea.cm-note')!;
    storage.failWrites = () => true;
    note().value = '新备注';
    note().dispatchEvent(new Event('change', { bubbles: true }));
    expect(toasts).toEqual([{ message: '计数存档保存失败，请检查存储空间后重试', tone: 'danger' }]);
    expect(note().value).toBe('旧备注');
  });
});

describe('the panel\'s 期望 button', () => {
  it.each([
    ['names the odds tool it opens', 'fixed_sl', 25, '期望 · 朱紫证章查询', false],
    ['is disabled with the refusal as its title', 'egg', 25, '期望', true],
  ])('%s', (_case, mode, pokemonId, text, disabled) => {
    const key = `sv::${mode}::-1`;
    setup({ [key]: mode === 'egg' ? { rows: [{ id: 'eggbox', label: '箱数', count: 0, step: 1 }] } : card(3) }, [{ slotSeq: 1, version: 'sv', mode, pokemonId }]);
    counterState.counterMode = mode;
    openCounterMiniWindow({ version: 'sv', mode, target: -1 });
    const button = document.querySelector<HTMLButtonElement>('.counter-mini [data-mini-odds]')!;
    expect(button.textContent).toBe(text);
    expect(button.disabled).toBe(disabled);
    expect(button.title).toBe(disabled ? '当前计数类型不适用期望估算' : '打开「朱紫证章查询」，带入这张卡的次数');
  });
});

describe('the board\'s filter chips', () => {
  it('mark exactly the chosen game, mode and completion chips as pressed', () => {
    setup({ [KEY]: card(1) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    const pressed = [...document.querySelectorAll<HTMLElement>('#counterFilters .chip[aria-pressed="true"]')].map((c) => c.textContent?.trim());
    expect(pressed).toEqual(['NS', '朱紫图鉴', expect.stringContaining('定点SL'), '全部']);
    expect([...document.querySelectorAll('#counterFilters .chip')].every((c) => c.classList.contains('active') === (c.getAttribute('aria-pressed') === 'true'))).toBe(true);
  });
});

describe('renaming a row in a panel', () => {
  it('says that a long name was cut, and shows the new name in the panel and on the card at once', () => {
    const rows = [...card(1).rows, { id: 'c-free', label: '自定义1', count: 2, step: 1 }];
    setup({ [KEY]: { rows } }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    const panelKey = openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    toggleCounterMiniEditMode(panelKey);
    miniWindowStartRename(panelKey, 'c-free');
    const input = document.querySelector<HTMLInputElement>('.counter-mini .cm-inline-input')!;
    input.value = '稀有闪光次数';
    input.dispatchEvent(new Event('input', { bubbles: true }));
    expect(input.value).toBe('稀有闪光');
    expect(document.querySelector<HTMLElement>('.counter-mini .cm-inline-note')).toMatchObject({ hidden: false, textContent: '行名最多 4 个字，多出的已去掉' });
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    expect(counterState.counterCards[KEY].rows.find((r) => r.id === 'c-free')).toMatchObject({ label: '稀有闪光' });
    expect(document.querySelector('.counter-mini .cm-row[data-row="c-free"] .cm-row-label')?.textContent).toBe('稀有闪光');
    expect(document.querySelector('.counter-mini .cm-inline-input, .counter-mini .cm-inline-note')).toBeNull();
  });
});

describe('the panel fields say what they changed', () => {
  const type = (selector: string, value: string) => {
    const field = document.querySelector<HTMLInputElement | HTMLTextAreaElement>(selector)!;
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    return field;
  };
  it.each([
    ['.counter-mini [data-mini-goal-text]', '一二三四五六七八九十', '一二三四五六七八', '目标最多 8 个字，多出的已去掉'],
    ['.counter-mini [data-mini-duration]', '-30', '0', '用时不能是负数，已改成 0'],
    ['.counter-mini [data-mini-duration]', '1500', '999', '用时只能是 0–999，已改成 999'],
    ['.counter-mini [data-note="n-1"]', '备'.repeat(210), '备'.repeat(200), '备注最多 200 个字，多出的已去掉'],
    ['.counter-mini [data-mini-goal-text]', '闪光', '闪光', ''],
  ])('%s: "%s" keeps "%s"', (selector, typed, kept, said) => {
    setup({ [KEY]: { rows: [...card(1).rows, { id: 'n-1', type: 'note', text: '' }] } }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    const field = type(selector, typed);
    expect(field.value).toBe(kept);
    const line = field.nextElementSibling as HTMLElement;
    expect({ hidden: line.hidden, text: line.textContent }).toEqual({ hidden: !said, text: said });
  });

  it('the count field drops what is not a digit and says so', () => {
    setup({ [KEY]: card(1) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    const panelKey = openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    startCounterMiniCountEdit(panelKey, 'count');
    const input = type('.counter-mini .cm-inline-input', '1,234567');
    expect(input.value).toBe('12345');
    expect(document.querySelector('.counter-mini .cm-inline-note')?.textContent).toBe('最多 5 位数字，多出的已去掉');
    type('.counter-mini .cm-inline-input', '-12');
    expect(document.querySelector('.counter-mini .cm-inline-note')?.textContent).toBe('只能填数字，其他字符已去掉');
  });

  it('the step field says that a step of 0 counts as 1', () => {
    setup({ [KEY]: card(1) }, [{ slotSeq: 1, version: 'sv', mode: 'fixed_sl', pokemonId: 25 }]);
    const panelKey = openCounterMiniWindow({ version: 'sv', mode: 'fixed_sl', target: -1 });
    toggleCounterMiniEditMode(panelKey);
    startCounterMiniStepEdit(panelKey, 'count');
    type('.counter-mini .cm-inline-input', '0');
    expect(document.querySelector<HTMLElement>('.counter-mini .cm-inline-note')).toMatchObject({ hidden: false, textContent: '步长最少是 1，保存时按 1 计' });
    type('.counter-mini .cm-inline-input', '5');
    expect(document.querySelector<HTMLElement>('.counter-mini .cm-inline-note')!.hidden).toBe(true);
  });
});

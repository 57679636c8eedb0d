// @vitest-environment jsdom
// The board draws its grid a page at a time and keeps the drawn pages on a
// redraw, where only the faces that changed are made anew.
import { afterEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../shared/ui/toast', () => ({ showToast: () => undefined }));

import { COUNTER_CARDS_STORAGE_KEY, COUNTER_EXTRA_SLOTS_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { counterState, loadCounterStore } from '../counter';
import { BOARD_PAGE_SIZE, boardFirstPage, patchCounterFaceCounts, renderCounterBoard, renderCounterFace, resetBoardForTests } from './board-view';
import { resetCounterPanelsForTests } from './panels';
import './board';

const UID = '123456';
// jsdom's window is 1024 wide: three rows of three.
const BOARD_FIRST_PAGE = boardFirstPage(1024);
// Three pages: the first, one more, and a short last one.
const CARDS = BOARD_FIRST_PAGE + BOARD_PAGE_SIZE + 30;

/** An IntersectionObserver whose "the end came into reach" the test triggers. */
class ReachObserver {
  static last: ReachObserver | null = null;
  targets: Element[] = [];
  constructor(private readonly callback: IntersectionObserverCallback) { ReachObserver.last = this; }
  observe(target: Element) { this.targets.push(target); }
  unobserve(target: Element) { this.targets = this.targets.filter((t) => t !== target); }
  disconnect() { this.targets = []; }
  reach() {
    const entries = this.targets.map((target) => ({ target, isIntersecting: true }) as unknown as IntersectionObserverEntry);
    this.callback(entries, this as unknown as IntersectionObserver);
  }
}

function setup() {
  vi.stubGlobal('IntersectionObserver', ReachObserver);
  document.body.innerHTML = `<aside id="counterFilters"></aside>
    <section class="content" id="counterContent"><div data-view-body></div></section>`;
  document.documentElement.dataset.view = 'counter';
  const cards: Record<string, unknown> = {};
  const slots: unknown[] = [];
  for (let i = 1; i <= CARDS; i += 1) {
    cards[`sv::fixed_sl::-${i}`] = { rows: [{ id: 'count', label: '次数', count: i, step: 1 }] };
    slots.push({ slotSeq: i, version: 'sv', mode: 'fixed_sl', pokemonId: i });
  }
  configureStorage({ storage: new MemoryStorage({
    [`${COUNTER_CARDS_STORAGE_KEY}:${UID}`]: JSON.stringify(cards),
    [`${COUNTER_EXTRA_SLOTS_STORAGE_KEY}:${UID}`]: JSON.stringify(slots),
  }) });
  setStorageScope(UID);
  loadCounterStore();
  Object.assign(counterState, { counterVersion: 'sv', counterMode: 'fixed_sl', counterCompletionFilter: '', counterQuery: '', counterRegionFilter: '', counterBlankOnly: false });
  resetCounterPanelsForTests();
  resetBoardForTests();
  renderCounterBoard();
}

const faces = () => document.querySelectorAll('#counterContent .counter-face').length;

afterEach(() => vi.unstubAllGlobals());

describe('the board grid in pages', () => {
  it.each([[1536, 15], [1920, 21], [1024, 9], [3840, 30]])('the first page at a layout %i wide holds three rows: %i faces', (width, faces) => {
    expect(boardFirstPage(width)).toBe(faces);
  });

  it('draws the first page at once and the next ones as the end comes into reach', () => {
    setup();
    expect(faces()).toBe(BOARD_FIRST_PAGE);
    ReachObserver.last!.reach();
    expect(faces()).toBe(BOARD_FIRST_PAGE + BOARD_PAGE_SIZE);
    ReachObserver.last!.reach();
    expect(faces()).toBe(CARDS);
    expect(document.querySelector('.counter-grid-more')).toBeNull();
  });

  it('keeps the drawn pages on a redraw of the same board and starts again on another', () => {
    setup();
    ReachObserver.last!.reach();
    renderCounterBoard();
    expect(faces()).toBe(BOARD_FIRST_PAGE + BOARD_PAGE_SIZE);
    counterState.counterQuery = '1';
    renderCounterBoard();
    expect(faces()).toBeLessThanOrEqual(BOARD_FIRST_PAGE);
  });

  it('a redraw of the same board makes anew only the faces that changed, in their places', () => {
    setup();
    const before = [...document.querySelectorAll('#counterContent .counter-face')];
    const bar = document.getElementById('counterFilters')!.firstElementChild;
    const marker = document.querySelector('.counter-grid-more');
    (counterState.counterCards['sv::fixed_sl::-2'].rows[0] as { count: number }).count = 777;
    renderCounterBoard();
    const after = [...document.querySelectorAll('#counterContent .counter-face')];
    expect(after).toHaveLength(before.length);
    expect(after.filter((el, i) => el !== before[i]).map((el) => (el as HTMLElement).dataset.counterKey)).toEqual(['sv::fixed_sl::-2']);
    expect(after[1].querySelector('[data-count-for="count"]')?.textContent).toBe('777');
    expect(document.getElementById('counterFilters')!.firstElementChild).toBe(bar);
    expect(document.querySelector('#counterContent .counter-grid')!.lastElementChild).toBe(marker);
  });

  it('a face redrawn alone is the one the next board redraw keeps', () => {
    setup();
    (counterState.counterCards['sv::fixed_sl::-3'].rows[0] as { count: number }).count = 555;
    renderCounterFace('sv', 'fixed_sl', -3);
    const face = document.querySelector('.counter-face[data-counter-key="sv::fixed_sl::-3"]');
    renderCounterBoard();
    expect(document.querySelector('.counter-face[data-counter-key="sv::fixed_sl::-3"]')).toBe(face);
    expect(document.querySelectorAll('.counter-face[data-counter-key="sv::fixed_sl::-3"]')).toHaveLength(1);
    expect(face?.querySelector('[data-count-for="count"]')?.textContent).toBe('555');
  });

  it('leaves a face that is not drawn yet alone and draws it with the current count later', () => {
    setup();
    const last = `sv::fixed_sl::-${CARDS}`;
    (counterState.counterCards[last].rows[0] as { count: number }).count = 4321;
    expect(() => patchCounterFaceCounts('sv', 'fixed_sl', -CARDS)).not.toThrow();
    ReachObserver.last!.reach();
    ReachObserver.last!.reach();
    expect(document.querySelector(`.counter-face[data-counter-key="${last}"] [data-count-for="count"]`)?.textContent).toBe('4321');
  });
});

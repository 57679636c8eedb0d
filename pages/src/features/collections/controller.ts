// One controller for the six collection views: the filter bar (drawn from the view's
// state), the loading, nothing-found and loading-failure states with a retry, the grid
// drawn 72 cards at a time, and the card clicks that open a detail.

import { bindFilterFolds } from '../../app/filter-folds';
import { activeView, type ViewName } from '../../app/views';
import { escapeHtml } from '../../shared/ui/escape';
import { emptyHtml, failureHtml, filterHost, frameThrottle, loadingHtml, sectionParts } from '../pokedex/kit';

export const COLLECTION_PAGE = 72;

/** How a dataset load ended: loaded (maybe with no records) or failed. */
export type LoadState = 'ready' | 'failed';

export interface CollectionDefinition<T> {
  view: ViewName;
  barId: string;
  contentId: string;
  texts: { loading: string; failed: string; empty: string };
  /** Reads the view's datasets (again after a failure). */
  load(): Promise<LoadState>;
  /** The filter bar's markup for the current state. */
  filters(): string;
  /** A chip, select or search box changed; answers whether the list must be drawn again. */
  apply(control: { kind: 'chip' | 'input' | 'select'; name: string; value: string }): boolean;
  reset(): void;
  /** The records that pass the filters, in order. */
  items(): T[];
  card(item: T): string;
  /** The card's key (data-item) and how a key opens its detail. */
  keyOf(item: T): string;
  open(key: string): void;
  /** The statistics strip above the grid. */
  head?(items: readonly T[]): string;
  /** A line above the grid (for example that a list is incomplete). */
  note?(): string;
  /** The grid's class (ball-grid …). */
  gridClass: string;
}

export interface CollectionController {
  refresh(section: HTMLElement): Promise<void>;
  /** Draws the grid again (filters changed elsewhere, a favourite changed). */
  redraw(): void;
  state(): LoadState | 'loading' | 'idle';
  /** Forgets the load (test hook). */
  reset(): void;
}

export function mountCollection<T>(definition: CollectionDefinition<T>): CollectionController {
  let status: LoadState | 'loading' | 'idle' = 'idle';
  let visible = COLLECTION_PAGE;
  let list: T[] = [];
  let loading: Promise<LoadState> | null = null;

  const section = () => document.getElementById(definition.contentId);

  function drawFilters(): void {
    const host = filterHost(definition.barId);
    if (!host) return;
    host.innerHTML = definition.filters();
    bindFilterFolds(host);
    if (host.dataset.bound) return;
    host.dataset.bound = '1';
    host.addEventListener('click', (event) => {
      const target = event.target as HTMLElement;
      if (target.closest('[data-action="reset"]')) {
        definition.reset();
        filtersChanged(true);
        return;
      }
      const chip = target.closest<HTMLElement>('[data-chip]');
      if (chip && definition.apply({ kind: 'chip', name: chip.dataset.chip ?? '', value: chip.dataset.value ?? '' })) filtersChanged(true);
    });
    const typed = frameThrottle(() => filtersChanged(false));
    host.addEventListener('input', (event) => {
      const input = event.target as HTMLInputElement;
      if (input.type !== 'search') return;
      if (definition.apply({ kind: 'input', name: input.id, value: input.value })) typed();
    });
    host.addEventListener('change', (event) => {
      const select = event.target as HTMLSelectElement;
      if (select.tagName !== 'SELECT') return;
      if (definition.apply({ kind: 'select', name: select.id, value: select.value })) filtersChanged(true);
    });
  }

  /** A filter changed: the list from the first page; the bar is drawn again unless the user is typing in it. */
  function filtersChanged(redrawBar: boolean): void {
    visible = COLLECTION_PAGE;
    if (redrawBar) drawFilters();
    redraw();
  }

  function cards(from: number, to: number): string {
    return list.slice(from, to).map((item) => definition.card(item)).join('');
  }

  function drawGrid(target: HTMLElement): void {
    const { body, head } = sectionParts(target);
    list = definition.items();
    if (head) head.innerHTML = definition.head ? definition.head(list) : `<span class="dex-count"><b>${list.length}</b> 条</span>`;
    const note = definition.note?.() ?? '';
    if (!list.length) {
      body.innerHTML = `${note}${emptyHtml(definition.texts.empty)}`;
      return;
    }
    const shown = Math.min(visible, list.length);
    body.innerHTML = `${note}<div class="${definition.gridClass} dex-grid" data-collection-grid>${cards(0, shown)}</div>
      <div class="dex-load-more-row"><button type="button" class="dex-load-more" data-action="more"${shown >= list.length ? ' hidden' : ''}>加载更多</button><span class="dex-shown">已显示 ${shown} / ${list.length}</span></div>`;
  }

  function more(target: HTMLElement): void {
    const grid = target.querySelector<HTMLElement>('[data-collection-grid]');
    if (!grid || visible >= list.length) return;
    const from = visible;
    visible = Math.min(list.length, visible + COLLECTION_PAGE);
    grid.insertAdjacentHTML('beforeend', cards(from, visible));
    const button = target.querySelector<HTMLElement>('[data-action="more"]');
    if (button) button.hidden = visible >= list.length;
    const count = target.querySelector<HTMLElement>('.dex-shown');
    if (count) count.textContent = `已显示 ${visible} / ${list.length}`;
  }

  function bind(target: HTMLElement): void {
    if (target.dataset.collectionBound) return;
    target.dataset.collectionBound = '1';
    target.addEventListener('click', (event) => {
      const el = event.target as HTMLElement;
      if (el.closest('[data-action="retry"]')) {
        void refresh(target);
        return;
      }
      if (el.closest('[data-action="more"]')) {
        more(target);
        return;
      }
      const card = el.closest<HTMLElement>('[data-item]');
      if (card && target.contains(card)) definition.open(card.dataset.item ?? '');
    });
    target.addEventListener('scroll', frameThrottle(() => {
      if (activeView() !== definition.view) return;
      const button = target.querySelector<HTMLElement>('[data-action="more"]');
      if (button && !button.hidden && target.scrollTop + target.clientHeight >= target.scrollHeight - 360) more(target);
    }), { passive: true });
  }

  function redraw(): void {
    const target = section();
    if (!target || status !== 'ready' || activeView() !== definition.view) return;
    drawGrid(target);
  }

  async function refresh(target: HTMLElement): Promise<void> {
    bind(target);
    const { body, head } = sectionParts(target);
    if (status !== 'ready') {
      status = 'loading';
      if (head) head.innerHTML = '';
      body.innerHTML = loadingHtml(definition.texts.loading);
      loading ??= definition.load().catch((error) => {
        console.warn(`[collections] ${definition.view} 资料读取失败`, error);
        return 'failed' as LoadState;
      });
      const result = await loading;
      loading = null;
      status = result;
    }
    drawFilters();
    if (activeView() !== definition.view) return;
    if (status === 'failed') {
      if (head) head.innerHTML = '';
      body.innerHTML = failureHtml(definition.texts.failed);
      return;
    }
    drawGrid(target);
  }

  return {
    refresh, redraw, state: () => status,
    reset() {
      status = 'idle';
      loading = null;
      visible = COLLECTION_PAGE;
    },
  };
}

/** The "来源：…" line of a detail, as text. */
export function sourceLine(text: string): string {
  return `<p class="dex-source">${escapeHtml(text)}</p>`;
}

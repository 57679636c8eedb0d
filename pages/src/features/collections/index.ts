// Entry of the six collection views (balls, items, TMs, distributions, ribbons, marks):
// registers them and opens their records for the global search. The views' code loads
// on the first entry of one of them or the first record opened from the search (a chunk
// that cannot load is reported and tried again the next time).

import { registerOpenHandler } from '../../app/quick-nav/sources';
import { activeView, type ViewName } from '../../app/views';
import { registerView } from '../../app/views';
import { getDataLookups } from '../../shared/data/lookups';
import { showToast } from '../../shared/ui/toast';
import { FAVORITES_CHANGED_EVENT } from '../custom-cards/favorites';
import { loadEventViews, loadItemViews } from './data';

type CollectionViews = typeof import('./views');

export const COLLECTIONS_LOAD_FAILED_TEXT = '收藏图鉴没能载入，请重试';

let views: CollectionViews | null = null;
let loading: Promise<CollectionViews> | null = null;

/** The views' code; loaded once (a failed load may be tried again). */
export function loadCollectionViews(): Promise<CollectionViews> {
  loading ??= import('./views').then((loaded) => (views = loaded), (error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

function withViews(use: (loaded: CollectionViews) => unknown): void {
  if (views) {
    use(views);
    return;
  }
  loadCollectionViews().then(use, (error: unknown) => {
    console.warn('[collections] 收藏图鉴代码载入失败', error);
    showToast(COLLECTIONS_LOAD_FAILED_TEXT, 'danger');
  });
}

export function openBallDetail(id: number): boolean {
  if (!getDataLookups().ballById.has(id)) return false;
  withViews((loaded) => loaded.openBallDetail(id));
  return true;
}

export function openRibbonDetail(id: number): boolean {
  if (!getDataLookups().ribbonById.has(id)) return false;
  withViews((loaded) => loaded.openRibbonDetail(id));
  return true;
}

export function openMarkDetail(id: number): boolean {
  if (!getDataLookups().markById.has(id)) return false;
  withViews((loaded) => loaded.openMarkDetail(id));
  return true;
}

const VIEWS: [ViewName, string][] = [
  ['balls', 'balls'], ['items', 'items'], ['tms', ''], ['events', ''], ['ribbons', 'ribbons'], ['marks', 'marks'],
];

for (const [name] of VIEWS) {
  registerView(name, {
    refresh: (section) => (views ? views.COLLECTION_VIEWS[name].refresh(section) : loadCollectionViews().then((loaded) => loaded.COLLECTION_VIEWS[name].refresh(section))),
  });
}

registerOpenHandler('ball', (target) => openBallDetail(Number(target.id)));
registerOpenHandler('ribbon', (target) => openRibbonDetail(Number(target.id)));
registerOpenHandler('mark', (target) => openMarkDetail(Number(target.id)));
registerOpenHandler('item', (target) => {
  const kind = target.kind === 'key' ? 'key' : 'held';
  withViews((loaded) => {
    loaded.setItemKind(kind);
    void loadItemViews().then((state) => {
      if (state !== 'ready') return;
      loaded.itemView.redraw();
      loaded.openItemDetail(kind, String(target.id));
    });
  });
  return true;
});
registerOpenHandler('event', (target) => {
  withViews((loaded) => {
    void loadEventViews().then((state) => {
      if (state === 'ready') loaded.openEventDetail(String(target.id));
    });
  });
  return true;
});

if (typeof window !== 'undefined') {
  window.addEventListener(FAVORITES_CHANGED_EVENT, (event) => {
    const scope = (event as CustomEvent<{ scope?: string }>).detail?.scope ?? '';
    // Before the views' code is in, none of them is drawn.
    for (const [name, favScope] of VIEWS) if (favScope === scope && activeView() === name) views?.COLLECTION_VIEWS[name].redraw();
  });
}

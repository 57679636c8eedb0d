// Entry of the six collection views (balls, items, TMs, distributions, ribbons, marks):
// registers them and opens their records for the global search.

import { registerOpenHandler } from '../../app/quick-nav/sources';
import { activeView, type ViewName } from '../../app/views';
import { registerView } from '../../app/views';
import { FAVORITES_CHANGED_EVENT } from '../custom-cards/favorites';
import { formIndexOfSlug, openMoveLookup, openPokedexDetail } from '../pokedex';
import { ballView, openBallDetail } from './balls';
import type { CollectionController } from './controller';
import { loadEventViews, loadItemViews } from './data';
import { eventView, openEventDetail, setEventSpeciesOpener } from './events';
import { itemView, openItemDetail, setItemKind, setItemSpeciesOpener } from './items';
import { markView, openMarkDetail, openRibbonDetail, ribbonView } from './ribbons-marks';
import { setTmMoveOpener, tmView } from './tms';

export { openBallDetail, openItemDetail, openEventDetail, openRibbonDetail, openMarkDetail };

const VIEWS: [ViewName, CollectionController, string][] = [
  ['balls', ballView, 'balls'], ['items', itemView, 'items'], ['tms', tmView, ''], ['events', eventView, ''],
  ['ribbons', ribbonView, 'ribbons'], ['marks', markView, 'marks'],
];

for (const [name, view] of VIEWS) registerView(name, { refresh: (section) => view.refresh(section) });

setItemSpeciesOpener((id) => openPokedexDetail(id, 0));
setEventSpeciesOpener((id, formName) => openPokedexDetail(id, formIndexOfSlug(id, formName)));
setTmMoveOpener((moveId) => void openMoveLookup(moveId));

registerOpenHandler('ball', (target) => openBallDetail(Number(target.id)));
registerOpenHandler('ribbon', (target) => openRibbonDetail(Number(target.id)));
registerOpenHandler('mark', (target) => openMarkDetail(Number(target.id)));
registerOpenHandler('item', (target) => {
  const kind = target.kind === 'key' ? 'key' : 'held';
  setItemKind(kind);
  void loadItemViews().then((state) => {
    if (state !== 'ready') return;
    itemView.redraw();
    openItemDetail(kind, String(target.id));
  });
  return true;
});
registerOpenHandler('event', (target) => {
  void loadEventViews().then((state) => {
    if (state === 'ready') openEventDetail(String(target.id));
  });
  return true;
});

if (typeof window !== 'undefined') {
  window.addEventListener(FAVORITES_CHANGED_EVENT, (event) => {
    const scope = (event as CustomEvent<{ scope?: string }>).detail?.scope ?? '';
    for (const [name, view, favScope] of VIEWS) if (favScope === scope && activeView() === name) view.redraw();
  });
}

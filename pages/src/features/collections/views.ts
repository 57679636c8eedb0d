// The six collection views' code, loaded by the entry on the first entry of
// one of them or the first record opened from the global search. It wires the
// views' species and move links to the Pokédex when it arrives.

import { formIndexOfSlug, openMoveLookup, openPokedexDetail } from '../pokedex';
import { ballView } from './balls';
import type { CollectionController } from './controller';
import { eventView, setEventSpeciesOpener } from './events';
import { itemView, setItemSpeciesOpener } from './items';
import { markView, ribbonView } from './ribbons-marks';
import { setTmMoveOpener, tmView } from './tms';

export { openBallDetail } from './balls';
export { openEventDetail } from './events';
export { openItemDetail, setItemKind } from './items';
export { openMarkDetail, openRibbonDetail } from './ribbons-marks';
export { itemView };

export const COLLECTION_VIEWS: Readonly<Record<string, CollectionController>> = {
  balls: ballView, items: itemView, tms: tmView, events: eventView, ribbons: ribbonView, marks: markView,
};

setItemSpeciesOpener((id) => openPokedexDetail(id, 0));
setEventSpeciesOpener((id, formName) => openPokedexDetail(id, formIndexOfSlug(id, formName)));
setTmMoveOpener((moveId) => void openMoveLookup(moveId));

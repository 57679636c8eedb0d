// The counter board's code as one piece, loaded when the board is first needed
// (the 计数 view, a card opened from elsewhere): the grid, the card panels, the
// record dialog and the counting keys, wired to each other on load.

import { activeView } from '../../app/views';
import { counterCardOdds } from '../shiny-odds/engine';
import { readSavedOdds } from '../shiny-odds/saved';
import { redrawCounterTrashPanel } from '../counter';
import { setBoardRedraw } from './actions';
import { openCard, patchCounterFaceCounts, renderCounterBoard, renderCounterFace, setBoardHooks } from './board-view';
import { setCounterOddsProvider } from './completion';
import { bindCounterKeys } from './keyboard';
import {
  bindCounterIdle,
  closeCounterMiniWindowsForKey,
  rerenderAllCounterMiniWindows,
  rerenderCounterMiniWindowsForTarget,
  setPanelHooks,
} from './panels';
import { openRecordDialog, setRecordRedraw } from './record-dialog';

export { renderCounterBoard, openCard, closeCounterMiniWindowsForKey };

// The board's named operations, for whoever has the board loaded.
export * from './panels';
export {
  toggleCounterCardPinned, toggleCounterGoalDone, counterReadOnly, setCounterReadOnly, moveCounterCardInGroup, setCounterCardGroupPrimary,
} from './actions';
export { onCounterRecorded, setCounterOddsProvider } from './completion';
export {
  counterCardDescriptors,
  counterBlankSlots,
  allCounterBlankSlots,
  counterGroupDescriptors,
  groupedCounterCardDescriptors,
  counterDescriptorRegion,
} from './descriptors';
export { counterCardGroupKey, counterSlotPinnable, normalizeCounterGroupPins } from './pins';

function redrawCard(version: string, mode: string, target: number): void {
  renderCounterFace(version, mode, target);
  rerenderCounterMiniWindowsForTarget(version, mode, target);
}

/** The board (when shown), every open panel and the bin. */
export function redrawBoard(): void {
  if (activeView() === 'counter') renderCounterBoard();
  rerenderAllCounterMiniWindows();
  redrawCounterTrashPanel();
}

setBoardRedraw({ card: redrawCard, board: redrawBoard, openRecord: openRecordDialog });
setBoardHooks({ openRecord: openRecordDialog });
setPanelHooks({ face: renderCounterFace, patchFace: patchCounterFaceCounts, board: redrawBoard, openRecord: openRecordDialog });
setRecordRedraw(redrawCard);
setCounterOddsProvider((version, mode, rowId) => counterCardOdds(version, mode, rowId, readSavedOdds()));

if (typeof window !== 'undefined') {
  bindCounterKeys(window);
  bindCounterIdle(document);
}

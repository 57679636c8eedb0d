// Entry of the counter board: registers the "计数" view, wires the counter
// store's hooks, the counting keys, the odds at completion and the record
// dialog. Other features (the floating ball, goals) import from here.

import { registerStartupTask } from '../../app/startup';
import { activeView, registerView, switchView } from '../../app/views';
import { counterCardOdds } from '../shiny-odds/engine';
import { readSavedOdds } from '../shiny-odds/saved';
import { counterState, redrawCounterTrashPanel, setCounterHooks } from '../counter';
import { setBoardRedraw } from './actions';
import { applyRememberedBoard, openCard, patchCounterFaceCounts, renderCounterBoard, renderCounterFace, setBoardHooks } from './board-view';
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
import { speciesNameZh } from './species';

export * from './panels';
export { renderCounterBoard } from './board-view';
export {
  toggleCounterCardPinned, toggleCounterGoalDone, counterReadOnly, setCounterReadOnly, moveCounterCardInGroup, setCounterCardGroupPrimary,
} from './actions';
export { setCounterOddsProvider, onCounterRecorded } from './completion';
export {
  counterCardDescriptors,
  counterBlankSlots,
  allCounterBlankSlots,
  counterGroupDescriptors,
  groupedCounterCardDescriptors,
  counterDescriptorRegion,
} from './descriptors';
export { counterCardGroupKey, counterSlotPinnable, normalizeCounterGroupPins } from './pins';
export { COUNTER_BALL_KEY_HELP } from './keys';

function redrawCard(version: string, mode: string, target: number): void {
  renderCounterFace(version, mode, target);
  rerenderCounterMiniWindowsForTarget(version, mode, target);
}

function redrawAll(): void {
  if (activeView() === 'counter') renderCounterBoard();
  rerenderAllCounterMiniWindows();
  redrawCounterTrashPanel();
}

function openCardFromElsewhere(version: string, mode: string, target: number): void {
  counterState.counterVersion = version;
  counterState.counterMode = mode;
  if (activeView() !== 'counter') switchView('counter');
  else renderCounterBoard();
  openCard({ version, mode, target });
}

setBoardRedraw({ card: redrawCard, board: redrawAll, openRecord: openRecordDialog });
setBoardHooks({ openRecord: openRecordDialog });
setPanelHooks({ face: renderCounterFace, patchFace: patchCounterFaceCounts, board: redrawAll, openRecord: openRecordDialog, ballEntry: null });
setRecordRedraw(redrawCard);
setCounterOddsProvider((version, mode, rowId) => counterCardOdds(version, mode, rowId, readSavedOdds()));

registerView('counter', { refresh: () => renderCounterBoard() });

registerStartupTask(
  'counter-board',
  () => {
    setCounterHooks({
      speciesName: (id) => speciesNameZh(id),
      redraw: redrawAll,
      openCard: openCardFromElsewhere,
      closeCardPanels: closeCounterMiniWindowsForKey,
    });
    applyRememberedBoard();
    if (typeof window !== 'undefined') {
      bindCounterKeys(window);
      bindCounterIdle(document);
    }
  },
  'after-login',
);

// Entry of the edit-card feature: fills the reference data, reads the game
// saves and the cards after login, registers the edit-card page and binds the
// favorite buttons. Other features import what they need from here.

import { registerStartupTask } from '../../app/startup';
import { activeView, refreshView, registerView } from '../../app/views';
import { DATA_LOADED_EVENT } from '../../shared/data/loader';
import { bindFavoriteClicks, CARDS_CHANGED_EVENT } from './actions';
import { syncCardDataFromLookups } from './data-bridge';
import { loadGameSaves, onGameSavesChanged } from './game-saves';
import { renderCardList } from './list-view';
import { loadCards } from './store';

export * from './store';
export * from './game-saves';
export * from './favorites';
export { openCardEditor, isEditorOpen, type OpenEditorOptions } from './editor-lazy';
export { openTrainerIdModal, closeTrainerIdModal } from './editor-lazy';
export { deleteCardWithConfirm, restoreCardWithToast, purgeTrashWithConfirm, fillTrainerIdsWithToast, CARDS_CHANGED_EVENT } from './actions';
export { openTrashPanel } from './list-view';
export { normalizeCard, cardBallName } from './normalize';

function refreshIfShown(): void {
  if (typeof document !== 'undefined' && activeView() === 'custom') refreshView('custom');
}

registerView('custom', { refresh: renderCardList });

registerStartupTask('custom-cards', () => {
  syncCardDataFromLookups();
  loadGameSaves(true);
  loadCards();
  bindFavoriteClicks();
  window.addEventListener(CARDS_CHANGED_EVENT, refreshIfShown);
  window.addEventListener('carvelle:custom-cards-added', refreshIfShown);
  onGameSavesChanged(refreshIfShown);
  // A later dataset load (retry) re-reads the cards against the new data.
  document.addEventListener(DATA_LOADED_EVENT, () => {
    syncCardDataFromLookups();
    loadCards();
    refreshIfShown();
  });
}, 'after-login');

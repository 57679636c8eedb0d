// Entry of the edit-card feature: fills the reference data, reads the game
// saves and the cards after login, registers the edit-card page and binds the
// favorite buttons. Other features import what they need from here.

import { registerStartupTask } from '../../app/startup';
import { activeView, registerView } from '../../app/views';
import { DATA_LOADED_EVENT } from '../../shared/data/loader';
import { onDataChanged } from '../../shared/storage';
import { DISPLAY_PREFS_CHANGED_EVENT } from '../../shared/state/ui-prefs';
import { bindFavoriteClicks, CARDS_CHANGED_EVENT } from './actions';
import { syncCardDataFromLookups } from './data-bridge';
import { loadGameSaves, onGameSavesChanged } from './game-saves';
import { loadCards } from './store';
import { clearFactsCache } from './binder/facts';
import { registerBinderHooks } from './binder/hooks';
import { warmFactsCache } from './binder/context';
import { loadBinderView, loadedBinderView } from './binder/lazy';

export * from './store';
export * from './game-saves';
export * from './favorites';
export { openCardEditor, isEditorOpen, type OpenEditorOptions } from './editor-lazy';
export { openTrainerIdModal, closeTrainerIdModal } from './editor-lazy';
export { deleteCardWithConfirm, restoreCardWithToast, purgeTrashWithConfirm, fillTrainerIdsWithToast, toggleFavoriteWithToast, CARDS_CHANGED_EVENT } from './actions';
export { openTrashPanel } from './list-view';
export { normalizeCard, cardBallName } from './normalize';
export { BINDER_LOAD_FAILED_TEXT } from './binder/lazy';
export { readVersionOrder, normalizeVersionOrder, type VersionOrder } from './version-chips';

/** The binder follows every change of the data; off its view it redraws on the next entry. */
function redrawIfShown(): void {
  if (typeof document !== 'undefined' && activeView() === 'custom') loadedBinderView()?.scheduleRender();
}

// The view's code loads on the first entry (a request before it arrives draws once it is in).
registerView('custom', {
  refresh: () => {
    const view = loadedBinderView();
    return view ? view.renderBinder() : loadBinderView().then((loaded) => loaded.renderBinder());
  },
});
registerBinderHooks();

registerStartupTask('custom-cards', () => {
  syncCardDataFromLookups();
  loadGameSaves(true);
  loadCards();
  warmFactsCache();
  bindFavoriteClicks();
  onDataChanged(redrawIfShown);
  window.addEventListener(CARDS_CHANGED_EVENT, redrawIfShown);
  window.addEventListener(DISPLAY_PREFS_CHANGED_EVENT, redrawIfShown);
  window.addEventListener('carvelle:custom-cards-added', (event) => {
    // Before the view's first entry its state is the initial one, which has no sub-dex to follow.
    loadedBinderView()?.followAddedCards(String((event as CustomEvent<{ subDex?: string }>).detail?.subDex ?? ''));
    redrawIfShown();
  });
  onGameSavesChanged(() => {
    clearFactsCache();
    redrawIfShown();
  });
  // A later dataset load (retry) re-reads the cards against the new data.
  document.addEventListener(DATA_LOADED_EVENT, () => {
    syncCardDataFromLookups();
    clearFactsCache();
    loadCards();
    warmFactsCache();
    redrawIfShown();
  });
}, 'after-login');

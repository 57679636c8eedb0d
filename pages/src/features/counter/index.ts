// Entry of the counter feature: loads the counter stores after login, keeps
// them current across windows and runs the start-up migrations. The board,
// the floating ball, goals and the home page import the store from here.

import { registerStartupTask } from '../../app/startup';
import { reviewLocked } from '../../shared/review';
import { getDataLookups } from '../../shared/data/lookups';
import { runCounterMigrations } from './migrations';
import { loadCounterStore, setCounterHooks } from './store';
import { bindCounterStorageSync } from './sync';

export * from './catalog';
export * from './key';
export type * from './types';
export { isNoteRow } from './types';
export { normalizeCounterCard, normalizeCounterCards, counterPrimaryRow, MMO_PERMUTATION_TABLE } from './normalize';
export {
  counterState,
  configureCounterStore,
  setCounterHooks,
  counterCardAt,
  counterCardRows,
  ensureCounterCard,
  createCounterCard,
  saveCounterCards,
  saveCounterSlots,
  saveCounterTrash,
  saveCounterBoard,
  nextCounterSlotSeq,
  counterModeHasBlank,
  counterAddButtonLabel,
  createBlankCounterCard,
  assignCounterSlotPokemon,
  rememberRecentCounterCard,
  readRecentCounterCards,
  counterTemplate,
  saveCounterTemplate,
  collectCounterData,
  readCounterData,
  applyCounterData,
  reloadCounterState,
  loadCounterStore,
} from './store';
export {
  addCounterCardFor,
  counterAddButtonHtml,
  handleCounterAddClick,
  bindCounterAddButtons,
  svCookingAddButtonHtml,
} from './add';
export {
  deleteCounterCard, restoreCounterTrashEntry, purgeCounterTrash, counterTrashButtonTitle, counterCardLabel, counterTrashRoom,
  moveCounterSlotsToTrash,
} from './trash';
export {
  editCounterCard,
  addFreeRow,
  addNoteRow,
  setNoteText,
  renameFreeRow,
  deleteFreeRow,
  moveRowToTop,
  swapRows,
  renameCard,
} from './rows';
export { runCounterMigrations } from './migrations';
export { openCounterTrashPanel, counterTrashEntrySummary, purgeCounterTrashWithToast, redrawCounterTrashPanel } from './trash-view';
export { counterVersionsForSpecies, speciesCounterAddRowHtml } from './species-card-add';

setCounterHooks({ speciesName: (id) => getDataLookups().speciesById.get(id)?.name_zh ?? '' });

registerStartupTask(
  'counter-store',
  async () => {
    loadCounterStore();
    if (typeof window !== 'undefined') bindCounterStorageSync(window);
    // While a save awaits review the data is read-only: the migrations wait for the next start.
    await runCounterMigrations({ readOnly: reviewLocked() });
  },
  'after-login',
);

// Entry of the counter board: registers the "计数" view and wires the counter
// store's hooks. The board itself (grid, card panels, record dialog, counting
// keys) is loaded on first use, or once the shell is idle after start-up, so
// that the first screen does not wait for it.

import { registerStartupTask } from '../../app/startup';
import { activeView, registerView, switchView } from '../../app/views';
import { showToast } from '../../shared/ui/toast';
import { counterState, redrawCounterTrashPanel, setCounterHooks } from '../counter';
import { applyRememberedBoard } from './remembered';
import { speciesNameZh } from './species';

export { COUNTER_BALL_KEY_HELP } from './keys';

type Board = typeof import('./board');

export const BOARD_LOAD_FAILED_TEXT = '计数板没能载入，请重试';

let board: Board | null = null;
let loading: Promise<Board> | null = null;

/** The board's code; loaded once. A failed load may be tried again. */
export function loadCounterBoard(): Promise<Board> {
  loading ??= import('./board').then((loaded) => {
    board = loaded;
    return loaded;
  }, (error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

/**
 * Loads the board in a quiet moment after start-up and draws its first page
 * into the hidden view, so that opening 计数 only has to show it (a redraw
 * then changes only what changed meanwhile).
 */
const PRELOAD_AFTER_MS = 3000;

function preloadWhenIdle(): void {
  setTimeout(() => {
    loadCounterBoard().then((loaded) => {
      if (activeView() !== 'counter') loaded.renderCounterBoard();
    }).catch((error: unknown) => console.warn('[counter] 计数板预载失败', error));
  }, PRELOAD_AFTER_MS);
}

function redrawAll(): void {
  if (board) board.redrawBoard();
  else redrawCounterTrashPanel();
}

function openCardFromElsewhere(version: string, mode: string, target: number): void {
  counterState.counterVersion = version;
  counterState.counterMode = mode;
  loadCounterBoard().then((loaded) => {
    if (activeView() !== 'counter') switchView('counter');
    else loaded.renderCounterBoard();
    loaded.openCard({ version, mode, target });
  }, (error: unknown) => {
    console.warn('[counter] 计数板载入失败', error);
    showToast(BOARD_LOAD_FAILED_TEXT, 'danger');
  });
}

registerView('counter', { refresh: () => (board ? board.renderCounterBoard() : loadCounterBoard().then((loaded) => loaded.renderCounterBoard())) });

registerStartupTask(
  'counter-board',
  () => {
    setCounterHooks({
      speciesName: (id) => speciesNameZh(id),
      redraw: redrawAll,
      openCard: openCardFromElsewhere,
      closeCardPanels: (key) => board?.closeCounterMiniWindowsForKey(key),
    });
    applyRememberedBoard();
    if (typeof window !== 'undefined') preloadWhenIdle();
  },
  'after-login',
);

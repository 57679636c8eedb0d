// Entry of the floating ball in the main window: at start-up it learns what
// the desktop offers, puts back a main window left in ball mode by a reload,
// and, where the ball can exist, gives the counter board and the modal tools
// their way into it. The ball's own code loads when the ball is first entered
// (or at start-up when a reload happened in ball mode).

import { registerStartupTask } from '../../app/startup';
import { showToast } from '../../shared/ui/toast';
import { setPanelHooks } from '../counter-board/panel-hooks';
import { setBallToolHandoff, takeModalToolState } from '../tools/host';
import { canUseCounterFloatingBall, checkBallDesktop } from './desktop';
import { readSavedWindow } from './saved-window';

export { canUseCounterFloatingBall } from './desktop';

type BallMode = typeof import('./ball-mode');

export const BALL_LOAD_FAILED_TEXT = '悬浮球没能载入，请重试';

let loading: Promise<BallMode> | null = null;

/** The ball's code; loaded once (a failed load may be tried again). */
export function loadBallMode(): Promise<BallMode> {
  loading ??= import('./ball-mode').catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

/** Runs `use` with the ball's code; a chunk that cannot load is reported. */
function withBallMode(use: (ball: BallMode) => unknown): Promise<void> {
  return loadBallMode().then(use, (error: unknown) => {
    console.warn('[ball] 悬浮球载入失败', error);
    showToast(BALL_LOAD_FAILED_TEXT, 'danger');
  }).then(() => undefined);
}

registerStartupTask('floating-ball', async () => {
  await checkBallDesktop();
  if (readSavedWindow()) {
    await withBallMode((ball) => ball.recoverCounterFloatingBallWindow().catch((error) => console.warn('[ball] 恢复主窗口失败', error)));
  }
  if (!canUseCounterFloatingBall()) return;
  setPanelHooks({
    ballEntry: (panelKey) => {
      void withBallMode((ball) => ball.enterCounterFloatingBall(panelKey).catch(() => undefined));
    },
  });
  // The tool's state is taken (which closes its modal) only once the ball's code is there.
  setBallToolHandoff((toolKey) => {
    void withBallMode((ball) => ball.handToolToBall(toolKey, takeModalToolState(toolKey)));
  });
}, 'before-login');

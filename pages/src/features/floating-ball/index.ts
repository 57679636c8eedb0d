// Entry of the floating ball in the main window: at start-up it learns what
// the desktop offers, puts back a main window left in ball mode by a reload,
// and, where the ball can exist, gives the counter board and the modal tools
// their way into it.

import { registerStartupTask } from '../../app/startup';
import { setPanelHooks } from '../counter-board/panels';
import { setBallToolHandoff, takeModalToolState } from '../tools/host';
import {
  canUseCounterFloatingBall,
  checkBallDesktop,
  enterCounterFloatingBall,
  handToolToBall,
  recoverCounterFloatingBallWindow,
} from './ball-mode';

export {
  canUseCounterFloatingBall,
  enterCounterFloatingBall,
  exitCounterFloatingBall,
  isCounterFloatingBallActive,
  recoverCounterFloatingBallWindow,
  setBallPanelScale,
} from './ball-mode';

registerStartupTask('floating-ball', async () => {
  await checkBallDesktop();
  await recoverCounterFloatingBallWindow().catch((error) => console.warn('[ball] 恢复主窗口失败', error));
  if (!canUseCounterFloatingBall()) return;
  setPanelHooks({
    ballEntry: (panelKey) => {
      void enterCounterFloatingBall(panelKey).catch(() => undefined);
    },
  });
  setBallToolHandoff((toolKey) => handToolToBall(toolKey, takeModalToolState(toolKey)));
}, 'before-login');

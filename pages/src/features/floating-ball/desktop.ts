// What the desktop offers the floating ball, asked of the host once at
// start-up. Small on purpose: the shell asks it whether the ball can exist
// before the ball's own code is loaded.

import { hasHost, hostWindowLabel, invokeHost } from '../../shared/host';

/** The display session ('x11', 'wayland') and the global hot-key facility ('x11', 'portal', 'none'). */
export const ballDesktop = { session: 'x11', facility: 'x11' };

let desktopChecked: Promise<void> | null = null;
let x11Display = true;

/** Asks the host once what the desktop offers (the display backend, a compositor, the hot-key facility). */
export function checkBallDesktop(): Promise<void> {
  if (!desktopChecked) {
    desktopChecked = (async () => {
      if (!hasHost()) return;
      const info = await invokeHost<{ session?: string; backend?: string }>('desktop_info').catch(() => null);
      x11Display = !info || info.backend === 'x11';
      ballDesktop.session = info?.session || 'x11';
      ballDesktop.facility = await invokeHost<string>('global_shortcut_facility').catch(() => 'x11');
    })();
  }
  return desktopChecked;
}

/** True inside the desktop host's main window on an X display (X11, or XWayland on a Wayland desktop). */
export function canUseCounterFloatingBall(): boolean {
  return hasHost() && hostWindowLabel() === 'main' && x11Display;
}

// The page's one userdata mirror, wired to the host bridge and the real timers.
import { hasHost, hostWindowLabel, invokeHost } from '../host';
import { showToast } from '../ui/toast';
import { createUserDataMirror, type UserDataMirror } from './mirror';

export * from './mirror';

let mirror: UserDataMirror | null = null;

function defaultMirror(): UserDataMirror {
  if (!mirror) {
    mirror = createUserDataMirror({
      available: () => hasHost() && hostWindowLabel() === 'main',
      invoke: (command, args) => invokeHost(command, args),
      toast: (message, tone) => showToast(message, tone),
      setTimeout: (callback, ms) => window.setTimeout(callback, ms),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
      setInterval: (callback, ms) => window.setInterval(callback, ms),
      onHidden: (callback) => document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') callback();
      }),
    });
  }
  return mirror;
}

export function restoreUserData(): Promise<number> {
  return defaultMirror().restore();
}

export function startUserDataMirror(): void {
  defaultMirror().start();
}

/** Called by the close path before the main window is destroyed. */
export function flushUserDataMirror(): Promise<void> {
  return defaultMirror().flush();
}

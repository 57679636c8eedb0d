// @vitest-environment jsdom
// Putting the main window back after a reload in ball mode: every step runs
// even when one fails, and the user hears of a failure.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setHostBridgeForTesting } from '../../shared/host';
import { FLOATING_BALL_SESSION_KEY, configureStorage, sessionStore } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { LEAVE_INCOMPLETE, closeBallWindow, recoverCounterFloatingBallWindow } from './ball-mode';

const SAVED = { fullscreen: true, maximized: false, x: 200, y: 100, width: 2560, height: 1440, zoom: 1.25 };

interface Call {
  command: string;
  args: Record<string, unknown>;
}

function fakeHost(failing: string | null) {
  const calls: Call[] = [];
  const answers: Record<string, unknown> = {
    window_scale_factor: 2, window_inner_size: { width: 1024 * 1, height: 768 }, window_outer_size: { width: 1024, height: 768 },
    window_exists: true, window_is_visible: true, window_is_fullscreen: true, window_is_maximized: false,
  };
  setHostBridgeForTesting({
    label: 'main',
    invoke: async (command, args = {}) => {
      calls.push({ command, args });
      if (command === failing) throw new Error('宿主拒绝了这一步');
      return answers[command] ?? null;
    },
    listen: () => () => {},
  });
  return calls;
}

beforeEach(() => {
  configureStorage({ storage: new MemoryStorage(), session: new MemoryStorage() });
  resetToastsForTests();
  document.body.innerHTML = '';
  document.documentElement.className = 'counter-ball-mode';
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  setHostBridgeForTesting(undefined);
  vi.restoreAllMocks();
});

describe('a main window left in ball mode by a reload', () => {
  it.each([
    ['every step works', null, false],
    ['keep-above cannot be turned off', 'window_set_always_on_top', true],
    ['full screen is refused', 'window_set_fullscreen', true],
    ['the window cannot be hidden for the change', 'set_window_cloaked', false],
  ])('is put back whole when %s', async (_case, failing, toast) => {
    const calls = fakeHost(failing);
    sessionStore()?.setItem(FLOATING_BALL_SESSION_KEY, JSON.stringify(SAVED));
    await recoverCounterFloatingBallWindow();
    const commands = calls.map((c) => c.command);
    expect(commands).toContain('global_shortcut_unregister_all');
    expect(calls.find((c) => c.command === 'window_destroy')?.args).toEqual({ label: 'ball' });
    // The saved outer rectangle, physical pixels over the scale factor; then full screen and the zoom.
    expect(calls.find((c) => c.command === 'set_window_rect')?.args).toEqual({ x: 100, y: 50, width: 1280, height: 720 });
    expect(calls.find((c) => c.command === 'window_set_fullscreen')?.args).toEqual({ fullscreen: true });
    expect(calls.find((c) => c.command === 'webview_set_zoom')?.args).toEqual({ factor: 1.25 });
    for (const [command, value] of [['window_set_always_on_top', false], ['window_set_skip_taskbar', false], ['window_set_ignore_cursor_events', false]] as const) {
      expect(calls.find((c) => c.command === command)?.args, command).toEqual({ value });
    }
    expect(commands.indexOf('set_window_rect')).toBeLessThan(commands.indexOf('window_set_fullscreen'));
    expect(sessionStore()?.getItem(FLOATING_BALL_SESSION_KEY)).toBeNull();
    expect(document.documentElement.classList.contains('counter-ball-mode')).toBe(false);
    const danger = document.querySelector('#toastStack .toast-danger')?.textContent ?? null;
    if (toast) expect(danger).toContain(LEAVE_INCOMPLETE);
    else expect(danger).toBeNull();
  }, 10000);

  it.each([
    ['full screen', { fullscreen: true, maximized: false }, { shadow: true, alpha: 255, windowed: '0' }],
    ['maximised', { fullscreen: false, maximized: true }, { shadow: true, alpha: 255, windowed: '0' }],
    ['framed', { fullscreen: false, maximized: false }, { shadow: false, alpha: 0, windowed: '1' }],
  ])('gives a %s window the framing it was saved with, without asking the host', async (_case, framing, expected) => {
    const calls = fakeHost(null);
    sessionStore()?.setItem(FLOATING_BALL_SESSION_KEY, JSON.stringify({ ...SAVED, ...framing }));
    await recoverCounterFloatingBallWindow();
    const last = (command: string) => calls.filter((c) => c.command === command).at(-1)?.args;
    expect(last('window_set_shadow')).toEqual({ value: expected.shadow });
    expect(last('window_set_background_color')).toEqual({ r: 0, g: 0, b: 0, a: expected.alpha });
    expect(document.documentElement.getAttribute('data-windowed')).toBe(expected.windowed);
    // While the window changes the host answers late: the saved state is enough.
    expect(calls.map((c) => c.command)).not.toContain('window_is_fullscreen');
  }, 10000);

  it('does nothing without a saved window', async () => {
    const calls = fakeHost(null);
    await recoverCounterFloatingBallWindow();
    expect(calls).toEqual([]);
  });
});

describe('closing the ball window on the way back', () => {
  // The ball page destroys its own window when it hears the close event, so the
  // main window's own destroy may find it gone already: that is a closed window.
  it.each([
    ['the ball page closed it first', false, 'resolves'],
    ['it is still open', true, 'rejects'],
  ])('a refused destroy while %s %s', async (_case, stillOpen, outcome) => {
    let destroyed = false;
    setHostBridgeForTesting({
      label: 'main',
      invoke: async (command) => {
        if (command === 'window_exists') return !destroyed || stillOpen;
        if (command === 'window_destroy') {
          destroyed = true;
          throw new Error('找不到窗口：ball');
        }
        return null;
      },
      listen: () => () => {},
    });
    const closing = closeBallWindow();
    if (outcome === 'resolves') await expect(closing).resolves.toBeUndefined();
    else await expect(closing).rejects.toThrow('找不到窗口：ball');
  });
});

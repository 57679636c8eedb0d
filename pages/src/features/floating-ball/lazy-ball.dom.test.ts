// @vitest-environment jsdom
// The ball's code loads when the ball is first entered, or at start-up after a
// reload in ball mode: a chunk that cannot load is reported, and the next use
// tries again.
const chunk = vi.hoisted(() => ({ fail: true }));
vi.mock('./ball-mode', async (original) => {
  if (chunk.fail) throw new Error('chunk missing');
  return original();
});

import { runStartupTasks } from '../../app/startup';
import { setHostBridgeForTesting } from '../../shared/host';
import { FLOATING_BALL_SESSION_KEY, configureStorage, sessionStore } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { floatingBallAvailable, panelHooks } from '../counter-board/panel-hooks';
import { BALL_LOAD_FAILED_TEXT, loadBallMode } from './index';

const SAVED = { fullscreen: false, maximized: true, x: 0, y: 0, width: 1600, height: 900, zoom: 1 };

beforeAll(() => {
  setHostBridgeForTesting({
    label: 'main',
    invoke: async (command: string) => (command === 'desktop_info' ? { session: 'x11', backend: 'x11' } : null),
    listen: () => () => {},
  });
  configureStorage({ storage: new MemoryStorage(), session: new MemoryStorage() });
  document.body.innerHTML = '<div id="toastStack"></div>';
});
afterAll(() => setHostBridgeForTesting(undefined));
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const dangerToast = () => document.querySelector('#toastStack .toast-danger')?.textContent ?? '';

describe('the floating ball loaded on first use', () => {
  it('a reload in ball mode whose chunk cannot load is reported, and the ball entry is still offered', async () => {
    sessionStore()?.setItem(FLOATING_BALL_SESSION_KEY, JSON.stringify(SAVED));
    await runStartupTasks('before-login');
    expect(dangerToast()).toContain(BALL_LOAD_FAILED_TEXT);
    expect(floatingBallAvailable()).toBe(true);
  });

  it('entering the ball while its chunk cannot load shows a danger toast', async () => {
    panelHooks().ballEntry?.('sv::wild::25');
    await vi.waitFor(() => expect(dangerToast()).toContain(BALL_LOAD_FAILED_TEXT));
  });

  it('loads on the next try once the chunk is there', async () => {
    chunk.fail = false;
    vi.resetModules();
    await expect(loadBallMode()).resolves.toHaveProperty('enterCounterFloatingBall');
  });
});

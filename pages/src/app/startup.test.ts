// @vitest-environment jsdom
import { resetToastsForTests } from '../shared/ui/toast';
import { STARTUP_FAILED_TEXT, registerStartupTask, resetStartupForTests, runStartupTasks } from './startup';

const dangerToasts = () => [...document.querySelectorAll('#toastStack .toast-danger')].map((el) => el.textContent ?? '');

beforeEach(() => {
  resetStartupForTests();
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('start-up tasks that fail', () => {
  it('tell the user once per phase with a danger toast', async () => {
    registerStartupTask('cards', () => { throw new Error('store unreadable'); }, 'after-login');
    registerStartupTask('counters', async () => { throw new Error('migration broke'); }, 'after-login');
    expect(await runStartupTasks('after-login')).toEqual(['cards', 'counters']);
    expect(dangerToasts()).toEqual([expect.stringContaining(STARTUP_FAILED_TEXT)]);
  });

  it('show nothing when every task succeeds', async () => {
    registerStartupTask('fine', () => undefined, 'before-login');
    expect(await runStartupTasks('before-login')).toEqual([]);
    expect(dangerToasts()).toEqual([]);
  });
});

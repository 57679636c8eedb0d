// @vitest-environment jsdom
// The features the login does not need load beside the login form; when they
// cannot load, the shell still starts and the user hears of it.
import { configureStorage } from '../shared/storage';
import { MemoryStorage } from '../shared/storage/memory-storage';
import { configureFetch } from '../shared/data/fetch';
import { resetToastsForTests } from '../shared/ui/toast';
import { STARTUP_FAILED_TEXT } from './startup';
import { startShell } from './shell';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  configureFetch(async () => new Response('', { status: 404 }));
  document.body.innerHTML = '<div id="toastStack"></div>';
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('the shell with features that cannot load', () => {
  it('goes past the login and shows a danger toast', async () => {
    await startShell({ features: Promise.reject(new Error('chunk missing')) });
    expect(document.querySelector('#toastStack .toast-danger')?.textContent).toContain(STARTUP_FAILED_TEXT);
    expect(document.documentElement.hasAttribute('data-locked')).toBe(false);
  });
});

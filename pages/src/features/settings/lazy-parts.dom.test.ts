// @vitest-environment jsdom
// The import and the data health check load on first use: a chunk that cannot
// load is reported, and the next use tries again.
const chunk = vi.hoisted(() => ({ fail: true, loginImport: null as null | { run(file: File, password: string): Promise<void> } }));
vi.mock('./import-part', async (original) => {
  if (chunk.fail) throw new Error('chunk missing');
  return original();
});
vi.mock('./data-health/view', async (original) => {
  if (chunk.fail) throw new Error('chunk missing');
  return original();
});
vi.mock('../trainer-profile/index', async (original) => ({
  ...(await original<typeof import('../trainer-profile/index')>()),
  setLoginImport: (provider: typeof chunk.loginImport) => {
    chunk.loginImport = provider;
  },
}));

import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { openSettingsModal } from '../../app/settings/settings-modal';
import { HEALTH_LOAD_FAILED_TEXT, IMPORT_LOAD_FAILED_TEXT, loadHealthView } from './index';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <div id="settingsModal" hidden><section data-settings-panel="data"></section></div>`;
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const dangerToast = () => document.querySelector('#toastStack .toast-danger')?.textContent ?? '';

describe('the settings\' data parts loaded on first use', () => {
  it('the data tab whose health check cannot load still shows the backup section and reports the failure', async () => {
    openSettingsModal('data');
    expect(document.querySelector('[data-backup-section]')?.childElementCount).toBeGreaterThan(0);
    await vi.waitFor(() => expect(dangerToast()).toContain(HEALTH_LOAD_FAILED_TEXT));
  });

  it('an import on the login screen whose code cannot load shows a danger toast', async () => {
    await chunk.loginImport?.run({ size: 2, text: async () => '{}' } as unknown as File, '');
    expect(dangerToast()).toContain(IMPORT_LOAD_FAILED_TEXT);
  });

  it('loads on the next try once the chunk is there', async () => {
    chunk.fail = false;
    vi.resetModules();
    await expect(loadHealthView()).resolves.toHaveProperty('renderHealthSection');
  });
});

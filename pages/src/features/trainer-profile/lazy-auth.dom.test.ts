// @vitest-environment jsdom
// The local profile operations load with the login screen or the account tab:
// a chunk that cannot load is reported, and the next use tries again.
const chunk = vi.hoisted(() => ({ fail: true }));
vi.mock('./local-auth', async (original) => {
  if (chunk.fail) throw new Error('chunk missing');
  return original();
});

import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { openSettingsModal } from '../../app/settings/settings-modal';
import { ACCOUNT_PANEL_LOAD_FAILED_TEXT, loadLocalAuth } from './index';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <div id="settingsModal" hidden><section data-settings-panel="account"></section></div>`;
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('the local profile operations loaded on first use', () => {
  it('the account tab whose code cannot load shows a danger toast', async () => {
    openSettingsModal('account');
    await vi.waitFor(() => expect(document.querySelector('#toastStack .toast-danger')?.textContent).toContain(ACCOUNT_PANEL_LOAD_FAILED_TEXT));
  });

  it('loads on the next try once the chunk is there', async () => {
    chunk.fail = false;
    vi.resetModules();
    expect(typeof (await loadLocalAuth()).packagedAppLocalLogin).toBe('function');
  });
});

// @vitest-environment jsdom
import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { openSettingsModal } from '../settings/settings-modal';
import { WindowController } from './controller';
import { CLOAK_FAILED_ERROR } from './transitions';
import './index';

const MENU = {
  choices: [
    { key: 'auto', label: '自动', target: { width: 1280, height: 720 } },
    { key: '1600x900', label: '1600 × 900', target: { width: 1600, height: 900 } },
  ],
  current: 'auto',
};

function openAppearance(): HTMLSelectElement {
  document.body.innerHTML = `<div id="settingsModal" hidden>
    <section data-settings-panel="appearance"><div class="settings-row" data-settings-row="resolution" hidden></div></section>
  </div>`;
  openSettingsModal('appearance');
  return document.getElementById('settingsResolution') as HTMLSelectElement;
}

beforeEach(() => {
  configureStorage({ storage: new MemoryStorage() });
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(WindowController.prototype, 'resolutionMenu').mockReturnValue(MENU as ReturnType<WindowController['resolutionMenu']>);
});
afterEach(() => vi.restoreAllMocks());

describe('the resolution row of the appearance settings', () => {
  it.each([
    ['the window cannot be hidden', new Error(CLOAK_FAILED_ERROR), CLOAK_FAILED_ERROR],
    ['the host refuses a window call', new Error('window_set_rect failed'), '分辨率切换失败，请稍后重试'],
  ])('a switch that fails because %s shows a danger toast', async (_case, error, text) => {
    vi.spyOn(WindowController.prototype, 'chooseResolutionKey').mockRejectedValue(error);
    const select = openAppearance();
    select.value = '1600x900';
    select.dispatchEvent(new Event('change'));
    await vi.waitFor(() => expect(document.querySelector('#toastStack .toast-danger')?.textContent).toContain(text));
  });
});

// @vitest-environment jsdom
import { CURRENT_USER_KEY, USERS_STORAGE_KEY } from '../../shared/storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { renderAccountPanel } from './account-panel';
import { LocalAuth } from './local-auth';
import { ProfileStore } from './profile-store';
import { FakeHost, freshStorage, testContext } from './test-support';

function mountPanel() {
  freshStorage({ [USERS_STORAGE_KEY]: JSON.stringify([{ username: 'ash1234', uid: '111111' }]), [CURRENT_USER_KEY]: 'ash1234' });
  const store = new ProfileStore(testContext(new FakeHost()));
  const auth = new LocalAuth(store);
  document.body.innerHTML = '<div id="panel"></div>';
  const panel = document.getElementById('panel')!;
  renderAccountPanel(panel, store, auth, () => undefined);
  const input = (name: string) => panel.querySelector<HTMLInputElement>(`input[name="${name}"]`)!;
  return { panel, auth, input };
}

function dangerToastText(): string {
  return document.querySelector('#toastStack .toast-danger')?.textContent ?? '';
}

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  resetToastsForTests();
});
afterEach(() => vi.restoreAllMocks());

describe('the account panel when the local operation throws', () => {
  it('a password change that throws frees the button and shows a danger toast', async () => {
    const { panel, input } = mountPanel();
    vi.spyOn(LocalAuth.prototype, 'packagedAppLocalChangePassword').mockRejectedValue(new Error('本机环境不支持加密运算'));
    input('oldPassword').value = 'pika1234';
    input('newPassword').value = 'pika5678';
    input('confirmPassword').value = 'pika5678';
    const form = panel.querySelector<HTMLFormElement>('form')!;
    form.dispatchEvent(new Event('submit', { cancelable: true }));
    await vi.waitFor(() => expect(dangerToastText()).toContain('修改密码失败，请稍后重试'));
    expect(form.querySelector<HTMLButtonElement>('button[type="submit"]')!.disabled).toBe(false);
    expect(panel.querySelector('[data-password-hint]')!.textContent).toBe('修改密码失败，请稍后重试');
  });

  it('a recovery renewal that throws frees the button and shows a danger toast', async () => {
    const { panel, input } = mountPanel();
    vi.spyOn(LocalAuth.prototype, 'packagedAppLocalRenewRecovery').mockRejectedValue(new Error('本机环境不支持加密运算'));
    input('oldPassword').value = 'pika1234';
    const renew = [...panel.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent === '生成新恢复码')!;
    renew.click();
    await vi.waitFor(() => expect(dangerToastText()).toContain('生成新恢复码失败，请稍后重试'));
    expect(renew.disabled).toBe(false);
  });
});

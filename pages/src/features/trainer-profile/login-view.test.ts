// @vitest-environment jsdom
import { CURRENT_USER_KEY, LOGIN_STORAGE_KEY, REMEMBER_STORAGE_KEY, RUN_MODE_STORAGE_KEY, USERS_STORAGE_KEY } from '../../shared/storage';
import { LocalAuth } from './local-auth';
import { LoginView } from './login-view';
import { hashSecret } from './password';
import { ProfileStore } from './profile-store';
import type { TrainerProfile } from './profile-rules';
import { FakeHost, freshStorage, testContext } from './test-support';

async function hashed(password: string): Promise<Pick<TrainerProfile, 'passwordHash' | 'passwordSalt'>> {
  const salt = '2'.repeat(32);
  return { passwordSalt: salt, passwordHash: await hashSecret(password, salt, { iterations: 1000 }) };
}

async function openView(profiles: TrainerProfile[], extra: Record<string, string> = {}, host = new FakeHost()) {
  const storage = freshStorage({ [USERS_STORAGE_KEY]: JSON.stringify(profiles), ...extra });
  const store = new ProfileStore(testContext(host));
  await store.loadRememberedPair();
  document.body.innerHTML = '<div id="loginOverlay" hidden></div>';
  const overlay = document.getElementById('loginOverlay')!;
  const done = vi.fn();
  const view = new LoginView({
    store,
    auth: new LocalAuth(store),
    silhouettes: async () => ({ '25': { en: 'Pikachu', zh: '皮卡丘' } }),
    cloud: () => null,
    inLoginWindow: () => true,
    exitApp: async () => undefined,
    random: () => 0.5,
  });
  view.open(overlay, done);
  const $ = <T extends HTMLElement = HTMLInputElement>(s: string) => overlay.querySelector(s) as T;
  return { storage, store, host, overlay, done, $ };
}

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  Object.defineProperty(window, 'matchMedia', { configurable: true, value: () => ({ matches: false }) });
});
afterEach(() => vi.restoreAllMocks());

describe('the registration fields', () => {
  it.each([
    ['#registerUsername', 'trainer12345', 'trainer123', '训练家 ID 最多 10 位，多出的已去掉'],
    ['#registerNickname', '一二三四五六七八九', '一二三四五六七八', '昵称最多 8 个字符，多出的已去掉'],
    ['#registerPassword', 'abcd1234abcd1234abcd1234', 'abcd1234abcd1234abcd', '密码最多 20 位，多出的已去掉'],
  ])('%s cuts "%s" and says so under the field', async (selector, typed, kept, said) => {
    const { $ } = await openView([{ username: 'quenby', uid: '000001' }]);
    const field = $(selector);
    field.value = typed;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    expect(field.value).toBe(kept);
    expect(field.nextElementSibling).toMatchObject({ hidden: false, textContent: said });
  });
});

describe('the login overlay', () => {
  it('opens in registration mode on a fresh computer, with the legacy hint when the old profile exists', async () => {
    const { overlay, $ } = await openView([{ username: 'quenby', uid: '000001' }]);
    expect(overlay.classList.contains('register-mode')).toBe(true);
    expect($('#registerForm').hidden).toBe(false);
    expect($('[data-login-title-en]').textContent).toBe('TRAINER REGISTRY');
    expect($('[data-legacy-hint]').hidden).toBe(false);
    expect($('#loginRegisterSwitch').hidden).toBe(false);
  });

  it('opens in login mode once a profile exists, without the registration link or a promise of one', async () => {
    const { overlay, $ } = await openView([{ username: 'ash1234', uid: '111111' }], { [RUN_MODE_STORAGE_KEY]: 'offline' });
    expect(overlay.classList.contains('register-mode')).toBe(false);
    expect($('[data-login-title-zh]').textContent).toBe('训练家登录');
    expect($('#loginRegisterSwitch').hidden).toBe(true);
    expect($('[data-login-mode-hint]').textContent).toBe('只用本机存档，不连接服务器、不同步；这台电脑已经登记过训练家档案，不能再登记新的');
  });

  it('without a cloud service says so once on the screen, and logs a local profile in without a connection failure', async () => {
    const toast = vi.spyOn(await import('../../shared/ui/toast'), 'showToast');
    const { $, done } = await openView([{ username: 'ash1234', uid: '111111', ...(await hashed('pika1234')) }], { [RUN_MODE_STORAGE_KEY]: 'online' });
    expect($('[data-login-mode-hint]').textContent).toBe('这个版本只在本机运行，没有云服务：联网登录也会用本机档案进入单机模式，不会同步。');
    $('#loginUsername').value = 'ash1234';
    $('#loginPassword').value = 'pika1234';
    $('#loginForm').dispatchEvent(new Event('submit', { cancelable: true }));
    await vi.waitFor(() => expect(done).toHaveBeenCalled());
    expect(toast.mock.calls.map((c) => c[0])).not.toContainEqual(expect.stringContaining('云服务暂时无法连接'));
  });

  it.each(['online', 'offline'])('tells an unknown name in %s mode to register here, not to log in online, without a cloud service', async (mode) => {
    const { $ } = await openView([{ username: 'ash1234', uid: '111111', ...(await hashed('pika1234')) }], { [RUN_MODE_STORAGE_KEY]: mode });
    $('#loginUsername').value = 'misty99';
    $('#loginPassword').value = 'pika1234';
    $('#loginForm').dispatchEvent(new Event('submit', { cancelable: true }));
    await vi.waitFor(() => expect($('#loginError').textContent).toBe('本机没有这个档案 · 这个版本只在本机运行，请先登记本机档案'));
  });

  it('pre-fills the remembered login, and editing the name clears the remembered password', async () => {
    const host = new FakeHost();
    host.cred = { username: 'ash1234', password: 'pika1234' };
    const { $ } = await openView([{ username: 'ash1234', uid: '111111' }], { [REMEMBER_STORAGE_KEY]: '{"username":"ash1234"}' }, host);
    expect([$('#loginUsername').value, $('#loginPassword').value, $<HTMLInputElement>('#loginRemember').checked]).toEqual(['ash1234', 'pika1234', true]);
    $('#loginUsername').value = 'ash12345';
    $('#loginUsername').dispatchEvent(new Event('input'));
    expect($('#loginPassword').value).toBe('');
  });

  it('does not pre-fill a password remembered for another name', async () => {
    const host = new FakeHost();
    host.cred = { username: 'misty01', password: 'water123' };
    const { $ } = await openView([{ username: 'ash1234', uid: '111111' }], { [REMEMBER_STORAGE_KEY]: '{"username":"ash1234"}' }, host);
    expect($('#loginPassword').value).toBe('');
  });

  it('a wrong password shows the miss state, the error line, and clears the password', async () => {
    const { $, done } = await openView([{ username: 'ash1234', uid: '111111', ...(await hashed('pika1234')) }], { [RUN_MODE_STORAGE_KEY]: 'offline' });
    $('#loginUsername').value = 'ash1234';
    $('#loginPassword').value = 'wrong999';
    $('#loginForm').dispatchEvent(new Event('submit', { cancelable: true }));
    await vi.waitFor(() => expect($('#loginScreen').dataset.state).toBe('miss'));
    expect($('#loginError').textContent).toBe('档案未匹配 · 训练家 ID 或密码错误');
    expect($('#loginPassword').value).toBe('');
    expect(done).not.toHaveBeenCalled();
  });

  it('a right password logs in, remembers the choice and hands over', async () => {
    const { $, done, storage, host } = await openView([{ username: 'ash1234', uid: '111111', ...(await hashed('pika1234')) }], { [RUN_MODE_STORAGE_KEY]: 'offline' });
    $('#loginUsername').value = 'ash1234';
    $('#loginPassword').value = 'pika1234';
    $<HTMLInputElement>('#loginRemember').checked = true;
    $('#loginForm').dispatchEvent(new Event('submit', { cancelable: true }));
    await vi.waitFor(() => expect(done).toHaveBeenCalled());
    expect($('#loginScreen')?.dataset.state ?? 'match').toBe('match');
    expect(storage.getItem(LOGIN_STORAGE_KEY)).toBe('ok');
    expect(storage.getItem(CURRENT_USER_KEY)).toBe('ash1234');
    await vi.waitFor(() => expect(host.cred).toEqual({ username: 'ash1234', password: 'pika1234' }));
  });

  it('a local profile typed in online mode switches the choice to offline', async () => {
    const { $ } = await openView([{ username: 'ash1234', uid: '111111' }], { [RUN_MODE_STORAGE_KEY]: 'online' });
    expect($('[data-login-mode="online"]').classList.contains('is-active')).toBe(true);
    $('#loginUsername').value = 'ash1234';
    $('#loginUsername').dispatchEvent(new Event('change'));
    expect($('[data-login-mode="offline"]').classList.contains('is-active')).toBe(true);
  });

  it('registration checks the form in order before anything is stored', async () => {
    const { $, storage } = await openView([]);
    $('#registerUsername').value = 'ash';
    $('#registerForm').dispatchEvent(new Event('submit', { cancelable: true }));
    expect($('[data-register-error]').textContent).toBe('训练家 ID 需为 6-10 位，且只能是英文字母和数字');
    expect(storage.getItem(USERS_STORAGE_KEY)).toBe('[]');
  });

  it('the face buttons move the avatar selection while registering', async () => {
    const { $ } = await openView([]);
    const selected = () => $('.avatar-choice.is-selected').dataset.index;
    $<HTMLButtonElement>('.login-progress-btn[data-key="A"]').click();
    expect(selected()).toBe('1');
    $<HTMLButtonElement>('.login-progress-btn[data-key="B"]').click();
    expect(selected()).toBe('9');
    $<HTMLButtonElement>('.login-progress-btn[data-key="Y"]').click();
    $<HTMLButtonElement>('.login-progress-btn[data-key="X"]').click();
    expect(selected()).toBe('0');
  });

  it('typing a name shows its Pokédex number, the same every time', async () => {
    const { $ } = await openView([{ username: 'ash1234', uid: '111111' }]);
    const read = async (name: string) => {
      $('#loginUsername').value = name;
      $('#loginUsername').dispatchEvent(new Event('blur'));
      return $('[data-scan-readout]').textContent;
    };
    const first = await read('ash1234');
    await read('misty01');
    expect(await read('ASH1234')).toBe(first);
    expect(await read('')).toBe('#---  /  --------');
    expect($('#loginScreen').dataset.state).toBe('idle');
  });
});

describe('scan timing', () => {
  it('redraws at most every 80 ms with a trailing redraw, and resolves 320 ms after the last', async () => {
    const { $ } = await openView([{ username: 'ash1234', uid: '111111' }]);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
    try {
      const type = (value: string) => {
        $('#loginUsername').value = value;
        $('#loginUsername').dispatchEvent(new Event('input'));
      };
      vi.advanceTimersByTime(1000);
      type('a');
      expect($('#loginScreen').dataset.state).toBe('scanning');
      const afterA = $('[data-scan-readout]').textContent;
      vi.advanceTimersByTime(20);
      type('as');
      vi.advanceTimersByTime(20);
      type('ash');
      expect($('[data-scan-readout]').textContent).toBe(afterA);
      vi.advanceTimersByTime(40);
      expect($('[data-scan-readout]').textContent).not.toBe(afterA);
      expect($('#loginScreen').dataset.state).toBe('scanning');
      vi.advanceTimersByTime(319);
      expect($('#loginScreen').dataset.state).toBe('scanning');
      vi.advanceTimersByTime(1);
      expect($('#loginScreen').dataset.state).toBe('resolved');
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the forgot-password dialog', () => {
  it('a reset that throws reaches the user as a danger toast and the error line, and frees the buttons', async () => {
    const { $ } = await openView([{ username: 'ash1234', uid: '111111', ...(await hashed('pika1234')) }]);
    vi.spyOn(LocalAuth.prototype, 'packagedAppLocalResetOnDevice').mockRejectedValue(new Error('本机环境不支持加密运算'));
    $<HTMLButtonElement>('[data-login-forgot]').click();
    const form = $<HTMLFormElement>('#offlineRecoveryDialog form');
    (form.querySelector('input[name="username"]') as HTMLInputElement).value = 'ash1234';
    (form.querySelector('input[name="newPassword"]') as HTMLInputElement).value = 'pika5678';
    form.dispatchEvent(new Event('submit', { cancelable: true }));
    await vi.waitFor(() => expect($('[data-recovery-error]').textContent).toBe('重设密码失败，请稍后重试'));
    const toast = document.querySelector('#toastStack .toast-danger');
    expect(toast?.textContent).toContain('重设密码失败，请稍后重试');
    expect($<HTMLButtonElement>('[data-recovery-submit]').disabled).toBe(false);
  });
});

import { createHash } from 'node:crypto';
import { CURRENT_USER_KEY, LOGIN_STORAGE_KEY, REMEMBER_STORAGE_KEY, USERS_STORAGE_KEY } from '../../shared/storage';
import type { MemoryStorage } from '../../shared/storage/memory-storage';
import {
  DEVICE_KEY_SAVE_FAILED,
  LEGACY_TRAINER_LOGIN_ERROR,
  LOGIN_MISMATCH_ERROR,
  LocalAuth,
  NEED_RECOVERY_CODE_ERROR,
  PASSWORD_RECORD_SAVE_FAILED,
  PROFILE_NOT_SAVED_ERROR,
  passwordChangeFormError,
  registrationFormError,
} from './local-auth';
import { hashSecret, verifySecret } from './password';
import { parseProfileList, type TrainerProfile } from './profile-rules';
import { ACCOUNT_DISK_WRITE_FAILED, ProfileStore, REMEMBER_SAVE_FAILED } from './profile-store';
import { completeLogin, loggedInProfile } from './session';
import { FakeHost, freshStorage, testContext } from './test-support';

interface Rig {
  storage: MemoryStorage;
  host: FakeHost;
  store: ProfileStore;
  auth: LocalAuth;
  list(): TrainerProfile[];
}

function rig(profiles: TrainerProfile[] = [], options: { host?: boolean } = {}): Rig {
  const storage = freshStorage({ [USERS_STORAGE_KEY]: JSON.stringify(profiles) });
  const host = new FakeHost();
  const store = new ProfileStore(testContext(options.host === false ? null : host));
  return { storage, host, store, auth: new LocalAuth(store), list: () => parseProfileList(storage.getItem(USERS_STORAGE_KEY)) };
}

async function hashed(password: string): Promise<Pick<TrainerProfile, 'passwordHash' | 'passwordSalt'>> {
  const salt = '1'.repeat(32);
  return { passwordSalt: salt, passwordHash: await hashSecret(password, salt, { iterations: 1000 }) };
}

describe('form checks, in order', () => {
  it.each([
    [{ username: 'ash', password: 'abcd1234', nickname: '小智' }, '训练家 ID 需为 6-10 位，且只能是英文字母和数字'],
    [{ username: 'ash_1234', password: 'abcd1234', nickname: '小智' }, '训练家 ID 需为 6-10 位，且只能是英文字母和数字'],
    [{ username: 'QUENBY', password: 'x', nickname: '' }, 'quenby 是旧版默认档案的名字，已停用 · 请换一个训练家 ID'],
    [{ username: 'ash123', password: 'abcdefgh', nickname: '' }, '密码需同时包含字母和数字（符号可选）'],
    [{ username: 'ash123', password: 'abcd1234', nickname: '' }, '昵称仅限中文/英文/数字，最多 8 个字符'],
    [{ username: 'ash123', password: 'abcd1234', nickname: '小智-1' }, '昵称仅限中文/英文/数字，最多 8 个字符'],
    [{ username: 'ash123', password: 'abcd1234', nickname: '小智Ash99' }, null],
  ])('registration %j', (form, expected) => {
    expect(registrationFormError(form)).toBe(expected);
  });

  it.each([
    [{ oldPassword: '', newPassword: 'abcd1234', confirmPassword: 'abcd1234' }, '三个密码框都要填写'],
    [{ oldPassword: 'old11111', newPassword: 'short1', confirmPassword: 'short1' }, '密码需为 8–20 位'],
    [{ oldPassword: 'old11111', newPassword: 'abcd1234', confirmPassword: 'abcd1235' }, '两次输入的新密码不一致'],
    [{ oldPassword: 'abcd1234', newPassword: 'abcd1234', confirmPassword: 'abcd1234' }, '新密码不能与旧密码相同'],
    [{ oldPassword: 'old11111', newPassword: 'abcd1234', confirmPassword: 'abcd1234' }, null],
  ])('password change %j', (form, expected) => {
    expect(passwordChangeFormError(form, 'local')).toBe(expected);
  });
});

describe('registration', () => {
  it('creates a profile protected by a device key, saved on both sides', async () => {
    const r = rig();
    const result = await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智', avatar: '' });
    expect(result).toMatchObject({ ok: true, user: { username: 'ash123', qqId: '小智', qqGroup: '小智', avatar: 'pikachu' } });
    if (!result.ok) return;
    expect(result.recoveryCode).toBeUndefined();
    expect(result.user.passwordHash).toBeUndefined();
    const [stored] = r.list();
    expect(stored.uid).toMatch(/^\d{6}$/);
    expect(stored.passwordHash).toMatch(/^pbkdf2-sha256:1000:/);
    expect(r.host.recovery.get(stored.uid!)).toBeTruthy();
    expect(stored.deviceKeyHash).toBeTruthy();
    expect(r.host.accountJson).toBe(r.storage.getItem(USERS_STORAGE_KEY));
  });

  it('without a host makes a recovery code instead', async () => {
    const r = rig([], { host: false });
    const result = await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' });
    expect(result.ok && result.recoveryCode).toMatch(/^[0-9A-F]{4}(-[0-9A-F]{4}){7}$/);
    expect(r.list()[0].recoveryHash).toBeTruthy();
  });

  it('takes over the legacy default profile: same uid, marked migrated', async () => {
    const r = rig([{ username: 'quenby', uid: '000001', avatar: 'eevee' }]);
    const result = await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' });
    expect(result).toMatchObject({ ok: true, migrated: true, user: { username: 'ash123', uid: '000001', avatar: 'eevee' } });
    expect(r.list().map((p) => p.username)).toEqual(['ash123']);
  });

  it.each([
    ['a second profile', [{ username: 'misty01', uid: '222222' }], 'ash123', '这台电脑已经注册过训练家档案了'],
    ['a taken name in another case', [{ username: 'Ash123', uid: '222222' }], 'ash123', '这个训练家 ID 在本机已经注册过了'],
    ['the reserved name', [], ' Quenby ', 'quenby 是旧版默认档案的名字，已停用 · 请换一个训练家 ID'],
  ])('refuses %s', async (_label, profiles, username, error) => {
    const r = rig(profiles);
    expect(await r.auth.packagedAppLocalRegister({ username, password: 'abcd1234', qqId: '小智' })).toEqual({ ok: false, error });
  });

  it('reports a full page store and keeps the old list', async () => {
    const r = rig();
    r.storage.failWrites = (key) => key === USERS_STORAGE_KEY;
    expect(await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' }))
      .toEqual({ ok: false, error: '本机存储空间不足，档案未保存，请清理空间后重试' });
    expect(r.list()).toEqual([]);
  });

  // A full disk: the host's write fails, or the page store drops the write
  // without an error. Either way nothing is claimed and nothing changed.
  it.each([
    ['the host cannot write the account file', (r: Rig) => r.host.failing.set('account_store_write', 'No space left on device (os error 28)'), true],
    ['the page store drops the write silently', (r: Rig) => {
      const setItem = r.storage.setItem.bind(r.storage);
      r.storage.setItem = (key: string, value: string) => { if (key !== USERS_STORAGE_KEY) setItem(key, value); };
    }, true],
    ['no host, and the page store drops the write', (r: Rig) => {
      const setItem = r.storage.setItem.bind(r.storage);
      r.storage.setItem = (key: string, value: string) => { if (key !== USERS_STORAGE_KEY) setItem(key, value); };
    }, false],
  ])('claims nothing when %s', async (_label, breakIt, withHost) => {
    const r = rig([], { host: withHost });
    const before = r.storage.getItem(USERS_STORAGE_KEY);
    breakIt(r);
    expect(await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' }))
      .toEqual({ ok: false, error: PROFILE_NOT_SAVED_ERROR });
    expect(r.storage.getItem(USERS_STORAGE_KEY)).toBe(before);
    expect(r.host.accountJson).toBe('');
  });

  it('puts the page store back when only the host failed', async () => {
    const r = rig([{ username: 'quenby', uid: '000001' }]);
    r.host.failing.set('account_store_write', 'No space left on device (os error 28)');
    expect((await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' })).ok).toBe(false);
    expect(r.storage.getItem(USERS_STORAGE_KEY)).toBe('[{"username":"quenby","uid":"000001"}]');
    r.host.failing.clear();
    expect((await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' })).ok).toBe(true);
  });
});

describe('failed host writes reach the user', () => {
  const DISK_FULL = 'No space left on device (os error 28)';
  const notices = (r: Rig) => (r.store.ctx as ReturnType<typeof testContext>).notices;

  it('a debounced profile-list write', async () => {
    const r = rig([{ username: 'ash123', uid: '111111' }]);
    r.host.failing.set('account_store_write', DISK_FULL);
    r.store.saveProfiles([{ username: 'ash123', uid: '111111', title: '冠军' }]);
    (r.store.ctx.timers as ReturnType<typeof testContext>['timers']).advance(150);
    await r.store.settled();
    expect(notices(r)).toEqual([ACCOUNT_DISK_WRITE_FAILED]);
  });

  it('the merge at start-up', async () => {
    const r = rig([{ username: 'ash123', uid: '111111' }]);
    r.host.failing.set('account_store_write', DISK_FULL);
    await r.store.syncAccountsFromDisk();
    expect(notices(r)).toEqual([ACCOUNT_DISK_WRITE_FAILED]);
  });

  it('remember-me', async () => {
    const r = rig();
    r.host.failing.set('cred_save', DISK_FULL);
    r.store.applyRememberChoice('ash123', 'abcd1234', true);
    await r.store.settled();
    expect(notices(r)).toEqual([REMEMBER_SAVE_FAILED]);
  });

  it('the device key after a login', async () => {
    const r = rig([{ username: 'ash123', uid: '111111', ...(await hashed('abcd1234')) }]);
    r.host.failing.set('recovery_key_ensure', DISK_FULL);
    expect((await r.auth.packagedAppLocalLogin('ash123', 'abcd1234')).ok).toBe(true);
    await r.auth.ensureDeviceKeyAfterLogin(r.list()[0]);
    expect(notices(r)).toContain(DEVICE_KEY_SAVE_FAILED);
  });

  it('the upgraded password record of a login', async () => {
    const salt = 'c'.repeat(32);
    const legacy = createHash('sha256').update(`${salt}:abcd1234`).digest('hex');
    const r = rig([{ username: 'ash123', uid: '111111', passwordHash: legacy, passwordSalt: salt }]);
    r.host.failing.set('account_store_write', DISK_FULL);
    r.host.failing.set('recovery_key_ensure', DISK_FULL);
    expect((await r.auth.packagedAppLocalLogin('ash123', 'abcd1234')).ok).toBe(true);
    expect(notices(r)[0]).toBe(PASSWORD_RECORD_SAVE_FAILED);
  });

  it('a new recovery code: a warning in the result, no second toast', async () => {
    const r = rig([{ username: 'ash123', uid: '111111', ...(await hashed('abcd1234')) }]);
    r.storage.setItem(CURRENT_USER_KEY, 'ash123');
    r.host.failing.set('account_store_write', DISK_FULL);
    const result = await r.auth.packagedAppLocalRenewRecovery('abcd1234');
    expect(result).toMatchObject({ ok: true, warning: '新恢复码已存到本机缓存，但磁盘备份写入失败，请勿清理应用数据并稍后重试' });
    expect(notices(r)).toEqual([]);
  });

  it('a failed registration is told by its result alone', async () => {
    const r = rig();
    r.host.failing.set('account_store_write', DISK_FULL);
    await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' });
    expect(notices(r)).toEqual([]);
  });
});

describe('login', () => {
  it.each([
    ['right password', 'ash123', 'abcd1234', true],
    ['name in another case', 'ASH123', 'abcd1234', true],
    ['wrong password', 'ash123', 'abcd9999', false],
    ['unknown user', 'nobody1', 'abcd1234', false],
  ])('%s', async (_label, name, password, ok) => {
    const r = rig([{ username: 'ash123', uid: '111111', ...(await hashed('abcd1234')) }]);
    const result = await r.auth.packagedAppLocalLogin(name, password);
    if (ok) expect(result).toMatchObject({ ok: true, user: { username: 'ash123', uid: '111111' } });
    else expect(result).toEqual({ ok: false, error: LOGIN_MISMATCH_ERROR });
    if (result.ok) expect(result.user.passwordHash).toBeUndefined();
  });

  it('refuses the retired legacy profile even with the built-in password', async () => {
    const r = rig([{ username: 'quenby', uid: '000001' }]);
    expect(await r.auth.packagedAppLocalLogin('quenby', '246810')).toEqual({ ok: false, error: LEGACY_TRAINER_LOGIN_ERROR });
  });

  it('the built-in password no longer opens the legacy name once another profile exists', async () => {
    const r = rig([{ username: 'quenby', uid: '000001' }, { username: 'ash123', uid: '111111' }]);
    expect(await r.auth.packagedAppLocalLogin('quenby', '246810')).toEqual({ ok: false, error: LOGIN_MISMATCH_ERROR });
  });

  it('upgrades an old SHA-256 hash to PBKDF2', async () => {
    const salt = 'c'.repeat(32);
    const legacyHash = createHash('sha256').update(`${salt}:abcd1234`).digest('hex');
    const r = rig([{ username: 'ash123', uid: '111111', passwordHash: legacyHash, passwordSalt: salt }]);
    expect((await r.auth.packagedAppLocalLogin('ash123', 'abcd1234')).ok).toBe(true);
    const [stored] = r.list();
    expect(stored.passwordHash).toMatch(/^pbkdf2-sha256:1000:[0-9a-f]{64}$/);
    expect(await verifySecret('abcd1234', stored.passwordSalt!, stored.passwordHash!)).toBe(true);
  });

  it('a plaintext record logs in and is stored hashed from then on', async () => {
    const r = rig([{ username: 'ash123', uid: '111111', password: 'abcd1234' }]);
    expect((await r.auth.packagedAppLocalLogin('ash123', 'abcd1234')).ok).toBe(true);
    expect(r.storage.getItem(USERS_STORAGE_KEY)).not.toContain('abcd1234');
    await vi.waitFor(() => expect(r.list()[0].deviceKeyHash).toBeTruthy());
    expect(r.storage.getItem(USERS_STORAGE_KEY)).not.toContain('"password"');
  });

  it('makes the device key after login when the host has none', async () => {
    const r = rig([{ username: 'ash123', uid: '111111', ...(await hashed('abcd1234')) }]);
    await r.auth.packagedAppLocalLogin('ash123', 'abcd1234');
    await vi.waitFor(() => expect(r.list()[0].deviceKeyHash).toBeTruthy());
    expect(r.host.recovery.has('111111')).toBe(true);
  });

  it('completing the login sets the flags and the start-up check sees it', async () => {
    const r = rig([{ username: 'ash123', uid: '111111', ...(await hashed('abcd1234')) }]);
    const result = await r.auth.packagedAppLocalLogin('ash123', 'abcd1234');
    if (!result.ok) throw new Error(result.error);
    expect(completeLogin(r.store, result.user, 'offline')).toMatchObject({ ok: true });
    expect(r.storage.getItem(LOGIN_STORAGE_KEY)).toBe('ok');
    expect(loggedInProfile(r.store)?.uid).toBe('111111');
  });

  it('a failed login-state write restores the previous current user', () => {
    const r = rig([{ username: 'ash123', uid: '111111' }]);
    r.storage.setItem(CURRENT_USER_KEY, 'before1');
    r.storage.failWrites = (key) => key === LOGIN_STORAGE_KEY;
    expect(completeLogin(r.store, { username: 'ash123', uid: '111111' }, 'offline'))
      .toEqual({ ok: false, error: '档案或登录状态保存失败，请检查本机存储后重新登录' });
    expect(r.storage.getItem(CURRENT_USER_KEY)).toBe('before1');
  });
});

describe('remember-me', () => {
  it('keeps the name in the page store and the password only in the host', async () => {
    const r = rig();
    r.store.applyRememberChoice('ash123', 'abcd1234', true);
    await r.store.settled();
    expect(r.storage.getItem(REMEMBER_STORAGE_KEY)).toBe('{"username":"ash123"}');
    expect(r.host.cred).toEqual({ username: 'ash123', password: 'abcd1234' });
    expect(await r.store.loadRememberedPair()).toEqual({ u: 'ash123', p: 'abcd1234' });
    r.store.applyRememberChoice('ash123', 'abcd1234', false);
    await r.store.settled();
    expect(r.storage.getItem(REMEMBER_STORAGE_KEY)).toBeNull();
    expect(r.host.cred).toBeNull();
  });

  it('drops a password stored by older versions on read', () => {
    const r = rig();
    r.storage.setItem(REMEMBER_STORAGE_KEY, '{"username":"ash123","password":"abcd1234"}');
    expect(r.store.rememberedName()).toBe('ash123');
    expect(r.storage.getItem(REMEMBER_STORAGE_KEY)).toBe('{"username":"ash123"}');
  });
});

describe('password change', () => {
  async function loggedIn(extra: Partial<TrainerProfile> = {}): Promise<Rig> {
    const r = rig([{ username: 'ash123', uid: '111111', ...(await hashed('abcd1234')), ...extra }]);
    r.storage.setItem(CURRENT_USER_KEY, 'ash123');
    return r;
  }

  it.each([
    ['wrong old password', {}, 'zzzz1111', '旧密码不正确'],
    ['cloud profile', { cloudUid: '654321' }, 'abcd1234', '云账号请联网修改密码'],
  ])('refuses: %s', async (_label, extra, oldPassword, error) => {
    const r = await loggedIn(extra);
    expect(await r.auth.packagedAppLocalChangePassword({ oldPassword, newPassword: 'newpass99' })).toEqual({ ok: false, error });
  });

  it('stores the new hash, forgets the remembered login and the old password stops working', async () => {
    const r = await loggedIn();
    r.store.applyRememberChoice('ash123', 'abcd1234', true);
    expect(await r.auth.packagedAppLocalChangePassword({ oldPassword: 'abcd1234', newPassword: 'newpass99' })).toEqual({ ok: true });
    await r.store.settled();
    expect(r.host.cred).toBeNull();
    expect(r.storage.getItem(REMEMBER_STORAGE_KEY)).toBeNull();
    expect((await r.auth.packagedAppLocalLogin('ash123', 'abcd1234')).ok).toBe(false);
    expect((await r.auth.packagedAppLocalLogin('ash123', 'newpass99')).ok).toBe(true);
  });

  it('warns when only the page store got the new password', async () => {
    const r = await loggedIn();
    r.host.failing.set('account_store_write', 'disk full');
    expect(await r.auth.packagedAppLocalChangePassword({ oldPassword: 'abcd1234', newPassword: 'newpass99' }))
      .toEqual({ ok: true, warning: '密码已更新到本机缓存，但磁盘备份写入失败，请勿清理应用数据' });
  });
});

describe('recovery', () => {
  it('on this device with the device key', async () => {
    const r = rig();
    await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' });
    const reset = await r.auth.packagedAppLocalResetOnDevice('ash123', 'fresh123');
    expect(reset).toMatchObject({ ok: true, user: { username: 'ash123' } });
    expect((await r.auth.packagedAppLocalLogin('ash123', 'fresh123')).ok).toBe(true);
  });

  it.each([
    ['the host lost the key', (h: FakeHost) => h.recovery.clear()],
    ['the host holds a different key', (h: FakeHost) => h.recovery.forEach((_v, k) => h.recovery.set(k, '0000-0000-0000-0000-0000-0000-0000-0000'))],
  ])('asks for the code when %s', async (_label, spoil) => {
    const r = rig();
    await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' });
    spoil(r.host);
    expect(await r.auth.packagedAppLocalResetOnDevice('ash123', 'fresh123'))
      .toEqual({ ok: false, error: NEED_RECOVERY_CODE_ERROR, needRecoveryCode: true });
  });

  it.each([
    ['a password hash only', { passwordHash: 'pbkdf2-sha256:1000:' + 'a'.repeat(64), passwordSalt: 'a'.repeat(32) }, false],
    ['a plaintext password only', { password: 'abcd1234' }, false],
    ['no password material at all', {}, true],
  ])('a profile with %s resets without proof: %s', async (_label, material, allowed) => {
    const r = rig([{ username: 'ash123', uid: '111111', ...material }]);
    const result = await r.auth.packagedAppLocalResetOnDevice('ash123', 'fresh123');
    expect(result.ok).toBe(allowed);
    if (!result.ok) expect(result.needRecoveryCode).toBe(true);
  });

  it('refuses a cloud profile or an unknown name', async () => {
    const r = rig([{ username: 'ash123', uid: '111111', cloudUid: '999999' }]);
    for (const name of ['ash123', 'nobody1']) {
      expect(await r.auth.packagedAppLocalResetOnDevice(name, 'fresh123'))
        .toEqual({ ok: false, error: '这台电脑上没有这个纯单机档案（云账号请在联网模式下找回）' });
    }
  });

  it('with the hand-copied code: new password, new code, the old code stops working', async () => {
    const r = rig([], { host: false });
    const reg = await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' });
    const code = reg.ok ? reg.recoveryCode! : '';
    expect(await r.auth.packagedAppLocalResetWithRecovery('ash123', 'FFFF-' + code.slice(5), 'fresh123'))
      .toEqual({ ok: false, error: '恢复码错误，或此档案尚未设置恢复码' });
    const reset = await r.auth.packagedAppLocalResetWithRecovery('ash123', ` ${code.toLowerCase()} `, 'fresh123');
    expect(reset).toMatchObject({ ok: true });
    if (!reset.ok) return;
    expect(reset.recoveryCode).not.toBe(code);
    expect((await r.auth.packagedAppLocalResetWithRecovery('ash123', code, 'again1234')).ok).toBe(false);
    expect((await r.auth.packagedAppLocalLogin('ash123', 'fresh123')).ok).toBe(true);
  });

  it('a new recovery code needs the current password of a local profile', async () => {
    const r = rig([], { host: false });
    const reg = await r.auth.packagedAppLocalRegister({ username: 'ash123', password: 'abcd1234', qqId: '小智' });
    r.storage.setItem(CURRENT_USER_KEY, 'ash123');
    expect(await r.auth.packagedAppLocalRenewRecovery('wrong111'))
      .toEqual({ ok: false, error: '本机密码不正确，或当前不是纯单机档案' });
    const renewed = await r.auth.packagedAppLocalRenewRecovery('abcd1234');
    expect(renewed.ok).toBe(true);
    const oldCode = reg.ok ? reg.recoveryCode! : '';
    expect((await r.auth.packagedAppLocalResetWithRecovery('ash123', oldCode, 'fresh123')).ok).toBe(false);
    expect((await r.auth.packagedAppLocalResetWithRecovery('ash123', renewed.ok ? renewed.recoveryCode : '', 'fresh123')).ok).toBe(true);
  });
});

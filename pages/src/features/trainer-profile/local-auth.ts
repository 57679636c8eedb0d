// Local trainer-profile operations: login, registration, password change, the two
// resets, new recovery codes and the device key. Every operation answers a result
// object; nothing throws out of here.
import { LOGIN_USERNAME } from '../../shared/storage/keys';
import {
  hashSecret,
  isPbkdf2Hash,
  newRecoveryCode,
  newSalt,
  normaliseRecoveryCode,
  passwordRuleError,
  verifySecret,
} from './password';
import {
  DEFAULT_AVATAR,
  LEGACY_TRAINER_LOGIN_ERROR,
  RESERVED_TRAINER_ID_ERROR,
  checkProfilePassword,
  findProfile,
  findProfileIndex,
  hasAnyPasswordMaterial,
  hasUid,
  isLegacyDefaultTrainer,
  isReservedTrainerId,
  newUid,
  packagedAppCanRegister,
  packagedAppLegacyTrainer,
  withNewPassword,
  withoutCredentials,
  type TrainerProfile,
} from './profile-rules';
import type { ProfileStore } from './profile-store';

export { LEGACY_TRAINER_LOGIN_ERROR, RESERVED_TRAINER_ID_ERROR };

export const LOGIN_MISMATCH_ERROR = '档案未匹配 · 训练家 ID 或密码错误';
export const PROFILE_NOT_SAVED_ERROR = '本机存储空间不足，档案未保存，请清理空间后重试';
export const DEVICE_KEY_SAVE_FAILED = '本机恢复钥匙没存上，请检查本机存储后重试';
export const PASSWORD_RECORD_SAVE_FAILED = '密码已验证，但新的密码记录没存上，请检查本机存储后重试';
export const NEED_RECOVERY_CODE_ERROR = '这台电脑上找不到这个档案的恢复钥匙（换过电脑或重装过系统），请输入手抄的恢复码';

export type Failure = { ok: false; error: string; needRecoveryCode?: boolean };
export type LoginResult = { ok: true; user: TrainerProfile } | Failure;
export type RegisterResult = { ok: true; user: TrainerProfile; recoveryCode?: string; migrated?: boolean } | Failure;
export type ResetResult = { ok: true; user: TrainerProfile; warning?: string } | Failure;
export type RecoveryResetResult = { ok: true; user: TrainerProfile; recoveryCode: string; warning?: string } | Failure;
export type RenewResult = { ok: true; recoveryCode: string; warning?: string } | Failure;
export type ChangeResult = { ok: true; warning?: string } | Failure;

const fail = (error: string, extra: Partial<Failure> = {}): Failure => ({ ok: false, error, ...extra });

function isLocalProfile(p: TrainerProfile): boolean {
  return !p.cloudUid;
}

const TRAINER_ID_RE = /^[A-Za-z0-9]{6,10}$/;
const NICKNAME_RE = /^[\u4E00-\u9FA5A-Za-z0-9]{1,8}$/;

/** The registration form's checks in their order; null when the form may be sent. */
export function registrationFormError(form: { username: string; password: string; nickname: string }): string | null {
  const username = form.username.trim();
  if (!TRAINER_ID_RE.test(username)) return '训练家 ID 需为 6-10 位，且只能是英文字母和数字';
  if (isReservedTrainerId(username)) return RESERVED_TRAINER_ID_ERROR;
  const rule = passwordRuleError(form.password, 'local');
  if (rule) return rule;
  if (!NICKNAME_RE.test(form.nickname.trim())) return '昵称仅限中文/英文/数字，最多 8 个字符';
  return null;
}

/** The settings form's checks before a password change, in their order. */
export function passwordChangeFormError(
  form: { oldPassword: string; newPassword: string; confirmPassword: string },
  kind: 'local' | 'cloud',
): string | null {
  if (!form.oldPassword || !form.newPassword || !form.confirmPassword) return '三个密码框都要填写';
  const rule = passwordRuleError(form.newPassword, kind);
  if (rule) return rule;
  if (form.newPassword !== form.confirmPassword) return '两次输入的新密码不一致';
  if (form.newPassword === form.oldPassword) return '新密码不能与旧密码相同';
  return null;
}

export class LocalAuth {
  constructor(private readonly store: ProfileStore) {}

  private get ctx() {
    return this.store.ctx;
  }

  private passwordOptions(profile: TrainerProfile, list: readonly TrainerProfile[]) {
    return { ...this.ctx.hash, legacyDefault: isLegacyDefaultTrainer(profile, list), legacyPassword: this.ctx.legacyPassword };
  }

  private async loadOrFail(): Promise<TrainerProfile[] | null> {
    try {
      return await this.store.loadProfiles();
    } catch (error) {
      console.warn('[profile] 读取档案列表失败', error);
      return null;
    }
  }

  // ---- device key and recovery code ----------------------------------------------

  /**
   * Asks the host to keep a device key for the profile's uid; the members to
   * store, or null. `report` toasts a failed host write (where no recovery
   * code takes the key's place).
   */
  async makeDeviceKey(profile: TrainerProfile, report = false): Promise<Pick<TrainerProfile, 'deviceKeyHash' | 'deviceKeySalt'> | null> {
    const host = this.ctx.host;
    if (!host || !hasUid(profile)) return null;
    let code: unknown;
    try {
      code = await host.invoke('recovery_key_ensure', { uid: profile.uid, code: newRecoveryCode(this.ctx.hash.crypto) });
    } catch (error) {
      console.warn('[profile] 设备恢复钥匙生成失败', error);
      if (report) this.ctx.notify(DEVICE_KEY_SAVE_FAILED);
      return null;
    }
    const normalised = typeof code === 'string' ? normaliseRecoveryCode(code) : '';
    if (!normalised) return null;
    const salt = newSalt(this.ctx.hash.crypto);
    return { deviceKeySalt: salt, deviceKeyHash: await hashSecret(normalised, salt, this.ctx.hash) };
  }

  private async loadDeviceCode(uid: string): Promise<string | null> {
    const host = this.ctx.host;
    if (!host) return null;
    try {
      const code = await host.invoke('recovery_key_load', { uid });
      return typeof code === 'string' && code ? code : null;
    } catch {
      return null;
    }
  }

  private async deviceKeyMatches(profile: TrainerProfile): Promise<boolean> {
    if (!hasUid(profile) || !profile.deviceKeyHash || !profile.deviceKeySalt) return false;
    const code = await this.loadDeviceCode(profile.uid as string);
    if (!code) return false;
    return verifySecret(normaliseRecoveryCode(code), profile.deviceKeySalt, profile.deviceKeyHash, this.ctx.hash);
  }

  private async withRecoveryCode(profile: TrainerProfile): Promise<{ profile: TrainerProfile; code: string }> {
    const code = newRecoveryCode(this.ctx.hash.crypto);
    const salt = newSalt(this.ctx.hash.crypto);
    const hash = await hashSecret(normaliseRecoveryCode(code), salt, this.ctx.hash);
    return { profile: { ...profile, recoverySalt: salt, recoveryHash: hash }, code };
  }

  /** After a local login: make sure the host keeps a device key for the profile. */
  async ensureDeviceKeyAfterLogin(profile: TrainerProfile): Promise<void> {
    if (profile.cloudUid || !hasUid(profile) || profile.username.toLowerCase() === LOGIN_USERNAME) return;
    if (profile.deviceKeyHash && (await this.loadDeviceCode(profile.uid as string))) return;
    const key = await this.makeDeviceKey(profile, true);
    if (!key) return;
    try {
      const list = this.store.readProfiles();
      const i = list.findIndex((p) => p.uid === profile.uid);
      if (i < 0 || list[i].cloudUid) return;
      list[i] = { ...list[i], ...key };
      this.store.saveProfiles(list);
    } catch (error) {
      console.warn('[profile] 设备恢复钥匙保存失败', error);
    }
  }

  // ---- login ----------------------------------------------------------------------

  async packagedAppLocalLogin(username: string, password: string): Promise<LoginResult> {
    const list = await this.loadOrFail();
    if (!list) return fail(LOGIN_MISMATCH_ERROR);
    const profile = findProfile(list, username.trim());
    if (profile && isLegacyDefaultTrainer(profile, list)) return fail(LEGACY_TRAINER_LOGIN_ERROR);
    if (!profile || !(await checkProfilePassword(profile, password, this.passwordOptions(profile, list)))) {
      return fail(LOGIN_MISMATCH_ERROR);
    }
    if (!isPbkdf2Hash(profile.passwordHash) && !(await this.packagedAppRememberPassword(profile.username, password)) && this.ctx.host) {
      this.ctx.notify(PASSWORD_RECORD_SAVE_FAILED);
    }
    void this.ensureDeviceKeyAfterLogin(profile);
    return { ok: true, user: withoutCredentials(profile) };
  }

  /** Stores a fresh hash of the password for the profile; true when both the page store and the host have it. */
  async packagedAppRememberPassword(username: string, password: string): Promise<boolean> {
    try {
      const list = this.store.readProfiles();
      const i = findProfileIndex(list, username);
      if (i < 0) return false;
      list[i] = await withNewPassword(list[i], password, { ...this.ctx.hash, now: this.ctx.now() });
      return await this.store.saveProfilesNow(list, 'caller');
    } catch (error) {
      console.warn('[profile] 密码哈希保存失败', error);
      return false;
    }
  }

  // ---- registration ---------------------------------------------------------------

  async packagedAppLocalRegister(form: { username: string; password: string; qqId: string; avatar?: string; inviteCode?: string }): Promise<RegisterResult> {
    const username = form.username.trim();
    const nickname = form.qqId.trim();
    const rule = passwordRuleError(form.password, 'local');
    if (rule) return fail(rule);
    if (isReservedTrainerId(username)) return fail(RESERVED_TRAINER_ID_ERROR);
    const list = await this.loadOrFail();
    if (!list) return fail(PROFILE_NOT_SAVED_ERROR);
    const lower = username.toLowerCase();
    if (list.some((p) => p.username.toLowerCase() === lower)) return fail('这个训练家 ID 在本机已经注册过了');
    if (!packagedAppCanRegister(list)) return fail('这台电脑已经注册过训练家档案了');

    const legacy = packagedAppLegacyTrainer(list);
    const now = this.ctx.now();
    let record: TrainerProfile;
    let next: TrainerProfile[];
    if (legacy) {
      const base = withoutCredentials(legacy);
      record = {
        ...base,
        uid: hasUid(legacy) ? legacy.uid : newUid(list, this.ctx),
        username,
        qqId: nickname,
        qqGroup: nickname,
        avatar: form.avatar || legacy.avatar || DEFAULT_AVATAR,
        createdAt: legacy.createdAt || new Date(now).toISOString(),
      };
      next = list.filter((p) => p !== legacy);
    } else {
      record = {
        username,
        uid: newUid(list, this.ctx),
        qqId: nickname,
        qqGroup: nickname,
        title: '',
        gender: '',
        avatar: form.avatar || DEFAULT_AVATAR,
        createdAt: new Date(now).toISOString(),
      };
      next = [...list];
    }
    record = await withNewPassword(record, form.password, { ...this.ctx.hash, now });

    let recoveryCode: string | undefined;
    const key = await this.makeDeviceKey(record);
    if (key) {
      record = { ...record, ...key };
    } else {
      const made = await this.withRecoveryCode(record);
      record = made.profile;
      recoveryCode = made.code;
    }
    if (legacy) next.splice(list.indexOf(legacy), 0, record);
    else next.push(record);

    // Success is claimed (and a recovery code shown) only once the profile is kept.
    if (!(await this.store.saveProfilesDurably(next))) return fail(PROFILE_NOT_SAVED_ERROR);
    const result: RegisterResult = { ok: true, user: withoutCredentials(record) };
    if (recoveryCode) result.recoveryCode = recoveryCode;
    if (legacy) result.migrated = true;
    return result;
  }

  // ---- password change ------------------------------------------------------------

  async packagedAppLocalChangePassword(form: { oldPassword: string; newPassword: string }): Promise<ChangeResult> {
    const rule = passwordRuleError(form.newPassword, 'local');
    if (rule) return fail(rule);
    const list = await this.loadOrFail();
    const current = this.store.currentUserName();
    const profile = list && current ? findProfile(list, current) : null;
    if (!list || !profile) return fail('找不到当前账号');
    if (!(await checkProfilePassword(profile, form.oldPassword, this.passwordOptions(profile, list)))) return fail('旧密码不正确');
    if (profile.cloudUid) return fail('云账号请联网修改密码');

    const updated = await withNewPassword(profile, form.newPassword, { ...this.ctx.hash, now: this.ctx.now() });
    const fresh = this.store.readProfiles();
    const i = fresh.findIndex((p) => p.uid === profile.uid && p.username === profile.username);
    if (i < 0 || fresh[i].passwordHash !== profile.passwordHash || fresh[i].password !== profile.password) {
      return fail('本机存储写入失败，密码未修改');
    }
    fresh[i] = updated;
    try {
      this.store.saveProfiles(fresh);
    } catch {
      return fail('本机存储写入失败，密码未修改');
    }
    const onDisk = await this.store.writeAccountsToDiskNow('caller');
    this.store.forgetRememberedLogin(profile.username);
    if (!onDisk && this.ctx.host) return { ok: true, warning: '密码已更新到本机缓存，但磁盘备份写入失败，请勿清理应用数据' };
    return { ok: true };
  }

  // ---- resets ------------------------------------------------------------------------

  async packagedAppLocalResetOnDevice(username: string, newPassword: string): Promise<ResetResult> {
    const list = await this.loadOrFail();
    const profile = list ? findProfile(list, username.trim()) : null;
    if (!list || !profile || !isLocalProfile(profile)) return fail('这台电脑上没有这个纯单机档案（云账号请在联网模式下找回）');
    const rule = passwordRuleError(newPassword, 'local');
    if (rule) return fail(rule);

    // Without any password material there is nothing to prove; otherwise the device key must match.
    if (hasAnyPasswordMaterial(profile) && !(await this.deviceKeyMatches(profile))) {
      return fail(NEED_RECOVERY_CODE_ERROR, { needRecoveryCode: true });
    }
    let updated = await withNewPassword(profile, newPassword, { ...this.ctx.hash, now: this.ctx.now() });
    if (!updated.deviceKeyHash) {
      const key = await this.makeDeviceKey(updated);
      if (key) updated = { ...updated, ...key };
    }
    const next = list.map((p) => (p === profile ? updated : p));
    try {
      this.store.saveProfiles(next);
    } catch {
      return fail('本机存储空间不足，密码未重置');
    }
    this.store.forgetRememberedLogin(profile.username);
    const onDisk = await this.store.writeAccountsToDiskNow('caller');
    const result: ResetResult = { ok: true, user: withoutCredentials(updated) };
    if (!onDisk && this.ctx.host) result.warning = '密码已更新，但磁盘备份写入失败，请勿清理应用数据并稍后重试备份';
    return result;
  }

  async packagedAppLocalResetWithRecovery(username: string, code: string, newPassword: string): Promise<RecoveryResetResult> {
    const list = await this.loadOrFail();
    const profile = list ? findProfile(list, username.trim()) : null;
    if (!list || !profile || !isLocalProfile(profile)) return fail('只能使用纯单机档案的恢复码');
    const rule = passwordRuleError(newPassword, 'local');
    if (rule) return fail(rule);
    const normalised = normaliseRecoveryCode(code);
    const matches = normalised.length === 32 && !!profile.recoveryHash && !!profile.recoverySalt
      && (await verifySecret(normalised, profile.recoverySalt, profile.recoveryHash, this.ctx.hash));
    if (!matches) return fail('恢复码错误，或此档案尚未设置恢复码');

    let updated = await withNewPassword(profile, newPassword, { ...this.ctx.hash, now: this.ctx.now() });
    const made = await this.withRecoveryCode(updated);
    updated = made.profile;
    const key = await this.makeDeviceKey(updated);
    if (key) updated = { ...updated, ...key };

    const fresh = this.store.readProfiles();
    const i = fresh.findIndex((p) => p.username === profile.username && p.uid === profile.uid);
    if (i < 0) return fail('找不到本机档案');
    fresh[i] = updated;
    try {
      this.store.saveProfiles(fresh);
    } catch {
      return fail('本机存储空间不足，密码未重置');
    }
    this.store.forgetRememberedLogin(profile.username);
    const onDisk = await this.store.writeAccountsToDiskNow('caller');
    const result: RecoveryResetResult = { ok: true, user: withoutCredentials(updated), recoveryCode: made.code };
    if (!onDisk && this.ctx.host) result.warning = '密码已更新，但磁盘备份写入失败，请稍后重试备份';
    return result;
  }

  async packagedAppLocalRenewRecovery(currentPassword: string): Promise<RenewResult> {
    const refused = fail('本机密码不正确，或当前不是纯单机档案');
    const list = await this.loadOrFail();
    const current = this.store.currentUserName();
    const profile = list && current ? findProfile(list, current) : null;
    if (!list || !profile || !isLocalProfile(profile)) return refused;
    if (!(await checkProfilePassword(profile, currentPassword, this.passwordOptions(profile, list)))) return refused;
    const made = await this.withRecoveryCode(profile);
    const fresh = this.store.readProfiles();
    const i = fresh.findIndex((p) => p.uid === profile.uid && p.username === profile.username);
    if (i < 0) return refused;
    fresh[i] = { ...fresh[i], recoveryHash: made.profile.recoveryHash, recoverySalt: made.profile.recoverySalt };
    try {
      this.store.saveProfiles(fresh);
    } catch {
      return fail('本机存储空间不足，恢复码未保存');
    }
    const onDisk = await this.store.writeAccountsToDiskNow('caller');
    if (!onDisk && this.ctx.host) {
      return { ok: true, recoveryCode: made.code, warning: '新恢复码已存到本机缓存，但磁盘备份写入失败，请勿清理应用数据并稍后重试' };
    }
    return { ok: true, recoveryCode: made.code };
  }
}

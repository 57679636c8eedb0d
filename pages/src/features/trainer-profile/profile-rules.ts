// The trainer-profile record and the rules on a list of them: reading, lookup,
// the retired built-in profile, uids, and password material. DOM-free.
import { LEGACY_PROFILE_UID, LOGIN_USERNAME } from '../../shared/storage/keys';
import { hashSecret, newSalt, verifySecret, type HashOptions } from './password';

export interface TrainerProfile {
  username: string;
  uid?: string;
  cloudUid?: string;
  qqId?: string;
  qqGroup?: string;
  title?: string;
  gender?: string;
  avatar?: string;
  createdAt?: string;
  passwordHash?: string;
  passwordSalt?: string;
  passwordUpdatedAt?: number;
  /** Plaintext of old releases; converted to a hash as soon as the list is read. */
  password?: string;
  recoveryHash?: string;
  recoverySalt?: string;
  deviceKeyHash?: string;
  deviceKeySalt?: string;
  [member: string]: unknown;
}

/** The members that may leave the computer, in their order. */
export const PUBLIC_PROFILE_MEMBERS = [
  'username', 'uid', 'cloudUid', 'qqId', 'qqGroup', 'title', 'gender', 'avatar', 'createdAt',
] as const;

export const CREDENTIAL_MEMBERS = [
  'passwordHash', 'passwordSalt', 'passwordUpdatedAt', 'password',
  'recoveryHash', 'recoverySalt', 'deviceKeyHash', 'deviceKeySalt',
] as const;

export const DEFAULT_AVATAR = 'pikachu';

export const LEGACY_TRAINER_LOGIN_ERROR =
  '1.0 版的默认档案已停用 · 请登记你自己的训练家档案，旧数据会自动转过去';
export const RESERVED_TRAINER_ID_ERROR = 'quenby 是旧版默认档案的名字，已停用 · 请换一个训练家 ID';

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Keeps the elements that are objects with a string `username`; anything else reads as []. */
export function parseProfileList(text: string | null | undefined): TrainerProfile[] {
  if (!text) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  return profileElements(parsed);
}

/**
 * Whether a stored text reads back whole: blank, or an array whose every
 * element is kept by parseProfileList. Anything else loses profiles on read.
 */
export function isWholeProfileList(text: string): boolean {
  if (!text.trim()) return true;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return false;
  }
  return Array.isArray(parsed) && profileElements(parsed).length === parsed.length;
}

export function profileElements(value: unknown): TrainerProfile[] {
  if (!Array.isArray(value)) return [];
  return value.filter((p): p is TrainerProfile => isRecord(p) && typeof p.username === 'string').map((p) => ({ ...p }));
}

export function hasUid(profile: TrainerProfile): boolean {
  return typeof profile.uid === 'string' && profile.uid !== '';
}

export function hasPasswordHash(profile: TrainerProfile): boolean {
  return typeof profile.passwordHash === 'string' && profile.passwordHash !== ''
    && typeof profile.passwordSalt === 'string' && profile.passwordSalt !== '';
}

export function hasPlaintextPassword(profile: TrainerProfile): boolean {
  return typeof profile.password === 'string' && profile.password !== '';
}

/** Password, recovery or device-key material of any kind. */
export function hasAnyPasswordMaterial(profile: TrainerProfile): boolean {
  return hasPasswordHash(profile) || hasPlaintextPassword(profile)
    || !!profile.passwordHash || !!profile.recoveryHash || !!profile.deviceKeyHash;
}

export function isReservedTrainerId(name: unknown): boolean {
  return typeof name === 'string' && name.trim().toLowerCase() === LOGIN_USERNAME.toLowerCase();
}

/** The built-in profile of release 1.0 while no other named profile exists. */
export function isLegacyDefaultTrainer(profile: TrainerProfile | null | undefined, list: readonly TrainerProfile[]): boolean {
  if (!profile || profile.username !== LOGIN_USERNAME) return false;
  return !list.some((p) => p.username !== '' && p.username !== LOGIN_USERNAME);
}

export function packagedAppLegacyTrainer(list: readonly TrainerProfile[]): TrainerProfile | null {
  const legacy = list.find((p) => p.username === LOGIN_USERNAME);
  return legacy && isLegacyDefaultTrainer(legacy, list) ? legacy : null;
}

/**
 * Registration only while no profile other than the legacy default exists. A record
 * without a name counts as no profile, as it does for the legacy test.
 */
export function packagedAppCanRegister(list: readonly TrainerProfile[]): boolean {
  return list.every((p) => p.username === '' || isLegacyDefaultTrainer(p, list));
}

/** Exact name first, then ignoring case. */
export function findProfileIndex(list: readonly TrainerProfile[], username: string): number {
  const exact = list.findIndex((p) => p.username === username);
  if (exact >= 0) return exact;
  const lower = username.toLowerCase();
  return list.findIndex((p) => p.username.toLowerCase() === lower);
}

export function findProfile(list: readonly TrainerProfile[], username: string): TrainerProfile | null {
  const i = findProfileIndex(list, username);
  return i >= 0 ? list[i] : null;
}

export interface UidSource {
  /** A random integer in [min, max]. */
  randomInt(min: number, max: number): number;
  now(): number;
}

export function newUid(list: readonly TrainerProfile[], source: UidSource, taken: ReadonlySet<string> = new Set()): string {
  const used = new Set([...taken, ...list.map((p) => p.uid).filter((u): u is string => typeof u === 'string')]);
  for (let i = 0; i < 1000; i += 1) {
    const uid = String(source.randomInt(100000, 999999));
    if (!used.has(uid)) return uid;
  }
  return String(source.now()).slice(-6).padStart(6, '0');
}

/**
 * Gives every profile without a uid one: the built-in profile gets "000001", where
 * its old data lives, unless another profile already holds it. Returns a new list
 * and whether anything changed.
 */
export function assignMissingUids(list: readonly TrainerProfile[], source: UidSource): { list: TrainerProfile[]; changed: boolean } {
  const out = list.map((p) => ({ ...p }));
  const used = new Set(out.filter(hasUid).map((p) => p.uid as string));
  let changed = false;
  for (const p of out) {
    if (hasUid(p)) continue;
    const uid = p.username === LOGIN_USERNAME && !used.has(LEGACY_PROFILE_UID)
      ? LEGACY_PROFILE_UID
      : newUid(out, source, used);
    p.uid = uid;
    used.add(uid);
    changed = true;
  }
  return { list: out, changed };
}

/** The profile without its credential members. */
export function withoutCredentials(profile: TrainerProfile): TrainerProfile {
  const copy: TrainerProfile = { ...profile };
  for (const m of CREDENTIAL_MEMBERS) delete copy[m];
  return copy;
}

/** The string members that may leave the computer, in their fixed order. */
export function publicProfile(profile: TrainerProfile): Record<string, string> {
  const out: Record<string, string> = {};
  for (const m of PUBLIC_PROFILE_MEMBERS) {
    const v = profile[m];
    if (typeof v === 'string') out[m] = v;
  }
  return out;
}

export interface PasswordCheckOptions extends HashOptions {
  /** Whether the built-in password may still open this profile (only while it is the legacy default). */
  legacyDefault: boolean;
  legacyPassword: string;
}

/** Hash first, then the plaintext of old releases, then the built-in password of the retired profile. */
export async function checkProfilePassword(profile: TrainerProfile, password: string, options: PasswordCheckOptions): Promise<boolean> {
  if (hasPasswordHash(profile)) {
    return verifySecret(password, profile.passwordSalt as string, profile.passwordHash as string, options);
  }
  if (hasPlaintextPassword(profile)) return profile.password === password;
  return options.legacyDefault && profile.username === LOGIN_USERNAME
    && options.legacyPassword !== '' && password === options.legacyPassword;
}

export interface NewPasswordOptions extends HashOptions {
  now: number;
}

/** A copy with a new salt and hash, `passwordUpdatedAt` strictly after the old one, no plaintext. */
export async function withNewPassword(profile: TrainerProfile, password: string, options: NewPasswordOptions): Promise<TrainerProfile> {
  const salt = newSalt(options.crypto);
  const hash = await hashSecret(password, salt, options);
  const old = typeof profile.passwordUpdatedAt === 'number' && Number.isFinite(profile.passwordUpdatedAt) ? profile.passwordUpdatedAt : 0;
  const copy: TrainerProfile = { ...profile, passwordHash: hash, passwordSalt: salt, passwordUpdatedAt: Math.max(options.now, old + 1) };
  delete copy.password;
  return copy;
}

/**
 * Replaces plaintext passwords of old records by hashes of the same password.
 * The change time is kept: the password itself did not change.
 */
export async function hashPlaintextPasswords(list: readonly TrainerProfile[], options: HashOptions = {}): Promise<{ list: TrainerProfile[]; changed: boolean }> {
  let changed = false;
  const out: TrainerProfile[] = [];
  for (const p of list) {
    if (!('password' in p)) {
      out.push(p);
      continue;
    }
    changed = true;
    const copy: TrainerProfile = { ...p };
    delete copy.password;
    if (!hasPasswordHash(p) && hasPlaintextPassword(p)) {
      const salt = newSalt(options.crypto);
      copy.passwordSalt = salt;
      copy.passwordHash = await hashSecret(p.password as string, salt, options);
    }
    out.push(copy);
  }
  return { list: out, changed };
}

/** Refuses to serialise a list that still carries plaintext. */
export function serialiseProfileList(list: readonly TrainerProfile[]): string {
  if (list.some((p) => 'password' in p)) throw new Error('profile list still holds a plaintext password');
  return JSON.stringify(list);
}

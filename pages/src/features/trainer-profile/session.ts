// Making a profile current after a login, the start-up "already logged in" test
// and log-out. The login flags are unscoped; the data of a profile is scoped by its uid.
import {
  CURRENT_USER_KEY,
  LOGIN_STORAGE_KEY,
  RUN_MODE_STORAGE_KEY,
  USERS_STORAGE_KEY,
  readGlobal,
  removeGlobal,
  setStorageScope,
  writeAllOrNothing,
  writeGlobal,
} from '../../shared/storage';
import {
  DEFAULT_AVATAR,
  findProfile,
  isLegacyDefaultTrainer,
  serialiseProfileList,
  type TrainerProfile,
} from './profile-rules';
import type { ProfileStore, RunMode } from './profile-store';

export type CompleteResult = { ok: true; user: TrainerProfile } | { ok: false; error: string };

const PROFILE_FIELDS = ['username', 'uid', 'qqId', 'title', 'gender'] as const;

/** The returned profile's public fields over the stored record. */
function mergeLoginFields(stored: TrainerProfile | null, user: TrainerProfile): TrainerProfile {
  const out: TrainerProfile = { ...(stored ?? { username: user.username }) };
  if (user.cloudUid) out.cloudUid = user.cloudUid;
  for (const m of PROFILE_FIELDS) {
    const v = user[m];
    if (typeof v === 'string') out[m] = v;
  }
  if (typeof user.qqId === 'string') out.qqGroup = user.qqId;
  out.avatar = typeof user.avatar === 'string' && user.avatar ? user.avatar : out.avatar || DEFAULT_AVATAR;
  return out;
}

/** Saves the run mode, then makes the profile current in one all-or-nothing write. */
export function completeLogin(store: ProfileStore, user: TrainerProfile, runMode: RunMode): CompleteResult {
  try {
    writeGlobal(RUN_MODE_STORAGE_KEY, runMode);
  } catch {
    return { ok: false, error: '运行模式保存失败，请检查本机存储后重新登录' };
  }
  try {
    const list = store.readProfiles();
    const i = list.findIndex((p) => (user.uid ? p.uid === user.uid : false) || p.username === user.username);
    const merged = mergeLoginFields(i >= 0 ? list[i] : null, user);
    if (i >= 0) list[i] = merged;
    else list.push(merged);
    // The multi-key writer puts the previous texts back, current user included, when one write fails.
    writeAllOrNothing([
      { key: CURRENT_USER_KEY, value: merged.username },
      { key: USERS_STORAGE_KEY, value: serialiseProfileList(list) },
      { key: LOGIN_STORAGE_KEY, value: 'ok' },
    ]);
    setStorageScope(merged.uid ?? null);
    store.mirrorAccountsToDisk();
    return { ok: true, user: merged };
  } catch {
    return { ok: false, error: '档案或登录状态保存失败，请检查本机存储后重新登录' };
  }
}

/** The logged-in profile, or null when the flags do not name a usable one. */
export function loggedInProfile(store: ProfileStore): TrainerProfile | null {
  if (!store.isLoginFlagSet()) return null;
  const name = store.currentUserName();
  if (!name) return null;
  const list = store.readProfiles();
  const profile = findProfile(list, name);
  if (!profile || isLegacyDefaultTrainer(profile, list)) return null;
  return profile;
}

/** Clears the login flags (start-up without a valid login, log-out). Profiles and data stay. */
export function clearLoginFlags(): void {
  for (const key of [LOGIN_STORAGE_KEY, CURRENT_USER_KEY]) {
    try {
      removeGlobal(key);
    } catch (error) {
      console.warn('[profile] 清除登录状态失败', error);
    }
  }
  setStorageScope(null);
}

export function storedRunMode(): RunMode {
  return readGlobal(RUN_MODE_STORAGE_KEY) === 'offline' ? 'offline' : 'online';
}

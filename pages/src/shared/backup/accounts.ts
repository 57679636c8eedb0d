// The accounts inside a backup, how each is labelled, and the mapping of one
// account's entries onto the profile that takes them in. DOM-free.
import { COUNTER_CARDS_STORAGE_KEY, CUSTOM_STORAGE_KEY, LEGACY_PROFILE_UID } from '../storage/keys';
import { isUnscopedPerUserKey, isUserData, perUserParts, unscopedBase } from './keys';
import type { BackupProfile, ParsedBackup } from './parse';

export const LEGACY_ACCOUNT_ID = 'legacy';
export const LEGACY_ACCOUNT_NAME = '旧版未分区存档';
export const NO_ACCOUNT_DATA = '所选账号没有可导入的存档数据';

export interface BackupAccount {
  /** The uid its data is stored under; "legacy" for the unscoped data of old releases. */
  uid: string;
  username: string;
  /** The profile record of the backup's list; null for unregistered uids and the old layout. */
  profile: BackupProfile | null;
}

/** Every account of a backup: the listed profiles, then uids found only on keys, else the old layout. */
export function discoverAccounts(backup: ParsedBackup): BackupAccount[] {
  const accounts: BackupAccount[] = [];
  const seen = new Set<string>();
  for (const profile of backup.profiles ?? []) {
    if (profile.uid === null) continue;
    accounts.push({ uid: profile.uid, username: profile.username, profile });
    seen.add(profile.uid);
  }
  for (const key of Object.keys(backup.entries)) {
    const parts = perUserParts(key);
    if (!parts || seen.has(parts.uid)) continue;
    seen.add(parts.uid);
    accounts.push({ uid: parts.uid, username: `未登记档案 #${parts.uid}`, profile: null });
  }
  if (!accounts.length && Object.keys(backup.entries).some(isUnscopedPerUserKey)) {
    accounts.push({ uid: LEGACY_ACCOUNT_ID, username: LEGACY_ACCOUNT_NAME, profile: null });
  }
  return accounts;
}

/** Whether an account also takes the unscoped data: a backup of one account, the old default uid, or the old layout. */
function takesUnscopedData(account: BackupAccount, accountCount: number): boolean {
  return accountCount === 1 || account.uid === LEGACY_PROFILE_UID || account.uid === LEGACY_ACCOUNT_ID;
}

/**
 * The account's per-user entries by base key: "{base}:{uid}" entries, and
 * where it takes them the unscoped ones (never over a scoped entry of the same base).
 */
export function accountEntries(backup: ParsedBackup, account: BackupAccount, accountCount: number): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [key, value] of Object.entries(backup.entries)) {
    const parts = perUserParts(key);
    if (parts && parts.uid === account.uid) out[parts.base] = value;
  }
  if (takesUnscopedData(account, accountCount)) {
    for (const [key, value] of Object.entries(backup.entries)) {
      if (!isUnscopedPerUserKey(key)) continue;
      const base = unscopedBase(key);
      if (!(base in out)) out[base] = value;
    }
  }
  return out;
}

/** The length of a stored list or the members of a stored object; 0 for anything else. */
export function countOf(text: string | undefined, kind: 'list' | 'object'): number {
  if (text === undefined) return 0;
  try {
    const value: unknown = JSON.parse(text);
    if (kind === 'list') return Array.isArray(value) ? value.length : 0;
    return value && typeof value === 'object' && !Array.isArray(value) ? Object.keys(value).length : 0;
  } catch {
    return 0;
  }
}

/** "{name} · 编辑卡 {n} · 计数记录 {n} · {n} 项账号数据" */
export function accountLabel(backup: ParsedBackup, account: BackupAccount, accountCount: number): string {
  const own = accountEntries(backup, account, accountCount);
  const cards = countOf(own[CUSTOM_STORAGE_KEY], 'list');
  const counters = countOf(own[COUNTER_CARDS_STORAGE_KEY], 'object');
  return `${account.username} · 编辑卡 ${cards} · 计数记录 ${counters} · ${Object.keys(own).length} 项账号数据`;
}

export type MapResult = { ok: true; entries: Record<string, string> } | { ok: false; error: string };

/** The account's entries under the target uid: "{base}:{target}". */
export function mapToTarget(backup: ParsedBackup, account: BackupAccount, accountCount: number, targetUid: string): MapResult {
  const own = accountEntries(backup, account, accountCount);
  const entries: Record<string, string> = {};
  for (const base of Object.keys(own).sort()) entries[`${base}:${targetUid}`] = own[base];
  if (!Object.keys(own).some(isUserData)) return { ok: false, error: NO_ACCOUNT_DATA };
  return { ok: true, entries };
}

// Loading a backup's entries into one profile's data: every key of that uid
// is replaced as one change; when a write fails, every touched key gets its
// old text back and the result is checked against what was there. DOM-free.
import { USERS_STORAGE_KEY, pageStore, pageStoreKeys, writeAllOrNothing, StorageWriteError, type StorageEntry } from '../storage';
import { isBackupKey, isUnscopedPerUserKey, perUserParts } from './keys';

export const APPLY_FAILED_RESTORED = '写入失败，已核实恢复原来的数据。两份候选存档仍保留，请重新选择核对。';
export const APPLY_FAILED_UNRESTORED = '写入失败，未能完整恢复原数据。导入前存档仍在恢复记录，请勿清理应用数据，先导出恢复副本。';

export interface ApplyTarget {
  /** The uid whose data is replaced (the profile's local uid, the scope of its keys). */
  uid: string;
  /** Also clear the unscoped per-user keys of old releases (one profile on the device, or uid "000001"). */
  replaceUnscoped: boolean;
  /** The profile list to store with the data, or null to leave it. */
  usersText: string | null;
}

export type ApplyResult = { ok: true; written: string[] } | { ok: false; error: string; restored: boolean };

/** The changes that bring the uid's data to `entries`: its other keys removed, the entries written. */
export function plannedChanges(entries: Readonly<Record<string, string>>, target: ApplyTarget): StorageEntry[] {
  // The uid's keys, and with `replaceUnscoped` the unscoped ones (a side taken
  // before an import brings those back); entries of other uids stay out.
  const touched = (key: string): boolean => isBackupKey(key)
    && (perUserParts(key)?.uid === target.uid || (target.replaceUnscoped && isUnscopedPerUserKey(key)));
  const replaced = pageStoreKeys().filter(touched);
  const incoming = Object.keys(entries).filter(touched).sort();
  const changes: StorageEntry[] = [];
  for (const key of replaced.sort()) if (!incoming.includes(key)) changes.push({ key, value: null });
  for (const key of incoming) changes.push({ key, value: entries[key] });
  if (target.usersText !== null) changes.push({ key: USERS_STORAGE_KEY, value: target.usersText });
  return changes;
}

/** Applies the entries; on a failure restores and verifies. The caller lifts the review's write lock. */
export function applyBackup(entries: Readonly<Record<string, string>>, target: ApplyTarget): ApplyResult {
  const storage = pageStore();
  if (!storage) return { ok: false, error: APPLY_FAILED_RESTORED, restored: true };
  const changes = plannedChanges(entries, target);
  const before = new Map(changes.map((change) => [change.key, storage.getItem(change.key)]));
  try {
    return { ok: true, written: writeAllOrNothing(changes, { skipUnchanged: true }) };
  } catch (error) {
    console.warn('[backup] 备份数据写入失败', error);
    const restored = !(error instanceof StorageWriteError && error.rollbackFailed)
      && [...before].every(([key, value]) => storage.getItem(key) === value);
    return { ok: false, error: restored ? APPLY_FAILED_RESTORED : APPLY_FAILED_UNRESTORED, restored };
  }
}

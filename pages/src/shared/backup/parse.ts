// Reading a backup file: every check in its order, each failure one message,
// and nothing of the file used until all of them passed. DOM-free.
import { isWellFormedText, utf8Length } from '../storage/host-storage';
import { COUNTER_CARDS_STORAGE_KEY, CUSTOM_STORAGE_KEY, CUSTOM_TRASH_STORAGE_KEY, FAVORITE_STORAGE_KEY,
  HOME_DEX_MANUAL_STORAGE_KEY, LEGACY_PROFILE_UID, LOGIN_USERNAME, PICNIC_FAVORITES_STORAGE_KEY, USERS_STORAGE_KEY,
  ZA_DONUT_FAVORITES_STORAGE_KEY } from '../storage/keys';
import { normalizeFavorite } from '../../features/picnic/favorites-model';
import {
  BACKUP_SIZE_MAX, BACKUP_TOO_LARGE, LIST_BASES, OBJECT_BASES, isBackupKey, isRecognisedKey, isUserData, perUserBaseOf, perUserParts,
  isUnscopedPerUserKey,
} from './keys';

export { BACKUP_TOO_LARGE } from './keys';
export const BACKUP_NOT_JSON = '文件不是有效的 JSON，请选择由本程序导出的备份文件。';
export const BACKUP_NOT_OURS = '这不是卡维尔的备份文件。';
export const BACKUP_FROM_NEWER = '备份文件来自更新的版本，请先更新程序再导入。';
export const BACKUP_BAD_VERSION = '备份格式版本无效，目前只支持版本 1。';
export const BACKUP_NO_ENTRIES = '备份文件缺少数据内容。';
export const BACKUP_VALUE_NOT_TEXT = (key: string): string => `备份数据格式错误：${key} 的值必须是字符串。`;
export const BACKUP_DAMAGED = (name: string): string => `存档内容损坏：${name} 不是有效的 JSON，未导入任何数据。`;
export const BACKUP_PROFILES_NOT_LIST = '备份的账号信息格式错误。';
export const BACKUP_PROFILE_INVALID = '备份包含无效的账号信息。';
export const BACKUP_PROFILE_BAD_UID = '备份的账号编号无效。';
export const BACKUP_PROFILE_REPEATED = '备份包含重复的账号名或编号，请检查备份文件。';
export const BACKUP_BAD_STRUCTURE = (key: string): string => `存档数据结构错误：${key}，未导入任何数据。`;
export const BACKUP_NO_ACCOUNT_DATA = '备份中没有可识别的账号存档，未导入任何数据。';
const PROFILES_NAME = '账号信息';

/** The public fields of a profile as a backup carries them. */
export interface BackupProfile {
  username: string;
  uid: string | null;
  cloudUid?: string;
  qqId?: string;
  qqGroup?: string;
  title?: string;
  gender?: string;
  avatar?: string;
  createdAt?: string;
}

export interface ParsedBackup {
  /** The export time as written in the file, or null. */
  exportedAt: string | null;
  /** Only backup keys, every value text. */
  entries: Record<string, string>;
  /** The file's profile list (public fields), or null when it has none. */
  profiles: BackupProfile[] | null;
}

export type ParseResult = { ok: true; backup: ParsedBackup } | { ok: false; error: string };

const PROFILE_TEXT_FIELDS = ['cloudUid', 'qqId', 'qqGroup', 'title', 'gender', 'avatar', 'createdAt'] as const;
const UID_FORM = /^[A-Za-z0-9_-]{1,128}$/;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

class BackupError extends Error {}

function fail(message: string): never {
  throw new BackupError(message);
}

/** True when the text is over the limit as characters or as UTF-8 bytes. */
export function isOverSizeLimit(text: string): boolean {
  return text.length > BACKUP_SIZE_MAX || utf8Length(text) > BACKUP_SIZE_MAX;
}

function parseJson(text: string, name: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return fail(BACKUP_DAMAGED(name));
  }
}

function readProfiles(text: string): BackupProfile[] {
  const list = parseJson(text, PROFILES_NAME);
  if (!Array.isArray(list)) fail(BACKUP_PROFILES_NOT_LIST);
  const profiles = list.map((item): BackupProfile => {
    if (!isRecord(item) || typeof item.username !== 'string' || !item.username.trim()) fail(BACKUP_PROFILE_INVALID);
    const uidValue = item.uid === undefined || item.uid === null || item.uid === '' ? null : item.uid;
    if (uidValue !== null && (typeof uidValue !== 'string' || !UID_FORM.test(uidValue))) fail(BACKUP_PROFILE_BAD_UID);
    const cloud = item.cloudUid;
    if (cloud !== undefined && cloud !== null && cloud !== '' && (typeof cloud !== 'string' || !UID_FORM.test(cloud))) {
      fail(BACKUP_PROFILE_BAD_UID);
    }
    // The retired built-in profile kept its data under "000001".
    const uid = uidValue ?? (item.username === LOGIN_USERNAME ? LEGACY_PROFILE_UID : null);
    const profile: BackupProfile = { username: item.username, uid };
    for (const field of PROFILE_TEXT_FIELDS) {
      const value = item[field];
      if (typeof value === 'string' && value !== '') profile[field] = value;
    }
    return profile;
  });
  const names = new Set<string>();
  const uids = new Set<string>();
  for (const p of profiles) {
    const name = p.username.toLowerCase();
    if (names.has(name) || (p.uid !== null && uids.has(p.uid))) fail(BACKUP_PROFILE_REPEATED);
    names.add(name);
    if (p.uid !== null) uids.add(p.uid);
  }
  return profiles;
}

function isCounterCards(value: Record<string, unknown>): boolean {
  return Object.values(value).every((card) => isRecord(card) && Array.isArray(card.rows) && card.rows.every((row) =>
    isRecord(row) && typeof row.id === 'string'
    && (row.count === undefined || (typeof row.count === 'number' && Number.isFinite(row.count) && row.count >= 0))));
}

const positiveInteger = (n: unknown): boolean => typeof n === 'number' && Number.isInteger(n) && n > 0;

/**
 * The record tests of the stores that have them. An edit card only has to be
 * a record: the card store keeps records it cannot fully read (shown as
 * incomplete), so a backup of such a store must open again.
 */
function passesRecordTest(base: string, value: unknown): boolean {
  switch (base) {
    case CUSTOM_STORAGE_KEY:
      return (value as unknown[]).every(isRecord);
    case CUSTOM_TRASH_STORAGE_KEY:
      return (value as unknown[]).every((entry) => isRecord(entry) && isRecord(entry.item));
    case COUNTER_CARDS_STORAGE_KEY:
      return isCounterCards(value as Record<string, unknown>);
    case FAVORITE_STORAGE_KEY:
      return Object.values(value as Record<string, unknown>).every(Array.isArray);
    case HOME_DEX_MANUAL_STORAGE_KEY:
      return Object.values(value as Record<string, unknown>).every((list) => Array.isArray(list) && list.every(positiveInteger));
    case PICNIC_FAVORITES_STORAGE_KEY:
      return (value as unknown[]).every((fav) => normalizeFavorite(fav) !== null);
    case ZA_DONUT_FAVORITES_STORAGE_KEY:
      return (value as unknown[]).every(isRecord);
    default:
      return true;
  }
}

function checkValueForm(key: string, text: string): void {
  const base = perUserBaseOf(key);
  if (base === null) return;
  const wantsList = LIST_BASES.has(base);
  const wantsObject = OBJECT_BASES.has(base);
  if (!wantsList && !wantsObject) return;
  const value = parseJson(text, key);
  if (wantsList ? !Array.isArray(value) : !isRecord(value)) fail(BACKUP_BAD_STRUCTURE(key));
  if (!passesRecordTest(base, value)) fail(BACKUP_BAD_STRUCTURE(key));
}

/** Whether any per-user entry is real data of some account (scoped or of the old unscoped layout). */
function holdsAccountData(entries: Record<string, string>): boolean {
  return Object.keys(entries).some((key) => {
    const base = perUserBaseOf(key);
    return base !== null && isUserData(base) && (perUserParts(key) !== null || isUnscopedPerUserKey(key));
  });
}

function parseOrThrow(text: string): ParsedBackup {
  if (isOverSizeLimit(text)) fail(BACKUP_TOO_LARGE);
  let file: unknown;
  try {
    file = JSON.parse(text);
  } catch {
    fail(BACKUP_NOT_JSON);
  }
  if (!isRecord(file) || file.app !== 'carvelle') fail(BACKUP_NOT_OURS);
  if (typeof file.version === 'number' && file.version > 1) fail(BACKUP_FROM_NEWER);
  if (file.version !== 1) fail(BACKUP_BAD_VERSION);
  if (!isRecord(file.entries)) fail(BACKUP_NO_ENTRIES);

  const entries: Record<string, string> = {};
  for (const key of Object.keys(file.entries).sort()) {
    const value = file.entries[key];
    if (typeof value !== 'string') {
      if (isRecognisedKey(key)) fail(BACKUP_VALUE_NOT_TEXT(key));
      continue;
    }
    // Text that cannot be stored (a lone surrogate) is not stored text.
    if (!isBackupKey(key) || !isWellFormedText(key) || !isWellFormedText(value)) continue;
    entries[key] = value;
  }
  const profiles = USERS_STORAGE_KEY in entries ? readProfiles(entries[USERS_STORAGE_KEY]) : null;
  for (const key of Object.keys(entries)) checkValueForm(key, entries[key]);
  if (!holdsAccountData(entries)) fail(BACKUP_NO_ACCOUNT_DATA);
  const exportedAt = typeof file.exportedAt === 'string' && file.exportedAt ? file.exportedAt : null;
  return { exportedAt, entries, profiles };
}

/** Reads a backup file's text; the validated backup or the first broken rule's message. */
export function parseBackup(text: string): ParseResult {
  try {
    return { ok: true, backup: parseOrThrow(text) };
  } catch (error) {
    if (error instanceof BackupError) return { ok: false, error: error.message };
    throw error;
  }
}

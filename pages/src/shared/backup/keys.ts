// Which keys a backup holds and what they are: per-user keys with their uid,
// unscoped per-user keys of old releases, global keys, and the form each
// stored value must have. DOM-free.
import {
  CARD_FILTER_PRESETS_STORAGE_KEY,
  COLLECTION_GOALS_ORDER_STORAGE_KEY,
  COLLECTION_GOALS_STORAGE_KEY,
  COLLECTION_GOAL_HISTORY_STORAGE_KEY,
  COUNTER_CARDS_STORAGE_KEY,
  COUNTER_DISMISSED_STORAGE_KEY,
  COUNTER_EXTRA_SLOTS_STORAGE_KEY,
  COUNTER_RECORDED_MIGRATED_STORAGE_KEY,
  COUNTER_TEMPLATE_STORAGE_KEY,
  COUNTER_TRASH_STORAGE_KEY,
  CUSTOM_DRAFT_STORAGE_KEY,
  CUSTOM_IMPORT_PREFIX,
  CUSTOM_STORAGE_KEY,
  CUSTOM_TRASH_STORAGE_KEY,
  CUSTOM_VERSION_ORDER_STORAGE_KEY,
  DISPLAY_PREF_STORAGE_KEY,
  FAVORITE_STORAGE_KEY,
  GAME_ID_STORAGE_KEY,
  HEALTH_IGNORE_STORAGE_KEY,
  HOME_DEX_MANUAL_STORAGE_KEY,
  HOME_PARTNER_TEAM_STORAGE_KEY,
  HUNT_LOG_STORAGE_KEY,
  HUNT_REWORK_MIGRATED_STORAGE_KEY,
  LOCAL_ONLY,
  NEWS_DONE_STORAGE_KEY,
  NEWS_MUTED_STORAGE_KEY,
  NEWS_SUBS_STORAGE_KEY,
  OWNED_GAMES_STORAGE_KEY,
  PICNIC_COMMON_PICKS_STORAGE_KEY,
  PICNIC_FAVORITES_STORAGE_KEY,
  RECENT_COUNTER_CARDS_STORAGE_KEY,
  SHINY_ODDS_STORAGE_KEY,
  SV_EVENTS_DONE_STORAGE_KEY,
  SWSH_RAID_CAUGHT_LEGACY_KEY,
  SWSH_RAID_CAUGHT_STORAGE_KEY,
  SYNC_GLOBAL,
  UID_SCOPED,
  VIEW_MEMORY_STORAGE_KEY,
  ZA_DONUT_FAVORITES_STORAGE_KEY,
  isExportable,
} from '../storage';

/** Largest backup file: 20 MiB, counted as characters and as UTF-8 bytes. */
export const BACKUP_SIZE_MAX = 20 * 1024 * 1024;
export const BACKUP_TOO_LARGE = '备份文件超过 20MB，请检查是否选错文件。';

const UID_SCOPED_BASES = new Set(UID_SCOPED);
const DEVICE_AND_GLOBAL = new Set([...SYNC_GLOBAL, ...LOCAL_ONLY]);
const UID_SUFFIX = /^(.*):([A-Za-z0-9_-]{1,128})$/;

/** The two markers of finished migrations: they alone are no one's data. */
export const MIGRATION_MARKER_BASES: readonly string[] = [HUNT_REWORK_MIGRATED_STORAGE_KEY, COUNTER_RECORDED_MIGRATED_STORAGE_KEY];

/** A key belongs in a backup: user data, never device state or the points ledger. */
export function isBackupKey(key: string): boolean {
  return isExportable(key);
}

/** The entries whose keys belong in a backup. */
export function portableEntries(entries: Readonly<Record<string, string>>): Record<string, string> {
  const out: Record<string, string> = {};
  for (const key of Object.keys(entries).sort()) if (isBackupKey(key)) out[key] = entries[key];
  return out;
}

function isPerUserBase(base: string): boolean {
  return UID_SCOPED_BASES.has(base) || base.startsWith(CUSTOM_IMPORT_PREFIX);
}

/** A per-user key "{base}:{uid}" split in its parts, or null. */
export function perUserParts(key: string): { base: string; uid: string } | null {
  const match = UID_SUFFIX.exec(key);
  if (!match || !isPerUserBase(match[1])) return null;
  return { base: match[1], uid: match[2] };
}

/** A per-user base without any uid: the data of releases before profiles, or "carvelle.swshRaidCaught". */
export function isUnscopedPerUserKey(key: string): boolean {
  return key === SWSH_RAID_CAUGHT_LEGACY_KEY || (isPerUserBase(key) && !key.includes(':'));
}

/** The per-user base an unscoped key is imported under. */
export function unscopedBase(key: string): string {
  return key === SWSH_RAID_CAUGHT_LEGACY_KEY ? SWSH_RAID_CAUGHT_STORAGE_KEY : key;
}

/** A key of the store's layout, whatever its group: its value must be text. */
export function isRecognisedKey(key: string): boolean {
  if (perUserParts(key) || isUnscopedPerUserKey(key)) return true;
  return DEVICE_AND_GLOBAL.has(key) || key.startsWith(CUSTOM_IMPORT_PREFIX);
}

/** Whether a per-user entry is someone's data (the migration markers are not). */
export function isUserData(base: string): boolean {
  return !MIGRATION_MARKER_BASES.includes(base);
}

/** The per-user bases whose value is a JSON list. */
export const LIST_BASES: ReadonlySet<string> = new Set([
  CUSTOM_STORAGE_KEY, CUSTOM_TRASH_STORAGE_KEY, OWNED_GAMES_STORAGE_KEY, COUNTER_DISMISSED_STORAGE_KEY,
  COUNTER_EXTRA_SLOTS_STORAGE_KEY, COUNTER_TRASH_STORAGE_KEY, HUNT_LOG_STORAGE_KEY, COLLECTION_GOALS_STORAGE_KEY,
  COLLECTION_GOAL_HISTORY_STORAGE_KEY, SV_EVENTS_DONE_STORAGE_KEY, NEWS_DONE_STORAGE_KEY, NEWS_SUBS_STORAGE_KEY,
  NEWS_MUTED_STORAGE_KEY, PICNIC_FAVORITES_STORAGE_KEY, ZA_DONUT_FAVORITES_STORAGE_KEY, SWSH_RAID_CAUGHT_STORAGE_KEY,
  HOME_PARTNER_TEAM_STORAGE_KEY, CARD_FILTER_PRESETS_STORAGE_KEY, RECENT_COUNTER_CARDS_STORAGE_KEY,
]);

/** The per-user bases whose value is a JSON object. */
export const OBJECT_BASES: ReadonlySet<string> = new Set([
  COUNTER_CARDS_STORAGE_KEY, COUNTER_TEMPLATE_STORAGE_KEY, FAVORITE_STORAGE_KEY, GAME_ID_STORAGE_KEY,
  CUSTOM_DRAFT_STORAGE_KEY, DISPLAY_PREF_STORAGE_KEY, VIEW_MEMORY_STORAGE_KEY, SHINY_ODDS_STORAGE_KEY,
  HOME_DEX_MANUAL_STORAGE_KEY, COLLECTION_GOALS_ORDER_STORAGE_KEY, HEALTH_IGNORE_STORAGE_KEY,
  PICNIC_COMMON_PICKS_STORAGE_KEY, CUSTOM_VERSION_ORDER_STORAGE_KEY,
]);

/** The base key of a per-user entry, scoped or not; null for global keys. */
export function perUserBaseOf(key: string): string | null {
  const parts = perUserParts(key);
  if (parts) return parts.base;
  return isUnscopedPerUserKey(key) ? unscopedBase(key) : null;
}

// The page store: per-user scoping, guarded reads, all-or-nothing writes, the
// change signal and the export envelope. Every store module reads and writes
// through here; tests inject their own Storage with configureStorage().
import {
  CUSTOM_IMPORT_PREFIX,
  LEGACY_PROFILE_UID,
  SERVER_LEDGER_KEYS,
  UID_SCOPED,
  USERS_STORAGE_KEY,
  LOGIN_STORAGE_KEY,
  CURRENT_USER_KEY,
  REMEMBER_STORAGE_KEY,
  ACTIVE_VIEW_STORAGE_KEY,
  RESOLUTION_STORAGE_KEY,
  BACKUP_LAST_STORAGE_KEY,
  FIRST_RUN_STORAGE_KEY,
  BACKUP_REMINDED_STORAGE_KEY,
  SV_EVENTS_REMOTE_STORAGE_KEY,
  NEWS_CACHE_STORAGE_KEY,
  NEWS_REMIND_LOG_STORAGE_KEY,
  QUICK_NAV_POS_STORAGE_KEY,
  WHATS_NEW_SEEN_STORAGE_KEY,
  CATCH_CALCULATOR_SELECTION_STORAGE_KEY,
  PICNIC_SELECTION_KEY,
  SWSH_RAID_CAUGHT_LEGACY_KEY,
} from './keys';

export * from './keys';

export const DATA_CHANGED_EVENT = 'carvelle:local-data-changed';
export const GUEST_SCOPE = 'guest';
const STORAGE_UNAVAILABLE = '本机存储不可用';

interface StorageBackend {
  storage: Storage | null;
  session: Storage | null;
  now: () => Date;
  events: EventTarget;
}

function browserStorage(name: 'localStorage' | 'sessionStorage'): Storage | null {
  try {
    return (globalThis as unknown as Record<string, Storage | undefined>)[name] ?? null;
  } catch {
    // Reading the property itself throws where storage is disabled.
    return null;
  }
}

function defaultEvents(): EventTarget {
  return typeof window !== 'undefined' ? window : new EventTarget();
}

const backend: StorageBackend = {
  storage: browserStorage('localStorage'),
  session: browserStorage('sessionStorage'),
  now: () => new Date(),
  events: defaultEvents(),
};

let scope = GUEST_SCOPE;

export interface StorageConfig {
  storage?: Storage | null;
  session?: Storage | null;
  now?: () => Date;
  events?: EventTarget;
}

/** Replaces the page store, session store, clock or event target (tests, tools). */
export function configureStorage(config: StorageConfig): void {
  if ('storage' in config) backend.storage = config.storage ?? null;
  if ('session' in config) backend.session = config.session ?? null;
  if (config.now) backend.now = config.now;
  if (config.events) backend.events = config.events;
}

/** The page store itself, for the few modules that walk every key (export, sync, backup). */
export function pageStore(): Storage | null {
  return backend.storage;
}

/** The per-window session store (action notices, reload guards). */
export function sessionStore(): Storage | null {
  return backend.session;
}

function requireStorage(): Storage {
  if (!backend.storage) throw new Error(STORAGE_UNAVAILABLE);
  return backend.storage;
}

// ---- write guard -----------------------------------------------------------------

/**
 * One check that every change of the page store made through this module
 * passes first: write, writeGlobal, writeAllOrNothing, remove and
 * removeGlobal. `beforeWrite` gets the full keys about to change and throws
 * to refuse the change as a whole (nothing is written then); `afterWrite`
 * hears the keys that changed. The read-only review of a pending save
 * installs it, so no store needs a check of its own. The legacy move inside
 * read() changes no data and passes unseen.
 */
export interface WriteGuard {
  beforeWrite(keys: readonly string[]): void;
  afterWrite?(keys: readonly string[]): void;
}

let writeGuard: WriteGuard | null = null;

/** Installs the write guard (null removes it). */
export function setWriteGuard(guard: WriteGuard | null): void {
  writeGuard = guard;
}

function checkWrite(keys: readonly string[]): void {
  writeGuard?.beforeWrite(keys);
}

function wrote(keys: readonly string[]): void {
  if (!writeGuard?.afterWrite || !keys.length) return;
  try {
    writeGuard.afterWrite(keys);
  } catch (error) {
    // The write itself stands; only its bookkeeping failed.
    console.warn('[storage] 写入后的记录失败', error);
  }
}

// ---- scope -------------------------------------------------------------------

export function sanitiseScope(uid: string | null | undefined): string {
  const text = typeof uid === 'string' ? uid.trim() : '';
  return text ? text.replace(/[^A-Za-z0-9_-]/g, '_') : GUEST_SCOPE;
}

/** Called by the trainer profiles on login (the uid) and log-out (null). */
export function setStorageScope(uid: string | null): void {
  scope = sanitiseScope(uid);
}

export function currentScope(): string {
  return scope;
}

function loggedIn(): boolean {
  return scope !== GUEST_SCOPE;
}

export function scopedKey(base: string): string {
  return `${base}:${scope}`;
}

// ---- user-scoped access --------------------------------------------------------

/**
 * Reads the current user's value of a base key. An old unscoped value of the same
 * base key is moved under the user's scope on first read. Null when absent or
 * when the store cannot be read.
 */
export function read(base: string): string | null {
  const storage = backend.storage;
  if (!storage) return null;
  try {
    const key = scopedKey(base);
    const value = storage.getItem(key);
    if (value !== null || !loggedIn()) return value;
    const legacy = storage.getItem(base);
    if (legacy === null) return null;
    try {
      storage.setItem(key, legacy);
      storage.removeItem(base);
    } catch {
      // The move failed: keep the old key so nothing is lost, and still answer.
    }
    return legacy;
  } catch {
    return null;
  }
}

/**
 * Reads the current user's value without moving anything. Only the built-in
 * profile ("000001") falls back to the unscoped value, which stays in place.
 */
export function readScopedNoMove(base: string): string | null {
  const storage = backend.storage;
  if (!storage) return null;
  try {
    const value = storage.getItem(scopedKey(base));
    if (value !== null || scope !== LEGACY_PROFILE_UID) return value;
    return storage.getItem(base);
  } catch {
    return null;
  }
}

/** Writes the current user's value; a storage error propagates to the caller. */
export function write(base: string, value: string): void {
  const storage = requireStorage();
  const key = scopedKey(base);
  checkWrite([key]);
  storage.setItem(key, value);
  wrote([key]);
}

/** Removes the current user's value and, when logged in, the unscoped legacy value. */
export function remove(base: string): void {
  const storage = backend.storage;
  if (!storage) return;
  const keys = loggedIn() ? [scopedKey(base), base] : [scopedKey(base)];
  try {
    checkWrite(keys);
    for (const key of keys) storage.removeItem(key);
    wrote(keys);
  } catch {
    // Removal is best effort; a refused removal leaves the keys as they are.
  }
}

function parseOr<T>(text: string | null, fallback: T): T {
  if (text === null) return fallback;
  try {
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
}

/** Reads and parses a user-scoped value; the fallback on absence or any error. */
export function readJson<T>(base: string, fallback: T): T {
  return parseOr(read(base), fallback);
}

// ---- unscoped access -----------------------------------------------------------

export function readGlobal(key: string): string | null {
  try {
    return backend.storage ? backend.storage.getItem(key) : null;
  } catch {
    return null;
  }
}

export function readGlobalJson<T>(key: string, fallback: T): T {
  return parseOr(readGlobal(key), fallback);
}

export function writeGlobal(key: string, value: string): void {
  const storage = requireStorage();
  checkWrite([key]);
  storage.setItem(key, value);
  wrote([key]);
}

export function removeGlobal(key: string): void {
  const storage = backend.storage;
  if (!storage) return;
  try {
    checkWrite([key]);
    storage.removeItem(key);
    wrote([key]);
  } catch {
    // Removal is best effort; a refused removal leaves the key as it is.
  }
}

// ---- all-or-nothing writes --------------------------------------------------------

/** One change of a multi-key write: a full (already scoped) key, and null to remove it. */
export interface StorageEntry {
  key: string;
  value: string | null;
}

function apply(storage: Storage, key: string, value: string | null): void {
  if (value === null) storage.removeItem(key);
  else storage.setItem(key, value);
}

/** Raised by writeAllOrNothing: the first write error, and whether putting the old texts back failed too. */
export class StorageWriteError extends Error {
  constructor(
    override readonly cause: unknown,
    readonly rollbackFailed: boolean,
  ) {
    super(cause instanceof Error ? cause.message : String(cause));
    this.name = 'StorageWriteError';
  }
}

export interface WriteOptions {
  /** Leave keys whose stored text already equals the new one untouched. */
  skipUnchanged?: boolean;
}

/**
 * Writes several keys as one change. When one write fails, the keys already
 * written get their previous texts back, in reverse order, and a
 * StorageWriteError is thrown; callers change their memory only after this
 * returns. Answers the keys that were actually written.
 */
export function writeAllOrNothing(entries: readonly StorageEntry[], options: WriteOptions = {}): string[] {
  const storage = requireStorage();
  // A refused change is refused whole, before anything is written.
  checkWrite(entries.map((entry) => entry.key));
  const done: { key: string; previous: string | null }[] = [];
  try {
    for (const entry of entries) {
      const previous = storage.getItem(entry.key);
      if (options.skipUnchanged && previous === entry.value) continue;
      apply(storage, entry.key, entry.value);
      done.push({ key: entry.key, previous });
    }
  } catch (error) {
    let rollbackFailed = false;
    for (let i = done.length - 1; i >= 0; i -= 1) {
      try {
        apply(storage, done[i].key, done[i].previous);
      } catch {
        rollbackFailed = true;
      }
    }
    throw new StorageWriteError(error, rollbackFailed);
  }
  const written = done.map((entry) => entry.key);
  wrote(written);
  return written;
}

// ---- change signal -------------------------------------------------------------

/** Tells the mirror, the statistics and the sync tracker that user data changed. */
export function notifyDataChanged(): void {
  backend.events.dispatchEvent(new Event(DATA_CHANGED_EVENT));
}

export function onDataChanged(callback: () => void): () => void {
  const listener = (): void => callback();
  backend.events.addEventListener(DATA_CHANGED_EVENT, listener);
  return () => backend.events.removeEventListener(DATA_CHANGED_EVENT, listener);
}

// ---- export ----------------------------------------------------------------------

const NOT_EXPORTED = new Set<string>([
  LOGIN_STORAGE_KEY,
  CURRENT_USER_KEY,
  REMEMBER_STORAGE_KEY,
  ACTIVE_VIEW_STORAGE_KEY,
  RESOLUTION_STORAGE_KEY,
  BACKUP_LAST_STORAGE_KEY,
  FIRST_RUN_STORAGE_KEY,
  BACKUP_REMINDED_STORAGE_KEY,
  SV_EVENTS_REMOTE_STORAGE_KEY,
  NEWS_CACHE_STORAGE_KEY,
  NEWS_REMIND_LOG_STORAGE_KEY,
  QUICK_NAV_POS_STORAGE_KEY,
  WHATS_NEW_SEEN_STORAGE_KEY,
]);

const EXPORTED_CARVELLE_KEYS = new Set<string>([
  CATCH_CALCULATOR_SELECTION_STORAGE_KEY,
  PICNIC_SELECTION_KEY,
  SWSH_RAID_CAUGHT_LEGACY_KEY,
]);

const LEDGER_BASES = new Set(SERVER_LEDGER_KEYS);
const UID_SCOPED_BASES = new Set(UID_SCOPED);

export function baseOf(key: string): string {
  const colon = key.indexOf(':');
  return colon < 0 ? key : key.slice(0, colon);
}

/** True for the keys that are user data: mirrored, exported and backed up. */
export function isExportable(key: string): boolean {
  if (LEDGER_BASES.has(baseOf(key))) return false;
  if (key.startsWith('local-pokedex-')) return !NOT_EXPORTED.has(key);
  return EXPORTED_CARVELLE_KEYS.has(key);
}

const PUBLIC_PROFILE_FIELDS = [
  'username', 'uid', 'cloudUid', 'qqId', 'qqGroup', 'title', 'gender', 'avatar', 'createdAt',
] as const;

/** The profile list without password hashes, salts, recovery or device data. */
export function publicProfilesText(stored: string): string {
  let list: unknown;
  try {
    list = JSON.parse(stored);
  } catch {
    return '[]';
  }
  if (!Array.isArray(list)) return '[]';
  const reduced = list
    .filter((item): item is Record<string, unknown> =>
      typeof item === 'object' && item !== null && typeof (item as Record<string, unknown>).username === 'string')
    .map((item) => {
      const out: Record<string, string> = {};
      for (const field of PUBLIC_PROFILE_FIELDS) {
        const value = item[field];
        if (typeof value === 'string') out[field] = value;
      }
      return out;
    });
  return JSON.stringify(reduced);
}

export interface ExportEnvelope {
  app: 'carvelle';
  version: 1;
  exportedAt: string;
  entries: Record<string, string>;
}

function allKeys(storage: Storage): string[] {
  const keys: string[] = [];
  for (let i = 0; i < storage.length; i += 1) {
    const key = storage.key(i);
    if (key !== null) keys.push(key);
  }
  return keys;
}

/** Every key of the page store now (empty without one, or when it cannot be read). */
export function pageStoreKeys(): string[] {
  const storage = backend.storage;
  if (!storage) return [];
  try {
    return allKeys(storage);
  } catch {
    return [];
  }
}

/** Every exportable key in sorted order, as used by the mirror, the cloud and backups. */
export function exportEnvelope(): ExportEnvelope {
  const entries: Record<string, string> = {};
  const storage = backend.storage;
  if (storage) {
    for (const key of allKeys(storage).filter(isExportable).sort()) {
      const value = storage.getItem(key);
      if (value === null) continue;
      entries[key] = key === USERS_STORAGE_KEY ? publicProfilesText(value) : value;
    }
  }
  return { app: 'carvelle', version: 1, exportedAt: backend.now().toISOString(), entries };
}

const USER_DATA_PREFIXES = [
  'local-pokedex-custom-items',
  'local-pokedex-counter-cards-v1',
  'local-pokedex-favorites',
  'local-pokedex-owned-games-v1',
  'local-pokedex-game-ids-v1',
];

/** True when the page store holds any of the user's own data. */
export function hasUserData(): boolean {
  const storage = backend.storage;
  if (!storage) return false;
  try {
    return allKeys(storage).some(
      (key) => USER_DATA_PREFIXES.some((prefix) => key.startsWith(prefix)) || UID_SCOPED_BASES.has(baseOf(key)),
    );
  } catch {
    return false;
  }
}

/** True for a per-user key of a backup: a scoped base followed by ":" and a uid. */
export function isPerUserKey(key: string): boolean {
  const match = /^(.*):([A-Za-z0-9_-]{1,128})$/.exec(key);
  if (!match) return false;
  const base = match[1];
  return UID_SCOPED_BASES.has(base) || base.startsWith(CUSTOM_IMPORT_PREFIX);
}

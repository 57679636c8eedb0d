// The pending review of a save: while a save of the account awaits the
// user's confirmation (an imported backup now, a sync conflict later) or its
// record cannot be read, the user's data is read-only. Every write of the
// page store passes the guard installed here; only work wrapped in
// withReviewWrite (loading a side, confirming) changes backup keys then.
// The records live in the page store (see record.ts), so the lock is known
// synchronously from the first write on, and the record, its pending flag
// and the data it guards change in one all-or-nothing write.
import {
  REVIEW_HISTORY_KEY_PREFIX,
  REVIEW_LOCAL_EDITED_AT_KEY_PREFIX,
  REVIEW_PENDING_KEY_PREFIX,
  REVIEW_RECORD_KEY_PREFIX,
  REVIEW_RECOVERY_KEY_PREFIX,
  USERS_STORAGE_KEY,
  pageStoreKeys,
  readGlobal,
  setWriteGuard,
  writeAllOrNothing,
  writeGlobal,
  type StorageEntry,
} from '../storage';
import { isBackupKey } from '../backup/keys';
import {
  readStoredReview,
  recordRemovals,
  recordWrites,
  REVIEW_FORM_ERROR,
  type ReviewConflict,
  type ReviewRecord,
  type ReviewSide,
} from './record';

export * from './record';

export const REVIEW_READ_ONLY_TEXT = '存档待确认，当前只可查看和导出';
export const REVIEW_STATE_EVENT = 'carvelle:review-state';
export const REVIEW_WRITE_BLOCKED_EVENT = 'carvelle:review-write-blocked';
export const BLOCKED_SIGNAL_INTERVAL_MS = 2500;
/** Recovery copies kept per account; a new one pushes out the oldest. */
export const RECOVERY_COPIES_MAX = 5;
export const REVIEW_HISTORY_MAX = 50;

/** The account a review belongs to: uid is the cloud uid when there is one, else the local uid. */
export interface ReviewAccount {
  uid: string;
  localUid: string;
  username: string;
  cloudUid?: string;
}

export interface RecoveryCopy {
  id: string;
  uid: string;
  exportedAt: string;
  entries: Record<string, string>;
}

export interface HistoryEntry {
  id: string;
  uid: string;
  at: string;
  selected: ReviewSide;
  conflicts: ReviewConflict[];
}

export interface ReviewStateDetail {
  pending: boolean;
  readOnly: boolean;
  failed: boolean;
  kind: ReviewRecord['kind'] | null;
  selected: ReviewSide | null;
}

/** A write refused while the data is read-only. */
export class ReviewLockedError extends Error {
  constructor() {
    super(REVIEW_READ_ONLY_TEXT);
    this.name = 'ReviewLockedError';
  }
}

interface Config {
  now: () => Date;
  events: EventTarget;
  randomId: () => string;
}

const config: Config = {
  now: () => new Date(),
  events: typeof window !== 'undefined' ? window : new EventTarget(),
  randomId: () => (globalThis.crypto?.randomUUID?.() ?? Math.random().toString(36).slice(2)),
};

let accountProvider: () => ReviewAccount | null = () => null;
let restoredFor: string | null = null;
let review: ReviewRecord | null = null;
let failed = false;
let liftDepth = 0;
let lastBlockedAt = -Infinity;

/** Tests inject the clock, the event target and ids. */
export function configureReview(options: Partial<Config>): void {
  Object.assign(config, options);
}

/** Who is logged in, as the review sees it (the trainer profiles tell). */
export function setReviewAccountProvider(provider: () => ReviewAccount | null): void {
  accountProvider = provider;
  restoredFor = null;
}

function accountKey(account: ReviewAccount | null): string {
  return account ? `${account.uid}|${account.localUid}` : '';
}

function get(key: string): string | null {
  return readGlobal(key);
}

function emitState(): void {
  const detail: ReviewStateDetail = {
    pending: review !== null,
    readOnly: review !== null || failed,
    failed,
    kind: review?.kind ?? null,
    selected: review?.selected ?? null,
  };
  config.events.dispatchEvent(new CustomEvent(REVIEW_STATE_EVENT, { detail }));
}

/** Reads the logged-in account's review the first time it is needed, and again after a change of account. */
function ensureRestored(): void {
  const account = accountProvider();
  const key = accountKey(account);
  if (restoredFor === key) return;
  restoredFor = key;
  review = null;
  failed = false;
  if (account) {
    const others = account.localUid !== account.uid ? [account.localUid] : [];
    restoreFrom(account.uid, others);
  }
  emitState();
}

function restoreFrom(uid: string, others: readonly string[]): void {
  for (const candidate of [uid, ...others]) {
    const stored = readStoredReview(candidate, get);
    if (stored.status === 'none') continue;
    if (stored.status === 'failed') {
      console.warn('[review]', REVIEW_FORM_ERROR, candidate);
      failed = true;
      return;
    }
    review = stored.record;
    if (candidate !== uid) moveReview(stored.record, uid);
    return;
  }
}

/** A review stored under the account's other uid moves to the account uid, with its flag. */
function moveReview(record: ReviewRecord, uid: string): void {
  const moved = { ...record, uid };
  try {
    withReviewWrite(() => writeAllOrNothing([...recordRemovals(record.uid), ...recordWrites(moved)]));
    review = moved;
  } catch (error) {
    console.warn('[review] 待确认存档无法移到当前账号', error);
  }
}

/**
 * Reads the account's review now (start-up): `uid` is the account uid, the
 * others its former uids. Answers the review, or null.
 */
export function restoreReview(uid: string, otherUids: readonly string[] = []): ReviewRecord | null {
  restoredFor = accountKey(accountProvider());
  review = null;
  failed = false;
  restoreFrom(uid, otherUids);
  emitState();
  return review;
}

/** The logged-in account's review, or null. */
export function pendingReview(): ReviewRecord | null {
  ensureRestored();
  return review;
}

/** True while the data is read-only: a review exists, or its record could not be read. */
export function reviewLocked(): boolean {
  ensureRestored();
  return review !== null || failed;
}

export function reviewStorageFailed(): boolean {
  ensureRestored();
  return failed;
}

/** The review's record or side could not be loaded: read-only until it can. */
export function markReviewStorageFailed(): void {
  ensureRestored();
  failed = true;
  emitState();
}

/** Raises the blocked signal, at most once every 2.5 s. */
export function signalWriteBlocked(): void {
  const now = config.now().getTime();
  if (now - lastBlockedAt < BLOCKED_SIGNAL_INTERVAL_MS) return;
  lastBlockedAt = now;
  config.events.dispatchEvent(new CustomEvent(REVIEW_WRITE_BLOCKED_EVENT, { detail: { message: REVIEW_READ_ONLY_TEXT } }));
}

/** False while read-only, and then the blocked signal is raised: for actions that would change data. */
export function reviewMutationAllowed(): boolean {
  if (liftDepth > 0 || !reviewLocked()) return true;
  signalWriteBlocked();
  return false;
}

/** Runs `run` with the write lock lifted for it (synchronous work only: loading a side, confirming). */
export function withReviewWrite<T>(run: () => T): T {
  liftDepth += 1;
  try {
    return run();
  } finally {
    liftDepth -= 1;
  }
}

/** The review of the logged-in account exists (or its record is unreadable) for this uid. */
export function hasPendingReview(uid: string): boolean {
  return get(`${REVIEW_PENDING_KEY_PREFIX}${uid}`) === '1' || get(`${REVIEW_RECORD_KEY_PREFIX}${uid}`) !== null;
}

function keysWithPrefix(prefix: string): string[] {
  return pageStoreKeys().filter((key) => key.startsWith(prefix)).sort();
}

/** Any account on this device has a pending review. */
export function deviceHasPendingReview(): boolean {
  return keysWithPrefix(REVIEW_PENDING_KEY_PREFIX).some((key) => get(key) === '1')
    || keysWithPrefix(REVIEW_RECORD_KEY_PREFIX).length > 0;
}

/** Stores the review (and its flag) as one change; throws when the store refuses it. */
export function saveReview(record: ReviewRecord, alsoWrite: readonly StorageEntry[] = []): void {
  withReviewWrite(() => writeAllOrNothing([...recordWrites(record), ...alsoWrite]));
  const account = accountProvider();
  if (account && account.uid === record.uid) {
    restoredFor = accountKey(account);
    review = record;
    failed = false;
    emitState();
  }
}

// ---- recovery copies and history ----------------------------------------------

const recoveryKey = (id: string): string => `${REVIEW_RECOVERY_KEY_PREFIX}${id}`;
const historyKey = (uid: string): string => `${REVIEW_HISTORY_KEY_PREFIX}${uid}`;

function readRecovery(key: string): RecoveryCopy | null {
  try {
    const value = JSON.parse(get(key) ?? 'null') as Partial<RecoveryCopy> | null;
    if (!value || typeof value.id !== 'string' || typeof value.uid !== 'string' || typeof value.exportedAt !== 'string') return null;
    const entries = value.entries;
    if (!entries || typeof entries !== 'object' || Array.isArray(entries)) return null;
    if (!Object.values(entries).every((v) => typeof v === 'string')) return null;
    return { id: value.id, uid: value.uid, exportedAt: value.exportedAt, entries: entries as Record<string, string> };
  } catch {
    return null;
  }
}

/** The account's recovery copies, newest first. */
export function recoveryBackups(uid: string): RecoveryCopy[] {
  return keysWithPrefix(REVIEW_RECOVERY_KEY_PREFIX)
    .map(readRecovery)
    .filter((copy): copy is RecoveryCopy => copy !== null && copy.uid === uid)
    .sort((a, b) => Date.parse(b.exportedAt) - Date.parse(a.exportedAt) || (b.id < a.id ? -1 : 1));
}

/** The id of a copy: uid ":" time, or uid ":" time ":" UUID when that is taken by another copy. */
export function recoveryId(uid: string, at: Date): string {
  const id = `${uid}:${at.getTime()}`;
  return get(recoveryKey(id)) === null ? id : `${id}:${config.randomId()}`;
}

/** The writes that keep a recovery copy (the oldest beyond the limit go). */
export function recoveryWrites(copy: RecoveryCopy): StorageEntry[] {
  const writes: StorageEntry[] = [{ key: recoveryKey(copy.id), value: JSON.stringify(copy) }];
  const kept = recoveryBackups(copy.uid).filter((c) => c.id !== copy.id);
  for (const old of kept.slice(RECOVERY_COPIES_MAX - 1)) writes.push({ key: recoveryKey(old.id), value: null });
  return writes;
}

/** Keeps a recovery copy; throws when the store refuses it. */
export function saveRecoveryBackup(copy: RecoveryCopy): void {
  writeAllOrNothing(recoveryWrites(copy), { skipUnchanged: true });
}

export function reviewHistory(uid: string): HistoryEntry[] {
  try {
    const list: unknown = JSON.parse(get(historyKey(uid)) ?? '[]');
    return Array.isArray(list)
      ? list.filter((h): h is HistoryEntry => !!h && typeof h === 'object' && typeof (h as HistoryEntry).id === 'string')
      : [];
  } catch {
    return [];
  }
}

/** The id of the recovery copy an import review leaves: uid ":" the review's start time. */
export function importCopyId(record: ReviewRecord): string {
  const at = Date.parse(record.createdAt);
  return `${record.uid}:${Number.isFinite(at) ? at : 0}`;
}

/**
 * Ends the review: its record and flag go; an import leaves its local side
 * as a recovery copy, a conflict a history entry; all as one change.
 * Throws when the store refuses it.
 */
export function finishReview(): void {
  const current = pendingReview();
  if (!current) return;
  const writes: StorageEntry[] = [...recordRemovals(current.uid)];
  if (current.kind === 'import') {
    writes.push(...recoveryWrites({
      id: importCopyId(current),
      uid: current.uid,
      exportedAt: current.localAt ?? current.createdAt,
      entries: current.local,
    }));
  } else if (current.selected) {
    const entry: HistoryEntry = {
      id: `${current.uid}:${config.now().getTime()}`,
      uid: current.uid,
      at: config.now().toISOString(),
      selected: current.selected,
      conflicts: current.conflicts,
    };
    writes.push({ key: historyKey(current.uid), value: JSON.stringify([entry, ...reviewHistory(current.uid)].slice(0, REVIEW_HISTORY_MAX)) });
  }
  withReviewWrite(() => writeAllOrNothing(writes, { skipUnchanged: true }));
  review = null;
  failed = false;
  emitState();
}

/** The ISO time of the last local write of a backup key for the account, or null. */
export function localModifiedAt(uid: string): string | null {
  return get(`${REVIEW_LOCAL_EDITED_AT_KEY_PREFIX}${uid}`);
}

/**
 * The keys the lock guards: the backup keys but the profile list, whose
 * changes are account upkeep (a login's device key, a new password), never
 * part of a save; a review's sides carry only its public fields.
 */
export function isGuardedKey(key: string): boolean {
  return key !== USERS_STORAGE_KEY && isBackupKey(key);
}

function recordLocalEdit(): void {
  const account = accountProvider();
  if (!account) return;
  // Whole seconds: a burst of writes within a second stores the time once.
  const at = new Date(Math.floor(config.now().getTime() / 1000) * 1000).toISOString();
  writeGlobal(`${REVIEW_LOCAL_EDITED_AT_KEY_PREFIX}${account.uid}`, at);
}

/** Installs the read-only guard on every write of the page store. */
export function installReviewWriteGuard(): void {
  setWriteGuard({
    beforeWrite(keys) {
      if (liftDepth > 0 || !keys.some(isGuardedKey)) return;
      if (!reviewLocked()) return;
      signalWriteBlocked();
      throw new ReviewLockedError();
    },
    afterWrite(keys) {
      if (liftDepth > 0 || !keys.some(isGuardedKey)) return;
      recordLocalEdit();
    },
  });
}

/** Test hook. */
export function resetReviewForTests(): void {
  accountProvider = () => null;
  restoredFor = null;
  review = null;
  failed = false;
  liftDepth = 0;
  lastBlockedAt = -Infinity;
  setWriteGuard(null);
}

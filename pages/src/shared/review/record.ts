// The review record of a pending save and how it is kept in the page store:
// the record without its entry maps under one key, each map under its own
// (a map can be as large as a whole backup), and the pending flag beside them.
// DOM-free.
import {
  REVIEW_PART_KEY_PREFIX,
  REVIEW_PENDING_KEY_PREFIX,
  REVIEW_RECORD_KEY_PREFIX,
  type StorageEntry,
} from '../storage';

export type ReviewKind = 'cloud' | 'import';
export type ReviewSide = 'cloud' | 'local';

export interface ReviewConflict {
  key: string;
  id: string | null;
}

export interface ReviewRecord {
  /** The account: cloud uid, else local uid. */
  uid: string;
  username: string;
  kind: ReviewKind;
  createdAt: string;
  localAt: string | null;
  cloudAt: string | null;
  selected: ReviewSide | null;
  local: Record<string, string>;
  cloud: Record<string, string>;
  conflicts: ReviewConflict[];
  remoteVersion?: number;
  remoteOriginal?: Record<string, string>;
  extra?: Record<string, string>;
}

export const REVIEW_FORM_ERROR = '待确认存档格式错误';

/** The members that hold entry maps, each stored under its own key. */
export const MAP_FIELDS = ['local', 'cloud', 'remoteOriginal', 'extra'] as const;
type MapField = (typeof MAP_FIELDS)[number];

export const pendingKey = (uid: string): string => `${REVIEW_PENDING_KEY_PREFIX}${uid}`;
export const recordKey = (uid: string): string => `${REVIEW_RECORD_KEY_PREFIX}${uid}`;
export const partKey = (uid: string, field: MapField): string => `${REVIEW_PART_KEY_PREFIX}${uid}:${field}`;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isStringMap(value: unknown): value is Record<string, string> {
  return isRecord(value) && Object.values(value).every((v) => typeof v === 'string');
}

const textOrNull = (value: unknown): string | null => (typeof value === 'string' && value ? value : null);

/** The form check of a stored record; the record, or null when it fails. */
export function checkReviewForm(value: unknown): ReviewRecord | null {
  if (!isRecord(value)) return null;
  const { uid, username, kind, selected, local, cloud } = value;
  if (typeof uid !== 'string' || !uid || typeof username !== 'string') return null;
  if (kind !== 'cloud' && kind !== 'import') return null;
  if (selected !== null && selected !== 'cloud' && selected !== 'local') return null;
  if (!isStringMap(local) || !isStringMap(cloud)) return null;
  if (kind === 'cloud' && (!Number.isInteger(value.remoteVersion) || !isStringMap(value.remoteOriginal))) return null;
  const conflicts = Array.isArray(value.conflicts)
    ? value.conflicts.filter((c): c is Record<string, unknown> => isRecord(c) && typeof c.key === 'string')
      .map((c) => ({ key: c.key as string, id: typeof c.id === 'string' ? c.id : null }))
    : [];
  const record: ReviewRecord = {
    uid,
    username,
    kind,
    createdAt: typeof value.createdAt === 'string' ? value.createdAt : '',
    localAt: textOrNull(value.localAt),
    cloudAt: textOrNull(value.cloudAt),
    selected,
    local,
    cloud,
    conflicts,
  };
  if (kind === 'cloud') {
    record.remoteVersion = value.remoteVersion as number;
    record.remoteOriginal = value.remoteOriginal as Record<string, string>;
    if (isStringMap(value.extra)) record.extra = value.extra;
  }
  return record;
}

/** The writes that store a record with its pending flag (one all-or-nothing change). */
export function recordWrites(record: ReviewRecord): StorageEntry[] {
  const head: Record<string, unknown> = {};
  const writes: StorageEntry[] = [];
  const parts: MapField[] = [];
  for (const [name, value] of Object.entries(record)) {
    if ((MAP_FIELDS as readonly string[]).includes(name)) continue;
    head[name] = value;
  }
  for (const field of MAP_FIELDS) {
    const map = record[field];
    if (map === undefined) {
      writes.push({ key: partKey(record.uid, field), value: null });
      continue;
    }
    parts.push(field);
    writes.push({ key: partKey(record.uid, field), value: JSON.stringify(map) });
  }
  head.parts = parts;
  writes.push({ key: recordKey(record.uid), value: JSON.stringify(head) });
  writes.push({ key: pendingKey(record.uid), value: '1' });
  return writes;
}

/** The writes that remove a record and its flag. */
export function recordRemovals(uid: string): StorageEntry[] {
  return [
    ...MAP_FIELDS.map((field) => ({ key: partKey(uid, field), value: null })),
    { key: recordKey(uid), value: null },
    { key: pendingKey(uid), value: null },
  ];
}

export type StoredReview = { status: 'none' } | { status: 'ok'; record: ReviewRecord } | { status: 'failed' };

/** Reads the record stored under a uid through `get`; a flag without a readable record is a failure. */
export function readStoredReview(uid: string, get: (key: string) => string | null): StoredReview {
  const headText = get(recordKey(uid));
  const flagged = get(pendingKey(uid)) === '1';
  if (headText === null) return flagged ? { status: 'failed' } : { status: 'none' };
  try {
    const head: unknown = JSON.parse(headText);
    if (!isRecord(head)) return { status: 'failed' };
    const value: Record<string, unknown> = { ...head };
    delete value.parts;
    const parts = Array.isArray(head.parts) ? head.parts : [];
    for (const field of MAP_FIELDS) {
      if (!parts.includes(field)) continue;
      const text = get(partKey(uid, field));
      if (text === null) return { status: 'failed' };
      value[field] = JSON.parse(text);
    }
    const record = checkReviewForm(value);
    // A record filed under another uid than its own is not this account's.
    return record && record.uid === uid ? { status: 'ok', record } : { status: 'failed' };
  } catch {
    return { status: 'failed' };
  }
}

import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../storage/memory-storage';
import {
  CUSTOM_STORAGE_KEY, THEME_STORAGE_KEY, USERS_STORAGE_KEY, configureStorage, remove, setStorageScope, write, writeGlobal,
  writeAllOrNothing,
} from '../storage';
import {
  REVIEW_READ_ONLY_TEXT, RECOVERY_COPIES_MAX, REVIEW_STATE_EVENT, REVIEW_WRITE_BLOCKED_EVENT, configureReview,
  deviceHasPendingReview, finishReview, installReviewWriteGuard, localModifiedAt, markReviewStorageFailed, pendingReview,
  recordWrites, recoveryBackups, resetReviewForTests, restoreReview, reviewLocked, reviewMutationAllowed, saveRecoveryBackup,
  saveReview, setReviewAccountProvider, withReviewWrite, type ReviewAccount, type ReviewRecord,
} from './index';

let storage: MemoryStorage;
let events: EventTarget;
let now: number;
let account: ReviewAccount | null;
const blocked: string[] = [];
const states: unknown[] = [];

const importReview = (overrides: Partial<ReviewRecord> = {}): ReviewRecord => ({
  uid: '654321',
  username: 'ash',
  kind: 'import',
  createdAt: '2026-01-31T08:00:00.000Z',
  localAt: '2026-01-31T07:59:00.000Z',
  cloudAt: '2026-01-01T00:00:00.000Z',
  selected: 'cloud',
  local: { [`${CUSTOM_STORAGE_KEY}:654321`]: '[{"id":"before"}]' },
  cloud: { [`${CUSTOM_STORAGE_KEY}:654321`]: '[{"id":"after"}]' },
  conflicts: [],
  ...overrides,
});

beforeEach(() => {
  storage = new MemoryStorage();
  events = new EventTarget();
  now = Date.parse('2026-02-01T10:00:00.000Z');
  blocked.length = 0;
  states.length = 0;
  events.addEventListener(REVIEW_WRITE_BLOCKED_EVENT, () => blocked.push('blocked'));
  events.addEventListener(REVIEW_STATE_EVENT, (e) => states.push((e as CustomEvent).detail));
  configureStorage({ storage, events });
  configureReview({ now: () => new Date(now), events, randomId: () => 'uuid' });
  account = { uid: '654321', localUid: '654321', username: 'ash' };
  setReviewAccountProvider(() => account);
  setStorageScope('654321');
  installReviewWriteGuard();
});

afterEach(() => {
  resetReviewForTests();
  setStorageScope(null);
});

describe('read-only mode', () => {
  beforeEach(() => {
    for (const { key, value } of recordWrites(importReview())) if (value !== null) storage.setItem(key, value);
  });

  it('refuses writes of backup keys with the message, from the first write after start-up', () => {
    expect(() => write(CUSTOM_STORAGE_KEY, '[]')).toThrow(REVIEW_READ_ONLY_TEXT);
    expect(() => writeGlobal(THEME_STORAGE_KEY, 'gold')).toThrow(REVIEW_READ_ONLY_TEXT);
    expect(() => writeAllOrNothing([{ key: 'device-only', value: '1' }, { key: `${CUSTOM_STORAGE_KEY}:654321`, value: '[]' }]))
      .toThrow(REVIEW_READ_ONLY_TEXT);
    remove(CUSTOM_STORAGE_KEY);
    expect(storage.getItem('device-only')).toBeNull();
    expect(storage.getItem(`${CUSTOM_STORAGE_KEY}:654321`)).toBeNull();
    expect(reviewLocked()).toBe(true);
    expect(states.at(-1)).toEqual({ pending: true, readOnly: true, failed: false, kind: 'import', selected: 'cloud' });
  });

  it('lets device state, the profile list and the lifted writes through', () => {
    writeGlobal('local-pokedex-auth-v1', 'ok');
    writeGlobal(USERS_STORAGE_KEY, '[]');
    withReviewWrite(() => write(CUSTOM_STORAGE_KEY, '[{"id":"loaded"}]'));
    expect(storage.getItem(`${CUSTOM_STORAGE_KEY}:654321`)).toBe('[{"id":"loaded"}]');
    expect(localModifiedAt('654321')).toBeNull();
    expect(blocked).toEqual([]);
  });

  it('raises the blocked signal at most once every 2.5 s', () => {
    const attempt = (): boolean => reviewMutationAllowed();
    expect(attempt()).toBe(false);
    now += 1000;
    expect(() => write(CUSTOM_STORAGE_KEY, '[]')).toThrow();
    now += 1499;
    attempt();
    expect(blocked).toHaveLength(1);
    now += 1;
    attempt();
    expect(blocked).toHaveLength(2);
  });

  it('ends with finishReview, which leaves the local side as a recovery copy', () => {
    finishReview();
    expect(reviewLocked()).toBe(false);
    expect(deviceHasPendingReview()).toBe(false);
    expect(storage.getItem('carvelle-review-pending:654321')).toBeNull();
    const [copy] = recoveryBackups('654321');
    expect(copy).toEqual({
      id: `654321:${Date.parse('2026-01-31T08:00:00.000Z')}`,
      uid: '654321',
      exportedAt: '2026-01-31T07:59:00.000Z',
      entries: { [`${CUSTOM_STORAGE_KEY}:654321`]: '[{"id":"before"}]' },
    });
    write(CUSTOM_STORAGE_KEY, '[]');
    expect(localModifiedAt('654321')).toBe('2026-02-01T10:00:00.000Z');
  });

  it('is per account: another profile of the device writes freely, yet the device still has a review', () => {
    account = { uid: '111111', localUid: '111111', username: 'misty' };
    setStorageScope('111111');
    write(CUSTOM_STORAGE_KEY, '[]');
    expect(pendingReview()).toBeNull();
    expect(deviceHasPendingReview()).toBe(true);
  });
});

describe('restoring at start-up', () => {
  it('moves a review stored under the local uid to the cloud uid', () => {
    for (const { key, value } of recordWrites(importReview())) if (value !== null) storage.setItem(key, value);
    account = { uid: '900900', localUid: '654321', username: 'ash', cloudUid: '900900' };
    expect(restoreReview('900900', ['654321'])?.uid).toBe('900900');
    expect(storage.getItem('carvelle-review-pending:900900')).toBe('1');
    expect(storage.getItem('carvelle-review-pending:654321')).toBeNull();
    expect(storage.getItem('carvelle-review-record:654321')).toBeNull();
  });

  it.each([
    ['a flag without its record', { 'carvelle-review-pending:654321': '1' }],
    ['a record that is not JSON', { 'carvelle-review-record:654321': '{', 'carvelle-review-pending:654321': '1' }],
    ['a cloud review without remoteOriginal', Object.fromEntries(
      recordWrites({ ...importReview(), kind: 'cloud', remoteVersion: 3 }).filter((w) => w.value !== null).map((w) => [w.key, w.value!]))],
    ['a record whose part is missing', Object.fromEntries(
      recordWrites(importReview()).filter((w) => w.value !== null && !w.key.endsWith(':local')).map((w) => [w.key, w.value!]))],
  ])('keeps the data read-only with %s', (_name, stored) => {
    for (const [key, value] of Object.entries(stored)) storage.setItem(key, value as string);
    expect(restoreReview('654321')).toBeNull();
    expect(reviewLocked()).toBe(true);
    expect(states.at(-1)).toMatchObject({ pending: false, readOnly: true, failed: true });
    expect(() => write(CUSTOM_STORAGE_KEY, '[]')).toThrow(REVIEW_READ_ONLY_TEXT);
  });

  it('saveReview writes the record and its flag as one change, and a refused save changes nothing', () => {
    storage.failWrites = (key) => key === 'carvelle-review-pending:654321';
    expect(() => saveReview(importReview({ selected: null }))).toThrow();
    expect(storage.snapshot()).toEqual({});
    expect(reviewLocked()).toBe(false);
    storage.failWrites = null;
    saveReview(importReview({ selected: null }));
    expect(pendingReview()?.selected).toBeNull();
    markReviewStorageFailed();
    expect(states.at(-1)).toMatchObject({ failed: true, readOnly: true });
  });
});

describe('recovery copies', () => {
  it(`keeps the newest ${RECOVERY_COPIES_MAX} copies of an account, newest first`, () => {
    for (let i = 0; i < RECOVERY_COPIES_MAX + 2; i += 1) {
      saveRecoveryBackup({ id: `654321:${i}`, uid: '654321', exportedAt: new Date(Date.UTC(2026, 0, 1 + i)).toISOString(), entries: {} });
    }
    saveRecoveryBackup({ id: '111111:1', uid: '111111', exportedAt: '2026-01-01T00:00:00.000Z', entries: {} });
    expect(recoveryBackups('654321').map((c) => c.id)).toEqual(['654321:6', '654321:5', '654321:4', '654321:3', '654321:2']);
    expect(recoveryBackups('111111')).toHaveLength(1);
  });
});

import { beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../storage/memory-storage';
import * as keys from '../storage/keys';
import { configureStorage, setStorageScope } from '../storage';
import { isBackupKey, portableEntries } from './keys';
import {
  BACKUP_BAD_STRUCTURE, BACKUP_BAD_VERSION, BACKUP_DAMAGED, BACKUP_FROM_NEWER, BACKUP_NO_ACCOUNT_DATA, BACKUP_NO_ENTRIES,
  BACKUP_NOT_JSON, BACKUP_NOT_OURS, BACKUP_PROFILE_BAD_UID, BACKUP_PROFILE_INVALID, BACKUP_PROFILE_REPEATED,
  BACKUP_PROFILES_NOT_LIST, BACKUP_TOO_LARGE, BACKUP_VALUE_NOT_TEXT, parseBackup, type ParsedBackup,
} from './parse';
import { accountLabel, discoverAccounts, mapToTarget, NO_ACCOUNT_DATA } from './accounts';
import { APPLY_FAILED_RESTORED, APPLY_FAILED_UNRESTORED, applyBackup } from './apply';
import { backupFileName, backupFileText, collectBackup, recoveryFileName } from './collect';

const CARDS = keys.CUSTOM_STORAGE_KEY;
const COUNTERS = keys.COUNTER_CARDS_STORAGE_KEY;
const USERS = keys.USERS_STORAGE_KEY;

const file = (entries: Record<string, unknown>, head: Record<string, unknown> = {}): string =>
  JSON.stringify({ app: 'carvelle', version: 1, exportedAt: '2026-01-31T08:09:00.000Z', ...head, entries });

function parsed(text: string): ParsedBackup {
  const result = parseBackup(text);
  if (!result.ok) throw new Error(result.error);
  return result.backup;
}

describe('isBackupKey', () => {
  const DEVICE_ONLY = new Set([
    keys.LOGIN_STORAGE_KEY, keys.CURRENT_USER_KEY, keys.REMEMBER_STORAGE_KEY, keys.ACTIVE_VIEW_STORAGE_KEY,
    keys.RESOLUTION_STORAGE_KEY, keys.BACKUP_LAST_STORAGE_KEY, keys.FIRST_RUN_STORAGE_KEY, keys.BACKUP_REMINDED_STORAGE_KEY,
    keys.SV_EVENTS_REMOTE_STORAGE_KEY, keys.NEWS_CACHE_STORAGE_KEY, keys.NEWS_REMIND_LOG_STORAGE_KEY,
    keys.QUICK_NAV_POS_STORAGE_KEY, keys.WHATS_NEW_SEEN_STORAGE_KEY,
  ]);
  const OUTSIDE_PREFIX_KEPT = new Set([keys.CATCH_CALCULATOR_SELECTION_STORAGE_KEY, keys.PICNIC_SELECTION_KEY, keys.SWSH_RAID_CAUGHT_LEGACY_KEY]);
  const expected = (key: string): boolean => !keys.SERVER_LEDGER_KEYS.includes(key)
    && (key.startsWith('local-pokedex-') ? !DEVICE_ONLY.has(key) : OUTSIDE_PREFIX_KEPT.has(key));
  const groups: [string, readonly string[]][] = [
    ['UID_SCOPED', keys.UID_SCOPED], ['SYNC_GLOBAL', keys.SYNC_GLOBAL], ['LOCAL_ONLY', keys.LOCAL_ONLY],
  ];

  it.each(groups)('decides every key of %s by the prefix, device-only and ledger rules', (_name, group) => {
    for (const key of group) expect(isBackupKey(key), key).toBe(expected(key));
  });

  it('takes every per-user key in every scope, never a ledger key in any scope, and no review record', () => {
    for (const key of keys.UID_SCOPED) {
      expect(isBackupKey(`${key}:123456`), key).toBe(true);
      expect(isBackupKey(`${key}:guest`), key).toBe(true);
    }
    for (const key of keys.SERVER_LEDGER_KEYS) {
      for (const scoped of [key, `${key}:123456`, `${key}:000001`]) expect(isBackupKey(scoped), scoped).toBe(false);
    }
    expect(isBackupKey(`${keys.CUSTOM_IMPORT_PREFIX}x:123456`)).toBe(true);
    for (const key of ['carvelle-review-pending:123456', 'carvelle-review-record:123456', 'carvelle-run-mode-v1', 'carvelle-cloud-device-v1']) {
      expect(isBackupKey(key), key).toBe(false);
    }
    expect(portableEntries({ [keys.THEME_STORAGE_KEY]: 'gold', [keys.LOGIN_STORAGE_KEY]: 'ok', [`${keys.POINTS_STORAGE_KEY}:1`]: '{}' }))
      .toEqual({ [keys.THEME_STORAGE_KEY]: 'gold' });
  });
});

describe('parseBackup', () => {
  const data = { [`${CARDS}:123456`]: '[]', [`${COUNTERS}:123456`]: '{}' };
  const oneProfile = JSON.stringify([{ username: 'ash', uid: '123456' }]);
  // One case per message, in the order the checks run: each text passes every earlier check.
  const cases: [string, string, string][] = [
    ['a file over 20 MiB of characters', ' '.repeat(20 * 1024 * 1024 + 1), BACKUP_TOO_LARGE],
    ['a file within 20 MiB of characters but over it in bytes', file({ n: '卡'.repeat(7 * 1024 * 1024) }), BACKUP_TOO_LARGE],
    ['text that is not JSON', '{"app": "carvelle",', BACKUP_NOT_JSON],
    ['another app', JSON.stringify({ app: 'other', version: 1, entries: {} }), BACKUP_NOT_OURS],
    ['a newer version', file(data, { version: 2 }), BACKUP_FROM_NEWER],
    ['a version that is not 1', file(data, { version: '1' }), BACKUP_BAD_VERSION],
    ['no entries', JSON.stringify({ app: 'carvelle', version: 1, entries: [] }), BACKUP_NO_ENTRIES],
    ['a recognised key holding no text', file({ ...data, [`${keys.FAVORITE_STORAGE_KEY}:123456`]: { pokedex: [] } }),
      BACKUP_VALUE_NOT_TEXT(`${keys.FAVORITE_STORAGE_KEY}:123456`)],
    ['a profile list that is not JSON', file({ ...data, [USERS]: '[{' }), BACKUP_DAMAGED('账号信息')],
    ['a profile list that is no list', file({ ...data, [USERS]: '{}' }), BACKUP_PROFILES_NOT_LIST],
    ['a profile without a name', file({ ...data, [USERS]: '[{"username":" ","uid":"123456"}]' }), BACKUP_PROFILE_INVALID],
    ['a profile with a bad uid', file({ ...data, [USERS]: '[{"username":"ash","uid":"12 34"}]' }), BACKUP_PROFILE_BAD_UID],
    ['two profiles whose names differ only in case', file({ ...data, [USERS]: '[{"username":"Ash","uid":"1"},{"username":"aSH","uid":"2"}]' }),
      BACKUP_PROFILE_REPEATED],
    ['a list key that is not JSON', file({ ...data, [USERS]: oneProfile, [`${keys.HUNT_LOG_STORAGE_KEY}:123456`]: '[' }),
      BACKUP_DAMAGED(`${keys.HUNT_LOG_STORAGE_KEY}:123456`)],
    ['a list key holding an object', file({ ...data, [`${keys.OWNED_GAMES_STORAGE_KEY}:123456`]: '{}' }),
      BACKUP_BAD_STRUCTURE(`${keys.OWNED_GAMES_STORAGE_KEY}:123456`)],
    ['a counter row with a negative count', file({ [`${COUNTERS}:123456`]: '{"sv::egg::25":{"rows":[{"id":"r","count":-1}]}}' }),
      BACKUP_BAD_STRUCTURE(`${COUNTERS}:123456`)],
    ['dex-wall marks that are not positive integers', file({ ...data, [`${keys.HOME_DEX_MANUAL_STORAGE_KEY}:123456`]: '{"paldea":[1,0]}' }),
      BACKUP_BAD_STRUCTURE(`${keys.HOME_DEX_MANUAL_STORAGE_KEY}:123456`)],
    ['a picnic favourite that breaks its record', file({ ...data, [`${keys.PICNIC_FAVORITES_STORAGE_KEY}:123456`]: '[{"id":1}]' }),
      BACKUP_BAD_STRUCTURE(`${keys.PICNIC_FAVORITES_STORAGE_KEY}:123456`)],
    ['only device keys and preferences', file({ [keys.THEME_STORAGE_KEY]: 'gold', [keys.LOGIN_STORAGE_KEY]: 'ok', [USERS]: oneProfile }),
      BACKUP_NO_ACCOUNT_DATA],
    ['only the migration markers', file({ [`${keys.HUNT_REWORK_MIGRATED_STORAGE_KEY}:123456`]: '1' }), BACKUP_NO_ACCOUNT_DATA],
  ];

  it.each(cases)('refuses %s', (_name, text, message) => {
    expect(parseBackup(text)).toEqual({ ok: false, error: message });
  });

  it('counts the size limit before anything is parsed: the limit itself passes', () => {
    const padding = 20 * 1024 * 1024 - file({ ...data, pad: '' }).length;
    const atLimit = file({ ...data, pad: 'x'.repeat(padding) });
    expect(atLimit.length).toBe(20 * 1024 * 1024);
    expect(parseBackup(atLimit).ok).toBe(true);
  });

  it('keeps only backup keys, drops values of unknown keys that are not text, and reads the profiles', () => {
    const backup = parsed(file({
      ...data,
      [USERS]: JSON.stringify([{ username: 'quenby', title: '冠军', passwordHash: 'x' }]),
      [keys.LOGIN_STORAGE_KEY]: 'ok',
      [`${keys.POINTS_STORAGE_KEY}:123456`]: '{}',
      'something-else': 42,
    }));
    expect(Object.keys(backup.entries).sort()).toEqual([`${CARDS}:123456`, `${COUNTERS}:123456`, USERS].sort());
    expect(backup.profiles).toEqual([{ username: 'quenby', uid: '000001', title: '冠军' }]);
    expect(backup.exportedAt).toBe('2026-01-31T08:09:00.000Z');
  });
});

describe('accounts of a backup', () => {
  it('lists the profiles, then uids found only on keys, labelled with their counts', () => {
    const backup = parsed(file({
      [USERS]: JSON.stringify([{ username: 'ash', uid: '111111' }, { username: 'misty', uid: '222222' }]),
      [`${CARDS}:111111`]: JSON.stringify([{ id: 'a' }, { id: 'b' }]),
      [`${COUNTERS}:111111`]: JSON.stringify({ 'sv::egg::25': { rows: [] } }),
      [`${CARDS}:333333`]: '[]',
      [keys.FAVORITE_STORAGE_KEY]: '{}',
    }));
    const accounts = discoverAccounts(backup);
    expect(accounts.map((a) => [a.uid, a.username])).toEqual([
      ['111111', 'ash'], ['222222', 'misty'], ['333333', '未登记档案 #333333'],
    ]);
    expect(accounts.map((a) => accountLabel(backup, a, accounts.length))).toEqual([
      'ash · 编辑卡 2 · 计数记录 1 · 2 项账号数据',
      'misty · 编辑卡 0 · 计数记录 0 · 0 项账号数据',
      '未登记档案 #333333 · 编辑卡 0 · 计数记录 0 · 1 项账号数据',
    ]);
  });

  it('names unscoped data of old releases "旧版未分区存档" when no account exists', () => {
    const backup = parsed(file({ [CARDS]: '[{"id":"a"}]', [keys.SWSH_RAID_CAUGHT_LEGACY_KEY]: '[]' }));
    const accounts = discoverAccounts(backup);
    expect(accounts.map((a) => a.username)).toEqual(['旧版未分区存档']);
    expect(mapToTarget(backup, accounts[0], 1, '654321')).toEqual({
      ok: true,
      entries: { [`${CARDS}:654321`]: '[{"id":"a"}]', [`${keys.SWSH_RAID_CAUGHT_STORAGE_KEY}:654321`]: '[]' },
    });
  });

  it('maps a single legacy profile without scoped keys: its unscoped keys go to the signed-in uid', () => {
    const backup = parsed(file({ [USERS]: '[{"username":"quenby"}]', [CARDS]: '[{"id":"a"}]', [keys.THEME_STORAGE_KEY]: 'gold' }));
    const [account] = discoverAccounts(backup);
    expect(account.uid).toBe('000001');
    expect(mapToTarget(backup, account, 1, '654321')).toEqual({ ok: true, entries: { [`${CARDS}:654321`]: '[{"id":"a"}]' } });
  });

  it('maps scoped keys to the target, takes unscoped ones only for a single account or "000001", never over a scoped one', () => {
    const backup = parsed(file({
      [USERS]: JSON.stringify([{ username: 'ash', uid: '111111' }, { username: 'misty', uid: '000001' }]),
      [`${CARDS}:111111`]: '[{"id":"ash"}]',
      [`${CARDS}:000001`]: '[{"id":"misty"}]',
      [CARDS]: '[{"id":"old"}]',
      [keys.OWNED_GAMES_STORAGE_KEY]: '["朱"]',
    }));
    const [ash, misty] = discoverAccounts(backup);
    expect(mapToTarget(backup, ash, 2, '654321')).toEqual({ ok: true, entries: { [`${CARDS}:654321`]: '[{"id":"ash"}]' } });
    expect(mapToTarget(backup, misty, 2, '654321')).toEqual({
      ok: true,
      entries: { [`${CARDS}:654321`]: '[{"id":"misty"}]', [`${keys.OWNED_GAMES_STORAGE_KEY}:654321`]: '["朱"]' },
    });
  });

  it('refuses an account that has nothing but migration markers', () => {
    const backup = parsed(file({
      [USERS]: JSON.stringify([{ username: 'ash', uid: '111111' }, { username: 'misty', uid: '222222' }]),
      [`${CARDS}:111111`]: '[]',
      [`${keys.HUNT_REWORK_MIGRATED_STORAGE_KEY}:222222`]: '1',
    }));
    const accounts = discoverAccounts(backup);
    expect(mapToTarget(backup, accounts[1], 2, '654321')).toEqual({ ok: false, error: NO_ACCOUNT_DATA });
  });
});

describe('applyBackup', () => {
  let storage: MemoryStorage;
  const target = { uid: '654321', replaceUnscoped: false, usersText: '[{"username":"ash","uid":"654321"}]' };
  const before = {
    [`${CARDS}:654321`]: '[{"id":"mine"}]',
    [`${keys.HUNT_LOG_STORAGE_KEY}:654321`]: '[1]',
    [`${CARDS}:111111`]: '[{"id":"theirs"}]',
    [CARDS]: '[{"id":"old"}]',
    [keys.THEME_STORAGE_KEY]: 'gold',
    [USERS]: '[{"username":"ash","uid":"654321","passwordHash":"h"}]',
  };

  beforeEach(() => {
    storage = new MemoryStorage({ ...before });
    configureStorage({ storage });
    setStorageScope('654321');
  });

  it("replaces the uid's keys and leaves other uids, the old layout and device preferences", () => {
    const incoming = { [`${CARDS}:654321`]: '[{"id":"new"}]', [`${COUNTERS}:654321`]: '{}', [`${CARDS}:111111`]: '[]' };
    expect(applyBackup(incoming, target).ok).toBe(true);
    const expected: Record<string, string> = { ...before, [`${CARDS}:654321`]: '[{"id":"new"}]', [`${COUNTERS}:654321`]: '{}', [USERS]: target.usersText };
    delete expected[`${keys.HUNT_LOG_STORAGE_KEY}:654321`];
    expect(storage.snapshot()).toEqual(expected);
  });

  it('also clears the unscoped per-user keys when asked', () => {
    expect(applyBackup({ [`${CARDS}:654321`]: '[]' }, { ...target, replaceUnscoped: true }).ok).toBe(true);
    expect(storage.getItem(CARDS)).toBeNull();
    expect(storage.getItem(keys.THEME_STORAGE_KEY)).toBe('gold');
  });

  it('restores every touched key when a write fails half-way, and says it checked', () => {
    storage.failWrites = (key) => key === `${COUNTERS}:654321`;
    const result = applyBackup({ [`${CARDS}:654321`]: '[{"id":"new"}]', [`${COUNTERS}:654321`]: '{}' }, target);
    expect(result).toEqual({ ok: false, error: APPLY_FAILED_RESTORED, restored: true });
    expect(storage.snapshot()).toEqual(before);
  });

  it('says so when the old data could not be put back', () => {
    let failing = false;
    storage.failWrites = (key) => {
      if (key === `${COUNTERS}:654321`) failing = true;
      return failing;
    };
    const result = applyBackup({ [`${CARDS}:654321`]: '[{"id":"new"}]', [`${COUNTERS}:654321`]: '{}' }, target);
    expect(result).toEqual({ ok: false, error: APPLY_FAILED_UNRESTORED, restored: false });
  });
});

describe('collecting and writing a backup', () => {
  it('writes sorted entries with two-space indentation and no password material', () => {
    const storage = new MemoryStorage({
      [`${CARDS}:654321`]: '[]',
      [keys.THEME_STORAGE_KEY]: 'gold',
      [USERS]: JSON.stringify([{ username: 'ash', uid: '654321', passwordHash: 'h', passwordSalt: 's', deviceKeyHash: 'd', recoveryHash: 'r' }]),
      [keys.LOGIN_STORAGE_KEY]: 'ok',
      [`${keys.POINTS_STORAGE_KEY}:654321`]: '{}',
    });
    configureStorage({ storage, now: () => new Date('2026-01-31T08:09:00.000Z') });
    const text = backupFileText(collectBackup());
    expect(text).toBe([
      '{',
      '  "app": "carvelle",',
      '  "version": 1,',
      '  "exportedAt": "2026-01-31T08:09:00.000Z",',
      '  "entries": {',
      `    "${CARDS}:654321": "[]",`,
      `    "${keys.THEME_STORAGE_KEY}": "gold",`,
      `    "${USERS}": ${JSON.stringify(JSON.stringify([{ username: 'ash', uid: '654321' }]))}`,
      '  }',
      '}',
    ].join('\n'));
    expect(parseBackup(text).ok).toBe(true);
  });

  it('names the files by local time', () => {
    const at = new Date(2026, 0, 31, 8, 9);
    expect(backupFileName(at)).toBe('卡维尔备份-20260131-0809.json');
    expect(recoveryFileName(at)).toBe('卡维尔-导入前-2026-01-31.json');
  });
});

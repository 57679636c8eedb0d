import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from './memory-storage';
import {
  CHECKIN_STORAGE_KEY,
  CUSTOM_STORAGE_KEY,
  FAVORITE_STORAGE_KEY,
  COUNTER_CARDS_STORAGE_KEY,
  LOCAL_ONLY,
  POINTS_STORAGE_KEY,
  SERVER_LEDGER_KEYS,
  SYNC_GLOBAL,
  UID_SCOPED,
  USERS_STORAGE_KEY,
  configureStorage,
  exportEnvelope,
  hasUserData,
  isExportable,
  isPerUserKey,
  notifyDataChanged,
  onDataChanged,
  read,
  readJson,
  readScopedNoMove,
  readGlobal,
  remove,
  removeGlobal,
  sanitiseScope,
  setStorageScope,
  setWriteGuard,
  write,
  writeAllOrNothing,
  writeGlobal,
} from './index';
import * as keys from './keys';

let storage: MemoryStorage;

beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage, now: () => new Date('2026-05-01T08:00:00.000Z'), events: new EventTarget() });
  setStorageScope(null);
});

afterEach(() => {
  setStorageScope(null);
  setWriteGuard(null);
});

describe('key groups', () => {
  const storageKeys = Object.entries(keys).filter(
    ([name, value]) => typeof value === 'string' && /_KEY$/.test(name),
  ) as [string, string][];

  it('puts every storage key in exactly one of the three data groups', () => {
    const groups = [UID_SCOPED, SYNC_GLOBAL, LOCAL_ONLY];
    for (const [name, value] of storageKeys) {
      const memberships = groups.filter((group) => group.includes(value)).length;
      expect(memberships, name).toBe(1);
    }
    expect(UID_SCOPED.length + SYNC_GLOBAL.length + LOCAL_ONLY.length).toBe(storageKeys.length);
    // The local group holds one key of our own beyond the table: the 动态效果 switch.
    expect([UID_SCOPED.length, SYNC_GLOBAL.length, LOCAL_ONLY.length]).toEqual([38, 15, 33]);
  });

  it('keeps the ledger keys inside the local group', () => {
    expect(SERVER_LEDGER_KEYS.every((key) => LOCAL_ONLY.includes(key))).toBe(true);
    expect(new Set(storageKeys.map(([, v]) => v)).size).toBe(storageKeys.length);
  });
});

describe('user-scoped access', () => {
  it.each([
    [null, 'guest'],
    ['', 'guest'],
    ['000001', '000001'],
    ['a b/c:d', 'a_b_c_d'],
  ])('scope of %j is %s', (uid, expected) => {
    expect(sanitiseScope(uid)).toBe(expected);
  });

  it('writes a guest value under ":guest" when nobody is logged in', () => {
    write(CUSTOM_STORAGE_KEY, '[]');
    expect(storage.snapshot()).toEqual({ 'local-pokedex-custom-items:guest': '[]' });
  });

  it('moves an unscoped legacy value under the logged-in user on first read', () => {
    storage.setItem(FAVORITE_STORAGE_KEY, '{"card":["a"]}');
    setStorageScope('123456');
    expect(read(FAVORITE_STORAGE_KEY)).toBe('{"card":["a"]}');
    expect(storage.snapshot()).toEqual({ 'local-pokedex-favorites:123456': '{"card":["a"]}' });
  });

  it('does not move the legacy value for a guest', () => {
    storage.setItem(FAVORITE_STORAGE_KEY, '{}');
    expect(read(FAVORITE_STORAGE_KEY)).toBeNull();
    expect(storage.getItem(FAVORITE_STORAGE_KEY)).toBe('{}');
  });

  it('keeps the legacy value in place when the move cannot be written', () => {
    storage.setItem(FAVORITE_STORAGE_KEY, '{}');
    storage.failWrites = () => true;
    setStorageScope('123456');
    expect(read(FAVORITE_STORAGE_KEY)).toBe('{}');
    expect(storage.getItem(FAVORITE_STORAGE_KEY)).toBe('{}');
  });

  it('falls back to the unscoped value without moving it only for the built-in profile', () => {
    storage.setItem(COUNTER_CARDS_STORAGE_KEY, '{"x":1}');
    setStorageScope('000001');
    expect(readScopedNoMove(COUNTER_CARDS_STORAGE_KEY)).toBe('{"x":1}');
    expect(storage.getItem(COUNTER_CARDS_STORAGE_KEY)).toBe('{"x":1}');
    setStorageScope('654321');
    expect(readScopedNoMove(COUNTER_CARDS_STORAGE_KEY)).toBeNull();
  });

  it('reads the fallback for malformed JSON and for a store that cannot be read', () => {
    setStorageScope('123456');
    write(CUSTOM_STORAGE_KEY, '{not json');
    expect(readJson(CUSTOM_STORAGE_KEY, [])).toEqual([]);
    storage.failReads = true;
    expect(read(CUSTOM_STORAGE_KEY)).toBeNull();
  });

  it('removes both the scoped and the legacy key', () => {
    storage.setItem(FAVORITE_STORAGE_KEY, '{}');
    setStorageScope('123456');
    write(FAVORITE_STORAGE_KEY, '{}');
    remove(FAVORITE_STORAGE_KEY);
    expect(storage.length).toBe(0);
  });

  it('lets a write error reach the caller', () => {
    storage.failWrites = () => true;
    expect(() => write(CUSTOM_STORAGE_KEY, '[]')).toThrow();
  });
});

describe('writeAllOrNothing', () => {
  it('skips unchanged keys when asked and answers the keys it wrote', () => {
    storage.setItem('a', 'same');
    storage.log.length = 0;
    expect(writeAllOrNothing([{ key: 'a', value: 'same' }, { key: 'b', value: '2' }], { skipUnchanged: true })).toEqual(['b']);
    expect(storage.log).toEqual(['set:b']);
  });

  it('says when the old texts could not be put back either', () => {
    storage.setItem('a', 'a0');
    let calls = 0;
    storage.failWrites = (key) => key === 'b' || (key === 'a' && ++calls > 1);
    expect(() => writeAllOrNothing([{ key: 'a', value: 'a1' }, { key: 'b', value: 'b1' }])).toThrow(
      expect.objectContaining({ rollbackFailed: true }),
    );
  });

  it('writes every entry, removing those with a null value', () => {
    storage.setItem('b', 'old');
    writeAllOrNothing([
      { key: 'a', value: '1' },
      { key: 'b', value: null },
    ]);
    expect(storage.snapshot()).toEqual({ a: '1' });
  });

  it('restores the earlier entries in reverse order when a later one fails', () => {
    storage.setItem('a', 'a0');
    storage.log.length = 0;
    storage.failWrites = (key) => key === 'c';
    expect(() =>
      writeAllOrNothing([
        { key: 'a', value: 'a1' },
        { key: 'b', value: 'b1' },
        { key: 'c', value: 'c1' },
      ]),
    ).toThrow(expect.objectContaining({ name: 'StorageWriteError', rollbackFailed: false }));
    expect(storage.snapshot()).toEqual({ a: 'a0' });
    expect(storage.log).toEqual(['set:a', 'set:b', 'remove:b', 'set:a']);
  });
});

describe('export', () => {
  it.each([
    ['local-pokedex-custom-items:123456', true],
    ['local-pokedex-theme-v1', true],
    ['local-pokedex-users-v1', true],
    ['local-pokedex-auth-v1', false],
    ['local-pokedex-active-view-v1', false],
    ['local-pokedex-news-cache-v1', false],
    [`${POINTS_STORAGE_KEY}:123456`, false],
    [CHECKIN_STORAGE_KEY, false],
    ['carvelle.catchCalculator.selection.v1', true],
    ['carvelle.swshRaidCaught', true],
    ['carvelle-cloud-device-v1', false],
    ['something-else', false],
  ])('%s exportable: %s', (key, expected) => {
    expect(isExportable(key)).toBe(expected);
  });

  it('builds the envelope in key order with public profile fields only', () => {
    storage.setItem('local-pokedex-theme-v1', 'dark');
    storage.setItem('local-pokedex-custom-items:123456', '[]');
    storage.setItem(`${POINTS_STORAGE_KEY}:123456`, '{"balance":5}');
    storage.setItem(
      USERS_STORAGE_KEY,
      JSON.stringify([
        { username: 'ash', uid: '123456', passwordHash: 'h', salt: 's', recovery: { a: 1 }, createdAt: 3, title: 't' },
        { uid: 'no-name' },
      ]),
    );
    const envelope = exportEnvelope();
    expect(envelope).toMatchObject({ app: 'carvelle', version: 1, exportedAt: '2026-05-01T08:00:00.000Z' });
    expect(Object.keys(envelope.entries)).toEqual([
      'local-pokedex-custom-items:123456',
      'local-pokedex-theme-v1',
      'local-pokedex-users-v1',
    ]);
    expect(JSON.parse(envelope.entries[USERS_STORAGE_KEY])).toEqual([{ username: 'ash', uid: '123456', title: 't' }]);
  });

  it('turns an unreadable profile list into "[]"', () => {
    storage.setItem(USERS_STORAGE_KEY, '{oops');
    expect(exportEnvelope().entries[USERS_STORAGE_KEY]).toBe('[]');
  });
});

describe('user data presence and per-user keys', () => {
  it.each([
    [{}, false],
    [{ 'local-pokedex-theme-v1': 'dark' }, false],
    [{ 'local-pokedex-custom-items': '[]' }, true],
    [{ 'local-pokedex-hunt-log-v1:guest': '[]' }, true],
    [{ 'local-pokedex-hunt-log-v1x': '[]' }, false],
  ])('%j has user data: %s', (initial, expected) => {
    configureStorage({ storage: new MemoryStorage(initial) });
    expect(hasUserData()).toBe(expected);
  });

  it.each([
    ['local-pokedex-custom-items:123456', true],
    ['local-pokedex-custom-import-abc:u_1', true],
    ['local-pokedex-theme-v1:123456', false],
    ['local-pokedex-custom-items:', false],
  ])('%s per-user: %s', (key, expected) => {
    expect(isPerUserKey(key)).toBe(expected);
  });
});

describe('change signal', () => {
  it('reaches subscribers until they unsubscribe', () => {
    let calls = 0;
    const off = onDataChanged(() => (calls += 1));
    notifyDataChanged();
    off();
    notifyDataChanged();
    expect(calls).toBe(1);
  });
});

describe('the write guard', () => {
  const REFUSED = 'refused';
  type Path = { name: string; run: () => void; keys: string[]; throws: boolean };
  const paths = (): Path[] => [
    { name: 'write', run: () => write(CUSTOM_STORAGE_KEY, '[1]'), keys: [`${CUSTOM_STORAGE_KEY}:123456`], throws: true },
    { name: 'writeGlobal', run: () => writeGlobal('local-pokedex-theme-v1', 'gold'), keys: ['local-pokedex-theme-v1'], throws: true },
    {
      name: 'writeAllOrNothing',
      run: () => writeAllOrNothing([{ key: 'a', value: '1' }, { key: 'b', value: null }]),
      keys: ['a', 'b'],
      throws: true,
    },
    { name: 'remove', run: () => remove(FAVORITE_STORAGE_KEY), keys: [`${FAVORITE_STORAGE_KEY}:123456`, FAVORITE_STORAGE_KEY], throws: false },
    { name: 'removeGlobal', run: () => removeGlobal('b'), keys: ['b'], throws: false },
  ];

  beforeEach(() => {
    setStorageScope('123456');
    storage.setItem('b', 'old');
    storage.setItem(`${FAVORITE_STORAGE_KEY}:123456`, '{}');
    storage.setItem(FAVORITE_STORAGE_KEY, '{}');
  });

  it.each(paths().map((p) => [p.name, p] as const))('%s asks first and writes nothing when refused', (_name, path) => {
    const before = JSON.stringify([...Array(storage.length).keys()].map((i) => [storage.key(i), storage.getItem(storage.key(i)!)]));
    const asked: string[][] = [];
    const heard: string[][] = [];
    setWriteGuard({
      beforeWrite: (keys) => {
        asked.push([...keys]);
        throw new Error(REFUSED);
      },
      afterWrite: (keys) => heard.push([...keys]),
    });
    if (path.throws) expect(path.run).toThrow(REFUSED);
    else expect(path.run).not.toThrow();
    expect(asked).toEqual([path.keys]);
    expect(heard).toEqual([]);
    expect(JSON.stringify([...Array(storage.length).keys()].map((i) => [storage.key(i), storage.getItem(storage.key(i)!)]))).toBe(before);
  });

  it.each(paths().map((p) => [p.name, p] as const))('%s tells the guard what changed once it is written', (_name, path) => {
    const heard: string[][] = [];
    setWriteGuard({ beforeWrite: () => {}, afterWrite: (keys) => heard.push([...keys]) });
    path.run();
    expect(heard).toEqual([path.keys]);
  });

  it('lets the legacy move of a read pass unseen, and a failing afterWrite keeps the write', () => {
    storage.removeItem(`${FAVORITE_STORAGE_KEY}:123456`);
    setWriteGuard({ beforeWrite: () => { throw new Error(REFUSED); } });
    expect(read(FAVORITE_STORAGE_KEY)).toBe('{}');
    expect(storage.getItem(`${FAVORITE_STORAGE_KEY}:123456`)).toBe('{}');
    setWriteGuard({ beforeWrite: () => {}, afterWrite: () => { throw new Error('bookkeeping'); } });
    writeGlobal('b', 'new');
    expect(readGlobal('b')).toBe('new');
  });
});

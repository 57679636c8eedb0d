import { USERS_STORAGE_KEY } from '../../shared/storage';
import { mergeProfileLists, mergeProfilePair } from './merge';
import { ProfileStore } from './profile-store';
import {
  assignMissingUids,
  hashPlaintextPasswords,
  isLegacyDefaultTrainer,
  isReservedTrainerId,
  isWholeProfileList,
  packagedAppCanRegister,
  parseProfileList,
  publicProfile,
  type TrainerProfile,
} from './profile-rules';
import { verifySecret } from './password';
import { FAST_ITERATIONS, FakeHost, freshStorage, seededRandomInt, testContext } from './test-support';

const hashA = { passwordHash: 'pbkdf2-sha256:1000:' + 'a'.repeat(64), passwordSalt: 'a'.repeat(32) };
const hashB = { passwordHash: 'pbkdf2-sha256:1000:' + 'b'.repeat(64), passwordSalt: 'b'.repeat(32) };

describe('reading the list', () => {
  it.each([
    ['', []],
    ['not json', []],
    ['{"username":"x"}', []],
    ['[1,null,{"username":5},{"username":"ash123"}]', [{ username: 'ash123' }]],
  ])('%j', (text, expected) => {
    expect(parseProfileList(text)).toEqual(expected);
  });

  it.each([
    ['', true], [' \n', true], ['[]', true], ['[{"username":"ash123","uid":"1"}]', true],
    ['not json', false], ['{"username":"x"}', false], ['[1,{"username":"ash123"}]', false], ['[{"uid":"1"}]', false],
  ])('%j reads back whole: %s', (text, whole) => {
    expect(isWholeProfileList(text)).toBe(whole);
  });

  it('gives the built-in profile uid 000001 and others fresh unique uids', () => {
    const { list, changed } = assignMissingUids(
      [{ username: 'quenby' }, { username: 'misty01' }, { username: 'brock01', uid: '123456' }],
      { randomInt: seededRandomInt(3), now: () => 0 },
    );
    expect(changed).toBe(true);
    expect(list[0].uid).toBe('000001');
    expect(list[1].uid).toMatch(/^\d{6}$/);
    expect(list[1].uid).not.toBe('123456');
    expect(list[2].uid).toBe('123456');
  });

  it('falls back to the clock when every random draw is taken', () => {
    const { list } = assignMissingUids(
      [{ username: 'a', uid: '100000' }, { username: 'b' }],
      { randomInt: () => 100000, now: () => 1_700_000_654_321 },
    );
    expect(list[1].uid).toBe('654321');
  });
});

describe('legacy and reserved names', () => {
  it.each([
    [[{ username: 'quenby' }], true, true],
    [[{ username: 'quenby' }, { username: '' }], true, true],
    [[{ username: 'quenby' }, { username: 'ash123' }], false, false],
    [[], false, true],
  ] as const)('%j: legacy %s, may register %s', (list, legacy, canRegister) => {
    const profiles = list.map((p) => ({ ...p })) as TrainerProfile[];
    expect(isLegacyDefaultTrainer(profiles.find((p) => p.username === 'quenby'), profiles)).toBe(legacy);
    expect(packagedAppCanRegister(profiles)).toBe(canRegister);
  });

  it.each([['quenby', true], ['  QuEnBy ', true], ['quenby1', false]])('reserved %j → %s', (name, expected) => {
    expect(isReservedTrainerId(name)).toBe(expected);
  });

  it('projects only the public members, in order', () => {
    const p = { avatar: 'eevee', username: 'ash123', uid: '1', ...hashA, recoveryHash: 'x', title: 3 } as unknown as TrainerProfile;
    expect(Object.keys(publicProfile(p))).toEqual(['username', 'uid', 'avatar']);
  });
});

describe('merging the disk list with the page list', () => {
  it.each<[string, TrainerProfile[], TrainerProfile[], TrainerProfile[]]>([
    ['disk only', [{ username: 'ash123', uid: '111111', ...hashA }], [], [{ username: 'ash123', uid: '111111', ...hashA }]],
    ['page only', [], [{ username: 'ash123', uid: '111111', ...hashA }], [{ username: 'ash123', uid: '111111', ...hashA }]],
    [
      'both, different fields: disk fills in, empty disk values do not erase',
      [{ username: 'ash123', uid: '111111', avatar: 'eevee', title: '' }],
      [{ username: 'ash123', uid: '111111', avatar: 'pikachu', title: '冠军', gender: 'm' }],
      [{ username: 'ash123', uid: '111111', avatar: 'eevee', title: '冠军', gender: 'm' }],
    ],
    [
      'renamed on the page: one record for the uid',
      [{ username: 'oldname1', uid: '111111', ...hashA }],
      [{ username: 'newname1', uid: '111111', ...hashA }],
      [{ username: 'oldname1', uid: '111111', ...hashA }],
    ],
    [
      'paired by name where the disk record has no uid',
      [{ username: 'ash123', avatar: 'eevee' }],
      [{ username: 'ash123', uid: '222222' }],
      [{ username: 'ash123', uid: '222222', avatar: 'eevee' }],
    ],
    [
      'same name, different uids: both kept',
      [{ username: 'ash123', uid: '111111' }],
      [{ username: 'ash123', uid: '222222' }],
      [{ username: 'ash123', uid: '111111' }, { username: 'ash123', uid: '222222' }],
    ],
  ])('%s', (_label, disk, page, expected) => {
    expect(mergeProfileLists(disk, page)).toEqual(expected);
  });

  it.each([
    ['newer page password wins with its keys', 5, 9, 'b', 'pageKey'],
    ['tie goes to disk', 5, 5, 'a', 'diskKey'],
    ['newer disk password wins with its keys', 9, 5, 'a', 'diskKey'],
  ])('%s', (_label, diskAt, pageAt, winner, key) => {
    const d: TrainerProfile = { username: 'ash123', uid: '1', ...hashA, passwordUpdatedAt: diskAt, deviceKeyHash: 'diskKey' };
    const p: TrainerProfile = { username: 'ash123', uid: '1', ...hashB, passwordUpdatedAt: pageAt, deviceKeyHash: 'pageKey' };
    const m = mergeProfilePair(d, p);
    expect(m.passwordSalt).toBe(winner.repeat(32));
    // On a tie neither is newer than the other, so the keys stay as the disk copy gave them.
    expect(m.deviceKeyHash).toBe(key);
  });

  it('a hash beats a plaintext password on either side', () => {
    expect(mergeProfilePair({ username: 'a', password: 'old11111' }, { username: 'a', ...hashB }))
      .toEqual({ username: 'a', ...hashB });
    expect(mergeProfilePair({ username: 'a' }, { username: 'a', password: 'old11111' }))
      .toEqual({ username: 'a', password: 'old11111' });
  });

  it('hashes plaintext passwords, keeping the change time', async () => {
    const { list, changed } = await hashPlaintextPasswords(
      [{ username: 'a', password: 'abcd1234', passwordUpdatedAt: 3 }, { username: 'b', ...hashA, password: 'leftover' }],
      { iterations: FAST_ITERATIONS },
    );
    expect(changed).toBe(true);
    expect('password' in list[0] || 'password' in list[1]).toBe(false);
    expect(list[0].passwordUpdatedAt).toBe(3);
    expect(await verifySecret('abcd1234', list[0].passwordSalt!, list[0].passwordHash!)).toBe(true);
    expect(list[1].passwordHash).toBe(hashA.passwordHash);
  });
});

describe('syncAccountsFromDisk', () => {
  it('an empty disk file leaves the page list alone and writes it to the host', async () => {
    const page = JSON.stringify([{ username: 'ash123', uid: '111111', ...hashA }]);
    const storage = freshStorage({ [USERS_STORAGE_KEY]: page });
    const host = new FakeHost();
    const store = new ProfileStore(testContext(host));
    await store.syncAccountsFromDisk();
    expect(storage.getItem(USERS_STORAGE_KEY)).toBe(page);
    expect(host.accountJson).toBe(page);
  });

  it('merges both sides, hashes plaintext and writes neither side in the clear', async () => {
    const storage = freshStorage({
      [USERS_STORAGE_KEY]: JSON.stringify([{ username: 'quenby' }, { username: 'misty01', uid: '333333', password: 'water123' }]),
    });
    const host = new FakeHost();
    host.accountJson = JSON.stringify([{ username: 'misty01', uid: '333333', avatar: 'staryu' }]);
    const store = new ProfileStore(testContext(host));
    await store.syncAccountsFromDisk();
    const pageList = parseProfileList(storage.getItem(USERS_STORAGE_KEY));
    expect(pageList.map((p) => [p.username, p.uid, p.avatar])).toEqual([
      ['misty01', '333333', 'staryu'],
      ['quenby', '000001', undefined],
    ]);
    expect(storage.getItem(USERS_STORAGE_KEY)).not.toContain('water123');
    expect(host.accountJson).toBe(storage.getItem(USERS_STORAGE_KEY));
    expect(await verifySecret('water123', pageList[0].passwordSalt!, pageList[0].passwordHash!)).toBe(true);
  });

  it('merges what a damaged disk file still holds and says so in the console', async () => {
    const page = JSON.stringify([{ username: 'ash123', uid: '111111', ...hashA }]);
    const storage = freshStorage({ [USERS_STORAGE_KEY]: page });
    const host = new FakeHost();
    host.accountJson = '[{"username":"ash123","uid":"111111"';
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await new ProfileStore(testContext(host)).syncAccountsFromDisk();
    expect(warn).toHaveBeenCalledWith('[profile] 磁盘上的档案列表已损坏，按其中读得出的档案合并', '');
    expect(storage.getItem(USERS_STORAGE_KEY)).toBe(page);
    expect(host.accountJson).toBe(page);
    warn.mockRestore();
  });

  it('without a host only tidies the page list', async () => {
    const storage = freshStorage({ [USERS_STORAGE_KEY]: JSON.stringify([{ username: 'quenby' }]) });
    await new ProfileStore(testContext(null)).syncAccountsFromDisk();
    expect(parseProfileList(storage.getItem(USERS_STORAGE_KEY))[0].uid).toBe('000001');
  });

  it('a failed host read does not overwrite the host copy', async () => {
    freshStorage({ [USERS_STORAGE_KEY]: JSON.stringify([{ username: 'ash123', uid: '1' }]) });
    const host = new FakeHost();
    host.accountJson = 'kept';
    host.failing.set('account_store_read', 'boom');
    await new ProfileStore(testContext(host)).syncAccountsFromDisk();
    expect(host.calls).not.toContain('account_store_write');
  });
});

describe('writes to the host', () => {
  it('are debounced by 150 ms and chained in call order', async () => {
    const storage = freshStorage();
    const host = new FakeHost();
    const ctx = testContext(host);
    const store = new ProfileStore(ctx);
    store.saveProfiles([{ username: 'a', uid: '1' }]);
    store.saveProfiles([{ username: 'b', uid: '2' }]);
    ctx.timers.advance(149);
    expect(host.calls).toEqual([]);
    ctx.timers.advance(1);
    await store.settled();
    expect(host.calls).toEqual(['account_store_write']);
    expect(host.accountJson).toBe(storage.getItem(USERS_STORAGE_KEY));
  });

  it('an immediate write cancels the debounce and resolves false on failure', async () => {
    freshStorage();
    const host = new FakeHost();
    const ctx = testContext(host);
    const store = new ProfileStore(ctx);
    store.saveProfiles([{ username: 'a', uid: '1' }]);
    host.failing.set('account_store_write', 'disk full');
    await expect(store.writeAccountsToDiskNow()).resolves.toBe(false);
    expect(ctx.timers.size).toBe(0);
    host.failing.clear();
    await expect(store.writeAccountsToDiskNow()).resolves.toBe(true);
  });

  it('never writes a list that still has plaintext', () => {
    freshStorage();
    const store = new ProfileStore(testContext(new FakeHost()));
    expect(() => store.saveProfiles([{ username: 'a', password: 'abcd1234' }])).toThrow();
  });
});

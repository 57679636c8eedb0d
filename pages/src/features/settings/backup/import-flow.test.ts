import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../../shared/storage/memory-storage';
import {
  BACKUP_LAST_STORAGE_KEY, CUSTOM_STORAGE_KEY, THEME_STORAGE_KEY, USERS_STORAGE_KEY, configureStorage, readGlobal,
  setStorageScope, writeGlobal,
} from '../../../shared/storage';
import {
  configureReview, deviceHasPendingReview, installReviewWriteGuard, pendingReview, recoveryBackups, resetReviewForTests,
  reviewLocked, setReviewAccountProvider,
} from '../../../shared/review';
import { backupFileText, collectBackup } from '../../../shared/backup/collect';
import { verifySecret } from '../../trainer-profile/password';
import { parseProfileList, serialiseProfileList, withNewPassword, type TrainerProfile } from '../../trainer-profile/profile-rules';
import {
  IMPORT_REVIEW_NOT_SAVED, IMPORT_REVIEW_OPEN, LOGIN_IMPORT_CLASH, LOGIN_IMPORT_DEVICE_REVIEW, LOGIN_IMPORT_NEEDS_PASSWORD,
  LOGIN_IMPORT_NO_PROFILE, importAsNewProfile, importIntoSignedInProfile, type ImportDeps,
} from './import-flow';
import { chooseReviewSide, confirmImportReview } from './review-actions';
import type { ProfilePort } from './review-side';
import { exportBackup, exportRecoveryCopy } from './export-flow';
import type { SavedFile } from './save-file';

const HASH = { iterations: 1 };
const CARDS = `${CUSTOM_STORAGE_KEY}:654321`;
let storage: MemoryStorage;
let loggedIn: string | null;
let confirms: string[];
let chosen: number | null;
let diskOk: boolean;

const ash: TrainerProfile = { username: 'ash', uid: '654321', qqId: '小智', qqGroup: '小智', avatar: 'pikachu', passwordHash: 'pbkdf2-sha256:1:' + 'a'.repeat(64), passwordSalt: 'b'.repeat(32), deviceKeyHash: 'dk', deviceKeySalt: 'ds' };
const misty: TrainerProfile = { username: 'misty', uid: '111111', passwordHash: 'pbkdf2-sha256:1:' + 'c'.repeat(64), passwordSalt: 'd'.repeat(32) };

const profiles: ProfilePort = {
  current: () => (loggedIn ? parseProfileList(readGlobal(USERS_STORAGE_KEY)).find((p) => p.username === loggedIn) ?? null : null),
  list: () => parseProfileList(readGlobal(USERS_STORAGE_KEY)),
  save: (list) => writeGlobal(USERS_STORAGE_KEY, serialiseProfileList(list)),
  writeToDisk: async () => diskOk,
  withPassword: (p, password) => withNewPassword(p, password, { ...HASH, now: 1000 }),
  newUid: () => '777777',
};

const deps: ImportDeps = {
  ui: {
    chooseAccount: async () => chosen,
    confirm: async (o) => {
      confirms.push(`${o.title}|${o.confirmText}|${o.message}`);
      return true;
    },
  },
  profiles,
  now: () => new Date('2026-02-01T10:00:00.000Z'),
};

function seed(entries: Record<string, string>): void {
  for (const [k, v] of Object.entries(entries)) storage.setItem(k, v);
}

const backupFile = (entries: Record<string, string>): string =>
  JSON.stringify({ app: 'carvelle', version: 1, exportedAt: '2026-01-31T08:09:00.000Z', entries });

beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage, now: () => new Date('2026-02-01T09:00:00.000Z'), events: new EventTarget() });
  configureReview({ now: () => new Date('2026-02-01T10:00:00.000Z'), events: new EventTarget() });
  loggedIn = 'ash';
  setStorageScope('654321');
  confirms = [];
  chosen = 0;
  diskOk = true;
  setReviewAccountProvider(() => {
    const p = profiles.current();
    return p ? { uid: p.cloudUid || p.uid!, localUid: p.uid!, username: p.username } : null;
  });
  installReviewWriteGuard();
  seed({
    [USERS_STORAGE_KEY]: serialiseProfileList([ash, misty]),
    [CARDS]: '[{"id":"mine"}]',
    [`${CUSTOM_STORAGE_KEY}:111111`]: '[{"id":"misty"}]',
    [THEME_STORAGE_KEY]: 'gold',
  });
});

afterEach(() => {
  resetReviewForTests();
  setStorageScope(null);
});

describe('import from the settings', () => {
  it('importing an export into the same profile keeps the data, enters the review and keeps every credential and profile', async () => {
    const text = backupFileText(collectBackup());
    const before = storage.snapshot();
    expect(await importIntoSignedInProfile(text, deps)).toEqual({ status: 'done' });
    expect(confirms[0]).toMatch(/^导入备份\|导入并核对\|ash · 编辑卡 1 · 计数记录 0 · 1 项账号数据\n导出时间：/);
    const after = storage.snapshot();
    for (const key of Object.keys(before)) expect(after[key], key).toBe(before[key]);
    expect(pendingReview()).toMatchObject({ kind: 'import', selected: 'cloud', uid: '654321', username: 'ash' });
    expect(reviewLocked()).toBe(true);
    expect(recoveryBackups('654321')).toHaveLength(1);
    expect(await importIntoSignedInProfile(text, deps)).toEqual({ status: 'failed', error: IMPORT_REVIEW_OPEN });
  });

  it('merges the profile: display fields from the backup; password, device key and the other profiles stay', async () => {
    const text = backupFile({
      [USERS_STORAGE_KEY]: JSON.stringify([{ username: 'red', uid: '999999', title: '冠军', avatar: 'eevee', qqId: '赤红', qqGroup: '赤红' }]),
      [`${CUSTOM_STORAGE_KEY}:999999`]: '[{"id":"red"}]',
    });
    expect((await importIntoSignedInProfile(text, deps)).status).toBe('done');
    const list = parseProfileList(readGlobal(USERS_STORAGE_KEY));
    expect(list).toEqual([{ ...ash, title: '冠军', avatar: 'eevee', qqId: '赤红', qqGroup: '赤红' }, misty]);
    expect(storage.getItem(CARDS)).toBe('[{"id":"red"}]');
    expect(storage.getItem(`${CUSTOM_STORAGE_KEY}:111111`)).toBe('[{"id":"misty"}]');
    expect(storage.getItem(THEME_STORAGE_KEY)).toBe('gold');
  });

  it('confirming ends the read-only mode with the data as loaded; the other side brings the old data back', async () => {
    const text = backupFile({ [`${CUSTOM_STORAGE_KEY}:999999`]: '[{"id":"imported"}]' });
    await importIntoSignedInProfile(text, deps);
    expect(storage.getItem(CARDS)).toBe('[{"id":"imported"}]');
    expect(await chooseReviewSide('local', profiles)).toEqual({ ok: true });
    expect(storage.getItem(CARDS)).toBe('[{"id":"mine"}]');
    expect(pendingReview()?.selected).toBe('local');
    expect(confirmImportReview()).toEqual({ ok: true });
    expect(reviewLocked()).toBe(false);
    expect(storage.getItem(CARDS)).toBe('[{"id":"mine"}]');
    expect(deviceHasPendingReview()).toBe(false);
  });

  it('changes nothing when the review cannot be stored', async () => {
    const before = storage.snapshot();
    storage.failWrites = (key) => key.startsWith('carvelle-review-');
    const text = backupFile({ [`${CUSTOM_STORAGE_KEY}:999999`]: '[{"id":"imported"}]' });
    expect(await importIntoSignedInProfile(text, deps)).toEqual({ status: 'failed', error: IMPORT_REVIEW_NOT_SAVED });
    expect(storage.snapshot()).toEqual(before);
    expect(reviewLocked()).toBe(false);
  });

  it('a failed load restores the data and keeps both sides for a new choice', async () => {
    storage.failWrites = (key) => key === CARDS;
    const text = backupFile({ [`${CUSTOM_STORAGE_KEY}:999999`]: '[{"id":"imported"}]' });
    const outcome = await importIntoSignedInProfile(text, deps);
    expect(outcome).toEqual({ status: 'failed', error: '写入失败，已核实恢复原来的数据。两份候选存档仍保留，请重新选择核对。' });
    expect(storage.getItem(CARDS)).toBe('[{"id":"mine"}]');
    expect(pendingReview()).toMatchObject({ selected: null });
  });
});

describe('import on the login screen', () => {
  beforeEach(() => {
    loggedIn = null;
    setStorageScope(null);
  });

  const redFile = (profile: Record<string, string>) => backupFile({
    [USERS_STORAGE_KEY]: JSON.stringify([profile]),
    [`${CUSTOM_STORAGE_KEY}:${profile.uid}`]: '[{"id":"red"}]',
  });

  it('adds the profile with the typed password and loads its data under review; other profiles keep theirs', async () => {
    const outcome = await importAsNewProfile(redFile({ username: 'red', uid: '222222' }), 'pallet123', deps);
    expect(outcome).toEqual({ status: 'done' });
    expect(confirms[0].split('\n').slice(2, 4)).toEqual(['仅迁入所选账号，现有账号与存档均保留。', '将使用密码框中的新密码。']);
    const list = parseProfileList(readGlobal(USERS_STORAGE_KEY));
    expect(list.slice(0, 2)).toEqual([ash, misty]);
    const red = list[2];
    expect(red).toMatchObject({ username: 'red', uid: '222222' });
    expect(await verifySecret('pallet123', red.passwordSalt!, red.passwordHash!)).toBe(true);
    expect(storage.getItem(`${CUSTOM_STORAGE_KEY}:222222`)).toBe('[{"id":"red"}]');
    expect(storage.getItem(CARDS)).toBe('[{"id":"mine"}]');
    expect(deviceHasPendingReview()).toBe(true);
    expect(await importAsNewProfile(redFile({ username: 'blue', uid: '333333' }), 'pallet123', deps))
      .toEqual({ status: 'failed', error: LOGIN_IMPORT_DEVICE_REVIEW });
  });

  it.each([
    ['a weak password', { username: 'red', uid: '222222' }, 'short', LOGIN_IMPORT_NEEDS_PASSWORD('密码需为 8–20 位')],
    ['the same name with another uid', { username: 'ASH', uid: '222222' }, 'pallet123', LOGIN_IMPORT_CLASH],
    ['the same uid with another name', { username: 'red', uid: '654321' }, 'pallet123', LOGIN_IMPORT_CLASH],
  ])('refuses %s and changes nothing', async (_name, profile, password, error) => {
    const before = storage.snapshot();
    expect(await importAsNewProfile(redFile(profile), password, deps)).toEqual({ status: 'failed', error });
    expect(storage.snapshot()).toEqual(before);
  });

  it('needs a profile record in the backup', async () => {
    const text = backupFile({ [`${CUSTOM_STORAGE_KEY}:222222`]: '[]' });
    expect(await importAsNewProfile(text, 'pallet123', deps)).toEqual({ status: 'failed', error: LOGIN_IMPORT_NO_PROFILE });
  });

  it('keeps the local password of the same profile', async () => {
    await importAsNewProfile(redFile({ username: 'ash', uid: '654321' }), '', deps);
    expect(confirms[0]).toContain('保留本机密码。');
    expect(parseProfileList(readGlobal(USERS_STORAGE_KEY))[0]).toEqual(ash);
  });
});

describe('export', () => {
  it.each<[SavedFile['outcome'], boolean, string | null]>([
    ['saved', true, '已导出备份（4 项数据）'],
    ['cancelled', false, null],
    ['downloaded', false, '已发起备份下载，请确认 JSON 文件已保存；尚未更新备份时间'],
    ['failed', false, '写入失败，请换个位置再试'],
  ])('a %s file sets the last-backup time: %s', async (outcome, sets, toast) => {
    const toasts: string[] = [];
    let written = '';
    await exportBackup({
      save: async (_n, _d, text) => {
        written = text;
        return { outcome };
      },
      now: () => new Date(1_700_000_000_000),
      toast: (m) => toasts.push(m),
      events: new EventTarget(),
    });
    expect(written).not.toContain('passwordHash');
    expect(readGlobal(BACKUP_LAST_STORAGE_KEY)).toBe(sets ? '1700000000000' : null);
    expect(toasts).toEqual(toast ? [toast] : []);
  });
});

describe('exporting a pre-import copy', () => {
  it.each<[SavedFile['outcome'], string]>([
    ['saved', '已导出导入前存档'],
    ['downloaded', '已发起下载，请确认导入前存档已保存'],
    ['failed', '恢复副本保存失败，请换个位置重试'],
  ])('a %s file says "%s"', async (outcome, toast) => {
    const toasts: string[] = [];
    const saved: [string, string, string][] = [];
    const copy = { id: '654321:1', uid: '654321', exportedAt: '2026-01-31T08:09:00.000Z', entries: { [CARDS]: '[]', 'local-pokedex-auth-v1': 'ok' } };
    await exportRecoveryCopy(copy, { save: async (n, d, t) => { saved.push([n, d, t]); return { outcome }; }, toast: (m) => toasts.push(m) });
    expect(toasts).toEqual([toast]);
    const [name, description, text] = saved[0];
    expect(name).toMatch(/^卡维尔-导入前-2026-01-3[01]\.json$/);
    expect(description).toBe('卡维尔导入前备份（JSON）');
    expect(JSON.parse(text)).toEqual({ app: 'carvelle', version: 1, exportedAt: copy.exportedAt, entries: { [CARDS]: '[]' } });
  });
});

// Importing a backup, from the settings into the signed-in profile and from
// the login screen into a profile of its own. Every step that can fail says
// what was kept; nothing is loaded before the review that guards it is
// stored. The dialogs and the profiles come in as ports. DOM-free.
import { parseBackup, type ParsedBackup } from '../../../shared/backup/parse';
import { accountLabel, discoverAccounts, mapToTarget, type BackupAccount } from '../../../shared/backup/accounts';
import { collectBackup, localMinute } from '../../../shared/backup/collect';
import {
  deviceHasPendingReview, importCopyId, pendingReview, recoveryWrites, reviewStorageFailed, saveRecoveryBackup, saveReview,
  withReviewWrite, type RecoveryCopy, type ReviewRecord,
} from '../../../shared/review';
import { LOGIN_USERNAME, USERS_STORAGE_KEY } from '../../../shared/storage/keys';
import { passwordRuleError } from '../../trainer-profile/password';
import { hasAnyPasswordMaterial, publicProfile, type TrainerProfile } from '../../trainer-profile/profile-rules';
import { importedUsersEntry, profileClash } from './profiles';
import { accountUidOf, loadReviewSide, type ProfilePort } from './review-side';

export const IMPORT_BUSY = '正在导入，请稍候';
export const IMPORT_REVIEW_OPEN = '请先确认当前待核对存档，再导入其他备份';
export const IMPORT_NOT_LOGGED_IN = '请先登录本机账号';
export const IMPORT_STATE_CHANGED = '账号或待核对状态已变化，请重新导入';
export const IMPORT_REVIEW_NOT_SAVED = '无法保存核对记录，尚未载入备份数据。请检查本机存储空间后重试。';
export const IMPORT_DISK_FAILED = '存档已载入，但账号资料的磁盘副本保存失败。两份候选仍保留，请稍后重新选择核对。';
export const IMPORT_SELECTION_NOT_SAVED = '备份数据已载入，但核对状态保存失败。导入前和导入后的存档均已保留，请重启后重新选择核对；尚未恢复原存档。';
export const IMPORT_FAILED = '导入失败，请检查本机存储；请勿清理应用数据';
export const IMPORT_DONE_TOAST = '导入完成，正在刷新进入只读核对…';
export const LOGIN_IMPORT_DEVICE_REVIEW = '本机仍有待确认存档。请先登录原账号核对，不能在登录页重复导入。';
export const LOGIN_IMPORT_NO_PROFILE = '所选存档缺少账号资料，请先登录或注册本机档案，再从设置中导入进度。';
export const LOGIN_IMPORT_CLASH = '本机有同名或同编号的其他档案。请先登录目标账号，再从设置导入进度，避免覆盖账号身份。';
export const LOGIN_IMPORT_NEEDS_PASSWORD = (rule: string): string => `备份不含本机密码。请先在当前页面的密码框设置新密码，再选择文件：${rule}`;
export const LOGIN_IMPORT_PROFILE_NOT_SAVED = '账号写入失败，尚未载入备份进度。导入前存档已保留。';
export const LOGIN_IMPORT_DISK_FAILED = '账号已保存在本机，但磁盘副本写入失败。尚未载入备份进度，请登录后重试。';

const SETTINGS_NOTICE = [
  '当前档案的进度会被备份里的存档替换；本机密码、其他档案和本机的偏好设置都保留。',
  '导入前的存档会留作恢复副本，随时可以导出。',
  '载入的存档在「设置 › 同步」确认无误前只能查看；确认前不会上传到云端。',
];
const LOGIN_NOTICE = '导入后存档先只能查看：登录后到「设置 › 同步」确认无误，才能继续编辑。';
const PASSWORD_LINES = { new: '将使用密码框中的新密码。', cloud: '导入后请联网用云账号密码登录。', keep: '保留本机密码。' } as const;

export interface ImportUi {
  /** Picks one of several accounts ("选择备份中的账号"); the index, or null when cancelled. */
  chooseAccount(labels: string[]): Promise<number | null>;
  confirm(options: { title: string; message: string; confirmText: string; tone: 'danger' }): Promise<boolean>;
}

export interface ImportDeps {
  ui: ImportUi;
  profiles: ProfilePort;
  now: () => Date;
}

export type ImportOutcome = { status: 'done' } | { status: 'cancelled' } | { status: 'failed'; error: string };

const failed = (error: string): ImportOutcome => ({ status: 'failed', error });
const CANCELLED: ImportOutcome = { status: 'cancelled' };

class ImportStop extends Error {
  constructor(readonly outcome: ImportOutcome) {
    super(outcome.status === 'failed' ? outcome.error : outcome.status);
  }
}

function stop(error: string): never {
  throw new ImportStop(failed(error));
}

let importing = false;

/** True while an import runs (one at a time). */
export function importRunning(): boolean {
  return importing;
}

async function exclusive(run: () => Promise<ImportOutcome>): Promise<ImportOutcome> {
  if (importing) return failed(IMPORT_BUSY);
  importing = true;
  try {
    return await run();
  } catch (error) {
    if (error instanceof ImportStop) return error.outcome;
    console.warn('[backup] 导入失败', error);
    return failed(IMPORT_FAILED);
  } finally {
    importing = false;
  }
}

function parseOrStop(text: string): ParsedBackup {
  const result = parseBackup(text);
  if (!result.ok) stop(result.error);
  return result.backup;
}

async function chooseAccount(backup: ParsedBackup, ui: ImportUi): Promise<{ account: BackupAccount; label: string; count: number }> {
  const accounts = discoverAccounts(backup);
  const labels = accounts.map((a) => accountLabel(backup, a, accounts.length));
  const index = accounts.length === 1 ? 0 : await ui.chooseAccount(labels);
  if (index === null || !accounts[index]) throw new ImportStop(CANCELLED);
  return { account: accounts[index], label: labels[index], count: accounts.length };
}

function exportTimeLine(backup: ParsedBackup): string {
  return `导出时间：${(backup.exportedAt && localMinute(backup.exportedAt)) || '未知'}`;
}

/** The record of an import review, before anything is loaded. */
function importRecord(target: TrainerProfile, backup: ParsedBackup, cloud: Record<string, string>, now: Date): ReviewRecord {
  const before = collectBackup();
  return {
    uid: accountUidOf(target),
    username: target.username,
    kind: 'import',
    createdAt: now.toISOString(),
    localAt: before.exportedAt,
    cloudAt: backup.exportedAt,
    selected: null,
    local: before.entries,
    cloud,
    conflicts: [],
  };
}

/** The recovery copy an import leaves: the data as it was before it. */
function preImportCopy(record: ReviewRecord): RecoveryCopy {
  return { id: importCopyId(record), uid: record.uid, exportedAt: record.localAt ?? record.createdAt, entries: record.local };
}

/**
 * From here on as one path for both imports: store the review (with the
 * pre-import copy), load the backup, write the profiles to disk, and store
 * the review again with the backup selected.
 */
async function loadUnderReview(record: ReviewRecord, localUid: string, profiles: ProfilePort): Promise<void> {
  try {
    saveReview(record, recoveryWrites(preImportCopy(record)));
  } catch (error) {
    console.warn('[backup] 核对记录保存失败', error);
    stop(IMPORT_REVIEW_NOT_SAVED);
  }
  const applied = loadReviewSide(record, 'cloud', localUid, profiles);
  if (!applied.ok) stop(applied.error);
  if (!(await profiles.writeToDisk())) stop(IMPORT_DISK_FAILED);
  try {
    saveReview({ ...record, selected: 'cloud' });
  } catch (error) {
    console.warn('[backup] 核对状态保存失败', error);
    stop(IMPORT_SELECTION_NOT_SAVED);
  }
}

function sameProfile(a: TrainerProfile | null, b: TrainerProfile): boolean {
  return !!a && a.uid === b.uid && a.username === b.username && (a.cloudUid ?? '') === (b.cloudUid ?? '');
}

function reviewOpen(): boolean {
  return pendingReview() !== null || reviewStorageFailed();
}

/** Import from the settings into the signed-in profile; "done" means: reload into the review. */
export function importIntoSignedInProfile(text: string, deps: ImportDeps): Promise<ImportOutcome> {
  return exclusive(async () => {
    if (reviewOpen()) return failed(IMPORT_REVIEW_OPEN);
    const current = deps.profiles.current();
    if (!current?.uid) return failed(IMPORT_NOT_LOGGED_IN);
    const backup = parseOrStop(text);
    const { account, label, count } = await chooseAccount(backup, deps.ui);
    const mapped = mapToTarget(backup, account, count, current.uid);
    if (!mapped.ok) return failed(mapped.error);
    const ok = await deps.ui.confirm({
      title: '导入备份',
      message: [label, exportTimeLine(backup), ...SETTINGS_NOTICE].join('\n'),
      confirmText: '导入并核对',
      tone: 'danger',
    });
    if (!ok) return CANCELLED;
    const target = deps.profiles.current();
    if (reviewOpen() || !target || !sameProfile(target, current)) return failed(IMPORT_STATE_CHANGED);
    const cloud = { ...mapped.entries, [USERS_STORAGE_KEY]: importedUsersEntry(target, account.profile as Record<string, unknown> | null) };
    await loadUnderReview(importRecord(target, backup, cloud, deps.now()), target.uid as string, deps.profiles);
    return { status: 'done' };
  });
}

type PasswordPlan = keyof typeof PASSWORD_LINES;

/**
 * Import on the login screen: the backup's profile joins the device's list
 * (with the password typed on the login page where it has none here), then
 * its data is loaded under review as from the settings.
 */
export function importAsNewProfile(text: string, typedPassword: string, deps: ImportDeps): Promise<ImportOutcome> {
  return exclusive(async () => {
    if (deviceHasPendingReview()) return failed(LOGIN_IMPORT_DEVICE_REVIEW);
    const backup = parseOrStop(text);
    const { account, label, count } = await chooseAccount(backup, deps.ui);
    const incoming = account.profile;
    if (!incoming) return failed(LOGIN_IMPORT_NO_PROFILE);
    const list = deps.profiles.list();
    const clash = profileClash(list, incoming);
    if (clash === 'clash') return failed(LOGIN_IMPORT_CLASH);
    const existing = clash === 'same' ? list.find((p) => p.username.toLowerCase() === incoming.username.toLowerCase()) ?? null : null;

    let plan: PasswordPlan = 'new';
    if (incoming.cloudUid) plan = 'cloud';
    else if ((existing && hasAnyPasswordMaterial(existing)) || incoming.username === LOGIN_USERNAME) plan = 'keep';
    if (plan === 'new') {
      const rule = passwordRuleError(typedPassword, 'local');
      if (rule) return failed(LOGIN_IMPORT_NEEDS_PASSWORD(rule));
    }
    const ok = await deps.ui.confirm({
      title: '导入账号',
      message: [label, exportTimeLine(backup), '仅迁入所选账号，现有账号与存档均保留。', PASSWORD_LINES[plan], LOGIN_NOTICE].join('\n'),
      confirmText: '导入并核对',
      tone: 'danger',
    });
    if (!ok) return CANCELLED;
    if (deviceHasPendingReview()) return failed(IMPORT_STATE_CHANGED);

    const fresh = deps.profiles.list();
    const at = fresh.findIndex((p) => existing && p.uid === existing.uid && p.username === existing.username);
    if (existing && at < 0) return failed(IMPORT_STATE_CHANGED);
    let profile: TrainerProfile = existing
      ? { ...fresh[at] }
      : { ...publicProfile({ ...incoming, uid: incoming.uid ?? undefined }), username: incoming.username, uid: incoming.uid ?? deps.profiles.newUid(fresh) };
    if (plan === 'new') profile = await deps.profiles.withPassword(profile, typedPassword);
    const next = existing ? fresh.map((p, i) => (i === at ? profile : p)) : [...fresh, profile];
    const localUid = profile.uid as string;

    const mapped = mapToTarget(backup, account, count, localUid);
    if (!mapped.ok) return failed(mapped.error);
    // The device's data as it is now stays as the account's pre-import copy.
    const record = importRecord(profile, backup, { ...mapped.entries }, deps.now());
    try {
      saveRecoveryBackup(preImportCopy(record));
    } catch (error) {
      console.warn('[backup] 导入前存档未能保存', error);
      return failed(IMPORT_FAILED);
    }
    try {
      withReviewWrite(() => deps.profiles.save(next));
    } catch (error) {
      console.warn('[backup] 导入的账号未能写入', error);
      return failed(LOGIN_IMPORT_PROFILE_NOT_SAVED);
    }
    if (!(await deps.profiles.writeToDisk())) return failed(LOGIN_IMPORT_DISK_FAILED);
    record.cloud[USERS_STORAGE_KEY] = importedUsersEntry(profile, incoming as unknown as Record<string, unknown>);
    await loadUnderReview(record, localUid, deps.profiles);
    return { status: 'done' };
  });
}

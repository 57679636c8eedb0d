// The backup part of the settings' data page: the count and the last backup,
// export, import, the pre-import copies and the reminder interval.
import { escapeHtml } from '../../shared/ui/escape';
import { showToast } from '../../shared/ui/toast';
import {
  BACKUP_LAST_STORAGE_KEY, BACKUP_REMIND_STORAGE_KEY, readGlobal, writeGlobal,
} from '../../shared/storage';
import { collectBackup, localMinute } from '../../shared/backup/collect';
import { recoveryBackups, type RecoveryCopy } from '../../shared/review';
import { REMIND_CHOICES, normaliseInterval, storedTime } from './backup/reminder';
import { backupFileInput } from './backup/file-pick';

export const REMIND_SAVE_FAILED = '备份提醒偏好保存失败，请重试';

export interface BackupPanelDeps {
  exportBackup: () => Promise<unknown>;
  importFile: (file: File) => Promise<void>;
  exportRecovery: (copy: RecoveryCopy) => Promise<unknown>;
  /** The account uid whose pre-import copies are listed, or null. */
  accountUid: () => string | null;
}

function recoveryHtml(copies: readonly RecoveryCopy[]): string {
  if (!copies.length) return '';
  const options = copies.map((copy, i) =>
    `<option value="${i}">${escapeHtml(`导入前 · ${localMinute(copy.exportedAt) ?? '时间未知'}`)}</option>`).join('');
  return `<div class="settings-row backup-recovery" data-backup-recovery>
      <span class="settings-row-label">导入前存档</span>
      <span class="settings-inline"><select data-recovery-select aria-label="导入前存档">${options}</select>
      <button type="button" class="btn" data-recovery-export>导出导入前存档</button></span>
    </div>`;
}

/** Draws the section into `host` (the data panel's backup block). */
export function renderBackupSection(host: HTMLElement, deps: BackupPanelDeps): void {
  const backup = collectBackup();
  const count = Object.keys(backup.entries).length;
  const last = storedTime(readGlobal(BACKUP_LAST_STORAGE_KEY));
  const lastText = last === null ? '从未' : localMinute(last) ?? '从未';
  const interval = normaliseInterval(readGlobal(BACKUP_REMIND_STORAGE_KEY));
  const uid = deps.accountUid();
  const copies = uid ? recoveryBackups(uid) : [];
  host.innerHTML = `
    <h3 class="settings-section-title">数据备份</h3>
    <div class="settings-row">
      <span class="settings-row-label" data-backup-summary>${escapeHtml(`${count} 项数据 · 上次备份：${lastText}`)}</span>
      <span class="settings-inline">
        <button type="button" class="btn btn-primary" data-backup-export>导出备份</button>
        <button type="button" class="btn" data-backup-import>导入备份</button>
      </span>
      <p class="settings-hint">备份是一个 JSON 文件，含本机所有档案的存档，不含任何密码。导入会先进入只读核对，确认无误后才能继续编辑。</p>
    </div>
    ${recoveryHtml(copies)}
    <div class="settings-row">
      <label class="settings-row-label" for="backupRemindSelect">备份提醒</label>
      <select id="backupRemindSelect" data-backup-remind>${REMIND_CHOICES.map(([value, label]) =>
        `<option value="${value}"${value === interval ? ' selected' : ''}>${escapeHtml(label)}</option>`).join('')}</select>
    </div>`;
  const input = backupFileInput((file) => void deps.importFile(file), 'data-backup-file');
  host.appendChild(input);
  host.querySelector('[data-backup-export]')!.addEventListener('click', () => void deps.exportBackup().then(() => renderBackupSection(host, deps)));
  host.querySelector('[data-backup-import]')!.addEventListener('click', () => input.click());
  host.querySelector('[data-recovery-export]')?.addEventListener('click', () => {
    const select = host.querySelector<HTMLSelectElement>('[data-recovery-select]');
    const copy = copies[Number(select?.value ?? 0)];
    if (copy) void deps.exportRecovery(copy);
  });
  host.querySelector<HTMLSelectElement>('[data-backup-remind]')!.addEventListener('change', (event) => {
    const select = event.target as HTMLSelectElement;
    try {
      writeGlobal(BACKUP_REMIND_STORAGE_KEY, normaliseInterval(select.value));
    } catch (error) {
      console.warn('[backup] 备份提醒保存失败', error);
      showToast(REMIND_SAVE_FAILED, 'danger');
      select.value = interval;
    }
  });
}

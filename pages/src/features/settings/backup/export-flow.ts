// Exporting a backup and a pre-import copy. Only a file the host confirms as
// written sets the last-backup time. DOM-free: the saver, the clock, the
// toasts and the event target come in.
import { BACKUP_LAST_STORAGE_KEY, writeGlobal } from '../../../shared/storage';
import {
  BACKUP_FILE_DESCRIPTION, RECOVERY_FILE_DESCRIPTION, backupFileName, backupFileText, backupOf, collectBackup,
  recoveryFileName,
} from '../../../shared/backup/collect';
import type { RecoveryCopy } from '../../../shared/review';
import type { FileSaver, SaveOutcome } from './save-file';

export const BACKUP_EXPORT_EVENT = 'carvelle:backup-export';
export const NOTHING_TO_BACK_UP = '还没有可备份的数据';
export const BACKUP_DOWNLOAD_STARTED = '已发起备份下载，请确认 JSON 文件已保存；尚未更新备份时间';
export const DOWNLOAD_NOT_STARTED = '无法发起下载，请换个环境重试';
export const BACKUP_WRITE_FAILED = '写入失败，请换个位置再试';
export const RECOVERY_EXPORTED = '已导出导入前存档';
export const RECOVERY_DOWNLOAD_STARTED = '已发起下载，请确认导入前存档已保存';
export const RECOVERY_WRITE_FAILED = '恢复副本保存失败，请换个位置重试';

export type Toast = (message: string, tone: 'success' | 'info' | 'danger', durationMs?: number) => void;

export interface ExportDeps {
  save: FileSaver;
  now: () => Date;
  toast: Toast;
  /** Listeners flush what they hold before the backup is collected. */
  events: EventTarget;
}

/** The export of settings and of the health check; answers what became of the file. */
export async function exportBackup(deps: ExportDeps): Promise<SaveOutcome | 'empty'> {
  deps.events.dispatchEvent(new Event(BACKUP_EXPORT_EVENT));
  const backup = collectBackup();
  const count = Object.keys(backup.entries).length;
  if (!count) {
    deps.toast(NOTHING_TO_BACK_UP, 'info');
    return 'empty';
  }
  const now = deps.now();
  const { outcome } = await deps.save(backupFileName(now), BACKUP_FILE_DESCRIPTION, backupFileText(backup));
  switch (outcome) {
    case 'saved':
      try {
        writeGlobal(BACKUP_LAST_STORAGE_KEY, String(deps.now().getTime()));
      } catch (error) {
        console.warn('[backup] 备份时间未能记下', error);
      }
      deps.toast(`已导出备份（${count} 项数据）`, 'success');
      break;
    case 'downloaded':
      deps.toast(BACKUP_DOWNLOAD_STARTED, 'info', 7000);
      break;
    case 'download-failed':
      deps.toast(DOWNLOAD_NOT_STARTED, 'danger');
      break;
    case 'failed':
      deps.toast(BACKUP_WRITE_FAILED, 'danger');
      break;
    case 'cancelled':
      break;
  }
  return outcome;
}

/** Writes a pre-import copy as a backup file of its own time and backup keys. */
export async function exportRecoveryCopy(copy: RecoveryCopy, deps: Pick<ExportDeps, 'save' | 'toast'>): Promise<SaveOutcome> {
  const at = new Date(copy.exportedAt);
  const name = recoveryFileName(Number.isNaN(at.getTime()) ? new Date() : at);
  const { outcome } = await deps.save(name, RECOVERY_FILE_DESCRIPTION, backupFileText(backupOf(copy.entries, copy.exportedAt)));
  if (outcome === 'saved') deps.toast(RECOVERY_EXPORTED, 'success');
  else if (outcome === 'downloaded') deps.toast(RECOVERY_DOWNLOAD_STARTED, 'info', 7000);
  else if (outcome === 'failed' || outcome === 'download-failed') deps.toast(RECOVERY_WRITE_FAILED, 'danger');
  return outcome;
}

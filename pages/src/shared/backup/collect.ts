// The backup of what is in the page store now, its file text and file names.
// DOM-free; the clock is passed in.
import { exportEnvelope } from '../storage';
import { portableEntries } from './keys';

export interface Backup {
  app: 'carvelle';
  version: 1;
  exportedAt: string;
  entries: Record<string, string>;
}

export const BACKUP_FILE_DESCRIPTION = '卡维尔备份（JSON）';
export const RECOVERY_FILE_DESCRIPTION = '卡维尔导入前备份（JSON）';

/** Every backup key present, in sorted order; the profile list without any password material. */
export function collectBackup(): Backup {
  const envelope = exportEnvelope();
  return { app: 'carvelle', version: 1, exportedAt: envelope.exportedAt, entries: portableEntries(envelope.entries) };
}

/** A backup of given entries and time (a recovery copy), keeping only backup keys. */
export function backupOf(entries: Readonly<Record<string, string>>, exportedAt: string): Backup {
  return { app: 'carvelle', version: 1, exportedAt, entries: portableEntries(entries) };
}

/** The file's text: two-space indentation, the entries in sorted key order. */
export function backupFileText(backup: Backup): string {
  const entries: Record<string, string> = {};
  for (const key of Object.keys(backup.entries).sort()) entries[key] = backup.entries[key];
  return JSON.stringify({ app: backup.app, version: backup.version, exportedAt: backup.exportedAt, entries }, null, 2);
}

const pad = (n: number): string => String(n).padStart(2, '0');

/** "卡维尔备份-{YYYYMMDD}-{HHMM}.json" in local time. */
export function backupFileName(now: Date): string {
  return `卡维尔备份-${now.getFullYear()}${pad(now.getMonth() + 1)}${pad(now.getDate())}-${pad(now.getHours())}${pad(now.getMinutes())}.json`;
}

/** "卡维尔-导入前-{YYYY-MM-DD}.json" in local time of the copy. */
export function recoveryFileName(at: Date): string {
  return `卡维尔-导入前-${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}.json`;
}

/** "YYYY-MM-DD HH:MM" in local time, or null for an unreadable time. */
export function localMinute(at: Date | string | number): string | null {
  const d = at instanceof Date ? at : new Date(at);
  if (Number.isNaN(d.getTime())) return null;
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

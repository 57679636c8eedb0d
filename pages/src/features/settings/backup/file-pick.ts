// Reading a backup the user picked with the engine's file input. The size is
// checked on the file before a byte of it is read.
import { BACKUP_SIZE_MAX, BACKUP_TOO_LARGE } from '../../../shared/backup/keys';

export const FILE_UNREADABLE = '文件读不出来，请换一个文件再试';

export type PickedText = { ok: true; text: string } | { ok: false; error: string };

/** The text of a picked file, or why it is not read. */
export async function readPickedBackup(file: File): Promise<PickedText> {
  if (file.size > BACKUP_SIZE_MAX) return { ok: false, error: BACKUP_TOO_LARGE };
  try {
    return { ok: true, text: await file.text() };
  } catch (error) {
    console.warn('[backup] 备份文件读取失败', error);
    return { ok: false, error: FILE_UNREADABLE };
  }
}

/** A hidden file input for JSON files, whose choice runs `onFile` (the input is emptied for the next pick). */
export function backupFileInput(onFile: (file: File) => void, marker: string): HTMLInputElement {
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = '.json,application/json';
  input.hidden = true;
  input.setAttribute(marker, '');
  input.addEventListener('change', () => {
    const file = input.files?.[0];
    input.value = '';
    if (file) onFile(file);
  });
  return input;
}

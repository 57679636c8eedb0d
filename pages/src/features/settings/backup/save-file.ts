// Saving a text file as the user expects on this machine: the host's save
// dialog (which says whether the file was written), else a browser download
// (which never says it).
import { hasHost, invokeHostTexts } from '../../../shared/host';

export type SaveOutcome = 'saved' | 'cancelled' | 'downloaded' | 'download-failed' | 'failed';

export interface SavedFile {
  outcome: SaveOutcome;
  /** The saved file's base name, when the host wrote it. */
  name?: string;
}

export type FileSaver = (suggestedName: string, description: string, text: string) => Promise<SavedFile>;

function browserDownload(name: string, text: string): SavedFile {
  try {
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
    return { outcome: 'downloaded' };
  } catch (error) {
    console.warn('[backup] 无法发起下载', error);
    return { outcome: 'download-failed' };
  }
}

/** Through the host's `save_text_file` (the text travels beside the JSON), or a download. */
export const saveTextFile: FileSaver = async (suggestedName, description, text) => {
  if (!hasHost()) return browserDownload(suggestedName, text);
  try {
    const { value } = await invokeHostTexts<{ status?: unknown; name?: unknown }>(
      'save_text_file', { suggestedName, description, text: 0 }, [text]);
    if (value?.status === 'saved') return { outcome: 'saved', name: typeof value.name === 'string' ? value.name : undefined };
    if (value?.status === 'cancelled') return { outcome: 'cancelled' };
    console.warn('[backup] 保存对话框的回答不对', value);
    return { outcome: 'failed' };
  } catch (error) {
    console.warn('[backup] 文件写入失败', error);
    return { outcome: 'failed' };
  }
};

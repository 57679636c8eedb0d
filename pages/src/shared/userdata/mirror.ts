// The userdata mirror: a second copy of every exportable key in the host's
// "userdata.json", written a few seconds after each change and restored into an
// emptied page store at start-up.
import { exportEnvelope, hasUserData, isExportable, onDataChanged, pageStore } from '../storage';

export const MIRROR_CHANGE_DELAY_MS = 3000;
export const MIRROR_PERIOD_MS = 120000;
export const RESTORE_FAILED_TEXT = '本机存档恢复未完成，原磁盘副本已保留，请检查存储空间后重启重试';
export const WRITE_FAILED_TEXT = '本机存档的磁盘备份没存上，请检查本机存储后重试';

export interface MirrorDeps {
  /** The page runs inside the desktop host. */
  available(): boolean;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  toast(message: string, tone: 'danger'): void;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  setInterval(callback: () => void, ms: number): unknown;
  /** Calls back when the page becomes hidden. */
  onHidden(callback: () => void): void;
}

export interface UserDataMirror {
  restore(): Promise<number>;
  start(): void;
  requestWrite(delayMs?: number): void;
  /** Cancels the pending timer, writes at once and waits for every write in flight. */
  flush(): Promise<void>;
  restoreFailed(): boolean;
}

interface EnvelopeLike {
  app: unknown;
  entries: unknown;
}

function parseEnvelope(text: unknown): Record<string, unknown> | null {
  if (typeof text !== 'string' || !text.trim()) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return null;
  const envelope = parsed as EnvelopeLike;
  if (envelope.app !== 'carvelle') return null;
  const entries = envelope.entries;
  if (!entries || typeof entries !== 'object' || Array.isArray(entries)) return null;
  return entries as Record<string, unknown>;
}

export function createUserDataMirror(deps: MirrorDeps): UserDataMirror {
  let failed = false;
  let writeFailing = false;
  let started = false;
  let pending: unknown = null;
  let chain: Promise<void> = Promise.resolve();

  async function restore(): Promise<number> {
    if (!deps.available() || hasUserData()) return 0;
    let text: unknown;
    try {
      text = await deps.invoke('user_data_read');
    } catch (error) {
      console.warn('[mirror] 读取本机存档失败', error);
      return 0;
    }
    const entries = parseEnvelope(text);
    const store = pageStore();
    if (!entries || !store) return 0;
    const written: string[] = [];
    try {
      for (const [key, value] of Object.entries(entries)) {
        if (typeof value !== 'string' || !isExportable(key) || store.getItem(key) !== null) continue;
        store.setItem(key, value);
        written.push(key);
      }
    } catch (error) {
      console.warn('[mirror] 恢复本机存档失败', error);
      for (const key of written.reverse()) {
        try {
          store.removeItem(key);
        } catch {
          // Nothing more can be done for this key; the disk copy stays intact.
        }
      }
      failed = true;
      deps.toast(RESTORE_FAILED_TEXT, 'danger');
      return 0;
    }
    return written.length;
  }

  function writeNow(): Promise<void> {
    chain = chain.then(async () => {
      if (failed || !deps.available() || !hasUserData()) return;
      try {
        const json = JSON.stringify(exportEnvelope());
        await deps.invoke('user_data_write', { json });
        writeFailing = false;
      } catch (error) {
        // The next change writes the whole envelope again. The user hears of
        // it once until a write succeeds again: on a full disk every change
        // and the timer would repeat the same news.
        console.warn('[mirror] 写入本机存档失败', error);
        if (!writeFailing) deps.toast(WRITE_FAILED_TEXT, 'danger');
        writeFailing = true;
      }
    });
    return chain;
  }

  function requestWrite(delayMs: number = MIRROR_CHANGE_DELAY_MS): void {
    if (pending !== null) return;
    pending = deps.setTimeout(() => {
      pending = null;
      void writeNow();
    }, delayMs);
  }

  function start(): void {
    if (started || !deps.available()) return;
    started = true;
    onDataChanged(() => requestWrite(MIRROR_CHANGE_DELAY_MS));
    deps.setInterval(() => requestWrite(0), MIRROR_PERIOD_MS);
    deps.onHidden(() => requestWrite(0));
    requestWrite(MIRROR_CHANGE_DELAY_MS);
  }

  async function flush(): Promise<void> {
    if (pending !== null) {
      deps.clearTimeout(pending);
      pending = null;
    }
    await writeNow();
  }

  return { restore, start, requestWrite, flush, restoreFailed: () => failed };
}

// Puts the page store on the host's database before anything reads it: loads
// every entry, copies the engine's Web Storage over on the first start,
// installs the in-memory Storage and keeps it in step with the other windows.
// Without the host (a plain browser) the engine's Web Storage stays in use.
import { hasHost, hostWindowLabel, invokeHost, invokeHostTexts, onHostEvent } from '../host';
import { showToast } from '../ui/toast';
import { configureStorage } from './index';
import {
  CARD_DETAIL_STORAGE_KEY,
  FLOOR_DRIFT_STORAGE_KEY,
  FONT_AUTO_STORAGE_KEY,
  FONT_STYLE_STORAGE_KEY,
  LOGIN_STORAGE_KEY,
  MOTION_STORAGE_KEY,
  PIXEL_CURSOR_STORAGE_KEY,
  SPLASH_MODE_STORAGE_KEY,
  THEME_STORAGE_KEY,
  TOOLS_ICON_SIZE_STORAGE_KEY,
} from './keys';
import {
  HostBackedStorage,
  isWellFormedText,
  type PageStoreTransport,
  type ChangeRef,
  type PageStoreChanges,
  type SpliceRef,
  type PageStoreSnapshot,
  type StoredPair,
} from './host-storage';

export const PAGE_STORE_CHANGED_EVENT = 'page-store-changed';

export const OPEN_FAILED_TEXT = (reason: string): string =>
  `本机数据库打不开（${reason}），这次先用浏览器自带的存储运行`;
export const MIGRATION_FAILED_TEXT = '本机数据迁移到数据库没有完成，这次先用浏览器自带的存储运行，下次启动会再试';
export const WRITE_FAILED_TEXT = (reason: string): string =>
  `本机数据库没存上（${reason}），修改还在，稍后会自动重试`;
export const WRITE_RECOVERED_TEXT = '本机数据库又能写入了，之前的修改已经保存';

/**
 * The keys the page's first-paint script reads from Web Storage before any
 * module runs (theme, splash, lock state …). Writes of these keys are copied
 * there too, so the first frame looks right.
 */
export const FIRST_PAINT_KEYS: readonly string[] = [
  SPLASH_MODE_STORAGE_KEY,
  LOGIN_STORAGE_KEY,
  THEME_STORAGE_KEY,
  FONT_STYLE_STORAGE_KEY,
  FONT_AUTO_STORAGE_KEY,
  CARD_DETAIL_STORAGE_KEY,
  PIXEL_CURSOR_STORAGE_KEY,
  FLOOR_DRIFT_STORAGE_KEY,
  MOTION_STORAGE_KEY,
  TOOLS_ICON_SIZE_STORAGE_KEY,
];

export type PageStoreMode = 'host' | 'web' | 'web-fallback';

export interface PageStoreDeps {
  available(): boolean;
  /** "main" may migrate; other windows only use a store main has migrated. */
  isMainWindow(): boolean;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** The same commands with long texts beside the JSON. */
  invokeTexts(command: string, args: Record<string, unknown>, texts: string[]): Promise<{ value: unknown; texts: string[] }>;
  listen(handler: (message: PageStoreChanges) => void): () => void;
  webStorage(): Storage | null;
  toast(message: string, tone: 'success' | 'danger'): void;
  install(storage: Storage): void;
  /** Raises the `storage` event of a change another window made. */
  dispatchStorageEvent(key: string, oldValue: string | null, newValue: string | null): void;
}

const defaultDeps: PageStoreDeps = {
  available: () => hasHost(),
  isMainWindow: () => hostWindowLabel() === 'main',
  invoke: (command, args) => invokeHost(command, args),
  invokeTexts: (command, args, texts) => invokeHostTexts(command, args, texts),
  listen: (handler) => onHostEvent<PageStoreChanges>(PAGE_STORE_CHANGED_EVENT, handler),
  webStorage: () => {
    try {
      return globalThis.localStorage ?? null;
    } catch {
      return null;
    }
  },
  toast: (message, tone) => showToast(message, tone, { durationMs: tone === 'danger' ? 8000 : undefined }),
  install: (storage) => configureStorage({ storage }),
  dispatchStorageEvent: (key, oldValue, newValue) => {
    window.dispatchEvent(new StorageEvent('storage', { key, oldValue, newValue, url: location.href }));
  },
};

let active: HostBackedStorage | null = null;

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The database's content, its keys and values coming as texts: key, value, key, value … */
async function loadSnapshot(deps: PageStoreDeps): Promise<PageStoreSnapshot> {
  const { value, texts } = await deps.invokeTexts('page_store_load', {}, []);
  const v = value as { entries?: unknown; sequence?: unknown; sequences?: unknown; migrated?: unknown } | null;
  if (!v || typeof v.sequence !== 'number' || v.entries !== texts.length / 2 || texts.length % 2 !== 0)
    throw new Error('宿主返回的结果不对：page_store_load');
  const entries: StoredPair[] = [];
  for (let i = 0; i < texts.length; i += 2) entries.push([texts[i], texts[i + 1]]);
  const sequences = Array.isArray(v.sequences) && v.sequences.length === entries.length
    && v.sequences.every((n) => typeof n === 'number') ? (v.sequences as number[]) : undefined;
  return { entries, sequence: v.sequence, sequences, migrated: v.migrated === true };
}

type SentValue = number | null | { base: number; prefix: number; suffix: number; text: number };

/** Changes as the host takes them: every text (a whole value, or an edit's middle) by its index. */
function splitTexts(pairs: readonly (readonly [string, string | null | SpliceRef])[]): { changes: [string, SentValue][]; texts: string[] } {
  const texts: string[] = [];
  const textIndex = (text: string) => texts.push(text) - 1;
  const changes = pairs.map(([key, value]): [string, SentValue] => {
    if (value === null) return [key, null];
    if (typeof value === 'string') return [key, textIndex(value)];
    return [key, { base: value.base, prefix: value.prefix, suffix: value.suffix, text: textIndex(value.text) }];
  });
  return { changes, texts };
}

function webEntries(storage: Storage): StoredPair[] {
  const entries: StoredPair[] = [];
  for (let i = 0; i < storage.length; i += 1) {
    const key = storage.key(i);
    if (key === null) continue;
    const value = storage.getItem(key);
    if (value !== null) entries.push([key, value]);
  }
  return entries;
}

// Text with an unpaired surrogate cannot travel as UTF-8; it moves with the
// replacement character instead, which is what the engine would show for it.
function wellFormed(text: string): string {
  if (isWellFormedText(text)) return text;
  const native = (text as { toWellFormed?: () => string }).toWellFormed;
  return typeof native === 'function'
    ? native.call(text)
    : text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
}

/** Batches to the host's `page_store_apply`, with every text beside the JSON. */
export function hostTransport(invokeTexts: PageStoreDeps['invokeTexts']): PageStoreTransport {
  return {
    apply: async (pairs: ChangeRef[]) => {
      const { changes, texts } = splitTexts(pairs);
      const { value } = await invokeTexts('page_store_apply', { changes }, texts);
      return { sequence: Number((value as { sequence?: unknown } | null)?.sequence) };
    },
  };
}

/** The database's content as the host has it, for a store of one's own (benchmarks). */
export function loadHostSnapshot(invokeTexts: PageStoreDeps['invokeTexts']): Promise<PageStoreSnapshot> {
  return loadSnapshot({ ...defaultDeps, invokeTexts });
}

/**
 * Copies every Web Storage entry into the empty database in one transaction,
 * reads the copy back and compares it key by key, and only then marks the
 * migration done. Answers the verified snapshot.
 */
async function migrate(deps: PageStoreDeps, web: Storage | null): Promise<PageStoreSnapshot> {
  const source = (web ? webEntries(web) : []).map(([key, value]): StoredPair => {
    const [k, v] = [wellFormed(key), wellFormed(value)];
    if (k !== key || v !== value) console.warn('[storage] 迁移时替换了无效字符', key);
    return [k, v];
  });
  const { changes, texts } = splitTexts(source);
  await deps.invokeTexts('page_store_migrate', { entries: changes }, texts);
  const copy = await loadSnapshot(deps);
  const expected = new Map(source);
  const same =
    copy.entries.length === expected.size && copy.entries.every(([key, value]) => expected.get(key) === value);
  if (!same) throw new Error(`迁移后的数据与原数据不一致（${copy.entries.length} / ${expected.size}）`);
  await deps.invoke('page_store_finish_migration');
  return { ...copy, migrated: true };
}

function syncFirstPaintHints(storage: HostBackedStorage, web: Storage | null): void {
  if (!web) return;
  for (const key of FIRST_PAINT_KEYS) {
    const value = storage.getItem(key);
    try {
      if (web.getItem(key) === value) continue;
      if (value === null) web.removeItem(key);
      else web.setItem(key, value);
    } catch {
      // Only the first frame's look depends on it.
    }
  }
}

/**
 * Runs once per window before the start-up reads anything. Answers which
 * store the window runs on.
 */
export async function preparePageStore(deps: PageStoreDeps = defaultDeps): Promise<PageStoreMode> {
  if (!deps.available()) return 'web';
  const web = deps.webStorage();
  // Listen first: a change another window commits while we load is not lost.
  const early: PageStoreChanges[] = [];
  let storage: HostBackedStorage | null = null;
  const stopListening = deps.listen((message) => {
    if (storage) storage.receive(message);
    else early.push(message);
  });
  let snapshot: PageStoreSnapshot;
  try {
    snapshot = await loadSnapshot(deps);
  } catch (error) {
    stopListening();
    console.warn('[storage] 本机数据库打不开', error);
    deps.toast(OPEN_FAILED_TEXT(errorText(error)), 'danger');
    return 'web-fallback';
  }
  if (!snapshot.migrated) {
    if (!deps.isMainWindow()) {
      stopListening();
      return 'web-fallback';
    }
    try {
      snapshot = await migrate(deps, web);
    } catch (error) {
      stopListening();
      console.warn('[storage] 迁移到本机数据库失败', error);
      deps.toast(MIGRATION_FAILED_TEXT, 'danger');
      return 'web-fallback';
    }
  }
  const hint = FIRST_PAINT_KEYS.includes.bind(FIRST_PAINT_KEYS);
  storage = new HostBackedStorage(snapshot, {
    transport: hostTransport(deps.invokeTexts),
    onFailure: (error) => {
      console.warn('[storage] 写入本机数据库失败', error);
      deps.toast(WRITE_FAILED_TEXT(errorText(error)), 'danger');
    },
    onRecovered: () => deps.toast(WRITE_RECOVERED_TEXT, 'success'),
    onRemoteChange: (key, oldValue, newValue) => deps.dispatchStorageEvent(key, oldValue, newValue),
    onLocalChange: (key, value) => {
      if (!web || !hint(key)) return;
      try {
        if (value === null) web.removeItem(key);
        else web.setItem(key, value);
      } catch {
        // Only the first frame's look depends on it.
      }
    },
  });
  for (const message of early) storage.receive(message);
  syncFirstPaintHints(storage, web);
  deps.install(storage);
  active = storage;
  return 'host';
}

/** Resolves once every write made so far is in the host's database (at once without it). */
export function flushPageStore(): Promise<void> {
  return active ? active.flush() : Promise.resolve();
}

/** True while writes are still on their way to the host's database. */
export function pageStoreHasUnsavedChanges(): boolean {
  return active?.hasUnsavedChanges() ?? false;
}

/** Test hook. */
export function resetPageStoreForTests(): void {
  active = null;
}

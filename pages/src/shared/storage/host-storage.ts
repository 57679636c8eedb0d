// A synchronous Storage held in memory and backed by the host's database.
// Reads come from memory; writes change memory at once and travel to the host
// in order, coalesced per task into one batch (one transaction there). One
// batch is in flight at a time; a failed batch stays queued and is retried
// with backoff, and changes committed by another window arrive as `storage`
// events like the engine's own.

export type StoredPair = [key: string, value: string];
export type ChangePair = [key: string, value: string | null];

/**
 * A new value sent as an edit of the value committed at `base`: its first
 * `prefix` and last `suffix` UTF-16 units stay, `text` replaces the rest.
 */
export interface SpliceRef {
  base: number;
  prefix: number;
  suffix: number;
  text: string;
}
export type ChangeRef = [key: string, value: string | null | SpliceRef];

export interface PageStoreSnapshot {
  entries: StoredPair[];
  sequence: number;
  /** The sequence each entry was committed at (same order), when the host says. */
  sequences?: number[];
  migrated: boolean;
}

export interface PageStoreChanges {
  sequence: number;
  source?: string;
  changes: ChangePair[];
}

export interface PageStoreTransport {
  apply(changes: ChangeRef[]): Promise<{ sequence: number }>;
}

/** The host's answer when a splice's base is no longer what the key holds. */
export const STALE_BASE_TEXT = '本机数据库里的旧值已经变了，需要整段重写';
/** Values at least this long travel as an edit of the committed value. */
export const SPLICE_MIN_UNITS = 16 * 1024;

export interface HostStorageOptions {
  transport: PageStoreTransport;
  /** Runs `task` once the current task is over (a microtask in the page). */
  defer?: (task: () => void) => void;
  setTimeout?: (task: () => void, ms: number) => unknown;
  clearTimeout?: (handle: unknown) => void;
  /** Told of every change made here, as it is made. */
  onLocalChange?: (key: string, value: string | null) => void;
  /** Told once per run of failures, and again when writing works again. */
  onFailure?: (error: Error) => void;
  onRecovered?: () => void;
  /** Raises the `storage` event for a change another window made. */
  onRemoteChange?: (key: string, oldValue: string | null, newValue: string | null) => void;
  limits?: Partial<StorageLimits>;
}

export interface StorageLimits {
  /** One key and its value, in UTF-8 bytes. */
  valueBytes: number;
  /** Every key and value together, in UTF-8 bytes. */
  totalBytes: number;
}

export const PAGE_STORE_LIMITS: StorageLimits = { valueBytes: 32 * 1024 * 1024, totalBytes: 256 * 1024 * 1024 };
export const RETRY_FIRST_MS = 500;
export const RETRY_MAX_MS = 30000;

export const VALUE_TOO_LARGE_TEXT = '这条数据超过 32 MiB，没有保存';
export const STORE_FULL_TEXT = '本机数据库已满（上限 256 MiB），没有保存，请先清理不要的记录';
export const MALFORMED_TEXT_TEXT = '内容含有无效字符，没有保存';

function quotaError(message: string): DOMException {
  return new DOMException(message, 'QuotaExceededError');
}

const CHUNK = 4096;
const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLowSurrogate = (code: number) => code >= 0xdc00 && code <= 0xdfff;

/** Units shared at the start, compared a chunk at a time (the engine compares chunks natively). */
export function commonPrefixLength(a: string, b: string, limit = Math.min(a.length, b.length)): number {
  let i = 0;
  while (i + CHUNK <= limit && a.slice(i, i + CHUNK) === b.slice(i, i + CHUNK)) i += CHUNK;
  while (i < limit && a.charCodeAt(i) === b.charCodeAt(i)) i += 1;
  // Never between the two halves of a surrogate pair.
  if (i > 0 && isHighSurrogate(a.charCodeAt(i - 1))) i -= 1;
  return i;
}

/** Units shared at the end, at most `limit`. */
export function commonSuffixLength(a: string, b: string, limit: number): number {
  let n = 0;
  while (n + CHUNK <= limit && a.slice(a.length - n - CHUNK, a.length - n) === b.slice(b.length - n - CHUNK, b.length - n)) n += CHUNK;
  while (n < limit && a.charCodeAt(a.length - 1 - n) === b.charCodeAt(b.length - 1 - n)) n += 1;
  if (n > 0 && isLowSurrogate(a.charCodeAt(a.length - n))) n -= 1;
  return n;
}

/** The edit that turns `old` into `value`: the shared start and end, and what lies between. */
export function spliceBetween(old: string, value: string): { prefix: number; suffix: number; text: string } {
  const prefix = commonPrefixLength(old, value);
  const suffix = commonSuffixLength(old, value, Math.min(old.length, value.length) - prefix);
  return { prefix, suffix, text: value.slice(prefix, value.length - suffix) };
}

/** UTF-8 length of a string; lone surrogates count as the three bytes of U+FFFD. */
export function utf8Length(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code <= 0xdbff && i + 1 < text.length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        bytes += 4;
        i += 1;
      } else bytes += 3;
    } else bytes += 3;
  }
  return bytes;
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

/** True when the text can travel as UTF-8 (no unpaired surrogate). */
export function isWellFormedText(text: string): boolean {
  const native = (text as { isWellFormed?: () => boolean }).isWellFormed;
  return typeof native === 'function' ? native.call(text) : !LONE_SURROGATE.test(text);
}

// Every UTF-16 unit is one to three UTF-8 bytes, so the exact count (a pass
// over the text) is needed only near the limit.
function pairFitsWithin(key: string, value: string, limit: number): boolean {
  const units = key.length + value.length;
  if (units * 3 <= limit) return true;
  if (units > limit) return false;
  return utf8Length(key) + utf8Length(value) <= limit;
}

export class HostBackedStorage implements Storage {
  private readonly items = new Map<string, string>();
  private keyList: string[] | null = null;
  /** Written here, not yet sent. */
  private pending = new Map<string, string | null>();
  /** Sent, not yet acknowledged. */
  private inFlight: Map<string, string | null> | null = null;
  /** The sequence each key was last known at; keys not listed are at `baseSequence`. */
  private readonly keySequence = new Map<string, number>();
  /** What the database holds as far as this page knows: the base of the next edit of a key. */
  private readonly committedValue = new Map<string, string>();
  /** Keys whose next write goes in full (the host no longer had the base). */
  private readonly sendInFull = new Set<string>();
  private baseSequence: number;
  private chars = 0;
  private sendQueued = false;
  private retryTimer: unknown = null;
  private failures = 0;
  private waiters: { resolve: () => void; reject: (error: Error) => void }[] = [];
  private readonly options: Required<Omit<HostStorageOptions, 'limits'>> & { limits: StorageLimits };

  constructor(snapshot: PageStoreSnapshot, options: HostStorageOptions) {
    this.options = {
      defer: (task) => queueMicrotask(task),
      setTimeout: (task, ms) => globalThis.setTimeout(task, ms),
      clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
      onLocalChange: () => {},
      onFailure: () => {},
      onRecovered: () => {},
      onRemoteChange: () => {},
      ...options,
      limits: { ...PAGE_STORE_LIMITS, ...options.limits },
    };
    snapshot.entries.forEach(([key, value], index) => {
      this.items.set(key, value);
      this.committedValue.set(key, value);
      this.chars += key.length + value.length;
      const sequence = snapshot.sequences?.[index];
      if (typeof sequence === 'number') this.keySequence.set(key, sequence);
    });
    this.baseSequence = snapshot.sequence;
  }

  // ---- Storage ---------------------------------------------------------------

  get length(): number {
    return this.items.size;
  }

  key(index: number): string | null {
    this.keyList ??= [...this.items.keys()];
    return this.keyList[index] ?? null;
  }

  getItem(key: string): string | null {
    return this.items.get(String(key)) ?? null;
  }

  setItem(key: string, value: string): void {
    const k = String(key);
    const v = String(value);
    this.checkWritable(k, v);
    // As in Web Storage, writing the stored text again changes nothing.
    if (this.items.get(k) === v) return;
    this.put(k, v);
    this.options.onLocalChange(k, v);
    this.queue(k, v);
  }

  removeItem(key: string): void {
    const k = String(key);
    // Memory holds everything the database holds (and what is on its way
    // there), so a key missing here needs no round trip.
    if (!this.items.has(k)) return;
    this.put(k, null);
    this.options.onLocalChange(k, null);
    this.queue(k, null);
  }

  clear(): void {
    for (const key of [...this.items.keys()]) this.removeItem(key);
  }

  // ---- queue -----------------------------------------------------------------

  /** True while something written here is not yet committed by the host. */
  hasUnsavedChanges(): boolean {
    return this.pending.size > 0 || this.inFlight !== null;
  }

  /**
   * Resolves once everything written so far is committed; rejects with the
   * host's error when the next attempt fails (the write stays queued).
   */
  flush(): Promise<void> {
    if (!this.hasUnsavedChanges()) return Promise.resolve();
    const done = new Promise<void>((resolve, reject) => this.waiters.push({ resolve, reject }));
    // Someone waits: try now rather than at the end of a backoff.
    if (this.retryTimer !== null) {
      this.options.clearTimeout(this.retryTimer);
      this.retryTimer = null;
    }
    this.send();
    return done;
  }

  /** Takes in the keys another window committed (host event). */
  receive(message: PageStoreChanges): void {
    if (!Number.isFinite(message.sequence) || !Array.isArray(message.changes)) return;
    for (const change of message.changes) {
      if (!Array.isArray(change) || typeof change[0] !== 'string') continue;
      const [key, value] = change;
      if (value !== null && typeof value !== 'string') continue;
      // A write of ours still on its way lands after theirs and wins.
      if (this.pending.has(key) || this.inFlight?.has(key)) continue;
      if ((this.keySequence.get(key) ?? this.baseSequence) >= message.sequence) continue;
      this.keySequence.set(key, message.sequence);
      if (value === null) this.committedValue.delete(key);
      else this.committedValue.set(key, value);
      const old = this.items.get(key) ?? null;
      if (old === value) continue;
      this.put(key, value);
      this.options.onRemoteChange(key, old, value);
    }
  }

  private checkWritable(key: string, value: string): void {
    const { valueBytes, totalBytes } = this.options.limits;
    if (!isWellFormedText(key) || !isWellFormedText(value)) throw quotaError(MALFORMED_TEXT_TEXT);
    if (!pairFitsWithin(key, value, valueBytes)) throw quotaError(VALUE_TOO_LARGE_TEXT);
    const previous = this.items.get(key);
    const after = this.chars - (previous === undefined ? 0 : key.length + previous.length) + key.length + value.length;
    if (after * 3 > totalBytes && this.exactTotalAfter(key, value) > totalBytes) throw quotaError(STORE_FULL_TEXT);
  }

  private exactTotalAfter(key: string, value: string): number {
    let total = utf8Length(key) + utf8Length(value);
    for (const [k, v] of this.items) if (k !== key) total += utf8Length(k) + utf8Length(v);
    return total;
  }

  private put(key: string, value: string | null): void {
    const previous = this.items.get(key);
    if (previous !== undefined) this.chars -= key.length + previous.length;
    else if (value !== null) this.keyList = null;
    if (value === null) {
      if (previous !== undefined) this.keyList = null;
      this.items.delete(key);
    } else {
      this.items.set(key, value);
      this.chars += key.length + value.length;
    }
  }

  private queue(key: string, value: string | null): void {
    this.pending.set(key, value);
    if (this.sendQueued || this.inFlight || this.retryTimer !== null) return;
    this.sendQueued = true;
    this.options.defer(() => {
      this.sendQueued = false;
      this.send();
    });
  }

  private send(): void {
    if (this.inFlight || this.pending.size === 0) return;
    const batch = this.pending;
    this.pending = new Map();
    this.inFlight = batch;
    let answer: Promise<{ sequence: number }>;
    try {
      answer = this.options.transport.apply([...batch].map(([key, value]) => this.changeRef(key, value)));
    } catch (error) {
      answer = Promise.reject(error);
    }
    answer.then(
      (result) => this.committed(batch, result),
      (error: unknown) => this.failed(batch, error instanceof Error ? error : new Error(String(error))),
    );
  }

  /**
   * A long value whose committed base is known travels as an edit of it,
   * when that is less than half the text (appending a card to a list of
   * thousands sends the card, not the list).
   */
  private changeRef(key: string, value: string | null): ChangeRef {
    if (value === null || value.length < SPLICE_MIN_UNITS || this.sendInFull.has(key)) return [key, value];
    const old = this.committedValue.get(key);
    const base = this.keySequence.get(key);
    if (old === undefined || base === undefined) return [key, value];
    const edit = spliceBetween(old, value);
    return edit.text.length * 2 < value.length ? [key, { base, ...edit }] : [key, value];
  }

  private committed(batch: Map<string, string | null>, result: { sequence: number }): void {
    this.inFlight = null;
    const sequence = Number(result?.sequence);
    for (const [key, value] of batch) {
      this.sendInFull.delete(key);
      if (Number.isFinite(sequence)) this.keySequence.set(key, sequence);
      else this.keySequence.delete(key);
      if (value === null) this.committedValue.delete(key);
      else this.committedValue.set(key, value);
    }
    if (this.failures > 0) {
      this.failures = 0;
      this.options.onRecovered();
    }
    if (this.pending.size > 0) {
      this.send();
      return;
    }
    const waiters = this.waiters;
    this.waiters = [];
    for (const waiter of waiters) waiter.resolve();
  }

  private failed(batch: Map<string, string | null>, error: Error): void {
    this.inFlight = null;
    // The failed changes go first again; later writes of the same keys win.
    const merged = new Map(batch);
    for (const [key, value] of this.pending) {
      merged.delete(key);
      merged.set(key, value);
    }
    this.pending = merged;
    if (error.message === STALE_BASE_TEXT) {
      // Not a failure: the database changed under an edit. Send in full, now.
      for (const key of batch.keys()) this.sendInFull.add(key);
      this.send();
      return;
    }
    if (this.failures === 0) this.options.onFailure(error);
    this.failures += 1;
    const waiters = this.waiters;
    this.waiters = [];
    for (const waiter of waiters) waiter.reject(error);
    const delay = Math.min(RETRY_MAX_MS, RETRY_FIRST_MS * 2 ** Math.min(this.failures - 1, 16));
    this.retryTimer = this.options.setTimeout(() => {
      this.retryTimer = null;
      this.send();
    }, delay);
  }

  [name: string]: unknown;
}

import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  HostBackedStorage,
  MALFORMED_TEXT_TEXT,
  SPLICE_MIN_UNITS,
  STALE_BASE_TEXT,
  spliceBetween,
  RETRY_FIRST_MS,
  STORE_FULL_TEXT,
  VALUE_TOO_LARGE_TEXT,
  utf8Length,
  type ChangePair,
  type ChangeRef,
  type HostStorageOptions,
  type SpliceRef,
} from './host-storage';
import { configureStorage, StorageWriteError, writeAllOrNothing } from './index';

interface Call {
  changes: ChangeRef[];
  resolve: (sequence: number) => void;
  reject: (error: Error) => void;
}

/** A host that answers each batch only when the test says so. */
function fakeHost() {
  const calls: Call[] = [];
  const transport = {
    apply: (changes: ChangeRef[]) =>
      new Promise<{ sequence: number }>((resolve, reject) =>
        calls.push({ changes, resolve: (sequence) => resolve({ sequence }), reject })),
  };
  return { calls, transport };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function makeStorage(entries: [string, string][] = [], options: Partial<HostStorageOptions> = {}, sequence = 10) {
  const host = fakeHost();
  const events = { failures: [] as string[], recovered: 0, remote: [] as [string, string | null, string | null][] };
  const storage = new HostBackedStorage({ entries, sequence, migrated: true }, {
    transport: host.transport,
    onFailure: (error) => events.failures.push(error.message),
    onRecovered: () => { events.recovered += 1; },
    onRemoteChange: (key, oldValue, newValue) => events.remote.push([key, oldValue, newValue]),
    ...options,
  });
  return { storage, host, events };
}

afterEach(() => {
  vi.useRealTimers();
  configureStorage({ storage: null });
});

describe('the in-memory page store', () => {
  it('reads at once and sends one coalesced batch per task, in order, one batch at a time', async () => {
    const { storage, host } = makeStorage([['a', '1'], ['b', '2']]);
    storage.setItem('a', 'x');
    storage.setItem('c', '3');
    storage.setItem('a', 'y');
    storage.removeItem('b');
    expect([storage.getItem('a'), storage.getItem('b'), storage.getItem('c'), storage.length]).toEqual(['y', null, '3', 2]);
    expect(host.calls).toHaveLength(0);
    await settle();
    expect(host.calls.map((c) => c.changes)).toEqual([[['a', 'y'], ['c', '3'], ['b', null]]]);

    // Writes made while a batch is on its way wait for its answer.
    storage.setItem('c', '4');
    storage.setItem('d', '5');
    await settle();
    expect(host.calls).toHaveLength(1);
    host.calls[0].resolve(11);
    await settle();
    expect(host.calls.map((c) => c.changes)).toEqual([[['a', 'y'], ['c', '3'], ['b', null]], [['c', '4'], ['d', '5']]]);
  });

  it('skips writes that change nothing and removals of keys it does not hold', async () => {
    const { storage, host } = makeStorage([['a', '1']]);
    storage.setItem('a', '1');
    storage.removeItem('missing');
    await settle();
    expect(host.calls).toHaveLength(0);
    expect(storage.hasUnsavedChanges()).toBe(false);
  });

  it('lists its keys for the modules that walk the whole store', () => {
    const { storage } = makeStorage([['a', '1'], ['b', '2']]);
    storage.setItem('c', '3');
    storage.removeItem('a');
    const keys = Array.from({ length: storage.length }, (_, i) => storage.key(i));
    expect(keys).toEqual(['b', 'c']);
    expect(storage.key(5)).toBeNull();
  });

  it('turns an all-or-nothing write into one batch, and a refused one into none', async () => {
    const { storage, host } = makeStorage([['k1', 'old'], ['k2', 'old']]);
    configureStorage({ storage });
    writeAllOrNothing([{ key: 'k1', value: 'new' }, { key: 'k2', value: null }, { key: 'k3', value: 'new' }]);
    await settle();
    expect(host.calls.map((c) => c.changes)).toEqual([[['k1', 'new'], ['k2', null], ['k3', 'new']]]);
    host.calls[0].resolve(11);
    await settle();

    // The third value is refused at once: the first two are put back, nothing is sent.
    expect(() => writeAllOrNothing([
      { key: 'k1', value: 'newer' }, { key: 'k3', value: null }, { key: 'k4', value: '\uD800' },
    ])).toThrow(StorageWriteError);
    expect([storage.getItem('k1'), storage.getItem('k3'), storage.getItem('k4')]).toEqual(['new', 'new', null]);
    await settle();
    // Only the net effect (nothing) could reach the host; an empty change set is never sent.
    const sent = host.calls.slice(1).flatMap((c) => c.changes);
    expect(sent.filter(([key, value]) => (key === 'k1' && value !== 'new') || (key === 'k3' && value !== 'new'))).toEqual([]);
  });

  it('refuses too large or malformed text at once, leaving memory and the queue as they were', async () => {
    const { storage, host } = makeStorage([['a', 'x'.repeat(50)]], { limits: { valueBytes: 64, totalBytes: 110 } });
    const refusals: [() => void, string][] = [
      [() => storage.setItem('b', 'y'.repeat(64)), VALUE_TOO_LARGE_TEXT],
      [() => storage.setItem('b', '字'.repeat(21) + 'z'), VALUE_TOO_LARGE_TEXT], // 64 bytes + the key
      [() => storage.setItem('b', 'y'.repeat(60)), STORE_FULL_TEXT],
      [() => storage.setItem('b', 'ok\uDC00'), MALFORMED_TEXT_TEXT],
      [() => storage.setItem('\uD83D', 'ok'), MALFORMED_TEXT_TEXT],
    ];
    for (const [write, message] of refusals) {
      expect(write).toThrow(message);
      try { write(); } catch (error) { expect((error as DOMException).name).toBe('QuotaExceededError'); }
    }
    expect(storage.getItem('b')).toBeNull();
    // Replacing the big value frees its room; a well-formed pair is fine.
    storage.setItem('a', '😀');
    storage.setItem('b', 'y'.repeat(60));
    await settle();
    expect(host.calls.map((c) => c.changes)).toEqual([[['a', '😀'], ['b', 'y'.repeat(60)]]]);
    expect(utf8Length('a😀字é')).toBe(1 + 4 + 3 + 2);
  });
});

describe('changes from another window', () => {
  it('update memory and raise storage events with the old and new values', () => {
    const { storage, events } = makeStorage([['a', '1'], ['b', '2']]);
    storage.receive({ sequence: 11, changes: [['a', '9'], ['b', null], ['c', '3'], ['a', '9']] });
    expect([storage.getItem('a'), storage.getItem('b'), storage.getItem('c')]).toEqual(['9', null, '3']);
    expect(events.remote).toEqual([['a', '1', '9'], ['b', '2', null], ['c', null, '3']]);
  });

  it('never overwrite a write of ours still on its way, nor a newer state', async () => {
    const { storage, host, events } = makeStorage([['a', '1'], ['b', '1']]);
    storage.setItem('a', 'mine');
    storage.receive({ sequence: 11, changes: [['a', 'theirs'], ['b', 'theirs']] });
    expect(storage.getItem('a')).toBe('mine');
    expect(storage.getItem('b')).toBe('theirs');
    await settle();
    storage.receive({ sequence: 12, changes: [['a', 'theirs again']] }); // ours is in flight
    expect(storage.getItem('a')).toBe('mine');
    host.calls[0].resolve(13);
    await settle();
    // Older than what we know of the key (or of the whole store at load).
    storage.receive({ sequence: 12, changes: [['a', 'late']] });
    storage.receive({ sequence: 9, changes: [['b', 'ancient']] });
    expect([storage.getItem('a'), storage.getItem('b')]).toEqual(['mine', 'theirs']);
    storage.receive({ sequence: 14, changes: [['a', 'newest']] });
    expect(storage.getItem('a')).toBe('newest');
    expect(events.remote.map(([key, , value]) => `${key}=${value}`)).toEqual(['b=theirs', 'a=newest']);
  });

  it('ignore malformed messages', () => {
    const { storage, events } = makeStorage([['a', '1']]);
    storage.receive({ sequence: Number.NaN, changes: [['a', '2']] });
    storage.receive({ sequence: 20, changes: [['a', 5 as unknown as string], [7 as unknown as string, 'x'], 'a' as unknown as ChangePair] });
    storage.receive({ sequence: 21, changes: 'nope' as unknown as ChangePair[] });
    expect(storage.getItem('a')).toBe('1');
    expect(events.remote).toEqual([]);
  });
});

describe('failures and flushing', () => {
  it('keep memory, tell once, retry with backoff and say when writing works again', async () => {
    vi.useFakeTimers();
    const { storage, host, events } = makeStorage([['a', '1']]);
    storage.setItem('a', '2');
    await vi.advanceTimersByTimeAsync(0);
    host.calls[0].reject(new Error('磁盘空间不足，这次的修改没有保存'));
    await vi.advanceTimersByTimeAsync(0);
    expect(storage.getItem('a')).toBe('2');
    expect(events.failures).toEqual(['磁盘空间不足，这次的修改没有保存']);

    storage.setItem('b', '3'); // queued behind the retry, sent with it
    await vi.advanceTimersByTimeAsync(RETRY_FIRST_MS - 1);
    expect(host.calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(host.calls[1].changes).toEqual([['a', '2'], ['b', '3']]);
    host.calls[1].reject(new Error('still full'));
    await vi.advanceTimersByTimeAsync(RETRY_FIRST_MS * 2 - 1);
    expect(host.calls).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(events.failures).toHaveLength(1);
    host.calls[2].resolve(11);
    await vi.advanceTimersByTimeAsync(0);
    expect(events.recovered).toBe(1);
    expect(storage.hasUnsavedChanges()).toBe(false);
  });

  it('flush waits for the last commit, reports a failure, and retries at once when asked', async () => {
    vi.useFakeTimers();
    const { storage, host } = makeStorage();
    await expect(storage.flush()).resolves.toBeUndefined();
    storage.setItem('a', '1');
    let flushed = false;
    const first = storage.flush().then(() => { flushed = true; });
    await vi.advanceTimersByTimeAsync(0);
    storage.setItem('b', '2');
    host.calls[0].resolve(11);
    await vi.advanceTimersByTimeAsync(0);
    expect(flushed).toBe(false); // b is not in yet
    host.calls[1].resolve(12);
    await first;

    storage.setItem('c', '3');
    const failing = storage.flush();
    await vi.advanceTimersByTimeAsync(0);
    host.calls[2].reject(new Error('本机数据库读写失败'));
    await expect(failing).rejects.toThrow('本机数据库读写失败');
    // A flush during the backoff does not wait for the timer.
    const retried = storage.flush();
    await vi.advanceTimersByTimeAsync(0);
    expect(host.calls).toHaveLength(4);
    host.calls[3].resolve(13);
    await expect(retried).resolves.toBeUndefined();
  });
});

describe('long values travel as edits of the committed value', () => {
  const cases: [string, string, string, { prefix: number; suffix: number; text: string }][] = [
    ['a card appended', '[{"a":1}]', '[{"a":1},{"b":2}]', { prefix: 8, suffix: 1, text: ',{"b":2}' }],
    ['one field changed', '{"n":"皮卡丘","c":35}', '{"n":"皮卡丘","c":36}', { prefix: 16, suffix: 1, text: '6' }],
    ['nothing changed', 'same', 'same', { prefix: 4, suffix: 0, text: '' }],
    ['everything changed', 'abc', 'xyz', { prefix: 0, suffix: 0, text: 'xyz' }],
    // 😀 is \uD83D\uDE00 and 😁 is \uD83D\uDE01: the shared high half is not split off.
    ['a pair differing in its low half', 'x😀y', 'x😁y', { prefix: 1, suffix: 1, text: '😁' }],
    ['a shared low half after different high halves', 'x\uD83D\uDE00', 'x\uD83E\uDE00', { prefix: 1, suffix: 0, text: '\uD83E\uDE00' }],
  ];
  it.each(cases)('%s', (_, old, value, edit) => {
    expect(spliceBetween(old, value)).toEqual(edit);
    const { prefix, suffix, text } = spliceBetween(old, value);
    expect(old.slice(0, prefix) + text + old.slice(old.length - suffix)).toBe(value);
  });

  it('finds a change deep inside a long value', () => {
    const old = 'x'.repeat(50000) + 'OLD' + 'y'.repeat(30000);
    const value = 'x'.repeat(50000) + 'NEW!' + 'y'.repeat(30000);
    expect(spliceBetween(old, value)).toEqual({ prefix: 50000, suffix: 30000, text: 'NEW!' });
  });

  const big = (tail: string) => '['.padEnd(SPLICE_MIN_UNITS + 10, 'x') + tail;
  const applied = (old: string, ref: SpliceRef) => old.slice(0, ref.prefix) + ref.text + old.slice(old.length - ref.suffix);

  it('sends an edit for a long value whose committed base it knows, the whole value otherwise', async () => {
    const { storage, host } = makeStorage([['cards', big(']')], ['small', 's']], {}, 10);
    // The load told the sequence of every entry.
    const withSequences = new HostBackedStorage({ entries: [['cards', big(']')]], sequence: 10, sequences: [7], migrated: true },
      { transport: host.transport });
    withSequences.setItem('cards', big(',{}]'));
    storage.setItem('small', 't');
    storage.setItem('fresh', big(']'));
    await settle();
    const [fromSequences, fromBase] = host.calls;
    expect(fromSequences.changes).toEqual([['cards', { base: 7, prefix: SPLICE_MIN_UNITS + 10, suffix: 1, text: ',{}' }]]);
    // Without the sequences of the load, only keys this page committed have a known base.
    expect(fromBase.changes).toEqual([['small', 't'], ['fresh', big(']')]]);
    fromBase.resolve(11);
    await settle();
    storage.setItem('fresh', big(']]'));
    await settle();
    const ref = host.calls[2].changes[0][1] as SpliceRef;
    expect(ref.base).toBe(11);
    expect(applied(big(']'), ref)).toBe(big(']]'));
  });

  it('resends in full at once, without a toast, when the host no longer holds the base', async () => {
    const { storage, host, events } = makeStorage([], {}, 10);
    storage.setItem('cards', big(']'));
    await settle();
    host.calls[0].resolve(11);
    await settle();
    storage.setItem('cards', big('!]'));
    await settle();
    expect(typeof host.calls[1].changes[0][1]).toBe('object');
    host.calls[1].reject(new Error(STALE_BASE_TEXT));
    await settle();
    expect(host.calls[2].changes).toEqual([['cards', big('!]')]]);
    expect(events.failures).toEqual([]);
    host.calls[2].resolve(12);
    await settle();
    // And edits again afterwards.
    storage.setItem('cards', big('!!]'));
    await settle();
    expect((host.calls[3].changes[0][1] as SpliceRef).base).toBe(12);
  });
});

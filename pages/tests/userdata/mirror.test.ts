import { configureStorage, CUSTOM_STORAGE_KEY, POINTS_STORAGE_KEY, THEME_STORAGE_KEY, LOGIN_STORAGE_KEY, notifyDataChanged } from '../../src/shared/storage';
import { MemoryStorage } from '../../src/shared/storage/memory-storage';
import {
  createUserDataMirror, MIRROR_PERIOD_MS, RESTORE_FAILED_TEXT, WRITE_FAILED_TEXT, type MirrorDeps,
} from '../../src/shared/userdata/mirror';

/** Timers under the test's control. */
class FakeClock {
  now = 0;
  private timers: { at: number; run: () => void; id: number; every?: number }[] = [];
  private next = 1;
  setTimeout = (run: () => void, ms: number) => { const id = this.next++; this.timers.push({ at: this.now + ms, run, id }); return id; };
  setInterval = (run: () => void, ms: number) => { const id = this.next++; this.timers.push({ at: this.now + ms, run, id, every: ms }); return id; };
  clearTimeout = (id: unknown) => { this.timers = this.timers.filter((t) => t.id !== id); };
  async advance(ms: number): Promise<void> {
    const end = this.now + ms;
    for (;;) {
      const due = this.timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      this.now = due.at;
      if (due.every) due.at += due.every;
      else this.timers = this.timers.filter((t) => t !== due);
      due.run();
      await flushMicrotasks();
    }
    this.now = end;
    await flushMicrotasks();
  }
}

async function flushMicrotasks(): Promise<void> {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}

interface FakeHost {
  file: string;
  writes: string[];
  failWrites: boolean;
  invoke: MirrorDeps['invoke'];
}

function fakeHost(file = ''): FakeHost {
  const host: FakeHost = {
    file,
    writes: [],
    failWrites: false,
    invoke: async (command, args) => {
      if (command === 'user_data_read') return host.file;
      if (command === 'user_data_write') {
        if (host.failWrites) throw new Error('磁盘已满');
        host.writes.push(String(args?.json));
        host.file = String(args?.json);
        return null;
      }
      throw new Error(`unexpected ${command}`);
    },
  };
  return host;
}

function setUp(initial: Record<string, string> = {}, file = '') {
  const storage = new MemoryStorage(initial);
  const events = new EventTarget();
  configureStorage({ storage, events, now: () => new Date('2026-01-02T03:04:05Z') });
  const clock = new FakeClock();
  const host = fakeHost(file);
  const toasts: string[] = [];
  let hidden: (() => void) | null = null;
  const mirror = createUserDataMirror({
    available: () => true,
    invoke: host.invoke,
    toast: (message) => toasts.push(message),
    setTimeout: clock.setTimeout,
    clearTimeout: clock.clearTimeout,
    setInterval: clock.setInterval,
    onHidden: (callback) => { hidden = callback; },
  });
  return { storage, clock, host, toasts, mirror, hide: () => hidden?.() };
}

function envelope(entries: Record<string, unknown>, app: unknown = 'carvelle'): string {
  return JSON.stringify({ app, version: 1, exportedAt: '2026-01-01T00:00:00Z', entries });
}

const CARDS = `${CUSTOM_STORAGE_KEY}:000002`;

beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => {}));

describe('restore', () => {
  it('writes the exportable string entries into an empty page store', async () => {
    const file = envelope({
      [CARDS]: '[{"id":"c-1"}]',
      [THEME_STORAGE_KEY]: 'mint',
      'local-pokedex-favorites:000002': '{}',
      [`${POINTS_STORAGE_KEY}:000002`]: '{"balance":9}',
      [LOGIN_STORAGE_KEY]: 'ok',
      'local-pokedex-owned-games-v1:000002': 42,
    });
    const { storage, mirror, toasts } = setUp({}, file);
    expect(await mirror.restore()).toBe(3);
    expect(storage.snapshot()).toEqual({
      [CARDS]: '[{"id":"c-1"}]',
      [THEME_STORAGE_KEY]: 'mint',
      'local-pokedex-favorites:000002': '{}',
    });
    expect(toasts).toEqual([]);
  });

  it('ignores the file when the page store already holds user data', async () => {
    const { storage, mirror } = setUp({ [CARDS]: '[]' }, envelope({ [THEME_STORAGE_KEY]: 'mint' }));
    expect(await mirror.restore()).toBe(0);
    expect(storage.getItem(THEME_STORAGE_KEY)).toBeNull();
  });

  it.each([
    ['an empty file', ''],
    ['text that is not JSON', '{oops'],
    ['another app', envelope({ [CARDS]: '[]' }, 'other')],
    ['entries that are not an object', JSON.stringify({ app: 'carvelle', entries: ['x'] })],
    ['a JSON array', '[]'],
  ])('restores nothing from %s', async (_name, file) => {
    const { storage, mirror } = setUp({}, file);
    expect(await mirror.restore()).toBe(0);
    expect(storage.length).toBe(0);
  });

  it('takes back a partial restore, toasts, and never writes the file afterwards', async () => {
    const file = envelope({ [CARDS]: '[1]', 'local-pokedex-favorites:000002': '{}', [THEME_STORAGE_KEY]: 'mint' });
    const { storage, mirror, toasts, host, clock } = setUp({}, file);
    storage.failWrites = (key) => key === THEME_STORAGE_KEY;
    expect(await mirror.restore()).toBe(0);
    expect(storage.length).toBe(0);
    expect(storage.log).toEqual([
      `set:${CARDS}`, 'set:local-pokedex-favorites:000002', 'remove:local-pokedex-favorites:000002', `remove:${CARDS}`,
    ]);
    expect(toasts).toEqual([RESTORE_FAILED_TEXT]);
    expect(mirror.restoreFailed()).toBe(true);

    storage.failWrites = null;
    storage.setItem(CARDS, '[2]');
    mirror.start();
    notifyDataChanged();
    await clock.advance(MIRROR_PERIOD_MS * 2);
    await mirror.flush();
    expect(host.writes).toEqual([]);
    expect(host.file).toBe(file);
  });
});

describe('writes', () => {
  it('gives one write for several changes within three seconds', async () => {
    const { storage, mirror, host, clock } = setUp({ [CARDS]: '[]' });
    mirror.start();
    await clock.advance(3000);
    expect(host.writes).toHaveLength(1);
    storage.setItem(CARDS, '[1]');
    notifyDataChanged();
    await clock.advance(1000);
    storage.setItem(CARDS, '[1,2]');
    notifyDataChanged();
    await clock.advance(1999);
    expect(host.writes).toHaveLength(1);
    await clock.advance(1);
    expect(host.writes).toHaveLength(2);
    const written = JSON.parse(host.writes[1]);
    expect(written).toMatchObject({ app: 'carvelle', version: 1, exportedAt: '2026-01-02T03:04:05.000Z' });
    expect(written.entries).toEqual({ [CARDS]: '[1,2]' });
  });

  it('keeps points-ledger keys out of the file', async () => {
    const { mirror, host, clock } = setUp({ [CARDS]: '[]', [`${POINTS_STORAGE_KEY}:000002`]: '{}', [POINTS_STORAGE_KEY]: '{}' });
    mirror.start();
    await clock.advance(3000);
    expect(Object.keys(JSON.parse(host.writes[0]).entries)).toEqual([CARDS]);
  });

  it('writes every two minutes and when the page is hidden', async () => {
    const { mirror, host, clock, hide } = setUp({ [CARDS]: '[]' });
    mirror.start();
    await clock.advance(3000);
    await clock.advance(MIRROR_PERIOD_MS);
    expect(host.writes).toHaveLength(2);
    hide();
    await clock.advance(0);
    expect(host.writes).toHaveLength(3);
  });

  it('writes nothing while the page store holds no user data', async () => {
    const { mirror, host, clock } = setUp({ [THEME_STORAGE_KEY]: 'mint' });
    mirror.start();
    notifyDataChanged();
    await clock.advance(10000);
    expect(host.writes).toEqual([]);
  });

  it('tells of a failed write once until a write succeeds, and writes again on the next change', async () => {
    const { mirror, host, clock, toasts } = setUp({ [CARDS]: '[]' });
    host.failWrites = true;
    mirror.start();
    await clock.advance(3000);
    expect(toasts).toEqual([WRITE_FAILED_TEXT]);
    notifyDataChanged();
    await clock.advance(MIRROR_PERIOD_MS);
    expect(toasts).toEqual([WRITE_FAILED_TEXT]);
    host.failWrites = false;
    notifyDataChanged();
    await clock.advance(3000);
    expect(host.writes).toHaveLength(1);
    host.failWrites = true;
    notifyDataChanged();
    await clock.advance(3000);
    expect(toasts).toEqual([WRITE_FAILED_TEXT, WRITE_FAILED_TEXT]);
  });

  it('flush cancels the pending timer, writes at once and waits for the write', async () => {
    const { storage, mirror, host, clock } = setUp({ [CARDS]: '[]' });
    mirror.start();
    storage.setItem(CARDS, '[9]');
    notifyDataChanged();
    await mirror.flush();
    expect(host.writes).toHaveLength(1);
    expect(JSON.parse(host.writes[0]).entries[CARDS]).toBe('[9]');
    await clock.advance(10000);
    expect(host.writes).toHaveLength(1);
  });

  it('serialises writes: each starts after the previous one finished', async () => {
    const { mirror, host } = setUp({ [CARDS]: '[]' });
    let inFlight = 0;
    let maxInFlight = 0;
    const original = host.invoke;
    host.invoke = async (command, args) => {
      inFlight += 1;
      maxInFlight = Math.max(maxInFlight, inFlight);
      await new Promise((resolve) => setTimeout(resolve, 5));
      inFlight -= 1;
      return original(command, args);
    };
    const again = createUserDataMirror({
      available: () => true, invoke: (c, a) => host.invoke(c, a), toast: () => {},
      setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (h) => clearTimeout(h as number), setInterval: () => 0, onHidden: () => {},
    });
    await Promise.all([again.flush(), again.flush(), again.flush()]);
    expect(maxInFlight).toBe(1);
    void mirror;
  });
});

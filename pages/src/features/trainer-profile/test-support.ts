// Fakes shared by the profile tests: a host that keeps its files in memory, a
// hand-driven timer, and a context with cheap hashing and a seeded uid source.
import { configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import type { HostPort, ProfileContext, TimerPort } from './context';
import type { CryptoSource } from './password';

export class FakeHost implements HostPort {
  accountJson = '';
  cred: { username: string; password: string } | null = null;
  recovery = new Map<string, string>();
  calls: string[] = [];
  /** Commands that fail with this text. */
  failing = new Map<string, string>();

  async invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.calls.push(command);
    const failure = this.failing.get(command);
    if (failure) throw new Error(failure);
    switch (command) {
      case 'account_store_read': return this.accountJson;
      case 'account_store_write': this.accountJson = String(args.json); return null;
      case 'cred_save': this.cred = { username: String(args.username), password: String(args.password) }; return null;
      case 'cred_load': return this.cred;
      case 'cred_clear': this.cred = null; return null;
      case 'recovery_key_ensure': {
        const uid = String(args.uid);
        if (!this.recovery.has(uid)) this.recovery.set(uid, String(args.code));
        return this.recovery.get(uid);
      }
      case 'recovery_key_load': return this.recovery.get(String(args.uid)) ?? null;
      default: throw new Error(`unknown command ${command}`);
    }
  }
}

export class ManualTimers implements TimerPort {
  private next = 1;
  private pending = new Map<number, { at: number; fn: () => void }>();
  now = 0;

  setTimeout(fn: () => void, ms: number): unknown {
    const id = this.next++;
    this.pending.set(id, { at: this.now + ms, fn });
    return id;
  }

  clearTimeout(handle: unknown): void {
    this.pending.delete(handle as number);
  }

  advance(ms: number): void {
    this.now += ms;
    for (const [id, t] of [...this.pending].sort((a, b) => a[1].at - b[1].at)) {
      if (t.at <= this.now) {
        this.pending.delete(id);
        t.fn();
      }
    }
  }

  get size(): number {
    return this.pending.size;
  }
}

export function seededRandomInt(seed = 1): (min: number, max: number) => number {
  let s = seed >>> 0;
  return (min, max) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return min + (s % (max - min + 1));
  };
}

export const FAST_ITERATIONS = 1000;

export function testContext(host: HostPort | null, overrides: Partial<ProfileContext> = {}): ProfileContext & { timers: ManualTimers; notices: string[] } {
  const timers = new ManualTimers();
  const notices: string[] = [];
  return {
    notices,
    notify: (message) => notices.push(message),
    host,
    hash: { crypto: globalThis.crypto as CryptoSource, iterations: FAST_ITERATIONS },
    now: () => 1_700_000_000_000,
    randomInt: seededRandomInt(7),
    legacyPassword: '246810',
    ...overrides,
    timers,
  };
}

export function freshStorage(initial: Record<string, string> = {}): MemoryStorage {
  const storage = new MemoryStorage(initial);
  configureStorage({ storage, session: new MemoryStorage() });
  setStorageScope(null);
  return storage;
}

// What the profile operations need from outside: the host, hashing, clocks and
// randomness. Production wiring is in defaultProfileContext(); tests build their own.
import { LOGIN_PASSWORD } from '../../shared/storage/keys';
import { showToast } from '../../shared/ui/toast';
import type { CryptoSource, HashOptions } from './password';

/** The part of the host bridge the profiles use. */
export interface HostPort {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

export interface TimerPort {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface ProfileContext {
  /** Null when the pages run without the desktop host. */
  host: HostPort | null;
  hash: HashOptions & { crypto: CryptoSource };
  timers: TimerPort;
  now(): number;
  randomInt(min: number, max: number): number;
  /** Password of the retired built-in profile (a build setting). */
  legacyPassword: string;
  /** Tells the user of a failed host write that no result object carries (a danger toast). */
  notify(message: string): void;
}

export function cryptoRandomInt(crypto: CryptoSource): (min: number, max: number) => number {
  return (min, max) => {
    const span = max - min + 1;
    const limit = Math.floor(0x1_0000_0000 / span) * span;
    const buf = new Uint32Array(1);
    for (;;) {
      crypto.getRandomValues(new Uint8Array(buf.buffer));
      if (buf[0] < limit) return min + (buf[0] % span);
    }
  };
}

export function makeProfileContext(host: HostPort | null, overrides: Partial<ProfileContext> = {}): ProfileContext {
  const crypto = globalThis.crypto as CryptoSource;
  return {
    host,
    hash: { crypto },
    timers: {
      setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
      clearTimeout: (h) => globalThis.clearTimeout(h as ReturnType<typeof setTimeout>),
    },
    now: () => Date.now(),
    randomInt: cryptoRandomInt(crypto),
    legacyPassword: LOGIN_PASSWORD,
    notify: (message) => showToast(message, 'danger', { durationMs: 6000 }),
    ...overrides,
  };
}

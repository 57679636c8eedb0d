// Password rules, password hashing and recovery codes of the local trainer profiles.
// DOM-free: everything runs on Web Crypto, which the desktop engine and Node share.

export type PasswordKind = 'local' | 'cloud';

/** Iterations of new password hashes. */
export const PBKDF2_ITERATIONS = 600_000;
const PBKDF2_PREFIX_RE = /^pbkdf2-sha256:(\d{1,8}):([0-9a-f]{64})$/;
/** Hashes claiming fewer or more rounds than this are treated as unusable, not tried. */
const PBKDF2_ITERATIONS_MIN = 1;
const PBKDF2_ITERATIONS_MAX = 10_000_000;

const LOCAL_SYMBOLS = '!@#$%^&*()_+-=[]{};:,.?';
const LOCAL_ALLOWED_RE = new RegExp(`^[A-Za-z0-9${LOCAL_SYMBOLS.replace(/[\]\\^-]/g, '\\$&')}]*$`);

/**
 * Checks a new password; returns the first broken rule's message or null.
 * Lengths count characters (code points), not UTF-16 units.
 */
export function passwordRuleError(password: string, kind: PasswordKind): string | null {
  const length = Array.from(password).length;
  const max = kind === 'cloud' ? 64 : 20;
  if (length < 8 || length > max) return kind === 'cloud' ? '密码需为 8–64 位' : '密码需为 8–20 位';
  if (kind === 'cloud') return null;
  if (!LOCAL_ALLOWED_RE.test(password)) return '密码只能用字母、数字和常见符号';
  if (!/[A-Za-z]/.test(password) || !/[0-9]/.test(password)) return '密码需同时包含字母和数字（符号可选）';
  return null;
}

export interface CryptoSource {
  /** Web Crypto's subtle interface. */
  subtle: SubtleCrypto;
  /** Fills the array with random bytes. */
  getRandomValues<T extends Uint8Array>(array: T): T;
}

export interface HashOptions {
  /** Rounds of new hashes; tests lower it. */
  iterations?: number;
  crypto?: CryptoSource;
}

function defaultCrypto(): CryptoSource {
  const c = globalThis.crypto;
  if (!c || !c.subtle) throw new Error('本机环境不支持加密运算');
  return c as CryptoSource;
}

export function toHex(bytes: Uint8Array): string {
  let out = '';
  for (const b of bytes) out += b.toString(16).padStart(2, '0');
  return out;
}

const utf8 = new TextEncoder();

async function pbkdf2Hex(secret: string, salt: string, iterations: number, crypto: CryptoSource): Promise<string> {
  const key = await crypto.subtle.importKey('raw', utf8.encode(secret), 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: utf8.encode(salt), iterations },
    key,
    256,
  );
  return toHex(new Uint8Array(bits));
}

export async function sha256Hex(text: string, crypto: CryptoSource = defaultCrypto()): Promise<string> {
  return toHex(new Uint8Array(await crypto.subtle.digest('SHA-256', utf8.encode(text))));
}

/** 16 random bytes as 32 lower-case hex digits. */
export function newSalt(crypto: CryptoSource = defaultCrypto()): string {
  return toHex(crypto.getRandomValues(new Uint8Array(16)));
}

/** "pbkdf2-sha256:<rounds>:" followed by the 64 hex digits of the derived key. */
export async function hashSecret(secret: string, salt: string, options: HashOptions = {}): Promise<string> {
  const iterations = options.iterations ?? PBKDF2_ITERATIONS;
  const hex = await pbkdf2Hex(secret, salt, iterations, options.crypto ?? defaultCrypto());
  return `pbkdf2-sha256:${iterations}:${hex}`;
}

export function isPbkdf2Hash(hash: unknown): hash is string {
  return typeof hash === 'string' && PBKDF2_PREFIX_RE.test(hash);
}

/** True when the stored hash carries the rounds new hashes use. */
export function isCurrentHash(hash: unknown, options: HashOptions = {}): boolean {
  const m = typeof hash === 'string' ? PBKDF2_PREFIX_RE.exec(hash) : null;
  return !!m && Number(m[1]) === (options.iterations ?? PBKDF2_ITERATIONS);
}

function sameText(a: string, b: string): boolean {
  if (a.length !== b.length) return false;
  let diff = 0;
  for (let i = 0; i < a.length; i += 1) diff |= a.charCodeAt(i) ^ b.charCodeAt(i);
  return diff === 0;
}

/**
 * Compares a secret with a stored hash: PBKDF2 hashes with the rounds they name,
 * other 64-digit hashes as the old salted SHA-256 of salt + ":" + secret.
 */
export async function verifySecret(secret: string, salt: string, hash: string, options: HashOptions = {}): Promise<boolean> {
  const crypto = options.crypto ?? defaultCrypto();
  const m = PBKDF2_PREFIX_RE.exec(hash);
  if (m) {
    const iterations = Number(m[1]);
    if (iterations < PBKDF2_ITERATIONS_MIN || iterations > PBKDF2_ITERATIONS_MAX) return false;
    return sameText(await pbkdf2Hex(secret, salt, iterations, crypto), m[2]);
  }
  if (hash.startsWith('pbkdf2-')) return false;
  return sameText(await sha256Hex(`${salt}:${secret}`, crypto), hash.toLowerCase());
}

/** 16 random bytes as 32 upper-case hex digits in eight groups of four joined by "-". */
export function newRecoveryCode(crypto: CryptoSource = defaultCrypto()): string {
  const hex = toHex(crypto.getRandomValues(new Uint8Array(16))).toUpperCase();
  return hex.match(/.{4}/g)!.join('-');
}

/** Keeps only the hex digits of a typed code, lower-cased. */
export function normaliseRecoveryCode(code: string): string {
  return String(code ?? '').replace(/[^0-9a-fA-F]/g, '').toLowerCase();
}

import { createHash } from 'node:crypto';
import {
  PBKDF2_ITERATIONS,
  hashSecret,
  newRecoveryCode,
  newSalt,
  normaliseRecoveryCode,
  passwordRuleError,
  verifySecret,
} from './password';

describe('password rules', () => {
  it.each([
    ['abc1234', 'local', '密码需为 8–20 位'],
    ['abcd1234', 'local', null],
    ['a1'.repeat(10), 'local', null],
    ['a1'.repeat(10) + 'x', 'local', '密码需为 8–20 位'],
    ['abcdefgh', 'local', '密码需同时包含字母和数字（符号可选）'],
    ['12345678', 'local', '密码需同时包含字母和数字（符号可选）'],
    ['abcd 1234', 'local', '密码只能用字母、数字和常见符号'],
    ['abcd1234中', 'local', '密码只能用字母、数字和常见符号'],
    ['ab1!@#$%^&*()_+-=[]{', 'local', null],
    ['ab1};:,.?', 'local', null],
    ['ab1<>~"x', 'local', '密码只能用字母、数字和常见符号'],
    // the character rule comes before the letters-and-digits rule
    ['abcdefg ', 'local', '密码只能用字母、数字和常见符号'],
    ['x'.repeat(64), 'cloud', null],
    ['x'.repeat(65), 'cloud', '密码需为 8–64 位'],
    ['中文 空格 都行呢', 'cloud', null],
    ['short', 'cloud', '密码需为 8–64 位'],
  ] as const)('%j (%s) → %s', (password, kind, expected) => {
    expect(passwordRuleError(password, kind)).toBe(expected);
  });
});

describe('hashing', () => {
  const fast = { iterations: 1000 };

  it('hashes with the default rounds and the known PBKDF2 result', async () => {
    // Reference vector computed independently with Node's pbkdf2 for the same inputs.
    const { pbkdf2Sync } = await import('node:crypto');
    const salt = '0123456789abcdef0123456789abcdef';
    const expected = pbkdf2Sync('abcd1234', salt, PBKDF2_ITERATIONS, 32, 'sha256').toString('hex');
    const started = Date.now();
    const hash = await hashSecret('abcd1234', salt);
    const elapsed = Date.now() - started;
    expect(hash).toBe(`pbkdf2-sha256:600000:${expected}`);
    expect(await verifySecret('abcd1234', salt, hash)).toBe(true);
    expect(elapsed).toBeGreaterThan(0);
  }, 20_000);

  it.each([
    ['right password', 'abcd1234', true],
    ['wrong password', 'abcd1235', false],
  ])('verifies a PBKDF2 hash: %s', async (_label, typed, expected) => {
    const salt = newSalt();
    const hash = await hashSecret('abcd1234', salt, fast);
    expect(hash).toMatch(/^pbkdf2-sha256:1000:[0-9a-f]{64}$/);
    expect(await verifySecret(typed, salt, hash, fast)).toBe(expected);
  });

  it('verifies the old salted SHA-256 hashes', async () => {
    const salt = 'aa'.repeat(16);
    const legacy = createHash('sha256').update(`${salt}:hunter22a`).digest('hex');
    expect(await verifySecret('hunter22a', salt, legacy)).toBe(true);
    expect(await verifySecret('hunter22b', salt, legacy)).toBe(false);
  });

  // A stand-in for Web Crypto that counts derivations and derives 32 zero
  // bytes at once, so a hash of zeros "matches" whatever it is asked.
  function countingCrypto() {
    const calls: number[] = [];
    const subtle = {
      importKey: async () => ({}),
      deriveBits: async (params: Pbkdf2Params) => {
        calls.push(params.iterations);
        return new ArrayBuffer(32);
      },
    } as unknown as SubtleCrypto;
    return { calls, crypto: { subtle, getRandomValues: <T extends Uint8Array>(a: T) => a } };
  }

  it.each([
    ['no rounds', 0, false, []],
    ['one round', 1, true, [1]],
    ['the most rounds a hash may claim', 10_000_000, true, [10_000_000]],
    ['one round too many', 10_000_001, false, []],
    ['absurdly many rounds', 99_999_999, false, []],
  ])('checks the round count before deriving: %s', async (_label, rounds, verifies, derived) => {
    const { calls, crypto } = countingCrypto();
    expect(await verifySecret('x', 's', `pbkdf2-sha256:${rounds}:${'0'.repeat(64)}`, { crypto })).toBe(verifies);
    expect(calls).toEqual(derived);
  });

  it('refuses malformed PBKDF2 hashes without deriving', async () => {
    const { calls, crypto } = countingCrypto();
    for (const hash of ['pbkdf2-sha256:1000:short', 'pbkdf2-sha256:123456789:' + '0'.repeat(64), 'pbkdf2-sha1:1000:' + '0'.repeat(64)]) {
      expect(await verifySecret('x', 's', hash, { crypto })).toBe(false);
    }
    expect(calls).toEqual([]);
  });

  it('makes salts of 32 lower-case hex digits', () => {
    expect(newSalt()).toMatch(/^[0-9a-f]{32}$/);
    expect(newSalt()).not.toBe(newSalt());
  });
});

describe('recovery codes', () => {
  it('are eight groups of four upper-case hex digits', () => {
    const code = newRecoveryCode();
    expect(code).toMatch(/^[0-9A-F]{4}(-[0-9A-F]{4}){7}$/);
    expect(code).toHaveLength(39);
  });

  it.each([
    ['ABCD-EF01-2345-6789-ABCD-EF01-2345-6789', 'abcdef0123456789abcdef0123456789'],
    [' abcd ef01 2345 6789 abcd ef01 2345 6789 ', 'abcdef0123456789abcdef0123456789'],
    ['xyz-12', '12'],
  ])('normalise %j', (typed, expected) => {
    expect(normaliseRecoveryCode(typed)).toBe(expected);
  });
});

import { AVATAR_CHOICES, avatarImage, joystickDirection, moveAvatar } from './avatars';
import { normaliseSilhouetteIndex, scanNumberForName, scanReadout } from './scan';

// FNV-1a reference values computed by hand-written 32-bit arithmetic in another language.
function referenceFnv(text: string): number {
  let h = BigInt(2166136261);
  for (const unit of Array.from({ length: text.length }, (_v, i) => text.charCodeAt(i))) {
    h ^= BigInt(unit);
    h = (h * BigInt(16777619)) % BigInt(2 ** 32);
  }
  return Number(h % BigInt(1025)) + 1;
}

describe('scan number', () => {
  it.each(['ash123', 'Misty01', '训练家', 'a', 'zzzzzzzzzz'])('%j matches the reference hash', (name) => {
    expect(scanNumberForName(name)).toBe(referenceFnv(name.trim().toLowerCase()));
  });

  it('is stable, ignores case and surrounding spaces, and is 0 for an empty name', () => {
    expect(scanNumberForName('  ASH123 ')).toBe(scanNumberForName('ash123'));
    expect(scanNumberForName('   ')).toBe(0);
    // FNV-1a of "a" is 0xe40c292c = 3826002220; mod 1025 = 95
    expect(scanNumberForName("a")).toBe(96);
  });

  it.each([
    [0, '#---  /  --------'],
    [25, '#0025  /  皮卡丘  ·  PIKACHU'],
    [26, '#0026  /  --------'],
  ])('read-out of %s', (n, text) => {
    expect(scanReadout(n, normaliseSilhouetteIndex({ 25: { en: 'Pikachu', zh: '皮卡丘' }, 9999: { en: 'x', zh: 'y' } }))).toBe(text);
  });
});

describe('avatar picker', () => {
  it('uses box sprites by four-digit number', () => {
    expect(avatarImage('pikachu')).toBe('./assets/box_sprites/regular/0025.png');
    expect(avatarImage('unknown-key')).toBe('./assets/box_sprites/regular/0025.png');
  });

  it.each([
    [0, 'left', 31],
    [31, 'right', 0],
    [2, 'down', 10],
    [26, 'down', 2],
    [2, 'up', 26],
    [10, 'up', 2],
  ] as const)('from %s going %s lands on %s', (from, direction, to) => {
    expect(AVATAR_CHOICES).toHaveLength(32);
    expect(moveAvatar(from, direction)).toBe(to);
  });

  it.each([
    [5, 3, null],
    [11, 3, 'right'],
    [-12, 4, 'left'],
    [3, 14, 'down'],
    [2, -16, 'up'],
  ])('joystick %s,%s → %s', (dx, dy, dir) => {
    expect(joystickDirection(dx, dy)).toBe(dir);
  });
});

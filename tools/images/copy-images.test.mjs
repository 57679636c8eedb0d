// The copy step on a small fixture package and manifest.
import { describe, it, expect } from 'vitest';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { copyImages } from './copy-images.mjs';

function fixture(entries) {
  const dir = mkdtempSync(join(tmpdir(), 'carvelle-img-'));
  const pkg = join(dir, 'pkg');
  mkdirSync(join(pkg, 'pokemon-gen8/regular'), { recursive: true });
  mkdirSync(join(pkg, 'items/ball'), { recursive: true });
  writeFileSync(join(pkg, 'pokemon-gen8/regular/pikachu.png'), 'pika');
  writeFileSync(join(pkg, 'items/ball/poke.png'), 'ball');
  const manifestPath = join(dir, 'manifest.json');
  writeFileSync(manifestPath, JSON.stringify({ files: entries }));
  return { out: join(dir, 'out'), pkg, manifestPath };
}

describe('copyImages', () => {
  it('copies each package file to its asset name, once per target', async () => {
    const f = fixture([
      ['box_sprites/regular/0025.png', 'pokemon-gen8/regular/pikachu.png'],
      ['images/025_pikachu_sprite.png', 'pokemon-gen8/regular/pikachu.png'],
      ['balls/001_e7b2bee781b5e79083.png', 'items/ball/poke.png'],
    ]);
    expect(await copyImages(f.out, { manifestPath: f.manifestPath, packageDir: f.pkg })).toBe(3);
    expect(readFileSync(join(f.out, 'assets/box_sprites/regular/0025.png'), 'utf8')).toBe('pika');
    expect(readFileSync(join(f.out, 'assets/images/025_pikachu_sprite.png'), 'utf8')).toBe('pika');
    expect(readFileSync(join(f.out, 'assets/balls/001_e7b2bee781b5e79083.png'), 'utf8')).toBe('ball');
  });

  it('fails with the missing files named when the package lacks one', async () => {
    const f = fixture([['balls/002_x.png', 'items/ball/great.png']]);
    await expect(copyImages(f.out, { manifestPath: f.manifestPath, packageDir: f.pkg })).rejects.toThrow(/items\/ball\/great\.png/);
  });

  it('refuses entries that climb out of their folders', async () => {
    const f = fixture([['../../escape.png', 'items/ball/poke.png']]);
    await expect(copyImages(f.out, { manifestPath: f.manifestPath, packageDir: f.pkg })).rejects.toThrow(/leaves its folder/);
    expect(existsSync(join(f.out, '..', 'escape.png'))).toBe(false);
  });

  it('copies the real manifest from the installed package', async () => {
    const out = mkdtempSync(join(tmpdir(), 'carvelle-assets-'));
    const n = await copyImages(out);
    expect(n).toBeGreaterThan(4000);
    expect(existsSync(join(out, 'assets/box_sprites/shiny/0025.png'))).toBe(true);
  }, 60_000);
});

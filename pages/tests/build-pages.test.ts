import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const ROOT = resolve(__dirname, '../..');
const dirs: string[] = [];

function build(): string {
  const out = mkdtempSync(join(tmpdir(), 'carvelle-pages-'));
  dirs.push(out);
  execFileSync(process.execPath, [join(ROOT, 'tools/build-pages.mjs'), '--out', out], { cwd: ROOT, stdio: 'pipe' });
  return out;
}

afterAll(() => dirs.forEach((dir) => rmSync(dir, { recursive: true, force: true })));

describe('page bundle', () => {
  let out = '';
  beforeAll(() => {
    out = build();
  }, 60000);

  it('writes the pages, the bundle, the style sheet and the datasets', () => {
    for (const file of ['index.html', 'ball.html', 'assets/main.js', 'assets/app.css', 'data/pokedex/pokedex_index.json']) {
      expect(existsSync(join(out, file)), file).toBe(true);
    }
    const main = readFileSync(join(out, 'assets/main.js'), 'utf8');
    expect(main).not.toMatch(/sourceMappingURL/);
    expect(main).not.toContain('The view registry and switchView');
  });

  it('concatenates the style sheets in name order', () => {
    const css = readFileSync(join(out, 'assets/app.css'), 'utf8');
    const order = Array.from(css.matchAll(/^\/\* (\d\d-[\w-]+\.css) \*\/$/gm)).map((m) => m[1]);
    const sheets = readdirSync(join(ROOT, 'pages/src/styles')).filter((name) => /^\d\d-[\w-]+\.css$/.test(name)).sort();
    expect(order).toEqual(sheets);
  });

  it('lists the hash of every inline script', () => {
    const hashes = JSON.parse(readFileSync(join(out, 'csp-hashes.json'), 'utf8'));
    const html = readFileSync(join(out, 'index.html'), 'utf8');
    const inline = Array.from(html.matchAll(/<script>([\s\S]*?)<\/script>/g)).map((m) => `'sha256-${createHash('sha256').update(m[1]).digest('base64')}'`);
    expect(inline).toHaveLength(1);
    expect(hashes['index.html']).toEqual(inline);
    expect(hashes['ball.html']).toEqual([]);
  });

  it('bundles every font the page preloads or names in a font face, the npm ones with their licence', () => {
    const html = readFileSync(join(out, 'index.html'), 'utf8');
    const preloaded = Array.from(html.matchAll(/<link rel="preload" href="\.\/(assets\/fonts\/[^"]+)" as="font"/g)).map((m) => m[1]);
    expect(preloaded).toEqual(['assets/fonts/unifont.otf', 'assets/fonts/press-start-2p-latin.woff2', 'assets/fonts/vt323-latin.woff2']);
    const css = readFileSync(join(out, 'assets/app.css'), 'utf8');
    const faces = Array.from(css.matchAll(/src: url\("(fonts\/[^"]+)"\)/g)).map((m) => `assets/${m[1]}`);
    expect([...faces].sort()).toEqual([...preloaded].sort());
    for (const file of [...preloaded, 'assets/fonts/press-start-2p-OFL.txt', 'assets/fonts/vt323-OFL.txt']) {
      expect(existsSync(join(out, file)), file).toBe(true);
    }
    expect(readFileSync(join(out, 'assets/fonts/vt323-OFL.txt'), 'utf8')).toContain('SIL Open Font License');
  });

  it('builds the same bytes twice', () => {
    const again = build();
    for (const file of ['assets/main.js', 'assets/app.css', 'csp-hashes.json']) {
      expect(readFileSync(join(again, file)).equals(readFileSync(join(out, file))), file).toBe(true);
    }
    expect(readdirSync(join(again, 'assets/chunks')).sort()).toEqual(readdirSync(join(out, 'assets/chunks')).sort());
  }, 60000);
});

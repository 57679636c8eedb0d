// Bundles the pages into one folder that the host packs into its archive:
//   index.html, ball.html              copied as written
//   assets/main.js (+ ball.js)         ES modules, minified, lazily loaded chunks in assets/chunks/
//   assets/app.css                     pages/src/styles/*.css concatenated in name order
//   assets/…                           pages/assets/ copied, the bundled pixel font, the sprites
//   data/…                             pages/data/ copied
//   csp-hashes.json                    { "index.html": ["'sha256-…'"] } for the inline scripts
// build-settings.json reaches the page code as __CARVELLE_SETTINGS__.
// Usage: node tools/build-pages.mjs [--out DIR] [--dev]   (default DIR: build/pages)
// The output depends only on the inputs: no time stamps, stable names and order.
import { createHash } from 'node:crypto';
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import * as esbuild from 'esbuild';
import { projectVersion } from './project-version.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const PAGES = join(ROOT, 'pages');
const HTML_PAGES = ['index.html', 'ball.html'];

// The pixel font is Debian's GNU Unifont (fonts-unifont); a copy under
// pages/assets/fonts/ wins when present.
const PIXEL_FONT_CANDIDATES = [
  join(PAGES, 'assets', 'fonts', 'unifont.otf'),
  '/usr/share/fonts/opentype/unifont/unifont.otf',
  '/usr/share/fonts/truetype/unifont/unifont.ttf',
];

// The Latin pixel fonts come from their npm packages (SIL Open Font License 1.1);
// each is copied with its licence. A missing package leaves the page on its
// fallback fonts and says so.
export const LATIN_PIXEL_FONTS = [
  { pkg: '@fontsource/press-start-2p', file: 'press-start-2p-latin-400-normal.woff2', out: 'press-start-2p-latin.woff2', license: 'press-start-2p-OFL.txt' },
  { pkg: '@fontsource/vt323', file: 'vt323-latin-400-normal.woff2', out: 'vt323-latin.woff2', license: 'vt323-OFL.txt' },
];

function copyLatinPixelFonts(out, root = ROOT) {
  for (const font of LATIN_PIXEL_FONTS) {
    const dir = join(root, 'node_modules', ...font.pkg.split('/'));
    const source = join(dir, 'files', font.file);
    if (!existsSync(source)) {
      console.warn(`[build-pages] 没有找到字体 ${font.pkg}（npm 开发依赖），页面将使用后备字体`);
      continue;
    }
    mkdirSync(join(out, 'assets', 'fonts'), { recursive: true });
    cpSync(source, join(out, 'assets', 'fonts', font.out));
    if (existsSync(join(dir, 'LICENSE'))) cpSync(join(dir, 'LICENSE'), join(out, 'assets', 'fonts', font.license));
  }
}

function parseArgs(argv) {
  const options = { out: 'build/pages', dev: false };
  for (let i = 0; i < argv.length; i += 1) {
    if (argv[i] === '--out' && argv[i + 1]) options.out = argv[++i];
    else if (argv[i] === '--dev') options.dev = true;
  }
  return { out: resolve(options.out), dev: options.dev };
}

/** sha256 sources of every inline script of an HTML text, in document order. */
export function inlineScriptHashes(html) {
  const hashes = [];
  const pattern = /<script\b([^>]*)>([\s\S]*?)<\/script\s*>/gi;
  for (const match of html.matchAll(pattern)) {
    if (/\bsrc\s*=/i.test(match[1])) continue;
    const digest = createHash('sha256').update(match[2], 'utf8').digest('base64');
    hashes.push(`'sha256-${digest}'`);
  }
  return hashes;
}

function cleanOutput(out) {
  for (const name of [...HTML_PAGES, 'assets', 'data', 'csp-hashes.json']) {
    rmSync(join(out, name), { recursive: true, force: true });
  }
  mkdirSync(join(out, 'assets'), { recursive: true });
}

/**
 * The values the sources read as globals: the release version (from the root
 * CMakeLists.txt, as the host and the package have it) and build-settings.json.
 */
export function bundleDefines(root = ROOT) {
  const settings = JSON.parse(readFileSync(join(root, 'build-settings.json'), 'utf8'));
  return {
    __CARVELLE_VERSION__: JSON.stringify(projectVersion(root)),
    __CARVELLE_SETTINGS__: JSON.stringify(settings),
  };
}

async function bundleScripts(out, dev) {
  const entryPoints = { main: join(PAGES, 'src', 'main.ts') };
  const ballEntry = join(PAGES, 'src', 'ball.ts');
  if (existsSync(ballEntry)) entryPoints.ball = ballEntry;
  const result = await esbuild.build({
    entryPoints,
    outdir: join(out, 'assets'),
    bundle: true,
    splitting: true,
    format: 'esm',
    platform: 'browser',
    target: ['es2022'],
    chunkNames: 'chunks/[name]-[hash]',
    entryNames: '[name]',
    minify: !dev,
    sourcemap: dev ? 'inline' : false,
    legalComments: 'none',
    charset: 'utf8',
    metafile: true,
    define: bundleDefines(),
    logLevel: 'warning',
  });
  return result.metafile;
}

function bundleStyles(out) {
  const dir = join(PAGES, 'src', 'styles');
  const sheets = existsSync(dir)
    ? readdirSync(dir).filter((name) => /^\d\d-[\w-]+\.css$/.test(name)).sort()
    : [];
  const text = sheets
    .map((name) => `/* ${name} */\n${readFileSync(join(dir, name), 'utf8').trim()}\n`)
    .join('\n');
  writeFileSync(join(out, 'assets', 'app.css'), text);
  return sheets.length;
}

function copyStatic(out) {
  for (const name of HTML_PAGES) {
    if (existsSync(join(PAGES, name))) cpSync(join(PAGES, name), join(out, name));
  }
  if (existsSync(join(PAGES, 'assets'))) cpSync(join(PAGES, 'assets'), join(out, 'assets'), { recursive: true });
  if (existsSync(join(PAGES, 'data'))) cpSync(join(PAGES, 'data'), join(out, 'data'), { recursive: true });
  const font = PIXEL_FONT_CANDIDATES.find((path) => existsSync(path));
  const target = join(out, 'assets', 'fonts', 'unifont.otf');
  if (font && !existsSync(target)) {
    mkdirSync(dirname(target), { recursive: true });
    cpSync(font, target);
  }
  if (!font) console.warn('[build-pages] 没有找到像素字体 unifont.otf（fonts-unifont），页面将使用系统字体');
  copyLatinPixelFonts(out);
}

async function copySprites(out) {
  const script = join(ROOT, 'tools', 'images', 'copy-images.mjs');
  if (!existsSync(script)) return;
  const module = await import(pathToFileURL(script).href);
  if (typeof module.copyImages === 'function') await module.copyImages(out);
}

function writeCspHashes(out) {
  const hashes = {};
  for (const name of HTML_PAGES) {
    const path = join(out, name);
    if (existsSync(path)) hashes[name] = inlineScriptHashes(readFileSync(path, 'utf8'));
  }
  writeFileSync(join(out, 'csp-hashes.json'), `${JSON.stringify(hashes, null, 2)}\n`);
}

async function main() {
  const { out, dev } = parseArgs(process.argv.slice(2));
  const started = performance.now();
  cleanOutput(out);
  copyStatic(out);
  const metafile = await bundleScripts(out, dev);
  const sheets = bundleStyles(out);
  await copySprites(out);
  writeCspHashes(out);
  const mainBytes = metafile.outputs[join('assets', 'main.js')]?.bytes
    ?? Object.entries(metafile.outputs).find(([path]) => path.endsWith('assets/main.js'))?.[1].bytes ?? 0;
  const ms = Math.round(performance.now() - started);
  console.log(`[build-pages] ${out}: main.js ${(mainBytes / 1024).toFixed(1)} KB, ${sheets} 个样式表, ${ms} ms`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((error) => {
    console.error('[build-pages] 构建失败：', error?.message ?? error);
    process.exit(1);
  });
}

// Takes the screenshots of tests/browser/screenshots.sh on the display it
// was started on: every target of lib/visual-targets.mjs in each theme of
// SHOT_THEMES, named SIZE/THEME/TARGET.png, as the X screen shows it (every
// window of the application); with --index, writes index.html over what the
// folder holds.
import { mkdirSync, readdirSync, existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeHome } from './lib/app.mjs';
import { launchLoggedIn, reloadPage, logIn, parkPointer } from './lib/app-steps.mjs';
import { grabScreen } from './lib/screen-grab.mjs';
import { TARGETS, chooseTheme, closeEverything, seedCollection } from './lib/visual-targets.mjs';

const [out, size] = process.argv.slice(2);
const themes = (process.env.SHOT_THEMES || 'red black').split(/\s+/).filter(Boolean);
const only = (process.env.SHOT_ONLY || '').split(',').filter(Boolean);

const withDeadline = (promise, ms, what) => Promise.race([promise,
  new Promise((_, reject) => setTimeout(() => reject(new Error(`${what} took over ${ms} ms`)), ms).unref())]);

function writeIndex() {
  const sizes = readdirSync(out).filter((d) => /^\d+x\d+$/.test(d)).sort().reverse();
  const rows = [];
  for (const s of sizes) {
    for (const theme of readdirSync(join(out, s)).sort()) {
      const shots = readdirSync(join(out, s, theme)).filter((f) => f.endsWith('.png')).sort();
      rows.push(`<h2>${s} · ${theme}</h2><div class="grid">${shots.map((f) => {
        const href = `${s}/${theme}/${f}`;
        return `<figure><a href="${href}"><img src="${href}" loading="lazy" alt=""></a><figcaption>${f.slice(0, -4)}</figcaption></figure>`;
      }).join('')}</div>`);
    }
  }
  writeFileSync(join(out, 'index.html'), `<!doctype html><meta charset="utf-8"><title>卡维尔 screenshots</title>
<style>body{font:14px sans-serif;margin:16px;background:#222;color:#eee}.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(320px,1fr));gap:12px}
figure{margin:0}img{width:100%;border:1px solid #555}figcaption{padding:4px 0}a{color:inherit}</style>
<h1>卡维尔 · every screen</h1>${rows.join('\n')}`);
}

async function main() {
  if (size === '--index') return writeIndex();
  const home = makeHome();
  const app = await launchLoggedIn(home);
  try {
    await seedCollection(app);
    await reloadPage(app);
    await logIn(app);
    // The pointer in the corner: no hover look or tooltip in the pictures.
    await parkPointer(app);
    for (const theme of themes) {
      await chooseTheme(app, theme);
      const dir = join(out, size, theme);
      mkdirSync(dir, { recursive: true });
      for (const target of TARGETS) {
        if (only.length && !only.includes(target.name)) continue;
        try {
          await withDeadline(target.open(app), 60000, target.name);
          // The X screen, not WebKitWebDriver's screenshot: that one can wait forever (see lib/screen-grab.mjs).
          writeFileSync(join(dir, `${target.name}.png`), grabScreen());
          console.log(`[shots] ${size} ${theme} ${target.name}`);
        } catch (error) {
          console.log(`[shots] ${size} ${theme} ${target.name} FAILED: ${error.message.split('\n')[0]}`);
        }
        await withDeadline(target.leave?.(app) ?? Promise.resolve(), 60000, `${target.name} leave`)
          .catch((error) => console.log(`[shots] ${size} ${theme} ${target.name} leave FAILED: ${error.message.split('\n')[0]}`));
      }
      await closeEverything(app);
    }
  } finally {
    await app.stop();
    home.remove();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });

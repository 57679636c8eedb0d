// Placeholder bundle step: copies the static pages and datasets into the output
// folder. Replaced by the real esbuild bundler.
import { cpSync, mkdirSync, existsSync } from 'node:fs';
import { resolve } from 'node:path';

const args = process.argv.slice(2);
const outIndex = args.indexOf('--out');
const out = resolve(outIndex >= 0 ? args[outIndex + 1] : 'build/pages');
mkdirSync(out, { recursive: true });
for (const name of ['index.html', 'ball.html']) {
  if (existsSync(`pages/${name}`)) cpSync(`pages/${name}`, `${out}/${name}`);
}
if (existsSync('pages/data')) cpSync('pages/data', `${out}/data`, { recursive: true });

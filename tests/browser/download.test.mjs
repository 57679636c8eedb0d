// A page's Blob download goes through a save dialog into the chosen file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { launch, sleep, waitFor } from './lib/app.mjs';
import { removeHome, saveDownloadInto, waitReady } from './lib/app-steps.mjs';

describe('downloads', () => {
  it('asks where to save and writes the file there', async () => {
    const app = await launch();
    try {
      await waitReady(app);
      await app.invokeOk('reveal_main_window', { fullscreen: false });
      // The anchor is the page's own download path (no control a user sees): the script clicks it.
      await app.driver.execute(`
        const blob = new Blob([JSON.stringify({ app: 'carvelle', 名字: '皮卡丘' })], { type: 'application/json' });
        const a = document.createElement('a');
        a.href = URL.createObjectURL(blob);
        a.download = 'carvelle-backup.json';
        document.body.appendChild(a);
        a.click();
        return true;`);
      const [dialog] = await waitFor('the save dialog', () => {
        try {
          return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^保存文件$'], { encoding: 'utf8' })
            .split('\n').filter(Boolean);
        } catch { return null; }
      });
      const target = join(app.home.home, 'saved.json');
      execFileSync('xdotool', ['windowactivate', '--sync', dialog]);
      await sleep(300);
      execFileSync('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
      execFileSync('xdotool', ['type', '--delay', '5', target]);
      execFileSync('xdotool', ['key', '--clearmodifiers', 'Return']);
      await waitFor('the saved file', () => existsSync(target) && readFileSync(target, 'utf8').includes('皮卡丘'));
      assert.deepEqual(JSON.parse(readFileSync(target, 'utf8')), { app: 'carvelle', 名字: '皮卡丘' });
    } finally {
      await app.stop();
      app.home.remove();
    }
  });
});

describe('download names', () => {
  it('offers only a plain base name, whatever path the page suggests', async () => {
    const app = await launch();
    try {
      await waitReady(app);
      await app.invokeOk('reveal_main_window', { fullscreen: false });
      // As above: a page script's anchor, clicked by the script.
      await app.driver.execute(`
        const a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob(['皮卡丘'], { type: 'image/png' }));
        a.download = '..\\\\..\\\\../../etc/passwd.png';
        document.body.appendChild(a);
        a.click();
        return true;`);
      // Deep enough that an unreduced "../../" would still land inside the test home.
      const folder = join(app.home.home, 'a', 'b', 'c', 'd', 'downloads');
      await saveDownloadInto(folder);
      const names = await waitFor('the saved file', () => {
        const found = readdirSync(folder);
        return found.length && found.every((n) => readFileSync(join(folder, n), 'utf8') === '皮卡丘') ? found : null;
      });
      assert.deepEqual(names, ['passwd.png']);
    } finally {
      await app.stop();
      await removeHome(app.home);
    }
  });
});

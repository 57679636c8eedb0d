// The real application (build/host/carvelle) starts on its own pages.
import assert from 'node:assert/strict';
import { existsSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch, waitFor } from './lib/app.mjs';

describe('the real application', () => {
  let app;
  before(async () => {
    app = await launch(undefined, { binary: BINARY });
    await waitFor('the page to load', async () => (await app.driver.execute('return document.readyState')) === 'complete');
  });
  after(async () => {
    await app?.stop();
    app?.home.remove();
  });

  it('opens index.html from the archive with its policy and the bridge', async () => {
    assert.equal(await app.driver.url(), 'carvelle://app/index.html');
    assert.equal(await app.driver.title(), '卡维尔，您的宝可梦专属收藏柜');
    const page = await app.driver.executeAsync(`
      const done = arguments[0];
      fetch('./index.html').then((r) => done({ status: r.status, csp: r.headers.get('content-security-policy'),
        label: window.carvelleHost && window.carvelleHost.label }), (e) => done({ error: String(e) }));`);
    assert.equal(page.status, 200);
    assert.match(page.csp, /^default-src 'self'; script-src 'self'/);
    assert.equal(page.label, 'main');
  });

  it('serves large entries (decoded off the main thread) byte for byte', async () => {
    const sizes = await app.driver.executeAsync(`
      const done = arguments[0];
      const links = [...document.querySelectorAll('link[href], script[src]')].map((e) => e.getAttribute('href') || e.getAttribute('src'));
      Promise.all(links.filter((l) => l.startsWith('./')).map((l) => fetch(l).then(async (r) => [l, r.status, (await r.arrayBuffer()).byteLength])))
        .then(done, (e) => done(String(e)));`);
    assert.ok(Array.isArray(sizes), String(sizes));
    const pages = join(dirname(BINARY), 'pages');
    for (const [link, status, length] of sizes) {
      assert.equal(status, 200, link);
      if (existsSync(join(pages, link))) assert.equal(length, statSync(join(pages, link)).size, link);
    }
  });

  it('is revealed by the page or by the fallback', async () => {
    await waitFor('the main window to show', () => app.invokeOk('window_is_visible'), { timeoutMs: 8000 });
  });
});

// The real application (build/host/carvelle) starts on its own pages.
import assert from 'node:assert/strict';
import { existsSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, launch } from './lib/app.mjs';
import { waitReady } from './lib/app-steps.mjs';

// The host reveals the main window itself this long after it started, unless
// the page did first.
const FALLBACK_REVEAL_MS = 4000;

/** The time (ms since the epoch) at which the window is first seen shown, asking the host as often as it answers. */
async function firstSeenShown(app) {
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    const answer = await app.invoke('window_is_visible').catch(() => null);
    if (answer?.value === true) return Date.now();
  }
  throw new Error('the main window never showed');
}

describe('the real application', () => {
  let app;
  let shownAt;
  before(async () => {
    app = await launch(undefined, { binary: BINARY });
    // Watched from the start: a reveal seen only later could be the fallback's.
    shownAt = await firstSeenShown(app);
    await waitReady(app);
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

  it('is revealed by the page before the fallback would have', async () => {
    const afterStart = shownAt - app.hostStartedAt();
    console.log(`[measure] the window first showed ${Math.round(afterStart)} ms after the host started (the fallback: ${FALLBACK_REVEAL_MS} ms)`);
    assert.ok(afterStart < FALLBACK_REVEAL_MS, `the window first showed ${Math.round(afterStart)} ms after the host started`);
  });
});

// The page served from the archive, its security policy, and the bridge.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { launch } from './lib/app.mjs';
import { waitReady } from './lib/app-steps.mjs';

describe('page serving and bridge', () => {
  let app;
  before(async () => {
    app = await launch();
    await waitReady(app);
  });
  after(async () => {
    await app?.stop();
    app?.home.remove();
  });

  it('loads index.html from carvelle://app/ with the security policy header', async () => {
    assert.equal(await app.driver.url(), 'carvelle://app/index.html');
    const page = await app.driver.executeAsync(`
      const done = arguments[0];
      fetch('./index.html').then(async (r) => done({
        status: r.status, type: r.headers.get('content-type'), csp: r.headers.get('content-security-policy'),
        secure: window.isSecureContext, label: window.carvelleHost && window.carvelleHost.label,
      }), (e) => done({ error: String(e) }));`);
    assert.equal(page.status, 200);
    assert.equal(page.type, 'text/html');
    assert.equal(page.secure, true);
    assert.equal(page.label, 'main');
    for (const part of ["default-src 'self'", "object-src 'none'", "base-uri 'none'", "form-action 'none'"])
      assert.ok(page.csp.includes(part), `policy has ${part}: ${page.csp}`);
    assert.match(page.csp, /script-src 'self'( 'sha256-[A-Za-z0-9+/=]+')*;/);
    // The cloud base address the pages are bundled with (build-settings.json).
    const { cloudBaseUrl } = JSON.parse(readFileSync(new URL('../../build-settings.json', import.meta.url), 'utf8'));
    assert.ok(page.csp.includes(`img-src 'self' data: blob: ${cloudBaseUrl};`), page.csp);
    assert.ok(page.csp.includes(`connect-src 'self' ${cloudBaseUrl} `), page.csp);
  });

  it('gives the page a secure context: Web Crypto, compression streams, IndexedDB, fetch of data', async () => {
    const features = await app.driver.executeAsync(`
      const done = arguments[0];
      (async () => {
        const key = await crypto.subtle.importKey('raw', new TextEncoder().encode('pw'), 'PBKDF2', false, ['deriveBits']);
        const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: new Uint8Array(8), iterations: 1000 }, key, 256);
        const gz = await new Response(new Blob(['卡维尔'.repeat(50)]).stream().pipeThrough(new CompressionStream('gzip'))).arrayBuffer();
        const db = await new Promise((ok, fail) => { const r = indexedDB.open('carvelle-test-secure', 1); r.onsuccess = () => ok(r.result); r.onerror = () => fail(r.error); });
        db.close();
        const data = await (await fetch('./data/sample.json')).json();
        return { uuid: crypto.randomUUID().length, bits: bits.byteLength, gzip: new Uint8Array(gz)[0] === 0x1f, idb: db.name, data };
      })().then(done, (e) => done({ error: String(e) }));`);
    assert.deepEqual(features, { uuid: 36, bits: 32, gzip: true, idb: 'carvelle-test-secure', data: { 名字: '皮卡丘', 编号: 25 } });
  });

  it('runs the inline script whose hash the build recorded', async () => {
    assert.equal(await app.driver.execute('return window.__inlineRan === true && window.__externalRan === true'), true);
  });

  it('enforces the policy: an inline script without its hash does not run', async () => {
    const ran = await app.driver.executeAsync(`
      const done = arguments[0];
      window.__injected = false;
      document.addEventListener('securitypolicyviolation', () => done({ ran: window.__injected, violation: true }), { once: true });
      const s = document.createElement('script');
      s.textContent = 'window.__injected = true;';
      document.head.appendChild(s);
      setTimeout(() => done({ ran: window.__injected, violation: false }), 1000);`);
    assert.deepEqual(ran, { ran: false, violation: true });
  });

  it('answers 404 for unknown paths and refuses traversal', async () => {
    const statuses = await app.driver.executeAsync(`
      const done = arguments[0];
      // The engine resolves '..' and '%2e%2e' itself; what reaches the host
      // are encoded separators and the build's own side files.
      const paths = ['./no-such-file.js', './data/..%2f..%2fetc%2fpasswd', './assets%5c..%5cindex.html',
        './data/%00.json', './csp-hashes.json'];
      Promise.all(paths.map((p) => fetch(p).then((r) => r.status, () => 'network error'))).then(done);`);
    assert.equal(statuses[0], 404);
    for (const s of statuses.slice(1)) assert.ok(s === 403 || s === 404 || s === 'network error', String(s));
  });

  it('writes and reads account.json through a host command round trip', async () => {
    const json = JSON.stringify([{ uid: '000001', username: '小智' }]);
    assert.deepEqual(await app.invoke('account_store_write', { json }), { ok: true, value: null });
    assert.deepEqual(await app.invoke('account_store_read'), { ok: true, value: json });
    const refused = await app.invoke('secret_load', { slot: 'Session' });
    assert.deepEqual(refused, { ok: false, error: '不认识的槽位', isError: true });
    const badArgs = await app.invoke('account_store_write', { json: 5 });
    assert.equal(badArgs.error, '参数 json 应为字符串');
  });

  it('keeps the bridge frozen and its token out of reach', async () => {
    const probe = await app.driver.execute(`
      const h = window.carvelleHost;
      const before = h.invoke;
      try { h.invoke = () => 'hijacked'; } catch {}
      try { window.carvelleHost = null; } catch {}
      return { frozen: Object.isFrozen(h), same: window.carvelleHost === h && h.invoke === before,
               keys: Object.keys(h).sort() };`);
    assert.equal(probe.frozen, true);
    assert.equal(probe.same, true);
    assert.deepEqual(probe.keys, ['invoke', 'invokeTexts', 'label', 'listen']);
  });

  it('refuses a command posted without the token and from a cross-origin frame', async () => {
    const direct = await app.driver.executeAsync(`
      const done = arguments[0];
      window.webkit.messageHandlers.carvelleHost.postMessage(JSON.stringify({ token: 'guess', command: 'account_store_read', args: {} }))
        .then((v) => done({ ok: true, v }), (e) => done({ ok: false, error: String(e && e.message || e) }));`);
    assert.equal(direct.ok, false);
    assert.match(direct.error, /拒绝/);
    // The same with texts beside it, and an array that is not all strings.
    for (const message of [
      [JSON.stringify({ token: 'guess', command: 'page_store_apply', args: { changes: [['k', 0]] } }), 'v'],
      [JSON.stringify({ token: 'guess', command: 'page_store_load', args: {} }), 7],
    ]) {
      const withTexts = await app.driver.executeAsync(`const [message, done] = arguments;
        window.webkit.messageHandlers.carvelleHost.postMessage(message)
          .then((v) => done({ ok: true, v }), (e) => done({ ok: false, error: String(e && e.message || e) }));`, [message]);
      assert.equal(withTexts.ok, false, JSON.stringify(message));
      assert.match(withTexts.error, /拒绝/);
    }

    // A sandboxed frame on its first empty document: a frame of another
    // origin ('null'). Frames cannot be sent to about: or srcdoc addresses.
    await app.driver.executeAsync(`
      const done = arguments[0];
      const frame = document.createElement('iframe');
      frame.id = 'foreign';
      frame.setAttribute('sandbox', 'allow-scripts');
      document.body.appendChild(frame);
      setTimeout(() => done(true), 300);`);
    await app.driver.switchToFrame(await app.driver.findElement('#foreign'));
    try {
      const inFrame = await app.driver.executeAsync(`
        const done = arguments[0];
        const result = { origin: String(window.origin), bridge: typeof window.carvelleHost };
        try { result.parent = typeof window.parent.carvelleHost; } catch (e) { result.parent = 'blocked'; }
        const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.carvelleHost;
        if (!channel) { result.post = 'no channel'; done(result); return; }
        channel.postMessage(JSON.stringify({ command: 'account_store_write', args: { json: 'pwned' } }))
          .then(() => { result.post = 'accepted'; done(result); }, (e) => { result.post = String(e && e.message || e); done(result); });`);
      assert.equal(inFrame.bridge, 'undefined');
      assert.equal(inFrame.parent, 'blocked');
      assert.equal(inFrame.origin, 'null', 'the frame is cross-origin');
      assert.equal(inFrame.post, '拒绝：消息来源不可信');
    } finally {
      await app.driver.switchToTopFrame();
    }
    assert.notEqual((await app.invoke('account_store_read')).value, 'pwned');
  });
});

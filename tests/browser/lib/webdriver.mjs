// A small W3C WebDriver client over fetch: just what our browser tests need.

export class WebDriverError extends Error {
  constructor(status, body, what = '') {
    const value = body && body.value;
    super(`WebDriver ${status} ${what}: ${value && (value.error || '')} ${value && (value.message || '')}`.trim());
    this.status = status;
    this.code = value && value.error;
  }
}

export class WebDriver {
  /** @param {string} base e.g. http://127.0.0.1:4444 */
  constructor(base) {
    this.base = base.replace(/\/$/, '');
    this.sessionId = null;
  }

  async request(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    let parsed = null;
    try { parsed = text ? JSON.parse(text) : null; } catch { parsed = { value: { message: text } }; }
    if (!response.ok) throw new WebDriverError(response.status, parsed, `${method} ${path.replace(/^\/session\/[^/]+/, '')}`);
    return parsed ? parsed.value : null;
  }

  session(path) {
    if (!this.sessionId) throw new Error('no WebDriver session');
    return `/session/${this.sessionId}${path}`;
  }

  async status() { return this.request('GET', '/status'); }

  async newSession(capabilities) {
    const value = await this.request('POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    this.sessionId = value.sessionId;
    return value;
  }

  async deleteSession() {
    if (!this.sessionId) return;
    const id = this.sessionId;
    this.sessionId = null;
    await this.request('DELETE', `/session/${id}`);
  }

  url() { return this.request('GET', this.session('/url')); }
  navigate(url) { return this.request('POST', this.session('/url'), { url }); }
  title() { return this.request('GET', this.session('/title')); }
  execute(script, args = []) { return this.request('POST', this.session('/execute/sync'), { script, args }); }
  executeAsync(script, args = []) { return this.request('POST', this.session('/execute/async'), { script, args }); }
  setTimeouts(timeouts) { return this.request('POST', this.session('/timeouts'), timeouts); }
  findElement(css) {
    return this.request('POST', this.session('/element'), { using: 'css selector', value: css });
  }
  switchToFrame(element) { return this.request('POST', this.session('/frame'), { id: element }); }
  switchToParentFrame() { return this.request('POST', this.session('/frame/parent'), {}); }
  switchToTopFrame() { return this.request('POST', this.session('/frame'), { id: null }); }
  click(element) {
    const id = Object.values(element)[0];
    return this.request('POST', this.session(`/element/${id}/click`), {});
  }
  screenshot() { return this.request('GET', this.session('/screenshot')); }
}

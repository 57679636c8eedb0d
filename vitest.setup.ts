// Node 18 (Debian 12's own Node.js) keeps Web Crypto off the global object; the
// pages expect it there as the web engine provides it.
import { webcrypto } from 'node:crypto';

if (!globalThis.crypto?.subtle) {
  Object.defineProperty(globalThis, 'crypto', { value: webcrypto, configurable: true });
}

// Card keys: version "::" mode "::" target. Goal records may spell the same key
// with "|"; both read as one key.

export interface CounterKeyParts {
  version: string;
  mode: string;
  target: number;
}

export function counterKey(version: string, mode: string, target: number): string {
  return `${version}::${mode}::${target}`;
}

const PART = /^[A-Za-z0-9_]+$/;

export function parseCounterKey(key: unknown): CounterKeyParts | null {
  if (typeof key !== 'string') return null;
  const parts = key.includes('::') ? key.split('::') : key.split('|');
  if (parts.length !== 3) return null;
  const [version, mode, targetText] = parts;
  if (!PART.test(version) || !PART.test(mode)) return null;
  if (!/^-?\d+$/.test(targetText)) return null;
  const target = Number(targetText);
  if (!Number.isSafeInteger(target) || target === 0) return null;
  return { version, mode, target };
}

/** The "::" form of a key written either way, or null when it is not a card key. */
export function canonicalCounterKey(key: unknown): string | null {
  const parts = parseCounterKey(key);
  return parts ? counterKey(parts.version, parts.mode, parts.target) : null;
}

/** A key in "|" form keeps that form when it is re-pointed. */
export function rewriteCounterKeyTarget(key: string, target: number): string {
  const parts = parseCounterKey(key);
  if (!parts) return key;
  const separator = key.includes('::') ? '::' : '|';
  return [parts.version, parts.mode, String(target)].join(separator);
}

// Deterministic JSON output: callers build records in field order; maps keyed by text go
// through sortedObject so their order never depends on the sources' row order.
export function sortedObject(entries, compare) {
  const list = entries instanceof Map ? [...entries] : Object.entries(entries);
  list.sort(compare ?? ((a, b) => naturalCompare(a[0], b[0])));
  const out = {};
  for (const [k, v] of list) out[k] = v;
  return out;
}

/** Numbers before words, numbers by value, words by code point: stable on every machine. */
export function naturalCompare(a, b) {
  const na = /^\d+$/.test(a), nb = /^\d+$/.test(b);
  if (na && nb) return Number(a) - Number(b);
  if (na !== nb) return na ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Compact JSON for large files, two-space indent for small ones that people read in review. */
export function serialize(value, { pretty = false } = {}) {
  return (pretty ? JSON.stringify(value, null, 1) : JSON.stringify(value)) + '\n';
}

// Minimal RFC 4180 reader: quoted fields, doubled quotes, line breaks inside quotes.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

export function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"') {
        if (text[i + 1] === '"') { field += '"'; i++; } else quoted = false;
      } else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ',') { row.push(field); field = ''; }
    else if (ch === '\n' || ch === '\r') {
      if (ch === '\r' && text[i + 1] === '\n') i++;
      row.push(field); field = '';
      rows.push(row); row = [];
    } else field += ch;
  }
  if (field !== '' || row.length) { row.push(field); rows.push(row); }
  return rows.filter((r) => !(r.length === 1 && r[0] === ''));
}

/** Rows as objects keyed by the header; numeric-looking cells stay strings (callers convert). */
export function csvObjects(text) {
  const [header, ...rows] = parseCsv(text.replace(/^\uFEFF/, ''));
  return rows.map((cells) => {
    const o = {};
    header.forEach((name, i) => { o[name] = cells[i] ?? ''; });
    return o;
  });
}

export function tableLoader(dir) {
  const cache = new Map();
  return (name) => {
    if (!cache.has(name)) cache.set(name, csvObjects(readFileSync(join(dir, `${name}.csv`), 'utf8')));
    return cache.get(name);
  };
}

/** Integer of a cell, or null when empty. */
export const int = (v) => (v === '' || v == null ? null : Number.parseInt(v, 10));

/** Group rows by a key function into a Map of arrays (insertion order kept). */
export function groupBy(rows, keyOf) {
  const m = new Map();
  for (const r of rows) {
    const k = keyOf(r);
    if (!m.has(k)) m.set(k, []);
    m.get(k).push(r);
  }
  return m;
}

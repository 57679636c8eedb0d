// Everything a dataset module needs from the sources: the tables, localised names with
// the Chinese → English fallback (recorded for the report), and the image plan.
import { tableLoader, int, groupBy } from './csv.mjs';

export const LANG = { ja: 11, jaKana: 1, zhHans: 12, en: 9 };

export class Coverage {
  constructor() { this.sections = new Map(); }
  section(name) {
    if (!this.sections.has(name)) this.sections.set(name, { total: 0, zh: 0, fallbacks: [] });
    return this.sections.get(name);
  }
  /** Records one Chinese-name lookup; returns the text to use. */
  name(sectionName, label, zh, en) {
    const s = this.section(sectionName);
    s.total++;
    if (zh) { s.zh++; return zh; }
    s.fallbacks.push(`${label}${en ? ` → ${en}` : ' (no English either)'}`);
    return en ?? '';
  }
  /** Records a Chinese name that comes from our own tables rather than a source; returns it. */
  ours(sectionName, label, zh, how) {
    const s = this.section(sectionName);
    s.total++;
    s.zh++;
    const line = `${label} → ${zh}${how ? ` (${how})` : ''}`;
    if (!(s.ours ??= []).includes(line)) s.ours.push(line);
    return zh;
  }
}

/** Map id → Map(language id → name) for a PokéAPI *_names table. */
export function namesById(rows, idKey, langKey = 'local_language_id', nameKey = 'name') {
  const out = new Map();
  for (const r of rows) {
    const id = int(r[idKey]);
    if (!out.has(id)) out.set(id, new Map());
    if (r[nameKey] !== '') out.get(id).set(int(r[langKey]), r[nameKey]);
  }
  return out;
}

export function createContext({ pokeapiDir, coverage = new Coverage() }) {
  const table = tableLoader(pokeapiDir);
  const memo = new Map();
  const once = (key, make) => {
    if (!memo.has(key)) memo.set(key, make());
    return memo.get(key);
  };
  const ctx = {
    table,
    coverage,
    once,
    int,
    groupBy,
    names(name, idKey, nameKey) {
      return once(`names:${name}:${nameKey ?? 'name'}`, () => namesById(table(name), idKey, 'local_language_id', nameKey));
    },
    /** Chinese name of a record, falling back to English, counted under `section`. */
    zh(section, map, id, label) {
      const n = map.get(id);
      return coverage.name(section, label ?? `#${id}`, n?.get(LANG.zhHans), n?.get(LANG.en));
    },
    en(map, id) { return map.get(id)?.get(LANG.en) ?? ''; },
    ja(map, id) { const n = map.get(id); return n?.get(LANG.ja) ?? n?.get(LANG.jaKana) ?? ''; },
  };
  return ctx;
}

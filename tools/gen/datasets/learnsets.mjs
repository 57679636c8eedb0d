// Learnsets per form and version group from the battle simulator's data, joined to
// PokéAPI ids: its species keys are PokéAPI slugs without hyphens, its move keys likewise.
import { createRequire } from 'node:module';
import { VERSION_GROUPS } from '../tables/games.mjs';
import { moveModel, moveTable, moveOverrides, machinesByGroup } from './moves.mjs';

const require = createRequire(import.meta.url);
const DATA = 'pokemon-showdown/dist/data';

/**
 * Where each version group's moves come from: the learnset file (main or a mod) and the
 * generation digit of the source codes to keep. `fallback` lets a species missing from
 * the mod take the main file's codes of that generation (mods of older releases list
 * only what differs); games with their own species list have no fallback. The first two
 * generations are only in the generation-2 file, which holds both generations' codes.
 */
export const LEARNSET_SOURCES = {
  rb: { file: 'gen2', gen: 1, fallback: false }, y: { file: 'gen2', gen: 1, fallback: false },
  gs: { file: 'gen2', gen: 2, fallback: false }, c: { file: 'gen2', gen: 2, fallback: false },
  rs: { file: 'gen3rs', gen: 3, fallback: true }, e: { file: 'main', gen: 3, fallback: true },
  frlg: { file: 'gen3frlg', gen: 3, fallback: true },
  dp: { file: 'main', gen: 4, fallback: true }, pt: { file: 'gen4pt', gen: 4, fallback: true },
  hgss: { file: 'main', gen: 4, fallback: true },
  bw: { file: 'gen5bw1', gen: 5, fallback: true }, b2w2: { file: 'main', gen: 5, fallback: true },
  xy: { file: 'gen6xy', gen: 6, fallback: true }, oras: { file: 'main', gen: 6, fallback: true },
  sm: { file: 'gen7sm', gen: 7, fallback: true }, usum: { file: 'main', gen: 7, fallback: true },
  lgpe: { file: 'gen7letsgo', gen: 7, fallback: false },
  swsh: { file: 'main', gen: 8, fallback: true }, bdsp: { file: 'gen8bdsp', gen: 8, fallback: false },
  pla: { file: 'gen8legends', gen: 8, fallback: false },
  sv: { file: 'main', gen: 9, fallback: true }, za: { file: 'gen9legends', gen: 9, fallback: false },
  champions: { file: 'champions', gen: 9, fallback: false },
};

const MOVE_ALIASES = { visegrip: 'vicegrip' };

/** Simulator spellings of a PokéAPI pokemon slug: hyphens dropped, "-female" as "f", defaults without their suffix. */
export function slugAliases(identifier) {
  const bare = identifier.replace(/[^a-z0-9]/g, '');
  const out = [bare];
  if (identifier.endsWith('-female')) out.push(identifier.slice(0, -'-female'.length).replace(/[^a-z0-9]/g, '') + 'f');
  for (const suffix of ['-male', '-standard', '-battle-bond', '-breed']) {
    if (identifier.endsWith(suffix)) out.push(identifier.slice(0, -suffix.length).replace(/[^a-z0-9]/g, ''));
  }
  if (identifier.endsWith('-cap')) out.push(identifier.slice(0, -'-cap'.length).replace(/[^a-z0-9]/g, ''));
  const special = { 'greninja-battle-bond': 'greninjabond', 'necrozma-dawn': 'necrozmadawnwings', 'necrozma-dusk': 'necrozmaduskmane', 'rockruff-own-tempo': 'rockruffdusk' };
  if (special[identifier]) out.push(special[identifier]);
  return out;
}

export function loadLearnsets(file) {
  const path = file === 'main' ? `${DATA}/learnsets.js` : `${DATA}/mods/${file}/learnsets.js`;
  return require(path).Learnsets;
}

/** Sorts one source code ("9L36", "8M", "7E", "9S2") into our kinds. */
export function parseSource(code) {
  const m = /^(\d)([A-Z])(\d*)$/.exec(code);
  if (!m) return null;
  const [, gen, kind, arg] = m;
  const map = { L: 'L', M: 'M', E: 'E', T: 'T', V: 'A', D: 'A', R: 'A' };
  if (kind === 'S') return { gen: Number(gen), kind: 'S' };
  return map[kind] ? { gen: Number(gen), kind: map[kind], level: kind === 'L' ? Number(arg) : undefined } : null;
}

/** One group's learnset of one form: {L: [[level, id]], M, E, T, A} without empty lists. */
export function groupLearnset(entries, gen, moveIdOf) {
  const L = [], M = new Set(), E = new Set(), T = new Set(), A = new Set();
  for (const [moveKey, codes] of entries) {
    const id = moveIdOf(moveKey);
    if (id == null) continue;
    let any = false;
    for (const code of codes) {
      const s = parseSource(code);
      if (!s || s.gen !== gen || s.kind === 'S') continue;
      any = true;
      if (s.kind === 'L') L.push([s.level, id]);
      else ({ M, E, T, A })[s.kind].add(id);
    }
    void any;
  }
  const out = {};
  if (L.length) out.L = L.sort((a, b) => a[0] - b[0] || a[1] - b[1]).filter((x, i, arr) => i === 0 || x[0] !== arr[i - 1][0] || x[1] !== arr[i - 1][1]);
  for (const [k, set] of Object.entries({ M, E, T, A })) if (set.size) out[k] = [...set].sort((a, b) => a - b);
  return Object.keys(out).length ? out : null;
}

/** The simulator's species keys → PokéAPI pokemon ids (forms included, defaults by species key). */
export function simulatorFormIds(ctx) {
  return ctx.once('simulator-form-ids', () => {
    const formId = new Map();
    const defaultPokemonOfSpecies = new Map();
    for (const p of ctx.table('pokemon')) {
      const sid = ctx.int(p.species_id);
      if (sid > 1025) continue;
      for (const alias of slugAliases(p.identifier)) if (!formId.has(alias)) formId.set(alias, ctx.int(p.id));
      if (p.is_default === '1') defaultPokemonOfSpecies.set(sid, ctx.int(p.id));
    }
    for (const s of ctx.table('pokemon_species')) {
      const key = s.identifier.replace(/[^a-z0-9]/g, '');
      if (!formId.has(key) && defaultPokemonOfSpecies.has(ctx.int(s.id))) formId.set(key, defaultPokemonOfSpecies.get(ctx.int(s.id)));
    }
    return formId;
  });
}

export function learnsets(ctx, env) {
  const { idBySlug } = moveModel(ctx);
  const formId = simulatorFormIds(ctx);
  const dex = require(`${DATA}/pokedex.js`).Pokedex;
  const unknownMoves = new Set();
  const moveIdOf = (k) => {
    const id = idBySlug.get(MOVE_ALIASES[k] ?? k);
    if (id == null) unknownMoves.add(k);
    return id;
  };
  const files = new Map();
  const fileOf = (name) => { if (!files.has(name)) files.set(name, loadLearnsets(name)); return files.get(name); };
  const main = fileOf('main');
  const pokemon = {};
  const unmatched = new Set();
  for (const g of VERSION_GROUPS) {
    const src = LEARNSET_SOURCES[g.key];
    const data = fileOf(src.file);
    const keys = new Set(Object.keys(data));
    if (src.fallback) for (const k of Object.keys(main)) keys.add(k);
    for (const key of [...keys].sort()) {
      const entry = data[key]?.learnset ? data[key] : (src.fallback ? main[key] : null);
      if (!entry?.learnset) continue;
      const id = formId.get(key);
      if (id == null) { if ((dex[key]?.num ?? 0) > 0) unmatched.add(key); continue; }
      const ls = groupLearnset(Object.entries(entry.learnset), src.gen, moveIdOf);
      if (!ls) continue;
      (pokemon[id] ??= {})[g.key] = ls;
    }
  }
  const machines = {};
  const byGroup = machinesByGroup(ctx);
  for (const { key } of VERSION_GROUPS) {
    const list = byGroup.get(key);
    if (!list) continue;
    const m = {};
    for (const r of list) if (m[r.moveId] == null) m[r.moveId] = r.code;
    machines[key] = m;
  }
  const realUnmatched = [...unmatched].sort();
  if (realUnmatched.length) env.report.note(`learnsets: ${realUnmatched.length} simulator entries with no PokéAPI form (left out): ${realUnmatched.slice(0, 60).join(', ')}${realUnmatched.length > 60 ? ' …' : ''}`);
  if (unknownMoves.size) env.report.note(`learnsets: moves without a PokéAPI id (left out): ${[...unknownMoves].sort().join(', ')}`);
  env.report.note('learnsets: Legends: Z-A move values (`za`) and alpha levels are not in the sources; `za` is empty and za level entries carry no alpha level');
  env.report.note('learnsets: releases without their own simulator file share their generation\'s codes (rb with y, gs with c, e with the generation-3 codes, dp with hgss)');
  return {
    ...env.meta('showdown', 'pokeapi'),
    count: Object.keys(pokemon).length,
    versionGroups: VERSION_GROUPS.map(({ key, label, gen }) => ({ key, label, gen })),
    moves: moveTable(ctx),
    overrides: moveOverrides(ctx),
    za: {},
    machines,
    pokemon,
  };
}

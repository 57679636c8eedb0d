// Wild encounters: the raw rows per species (slugs), a Chinese detail list per species
// grouped by place and method, and the start-up digest of games and methods.
import { VERSION_TITLE, GAME_TITLES } from '../tables/games.mjs';
import { METHOD_ZH } from '../tables/encounter-methods.mjs';

const TITLE_ORDER = new Map(GAME_TITLES.flatMap(([, t]) => t).map((t, i) => [t, i]));
const byTitle = (a, b) => (TITLE_ORDER.get(a) ?? 99) - (TITLE_ORDER.get(b) ?? 99) || (a < b ? -1 : a > b ? 1 : 0);

function encounterModel(ctx) {
  return ctx.once('encounters', () => {
    const { int, table } = ctx;
    const pokemonSpecies = new Map(table('pokemon').map((p) => [int(p.id), int(p.species_id)]));
    const versions = new Map(table('versions').map((v) => [int(v.id), v.identifier]));
    const slots = new Map(table('encounter_slots').map((s) => [int(s.id), s]));
    const methods = new Map(table('encounter_methods').map((m) => [int(m.id), m.identifier]));
    const methodProse = new Map();
    for (const r of table('encounter_method_prose')) if (r.local_language_id === '9') methodProse.set(int(r.encounter_method_id), r.name);
    const locations = new Map(table('locations').map((l) => [int(l.id), l.identifier]));
    const areas = new Map(table('location_areas').map((a) => [int(a.id), a]));
    const locNames = ctx.names('location_names', 'location_id');
    const rows = [];
    for (const e of table('encounters')) {
      const species = pokemonSpecies.get(int(e.pokemon_id));
      if (!species || species > 1025) continue;
      const slot = slots.get(int(e.encounter_slot_id));
      const area = areas.get(int(e.location_area_id));
      const methodId = int(slot?.encounter_method_id);
      rows.push({
        species,
        version: versions.get(int(e.version_id)),
        locationId: int(area?.location_id),
        area: `${locations.get(int(area?.location_id)) ?? 'unknown'}${area?.identifier ? `-${area.identifier}` : '-area'}`,
        method: methods.get(methodId) ?? 'unknown',
        methodId,
        min: int(e.min_level),
        max: int(e.max_level),
        rarity: int(slot?.rarity) ?? 0,
      });
    }
    const locationZh = new Map();
    const methodZh = new Map();
    const locZh = (id) => {
      if (!locationZh.has(id)) locationZh.set(id, ctx.zh('locations', locNames, id, locations.get(id)));
      return locationZh.get(id);
    };
    const methZh = (id, slug) => {
      if (!methodZh.has(slug)) methodZh.set(slug, ctx.coverage.name('encounter methods', slug, METHOD_ZH[slug], methodProse.get(id) ?? slug));
      return methodZh.get(slug);
    };
    return { rows, locZh, methZh };
  });
}

export function wildEncounters(ctx, env) {
  const { rows } = encounterModel(ctx);
  const groups = new Map();
  for (const r of rows) {
    const k = `${r.species}|${r.version}|${r.area}|${r.method}`;
    const g = groups.get(k);
    if (!g) groups.set(k, { ...r, chances: [r.rarity] });
    else { g.min = Math.min(g.min, r.min); g.max = Math.max(g.max, r.max); g.chances.push(r.rarity); }
  }
  const pokemon = {};
  for (const g of groups.values()) {
    (pokemon[g.species] ??= []).push({
      version: g.version, location_area: g.area, method: g.method, min_level: g.min, max_level: g.max,
      chance: Math.max(...g.chances), max_chance: Math.min(100, g.chances.reduce((a, b) => a + b, 0)),
    });
  }
  for (const list of Object.values(pokemon)) list.sort((a, b) => (a.version < b.version ? -1 : a.version > b.version ? 1 : 0) || (a.location_area < b.location_area ? -1 : a.location_area > b.location_area ? 1 : 0) || (a.method < b.method ? -1 : a.method > b.method ? 1 : 0));
  return { ...env.meta('pokeapi'), count: rows.length, pokemon };
}

export function encountersDetail(ctx, env) {
  const { rows, locZh, methZh } = encounterModel(ctx);
  const groups = new Map();
  for (const r of rows) {
    const location = locZh(r.locationId);
    const method = methZh(r.methodId, r.method);
    const k = `${r.species}|${location}|${method}`;
    const title = VERSION_TITLE[r.version] ?? r.version;
    const g = groups.get(k) ?? { species: r.species, location, method, titles: new Set(), min: r.min, max: r.max };
    g.titles.add(title);
    g.min = Math.min(g.min, r.min);
    g.max = Math.max(g.max, r.max);
    groups.set(k, g);
  }
  const pokemon = {};
  for (const g of groups.values()) {
    (pokemon[g.species] ??= []).push({
      version: [...g.titles].sort(byTitle).join(' '), location: g.location, method: g.method,
      note: g.min === g.max ? `Lv.${g.min}` : `Lv.${g.min}–${g.max}`,
    });
  }
  for (const list of Object.values(pokemon)) list.sort((a, b) => byTitle(a.version.split(' ')[0], b.version.split(' ')[0]) || (a.location < b.location ? -1 : a.location > b.location ? 1 : 0) || (a.method < b.method ? -1 : 1));
  env.report.note('encounters: PokéAPI has encounter rows only for the games it covers; place names without a simplified Chinese name stay English (see "locations")');
  return { ...env.meta('pokeapi'), count: Object.keys(pokemon).length, pokemon };
}

export function encountersDigest(ctx, env) {
  const { rows, methZh } = encounterModel(ctx);
  const per = new Map();
  for (const r of rows) {
    if (!per.has(r.species)) per.set(r.species, { v: new Set(), p: new Set() });
    per.get(r.species).v.add(VERSION_TITLE[r.version] ?? r.version);
    per.get(r.species).p.add(methZh(r.methodId, r.method));
  }
  const pokemon = {};
  for (const id of [...per.keys()].sort((a, b) => a - b)) {
    pokemon[id] = { v: [...per.get(id).v].sort(byTitle), p: [...per.get(id).p].sort() };
  }
  return { ...env.meta('pokeapi'), row_count: rows.length, pokemon };
}

// Species index, regional dexes, capture rates and the login silhouettes' names.
import { buildSpecies } from './species.mjs';
import { CURRENT_DEXES, LEGACY_DEXES } from '../tables/games.mjs';

export function pokedexIndex(ctx, env) {
  const { species } = buildSpecies(ctx, env.images);
  return species.map(({ _species, ...rest }) => rest);
}

function dexList(ctx, env, list) {
  const { species } = buildSpecies(ctx, env.images);
  const zhById = new Map(species.map((s) => [s.id, s.name_zh]));
  const dexId = new Map(ctx.table('pokedexes').map((d) => [d.identifier, ctx.int(d.id)]));
  const numbers = ctx.groupBy(ctx.table('pokemon_dex_numbers'), (r) => ctx.int(r.pokedex_id));
  const out = [];
  for (const [key, name, identifier] of list) {
    const id = dexId.get(identifier);
    const rows = (numbers.get(id) ?? [])
      .map((r) => ({ dex_no: ctx.int(r.pokedex_number), pokemon_id: ctx.int(r.species_id) }))
      .filter((r) => zhById.has(r.pokemon_id))
      .sort((a, b) => a.dex_no - b.dex_no || a.pokemon_id - b.pokemon_id);
    if (!rows.length) { env.report.note(`regional dex ${key} (${identifier}) has no entries in the source: left out`); continue; }
    const ids = [];
    for (const r of rows) if (!ids.includes(r.pokemon_id)) ids.push(r.pokemon_id);
    out.push({ key, name, source_dex: identifier, pokemon_ids: ids, entries: rows.map((r) => ({ ...r, name_zh: zhById.get(r.pokemon_id) })) });
  }
  return out;
}

export function regionalPokedex(ctx, env) {
  const pokedexes = dexList(ctx, env, CURRENT_DEXES);
  return { ...env.meta('pokeapi'), count: pokedexes.length, pokedexes };
}

export function regionalPokedexLegacy(ctx, env) {
  const pokedexes = dexList(ctx, env, LEGACY_DEXES);
  return { ...env.meta('pokeapi'), count: pokedexes.length, pokedexes };
}

export function captureRates(ctx, env) {
  const rates = {};
  for (const s of ctx.table('pokemon_species')) {
    const id = ctx.int(s.id);
    if (id >= 1 && id <= 1025 && s.capture_rate !== '') rates[String(id)] = ctx.int(s.capture_rate);
  }
  return {
    source: 'PokéAPI pokemon_species.capture_rate',
    source_url: 'https://pokeapi.co/',
    generated_at: env.generatedAt,
    notes: '各作品通用的基础捕获度（核心系列数值）；作品专属数值见各作品的专属表。',
    count: Object.keys(rates).length,
    rates,
  };
}

export function trainerSilhouetteIndex(ctx, env) {
  const { species } = buildSpecies(ctx, env.images);
  const out = {};
  for (const s of species) out[String(s.id)] = { en: englishName(ctx, s.id) || s.name_en, zh: s.name_zh };
  return out;
}

function englishName(ctx, id) {
  return ctx.names('pokemon_species_names', 'pokemon_species_id').get(id)?.get(9) ?? '';
}

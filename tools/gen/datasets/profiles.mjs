// Species profiles (genus, egg groups, breeding and growth facts, evolution chains),
// form profiles (abilities, size, yields) and the wild held items per game.
import { buildSpecies } from './species.mjs';
import { abilityNames } from './moves.mjs';
import { GROWTH_RATE_ZH } from '../tables/item-categories.mjs';
import { VERSION_TITLE } from '../tables/games.mjs';

const halfWidthDigits = (s) => s.replace(/[０-９]/g, (d) => String.fromCharCode(d.charCodeAt(0) - 0xfee0));

/** Short Chinese text of one evolution step. */
export function evolutionText(row, { itemName, moveName, locationName, typeName, speciesName }) {
  const parts = [];
  const trig = row.evolution_trigger_id;
  if (row.minimum_level) parts.push(`等级${row.minimum_level}`);
  if (trig === '2') parts.push('通信交换');
  if (row.trigger_item_id) parts.push(`使用${itemName(row.trigger_item_id)}`);
  if (row.held_item_id) parts.push(`携带${itemName(row.held_item_id)}`);
  if (row.minimum_happiness) parts.push('亲密度高');
  if (row.minimum_affection) parts.push('友好度高');
  if (row.minimum_beauty) parts.push('美丽度高');
  if (row.time_of_day === 'day') parts.push('白天');
  if (row.time_of_day === 'night') parts.push('夜晚');
  if (row.time_of_day === 'dusk') parts.push('黄昏');
  if (row.known_move_id) parts.push(`学会${moveName(row.known_move_id)}`);
  if (row.known_move_type_id) parts.push(`学会${typeName(row.known_move_type_id)}属性招式`);
  if (row.location_id) parts.push(`在${locationName(row.location_id)}`);
  if (row.gender_id === '1') parts.push('雌性');
  if (row.gender_id === '2') parts.push('雄性');
  if (row.party_species_id) parts.push(`同行有${speciesName(row.party_species_id)}`);
  if (row.trade_species_id) parts.push(`与${speciesName(row.trade_species_id)}交换`);
  if (row.needs_overworld_rain === '1') parts.push('下雨时');
  if (row.turn_upside_down === '1') parts.push('倒置主机');
  if (!parts.length) parts.push(trig === '1' ? '升级' : '特殊条件');
  return parts.join('，');
}

export function pokemonProfiles(ctx, env) {
  const { int, table } = ctx;
  const { species } = buildSpecies(ctx, env.images);
  const speciesNames = ctx.names('pokemon_species_names', 'pokemon_species_id', 'genus');
  const eggNames = new Map();
  for (const r of table('egg_group_prose')) if (r.local_language_id === '12') eggNames.set(int(r.egg_group_id), halfWidthDigits(r.name));
  const eggEn = new Map(table('egg_groups').map((e) => [int(e.id), e.identifier]));
  const eggs = ctx.groupBy(table('pokemon_egg_groups'), (r) => int(r.species_id));
  const growth = new Map(table('growth_rates').map((g) => [int(g.id), g.identifier]));
  const exp100 = new Map(table('experience').filter((r) => r.level === '100').map((r) => [int(r.growth_rate_id), int(r.experience)]));
  const colorNames = ctx.names('pokemon_color_names', 'pokemon_color_id');
  const speciesRows = new Map(table('pokemon_species').map((s) => [int(s.id), s]));

  const speciesOut = {};
  for (const s of species) {
    const row = speciesRows.get(s.id);
    const g = growth.get(int(row.growth_rate_id));
    speciesOut[s.id] = {
      genus: ctx.coverage.name('genus', `#${s.id}`, speciesNames.get(s.id)?.get(12), speciesNames.get(s.id)?.get(9)),
      eggGroups: (eggs.get(s.id) ?? []).map((e) => eggNames.get(int(e.egg_group_id)) ?? eggEn.get(int(e.egg_group_id))),
      hatchCycles: int(row.hatch_counter),
      growthRate: GROWTH_RATE_ZH[g] ?? g,
      expAt100: exp100.get(int(row.growth_rate_id)) ?? null,
      captureRate: int(row.capture_rate),
      baseHappiness: int(row.base_happiness),
      color: ctx.zh('colors', colorNames, int(row.color_id)),
      chain: int(row.evolution_chain_id),
    };
  }

  const abilities = ctx.groupBy(table('pokemon_abilities'), (r) => int(r.pokemon_id));
  const stats = ctx.groupBy(table('pokemon_stats'), (r) => int(r.pokemon_id));
  const pokemonOut = {};
  for (const p of table('pokemon')) {
    if (int(p.species_id) > 1025) continue;
    const id = int(p.id);
    const ev = [0, 0, 0, 0, 0, 0];
    for (const r of stats.get(id) ?? []) if (int(r.stat_id) <= 6) ev[int(r.stat_id) - 1] = int(r.effort);
    pokemonOut[id] = {
      abilities: (abilities.get(id) ?? []).slice().sort((a, b) => int(a.slot) - int(b.slot)).map((a) => [int(a.ability_id), a.is_hidden === '1']),
      height: int(p.height) / 10,
      weight: int(p.weight) / 10,
      baseExp: int(p.base_experience),
      ev,
    };
  }

  const itemNames = ctx.names('item_names', 'item_id');
  const moveNames = ctx.names('move_names', 'move_id');
  const locNames = ctx.names('location_names', 'location_id');
  const typeNames = ctx.names('type_names', 'type_id');
  const spNames = ctx.names('pokemon_species_names', 'pokemon_species_id');
  const pick = (map) => (id) => { const n = map.get(int(id)); return n?.get(12) ?? n?.get(9) ?? String(id); };
  const lookups = { itemName: pick(itemNames), moveName: pick(moveNames), locationName: pick(locNames), typeName: pick(typeNames), speciesName: pick(spNames) };
  const evoBySpecies = ctx.groupBy(table('pokemon_evolution'), (r) => int(r.evolved_species_id));
  const evolution = {};
  for (const s of table('pokemon_species')) {
    const to = int(s.id);
    const from = int(s.evolves_from_species_id);
    if (!from || to > 1025) continue;
    const chain = int(s.evolution_chain_id);
    const methods = [...new Set((evoBySpecies.get(to) ?? []).map((r) => evolutionText(r, lookups)))];
    (evolution[chain] ??= { edges: [] }).edges.push([from, to, methods.join(' / ')]);
  }
  for (const c of Object.values(evolution)) c.edges.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  return { ...env.meta('pokeapi'), count: Object.keys(speciesOut).length, abilities: abilityNames(ctx), species: speciesOut, pokemon: pokemonOut, evolution, natures: natures(ctx) };
}

export function heldItems(ctx, env) {
  const { int, table } = ctx;
  const pokemonSpecies = new Map(table('pokemon').map((p) => [int(p.id), int(p.species_id)]));
  const versions = new Map(table('versions').map((v) => [int(v.id), v.identifier]));
  const itemNames = ctx.names('item_names', 'item_id');
  const bySpecies = new Map();
  for (const r of table('pokemon_items')) {
    const sid = pokemonSpecies.get(int(r.pokemon_id));
    if (!sid || sid > 1025) continue;
    const title = VERSION_TITLE[versions.get(int(r.version_id))] ?? versions.get(int(r.version_id));
    if (!bySpecies.has(sid)) bySpecies.set(sid, new Map());
    const perVersion = bySpecies.get(sid);
    if (!perVersion.has(title)) perVersion.set(title, new Map());
    const name = ctx.coverage.name('held item names', `#${r.item_id}`, itemNames.get(int(r.item_id))?.get(12), itemNames.get(int(r.item_id))?.get(9));
    perVersion.get(title).set(name, int(r.rarity));
  }
  const pokemon = {};
  for (const sid of [...bySpecies.keys()].sort((a, b) => a - b)) {
    const groups = new Map(); // item list signature → titles
    for (const [title, items] of bySpecies.get(sid)) {
      const list = [...items].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1)).map(([name, rate]) => ({ name, rate: `${rate}%`, note: '' }));
      const sig = JSON.stringify(list);
      if (!groups.has(sig)) groups.set(sig, { titles: [], items: list });
      if (!groups.get(sig).titles.includes(title)) groups.get(sig).titles.push(title);
    }
    pokemon[sid] = [...groups.values()].map((g) => ({ version: g.titles.join(' / '), items: g.items }));
  }
  return { ...env.meta('pokeapi'), count: Object.keys(pokemon).length, pokemon };
}

const STAT_SLUG = { 2: 'attack', 3: 'defense', 4: 'special_attack', 5: 'special_defense', 6: 'speed' };

/** Natures by game index: [Chinese, English, raised stat, lowered stat] (same stat: neutral). */
export function natures(ctx) {
  const names = ctx.names('nature_names', 'nature_id');
  const out = {};
  const rows = ctx.table('natures').slice().sort((a, b) => ctx.int(a.game_index) - ctx.int(b.game_index));
  for (const n of rows) {
    const id = ctx.int(n.id);
    out[n.game_index] = [ctx.zh('natures', names, id, n.identifier), ctx.en(names, id) || n.identifier, STAT_SLUG[n.increased_stat_id] ?? '', STAT_SLUG[n.decreased_stat_id] ?? ''];
  }
  return out;
}

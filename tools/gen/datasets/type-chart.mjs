// The type chart of the current main-series games: how much damage a move of each type
// does to a Pokémon of each single type (PokéAPI type_efficacy, factors in percent).
import { TYPE_KEYS } from '../tables/games.mjs';

export function typeChart(ctx, env) {
  const { int } = ctx;
  const keyOf = new Map(ctx.table('types').map((t) => [int(t.id), t.identifier]));
  const names = ctx.names('type_names', 'type_id');
  const idOf = new Map([...keyOf].map(([id, key]) => [key, id]));
  // The type names are counted in the report by the species index already.
  const types = TYPE_KEYS.map((key) => ({ key, name_zh: names.get(idOf.get(key))?.get(12) ?? key }));
  // attacking type → defending type → factor; a pair that is not listed is neutral (1).
  const efficacy = {};
  for (const attacker of TYPE_KEYS) efficacy[attacker] = {};
  let rows = 0;
  for (const r of ctx.table('type_efficacy')) {
    const attacker = keyOf.get(int(r.damage_type_id));
    const defender = keyOf.get(int(r.target_type_id));
    if (!TYPE_KEYS.includes(attacker) || !TYPE_KEYS.includes(defender)) continue;
    rows++;
    const factor = int(r.damage_factor) / 100;
    if (factor !== 1) efficacy[attacker][defender] = factor;
  }
  const ordered = {};
  for (const attacker of TYPE_KEYS) {
    ordered[attacker] = {};
    for (const defender of TYPE_KEYS) if (efficacy[attacker][defender] !== undefined) ordered[attacker][defender] = efficacy[attacker][defender];
  }
  if (rows !== TYPE_KEYS.length ** 2) env.report.note(`type_chart: the source has ${rows} of the ${TYPE_KEYS.length ** 2} type pairs`);
  return {
    ...env.meta('pokeapi'),
    notes: '攻击方属性 → 防守方属性 → 伤害倍率；没列出的组合是 1 倍。按第六世代起的属性相克表。',
    count: types.length,
    types,
    efficacy: ordered,
  };
}

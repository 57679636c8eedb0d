// Moves, abilities and their texts: the move table with older values per version group,
// the machines per group, and the description files.
import { VERSION_GROUPS, versionGroupKeyOf } from '../tables/games.mjs';

const CATEGORY = { 1: 0, 2: 1, 3: 2 }; // PokéAPI damage class → status 0, physical 1, special 2

export function moveModel(ctx) {
  return ctx.once('moves', () => {
    const { table, int } = ctx;
    const typeKey = new Map(table('types').map((t) => [int(t.id), t.identifier]));
    const names = ctx.names('move_names', 'move_id');
    const byId = new Map();
    const idBySlug = new Map();
    for (const m of table('moves')) {
      const id = int(m.id);
      if (id >= 10000) continue; // shadow moves of the side games
      idBySlug.set(m.identifier.replace(/[^a-z0-9]/g, ''), id);
      byId.set(id, {
        id,
        identifier: m.identifier,
        generation: int(m.generation_id),
        type: typeKey.get(int(m.type_id)),
        category: CATEGORY[int(m.damage_class_id)] ?? 0,
        power: int(m.power),
        accuracy: int(m.accuracy),
        pp: int(m.pp),
        effectId: int(m.effect_id),
        effectChance: int(m.effect_chance),
      });
    }
    return { byId, idBySlug, names, typeKey };
  });
}

/** Values of every field at each version group, from the change log's "before" values. */
export function historicValues(current, changes, groupOrder, typeKey) {
  // changes: [{order, type, power, pp, accuracy}] — the values in force before that group.
  const out = new Map();
  for (const [key, order] of groupOrder) {
    const later = changes.filter((c) => c.order > order).sort((a, b) => a.order - b.order);
    const pick = (field) => later.find((c) => c[field] != null)?.[field] ?? current[field];
    const v = { type: later.find((c) => c.type != null) ? typeKey.get(later.find((c) => c.type != null).type) : current.type, power: pick('power'), accuracy: pick('accuracy'), pp: pick('pp') };
    if (v.type !== current.type || v.power !== current.power || v.accuracy !== current.accuracy || v.pp !== current.pp) out.set(key, v);
  }
  return out;
}

export function moveTable(ctx) {
  const { byId, names } = moveModel(ctx);
  const moves = {};
  for (const [id, m] of byId) {
    moves[id] = [ctx.zh('moves', names, id, m.identifier), ctx.en(names, id) || m.identifier, m.type, m.category, m.power, m.accuracy, m.pp];
  }
  return moves;
}

export function moveOverrides(ctx) {
  const { byId, typeKey } = moveModel(ctx);
  const { int } = ctx;
  const vgOrder = new Map(ctx.table('version_groups').map((v) => [int(v.id), int(v.order)]));
  const groupOrder = VERSION_GROUPS.map((g) => [g.key, vgOrder.get(g.ids[0])]);
  const genOf = new Map(VERSION_GROUPS.map((g) => [g.key, g.gen]));
  const changes = ctx.groupBy(ctx.table('move_changelog'), (r) => int(r.move_id));
  const overrides = {};
  for (const g of VERSION_GROUPS) overrides[g.key] = {};
  for (const [id, list] of changes) {
    const m = byId.get(id);
    if (!m) continue;
    const rows = list.map((r) => ({ order: vgOrder.get(int(r.changed_in_version_group_id)), type: int(r.type_id), power: int(r.power), pp: int(r.pp), accuracy: int(r.accuracy) }));
    for (const [key, v] of historicValues(m, rows, groupOrder, typeKey)) {
      if (genOf.get(key) < m.generation) continue;
      overrides[key][id] = [v.type, v.power, v.accuracy, v.pp];
    }
  }
  for (const k of Object.keys(overrides)) if (!Object.keys(overrides[k]).length) delete overrides[k];
  return overrides;
}

/**
 * TM code of a machine row: TM/TR/HM from the item, two digits, three from generation 9.
 * The source numbers hidden machines from 101 and technical records from 100 (HM01 is
 * machine 101, TR00 machine 100); Brilliant Diamond/Shining Pearl reuse the hidden-machine
 * items for their TM93–TM100, which keep their machine number.
 */
export function machineCode(itemIdentifier, number, gen) {
  const kind = itemIdentifier.match(/^(tm|tr|hm)/)?.[1] ?? 'tm';
  const two = (n) => String(n).padStart(2, '0');
  if (kind === 'hm' && number <= 100) return `TM${two(number)}`;
  if (kind === 'hm') return `HM${two(number - 100)}`;
  if (kind === 'tr') return `TR${two(number >= 100 ? number - 100 : number)}`;
  return `TM${String(number).padStart(gen >= 9 ? 3 : 2, '0')}`;
}

const CODE_ORDER = { TM: 0, TR: 1, HM: 2 };

/** Machine codes in the order the pages list them: TM, TR, HM, then by number. */
export function compareMachineCodes(a, b) {
  return CODE_ORDER[a.slice(0, 2)] - CODE_ORDER[b.slice(0, 2)] || Number(a.slice(2)) - Number(b.slice(2));
}

export function machinesByGroup(ctx) {
  return ctx.once('machines', () => {
    const { int } = ctx;
    const items = new Map(ctx.table('items').map((i) => [int(i.id), i]));
    const out = new Map(); // key → [{code, n, moveId, vg}]
    for (const r of ctx.table('machines')) {
      const vg = int(r.version_group_id);
      const key = versionGroupKeyOf(vg);
      if (!key) continue;
      const gen = VERSION_GROUPS.find((g) => g.key === key).gen;
      const item = items.get(int(r.item_id));
      const n = int(r.machine_number);
      if (!out.has(key)) out.set(key, []);
      out.get(key).push({ code: machineCode(item?.identifier ?? 'tm', n, gen), n, moveId: int(r.move_id), vg, itemIdentifier: item?.identifier ?? '', cost: int(item?.cost) });
    }
    for (const list of out.values()) list.sort((a, b) => compareMachineCodes(a.code, b.code) || a.vg - b.vg);
    return out;
  });
}

export function moveDescriptions(ctx, env) {
  const { byId } = moveModel(ctx);
  const prose = new Map();
  for (const r of ctx.table('move_effect_prose')) if (r.local_language_id === '9') prose.set(ctx.int(r.move_effect_id), r.short_effect);
  const moves = {};
  let n = 0;
  for (const [id, m] of byId) {
    const text = prose.get(m.effectId);
    if (!text) continue;
    moves[id] = cleanProse(text).replaceAll('$effect_chance', String(m.effectChance ?? ''));
    n++;
  }
  env.report.note(`move_descriptions: ${n} English effect texts (the source has no Chinese move texts)`);
  return { ...env.meta('pokeapi'), count: n, moves };
}

/** PokéAPI prose links "[label]{kind:slug}" → label (or the slug when the label is empty). */
export function cleanProse(text) {
  return text.replace(/\[([^\]]*)\]\{[a-z]+:([a-z0-9-]+)\}/g, (_m, label, slug) => label || slug.replace(/-/g, ' ')).replace(/\s+/g, ' ').trim();
}

export function abilityNames(ctx) {
  return ctx.once('abilities', () => {
    const names = ctx.names('ability_names', 'ability_id');
    const out = {};
    for (const a of ctx.table('abilities')) {
      const id = ctx.int(a.id);
      if (a.is_main_series !== '1') continue;
      out[id] = [ctx.zh('abilities', names, id, a.identifier), ctx.en(names, id) || a.identifier];
    }
    return out;
  });
}

export function abilityDescriptions(ctx, env) {
  const { int } = ctx;
  const vgOrder = new Map(ctx.table('version_groups').map((v) => [int(v.id), int(v.order)]));
  const best = new Map(); // ability → {lang, order, text}
  for (const r of ctx.table('ability_flavor_text')) {
    const lang = int(r.language_id);
    if (lang !== 12 && lang !== 9) continue;
    const id = int(r.ability_id);
    const order = vgOrder.get(int(r.version_group_id)) ?? 0;
    const rank = (lang === 12 ? 1000 : 0) + order;
    const prev = best.get(id);
    if (!prev || rank > prev.rank) best.set(id, { rank, text: r.flavor_text.replace(/\s+/g, lang === 12 ? '' : ' ').trim() });
  }
  const abilities = {};
  for (const id of Object.keys(abilityNames(ctx))) {
    const b = best.get(Number(id));
    const zh = b && b.rank >= 1000 ? b.text : null;
    abilities[id] = ctx.coverage.name('ability texts', `#${id}`, zh, b?.text ?? '');
  }
  return { ...env.meta('pokeapi'), count: Object.keys(abilities).length, abilities };
}

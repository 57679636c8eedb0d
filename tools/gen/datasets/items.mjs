// Held and key items, with the categories of our table and the package's icons.
import { itemIconIndex, pad3 } from '../../images/sprites.mjs';
import { heldCategory, keyCategory, HELD_CATEGORIES, KEY_CATEGORIES, KEY_POCKET_CATEGORIES } from '../tables/item-categories.mjs';
import { cleanProse } from './moves.mjs';

function itemBase(ctx) {
  return ctx.once('itemBase', () => {
    const { int } = ctx;
    const categories = new Map(ctx.table('item_categories').map((c) => [int(c.id), c.identifier]));
    const gens = ctx.groupBy(ctx.table('item_game_indices'), (r) => int(r.item_id));
    const prose = new Map();
    for (const r of ctx.table('item_prose')) if (r.local_language_id === '9') prose.set(int(r.item_id), r);
    return { categories, gens, prose, names: ctx.names('item_names', 'item_id'), icons: itemIconIndex() };
  });
}

function iconFor(icons, identifier) {
  for (const c of [identifier, identifier.replace(/-berry$/, ''), identifier.replace(/^la/, '')]) if (icons.has(c)) return icons.get(c);
  return null;
}

function record(ctx, env, item, category, key) {
  const { int } = ctx;
  const { gens, prose, names, icons } = itemBase(ctx);
  const id = int(item.id);
  const genList = [...new Set((gens.get(id) ?? []).map((g) => int(g.generation_id)))].sort((a, b) => a - b);
  const icon = iconFor(icons, item.identifier);
  const p = prose.get(id);
  const effect = p ? cleanProse(p.effect).split(/(?<=\.)\s+(?=[A-Z])/).filter(Boolean) : [];
  const section = key ? 'key items' : 'held items';
  const rec = {
    id,
    name_zh: ctx.zh(section, names, id, item.identifier),
    name_ja: ctx.ja(names, id),
    name_en: ctx.en(names, id) || item.identifier,
    category,
    also_in: [],
    gen: genList[0] ?? null,
    ...(key ? { gens: genList } : {}),
    intro: p ? cleanProse(p.short_effect) : '',
    effect,
    bag: [],
    ...(key ? { obtain: [] } : {}),
    local_image: icon ? env.images.add(icon, key ? `items/key_${pad3(id)}_${item.identifier}.png` : `items/${pad3(id)}_${item.identifier}.png`) : '',
  };
  return rec;
}

export function itemsHeld(ctx, env) {
  const { categories } = itemBase(ctx);
  const items = [];
  for (const item of ctx.table('items')) {
    const cat = heldCategory(categories.get(ctx.int(item.category_id)), item.identifier);
    if (cat) items.push(record(ctx, env, item, cat, false));
  }
  env.report.note('items: intro and effect texts are PokéAPI\'s English effects; bag texts and obtain rows have no source and are empty');
  return { ...env.meta('pokeapi', 'pokesprite'), count: items.length, categories: HELD_CATEGORIES, items };
}

export function itemsKey(ctx, env) {
  const { categories } = itemBase(ctx);
  const items = [];
  for (const item of ctx.table('items')) {
    if (!KEY_POCKET_CATEGORIES.includes(categories.get(ctx.int(item.category_id)))) continue;
    items.push(record(ctx, env, item, keyCategory(item.identifier), true));
  }
  return { ...env.meta('pokeapi', 'pokesprite'), count: items.length, categories: KEY_CATEGORIES, items };
}

// Sandwich ingredients and recipes: facts from the picnic tables, Chinese from our table.
// Source image addresses point at outside sites and are not carried over.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { INGREDIENT_ZH, RECIPE_BASE_ZH, RECIPE_GRADE_ZH, LOCATION_ZH, HERBA_ZH } from '../tables/picnic.mjs';

const readJson = (dir, name) => JSON.parse(readFileSync(join(dir, name), 'utf8'));

/** [{flavor|type, amount}] → {key: amount}, zero entries dropped, keys in source order. */
export function amounts(list, keyField) {
  const out = {};
  for (const e of list ?? []) if (e.amount) out[e[keyField]] = (out[e[keyField]] ?? 0) + e.amount;
  return out;
}

function ingredient(ctx, raw, kind) {
  const rec = {
    name: raw.name,
    zhName: ctx.coverage.name('picnic ingredients', raw.name, INGREDIENT_ZH[raw.name], raw.name),
    kind,
    image: '',
    tastes: amounts(raw.tastes, 'flavor'),
    powers: amounts(raw.powers, 'type'),
    types: amounts(raw.types, 'type'),
  };
  if (kind === 'filling') { rec.pieces = raw.pieces; rec.maxPiecesOnDish = raw.maxPiecesOnDish; }
  if (/Herba Mystica$/.test(raw.name)) rec.herba = true;
  return rec;
}

export function fillings(ctx, env) {
  return readJson(env.picnicDir, 'fillings.json').map((r) => ingredient(ctx, r, 'filling'));
}

export function condiments(ctx, env) {
  return readJson(env.picnicDir, 'condiments.json').map((r) => ingredient(ctx, r, 'condiment'));
}

export function recipeZhName(name) {
  if (RECIPE_BASE_ZH[name]) return RECIPE_BASE_ZH[name];
  const m = /^(Great|Ultra|Master) (.+)$/.exec(name);
  if (m && RECIPE_BASE_ZH[m[2]]) return RECIPE_GRADE_ZH[m[1]] + RECIPE_BASE_ZH[m[2]];
  return null;
}

export function locationZh(text) {
  for (const [re, zh] of LOCATION_ZH) if (re.test(text)) return zh;
  const m = /^(From .+?) if you have (\w+) Herba Mystica$/i.exec(text);
  if (m) {
    const who = locationZh(m[1]);
    const herba = HERBA_ZH[m[2]];
    if (who && herba) return `${who}（持有秘传：${herba}味料时）`;
  }
  return null;
}

export function sandwiches(ctx, env) {
  return readJson(env.picnicDir, 'sandwiches.json')
    .filter((r) => Number(r.number) >= 1)
    .sort((a, b) => Number(a.number) - Number(b.number))
    .map((r) => ({
      number: Number(r.number),
      name: r.name,
      zhName: ctx.coverage.name('picnic recipes', `#${r.number} ${r.name}`, recipeZhName(r.name), r.name),
      jaName: '',
      description: r.description,
      fillings: r.fillings,
      condiments: r.condiments,
      effects: (r.effects ?? []).map((e) => ({ power: e.name, type: e.type, level: Number(e.level) })),
      location: ctx.coverage.name('picnic recipe sources', r.location, locationZh(r.location), r.location),
    }));
}

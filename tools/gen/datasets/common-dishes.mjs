// Common dishes: our own table, found by the pages' sandwich engine itself (the search in
// pages/src/features/picnic/common-search.ts, bundled here with esbuild). No source states
// these dishes, so they carry no claimed effects.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import * as esbuild from 'esbuild';
import { ROOT } from '../sources.mjs';
import { amounts } from './picnic.mjs';
import { buildSpecies } from './species.mjs';

const SEARCH_MODULE = resolve(ROOT, 'pages/src/features/picnic/common-search.ts');

/** The page module as a CommonJS module evaluated in place (it imports nothing outside the pages). */
function loadPageModule(entry) {
  const { outputFiles } = esbuild.buildSync({ entryPoints: [entry], bundle: true, format: 'cjs', platform: 'neutral', write: false, logLevel: 'silent' });
  const module = { exports: {} };
  new Function('module', 'exports', outputFiles[0].text)(module, module.exports);
  return module.exports;
}

const readJson = (dir, name) => JSON.parse(readFileSync(join(dir, name), 'utf8'));

/** The facts the engine reads, straight from the picnic tables (names are not needed for the search). */
function engineData(search, dir) {
  const ingredient = (raw) => ({
    name: raw.name, tastes: amounts(raw.tastes, 'flavor'), powers: amounts(raw.powers, 'type'), types: amounts(raw.types, 'type'),
    pieces: raw.pieces, herba: /Herba Mystica$/.test(raw.name),
  });
  const recipes = readJson(dir, 'sandwiches.json').filter((r) => Number(r.number) >= 1)
    .map((r) => ({ number: Number(r.number), fillings: r.fillings, condiments: r.condiments, effects: [] }));
  return search.buildPicnicData(readJson(dir, 'fillings.json').map(ingredient), readJson(dir, 'condiments.json').map(ingredient), recipes);
}

export function commonDishes(ctx, env) {
  const search = loadPageModule(SEARCH_MODULE);
  const { species } = buildSpecies(ctx, env.images);
  const byId = new Map(species.map((s) => [s.id, s]));
  const capital = (key) => key[0].toUpperCase() + key.slice(1);
  const paradox = search.PARADOX_DEX.filter((dex) => byId.has(dex)).map((dex) => {
    const s = byId.get(dex);
    return { dex, name: s.name_zh, types: s.types.map((t) => capital(t.name)) };
  });
  const table = search.buildCommonDishes(engineData(search, env.picnicDir), paradox);
  env.report.note(`picnic/common-dishes.json: ${table.dishes.length} dishes found by the sandwich engine's own search; no source, no claimed effects`);
  return {
    ...env.meta('picnic', 'carvelle'),
    notes: '没有来源表：每道料理都是卡维尔用模拟器搜出来的最省材料组合，不带原表效果。',
    count: table.dishes.length,
    categories: table.categories,
    dishes: table.dishes,
  };
}

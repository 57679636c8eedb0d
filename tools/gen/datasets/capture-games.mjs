// Per-game capture-rate tables: which species each game has (the battle simulator's
// availability data for that game) with PokéAPI's base capture rate. No public source
// gives the games' own rates where they differ (Legends titles), so those files carry the
// core-series value and say so in their notes.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const DATA = 'pokemon-showdown/dist/data';

export const CAPTURE_GAMES = [
  { id: 'lgpe', file: 'gen7letsgo', label: "Let's Go! 皮卡丘／伊布" },
  { id: 'swsh', file: 'gen8', label: '剑／盾' },
  { id: 'bdsp', file: 'gen8bdsp', label: '晶灿钻石／明亮珍珠' },
  { id: 'pla', file: 'gen8legends', label: '传说 阿尔宙斯', coreValues: true },
  { id: 'sv', file: 'main', label: '朱／紫' },
  { id: 'za', file: 'gen9legends', label: '传说 Z-A', coreValues: true },
];

const UNAVAILABLE = new Set(['Past', 'Future', 'CAP', 'Custom', 'LGPE', 'Unobtainable']);

/** Species numbers a game has: any of its entries (species or form) not marked unavailable. */
export function availableSpecies(formatsData, pokedex) {
  const out = new Set();
  for (const [key, entry] of Object.entries(formatsData)) {
    const num = pokedex[key]?.num;
    if (!num || num < 1 || num > 1025) continue;
    if (!UNAVAILABLE.has(entry?.isNonstandard)) out.add(num);
  }
  return out;
}

export function gameCaptureRates(game) {
  return (ctx, env) => {
    const formats = require(game.file === 'main' ? `${DATA}/formats-data.js` : `${DATA}/mods/${game.file}/formats-data.js`).FormatsData;
    const pokedex = require(`${DATA}/pokedex.js`).Pokedex;
    const species = availableSpecies(formats, pokedex);
    const slugs = new Map(ctx.table('pokemon_species').map((s) => [ctx.int(s.id), s]));
    const rates = {};
    const entries = [];
    for (const id of [...species].sort((a, b) => a - b)) {
      const s = slugs.get(id);
      if (!s || s.capture_rate === '') continue;
      rates[String(id)] = ctx.int(s.capture_rate);
      entries.push({ pokemon_id: id, slug: s.identifier, catch_rate: ctx.int(s.capture_rate), source_url: '' });
    }
    if (game.coreValues) env.report.note(`${game.id}_capture_rates_rotomlabs.json: species of ${game.label} with the core-series base rates (the game's own rates have no public source here)`);
    return {
      generated_at: env.generatedAt,
      source: { name: `PokéAPI capture_rate + pokemon-showdown availability (${game.file})`, listing_url: '', field: 'capture_rate' },
      notes: game.coreValues ? '该作品专属捕获度暂无公开来源，此处为核心系列基础捕获度。' : '',
      count: entries.length,
      rates,
      entries,
      failures: [],
    };
  };
}

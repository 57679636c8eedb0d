// Distributions from the battle simulator's event data: per species the generation,
// level, shininess, gender, nature, ability, IVs, ball and moves of each event Pokémon.
// The simulator does not tell a distribution from a fixed in-game gift, and it holds no
// titles, dates, regions, original trainers, IDs, held items or ribbons: those fields
// stay empty and the pages say so.
import { createRequire } from 'node:module';
import { buildSpecies } from './species.mjs';
import { loadLearnsets, simulatorFormIds } from './learnsets.mjs';
import { abilityNames, moveModel } from './moves.mjs';
import { BALLS, generationLabel } from './balls.mjs';

const require = createRequire(import.meta.url);

/** Simulator keys of totems whose words come in another order than PokéAPI's. */
const TOTEM_KEYS = { raticatealolatotem: 'raticatetotemalola', marowakalolatotem: 'marowaktotem', mimikyutotem: 'mimikyutotemdisguised' };

/** Where the simulator keeps event data: the main file (generations 3–9) and two mods. */
const EVENT_FILES = ['main', 'gen2', 'gen7letsgo'];

/** The game group an event belongs to, where the simulator says it; null when it names only the generation. */
export function eventGames(file, event) {
  if (file === 'gen7letsgo') return { games: ["Let's Go! 皮卡丘／Let's Go! 伊布"], versions: ['lgpe'] };
  if (event.source === 'gen8bdsp') return { games: ['晶灿钻石／明亮珍珠'], versions: ['bdsp'] };
  if (event.source === 'gen8legends') return { games: ['传说 阿尔宙斯'], versions: ['pla'] };
  if (event.source === 'gen9legends') return { games: ['传说 Z-A'], versions: ['za'] };
  if (file === 'main' && event.generation === 8) return { games: ['剑／盾'], versions: ['swsh'] };
  if (file === 'main' && event.generation === 9) return { games: ['朱／紫'], versions: ['sv'] };
  return { games: [], versions: [] };
}

/** "是" (always shiny), "不定" (may be shiny), "否". */
export function eventShiny(value) {
  if (value === true) return '是';
  if (value === 1) return '不定';
  return '否';
}

const STAT_ZH = [['hp', 'HP'], ['atk', '攻击'], ['def', '防御'], ['spa', '特攻'], ['spd', '特防'], ['spe', '速度']];

/** Fixed IVs as "HP 31 / 攻击 31 …", or the count of perfect ones. */
export function ivText(event) {
  if (event.ivs) return STAT_ZH.filter(([k]) => event.ivs[k] !== undefined).map(([k, zh]) => `${zh} ${event.ivs[k]}`).join(' / ');
  if (event.perfectIVs) return `至少 ${event.perfectIVs} 项为 31`;
  return '';
}

export function eventsDex(ctx, env) {
  const { species } = buildSpecies(ctx, env.images);
  const speciesById = new Map(species.map((s) => [s.id, s]));
  const pokemonRows = new Map(ctx.table('pokemon').map((p) => [ctx.int(p.id), p]));
  const formId = simulatorFormIds(ctx);
  const { idBySlug, names: moveNames } = moveModel(ctx);
  const abilities = abilityNames(ctx);
  const abilityBySlug = new Map(ctx.table('abilities').map((a) => [a.identifier.replace(/[^a-z0-9]/g, ''), ctx.int(a.id)]));
  const hiddenAbility = new Map();
  for (const r of ctx.table('pokemon_abilities')) if (r.is_hidden === '1') hiddenAbility.set(ctx.int(r.pokemon_id), ctx.int(r.ability_id));
  const natureNames = ctx.names('nature_names', 'nature_id');
  // Names as the other datasets already count them in the report: looked up, not counted again.
  const zhOr = (map, id, fallback) => map.get(id)?.get(12) ?? map.get(id)?.get(9) ?? fallback;
  const natureByEnglish = new Map(ctx.table('natures').map((n) => [n.identifier, zhOr(natureNames, ctx.int(n.id), n.identifier)]));
  const itemNames = ctx.names('item_names', 'item_id');
  const itemIds = new Map(ctx.table('items').map((i) => [i.identifier, ctx.int(i.id)]));
  const ballName = (id, event) => {
    if (!id) return '';
    // Legends: Arceus gives its own Hisuian balls.
    if (event.source === 'gen8legends' && id === 'pokeball') return '精灵球（洗翠）';
    const row = BALLS.find(([, identifier]) => identifier.replace(/-/g, '') === id);
    if (row?.[5]) return row[5];
    return row ? zhOr(itemNames, itemIds.get(row[1]), row[1]) : '';
  };
  const moveName = (key) => {
    const id = idBySlug.get(key);
    return id ? zhOr(moveNames, id, key) : '';
  };
  // Looks that PokéAPI keeps as form rows of a default Pokémon (Gastrodon's east sea,
  // Vivillon's patterns), and totems the simulator spells in another word order.
  const formRowByKey = new Map(ctx.table('pokemon_forms').map((f) => [f.identifier.replace(/[^a-z0-9]/g, ''), f]));
  const simulatorDex = require('pokemon-showdown/dist/data/pokedex.js').Pokedex;
  const unmatched = new Set();
  const rows = [];
  for (const file of EVENT_FILES) {
    const data = loadLearnsets(file);
    for (const key of Object.keys(data).sort()) {
      const list = data[key]?.eventData;
      if (!list?.length) continue;
      const formRow = formRowByKey.get(TOTEM_KEYS[key] ?? key);
      const pid = formId.get(key) ?? (formRow ? ctx.int(formRow.pokemon_id) : undefined);
      const row = pid && pokemonRows.get(pid);
      const s = row && speciesById.get(ctx.int(row.species_id));
      if (!s) {
        if ((simulatorDex[key]?.num ?? 0) > 0) unmatched.add(key);
        continue;
      }
      const form = s.forms.find((f) => f.name === formRow?.identifier) ?? s.forms.find((f) => f.pokemon_id === pid) ?? s.forms[0];
      list.forEach((event, order) => rows.push({ file, key, order, event, species: s, form, pid }));
    }
  }
  const fileRank = new Map(EVENT_FILES.map((f, i) => [f, i]));
  rows.sort((a, b) => a.species.id - b.species.id || a.event.generation - b.event.generation
    || fileRank.get(a.file) - fileRank.get(b.file) || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0) || a.order - b.order);
  const events = rows.map(({ file, event, species: s, form, pid }, i) => {
    const { games, versions } = eventGames(file, event);
    const abilityIds = event.abilities?.map((a) => abilityBySlug.get(a)).filter(Boolean)
      ?? (event.isHidden && hiddenAbility.has(pid) ? [hiddenAbility.get(pid)] : []);
    const notes = [];
    if (event.isHidden) notes.push('隐藏特性');
    if (event.emeraldEventEgg) notes.push('绿宝石活动蛋');
    const suffix = form.name.startsWith(`${s.name_en}-`) ? form.name.slice(s.name_en.length + 1) : '';
    return {
      id: i + 1,
      gen: event.generation,
      section: '',
      region: '',
      pokemon_id: s.id,
      species: s.name_zh,
      form_code: form.is_default ? '' : suffix,
      form_name: form.name,
      form_zh: form.is_default ? '' : (form.form_zh ?? ''),
      title: '',
      shiny: eventShiny(event.shiny),
      gender: event.gender === 'M' ? '♂' : event.gender === 'F' ? '♀' : '',
      ball: ballName(event.pokeball, event),
      ot: '',
      tid: '',
      level: event.level ?? null,
      ability: abilityIds.map((id) => abilities[id]?.[0] ?? '').filter(Boolean).join('／'),
      nature: event.nature ? natureByEnglish.get(event.nature.toLowerCase()) ?? event.nature : '',
      ivs: ivText(event),
      moves: (event.moves ?? []).map(moveName).filter(Boolean),
      item: '',
      ribbon: '',
      date_text: '',
      date: '',
      method: '',
      versions_text: games.length ? games.join('、') : `${generationLabel(event.generation)}（来源未注明作品）`,
      games,
      custom_versions: versions,
      notes,
      source_url: '',
    };
  });
  const generations = [...new Set(events.map((e) => e.gen))].sort((a, b) => a - b).map((gen) => {
    const inGen = events.filter((e) => e.gen === gen);
    const games = [...new Set(inGen.flatMap((e) => e.games))].sort((a, b) => gameRank(a) - gameRank(b));
    return { gen, label: generationLabel(gen), count: inGen.length, games };
  });
  if (unmatched.size) env.report.note(`events_dex: simulator entries with no PokéAPI form (left out): ${[...unmatched].sort().join(', ')}`);
  env.report.note('events_dex: the simulator\'s event Pokémon (distributions and some fixed in-game gifts alike); titles, dates, regions, original trainers, IDs, held items, ribbons and wiki pages have no source and stay empty; games only where the simulator names them (Let\'s Go, Sword/Shield, Brilliant Diamond/Shining Pearl, Legends: Arceus, Scarlet/Violet, Legends: Z-A)');
  return {
    ...env.meta('showdown', 'pokeapi'),
    notes: '资料来自对战模拟器的事件宝可梦数据：配信与部分游戏内固定赠送的宝可梦都在其中，来源不加区分。活动名、日期、地区、初训家、ID、携带物品和奖章来源里没有。',
    count: events.length,
    generations,
    events,
  };
}

const GAME_ORDER = ["Let's Go! 皮卡丘／Let's Go! 伊布", '剑／盾', '晶灿钻石／明亮珍珠', '传说 阿尔宙斯', '朱／紫', '传说 Z-A'];
function gameRank(name) {
  const i = GAME_ORDER.indexOf(name);
  return i < 0 ? GAME_ORDER.length : i;
}

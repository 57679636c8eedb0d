// Every dataset the generator writes: path under pages/data/, builder, record count.
import * as pokedex from './pokedex.mjs';
import * as empty from './empty.mjs';
import { credits } from './credits.mjs';
import { balls } from './balls.mjs';
import { ribbons, marks } from './ribbons-marks.mjs';
import * as picnic from './picnic.mjs';
import { commonDishes } from './common-dishes.mjs';
import { originMarks } from './origin-marks.mjs';
import { learnsets } from './learnsets.mjs';
import * as moves from './moves.mjs';
import * as items from './items.mjs';
import * as profiles from './profiles.mjs';
import * as encounters from './encounters.mjs';
import { tmDex } from './tm-dex.mjs';
import { typeChart } from './type-chart.mjs';
import { eventsDex } from './events.mjs';
import { CAPTURE_GAMES, gameCaptureRates } from './capture-games.mjs';

const len = (k) => (d) => (Array.isArray(d) ? d : d[k]).length;
const keys = (k) => (d) => Object.keys(k ? d[k] : d).length;

export const DATASETS = [
  { path: 'pokedex/pokedex_index.json', build: pokedex.pokedexIndex, count: (d) => d.length },
  { path: 'pokedex/regional_pokedex_52poke.json', build: pokedex.regionalPokedex, count: len('pokedexes') },
  { path: 'pokedex/regional_pokedex_legacy.json', build: pokedex.regionalPokedexLegacy, count: len('pokedexes') },
  { path: 'pokedex/capture_rates.json', build: pokedex.captureRates, count: keys('rates') },
  ...CAPTURE_GAMES.map((g) => ({ path: `pokedex/${g.id}_capture_rates_rotomlabs.json`, build: gameCaptureRates(g), count: keys('rates') })),
  { path: 'collections/trainer_silhouette_index.json', build: pokedex.trainerSilhouetteIndex, count: keys() },
  { path: 'collections/balls_52poke.json', build: balls, count: len('balls') },
  { path: 'collections/ribbons_52poke.json', build: ribbons, count: len('ribbons') },
  { path: 'collections/marks_52poke.json', build: marks, count: len('marks') },
  { path: 'collections/shiny_icons_52poke.json', build: (_c, env) => { env.report.note('collections/shiny_icons_52poke.json: no shiny symbol pictures in the sources, written empty'); return { ...env.meta('carvelle'), count: 0, icons: [] }; }, count: len('icons') },
  { path: 'picnic/fillings.json', build: picnic.fillings, count: len(), pretty: true },
  { path: 'picnic/condiments.json', build: picnic.condiments, count: len(), pretty: true },
  { path: 'picnic/sandwiches.json', build: picnic.sandwiches, count: len() },
  { path: 'picnic/common-dishes.json', build: commonDishes, count: len('dishes') },
  { path: 'collections/origin_marks.json', build: originMarks, count: len('marks') },
  { path: 'pokedex/encounters_digest.json', build: encounters.encountersDigest, count: keys('pokemon') },
  { path: 'pokedex/encounters_detail.json', build: encounters.encountersDetail, count: keys('pokemon') },
  { path: 'pokedex/wild_encounters.json', build: encounters.wildEncounters, count: keys('pokemon') },
  { path: 'pokedex/items_held.json', build: items.itemsHeld, count: len('items') },
  { path: 'pokedex/items_key.json', build: items.itemsKey, count: len('items') },
  { path: 'pokedex/tm_dex.json', build: tmDex, count: len('versions') },
  { path: 'pokedex/pokemon_profiles.json', build: profiles.pokemonProfiles, count: keys('species') },
  { path: 'pokedex/held_items_52poke.json', build: profiles.heldItems, count: keys('pokemon') },
  { path: 'pokedex/learnsets.json', build: learnsets, count: keys('pokemon') },
  { path: 'pokedex/move_descriptions.json', build: moves.moveDescriptions, count: keys('moves') },
  { path: 'pokedex/ability_descriptions.json', build: moves.abilityDescriptions, count: keys('abilities') },
  { path: 'pokedex/type_chart.json', build: typeChart, count: len('types') },
  { path: 'pokedex/events_dex.json', build: eventsDex, count: len('events') },
  ...empty.EMPTY_DATASETS,
  { path: 'CREDITS.md', build: credits, raw: true },
];

/** The files the pages fetch in the start-up batch. */
export const STARTUP_BATCH = [
  'pokedex/pokedex_index.json', 'pokedex/encounters_digest.json', 'collections/balls_52poke.json',
  'collections/ribbons_52poke.json', 'collections/marks_52poke.json', 'pokedex/regional_pokedex_52poke.json',
  'pokedex/regional_pokedex_legacy.json', 'pokedex/pokemon_model_images_52poke.json',
  'collections/shiny_icons_52poke.json', 'collections/trainer_avatars_52poke.json',
  'events/sv_mass_outbreak_events_official.json', 'events/switch_breedable_special_pokemon.json',
  'events/swsh_counter_encounter_lists.json', 'counter/pla_hunt_lists.json',
  'events/swsh_curry_map.json', 'events/swsh_fishing_map.json', 'collections/game_covers_52poke.json',
];

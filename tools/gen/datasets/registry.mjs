// Every dataset the generator writes: path under pages/data/, builder, record count.
import * as pokedex from './pokedex.mjs';
import * as empty from './empty.mjs';
import { credits } from './credits.mjs';

const len = (k) => (d) => (Array.isArray(d) ? d : d[k]).length;
const keys = (k) => (d) => Object.keys(k ? d[k] : d).length;

export const DATASETS = [
  { path: 'pokedex/pokedex_index.json', build: pokedex.pokedexIndex, count: (d) => d.length },
  { path: 'pokedex/regional_pokedex_52poke.json', build: pokedex.regionalPokedex, count: len('pokedexes') },
  { path: 'pokedex/regional_pokedex_legacy.json', build: pokedex.regionalPokedexLegacy, count: len('pokedexes') },
  { path: 'pokedex/capture_rates.json', build: pokedex.captureRates, count: keys('rates') },
  { path: 'collections/trainer_silhouette_index.json', build: pokedex.trainerSilhouetteIndex, count: keys() },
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

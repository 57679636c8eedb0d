// The fixed table of dataset paths (data paths under ./data/).
export const DATA_CATALOG = Object.freeze({
  pokedexIndex: 'pokedex/pokedex_index.json',
  encountersDigest: 'pokedex/encounters_digest.json',
  encountersDetail: 'pokedex/encounters_detail.json',
  wildEncounters: 'pokedex/wild_encounters.json',
  regionalPokedex: 'pokedex/regional_pokedex_52poke.json',
  regionalPokedexLegacy: 'pokedex/regional_pokedex_legacy.json',
  pokemonModelImages: 'pokedex/pokemon_model_images_52poke.json',
  balls: 'collections/balls_52poke.json',
  itemsHeld: 'pokedex/items_held.json',
  itemsKey: 'pokedex/items_key.json',
  tmDex: 'pokedex/tm_dex.json',
  eventsDex: 'pokedex/events_dex.json',
  ribbons: 'collections/ribbons_52poke.json',
  marks: 'collections/marks_52poke.json',
  shinyIcons: 'collections/shiny_icons_52poke.json',
  trainerAvatars: 'collections/trainer_avatars_52poke.json',
  gameCovers: 'collections/game_covers_52poke.json',
  massOutbreaks: 'events/sv_mass_outbreak_events_official.json',
  breedableSpecial: 'events/switch_breedable_special_pokemon.json',
  swshCounterEncounters: 'events/swsh_counter_encounter_lists.json',
  plaHuntLists: 'counter/pla_hunt_lists.json',
  swshCurryMap: 'events/swsh_curry_map.json',
  swshFishingMap: 'events/swsh_fishing_map.json',
  svOutbreakMap: 'events/sv_outbreak_map.json',
});

export type DatasetName = keyof typeof DATA_CATALOG;

/** Datasets read by their own modules, outside the catalog. */
export const EXTRA_DATASETS = Object.freeze({
  pokemonProfiles: 'pokedex/pokemon_profiles.json',
  heldItems: 'pokedex/held_items_52poke.json',
  learnsets: 'pokedex/learnsets.json',
  moveDescriptions: 'pokedex/move_descriptions.json',
  abilityDescriptions: 'pokedex/ability_descriptions.json',
  typeChart: 'pokedex/type_chart.json',
  trainerSilhouettes: 'collections/trainer_silhouette_index.json',
  latestNews: 'news/latest-news.json',
  captureRates: 'pokedex/capture_rates.json',
  svSpotPoints: 'events/sv_spot_points.json',
  svSpotShots: 'events/sv_spot_shots.json',
});

// Datasets with no public source today: written in their valid empty shape so the pages
// take their specified empty paths instead of failing a fetch.
export const EMPTY_DATASETS = [
  ['pokedex/events_dex.json', { generations: [], events: [] }],
  ['pokedex/pokemon_model_images_52poke.json', { pokemon: {} }],
  ['collections/trainer_avatars_52poke.json', { trainers: [] }],
  ['collections/game_covers_52poke.json', { games: [] }],
  ['news/latest-news.json', { fetchedAt: 0, covered: [], items: [] }],
  ['events/sv_mass_outbreak_events_official.json', { all_pokemon_entries: [] }],
  ['events/switch_breedable_special_pokemon.json', { games: {} }],
  ['events/swsh_counter_encounter_lists.json', { fishing: {}, curry: {}, hatching: {} }],
  ['counter/pla_hunt_lists.json', {}],
].map(([path, shape]) => ({
  path,
  empty: true,
  build: (_ctx, env) => {
    env.report.note(`${path}: no public source today, written in its empty shape`);
    return { ...shape, ...emptyMeta(env) };
  },
  count: () => 0,
}));

function emptyMeta(env) {
  return { source: 'none', generated_at: env.generatedAt, count: 0 };
}

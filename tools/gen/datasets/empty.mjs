// Datasets with no public source today: written in their valid empty shape so the pages
// take their specified empty paths instead of failing a fetch. Their `generated_at` is the
// epoch, so any copy pulled later from a mirror counts as newer and replaces them.
// The Sword/Shield curry and fishing maps stay unwritten: the pages' empty value for them
// is null, which is what a missing file gives.
export const EMPTY_SINCE = '1970-01-01T00:00:00Z';

const SHAPES = [
  ['pokedex/pokemon_model_images_52poke.json', { pokemon: {} }],
  ['collections/trainer_avatars_52poke.json', { trainers: [] }],
  ['collections/game_covers_52poke.json', { games: [] }],
  ['news/latest-news.json', { fetchedAt: 0, covered: [], items: [] }],
  ['events/sv_mass_outbreak_events_official.json', { source_list_url: '', scope: '', rules: [], counts: {}, all_pokemon_entries: [], event_groups: [] }],
  ['events/sv_mighty_mark_tera_raid_events_official.json', { source_list_url: '', scope: '', rules: [], counts: {}, pokemon: [], event_instances: [] }],
  ['events/switch_breedable_special_pokemon.json', { games: {} }],
  // The counter board's location lists (their entry fields: pages/src/features/counter-board/places.ts).
  ['events/swsh_counter_encounter_lists.json', {
    fishing: { maps: [], pokemon_ids: [], entries: [] },
    curry: { maps: [], pokemon_ids: [], entries: [] },
    hatching: { undiscovered_egg_group_ids: [] },
  }],
  ['counter/pla_hunt_lists.json', { maps: [], alpha: [], distortion: [], mmo: [], other: [] }],
  ['events/sv_outbreak_map.json', { sources: [], maps: [] }],
  ['events/sv_spot_points.json', { kinds: {}, points: [] }],
  ['events/sv_spot_shots.json', { shots: {} }],
  ['events/sv_activity_spots.json', { activities: [] }],
  ['events/swsh_curry_neighbors.json', { neighbors: {} }],
  ['events/swsh_fishing_scenes.json', { scenes: {} }],
  ['events/swsh_fly_points.json', { notes: { ioa: '', ct: '', general: '' }, points: [] }],
  ['events/swsh_raid_legends.json', { groups: [] }],
  ['events/pla_fixed_bosses.json', { maps: [] }],
  ['events/pla_boss_methods.json', { methods: { same: '距离法 / 同消法', arrange: '距离法 / 排列距离法', distance: '距离法' }, notes: {}, rows: [] }],
  ['events/shiny_lock_source_breakdown.json', { scope: '', source_files: [], classification_rules: [], games: {} }],
  ['events/switch_game_shiny_lock_status_summary.json', {
    status_values: {
      shiny_possible: '该来源可闪',
      locked: '该来源锁闪',
      source_locked_breedable: '赠送/固定来源锁闪，但可生蛋刷闪',
      source_locked_but_other_source_possible: '该来源锁闪，但同种其它来源可闪',
      distribution_dependent: '配信/活动，是否闪光取决于具体配信',
      locked_with_event_exception: '常规来源锁闪，但存在异色活动例外',
      fixed_shiny: '该配信固定/明确为异色',
      locked_non_shiny: '该配信本身按普通色/锁闪处理',
    },
  }],
];

export const EMPTY_DATASETS = SHAPES.map(([path, shape]) => ({
  path,
  empty: true,
  build: (_ctx, env) => {
    env.report.note(`${path}: no public source today, written in its empty shape`);
    return { source: 'none', generated_at: EMPTY_SINCE, count: 0, ...shape };
  },
  count: () => 0,
}));

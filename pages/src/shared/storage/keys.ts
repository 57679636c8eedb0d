// Every key of the page store, its group, and the few constants that travel with
// them. Other modules import keys from here and never spell one themselves.
import { BUILD_SETTINGS } from '../build-settings';

/** the edit cards (array) */
export const CUSTOM_STORAGE_KEY = "local-pokedex-custom-items";
/** the edit-card recycle bin (array) */
export const CUSTOM_TRASH_STORAGE_KEY = "local-pokedex-custom-trash-v1";
/** the unsaved edit-card draft (object) */
export const CUSTOM_DRAFT_STORAGE_KEY = "local-pokedex-custom-draft";
/** the user's drag order of platform and version chips (object) */
export const CUSTOM_VERSION_ORDER_STORAGE_KEY = "local-pokedex-custom-version-order-v1";
/** favorites: scope to list of ids (object) */
export const FAVORITE_STORAGE_KEY = "local-pokedex-favorites";
/** trainer IDs and game saves per game (object) */
export const GAME_ID_STORAGE_KEY = "local-pokedex-game-ids-v1";
/** the games marked as owned (array) */
export const OWNED_GAMES_STORAGE_KEY = "local-pokedex-owned-games-v1";
/** "1" or "0": games view also shows unregistered games (default "1") (flag) */
export const HOME_GAMES_SHOW_ALL_KEY = "local-pokedex-home-games-show-all-v1";
/** games view sort: added, gen-asc or gen-desc (flag) */
export const HOME_GAMES_SORT_KEY = "local-pokedex-home-games-sort-v1";
/** default image modes and card filters (object) */
export const DISPLAY_PREF_STORAGE_KEY = "local-pokedex-display-preferences-v1";
/** remembered sorts and selections (object) */
export const VIEW_MEMORY_STORAGE_KEY = "local-pokedex-view-memory-v1";
/** saved advanced-filter presets (array) */
export const CARD_FILTER_PRESETS_STORAGE_KEY = "local-pokedex-card-filter-presets-v1";
/** manually lit dex entries: dex key to list of species numbers (object) */
export const HOME_DEX_MANUAL_STORAGE_KEY = "local-pokedex-home-dex-manual-v1";
/** counter cards (object) */
export const COUNTER_CARDS_STORAGE_KEY = "local-pokedex-counter-cards-v1";
/** dismissed built-in counter cards (array) */
export const COUNTER_DISMISSED_STORAGE_KEY = "local-pokedex-counter-dismissed-v1";
/** user-added counter slots (array) */
export const COUNTER_EXTRA_SLOTS_STORAGE_KEY = "local-pokedex-counter-extra-slots-v1";
/** row-label templates per game and mode (object) */
export const COUNTER_TEMPLATE_STORAGE_KEY = "local-pokedex-counter-template-v1";
/** the counter-card recycle bin (array) */
export const COUNTER_TRASH_STORAGE_KEY = "local-pokedex-counter-trash-v1";
/** recently used counter cards (array) */
export const RECENT_COUNTER_CARDS_STORAGE_KEY = "local-pokedex-recent-counter-cards-v1";
/** the hunt log (array) */
export const HUNT_LOG_STORAGE_KEY = "local-pokedex-hunt-log-v1";
/** set once the hunt-record rework has run (time stamp) */
export const HUNT_REWORK_MIGRATED_STORAGE_KEY = "local-pokedex-hunt-rework-migrated-v1";
/** set once finished goals were marked as recorded (time stamp) */
export const COUNTER_RECORDED_MIGRATED_STORAGE_KEY = "local-pokedex-counter-recorded-migrated-v1";
/** collection goals (array) */
export const COLLECTION_GOALS_STORAGE_KEY = "local-pokedex-collection-goals-v1";
/** goal order (object) */
export const COLLECTION_GOALS_ORDER_STORAGE_KEY = "local-pokedex-collection-goals-order-v1";
/** finished goals (array) */
export const COLLECTION_GOAL_HISTORY_STORAGE_KEY = "local-pokedex-goal-history-v1";
/** health-check findings the user chose to ignore (object) */
export const HEALTH_IGNORE_STORAGE_KEY = "local-pokedex-health-ignore-v1";
/** saved shiny-odds choices (object) */
export const SHINY_ODDS_STORAGE_KEY = "local-pokedex-shiny-odds-v1";
/** finished Scarlet/Violet events (array) */
export const SV_EVENTS_DONE_STORAGE_KEY = "local-pokedex-sv-events-done-v1";
/** news items marked done (array) */
export const NEWS_DONE_STORAGE_KEY = "local-pokedex-news-done-v1";
/** subscribed games for event news (array) */
export const NEWS_SUBS_STORAGE_KEY = "local-pokedex-news-subs-v1";
/** muted news items (array) */
export const NEWS_MUTED_STORAGE_KEY = "local-pokedex-news-muted-v1";
/** once, daily or near (flag) */
export const NEWS_REMIND_MODE_STORAGE_KEY = "local-pokedex-news-remind-mode-v1";
/** saved sandwich recipes (array) */
export const PICNIC_FAVORITES_STORAGE_KEY = "local-pokedex-picnic-favorites-v1";
/** picks among the common recipes (object) */
export const PICNIC_COMMON_PICKS_STORAGE_KEY = "local-pokedex-picnic-common-picks-v1";
/** saved donut recipes (array) */
export const ZA_DONUT_FAVORITES_STORAGE_KEY = "local-pokedex-za-donut-favorites-v1";
/** caught Sword/Shield raid legends (array) */
export const SWSH_RAID_CAUGHT_STORAGE_KEY = "local-pokedex-swsh-raid-caught-v1";
/** edit cards shown on the home trainer card (array) */
export const HOME_PARTNER_TEAM_STORAGE_KEY = "local-pokedex-home-partner-team-v1";
/** the chosen main game (JSON string) */
export const HOME_MAIN_WORK_STORAGE_KEY = "local-pokedex-home-main-work-v1";
/** theme (flag) */
export const THEME_STORAGE_KEY = "local-pokedex-theme-v1";
/** fold state of filter sections (object) */
export const FILTER_FOLD_STORAGE_KEY = "local-pokedex-filter-fold-v1";
/** pixel or normal (absent: auto) (flag) */
export const FONT_STYLE_STORAGE_KEY = "local-pokedex-font-style-v1";
/** single sub-dex mode (flag) */
export const SINGLE_DEX_MODE_STORAGE_KEY = "local-pokedex-single-dex-v1";
/** "off": slim edit-card face (flag) */
export const CARD_DETAIL_STORAGE_KEY = "local-pokedex-card-detail-v1";
/** "off": system mouse cursor (flag) */
export const PIXEL_CURSOR_STORAGE_KEY = "local-pokedex-pixel-cursor-v1";
/** short or off (absent: full) (flag) */
export const SPLASH_MODE_STORAGE_KEY = "local-pokedex-splash-v1";
/** backup reminder interval (flag) */
export const BACKUP_REMIND_STORAGE_KEY = "local-pokedex-backup-remind-v1";
/** tools pinned to the shortcuts (array) */
export const HOME_PINNED_TOOLS_STORAGE_KEY = "local-pokedex-home-pinned-tools-v1";
/** collapsed sections of the home progress card (array) */
export const HOME_PROGRESS_COLLAPSED_KEY = "local-pokedex-home-progress-collapsed-v1";
/** donut simulator state (object) */
export const ZA_DONUT_STORAGE_KEY = "local-pokedex-za-donut-v1";
/** catch-calculator selection (object) */
export const CATCH_CALCULATOR_SELECTION_STORAGE_KEY = "carvelle.catchCalculator.selection.v1";
/** picnic-simulator selection (object) */
export const PICNIC_SELECTION_KEY = "carvelle.picnicSimulator.selection.v1";
/** Legends: Arceus odds choices (object) */
export const PLA_ODDS_STORAGE_KEY = "local-pokedex-pla-odds-v1";
/** Legends: Z-A odds choices (object) */
export const ZA_ODDS_STORAGE_KEY = "local-pokedex-za-odds-v1";
/** last view (flag) */
export const ACTIVE_VIEW_STORAGE_KEY = "local-pokedex-active-view-v1";
/** chosen resolution (flag) */
export const RESOLUTION_STORAGE_KEY = "local-pokedex-resolution-v1";
/** pixel or normal as detected (flag) */
export const FONT_AUTO_STORAGE_KEY = "local-pokedex-font-auto-v1";
/** floating-ball position (object) */
export const FLOATING_BALL_POSITION_KEY = "local-pokedex-floating-ball-v1";
/** open floating-ball session (object) */
export const FLOATING_BALL_SESSION_KEY = "local-pokedex-floating-ball-session-v1";
/** floating-ball preferences (object) */
export const FLOATING_BALL_PREFS_KEY = "local-pokedex-floating-ball-prefs-v1";
/** recently used tools (array) */
export const HOME_RECENT_TOOLS_STORAGE_KEY = "local-pokedex-home-recent-tools-v1";
/** quick-navigation key position (object) */
export const QUICK_NAV_POS_STORAGE_KEY = "local-pokedex-quick-nav-pos-v1";
/** cached event news (object) */
export const NEWS_CACHE_STORAGE_KEY = "local-pokedex-news-cache-v1";
/** when each news item was last reminded (object) */
export const NEWS_REMIND_LOG_STORAGE_KEY = "local-pokedex-news-remind-log-v1";
/** downloaded Scarlet/Violet event data (object) */
export const SV_EVENTS_REMOTE_STORAGE_KEY = "local-pokedex-sv-events-remote-v1";
/** last version whose notes were shown (flag) */
export const WHATS_NEW_SEEN_STORAGE_KEY = "local-pokedex-whats-new-seen-v1";
/** last points-shop tab (flag) */
export const POINTS_SHOP_TAB_STORAGE_KEY = "local-pokedex-points-shop-tab-v1";
/** "ok" while logged in (flag) */
export const LOGIN_STORAGE_KEY = "local-pokedex-auth-v1";
/** user name of the current profile (flag) */
export const CURRENT_USER_KEY = "local-pokedex-current-user-v1";
/** trainer profiles (array) */
export const USERS_STORAGE_KEY = "local-pokedex-users-v1";
/** remembered login name (object) */
export const REMEMBER_STORAGE_KEY = "local-pokedex-remember-v1";
/** last backup export (time stamp) */
export const BACKUP_LAST_STORAGE_KEY = "local-pokedex-backup-last-v1";
/** first start (time stamp) */
export const FIRST_RUN_STORAGE_KEY = "local-pokedex-first-run-v1";
/** last backup reminder (time stamp) */
export const BACKUP_REMINDED_STORAGE_KEY = "local-pokedex-backup-reminded-v1";
/** the older, unscoped raid list, read once into the scoped key (array) */
export const SWSH_RAID_CAUGHT_LEGACY_KEY = "carvelle.swshRaidCaught";
/** the cloud device session (object) */
export const CLOUD_SESSION_STORAGE_KEY = "carvelle-cloud-device-v1";
/** "offline" for offline mode, else online (flag) */
export const RUN_MODE_STORAGE_KEY = "carvelle-run-mode-v1";
/** cached community spot patches, stored as the key, ":" and a map id, holding {version, entries} (object per suffix) */
export const COMMUNITY_PATCH_STORAGE_KEY = "carvelle-community-patch-v1";
/** journal of a pending uid move (object) */
export const UID_ADOPT_JOURNAL_KEY = "carvelle.uid-adopt.v1";
/** "off": still background (flag) */
export const FLOOR_DRIFT_STORAGE_KEY = "local-pokedex-floor-drift-v1";
/** "off": no decorative motion (flag) */
export const MOTION_STORAGE_KEY = "local-pokedex-motion-v1";
/** "small" tool icons (flag) */
export const TOOLS_ICON_SIZE_STORAGE_KEY = "local-pokedex-tools-icon-size-v1";
/** "1": the tools catalogue"s NS group folded (flag) */
export const TOOLS_CATALOG_NS_FOLD_KEY = "local-pokedex-tools-catalog-ns-fold-v1";
/** last opened regional dex wall (object) */
export const HOME_DEX_LAST_OPENED_KEY = "local-pokedex-home-dex-last-opened-v1";
/** local points ledger (object) */
export const POINTS_STORAGE_KEY = "local-pokedex-points-v1";
/** local card-pack collection (object) */
export const PACK_SIM_STORAGE_KEY = "local-pokedex-pack-sim-v1";
/** local check-in record (object) */
export const CHECKIN_STORAGE_KEY = "local-pokedex-checkin-v1";

/** Base keys stored per trainer profile: base key, ":" and the sanitised uid. */
export const UID_SCOPED: readonly string[] = Object.freeze([
  CUSTOM_STORAGE_KEY, CUSTOM_TRASH_STORAGE_KEY, CUSTOM_DRAFT_STORAGE_KEY,
  CUSTOM_VERSION_ORDER_STORAGE_KEY, FAVORITE_STORAGE_KEY, GAME_ID_STORAGE_KEY,
  OWNED_GAMES_STORAGE_KEY, HOME_GAMES_SHOW_ALL_KEY, HOME_GAMES_SORT_KEY, DISPLAY_PREF_STORAGE_KEY,
  VIEW_MEMORY_STORAGE_KEY, CARD_FILTER_PRESETS_STORAGE_KEY, HOME_DEX_MANUAL_STORAGE_KEY,
  COUNTER_CARDS_STORAGE_KEY, COUNTER_DISMISSED_STORAGE_KEY, COUNTER_EXTRA_SLOTS_STORAGE_KEY,
  COUNTER_TEMPLATE_STORAGE_KEY, COUNTER_TRASH_STORAGE_KEY, RECENT_COUNTER_CARDS_STORAGE_KEY,
  HUNT_LOG_STORAGE_KEY, HUNT_REWORK_MIGRATED_STORAGE_KEY, COUNTER_RECORDED_MIGRATED_STORAGE_KEY,
  COLLECTION_GOALS_STORAGE_KEY, COLLECTION_GOALS_ORDER_STORAGE_KEY,
  COLLECTION_GOAL_HISTORY_STORAGE_KEY, HEALTH_IGNORE_STORAGE_KEY, SHINY_ODDS_STORAGE_KEY,
  SV_EVENTS_DONE_STORAGE_KEY, NEWS_DONE_STORAGE_KEY, NEWS_SUBS_STORAGE_KEY, NEWS_MUTED_STORAGE_KEY,
  NEWS_REMIND_MODE_STORAGE_KEY, PICNIC_FAVORITES_STORAGE_KEY, PICNIC_COMMON_PICKS_STORAGE_KEY,
  ZA_DONUT_FAVORITES_STORAGE_KEY, SWSH_RAID_CAUGHT_STORAGE_KEY, HOME_PARTNER_TEAM_STORAGE_KEY,
  HOME_MAIN_WORK_STORAGE_KEY,
]);

/** Device-wide preferences that follow the logged-in account to the cloud. */
export const SYNC_GLOBAL: readonly string[] = Object.freeze([
  THEME_STORAGE_KEY, FILTER_FOLD_STORAGE_KEY, FONT_STYLE_STORAGE_KEY, SINGLE_DEX_MODE_STORAGE_KEY,
  CARD_DETAIL_STORAGE_KEY, PIXEL_CURSOR_STORAGE_KEY, SPLASH_MODE_STORAGE_KEY,
  BACKUP_REMIND_STORAGE_KEY, HOME_PINNED_TOOLS_STORAGE_KEY, HOME_PROGRESS_COLLAPSED_KEY,
  ZA_DONUT_STORAGE_KEY, CATCH_CALCULATOR_SELECTION_STORAGE_KEY, PICNIC_SELECTION_KEY,
  PLA_ODDS_STORAGE_KEY, ZA_ODDS_STORAGE_KEY,
]);

/** Device and session state that never leaves the machine through sync. */
export const LOCAL_ONLY: readonly string[] = Object.freeze([
  ACTIVE_VIEW_STORAGE_KEY, RESOLUTION_STORAGE_KEY, FONT_AUTO_STORAGE_KEY,
  FLOATING_BALL_POSITION_KEY, FLOATING_BALL_SESSION_KEY, FLOATING_BALL_PREFS_KEY,
  HOME_RECENT_TOOLS_STORAGE_KEY, QUICK_NAV_POS_STORAGE_KEY, NEWS_CACHE_STORAGE_KEY,
  NEWS_REMIND_LOG_STORAGE_KEY, SV_EVENTS_REMOTE_STORAGE_KEY, WHATS_NEW_SEEN_STORAGE_KEY,
  POINTS_SHOP_TAB_STORAGE_KEY, LOGIN_STORAGE_KEY, CURRENT_USER_KEY, USERS_STORAGE_KEY,
  REMEMBER_STORAGE_KEY, BACKUP_LAST_STORAGE_KEY, FIRST_RUN_STORAGE_KEY, BACKUP_REMINDED_STORAGE_KEY,
  SWSH_RAID_CAUGHT_LEGACY_KEY, CLOUD_SESSION_STORAGE_KEY, RUN_MODE_STORAGE_KEY,
  COMMUNITY_PATCH_STORAGE_KEY, UID_ADOPT_JOURNAL_KEY, FLOOR_DRIFT_STORAGE_KEY, MOTION_STORAGE_KEY,
  TOOLS_ICON_SIZE_STORAGE_KEY, TOOLS_CATALOG_NS_FOLD_KEY, HOME_DEX_LAST_OPENED_KEY,
  POINTS_STORAGE_KEY, PACK_SIM_STORAGE_KEY, CHECKIN_STORAGE_KEY,
]);

/** The points ledger: the cloud service keeps the truth; stored per local uid, never exported. */
export const SERVER_LEDGER_KEYS: readonly string[] = Object.freeze([
  POINTS_STORAGE_KEY, PACK_SIM_STORAGE_KEY, CHECKIN_STORAGE_KEY,
]);

export const KNOWN_VIEWS = Object.freeze([
  'home', 'games', 'counter', 'pokedex', 'custom', 'balls', 'ribbons', 'marks', 'items', 'tms', 'events', 'tools',
] as const);
export type ViewName = (typeof KNOWN_VIEWS)[number];

/** Longest goal text of a counter card, in characters. */
export const COUNTER_GOAL_MAX = 8;

/** Name of the built-in profile of the first release; its data lives under uid "000001". */
export const LOGIN_USERNAME = "quenby";
export const LEGACY_PROFILE_UID = "000001";
/** Password of that built-in profile (a build setting). */
export const LOGIN_PASSWORD: string = BUILD_SETTINGS.loginPassword;

/** A key beginning with this prefix is per-user collection data. */
export const CUSTOM_IMPORT_PREFIX = "local-pokedex-custom-import-";

// ---- the pending review of a save (kept in the page store, outside every group) ----

/** "1" while a save of the account waits for review: this prefix and the account uid. */
export const REVIEW_PENDING_KEY_PREFIX = "carvelle-review-pending:";
/** ISO time of the last local write of a backup key: this prefix and the account uid. */
export const REVIEW_LOCAL_EDITED_AT_KEY_PREFIX = "carvelle-review-local-edited-at:";
/** The review record without its entry maps: this prefix and the account uid. */
export const REVIEW_RECORD_KEY_PREFIX = "carvelle-review-record:";
/** One entry map of a review record: this prefix, the account uid, ":" and the field name. */
export const REVIEW_PART_KEY_PREFIX = "carvelle-review-part:";
/** One recovery copy (the data an import replaced): this prefix and the copy's id. */
export const REVIEW_RECOVERY_KEY_PREFIX = "carvelle-review-recovery:";
/** The account's list of settled conflicts: this prefix and the account uid. */
export const REVIEW_HISTORY_KEY_PREFIX = "carvelle-review-history:";

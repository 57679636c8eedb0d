// Shapes of the common datasets, as far as the pages read them.

export interface TypeRef {
  slot: number;
  name: string;
  name_zh: string;
}

export interface ImageSet {
  default: string;
  shiny: string;
  sprite: string;
  female: string;
  female_shiny: string;
}

export interface FormRecord {
  pokemon_id: number;
  name: string;
  is_default: boolean;
  types: TypeRef[];
  images: ImageSet;
  weight_kg?: number;
  base_stats?: Record<string, number>;
  home_variant?: string;
  [extra: string]: unknown;
}

export interface SpeciesRecord {
  id: number;
  name_zh: string;
  name_en: string;
  types: TypeRef[];
  gender_ratio: string;
  gender_rate: number;
  has_gender_diff: boolean;
  images: ImageSet;
  forms: FormRecord[];
  game_indices: string[];
  base_stats: Record<string, number>;
  weight_kg: number;
  /** Evolution chain id, where the index carries it. */
  evolution_chain?: number;
  [extra: string]: unknown;
}

export interface ModelImage {
  order: number;
  mode: 'default' | 'shiny' | 'female' | 'female_shiny' | string;
  kind?: string;
  url?: string;
  file_page?: string;
  local: string;
}

export interface ModelImages {
  pokemon: Record<string, { images: ModelImage[] }>;
}

export interface DexEntry {
  dex_no: number;
  pokemon_id: number;
  name_zh: string;
}

export interface RegionalDex {
  key: string;
  name: string;
  pokemon_ids: number[];
  entries: DexEntry[];
}

export interface BallRecord {
  key: string;
  name_zh: string;
  display_name: string;
  variant?: string;
  first_generation?: string;
  generation_number?: number;
  category?: string;
  local_image?: string;
  latest_version?: string;
  description?: string;
  other_descriptions?: { version: string; description: string }[];
  [extra: string]: unknown;
}

export interface RibbonRecord {
  name_zh: string;
  name_ja?: string;
  name_en?: string;
  category?: string;
  first_generation?: string;
  images?: { url?: string; local?: string }[];
  descriptions?: Record<string, string>;
  locations?: Record<string, string>;
  methods?: Record<string, string>;
  title?: string;
  probability?: string;
  notes?: string;
  [extra: string]: unknown;
}

export interface ShinyIcon {
  key: string;
  name_zh: string;
  works: string[];
  local_image: string;
}

export interface TrainerAvatar {
  key: string;
  name_zh: string;
  name_en: string;
  gender?: string;
  works?: string[];
  local: string;
}

export interface GameCover {
  work: string;
  key: string;
  local: string;
  aliases?: string[];
}

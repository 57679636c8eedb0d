// The few dataset fields the rules read, in the datasets' own shapes. The
// loader's records carry more; these interfaces name only what is used here.

export interface ImageSet {
  default?: string;
  shiny?: string;
  sprite?: string;
  female?: string;
  female_shiny?: string;
}

export interface FormRecord {
  pokemon_id: number;
  name: string;
  is_default?: boolean;
  images?: ImageSet;
  home_variant?: string;
  /** Chinese name of the form, as the species index gives it. */
  form_zh?: string;
  /** Chinese display name of the form when the loader knows one (older data). */
  name_zh?: string;
}

export interface SpeciesRecord {
  id: number;
  name_zh: string;
  name_en: string;
  gender_rate?: number;
  gender_ratio?: string;
  has_gender_diff?: boolean;
  images?: ImageSet;
  forms?: FormRecord[];
  game_indices?: string[];
  types?: { name: string; name_zh?: string }[];
}

export interface BallRecord {
  key: string;
  name_zh?: string;
  display_name?: string;
  variant?: string;
  first_generation?: string;
  generation_number?: number;
  category?: string;
  local_image?: string;
}

export interface ModelImage {
  order?: number;
  mode: string;
  kind?: string;
  url?: string;
  file_page?: string;
  local?: string;
}

export interface RibbonRecord {
  name_zh: string;
  name_en?: string;
  name_ja?: string;
  category?: string;
  first_generation?: string;
  title?: string;
}

export interface MarkRecord {
  name_zh: string;
  name_en?: string;
  category?: string;
}

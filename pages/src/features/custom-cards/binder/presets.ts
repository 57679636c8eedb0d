// The saved presets of the advanced filter (CARD_FILTER_PRESETS_STORAGE_KEY):
// read normalised, written whole; a refused write keeps the previous list.

import { CARD_FILTER_PRESETS_STORAGE_KEY, read, write } from '../../../shared/storage';
import { REVIEW_READ_ONLY_TEXT, ReviewLockedError } from '../../../shared/review';
import {
  deletePresetIn, normalizePresets, savePresetIn, type AdvancedRule, type FilterPreset, type PresetChange,
} from './advanced';

export const PRESETS_WRITE_FAILED = '方案没存上，请检查本机存储后重试';

export function readPresets(): FilterPreset[] {
  try {
    const text = read(CARD_FILTER_PRESETS_STORAGE_KEY);
    return normalizePresets(text ? JSON.parse(text) : []);
  } catch {
    return [];
  }
}

function store(change: PresetChange): PresetChange {
  if (!change.ok) return change;
  try {
    write(CARD_FILTER_PRESETS_STORAGE_KEY, JSON.stringify(change.presets));
  } catch (error) {
    console.warn('[binder] 筛选方案写入失败', error);
    // A pending review refuses writes with its own words; anything else is the store's trouble.
    return { ok: false, error: error instanceof ReviewLockedError ? REVIEW_READ_ONLY_TEXT : PRESETS_WRITE_FAILED };
  }
  return change;
}

export function savePreset(name: string, rule: AdvancedRule): PresetChange {
  return store(savePresetIn(readPresets(), name, rule));
}

export function deletePreset(name: string): PresetChange {
  return store(deletePresetIn(readPresets(), name));
}

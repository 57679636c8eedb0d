// Appearance and preference values: each has its stored form, its default and
// the root attribute that shows it. Reads never throw (a failure is the default);
// saves report a failure in the preference's own words and keep the old value.
import {
  CARD_DETAIL_STORAGE_KEY,
  DISPLAY_PREF_STORAGE_KEY,
  FLOOR_DRIFT_STORAGE_KEY,
  MOTION_STORAGE_KEY,
  NEWS_REMIND_MODE_STORAGE_KEY,
  PIXEL_CURSOR_STORAGE_KEY,
  SINGLE_DEX_MODE_STORAGE_KEY,
  SPLASH_MODE_STORAGE_KEY,
  THEME_STORAGE_KEY,
  TOOLS_ICON_SIZE_STORAGE_KEY,
  VIEW_MEMORY_STORAGE_KEY,
  read,
  readGlobal,
  remove,
  removeGlobal,
  write,
  writeGlobal,
} from '../storage';
import { showToast } from '../ui/toast';

export interface Choice<V extends string> {
  value: V;
  label: string;
}

export interface ChoicePref<V extends string> {
  key: string;
  /** user: under the current profile's scope; global: under the bare key. */
  scope: 'global' | 'user';
  choices: readonly Choice<V>[];
  defaultValue: V;
  /** The stored text of a value; null removes the key. */
  toStored(value: V): string | null;
  fromStored(stored: string | null): V;
  failMessage: string;
  /** Root attribute that shows the value at once. */
  apply?(value: V, root: HTMLElement): void;
}

const APPEARANCE_FAIL = '外观偏好保存失败，请重试';

function toggleAttr(root: HTMLElement, name: string, on: boolean, value: string): void {
  if (on) root.setAttribute(name, value);
  else root.removeAttribute(name);
}

function oneOf<V extends string>(choices: readonly Choice<V>[], stored: string | null, fallback: V): V {
  return (choices.find((choice) => choice.value === stored)?.value ?? fallback) as V;
}

export type ThemeName = 'red' | 'gold' | 'mint' | 'ocean' | 'master' | 'black';
export const THEME_PREF: ChoicePref<ThemeName> = {
  key: THEME_STORAGE_KEY,
  scope: 'global',
  choices: [
    { value: 'red', label: '红白图鉴' },
    { value: 'gold', label: '米黄复古' },
    { value: 'mint', label: '青草绿' },
    { value: 'ocean', label: '皇家蓝' },
    { value: 'master', label: '大师紫' },
    { value: 'black', label: '深空黑' },
  ],
  defaultValue: 'red',
  toStored: (value) => value,
  fromStored(stored) {
    return oneOf(this.choices, stored, 'red');
  },
  failMessage: APPEARANCE_FAIL,
  apply: (value, root) => toggleAttr(root, 'data-theme', value !== 'red', value),
};

export type OnOff = 'on' | 'off';
function offFlagPref(key: string, labels: [string, string], attribute: string, failMessage: string): ChoicePref<OnOff> {
  return {
    key,
    scope: 'global',
    choices: [{ value: 'on', label: labels[0] }, { value: 'off', label: labels[1] }],
    defaultValue: 'on',
    toStored: (value) => (value === 'off' ? 'off' : null),
    fromStored: (stored) => (stored === 'off' ? 'off' : 'on'),
    failMessage,
    apply: (value, root) => toggleAttr(root, attribute, value === 'off', 'off'),
  };
}

export const PIXEL_CURSOR_PREF = offFlagPref(PIXEL_CURSOR_STORAGE_KEY, ['像素鼠标', '系统鼠标'], 'data-pixel-cursor', APPEARANCE_FAIL);
export const FLOOR_DRIFT_PREF = offFlagPref(FLOOR_DRIFT_STORAGE_KEY, ['缓慢移动', '静止'], 'data-floor-drift', APPEARANCE_FAIL);
/** Decorative motion (drifting floor, status light, splash wobble); off also stills the noise. */
export const MOTION_PREF = offFlagPref(MOTION_STORAGE_KEY, ['开', '关'], 'data-motion', APPEARANCE_FAIL);
export const CARD_DETAIL_PREF = offFlagPref(CARD_DETAIL_STORAGE_KEY, ['显示', '精简'], 'data-card-detail', APPEARANCE_FAIL);

export type IconSize = 'large' | 'small';
export const TOOLS_ICON_PREF: ChoicePref<IconSize> = {
  key: TOOLS_ICON_SIZE_STORAGE_KEY,
  scope: 'global',
  choices: [{ value: 'large', label: '大图标' }, { value: 'small', label: '小图标' }],
  defaultValue: 'large',
  toStored: (value) => (value === 'small' ? 'small' : null),
  fromStored: (stored) => (stored === 'small' ? 'small' : 'large'),
  failMessage: '图标偏好保存失败，请重试',
  apply: (value, root) => toggleAttr(root, 'data-tools-icons', value === 'small', 'small'),
};

export type SplashMode = 'full' | 'short' | 'off';
export const SPLASH_PREF: ChoicePref<SplashMode> = {
  key: SPLASH_MODE_STORAGE_KEY,
  scope: 'global',
  choices: [{ value: 'full', label: '完整动画' }, { value: 'short', label: '简短' }, { value: 'off', label: '不显示' }],
  defaultValue: 'full',
  toStored: (value) => (value === 'full' ? null : value),
  fromStored: (stored) => (stored === 'short' || stored === 'off' ? stored : 'full'),
  failMessage: '启动画面偏好保存失败，请重试',
};

export type RemindMode = 'once' | 'daily' | 'near';
export const NEWS_REMIND_PREF: ChoicePref<RemindMode> = {
  key: NEWS_REMIND_MODE_STORAGE_KEY,
  scope: 'user',
  choices: [{ value: 'once', label: '仅 1 次' }, { value: 'daily', label: '每天一次' }, { value: 'near', label: '临期提醒' }],
  defaultValue: 'once',
  toStored: (value) => value,
  fromStored(stored) {
    return oneOf(this.choices, stored, 'once');
  },
  failMessage: '活动提醒偏好保存失败，请重试',
};

export const SINGLE_DEX_PREF: ChoicePref<OnOff> = {
  key: SINGLE_DEX_MODE_STORAGE_KEY,
  scope: 'global',
  choices: [{ value: 'off', label: '关（混合显示）' }, { value: 'on', label: '开' }],
  defaultValue: 'off',
  toStored: (value) => (value === 'on' ? '1' : null),
  fromStored: (stored) => (stored === '1' ? 'on' : 'off'),
  failMessage: '子图鉴偏好保存失败，请重试',
};

function rawRead(pref: ChoicePref<string>): string | null {
  return pref.scope === 'user' ? read(pref.key) : readGlobal(pref.key);
}

/** The stored value, or the default on absence, an unknown value or a storage error. */
export function readPref<V extends string>(pref: ChoicePref<V>): V {
  try {
    return pref.fromStored(rawRead(pref as ChoicePref<string>));
  } catch {
    return pref.defaultValue;
  }
}

export function applyPref<V extends string>(pref: ChoicePref<V>, root: HTMLElement = document.documentElement): void {
  pref.apply?.(readPref(pref), root);
}

/** Stores a value and shows it; on a storage error toasts the preference's message and returns false. */
export function savePref<V extends string>(pref: ChoicePref<V>, value: V, root?: HTMLElement): boolean {
  const stored = pref.toStored(value);
  try {
    if (pref.scope === 'user') {
      if (stored === null) remove(pref.key);
      else write(pref.key, stored);
    } else if (stored === null) removeGlobal(pref.key);
    else writeGlobal(pref.key, stored);
  } catch (error) {
    console.warn('[prefs] 偏好保存失败', error);
    showToast(pref.failMessage, 'danger');
    return false;
  }
  pref.apply?.(value, root ?? document.documentElement);
  return true;
}

/** The appearance attributes the first-paint script sets, applied again from the store. */
export function applyAppearance(root: HTMLElement = document.documentElement): void {
  for (const pref of [THEME_PREF, PIXEL_CURSOR_PREF, FLOOR_DRIFT_PREF, MOTION_PREF, CARD_DETAIL_PREF, TOOLS_ICON_PREF] as ChoicePref<string>[]) {
    applyPref(pref, root);
  }
}

// ---- display preferences (per user) ----------------------------------------------

export interface DisplayPrefs {
  pokedexImage: 'default' | 'sprite' | 'home_default';
  customImage: 'default' | 'home_default';
  pokedexCards: '' | 'favorite';
  customCards: '' | 'favorite';
}

export const DISPLAY_PREF_FIELDS = {
  pokedexImage: { choices: [['default', '普通贴图'], ['sprite', '像素贴图'], ['home_default', 'Home建模']], defaultValue: 'sprite' },
  customImage: { choices: [['default', '普通贴图'], ['home_default', 'Home建模']], defaultValue: 'default' },
  pokedexCards: { choices: [['', '全部'], ['favorite', '喜欢']], defaultValue: '' },
  customCards: { choices: [['', '全部'], ['favorite', '喜欢']], defaultValue: '' },
} as const satisfies Record<keyof DisplayPrefs, { choices: readonly (readonly [string, string])[]; defaultValue: string }>;

export const DISPLAY_PREFS_DEFAULT: Readonly<DisplayPrefs> = Object.freeze({
  pokedexImage: 'sprite',
  customImage: 'default',
  pokedexCards: '',
  customCards: '',
});

export function normaliseDisplayPrefs(value: unknown): DisplayPrefs {
  const source = value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  const result = { ...DISPLAY_PREFS_DEFAULT } as Record<string, string>;
  for (const [field, rule] of Object.entries(DISPLAY_PREF_FIELDS)) {
    const given = source[field];
    if (typeof given === 'string' && rule.choices.some(([choice]) => choice === given)) result[field] = given;
  }
  return result as unknown as DisplayPrefs;
}

export function readDisplayPrefs(): DisplayPrefs {
  try {
    const text = read(DISPLAY_PREF_STORAGE_KEY);
    return normaliseDisplayPrefs(text ? JSON.parse(text) : null);
  } catch {
    return { ...DISPLAY_PREFS_DEFAULT };
  }
}

export const DISPLAY_PREFS_CHANGED_EVENT = 'carvelle:display-prefs-changed';

/** Saves one field; on failure toasts and keeps the previous preferences. */
export function saveDisplayPref<K extends keyof DisplayPrefs>(field: K, value: DisplayPrefs[K]): boolean {
  const next = normaliseDisplayPrefs({ ...readDisplayPrefs(), [field]: value });
  try {
    write(DISPLAY_PREF_STORAGE_KEY, JSON.stringify(next));
  } catch (error) {
    console.warn('[prefs] 显示偏好保存失败', error);
    showToast('显示偏好没存上，请检查本机存储后重试', 'danger');
    return false;
  }
  window.dispatchEvent(new CustomEvent(DISPLAY_PREFS_CHANGED_EVENT, { detail: next }));
  return true;
}

// ---- view memory (per user) -------------------------------------------------------

export interface ViewMemory {
  customSort?: string;
  counterVersion?: string;
  counterMode?: string;
  pokedexSort?: string;
  pokedexRegion?: string;
  itemsKind?: string;
}

const VIEW_MEMORY_FIELDS = ['customSort', 'counterVersion', 'counterMode', 'pokedexSort', 'pokedexRegion', 'itemsKind'] as const;

export const CUSTOM_SORTS: readonly string[] = Object.freeze([
  'regional-asc', 'regional-desc', 'created-desc', 'created-asc', 'id-asc', 'id-desc', 'name-asc', 'name-desc',
]);
export const POKEDEX_SORTS: readonly string[] = Object.freeze([
  'regional-asc', 'regional-desc', 'id-asc', 'id-desc', 'name-asc', 'name-desc',
]);

export function normaliseViewMemory(value: unknown): ViewMemory {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return {};
  const source = value as Record<string, unknown>;
  const result: ViewMemory = {};
  for (const field of VIEW_MEMORY_FIELDS) {
    if (typeof source[field] === 'string') result[field] = source[field] as string;
  }
  return result;
}

export function readViewMemory(): ViewMemory {
  try {
    const text = read(VIEW_MEMORY_STORAGE_KEY);
    return normaliseViewMemory(text ? JSON.parse(text) : null);
  } catch {
    return {};
  }
}

/** Merges the given values in; writes only when one of them changes. Returns false on a storage error. */
export function rememberView(patch: ViewMemory): boolean {
  const current = readViewMemory();
  const next: ViewMemory = { ...current };
  let changed = false;
  for (const field of VIEW_MEMORY_FIELDS) {
    const value = patch[field];
    if (typeof value === 'string' && current[field] !== value) {
      next[field] = value;
      changed = true;
    }
  }
  if (!changed) return true;
  try {
    write(VIEW_MEMORY_STORAGE_KEY, JSON.stringify(next));
    return true;
  } catch (error) {
    console.warn('[prefs] 页面记忆保存失败', error);
    return false;
  }
}

export interface ViewMemoryRules {
  isRegionalDex(key: string): boolean;
  counterModesOf(version: string): readonly string[];
}

/** The remembered values that are still valid, as the views restore them at start-up. */
export function validViewMemory(memory: ViewMemory, rules: ViewMemoryRules): ViewMemory {
  const result: ViewMemory = {};
  if (memory.customSort && CUSTOM_SORTS.includes(memory.customSort)) result.customSort = memory.customSort;
  if (memory.pokedexSort && POKEDEX_SORTS.includes(memory.pokedexSort)) result.pokedexSort = memory.pokedexSort;
  if (memory.pokedexRegion && rules.isRegionalDex(memory.pokedexRegion)) result.pokedexRegion = memory.pokedexRegion;
  if (memory.counterVersion) {
    const modes = rules.counterModesOf(memory.counterVersion);
    if (modes.length) {
      result.counterVersion = memory.counterVersion;
      if (memory.counterMode && modes.includes(memory.counterMode)) result.counterMode = memory.counterMode;
    }
  }
  if (memory.itemsKind === 'key' || memory.itemsKind === 'held') result.itemsKind = memory.itemsKind;
  return result;
}

// @vitest-environment jsdom
import { configureStorage, setStorageScope, DISPLAY_PREF_STORAGE_KEY, THEME_STORAGE_KEY, PIXEL_CURSOR_STORAGE_KEY, SPLASH_MODE_STORAGE_KEY, TOOLS_ICON_SIZE_STORAGE_KEY, SINGLE_DEX_MODE_STORAGE_KEY, VIEW_MEMORY_STORAGE_KEY, MOTION_STORAGE_KEY } from '../../src/shared/storage';
import { MemoryStorage } from '../../src/shared/storage/memory-storage';
import {
  PIXEL_CURSOR_PREF, MOTION_PREF, SINGLE_DEX_PREF, SPLASH_PREF, THEME_PREF, TOOLS_ICON_PREF, normaliseDisplayPrefs, normaliseViewMemory,
  readDisplayPrefs, readPref, rememberView, saveDisplayPref, savePref, validViewMemory,
} from '../../src/shared/state/ui-prefs';
import { effectiveFontStyle, saveFontStyle } from '../../src/shared/state/font-style';
import { resetToastsForTests } from '../../src/shared/ui/toast';

let storage: MemoryStorage;
const root = document.documentElement;

function toastTexts(): string[] {
  return Array.from(document.querySelectorAll('.toast-message')).map((t) => t.textContent!);
}

beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope('000002');
  resetToastsForTests();
  for (const name of root.getAttributeNames()) root.removeAttribute(name);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe('stored preferences', () => {
  it.each([
    [THEME_PREF, 'gold', THEME_STORAGE_KEY, 'gold', 'data-theme', 'gold'],
    [THEME_PREF, 'red', THEME_STORAGE_KEY, 'red', 'data-theme', null],
    [PIXEL_CURSOR_PREF, 'off', PIXEL_CURSOR_STORAGE_KEY, 'off', 'data-pixel-cursor', 'off'],
    [PIXEL_CURSOR_PREF, 'on', PIXEL_CURSOR_STORAGE_KEY, null, 'data-pixel-cursor', null],
    [MOTION_PREF, 'off', MOTION_STORAGE_KEY, 'off', 'data-motion', 'off'],
    [MOTION_PREF, 'on', MOTION_STORAGE_KEY, null, 'data-motion', null],
    [TOOLS_ICON_PREF, 'small', TOOLS_ICON_SIZE_STORAGE_KEY, 'small', 'data-tools-icons', 'small'],
    [TOOLS_ICON_PREF, 'large', TOOLS_ICON_SIZE_STORAGE_KEY, null, 'data-tools-icons', null],
    [SPLASH_PREF, 'full', SPLASH_MODE_STORAGE_KEY, null, null, null],
    [SPLASH_PREF, 'short', SPLASH_MODE_STORAGE_KEY, 'short', null, null],
    [SINGLE_DEX_PREF, 'on', SINGLE_DEX_MODE_STORAGE_KEY, '1', null, null],
  ] as const)('%#: saving %s stores %j and shows it at once', (pref, value, key, stored, attribute, shown) => {
    storage.setItem(key, 'something-old');
    expect(savePref(pref as never, value as never)).toBe(true);
    expect(storage.getItem(key)).toBe(stored);
    if (attribute) expect(root.getAttribute(attribute)).toBe(shown);
    expect(readPref(pref as never)).toBe(value);
  });

  it.each([
    [THEME_PREF, 'pink', 'red'],
    [SPLASH_PREF, 'sometimes', 'full'],
    [TOOLS_ICON_PREF, 'huge', 'large'],
  ] as const)('reads an unknown stored value as the default', (pref, stored, expected) => {
    storage.setItem(pref.key, stored);
    expect(readPref(pref as never)).toBe(expected);
  });

  it('reads the default when the store fails, and keeps the old value with a toast when a save fails', () => {
    storage.setItem(THEME_STORAGE_KEY, 'mint');
    root.setAttribute('data-theme', 'mint');
    storage.failWrites = () => true;
    expect(savePref(THEME_PREF, 'black')).toBe(false);
    expect(storage.getItem(THEME_STORAGE_KEY)).toBe('mint');
    expect(root.getAttribute('data-theme')).toBe('mint');
    expect(toastTexts()).toEqual(['外观偏好保存失败，请重试']);
    storage.failReads = true;
    expect(readPref(THEME_PREF)).toBe('red');
  });

  it.each([
    ['auto', null, 'pixel'], ['auto', 'normal', 'normal'], ['auto', 'pixel', 'pixel'], ['pixel', 'normal', 'pixel'], ['normal', 'pixel', 'normal'],
  ] as const)('font choice %s with detection %j shows %s', (choice, detected, shown) => {
    expect(effectiveFontStyle(choice, detected)).toBe(shown);
  });

  it('font auto removes the key and dispatches the change event', () => {
    const seen: unknown[] = [];
    window.addEventListener('carvelle:font-style-change', (event) => seen.push((event as CustomEvent).detail.style));
    saveFontStyle('normal');
    expect(root.getAttribute('data-font-style')).toBe('normal');
    saveFontStyle('auto');
    expect(storage.getItem('local-pokedex-font-style-v1')).toBeNull();
    expect(root.hasAttribute('data-font-style')).toBe(false);
    expect(seen).toEqual(['normal', 'pixel']);
  });
});

describe('display preferences', () => {
  it('falls back per field to its default', () => {
    expect(normaliseDisplayPrefs({ pokedexImage: 'home_default', customImage: 'sprite', pokedexCards: 'favorite', customCards: 7 })).toEqual({
      pokedexImage: 'home_default', customImage: 'default', pokedexCards: 'favorite', customCards: '',
    });
    expect(normaliseDisplayPrefs('[]')).toEqual({ pokedexImage: 'sprite', customImage: 'default', pokedexCards: '', customCards: '' });
  });

  it('saves under the user scope, and toasts when the store refuses', () => {
    expect(saveDisplayPref('customCards', 'favorite')).toBe(true);
    expect(JSON.parse(storage.getItem(`${DISPLAY_PREF_STORAGE_KEY}:000002`)!).customCards).toBe('favorite');
    storage.failWrites = () => true;
    expect(saveDisplayPref('customCards', '')).toBe(false);
    expect(readDisplayPrefs().customCards).toBe('favorite');
    expect(toastTexts()).toEqual(['显示偏好没存上，请检查本机存储后重试']);
  });
});

describe('view memory', () => {
  it('keeps only the six string fields', () => {
    expect(normaliseViewMemory({ customSort: 'id-asc', pokedexRegion: 5, other: 'x', itemsKind: 'key' })).toEqual({ customSort: 'id-asc', itemsKind: 'key' });
  });

  it('writes only when a value changes', () => {
    expect(rememberView({ customSort: 'id-asc' })).toBe(true);
    const writes = storage.log.length;
    rememberView({ customSort: 'id-asc' });
    expect(storage.log.length).toBe(writes);
    rememberView({ pokedexSort: 'name-desc' });
    expect(JSON.parse(storage.getItem(`${VIEW_MEMORY_STORAGE_KEY}:000002`)!)).toEqual({ customSort: 'id-asc', pokedexSort: 'name-desc' });
  });

  it.each([
    [{ customSort: 'regional-asc' }, { customSort: 'regional-asc' }],
    [{ customSort: 'foo' }, {}],
    [{ pokedexSort: 'created-desc' }, {}],
    [{ pokedexRegion: 'kanto' }, { pokedexRegion: 'kanto' }],
    [{ pokedexRegion: 'atlantis' }, {}],
    [{ counterVersion: 'sv', counterMode: 'outbreak' }, { counterVersion: 'sv', counterMode: 'outbreak' }],
    [{ counterVersion: 'sv', counterMode: 'nope' }, { counterVersion: 'sv' }],
    [{ counterVersion: 'gb', counterMode: 'outbreak' }, {}],
    [{ itemsKind: 'held' }, { itemsKind: 'held' }],
    [{ itemsKind: 'all' }, {}],
  ])('restores %j as %j', (memory, expected) => {
    const rules = { isRegionalDex: (key: string) => key === 'kanto', counterModesOf: (v: string) => (v === 'sv' ? ['outbreak', 'masuda'] : []) };
    expect(validViewMemory(memory, rules)).toEqual(expected);
  });
});

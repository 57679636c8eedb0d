// Font style: the chosen style (auto, pixel, normal) and the effective one.
// Auto follows the display controller's detection (FONT_AUTO_STORAGE_KEY).
import { FONT_AUTO_STORAGE_KEY, FONT_STYLE_STORAGE_KEY, readGlobal, removeGlobal, writeGlobal } from '../storage';

export type FontStyleChoice = 'auto' | 'pixel' | 'normal';
export type EffectiveFontStyle = 'pixel' | 'normal';

export const FONT_STYLE_CHANGE_EVENT = 'carvelle:font-style-change';
export const FONT_STYLE_CHOICES: readonly { value: FontStyleChoice; label: string }[] = Object.freeze([
  { value: 'auto', label: '自动（推荐）' },
  { value: 'pixel', label: '像素字体' },
  { value: 'normal', label: '普通字体' },
]);

export function normaliseFontStyle(stored: string | null): FontStyleChoice {
  return stored === 'pixel' || stored === 'normal' ? stored : 'auto';
}

/** The style shown: the choice, or for auto the detected value ("normal" gives normal, else pixel). */
export function effectiveFontStyle(choice: FontStyleChoice, detected: string | null): EffectiveFontStyle {
  if (choice === 'pixel' || choice === 'normal') return choice;
  return detected === 'normal' ? 'normal' : 'pixel';
}

function safeRead(key: string): string | null {
  try {
    return readGlobal(key);
  } catch {
    return null;
  }
}

export function readFontStyle(): FontStyleChoice {
  return normaliseFontStyle(safeRead(FONT_STYLE_STORAGE_KEY));
}

export function currentEffectiveFontStyle(): EffectiveFontStyle {
  return effectiveFontStyle(readFontStyle(), safeRead(FONT_AUTO_STORAGE_KEY));
}

/** Sets or removes data-font-style and tells listeners. */
export function applyFontStyle(root: HTMLElement = document.documentElement): EffectiveFontStyle {
  const style = currentEffectiveFontStyle();
  if (style === 'normal') root.setAttribute('data-font-style', 'normal');
  else root.removeAttribute('data-font-style');
  window.dispatchEvent(new CustomEvent(FONT_STYLE_CHANGE_EVENT, { detail: { style } }));
  return style;
}

/** Stores the choice (auto removes the key) and applies it; throws on a storage error. */
export function saveFontStyle(choice: FontStyleChoice): void {
  if (choice === 'auto') removeGlobal(FONT_STYLE_STORAGE_KEY);
  else writeGlobal(FONT_STYLE_STORAGE_KEY, choice);
  applyFontStyle();
}

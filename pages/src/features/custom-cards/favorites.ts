// Favorites (FAVORITE_STORAGE_KEY): scope → list of keys. Scopes: pokedex
// ("species:form"), balls, ribbons, marks, items, custom (card id), games.

import { FAVORITE_STORAGE_KEY, notifyDataChanged, readScopedNoMove, write } from '../../shared/storage';

export const FAVORITES_CHANGED_EVENT = 'carvelle:favorites-changed';
export const FAVORITES_WRITE_FAILED = '喜欢记录没存上，请检查本机存储后重试';

export type Favorites = Record<string, string[]>;

export function normalizeFavorites(raw: unknown): Favorites {
  const out: Favorites = {};
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return out;
  for (const [scope, list] of Object.entries(raw as Record<string, unknown>)) {
    if (!Array.isArray(list)) continue;
    const keys = [...new Set(list.filter((k): k is string => typeof k === 'string' && k !== ''))];
    out[scope] = keys;
  }
  return out;
}

export function readFavorites(): Favorites {
  const text = readScopedNoMove(FAVORITE_STORAGE_KEY);
  if (text === null) return {};
  try {
    return normalizeFavorites(JSON.parse(text));
  } catch {
    return {};
  }
}

export function isFavorite(scope: string, key: string): boolean {
  return readFavorites()[scope]?.includes(key) ?? false;
}

/** Sets a favorite on or off; false when the write failed (the previous state stays). */
export function setFavorite(scope: string, key: string, on: boolean): boolean {
  const all = readFavorites();
  const list = all[scope] ?? [];
  const has = list.includes(key);
  if (has === on) return true;
  all[scope] = on ? [...list, key] : list.filter((k) => k !== key);
  try {
    write(FAVORITE_STORAGE_KEY, JSON.stringify(all));
  } catch {
    return false;
  }
  notifyDataChanged();
  window.dispatchEvent(new CustomEvent(FAVORITES_CHANGED_EVENT, { detail: { scope } }));
  return true;
}

/** Toggles a favorite; the new state, or null when the write failed. */
export function toggleFavorite(scope: string, key: string): boolean | null {
  const next = !isFavorite(scope, key);
  return setFavorite(scope, key, next) ? next : null;
}

/** The favorites text with the given games removed from the games scope, or null when nothing changes. */
export function favoritesAfterRemovingGame(games: readonly string[]): string | null {
  const all = readFavorites();
  const list = all.games ?? [];
  if (!list.some((g) => games.includes(g))) return null;
  all.games = list.filter((g) => !games.includes(g));
  return JSON.stringify(all);
}

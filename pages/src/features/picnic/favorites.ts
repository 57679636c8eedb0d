// The store of favourite sandwiches (per profile, newest first). Reading drops
// entries that break the record's rules; a save that fails keeps the previous
// list and tells the user.

import { PICNIC_FAVORITES_STORAGE_KEY, notifyDataChanged, readJson, write } from '../../shared/storage';
import { blockedTextMessage, containsBlockedWord } from '../../shared/rules/blocked-words';
import { showToast } from '../../shared/ui/toast';
import type { PicnicData } from './engine';
import { DEFAULT_FAVORITE_NAME, FAVORITE_NAME_MAX, Favorite, FavoriteCandidate, findFavorite, normalizeFavorites, toggleFavorite } from './favorites-model';

export const FAVORITE_SAVE_FAILED_TEXT = '收藏料理没存上，请检查数据或本机存储后重试';

export interface FavoriteClock {
  now(): Date;
  random(): number;
}

const realClock: FavoriteClock = { now: () => new Date(), random: Math.random };

export function readFavorites(): Favorite[] {
  return normalizeFavorites(readJson<unknown>(PICNIC_FAVORITES_STORAGE_KEY, []));
}

function saveFavorites(list: readonly Favorite[]): boolean {
  try {
    write(PICNIC_FAVORITES_STORAGE_KEY, JSON.stringify(list));
  } catch (error) {
    console.warn('[tool] 收藏料理保存失败', error);
    showToast(FAVORITE_SAVE_FAILED_TEXT, 'danger');
    return false;
  }
  notifyDataChanged();
  return true;
}

export function isFavorite(candidate: Pick<FavoriteCandidate, 'kind' | 'ref' | 'sandwich'>): boolean {
  return !!findFavorite(readFavorites(), candidate);
}

/** Adds the candidate as a favourite, or removes the one it stands for. */
export function toggleFavoriteStored(candidate: FavoriteCandidate, data: PicnicData, clock: FavoriteClock = realClock): 'added' | 'removed' | 'failed' {
  const { list, added } = toggleFavorite(readFavorites(), candidate, data, clock.now(), clock.random);
  if (!saveFavorites(list)) return 'failed';
  return added ? 'added' : 'removed';
}

/** Saves an edited copy in place. The name must pass the blocked-word check; an empty name becomes 未命名料理. */
export function updateFavorite(edited: Favorite): 'saved' | 'blocked' | 'failed' | 'missing' {
  const name = edited.name.trim().slice(0, FAVORITE_NAME_MAX);
  if (containsBlockedWord(name)) {
    showToast(blockedTextMessage('保存失败'), 'danger');
    return 'blocked';
  }
  const list = readFavorites();
  const index = list.findIndex((f) => f.id === edited.id);
  if (index < 0) return 'missing';
  const next = [...list];
  next[index] = { ...edited, name: name || DEFAULT_FAVORITE_NAME };
  return saveFavorites(normalizeFavorites(next)) ? 'saved' : 'failed';
}

export function deleteFavorite(id: string): boolean {
  const list = readFavorites();
  if (!list.some((f) => f.id === id)) return true;
  return saveFavorites(list.filter((f) => f.id !== id));
}

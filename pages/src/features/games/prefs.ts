// The two stored preferences of the games view: show-all and the sort. Per
// user; the built-in profile "000001" reads the bare key when its own value is
// missing. Neither ever fails visibly: an unreadable value is the default, a
// failed write is ignored (the choice still holds for this session).

import { HOME_GAMES_SHOW_ALL_KEY, HOME_GAMES_SORT_KEY, notifyDataChanged, readScopedNoMove, write } from '../../shared/storage';
import { readSort, type GamesSort } from './titles';

export function readShowAll(): boolean {
  return readScopedNoMove(HOME_GAMES_SHOW_ALL_KEY) !== '0';
}

export function readStoredSort(): GamesSort {
  return readSort(readScopedNoMove(HOME_GAMES_SORT_KEY));
}

function quietWrite(key: string, value: string): void {
  try {
    write(key, value);
  } catch (error) {
    console.warn('[games] 游戏页偏好未能保存', error);
    return;
  }
  notifyDataChanged();
}

export function storeShowAll(on: boolean): void {
  quietWrite(HOME_GAMES_SHOW_ALL_KEY, on ? '1' : '0');
}

export function storeSort(sort: GamesSort): void {
  quietWrite(HOME_GAMES_SORT_KEY, sort);
}

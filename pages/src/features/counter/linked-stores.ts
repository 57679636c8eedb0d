// The one place where the counter store touches the stores of edit cards and
// goals: it reads their raw texts (to refuse a malformed store instead of
// treating it as empty) and writes back re-pointed lists whole.

import {
  COLLECTION_GOALS_ORDER_STORAGE_KEY,
  COLLECTION_GOAL_HISTORY_STORAGE_KEY,
  CUSTOM_STORAGE_KEY,
  CUSTOM_TRASH_STORAGE_KEY,
  RECENT_COUNTER_CARDS_STORAGE_KEY,
  read,
  readScopedNoMove,
  scopedKey,
} from '../../shared/storage';
import type { EditCard } from '../../shared/rules';
import { loadCards, resetCardStore, saveCards } from '../custom-cards/store';
import type { LinkedStoreTexts } from './links';

export function readLinkedStoreTexts(): LinkedStoreTexts {
  return {
    customItems: read(CUSTOM_STORAGE_KEY),
    customTrash: read(CUSTOM_TRASH_STORAGE_KEY),
    goalHistory: read(COLLECTION_GOAL_HISTORY_STORAGE_KEY),
    goalOrder: read(COLLECTION_GOALS_ORDER_STORAGE_KEY),
    recent: readScopedNoMove(RECENT_COUNTER_CARDS_STORAGE_KEY),
  };
}

export type LinkedListName = 'customItems' | 'customTrash' | 'goalHistory' | 'recent';

const LINKED_KEYS: Record<LinkedListName, string> = {
  customItems: CUSTOM_STORAGE_KEY,
  customTrash: CUSTOM_TRASH_STORAGE_KEY,
  goalHistory: COLLECTION_GOAL_HISTORY_STORAGE_KEY,
  recent: RECENT_COUNTER_CARDS_STORAGE_KEY,
};

/** The full (scoped) key a linked list lives under. */
export function linkedStoreKey(name: LinkedListName): string {
  return scopedKey(LINKED_KEYS[name]);
}

/** The edit cards as their store holds them (normalised), read afresh. */
export function currentEditCards(): unknown[] {
  return loadCards().map((card) => ({ ...card }));
}

/** Saves the edit-card list through its store; throws on a storage error. */
export function writeEditCardsList(list: unknown[]): void {
  saveCards(list as EditCard[]);
}

/** The edit-card store keeps its lists in memory: after writing them here, it must read them again. */
export function refreshEditCardStore(): void {
  resetCardStore();
  loadCards();
}

// Keeps this window's counter state current when another window of the
// application writes the counter stores.

import {
  COUNTER_CARDS_STORAGE_KEY,
  COUNTER_DISMISSED_STORAGE_KEY,
  COUNTER_EXTRA_SLOTS_STORAGE_KEY,
  COUNTER_TEMPLATE_STORAGE_KEY,
  COUNTER_TRASH_STORAGE_KEY,
  currentScope,
} from '../../shared/storage';
import { counterHooks, reloadCounterState } from './store';

const WATCHED_BASES = [
  COUNTER_CARDS_STORAGE_KEY,
  COUNTER_DISMISSED_STORAGE_KEY,
  COUNTER_EXTRA_SLOTS_STORAGE_KEY,
  COUNTER_TEMPLATE_STORAGE_KEY,
  COUNTER_TRASH_STORAGE_KEY,
];

/** A change of one of the counter stores, bare or scoped to this user; null is a full clear. */
export function isCounterStorageKey(key: string | null, scope: string): boolean {
  if (key === null) return true;
  return WATCHED_BASES.some((base) => key === base || key === `${base}:${scope}`);
}

export interface FrameScheduler {
  (callback: () => void): void;
}

const defaultScheduler: FrameScheduler = (callback) => {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => callback());
  else setTimeout(callback, 16);
};

/** Reloads at most once per frame, however many keys changed in it. */
export function createCounterReloader(schedule: FrameScheduler = defaultScheduler, reload: () => void = defaultReload) {
  let pending = false;
  return (event: { key: string | null }): void => {
    if (!isCounterStorageKey(event.key, currentScope())) return;
    if (pending) return;
    pending = true;
    schedule(() => {
      pending = false;
      reload();
    });
  };
}

function defaultReload(): void {
  reloadCounterState();
  counterHooks().redraw();
}

let bound = false;

export function bindCounterStorageSync(target: Window = window): void {
  if (bound) return;
  bound = true;
  const onStorage = createCounterReloader();
  target.addEventListener('storage', (event) => onStorage(event));
}

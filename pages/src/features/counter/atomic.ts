// Multi-key writes that either all land or leave every key as it was. Unlike
// the shared writer, this one tells the caller whether putting the old texts
// back also failed, because the user is told different things in that case.

export interface TextStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

export interface KeyWrite {
  key: string;
  /** null removes the key. */
  value: string | null;
}

export type KeyWriteOutcome =
  | { ok: true; written: string[] }
  | { ok: false; rollbackFailed: boolean; error: unknown };

function put(store: TextStore, key: string, value: string | null): void {
  if (value === null) store.removeItem(key);
  else store.setItem(key, value);
}

/**
 * Writes, in the given order, only the keys whose text differs from what is
 * stored. When one write fails, the keys already written get their previous
 * texts back in reverse order.
 */
export function writeChangedKeys(store: TextStore, writes: readonly KeyWrite[]): KeyWriteOutcome {
  const done: { key: string; previous: string | null }[] = [];
  try {
    for (const write of writes) {
      const previous = store.getItem(write.key);
      if (previous === write.value) continue;
      put(store, write.key, write.value);
      done.push({ key: write.key, previous });
    }
  } catch (error) {
    let rollbackFailed = false;
    for (let i = done.length - 1; i >= 0; i -= 1) {
      try {
        put(store, done[i].key, done[i].previous);
      } catch {
        rollbackFailed = true;
      }
    }
    return { ok: false, rollbackFailed, error };
  }
  return { ok: true, written: done.map((d) => d.key) };
}

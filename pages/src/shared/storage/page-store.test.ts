import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from './memory-storage';
import {
  FIRST_PAINT_KEYS,
  MIGRATION_FAILED_TEXT,
  flushPageStore,
  preparePageStore,
  resetPageStoreForTests,
  type PageStoreDeps,
} from './page-store';
import type { PageStoreChanges, StoredPair } from './host-storage';
import { THEME_STORAGE_KEY } from './keys';

/** A host with its own little database, and a record of what the page did. */
function fakeHost(options: { entries?: StoredPair[]; migrated?: boolean; main?: boolean; web?: Record<string, string> } = {}) {
  const db = new Map<string, string>(options.entries ?? []);
  const state = { sequence: 3, migrated: options.migrated ?? false };
  const calls: string[] = [];
  const toasts: string[] = [];
  let installed: Storage | null = null;
  let listener: ((message: PageStoreChanges) => void) | null = null;
  const failures: Record<string, Error> = {};
  const web = new MemoryStorage(options.web ?? {});
  let corruptCopy = false;
  const deps: PageStoreDeps = {
    available: () => true,
    isMainWindow: () => options.main ?? true,
    invoke: async (command, args) => {
      calls.push(command);
      if (failures[command]) throw failures[command];
      switch (command) {
        case 'page_store_load':
          return { entries: [...db].sort(), sequence: state.sequence, migrated: state.migrated };
        case 'page_store_migrate':
          db.clear();
          for (const [k, v] of (args as { entries: StoredPair[] }).entries) db.set(k, corruptCopy ? v.slice(1) : v);
          state.sequence += 1;
          return { sequence: state.sequence };
        case 'page_store_finish_migration':
          state.migrated = true;
          return null;
        case 'page_store_apply':
          for (const [k, v] of (args as { changes: [string, string | null][] }).changes) {
            if (v === null) db.delete(k);
            else db.set(k, v);
          }
          state.sequence += 1;
          return { sequence: state.sequence };
        default:
          throw new Error(`unexpected ${command}`);
      }
    },
    invokeTexts: async (command, args, texts) => {
      const resolved = (pairs: [string, number | null][]) => pairs.map(([k, i]) => [k, i === null ? null : texts[i]]);
      if (command === 'page_store_load') {
        const value = (await deps.invoke(command)) as { entries: StoredPair[]; sequence: number; migrated: boolean };
        return { value: { ...value, entries: value.entries.length }, texts: value.entries.flat() };
      }
      const key = command === 'page_store_migrate' ? 'entries' : 'changes';
      const value = await deps.invoke(command, { [key]: resolved((args as Record<string, [string, number | null][]>)[key]) });
      return { value, texts: [] };
    },
    listen: (handler) => {
      listener = handler;
      return () => { listener = null; };
    },
    webStorage: () => web,
    toast: (message) => toasts.push(message),
    install: (storage) => { installed = storage; },
    dispatchStorageEvent: () => {},
  };
  return {
    deps, db, state, calls, toasts, web,
    installed: () => installed,
    send: (message: PageStoreChanges) => listener?.(message),
    fail: (command: string, message: string) => { failures[command] = new Error(message); },
    corruptTheCopy: () => { corruptCopy = true; },
  };
}

afterEach(() => resetPageStoreForTests());

describe('preparing the page store', () => {
  it('copies every Web Storage entry byte for byte on the first start, then marks it done', async () => {
    const web = { 'local-pokedex-custom-items:000001': '[{"id":"c-1","name":"皮卡丘 😀"}]', 'x': '', 'y': '\u0000\n' };
    const host = fakeHost({ entries: [['stale', 'from an unconfirmed copy']], web });
    await expect(preparePageStore(host.deps)).resolves.toBe('host');
    expect(host.calls).toEqual(['page_store_load', 'page_store_migrate', 'page_store_load', 'page_store_finish_migration']);
    expect(Object.fromEntries(host.db)).toEqual(web);
    expect(host.state.migrated).toBe(true);
    // Web Storage is left as it was.
    expect(host.web.snapshot()).toEqual(web);
    expect(host.installed()?.getItem('y')).toBe('\u0000\n');

    // The next start only loads.
    resetPageStoreForTests();
    host.calls.length = 0;
    await preparePageStore(host.deps);
    expect(host.calls).toEqual(['page_store_load']);
  });

  it('keeps running on Web Storage, says so, and leaves the mark unset when the copy does not verify', async () => {
    const host = fakeHost({ web: { a: '12345' } });
    host.corruptTheCopy();
    await expect(preparePageStore(host.deps)).resolves.toBe('web-fallback');
    expect(host.state.migrated).toBe(false);
    expect(host.toasts).toEqual([MIGRATION_FAILED_TEXT]);
    expect(host.installed()).toBeNull();
  });

  it('falls back with the host reason when the database cannot be opened', async () => {
    const host = fakeHost();
    host.fail('page_store_load', '本机数据库文件已损坏，已原样另存为 store.db.damaged-x');
    await expect(preparePageStore(host.deps)).resolves.toBe('web-fallback');
    expect(host.toasts[0]).toContain('本机数据库文件已损坏，已原样另存为 store.db.damaged-x');
  });

  it('lets only the main window migrate', async () => {
    const host = fakeHost({ main: false, web: { a: '1' } });
    await expect(preparePageStore(host.deps)).resolves.toBe('web-fallback');
    expect(host.calls).toEqual(['page_store_load']);
    expect(host.toasts).toEqual([]);
  });

  it('takes in changes another window committed while it was loading', async () => {
    const host = fakeHost({ migrated: true, entries: [['a', '1']] });
    const ready = preparePageStore(host.deps);
    host.send({ sequence: 4, changes: [['a', '2']] });
    await ready;
    expect(host.installed()?.getItem('a')).toBe('2');
  });

  it('writes through to the database and copies first-paint keys to Web Storage', async () => {
    const host = fakeHost({ migrated: true, entries: [[THEME_STORAGE_KEY, 'gold']], web: { [THEME_STORAGE_KEY]: 'mint' } });
    await preparePageStore(host.deps);
    // The stale hint is brought in line at once.
    expect(host.web.getItem(THEME_STORAGE_KEY)).toBe('gold');
    const storage = host.installed()!;
    storage.setItem(THEME_STORAGE_KEY, 'ocean');
    storage.setItem('local-pokedex-favorites:000001', '{}');
    await flushPageStore();
    expect(host.db.get(THEME_STORAGE_KEY)).toBe('ocean');
    expect(host.db.get('local-pokedex-favorites:000001')).toBe('{}');
    expect(host.web.getItem(THEME_STORAGE_KEY)).toBe('ocean');
    expect(host.web.getItem('local-pokedex-favorites:000001')).toBeNull();
  });

  it('changes nothing without the host', async () => {
    const host = fakeHost();
    await expect(preparePageStore({ ...host.deps, available: () => false })).resolves.toBe('web');
    expect(host.calls).toEqual([]);
  });
});

describe('the first-paint keys', () => {
  it('are exactly the keys index.html reads before any module runs', () => {
    const html = readFileSync(new URL('../../../index.html', import.meta.url), 'utf8');
    const read = [...html.matchAll(/get\('([^']+)'\)/g)].map((match) => match[1]);
    expect(new Set(read)).toEqual(new Set(FIRST_PAINT_KEYS));
  });
});

import { afterEach, describe, expect, it } from 'vitest';
import { HOME_DEX_MANUAL_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { readManualTable, removeManualNumbers } from './manual';

afterEach(() => setStorageScope(null));

describe('taking stray numbers off the manual table', () => {
  it('removes only the named numbers, drops a wall left empty, and refuses nothing else', () => {
    const storage = new MemoryStorage({
      [`${HOME_DEX_MANUAL_STORAGE_KEY}:000007`]: JSON.stringify({ paldea: [1, 5555], 'kanto:shiny': [4444], national: [25] }),
    });
    configureStorage({ storage, events: new EventTarget() });
    setStorageScope('000007');
    expect(removeManualNumbers([{ key: 'paldea', numbers: [5555] }, { key: 'kanto:shiny', numbers: [4444] }, { key: 'gone', numbers: [1] }])).toBe(true);
    expect(readManualTable()).toEqual({ paldea: [1], national: [25] });
    expect(JSON.parse(storage.getItem(`${HOME_DEX_MANUAL_STORAGE_KEY}:000007`)!)).not.toHaveProperty('kanto:shiny');
  });

  it('answers false and keeps the table when the store refuses the write', () => {
    const storage = new MemoryStorage({ [`${HOME_DEX_MANUAL_STORAGE_KEY}:000007`]: JSON.stringify({ paldea: [1, 2] }) });
    storage.failWrites = () => true;
    configureStorage({ storage, events: new EventTarget() });
    setStorageScope('000007');
    expect(removeManualNumbers([{ key: 'paldea', numbers: [2] }])).toBe(false);
    expect(readManualTable()).toEqual({ paldea: [1, 2] });
  });
});

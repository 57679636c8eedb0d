import { afterEach, describe, expect, it } from 'vitest';
import { configureStorage, setStorageScope } from '../../../shared/storage';
import { MemoryStorage } from '../../../shared/storage/memory-storage';
import { REVIEW_READ_ONLY_TEXT, ReviewLockedError } from '../../../shared/review';
import { emptyRule } from './advanced';
import { PRESETS_WRITE_FAILED, readPresets, savePreset } from './presets';

afterEach(() => setStorageScope(null));

describe('saving a filter preset that the store refuses', () => {
  it.each([
    ['a pending review', () => new ReviewLockedError(), REVIEW_READ_ONLY_TEXT],
    ['a full store', () => new DOMException('full', 'QuotaExceededError'), PRESETS_WRITE_FAILED],
  ])('says why for %s and keeps the list', (_, error, text) => {
    const storage = new MemoryStorage();
    configureStorage({ storage, events: new EventTarget() });
    setStorageScope('000007');
    storage.setItem = () => { throw error(); };
    const result = savePreset('闪光', { ...emptyRule(), shiny: 'shiny' } as never);
    expect(result).toEqual({ ok: false, error: text });
    expect(readPresets()).toEqual([]);
  });
});

// The manual light-up store (HOME_DEX_MANUAL_STORAGE_KEY, per user): read normalised,
// changed by whole batches, written whole and announced with the data-changed event.

import { HOME_DEX_MANUAL_STORAGE_KEY, notifyDataChanged, read, write } from '../../shared/storage';
import { applyManualBatch, normaliseManualTable, type BatchLimits, type BatchResult, type ManualBatch, type ManualTable } from './manual-table';

export const MANUAL_WRITE_FAILED = '图鉴点亮记录没存上，请检查本机存储后重试';

/** The stored text (the records' cache compares it to know the table changed). */
export function manualTableText(): string {
  try {
    return read(HOME_DEX_MANUAL_STORAGE_KEY) ?? '';
  } catch {
    return '';
  }
}

/** The stored table, normalised; a malformed store reads as empty. */
export function readManualTable(text: string = manualTableText()): ManualTable {
  if (!text) return {};
  try {
    return normaliseManualTable(JSON.parse(text));
  } catch {
    return {};
  }
}

export type ManualSaveResult = { ok: true; result: BatchResult } | { ok: false; error: string };

/** Applies a batch and writes the whole table; on a storage error nothing changes and the error text is returned. */
export function saveManualBatch(batch: ManualBatch, limits: BatchLimits): ManualSaveResult {
  const result = applyManualBatch(readManualTable(), batch, limits);
  if (!result.added.length && !result.removed.length) return { ok: true, result };
  try {
    write(HOME_DEX_MANUAL_STORAGE_KEY, JSON.stringify(result.table));
  } catch (error) {
    console.warn('[dex] 手动点亮没存上', error);
    return { ok: false, error: MANUAL_WRITE_FAILED };
  }
  notifyDataChanged();
  return { ok: true, result };
}

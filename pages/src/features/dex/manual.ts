// The manual light-up store (HOME_DEX_MANUAL_STORAGE_KEY, per user): read normalised,
// changed by whole batches, written whole and announced with the data-changed event.

import { HOME_DEX_MANUAL_STORAGE_KEY, notifyDataChanged, read, write } from '../../shared/storage';
import { applyManualBatch, normaliseManualTable, type BatchLimits, type BatchResult, type ManualBatch, type ManualTable } from './manual-table';
import type { DexRecord, DexTab } from './records';
import { TAB_NOTES } from './tables';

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

/**
 * Takes the given numbers off the named walls (the health check's stray
 * numbers); a wall left empty goes. False when the table could not be written.
 */
export function removeManualNumbers(walls: readonly { key: string; numbers: readonly number[] }[]): boolean {
  const table: Record<string, readonly number[]> = { ...readManualTable() };
  let changed = false;
  for (const wall of walls) {
    const list = table[wall.key];
    if (!list) continue;
    const kept = list.filter((n) => !wall.numbers.includes(n));
    if (kept.length === list.length) continue;
    changed = true;
    if (kept.length) table[wall.key] = kept;
    else delete table[wall.key];
  }
  if (!changed) return true;
  try {
    write(HOME_DEX_MANUAL_STORAGE_KEY, JSON.stringify(table));
  } catch (error) {
    console.warn('[dex] 手动点亮没存上', error);
    return false;
  }
  notifyDataChanged();
  return true;
}

/** The species of a tab that nothing lights yet (what "一键点亮图鉴" would light by hand). */
export function unlitOf(tab: DexTab): number[] {
  return tab.entries.filter((id) => !tab.lit.has(id));
}

/** The confirmation of "一键点亮图鉴" for one tab of a dex. */
export function lightAllPrompt(record: DexRecord, tab: DexTab): { title: string; message: string; count: number } {
  const count = unlitOf(tab).length;
  return { title: '一键点亮图鉴', message: `把「${record.name} · ${tab.label}」里还没点亮的 ${count} 只全部手动点亮？`, count };
}

/** Lights every unlit entry of a tab by hand (after the caller's confirmation); only tabs that take manual lighting. */
export function lightAllUnlit(tab: DexTab): ManualSaveResult {
  if (!tab.batch) return { ok: false, error: TAB_NOTES.batchOnlyNormalShiny };
  return saveManualBatch({ key: tab.manualKey, add: unlitOf(tab), remove: [] }, { entries: new Set(tab.entries), byCards: tab.byCards });
}

/** Lights one species of a tab by hand, or switches a hand-lit one off. */
export function toggleManual(tab: DexTab, speciesId: number, on: boolean): ManualSaveResult {
  if (!tab.batch) return { ok: false, error: TAB_NOTES.batchOnlyNormalShiny };
  return saveManualBatch({ key: tab.manualKey, add: on ? [speciesId] : [], remove: on ? [] : [speciesId] }, { entries: new Set(tab.entries), byCards: tab.byCards });
}

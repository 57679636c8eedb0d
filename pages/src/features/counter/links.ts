// The records in other stores that point at a counter card by its key: edit
// cards and trashed edit cards (`fromCounter`), archived goals (`counterKey`),
// the goal board order ("c:" entries) and the recently used list.

import { parseCounterKey } from './key';
import { isPlainObject } from './normalize';

export const LINKED_RECORDS_MALFORMED = '关联记录格式错误';
export const GOAL_ORDER_MALFORMED = '目标顺序格式错误';

/** Raw texts of the linked stores; null means the store is absent. */
export interface LinkedStoreTexts {
  customItems: string | null;
  customTrash: string | null;
  goalHistory: string | null;
  goalOrder: string | null;
  recent: string | null;
}

export interface LinkedStores {
  customItems: unknown[];
  customTrash: unknown[];
  goalHistory: unknown[];
  goalOrder: Record<string, unknown>;
  recent: unknown[];
}

function parseList(text: string | null): unknown[] {
  if (text === null) return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Error(LINKED_RECORDS_MALFORMED);
  }
  if (!Array.isArray(value)) throw new Error(LINKED_RECORDS_MALFORMED);
  return value;
}

function parseOrder(text: string | null): Record<string, unknown> {
  if (text === null) return {};
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Error(GOAL_ORDER_MALFORMED);
  }
  if (!isPlainObject(value)) throw new Error(GOAL_ORDER_MALFORMED);
  return value;
}

/** Parses the linked stores strictly: a store of the wrong form throws. */
export function parseLinkedStores(texts: LinkedStoreTexts): LinkedStores {
  return {
    customItems: parseList(texts.customItems),
    customTrash: parseList(texts.customTrash),
    goalHistory: parseList(texts.goalHistory),
    goalOrder: parseOrder(texts.goalOrder),
    recent: parseList(texts.recent),
  };
}

function targetIfSameMode(key: unknown, version: string, mode: string): number | null {
  const parts = parseCounterKey(key);
  return parts && parts.version === version && parts.mode === mode ? parts.target : null;
}

/** Every card-key target of one game and mode that the linked records name. */
export function linkedTargets(stores: LinkedStores, version: string, mode: string): number[] {
  const out: number[] = [];
  const push = (key: unknown) => {
    const target = targetIfSameMode(key, version, mode);
    if (target !== null) out.push(target);
  };
  for (const item of stores.customItems) if (isPlainObject(item)) push(item.fromCounter);
  for (const entry of stores.customTrash) {
    if (isPlainObject(entry) && isPlainObject(entry.item)) push(entry.item.fromCounter);
  }
  for (const goal of stores.goalHistory) if (isPlainObject(goal)) push(goal.counterKey);
  for (const recent of stores.recent) {
    if (isPlainObject(recent) && recent.version === version && recent.mode === mode && typeof recent.target === 'number') {
      out.push(recent.target);
    }
  }
  for (const column of Object.values(stores.goalOrder)) {
    if (!Array.isArray(column)) continue;
    for (const row of column) if (typeof row === 'string' && row.startsWith('c:')) push(row.slice(2));
  }
  return out;
}

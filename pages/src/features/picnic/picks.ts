// The user's condiment picks for common dishes (per profile): dish id → the
// condiment list swapped to. Unreadable picks count as none.

import { PICNIC_COMMON_PICKS_STORAGE_KEY, notifyDataChanged, readJson, write } from '../../shared/storage';
import { showToast } from '../../shared/ui/toast';

export type CommonPicks = Record<string, string[]>;

export function normalizePicks(raw: unknown): CommonPicks {
  const out: CommonPicks = {};
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return out;
  for (const [id, list] of Object.entries(raw as Record<string, unknown>)) {
    if (Array.isArray(list) && list.length && list.every((x) => typeof x === 'string' && x)) out[id] = [...(list as string[])];
  }
  return out;
}

export function readCommonPicks(): CommonPicks {
  return normalizePicks(readJson<unknown>(PICNIC_COMMON_PICKS_STORAGE_KEY, {}));
}

/** Keeps a dish's pick, or removes it with null; false when the write was refused. */
export function saveCommonPick(dishId: string, condiments: readonly string[] | null): boolean {
  const picks = readCommonPicks();
  if (condiments) picks[dishId] = [...condiments];
  else delete picks[dishId];
  try {
    write(PICNIC_COMMON_PICKS_STORAGE_KEY, JSON.stringify(picks));
  } catch (error) {
    console.warn('[tool] 常用料理调味选择保存失败', error);
    showToast('调味选择没存上，请检查本机存储后重试', 'danger');
    return false;
  }
  notifyDataChanged();
  return true;
}

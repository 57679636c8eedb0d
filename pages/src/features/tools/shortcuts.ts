// The stored shortcuts of the tools view: pinned tools (follow the account),
// recently used tools and the fold state of the NS catalogue entry (this
// machine only).

import {
  HOME_PINNED_TOOLS_STORAGE_KEY,
  HOME_RECENT_TOOLS_STORAGE_KEY,
  TOOLS_CATALOG_NS_FOLD_KEY,
  notifyDataChanged,
  readGlobal,
  readGlobalJson,
  removeGlobal,
  writeGlobal,
} from '../../shared/storage';
import { showToast } from '../../shared/ui/toast';
import { normalizePinned, normalizeRecentTools, recordToolUse, shortcutItems, togglePinned, ShortcutItem } from './logic';

export function readPinnedTools(): string[] {
  return normalizePinned(readGlobalJson<unknown>(HOME_PINNED_TOOLS_STORAGE_KEY, []));
}

export function readRecentTools(limit = 6): string[] {
  return normalizeRecentTools(readGlobalJson<unknown>(HOME_RECENT_TOOLS_STORAGE_KEY, [])).slice(0, limit);
}

export function readAllRecentTools(): string[] {
  return normalizeRecentTools(readGlobalJson<unknown>(HOME_RECENT_TOOLS_STORAGE_KEY, []));
}

export function shortcutToolKeys(): ShortcutItem[] {
  return shortcutItems(readPinnedTools(), readAllRecentTools());
}

/** Pins or unpins a tool; returns the new pinned state, or null when the write was refused. */
export function toggleToolPinned(key: string): boolean | null {
  const next = togglePinned(readPinnedTools(), key);
  try {
    writeGlobal(HOME_PINNED_TOOLS_STORAGE_KEY, JSON.stringify(next));
  } catch (error) {
    console.warn('[tool] 快捷保存失败', error);
    showToast('快捷没存上，请检查本机存储后重试', 'danger');
    return null;
  }
  notifyDataChanged();
  return next.includes(key);
}

export function recordToolUseStored(key: string): void {
  try {
    writeGlobal(HOME_RECENT_TOOLS_STORAGE_KEY, JSON.stringify(recordToolUse(readAllRecentTools(), key)));
  } catch {
    // The recent list is a convenience; a refused write is not worth a toast.
  }
}

export function readNsFolded(): boolean {
  return readGlobal(TOOLS_CATALOG_NS_FOLD_KEY) === '1';
}

export function saveNsFolded(folded: boolean): void {
  try {
    if (folded) writeGlobal(TOOLS_CATALOG_NS_FOLD_KEY, '1');
    else removeGlobal(TOOLS_CATALOG_NS_FOLD_KEY);
  } catch {
    // Fold state is cosmetic.
  }
}

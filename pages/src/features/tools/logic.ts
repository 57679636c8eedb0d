// Pure rules of the tools view: group order, search, pinning, the recent list
// and the shortcut list.

import { HOME_TOOLS, TOOL_GROUP_ORDER, ToolEntry } from './catalog';

export function groupRank(key: string): number {
  const index = TOOL_GROUP_ORDER.findIndex((g) => g.key === key);
  return index < 0 ? TOOL_GROUP_ORDER.length : index;
}

export interface ToolSection {
  group: string;
  tools: ToolEntry[];
}

/** Groups in platform order; inside a group the most recently used tools come first. */
export function groupTools(tools: readonly ToolEntry[], recent: readonly string[]): ToolSection[] {
  const groups = new Map<string, ToolEntry[]>();
  for (const entry of tools) {
    const list = groups.get(entry.group) ?? [];
    list.push(entry);
    groups.set(entry.group, list);
  }
  const recentPlace = (key: string) => {
    const i = recent.indexOf(key);
    return i < 0 ? Infinity : i;
  };
  const order = (key: string) => HOME_TOOLS.findIndex((t) => t.key === key);
  return [...groups.entries()]
    .map(([group, list], firstSeen) => ({ group, list, firstSeen }))
    .sort((a, b) => groupRank(a.group) - groupRank(b.group) || a.firstSeen - b.firstSeen)
    .map(({ group, list }) => ({
      group,
      tools: list.slice().sort((a, b) => {
        const ra = recentPlace(a.key);
        const rb = recentPlace(b.key);
        if (ra !== rb) return ra < rb ? -1 : 1;
        return order(a.key) - order(b.key);
      }),
    }));
}

function searchText(entry: ToolEntry): string {
  return [entry.label, entry.chipLabel.join(''), entry.desc, entry.key].join(' ').replace(/\n/g, '').toLowerCase();
}

export function searchTools(tools: readonly ToolEntry[], query: string): ToolEntry[] {
  const q = query.trim().toLowerCase().replace(/\n/g, '');
  if (!q) return tools.slice();
  return tools.filter((t) => searchText(t).includes(q));
}

const CATALOGUE_KEYS = HOME_TOOLS.map((t) => t.key);

export function normalizePinned(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const wanted = new Set(value.filter((v): v is string => typeof v === 'string'));
  return CATALOGUE_KEYS.filter((key) => wanted.has(key));
}

export function normalizeRecentTools(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const out: string[] = [];
  for (const key of value) {
    if (typeof key === 'string' && CATALOGUE_KEYS.includes(key) && !out.includes(key)) out.push(key);
  }
  return out.slice(0, CATALOGUE_KEYS.length);
}

export function togglePinned(pinned: readonly string[], key: string): string[] {
  if (pinned.includes(key)) return pinned.filter((k) => k !== key);
  return normalizePinned([...pinned, key]);
}

export function recordToolUse(recent: readonly string[], key: string): string[] {
  return [key, ...recent.filter((k) => k !== key)].slice(0, CATALOGUE_KEYS.length);
}

export const SHORTCUT_RECENT_MAX = 4;

export interface ShortcutItem {
  key: string;
  pinned: boolean;
}

/** Pinned tools by their place in the recent list (never used ones after), then up to four recent ones. */
export function shortcutItems(pinned: readonly string[], recent: readonly string[]): ShortcutItem[] {
  const place = (key: string) => {
    const i = recent.indexOf(key);
    return i < 0 ? Infinity : i;
  };
  const pinnedSorted = pinned
    .map((key, i) => ({ key, i }))
    .sort((a, b) => {
      const pa = place(a.key);
      const pb = place(b.key);
      if (pa !== pb) return pa < pb ? -1 : 1;
      return a.i - b.i;
    })
    .map(({ key }) => ({ key, pinned: true }));
  const recentOnly = recent.filter((key) => !pinned.includes(key)).slice(0, SHORTCUT_RECENT_MAX).map((key) => ({ key, pinned: false }));
  return [...pinnedSorted, ...recentOnly];
}

export function recentUseText(recent: readonly string[], key: string): string {
  const i = recent.indexOf(key);
  if (i < 0) return '还没用过';
  if (i === 0) return '刚刚用过';
  return `最近第 ${i + 1} 个`;
}

// Global search rules: name normalisation, scoring and grouping. DOM-free.
import { monthDay } from '../../shared/dates';

export type SearchGroup = 'mine' | 'pokemon' | 'items' | 'moves' | 'events' | 'tools';

export const SEARCH_GROUPS: readonly { key: SearchGroup; label: string }[] = Object.freeze([
  { key: 'mine', label: '我的卡' },
  { key: 'pokemon', label: '宝可梦' },
  { key: 'items', label: '道具' },
  { key: 'moves', label: '招式' },
  { key: 'events', label: '活动' },
  { key: 'tools', label: '功能' },
]);

export interface SearchItem {
  group: SearchGroup;
  /** Names scored as names (Chinese, English, aliases). */
  names: string[];
  /** Further words that only count for the all-tokens match (number, game, note…). */
  extra?: string[];
  /** Species number for the number match of the 宝可梦 group. */
  number?: number;
  /** A form of a species: scores one less than the species. */
  isForm?: boolean;
  title: string;
  meta?: string;
  image?: string;
  open(): void;
}

export interface SearchHit {
  item: SearchItem;
  score: number;
  order: number;
}

/** Lower case, without parenthesised parts, "·", "・", white space, "_" and "-". */
export function normaliseSearchName(text: string): string {
  return String(text ?? '')
    .toLowerCase()
    .replace(/（[^）]*）|\([^)]*\)/g, '')
    .replace(/[·・\s_-]+/g, '');
}

export function searchTokens(query: string): string[] {
  return String(query ?? '').toLowerCase().split(/\s+/).filter(Boolean);
}

function numberQuery(tokens: string[]): number | null {
  if (tokens.length !== 1) return null;
  const match = /^#?0*(\d{1,4})$/.exec(tokens[0]);
  return match ? Number(match[1]) : null;
}

/** 100 equal, 80 prefix, 60 contained (best over names), 30 every token somewhere, else null. */
export function scoreItem(item: SearchItem, tokens: string[]): number | null {
  if (!tokens.length) return null;
  let score: number | null = null;
  if (item.group === 'pokemon' && item.number !== undefined && numberQuery(tokens) === item.number) score = 100;
  const query = normaliseSearchName(tokens.join(''));
  if (score === null && query) {
    for (const name of item.names) {
      const normal = normaliseSearchName(name);
      if (!normal) continue;
      const value = normal === query ? 100 : normal.startsWith(query) ? 80 : normal.includes(query) ? 60 : null;
      if (value !== null && (score === null || value > score)) score = value;
    }
  }
  if (score === null) {
    const texts = [...item.names, ...(item.extra ?? [])].filter(Boolean).flatMap((text) => [normaliseSearchName(text), String(text).toLowerCase()]);
    if (tokens.every((token) => texts.some((text) => text.includes(token) || text.includes(normaliseSearchName(token))))) score = 30;
  }
  if (score !== null && item.isForm) score -= 1;
  return score;
}

/** Hits per group in group order; within a group by score, then natural order. */
export function searchAll(items: readonly SearchItem[], query: string): Map<SearchGroup, SearchHit[]> {
  const tokens = searchTokens(query);
  const groups = new Map<SearchGroup, SearchHit[]>();
  items.forEach((item, order) => {
    const score = scoreItem(item, tokens);
    if (score === null) return;
    const list = groups.get(item.group) ?? [];
    list.push({ item, score, order });
    groups.set(item.group, list);
  });
  const result = new Map<SearchGroup, SearchHit[]>();
  for (const { key } of SEARCH_GROUPS) {
    const list = groups.get(key);
    if (list?.length) result.set(key, list.sort((a, b) => b.score - a.score || a.order - b.order));
  }
  return result;
}

/** "刚刚", "{n} 分钟前", "{n} 小时前", "{n} 天前" under 30 days, else month/day. */
export function relativeTime(at: number, now: number): string {
  const diff = Math.max(0, now - at);
  const minute = 60000;
  if (diff < minute) return '刚刚';
  if (diff < 60 * minute) return `${Math.floor(diff / minute)} 分钟前`;
  if (diff < 24 * 60 * minute) return `${Math.floor(diff / (60 * minute))} 小时前`;
  if (diff < 30 * 24 * 60 * minute) return `${Math.floor(diff / (24 * 60 * minute))} 天前`;
  return monthDay(new Date(at));
}

// The version chips' order (CUSTOM_VERSION_ORDER_STORAGE_KEY): the platform
// row and each platform's versions in the user's order. Keys missing from the
// stored order follow in the default order; unknown keys are ignored. The
// card binder and the counter board's version chips read the same order.

import { CUSTOM_VERSION_ORDER_STORAGE_KEY, read, write } from '../../shared/storage';
import { VERSION_PLATFORMS } from '../../shared/rules';

export interface VersionOrder {
  platforms: string[];
  versions: Record<string, string[]>;
}

export const VERSION_ORDER_WRITE_FAILED = '版本顺序没存上，请检查本机存储后重试';

function ordered(stored: unknown, defaults: readonly string[]): string[] {
  const given = Array.isArray(stored) ? stored.filter((k): k is string => typeof k === 'string' && defaults.includes(k)) : [];
  const unique = [...new Set(given)];
  return [...unique, ...defaults.filter((k) => !unique.includes(k))];
}

/** The full order from a stored value. */
export function normalizeVersionOrder(raw: unknown): VersionOrder {
  const r = raw && typeof raw === 'object' && !Array.isArray(raw) ? (raw as Record<string, unknown>) : {};
  const storedVersions = r.versions && typeof r.versions === 'object' && !Array.isArray(r.versions) ? (r.versions as Record<string, unknown>) : {};
  const platforms = ordered(r.platforms, VERSION_PLATFORMS.map((p) => p.platform));
  const versions: Record<string, string[]> = {};
  for (const row of VERSION_PLATFORMS) versions[row.platform] = ordered(storedVersions[row.platform], row.versions);
  return { platforms, versions };
}

export function readVersionOrder(): VersionOrder {
  try {
    const text = read(CUSTOM_VERSION_ORDER_STORAGE_KEY);
    return normalizeVersionOrder(text ? JSON.parse(text) : null);
  } catch {
    return normalizeVersionOrder(null);
  }
}

/** The list with `moving` put before (or after) `target`; unchanged when either is missing. */
export function moveKey(list: readonly string[], moving: string, target: string, after: boolean): string[] {
  if (moving === target || !list.includes(moving) || !list.includes(target)) return [...list];
  const rest = list.filter((k) => k !== moving);
  const at = rest.indexOf(target) + (after ? 1 : 0);
  rest.splice(at, 0, moving);
  return rest;
}

/** Moves a platform chip, or a version chip within its platform's row. */
export function reorderChips(order: VersionOrder, row: 'platforms' | string, moving: string, target: string, after: boolean): VersionOrder {
  if (row === 'platforms') return { ...order, platforms: moveKey(order.platforms, moving, target, after) };
  if (!order.versions[row]) return order;
  return { ...order, versions: { ...order.versions, [row]: moveKey(order.versions[row], moving, target, after) } };
}

/** Stores the order; false when the store refused it. */
export function saveVersionOrder(order: VersionOrder): boolean {
  try {
    write(CUSTOM_VERSION_ORDER_STORAGE_KEY, JSON.stringify(order));
    return true;
  } catch (error) {
    console.warn('[data-health] 版本顺序写入失败', error);
    return false;
  }
}

/** The platform whose row holds a version. */
export function platformOfVersion(versionKey: string): string {
  return VERSION_PLATFORMS.find((p) => p.versions.includes(versionKey))?.platform ?? '';
}

/** Drop before or after a chip by the pointer's vertical half. */
export function dropsAfter(pointerY: number, rect: { top: number; height: number }): boolean {
  return pointerY > rect.top + rect.height / 2;
}

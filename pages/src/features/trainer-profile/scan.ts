// The login screen's "scan": a typed trainer ID always maps to the same Pokédex
// number, shown with its name while the field is idle, scanning or resolved.

export type ScanState = 'idle' | 'scanning' | 'resolved' | 'miss' | 'match';

export const SCAN_STATES: Readonly<Record<ScanState, { icon: string; en: string; zh: string }>> = Object.freeze({
  idle: { icon: '○', en: 'AWAITING SIGNAL', zh: '等待输入' },
  scanning: { icon: '◌', en: 'SCANNING', zh: '扫描中' },
  resolved: { icon: '◆', en: 'ENTRY READ', zh: '读取完成' },
  miss: { icon: '✕', en: 'NO MATCH', zh: '档案未匹配' },
  match: { icon: '●', en: 'MATCH', zh: '通过' },
});

export const SPECIES_COUNT = 1025;

/** FNV-1a (32-bit) over the UTF-16 units of the trimmed, lower-cased name; 1…1025, or 0 for an empty name. */
export function scanNumberForName(name: string): number {
  const text = name.trim().toLowerCase();
  if (!text) return 0;
  let hash = 2166136261;
  for (let i = 0; i < text.length; i += 1) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return (hash % SPECIES_COUNT) + 1;
}

export interface SilhouetteEntry {
  en: string;
  zh: string;
}

export type SilhouetteIndex = Record<string, SilhouetteEntry>;

/** Keeps the entries keyed 1…1025 with two strings; anything else reads as empty. */
export function normaliseSilhouetteIndex(value: unknown): SilhouetteIndex {
  const out: SilhouetteIndex = {};
  if (!value || typeof value !== 'object' || Array.isArray(value)) return out;
  for (const [key, entry] of Object.entries(value as Record<string, unknown>)) {
    const n = Number(key);
    if (!Number.isInteger(n) || n < 1 || n > SPECIES_COUNT || String(n) !== key) continue;
    const e = entry as Partial<SilhouetteEntry> | null;
    if (e && typeof e.en === 'string' && typeof e.zh === 'string') out[key] = { en: e.en, zh: e.zh };
  }
  return out;
}

/** The read-out line under the silhouette. */
export function scanReadout(n: number, index: SilhouetteIndex): string {
  if (n <= 0) return '#---  /  --------';
  const entry = index[String(n)];
  const number = `#${String(n).padStart(4, '0')}`;
  return entry ? `${number}  /  ${entry.zh}  ·  ${entry.en.toUpperCase()}` : `${number}  /  --------`;
}

/** The box sprite of a species, by its four-digit number. */
export function boxSpritePath(n: number): string {
  return `./assets/box_sprites/regular/${String(n).padStart(4, '0')}.png`;
}

// A move's values in one version group.
import type { Learnsets } from './lazy';

export type MoveCategory = 0 | 1 | 2;

export interface MoveValues {
  id: number;
  nameZh: string;
  nameEn: string;
  type: string;
  category: MoveCategory;
  power: number | null;
  accuracy: number | null;
  pp: number | null;
  cooldown?: number | null;
}

const PHYSICAL_TYPES_BEFORE_GEN4 = new Set(['normal', 'fighting', 'flying', 'poison', 'ground', 'rock', 'bug', 'ghost', 'steel']);

export const MOVE_CATEGORY_LABELS: Record<MoveCategory, string> = { 0: '变化', 1: '物理', 2: '特殊' };

/** Name from the move table; Z-A values from its own table; older values from the group's overrides; the physical/special split before generation 4. */
export function moveValuesIn(data: Pick<Learnsets, 'moves' | 'overrides' | 'za' | 'versionGroups'>, moveId: number, group: string): MoveValues | null {
  const base = data.moves?.[String(moveId)];
  if (!base) return null;
  const [nameZh, nameEn, type, category, power, accuracy, pp] = base;
  const values: MoveValues = { id: moveId, nameZh, nameEn, type, category: category as MoveCategory, power, accuracy, pp };
  if (group === 'za') {
    const za = data.za?.[String(moveId)];
    if (za) return { id: moveId, nameZh, nameEn, type: za[0], category: za[1] as MoveCategory, power: za[2], accuracy: null, pp: null, cooldown: za[3] };
    return { ...values, accuracy: null, pp: null };
  }
  const override = data.overrides?.[group]?.[String(moveId)];
  if (override) Object.assign(values, { type: override[0], power: override[1], accuracy: override[2], pp: override[3] });
  const gen = data.versionGroups?.find((entry) => entry.key === group)?.gen ?? 0;
  if (gen >= 1 && gen <= 3 && values.category !== 0) values.category = PHYSICAL_TYPES_BEFORE_GEN4.has(values.type) ? 1 : 2;
  return values;
}

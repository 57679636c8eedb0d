// The reference data the board reads: species names, pictures, forms and the
// sub-dexes a mode offers. A thin adapter over the dataset loader.

import { getDataLookups } from '../../shared/data/lookups';
import { indexImageOf, homeImageOf, homeVariantCode } from '../../shared/data/forms';
import { safeImageAddress } from '../../shared/data/paths';
import { pokemonPlaceholderHtml, type PictureFrame } from '../../shared/ui/pokemon-picture';
import { cardVersion, subDexLabel, subDexSpecies, versionSubDexes, type DexMembership } from '../../shared/rules/versions';
import {
  COUNTER_GROUPS_FROM_EDITOR,
  counterPanelMode,
  type CounterCard,
} from '../counter';
import type { SpeciesInfo } from './descriptors';

/** The shared placeholder tile of a species without a picture, in the frame its picture would fill. */
export function speciesPlaceholder(id: number, frame: PictureFrame, className = ''): string {
  const species = getDataLookups().speciesById.get(id);
  return pokemonPlaceholderHtml({ id, nameZh: species?.name_zh ?? '', types: species?.types }, { frame, className });
}

export function speciesNameZh(id: number | null): string {
  if (!id) return '';
  return getDataLookups().speciesById.get(id)?.name_zh ?? `#${id}`;
}

export function speciesNameEn(id: number | null): string {
  if (!id) return '';
  return getDataLookups().speciesById.get(id)?.name_en ?? '';
}

export function speciesFormCount(id: number | null): number {
  if (!id) return 0;
  return getDataLookups().speciesById.get(id)?.forms?.length ?? 0;
}

export function speciesFormName(id: number | null, formIndex: number): string {
  if (!id || !formIndex) return '';
  const form = getDataLookups().speciesById.get(id)?.forms?.[formIndex];
  return (form?.form_zh as string | undefined) ?? (form?.name_zh as string | undefined) ?? form?.name ?? '';
}

/** The card's picture address (already made safe), '' when there is none. */
export function counterCardImage(id: number | null, card: CounterCard | undefined): string {
  if (!id) return '';
  const species = getDataLookups().speciesById.get(id);
  if (!species) return '';
  const index = card?.formIndex ?? 0;
  const form = species.forms?.[index] ?? species.forms?.[0] ?? { name: '', images: species.images, pokemon_id: id };
  const mode = card?.imageMode ?? 'default';
  try {
    if (mode === 'home_default' || mode === 'home_shiny') {
      const code = homeVariantCode(form, (species.name_en ?? '').toLowerCase());
      const home = homeImageOf(getDataLookups().modelImages?.[String(id)] as never, code, mode === 'home_shiny' ? 'shiny' : 'default');
      if (home) return safeImageAddress(home);
    }
    const indexMode = mode === 'shiny' || mode === 'home_shiny' ? 'shiny' : mode === 'sprite' ? 'sprite' : 'default';
    return safeImageAddress(indexImageOf(species, form, indexMode));
  } catch {
    return '';
  }
}

function dexes(): DexMembership {
  return getDataLookups().dexSpecies as DexMembership;
}

/** The sub-dex keys a mode hunts in: its extra groups, or the editor's sub-dex list. */
export function modeRegions(version: string, mode: string): { key: string; label: string }[] {
  const def = counterPanelMode(mode, version);
  if (!def) return [];
  const out: { key: string; label: string }[] = [];
  if (def.includeRegions !== false || def.extraGroups === COUNTER_GROUPS_FROM_EDITOR) {
    for (const sub of versionSubDexes(cardVersion(version), dexes())) {
      if (def.extraGroups !== COUNTER_GROUPS_FROM_EDITOR && sub.isGroup) continue;
      out.push({ key: sub.key, label: sub.label });
    }
  }
  if (Array.isArray(def.extraGroups)) for (const g of def.extraGroups) if (!out.some((o) => o.key === g.key)) out.push({ ...g });
  return out;
}

export function regionLabel(key: string): string {
  return key ? subDexLabel(key) : '';
}

export function regionSpecies(key: string): ReadonlySet<number> {
  return subDexSpecies(key, dexes());
}

export const boardSpecies: SpeciesInfo = {
  nameZh: (id) => speciesNameZh(id),
  nameEn: (id) => speciesNameEn(id),
  inRegion: (region, id, card) => card?.regionKey === region || regionSpecies(region).has(id),
};

/** The species a blank card may pick in a mode and sub-dex, in dex order. */
export function candidateSpecies(version: string, mode: string, regionKey: string, query: string): number[] {
  const q = query.trim().toLowerCase();
  const keys = regionKey ? [regionKey] : modeRegions(version, mode).map((r) => r.key);
  const ids = new Set<number>();
  for (const key of keys) for (const id of regionSpecies(key)) ids.add(id);
  if (!ids.size) for (const s of getDataLookups().species) ids.add(s.id);
  return [...ids]
    .sort((a, b) => a - b)
    .filter((id) => !q || String(id) === q || speciesNameZh(id).toLowerCase().includes(q) || speciesNameEn(id).toLowerCase().includes(q));
}

// Which cards the board shows and in which order: the slots of the current
// game (and mode), filtered by search, sub-dex and completion, pinned first,
// grouped by species into stacks.

import {
  COUNTER_MODE_ALL,
  counterKey,
  counterPanelMode,
  type CounterCard,
  type CounterCardsMap,
  type CounterExtraSlot,
} from '../counter';
import { counterCardGroupKey } from './pins';

const OUTBREAK_REGION = 'grp_sv_dalianghuodong';

export interface CounterDescriptor {
  version: string;
  mode: string;
  target: number;
  slotSeq: number;
  pokemonId: number | null;
  pinnedAt?: number;
  /** Position in the slots list. */
  index: number;
  card: CounterCard | undefined;
  key: string;
}

export interface BoardFilters {
  counterVersion: string;
  counterMode: string;
  counterCompletionFilter: string;
  counterQuery: string;
  counterRegionFilter: string;
  counterSubRegionFilter?: string;
  /** One outbreak event, under the outbreak group's region filter. */
  counterOutbreakActivity?: string;
  counterBlankOnly: boolean;
}

/** What the descriptors need to know about species and sub-dexes. */
export interface SpeciesInfo {
  nameZh(id: number): string;
  nameEn(id: number): string;
  /** Whether a species belongs to a sub-dex or place key. */
  inRegion(regionKey: string, id: number, card: CounterCard | undefined): boolean;
  /** Whether a species takes part in an outbreak event. */
  inActivity?(activity: string, id: number): boolean;
}

/** Under an outbreak event: the cards of that event, and the cards without one whose species takes part. */
function matchesActivity(d: CounterDescriptor, activity: string, species: SpeciesInfo): boolean {
  if (!activity) return true;
  const own = d.card?.outbreakActivity;
  if (own) return own === activity;
  return d.pokemonId !== null && !!species.inActivity?.(activity, d.pokemonId);
}

function descriptorOf(slot: CounterExtraSlot, index: number, cards: CounterCardsMap): CounterDescriptor {
  const key = counterKey(slot.version, slot.mode, -slot.slotSeq);
  const d: CounterDescriptor = {
    version: slot.version, mode: slot.mode, target: -slot.slotSeq, slotSeq: slot.slotSeq,
    pokemonId: slot.pokemonId, index, card: cards[key], key,
  };
  if (slot.pinnedAt !== undefined) d.pinnedAt = slot.pinnedAt;
  return d;
}

export function counterBlankSlots(slots: readonly CounterExtraSlot[], version: string, mode: string): CounterExtraSlot[] {
  return slots.filter((s) => s.pokemonId === null && s.version === version && (mode === COUNTER_MODE_ALL || s.mode === mode));
}

export function allCounterBlankSlots(slots: readonly CounterExtraSlot[]): CounterExtraSlot[] {
  return slots.filter((s) => s.pokemonId === null && !!counterPanelMode(s.mode, s.version));
}

export function matchesQuery(d: CounterDescriptor, query: string, species: SpeciesInfo): boolean {
  const q = query.trim().toLowerCase();
  if (!q) return true;
  const name = d.card?.cardName ?? '';
  if (name.toLowerCase().includes(q)) return true;
  if (d.pokemonId === null) return '空白计数卡'.includes(q);
  if (String(d.pokemonId) === q.replace(/^#0*/, '')) return true;
  return species.nameZh(d.pokemonId).toLowerCase().includes(q) || species.nameEn(d.pokemonId).toLowerCase().includes(q);
}

function matchesCompletion(d: CounterDescriptor, filter: string): boolean {
  const done = !!d.card?.goal?.done;
  if (filter === 'pending') return !done;
  if (filter === 'done') return done;
  return true;
}

/** The board's cards in display order (pinned first, newest pin first, then slot order). */
export function counterCardDescriptors(
  slots: readonly CounterExtraSlot[],
  cards: CounterCardsMap,
  filters: BoardFilters,
  species: SpeciesInfo,
): CounterDescriptor[] {
  const out: CounterDescriptor[] = [];
  slots.forEach((slot, index) => {
    if (!counterPanelMode(slot.mode, slot.version)) return;
    if (filters.counterBlankOnly) {
      if (slot.pokemonId === null) out.push(descriptorOf(slot, index, cards));
      return;
    }
    if (slot.version !== filters.counterVersion) return;
    if (filters.counterMode === COUNTER_MODE_ALL ? slot.pokemonId === null : slot.mode !== filters.counterMode) return;
    const d = descriptorOf(slot, index, cards);
    if (!matchesQuery(d, filters.counterQuery, species)) return;
    const region = filters.counterSubRegionFilter || filters.counterRegionFilter;
    if (region && (d.pokemonId === null || !species.inRegion(region, d.pokemonId, d.card))) return;
    if (filters.counterRegionFilter === OUTBREAK_REGION && !matchesActivity(d, filters.counterOutbreakActivity ?? '', species)) return;
    if (!matchesCompletion(d, filters.counterCompletionFilter)) return;
    out.push(d);
  });
  return out
    .map((d, order) => ({ d, order }))
    .sort((a, b) => (b.d.pinnedAt ?? -1) - (a.d.pinnedAt ?? -1) || a.order - b.order)
    .map((x) => x.d);
}

export function descriptorGroupKey(d: CounterDescriptor): string {
  if (d.pokemonId === null) return `blank:${d.version}:${d.mode}:${d.slotSeq}`;
  return `${d.version}:${counterCardGroupKey(d.pokemonId, d.card?.formIndex ?? 0)}`;
}

export interface CounterGroup {
  key: string;
  items: CounterDescriptor[];
}

/** Groups in order of first appearance; inside, the groupPrimary card first, then slot order. */
export function groupedCounterCardDescriptors(list: readonly CounterDescriptor[]): CounterGroup[] {
  const groups = new Map<string, CounterDescriptor[]>();
  for (const d of list) {
    const key = descriptorGroupKey(d);
    const items = groups.get(key);
    if (items) items.push(d);
    else groups.set(key, [d]);
  }
  return [...groups.entries()].map(([key, items]) => ({
    key,
    items: items.slice().sort((a, b) => Number(!!b.card?.groupPrimary) - Number(!!a.card?.groupPrimary) || a.index - b.index),
  }));
}

/** The descriptors of one group (the drawer's list). */
export function counterGroupDescriptors(list: readonly CounterDescriptor[], groupKey: string): CounterDescriptor[] {
  return groupedCounterCardDescriptors(list).find((g) => g.key === groupKey)?.items ?? [];
}

/** The sub-dex or place a card hunts in, '' when not set. */
export function counterDescriptorRegion(d: CounterDescriptor): string {
  return d.card?.regionKey ?? '';
}

export function emptyBoardText(filters: BoardFilters, hasGame: boolean): string {
  if (!hasGame) return '请选择图鉴版本。';
  // The default "pending" completion filter alone does not count as a filter the user set.
  const filtered = !!(filters.counterQuery.trim() || filters.counterRegionFilter || filters.counterCompletionFilter === 'done' || filters.counterBlankOnly);
  if (filtered) return '没有符合筛选条件的计数卡';
  if (filters.counterMode === COUNTER_MODE_ALL) return '请选择具体计数类型后添加您的计数卡';
  return '点击左侧卡片可添加您的计数卡';
}

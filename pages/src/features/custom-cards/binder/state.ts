// The binder's view state (in memory) and the transitions the filter bar
// applies to it: choosing a version or a sub-dex, the incomplete-only switch,
// reset, and the sort's fallback when no regional dex is chosen.

import type { DexMembership } from '../../../shared/rules';
import type { AdvancedRule } from './advanced';
import { defaultBinderSubDex, isRegionalSubDex } from './subdex';

export const SORT_KEYS = ['created-desc', 'created-asc', 'id-asc', 'id-desc', 'name-asc', 'name-desc', 'regional-asc', 'regional-desc'] as const;
export type SortKey = (typeof SORT_KEYS)[number];

export const SORT_LABELS: Readonly<Record<SortKey, string>> = {
  'created-desc': '添加时间 最新', 'created-asc': '添加时间 最早', 'id-asc': '编号升序', 'id-desc': '编号降序',
  'name-asc': '英文名 A-Z', 'name-desc': '英文名 Z-A', 'regional-asc': '地图编号升序', 'regional-desc': '地图编号降序',
};

export type Attribute = 'shiny' | 'mark' | 'male' | 'female';

export interface BinderState {
  version: string;
  subDex: string;
  activity: string;
  game: string;
  /** "game::id" */
  trainer: string;
  goType: '' | 'plain' | 'size';
  goTransfer: string;
  goClass: '' | 'normal' | 'legendary';
  attributes: Attribute[];
  incompleteOnly: boolean;
  size: '' | 'none' | '大个子之证' | '小不点之证';
  /** '' | 'none' | a category label (未知证 …) */
  innate: string;
  alpha: '' | 'none' | 'alpha';
  alphaLevel: '' | '>70' | 'le70';
  favorites: '' | 'favorite';
  sort: SortKey;
  query: string;
  showAll: boolean;
  missingOnly: boolean;
  rule: AdvancedRule | null;
}

export function initialState(options: { favorites?: '' | 'favorite'; sort?: string } = {}): BinderState {
  return {
    version: '', subDex: '', activity: '', game: '', trainer: '', goType: '', goTransfer: '', goClass: '', attributes: [],
    incompleteOnly: false, size: '', innate: '', alpha: '', alphaLevel: '', favorites: options.favorites ?? '',
    sort: (SORT_KEYS as readonly string[]).includes(options.sort ?? '') ? (options.sort as SortKey) : 'created-desc',
    query: '', showAll: false, missingOnly: false, rule: null,
  };
}

export function isRegionalSort(sort: SortKey): boolean {
  return sort === 'regional-asc' || sort === 'regional-desc';
}

/** The sort in effect: a regional order needs a regional sub-dex, else the national order. */
export function effectiveSort(state: Pick<BinderState, 'sort' | 'version' | 'subDex'>): SortKey {
  return isRegionalSort(state.sort) && !isRegionalSubDex(state.version, state.subDex) ? 'id-asc' : state.sort;
}

const GO_CLEARED = { goType: '', goTransfer: '', goClass: '' } as const;

/** A version resets its sub-dex, the outbreak activity, the game, trainer-ID and GO filters and the sort. */
export function chooseVersion(state: BinderState, version: string, dexes: DexMembership): BinderState {
  return {
    ...state, ...GO_CLEARED, version, subDex: defaultBinderSubDex(version, dexes), activity: '', game: '', trainer: '',
    sort: 'created-desc',
  };
}

/** A sub-dex clears the GO filters; a regional order falls back to the national one outside a regional dex. */
export function chooseSubDex(state: BinderState, subDex: string): BinderState {
  const next: BinderState = { ...state, ...GO_CLEARED, subDex, activity: subDex === state.subDex ? state.activity : '' };
  return { ...next, sort: effectiveSort(next) };
}

/** 重置筛选: everything but the version and the game filter. */
export function resetFilters(state: BinderState, dexes: DexMembership): BinderState {
  return {
    ...state, ...GO_CLEARED, rule: null, query: '', attributes: [], size: '', innate: '', alpha: '', alphaLevel: '', favorites: '',
    subDex: defaultBinderSubDex(state.version, dexes), trainer: '', activity: '', incompleteOnly: false, sort: 'created-desc',
  };
}

/** Switching incomplete-only on clears the version, the game filter, missing-only and every other filter. */
export function setIncompleteOnly(state: BinderState, on: boolean, dexes: DexMembership): BinderState {
  if (!on) return { ...state, incompleteOnly: false };
  const cleared = resetFilters({ ...state, version: '', game: '' }, dexes);
  return { ...cleared, incompleteOnly: true, missingOnly: false, showAll: false };
}

export function toggleAttribute(state: BinderState, attribute: Attribute): BinderState {
  const has = state.attributes.includes(attribute);
  return { ...state, attributes: has ? state.attributes.filter((a) => a !== attribute) : [...state.attributes, attribute] };
}

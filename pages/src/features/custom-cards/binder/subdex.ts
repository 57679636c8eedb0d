// The sub-dexes of the binder: the choices of a version (its regional dexes,
// national group and extra groups, plus the two GO groups), their icons and
// tones, and which sub-dex a card belongs to.

import {
  cardVersion, distributionGroupApplies, distributionGroupOf, versionSubDexes, subDexSpecies,
  type CardVersion, type DexMembership, type EditCard,
} from '../../../shared/rules';

export const GO_DUAL = 'go-dual';
export const GO_TRANSFERRED = 'go-transferred';

export type SubDexIcon = 'gift' | 'adventure' | 'snack' | 'crown' | 'swarm' | 'legend' | 'go' | 'transfer' | 'collection' | 'origin';

export interface BinderSubDex {
  key: string;
  label: string;
  /** One of the version's extra groups (or a GO group): only cards filed under it belong. */
  isExtra: boolean;
  /** A regional dex with its own numbering (the regional sorts apply). */
  isRegional: boolean;
  icon: SubDexIcon;
  /** 1–4 for regional dexes by position, 0 otherwise. */
  tone: number;
}

function iconOf(key: string, label: string): SubDexIcon {
  if (key === GO_DUAL) return 'go';
  if (key === GO_TRANSFERRED || label === '联动') return 'transfer';
  if (label === '配信' || label === '其他') return 'gift';
  if (label === '大冒险神兽') return 'adventure';
  if (label === '蓝乐活神兽') return 'snack';
  if (label === '最强') return 'crown';
  if (label === '大量活动') return 'swarm';
  if (label === '特殊神兽') return 'legend';
  return 'collection';
}

/** The sub-dex chips of a version, in order (without 全部). */
export function binderSubDexes(version: CardVersion | null, dexes: DexMembership): BinderSubDex[] {
  if (!version) return [];
  if (version.key === 'go') {
    return [
      { key: GO_DUAL, label: '双GO标', isExtra: true, isRegional: false, icon: 'go', tone: 0 },
      { key: GO_TRANSFERRED, label: '已传游戏', isExtra: true, isRegional: false, icon: 'transfer', tone: 0 },
    ];
  }
  let tone = 0;
  return versionSubDexes(version, dexes).map((d) => {
    const isExtra = version.extraGroups.includes(d.key);
    const isRegional = version.regionalDexes.includes(d.key);
    return {
      key: d.key, label: d.label, isExtra, isRegional,
      icon: isRegional ? 'origin' : iconOf(d.key, d.label),
      tone: isRegional ? Math.min(4, ++tone) : 0,
    };
  });
}

/** Whether a version's sub-dex row starts with 全部 (every version with more than one choice). */
export function versionHasAll(version: CardVersion | null, dexes: DexMembership): boolean {
  return binderSubDexes(version, dexes).length > 1;
}

/** The sub-dex a version starts on: '' (全部) when it offers it, else its only choice. */
export function defaultBinderSubDex(versionKey: string, dexes: DexMembership): string {
  const version = cardVersion(versionKey);
  const list = binderSubDexes(version, dexes);
  return list.length === 1 ? list[0].key : '';
}

export function isRegionalSubDex(versionKey: string, subDex: string): boolean {
  return !!subDex && !!cardVersion(versionKey)?.regionalDexes.includes(subDex);
}

/** The species a sub-dex lists (the GO groups list every species: they match by mode). */
export function binderSubDexSpecies(key: string, dexes: DexMembership): ReadonlySet<number> | null {
  if (key === GO_DUAL || key === GO_TRANSFERRED) return null;
  return subDexSpecies(key, dexes);
}

/**
 * The card's effective sub-dex in a version: the distribution group when the
 * card has a numeric distribution id or its species reaches the version only
 * through that group, else the sub-dex it was filed under.
 */
export function effectiveSubDex(card: Pick<EditCard, 'eventId' | 'pokemonId' | 'regionalPokedex'>, version: CardVersion, dexes: DexMembership): string {
  const group = distributionGroupOf(version);
  if (group && (/^\d+$/.test(card.eventId) || distributionGroupApplies(version, card.pokemonId, dexes, false))) return group;
  return card.regionalPokedex;
}

/**
 * Whether a card belongs to the selected sub-dex S of a version. Extra groups
 * hold only the cards filed under them; otherwise a card filed under a dex
 * belongs to it and, with single-sub-dex mode off, to every dex listing its
 * species; an unfiled card belongs, in single mode, only to the first dex of
 * the version that lists it.
 */
export function cardInSubDex(
  card: Pick<EditCard, 'eventId' | 'pokemonId' | 'regionalPokedex' | 'goMode'>,
  version: CardVersion,
  subDex: string,
  dexes: DexMembership,
  singleMode: boolean,
): boolean {
  if (!subDex) return true;
  if (subDex === GO_DUAL) return card.goMode !== 'transferred';
  if (subDex === GO_TRANSFERRED) return card.goMode === 'transferred';
  const filed = effectiveSubDex(card, version, dexes);
  if (version.extraGroups.includes(filed) || version.extraGroups.includes(subDex)) return filed === subDex;
  const lists = (key: string): boolean => subDexSpecies(key, dexes).has(card.pokemonId);
  if (filed) return filed === subDex || (!singleMode && lists(subDex));
  if (!singleMode) return lists(subDex);
  const first = versionSubDexes(version, dexes).find((d) => !version.extraGroups.includes(d.key) && lists(d.key));
  return first?.key === subDex;
}

export function binderSubDexLabel(versionKey: string, subDex: string, dexes: DexMembership): string {
  return binderSubDexes(cardVersion(versionKey), dexes).find((d) => d.key === subDex)?.label ?? '';
}

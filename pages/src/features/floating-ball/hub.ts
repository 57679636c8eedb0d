// The hub's list of in-progress counter cards and their groups by game and
// method, and the card panel's switch bar. Pure: the counter state, names and
// labels come in as arguments.

import type { CounterCardsMap, CounterExtraSlot, RecentCounterEntry } from '../counter';

export interface HubCard {
  /** The counter card's key: version "::" mode "::" target. */
  key: string;
  version: string;
  mode: string;
  target: number;
  pokemonId: number;
  pinnedAt?: number;
}

export interface HubGroup {
  /** The game key, "::" and the method key (the preference `hubMode`). */
  key: string;
  version: string;
  mode: string;
  cards: HubCard[];
}

export interface HubCatalog {
  /** Whether the counter catalogue knows this game and method. */
  known(version: string, mode: string): boolean;
}

export const HUB_EMPTY_NONE = '还没有计数卡';
export const HUB_EMPTY_ALL_DONE = '计数卡都已完成，没有进行中的';

function cardKeyOf(slot: CounterExtraSlot): string {
  return `${slot.version}::${slot.mode}::${-slot.slotSeq}`;
}

/** Slots with a species and a known game and method; `done` tells whether its goal is reached. */
function candidates(slots: readonly CounterExtraSlot[], cards: CounterCardsMap, catalog: HubCatalog) {
  return slots
    .map((slot, index) => ({ slot, index }))
    .filter(({ slot }) => slot.pokemonId !== null && catalog.known(slot.version, slot.mode))
    .map(({ slot, index }) => ({ slot, index, done: !!cards[cardKeyOf(slot)]?.goal?.done }));
}

/** The cards the hub lists: not done, pinned ones first (newest pin first), then in their stored order. */
export function hubCards(slots: readonly CounterExtraSlot[], cards: CounterCardsMap, catalog: HubCatalog): HubCard[] {
  return candidates(slots, cards, catalog)
    .filter((c) => !c.done)
    .sort((a, b) => {
      const pa = a.slot.pinnedAt ?? -Infinity;
      const pb = b.slot.pinnedAt ?? -Infinity;
      if (pa !== pb) return pb - pa;
      return a.index - b.index;
    })
    .map(({ slot }) => ({
      key: cardKeyOf(slot),
      version: slot.version,
      mode: slot.mode,
      target: -slot.slotSeq,
      pokemonId: slot.pokemonId as number,
      ...(slot.pinnedAt !== undefined ? { pinnedAt: slot.pinnedAt } : {}),
    }));
}

/** The empty hub's text, or null when there are cards to list. */
export function hubEmptyText(slots: readonly CounterExtraSlot[], cards: CounterCardsMap, catalog: HubCatalog): string | null {
  const all = candidates(slots, cards, catalog);
  if (!all.length) return HUB_EMPTY_NONE;
  return all.every((c) => c.done) ? HUB_EMPTY_ALL_DONE : null;
}

/** Groups by game and method, in the order their first card appears. */
export function hubGroups(list: readonly HubCard[]): HubGroup[] {
  const groups = new Map<string, HubGroup>();
  for (const card of list) {
    const key = `${card.version}::${card.mode}`;
    let group = groups.get(key);
    if (!group) {
      group = { key, version: card.version, mode: card.mode, cards: [] };
      groups.set(key, group);
    }
    group.cards.push(card);
  }
  return [...groups.values()];
}

/** The most recently used card among the listed ones (the recent list is newest first). */
export function mostRecentCard(list: readonly HubCard[], recent: readonly RecentCounterEntry[]): HubCard | null {
  for (const entry of recent) {
    const card = list.find((c) => c.version === entry.version && c.mode === entry.mode && c.target === entry.target);
    if (card) return card;
  }
  return null;
}

/** The group shown: the chosen one if it exists, else the most recent card's, else the first. */
export function chooseHubGroup(groups: readonly HubGroup[], hubMode: string, recentCard: HubCard | null): HubGroup | null {
  return groups.find((g) => g.key === hubMode)
    ?? (recentCard ? groups.find((g) => g.key === `${recentCard.version}::${recentCard.mode}`) : undefined)
    ?? groups[0]
    ?? null;
}

export interface SwitchBar {
  prev: string | null;
  next: string | null;
  /** "3 / 7", or "共7 张" when the card is not in the list. */
  position: string;
  groupKey: string;
}

/** The card panel's switch bar: neighbours among the cards of the same game and method, wrapping. */
export function switchBar(list: readonly HubCard[], cardKey: string, version: string, mode: string): SwitchBar {
  const same = list.filter((c) => c.version === version && c.mode === mode);
  const index = same.findIndex((c) => c.key === cardKey);
  const groupKey = `${version}::${mode}`;
  if (index < 0) return { prev: null, next: null, position: `共${same.length} 张`, groupKey };
  const many = same.length >= 2;
  return {
    prev: many ? same[(index - 1 + same.length) % same.length].key : null,
    next: many ? same[(index + 1) % same.length].key : null,
    position: `${index + 1} / ${same.length}`,
    groupKey,
  };
}

// The live inputs of the binder: the store's cards, the reference data, the
// single-sub-dex preference and the favorites, gathered for one render.

import { evolutionFamilyOf } from '../../../shared/data/lookups';
import { SINGLE_DEX_PREF, readPref } from '../../../shared/state/ui-prefs';
import type { EditCard } from '../../../shared/rules';
import { cardData } from '../card-data';
import { readFavorites } from '../favorites';
import { allCards, cardIsIncomplete, cardMissingFields } from '../store';
import type { BinderContext } from './compute';
import { clearFactsCache, factsOf, type CardFacts, type FactsContext } from './facts';
import { loadGameSaves } from '../game-saves';

const FACTS_CONTEXT: FactsContext = {
  isIncomplete: (card) => cardIsIncomplete(card),
  missingFields: (card) => cardMissingFields(card),
};

let seenSaves: unknown = null;
let seenData: unknown = null;

/** The facts of a card; the cache is dropped when the trainer IDs or the reference data were replaced. */
function dropStaleFacts(): void {
  const saves = loadGameSaves();
  const data = cardData();
  if (saves !== seenSaves || data !== seenData) {
    seenSaves = saves;
    seenData = data;
    clearFactsCache();
  }
}

export function cardFacts(card: EditCard): CardFacts {
  dropStaleFacts();
  return factsOf(card, FACTS_CONTEXT);
}

const freshFacts = (card: EditCard): CardFacts => factsOf(card, FACTS_CONTEXT);

export function favoriteCardIds(): Set<string> {
  return new Set(readFavorites().custom ?? []);
}

export function liveContext(): BinderContext {
  dropStaleFacts();
  const data = cardData();
  return {
    cards: allCards(),
    dexes: data.dexes,
    dexNumbers: data.dexNumbers,
    species: data.species,
    familyOf: evolutionFamilyOf,
    outbreaks: data.outbreaks,
    singleMode: readPref(SINGLE_DEX_PREF) === 'on',
    favoriteIds: favoriteCardIds(),
    facts: freshFacts,
  };
}

const WARM_CHUNK = 500;
let warming = 0;

/**
 * Computes the facts of every card in small slices while the page is idle,
 * so that the first visit of the binder finds them ready. A slice that finds
 * its cards replaced (a reload) starts over with the new list.
 */
export function warmFactsCache(): void {
  if (warming) clearTimeout(warming);
  let list = allCards();
  let at = 0;
  const step = (): void => {
    if (list !== allCards()) {
      list = allCards();
      at = 0;
    }
    const end = Math.min(list.length, at + WARM_CHUNK);
    for (; at < end; at++) cardFacts(list[at]);
    warming = at < list.length ? window.setTimeout(step, 0) : 0;
  };
  warming = window.setTimeout(step, 0);
}

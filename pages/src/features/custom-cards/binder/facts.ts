// What the binder derives from one card, computed once per stored record and
// kept until the record is replaced or the trainer IDs change (completeness
// depends on them). Filtering ten thousand cards reads only these.

import {
  ALPHA_LEVEL, ALPHA_MARK, SIZE_MARKS, cardIdentity, formIndexOfIconKey, markCategory, splitMarks, versionOfGame,
  type EditCard,
} from '../../../shared/rules';
import { MARKS_SHOWN_AS_RIBBONS } from '../../../shared/data/lookups';

export interface CardFacts {
  identity: string;
  formIndex: number;
  versionKey: string;
  incomplete: boolean;
  missing: readonly string[];
  /** Innate marks that are neither size marks nor ribbon-like marks. */
  realMarks: readonly string[];
  /** Category labels of the real marks (未知证, 性格证 …). */
  markCategories: ReadonlySet<string>;
  /** The ribbons plus the ribbon-like marks among the innate marks. */
  allRibbons: readonly string[];
  hasAlpha: boolean;
  alphaAbove70: boolean;
  createdMs: number;
  /** Lower-case names, image label and number for the search fallback. */
  hay: string;
}

export interface FactsContext {
  isIncomplete(card: EditCard): boolean;
  missingFields(card: EditCard): string[];
}

const RIBBON_LIKE = new Set<string>(MARKS_SHOWN_AS_RIBBONS);
const SIZE = new Set<string>(SIZE_MARKS);

export function timeOf(value: unknown): number {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string' && value) {
    const t = Date.parse(value);
    if (Number.isFinite(t)) return t;
  }
  return 0;
}

const NONE: readonly string[] = Object.freeze([]);
const NO_CATEGORIES: ReadonlySet<string> = new Set();
const versionByGame = new Map<string, string>();

function versionKeyOf(work: string): string {
  let key = versionByGame.get(work);
  if (key === undefined) {
    key = versionOfGame(work)?.key ?? '';
    versionByGame.set(work, key);
  }
  return key;
}

export function computeFacts(card: EditCard, ctx: FactsContext): CardFacts {
  const innate = card.innateMark ? splitMarks(card.innateMark) : NONE;
  const realMarks = innate.length ? innate.filter((m) => !SIZE.has(m) && !RIBBON_LIKE.has(m)) : NONE;
  const ribbonLike = innate.length ? innate.filter((m) => RIBBON_LIKE.has(m) && !card.ribbons.includes(m)) : NONE;
  const missing = ctx.missingFields(card);
  let hay = '';
  return {
    identity: cardIdentity(card),
    formIndex: formIndexOfIconKey(card.iconKey),
    versionKey: versionKeyOf(card.work),
    incomplete: missing.length > 0,
    missing,
    realMarks,
    markCategories: realMarks.length ? new Set(realMarks.map(markCategory)) : NO_CATEGORIES,
    allRibbons: ribbonLike.length ? [...card.ribbons, ...ribbonLike] : card.ribbons,
    hasAlpha: innate.includes(ALPHA_MARK),
    alphaAbove70: card.alphaLevel === ALPHA_LEVEL,
    createdMs: timeOf(card.createdAt),
    // Only a search that finds no species reads it: built on first use.
    get hay(): string {
      if (!hay) {
        const number = String(card.pokemonId);
        hay = [card.nameZh, card.nameEn, card.iconLabel, number, number.padStart(3, '0'), `#${number.padStart(3, '0')}`].join('\n').toLowerCase();
      }
      return hay;
    },
  };
}

let cache = new WeakMap<EditCard, CardFacts>();

/** The facts of a card, from the cache when the record was seen before. */
export function factsOf(card: EditCard, ctx: FactsContext): CardFacts {
  let facts = cache.get(card);
  if (!facts) {
    facts = computeFacts(card, ctx);
    cache.set(card, facts);
  }
  return facts;
}

/** Forgets every cached fact (the trainer IDs or the reference data changed). */
export function clearFactsCache(): void {
  cache = new WeakMap();
}

// The binder's pipeline, DOM-free: every filter a card must pass, the pending
// (incomplete) cards, stacks, the missing-Pokémon placeholders and counts, and
// the one sort that orders cards, stacks, pending cards and placeholders.
//
// Incomplete cards are held in the pending tray and count nowhere; only the
// incomplete-only mode lists them in the grid, drawn faded and stacked.

import {
  ALPHA_MARK, GENDER_FEMALE, GENDER_MALE, OUTBREAK_GROUP, cardVersion, versionAcceptsGame, versionAcceptsSpecies,
  type CardVersion, type DexMembership, type EditCard, type SpeciesRecord,
} from '../../../shared/rules';
import { cardPassesRule, isEmptyRule } from './advanced';
import type { CardFacts } from './facts';
import { cardMatchesSearch, matchSpecies, type SearchMatch } from './search';
import { effectiveSort, type BinderState, type SortKey } from './state';
import { binderSubDexSpecies, cardInSubDex, isRegionalSubDex } from './subdex';

export interface BinderContext {
  cards: readonly EditCard[];
  dexes: DexMembership;
  dexNumbers: ReadonlyMap<string, ReadonlyMap<number, number>>;
  species: readonly SpeciesRecord[];
  familyOf(id: number): readonly number[];
  outbreaks: readonly { pokemon_id: number; activity_name: string }[];
  singleMode: boolean;
  favoriteIds: ReadonlySet<string>;
  facts(card: EditCard): CardFacts;
}

export type GridItem =
  | { kind: 'card'; card: EditCard; facts: CardFacts }
  | { kind: 'stack'; cards: EditCard[]; facts: CardFacts }
  | { kind: 'placeholder'; speciesId: number; formIndex: number };

export interface BinderResult {
  items: GridItem[];
  /** Incomplete cards the filters let through (held in the tray; listed only in incomplete-only mode). */
  pending: EditCard[];
  /** Incomplete cards anywhere. */
  pendingTotal: number;
  /** Complete cards listed (共计). */
  listedCount: number;
  ownedSpecies: number;
  members: number;
  missing: number;
  /** Cards of the version, and of them those the advanced rule lets through (符合 n / m). */
  versionCards: EditCard[];
  /** Which mark values the cards of the version hold (rows for them are shown even outside their games). */
  held: { size: boolean; innate: boolean; alpha: boolean };
  sort: SortKey;
}

/** Species of the legendary and mythical list of the GO filter. */
export const GO_LEGENDARY: ReadonlySet<number> = new Set(
  '144-146,150,151,243-245,249-251,377-386,480-494,638-649,716-721,772,773,785-809,888-898,905,1001-1004,1007,1008,1014-1017,1024,1025'
    .split(',').flatMap((part) => {
      const [a, b] = part.split('-').map(Number);
      return b ? Array.from({ length: b - a + 1 }, (_, i) => a + i) : [a];
    }),
);

function activitySpecies(ctx: BinderContext, activity: string): Set<number> {
  return new Set(ctx.outbreaks.filter((o) => o.activity_name === activity).map((o) => o.pokemon_id));
}

function passesAttributes(state: BinderState, card: EditCard, facts: CardFacts): boolean {
  const a = state.attributes;
  if (!a.length) return true;
  if (a.includes('shiny') && card.shiny !== 'shiny') return false;
  if (a.includes('mark') && !facts.realMarks.length) return false;
  const genders = [a.includes('male') ? GENDER_MALE : '', a.includes('female') ? GENDER_FEMALE : ''].filter(Boolean);
  return !genders.length || genders.includes(card.gender);
}

function passesMarks(state: BinderState, card: EditCard, facts: CardFacts): boolean {
  if (state.size === 'none' ? !!card.sizeMark : state.size && card.sizeMark !== state.size) return false;
  if (state.innate === 'none' ? facts.realMarks.length > 0 : state.innate && !facts.markCategories.has(state.innate)) return false;
  if (state.alpha === 'none' ? facts.hasAlpha : state.alpha === 'alpha' && !facts.hasAlpha) return false;
  if (state.alphaLevel === '>70' ? !facts.alphaAbove70 : state.alphaLevel === 'le70' && facts.alphaAbove70) return false;
  return true;
}

function passesGo(state: BinderState, card: EditCard): boolean {
  if (state.version !== 'go') return true;
  if (state.goClass && (state.goClass === 'legendary') !== GO_LEGENDARY.has(card.pokemonId)) return false;
  if (state.goType === 'plain' && card.sizeMark) return false;
  if (state.goType === 'size' && !card.sizeMark) return false;
  return !state.goTransfer || card.goTransferWork === state.goTransfer;
}

function passesTrainer(state: BinderState, card: EditCard): boolean {
  if (!state.trainer) return true;
  const at = state.trainer.indexOf('::');
  return card.work === state.trainer.slice(0, at) && card.gameId === state.trainer.slice(at + 2);
}

interface Pass {
  version: CardVersion | null;
  match: SearchMatch;
  activity: Set<number> | null;
}

/** Whether any filter beyond the version and sub-dex is set (else every card passes them). */
function filtersSet(state: BinderState, pass: Pass): boolean {
  return !!(pass.activity || state.game || pass.match.text || state.attributes.length || state.size || state.innate || state.alpha
    || state.alphaLevel || (state.version === 'go' && (state.goClass || state.goType || state.goTransfer)) || state.trainer
    || (state.rule && !isEmptyRule(state.rule)) || state.favorites === 'favorite');
}

/** Every filter except the version, the sub-dex and completeness. */
function passesFilters(state: BinderState, ctx: BinderContext, pass: Pass, card: EditCard, facts: CardFacts): boolean {
  if (pass.activity && (card.outbreakActivity ? card.outbreakActivity !== state.activity : !pass.activity.has(card.pokemonId))) return false;
  if (state.game && card.work !== state.game) return false;
  if (pass.match.text && !cardMatchesSearch(pass.match, card.pokemonId, pass.match.species ? '' : facts.hay)) return false;
  if (!passesAttributes(state, card, facts) || !passesMarks(state, card, facts) || !passesGo(state, card) || !passesTrainer(state, card)) return false;
  if (state.rule && !isEmptyRule(state.rule) && !cardPassesRule(state.rule, card, facts)) return false;
  return state.favorites !== 'favorite' || ctx.favoriteIds.has(card.id);
}

function inVersion(version: CardVersion | null, card: EditCard, dexes: DexMembership): boolean {
  return !version || (versionAcceptsGame(version, card.work) && versionAcceptsSpecies(version, card.pokemonId, dexes));
}

// ---- stacks ---------------------------------------------------------------------

/** Cards of one identity: by groupOrder, cards without it after, by list position. */
export function orderGroup(cards: readonly EditCard[], position: (card: EditCard) => number): EditCard[] {
  return [...cards].sort((a, b) => {
    const ga = a.groupOrder ?? Number.POSITIVE_INFINITY;
    const gb = b.groupOrder ?? Number.POSITIVE_INFINITY;
    return ga === gb ? position(a) - position(b) : ga - gb;
  });
}

/** Groups cards by identity into single cards and stacks (a stack's first card is its cover). */
export function stackCards(cards: readonly EditCard[], facts: (card: EditCard) => CardFacts, stacked: boolean): GridItem[] {
  if (!stacked) return cards.map((card) => ({ kind: 'card', card, facts: facts(card) }));
  let position: Map<EditCard, number> | null = null;
  const groups = new Map<string, EditCard[]>();
  for (const card of cards) {
    const key = facts(card).identity;
    const list = groups.get(key);
    if (list) list.push(card);
    else groups.set(key, [card]);
  }
  const items: GridItem[] = [];
  for (const list of groups.values()) {
    // Cards without a groupOrder keep the list order they were gathered in.
    const reordered = list.length > 1 && list.some((c) => c.groupOrder !== undefined);
    if (reordered && !position) position = new Map(cards.map((c, i) => [c, i]));
    const ordered = reordered ? orderGroup(list, (c) => position!.get(c) ?? 0) : list;
    items.push(ordered.length > 1 ? { kind: 'stack', cards: ordered, facts: facts(ordered[0]) } : { kind: 'card', card: ordered[0], facts: facts(ordered[0]) });
  }
  return items;
}

/** The whole group of a card's identity in the list, in stack order, with `moving` placed before `before` (or first). */
export function reorderGroup(list: readonly EditCard[], identityOf: (card: EditCard) => string, movingId: string, beforeId: string | null): EditCard[] {
  const moving = list.find((c) => c.id === movingId);
  if (!moving) return [];
  const identity = identityOf(moving);
  const position = new Map(list.map((c, i) => [c, i]));
  const group = orderGroup(list.filter((c) => identityOf(c) === identity), (c) => position.get(c) ?? 0).filter((c) => c.id !== movingId);
  const at = beforeId ? group.findIndex((c) => c.id === beforeId) : 0;
  group.splice(at < 0 ? group.length : at, 0, moving);
  return group;
}

// ---- sorting --------------------------------------------------------------------

interface SortKeys {
  created: number;
  species: number;
  form: number;
  name: string;
  regional: number;
  position: number;
}

let speciesIndex: { list: readonly SpeciesRecord[]; byId: Map<number, SpeciesRecord> } | null = null;

function speciesById(ctx: BinderContext, id: number): SpeciesRecord | undefined {
  if (speciesIndex?.list !== ctx.species) speciesIndex = { list: ctx.species, byId: new Map(ctx.species.map((s) => [s.id, s])) };
  return speciesIndex.byId.get(id);
}

function keysOf(item: GridItem, regional: ReadonlyMap<number, number> | undefined, ctx: BinderContext, index: number): SortKeys {
  if (item.kind === 'placeholder') {
    const species = speciesById(ctx, item.speciesId);
    return {
      created: Number.NEGATIVE_INFINITY, species: item.speciesId, form: item.formIndex, name: (species?.name_en ?? '').toLowerCase(),
      regional: regional?.get(item.speciesId) ?? Number.POSITIVE_INFINITY, position: index,
    };
  }
  const card = item.kind === 'card' ? item.card : item.cards[0];
  return {
    created: item.facts.createdMs, species: card.pokemonId, form: item.facts.formIndex, name: card.nameEn.toLowerCase(),
    regional: regional?.get(card.pokemonId) ?? Number.POSITIVE_INFINITY, position: index,
  };
}

function compareKeys(sort: SortKey, a: SortKeys, b: SortKeys): number {
  const national = a.species - b.species || a.form - b.form;
  switch (sort) {
    case 'created-desc': return b.created - a.created || a.position - b.position;
    case 'created-asc': return a.created - b.created || a.position - b.position;
    case 'id-asc': return national || a.position - b.position;
    case 'id-desc': return -national || a.position - b.position;
    case 'name-asc': return a.name.localeCompare(b.name) || national || a.position - b.position;
    case 'name-desc': return b.name.localeCompare(a.name) || national || a.position - b.position;
    case 'regional-asc':
    case 'regional-desc': {
      const known = (a.regional === Number.POSITIVE_INFINITY ? 1 : 0) - (b.regional === Number.POSITIVE_INFINITY ? 1 : 0);
      if (known) return known;
      const dir = sort === 'regional-asc' ? 1 : -1;
      return (a.regional === b.regional ? 0 : (a.regional - b.regional) * dir) || national || a.position - b.position;
    }
    default: return 0;
  }
}

/** Sorts grid items (cards, stacks and placeholders together); ties keep the list order. */
export function sortItems(items: readonly GridItem[], sort: SortKey, ctx: BinderContext, regionalDex: string): GridItem[] {
  const regional = regionalDex ? ctx.dexNumbers.get(regionalDex) : undefined;
  const keyed = items.map((item, i) => ({ item, keys: keysOf(item, regional, ctx, i) }));
  keyed.sort((a, b) => compareKeys(sort, a.keys, b.keys));
  return keyed.map((k) => k.item);
}

// ---- the pipeline ------------------------------------------------------------------

function scopeMembers(state: BinderState, ctx: BinderContext, version: CardVersion | null, match: SearchMatch, activity: Set<number> | null): number[] {
  if (match.text && !match.species) return [];
  const sub = version && state.subDex ? binderSubDexSpecies(state.subDex, ctx.dexes) : null;
  return ctx.species.map((s) => s.id).filter((id) => versionAcceptsSpecies(version, id, ctx.dexes)
    && (!sub || sub.has(id)) && (!activity || activity.has(id)) && (!match.species || match.species.has(id)));
}

export function computeBinder(state: BinderState, ctx: BinderContext): BinderResult {
  const version = cardVersion(state.version);
  const match = matchSpecies(state.query, { species: ctx.species, familyOf: ctx.familyOf });
  const activity = version && state.subDex === OUTBREAK_GROUP && state.activity ? activitySpecies(ctx, state.activity) : null;
  const pass: Pass = { version, match, activity };
  const regionalSingle = ctx.singleMode && !!version && isRegionalSubDex(state.version, state.subDex);
  const subSpecies = version && state.subDex ? binderSubDexSpecies(state.subDex, ctx.dexes) : null;

  const anyFilter = filtersSet(state, pass);
  const listed: EditCard[] = [];
  const pending: EditCard[] = [];
  const versionCards: EditCard[] = [];
  const ownedElsewhere = new Set<number>();
  const held = { size: false, innate: false, alpha: false };
  let pendingTotal = 0;
  for (const card of ctx.cards) {
    const facts = ctx.facts(card);
    if (facts.incomplete) pendingTotal += 1;
    if (!inVersion(version, card, ctx.dexes)) continue;
    const inSub = !version || cardInSubDex(card, version, state.subDex, ctx.dexes, ctx.singleMode);
    if (inSub && !facts.incomplete) {
      versionCards.push(card);
      if (card.sizeMark) held.size = true;
      if (facts.hasAlpha || facts.alphaAbove70) held.alpha = true;
      if (facts.realMarks.length && !held.innate && facts.realMarks.some((m) => m !== ALPHA_MARK)) held.innate = true;
    }
    if (anyFilter && !passesFilters(state, ctx, pass, card, facts)) continue;
    if (!inSub) {
      if (regionalSingle && !facts.incomplete && subSpecies?.has(card.pokemonId)) ownedElsewhere.add(card.pokemonId);
      continue;
    }
    if (facts.incomplete) pending.push(card);
    else if (!state.incompleteOnly) listed.push(card);
  }

  const favoritesOn = state.favorites === 'favorite';
  const gridCards = state.incompleteOnly ? pending : listed;
  const owned = new Set(listed.map((c) => c.pokemonId));
  const ownedCount = new Set([...owned, ...ownedElsewhere]).size;
  const covered = new Set([...owned, ...ownedElsewhere, ...pending.map((c) => c.pokemonId)]);
  const members = scopeMembers(state, ctx, version, match, activity);
  const missingIds = favoritesOn ? [] : members.filter((id) => !covered.has(id));

  let items: GridItem[];
  if (state.missingOnly && !state.incompleteOnly) items = [];
  else items = stackCards(gridCards, ctx.facts, !favoritesOn);
  if (!state.incompleteOnly && !favoritesOn && (state.missingOnly || state.showAll)) {
    items = items.concat(missingIds.map((speciesId): GridItem => ({ kind: 'placeholder', speciesId, formIndex: 0 })));
  }
  const sort = effectiveSort(state);
  const regionalDex = isRegionalSubDex(state.version, state.subDex) ? state.subDex : '';
  const sortedPending = sortItems(pending.map((card): GridItem => ({ kind: 'card', card, facts: ctx.facts(card) })), sort, ctx, regionalDex)
    .map((item) => (item as { card: EditCard }).card);
  return {
    items: sortItems(items, sort, ctx, regionalDex),
    pending: sortedPending,
    pendingTotal,
    listedCount: listed.length,
    ownedSpecies: ownedCount,
    members: members.length,
    missing: missingIds.length,
    versionCards,
    held,
    sort,
  };
}

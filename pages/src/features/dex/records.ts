// Dex completion, computed: which entries of the national, regional and special dexes
// the user's edit cards (and manual light-ups) light, for normal and shiny progress, with
// the shiny locks and the challenge rows. Pure: callers pass the cards, the manual table,
// the single-dex mode and the reference data; `cache.ts` keeps the user's own records.

import {
  ALPHA_LEVEL, ALPHA_MARK, SIZE_MARKS, cardVersion, distributionGroupApplies, distributionGroupOf, formIndexOfIconKey,
  isDistributionGroup, isShinyLocked, OUTBREAK_GROUP, subDexLabel, subDexSpecies, versionOfGame,
  type CardVersion, type DexMembership, type EditCard,
} from '../../shared/rules';
import { MARKS_SHOWN_AS_RIBBONS } from '../../shared/data/lookups';
import {
  CHALLENGES, MANUAL_HINT, MODEL_DEXES, NATIONAL_DEX, SPECIAL_DEX_VERSIONS, TAB_NOTES, legendNote, modelDexOf,
  shinyLockedOf, type ChallengeDef,
} from './tables';
import { manualList, type ManualTable } from './manual-table';

export type DexKind = 'regional' | 'special';
export type DexTabKind = 'normal' | 'shiny' | 'mixed';

export interface DexEntry {
  speciesId: number;
  /** The dex's own number (national: the species number; 0 when the dex lists none). */
  dexNo: number;
}

/** One page of a dex wall: the entries it shows and which of them are lit. */
export interface DexTab {
  kind: DexTabKind;
  label: string;
  /** Species shown, in dex order (a shiny tab leaves out shiny-locked species no shiny card lit). */
  entries: readonly number[];
  lit: ReadonlySet<number>;
  /** Lit by cards (the rest of `lit` is lit by hand). */
  byCards: ReadonlySet<number>;
  manual: ReadonlySet<number>;
  total: number;
  note: string;
  /** Whether manual lighting ("批量点亮图鉴") is offered on this tab. */
  batch: boolean;
  /** The manual table's key this tab's hand-lit species live under. */
  manualKey: string;
}

/** A challenge row: entries lit only by cards of a stricter kind (shiny and alpha, shiny and marked…). */
export interface ChallengeRow {
  key: string;
  label: string;
  note: string;
  entries: readonly DexEntry[];
  lit: ReadonlySet<number>;
  total: number;
}

export interface DexRecord {
  key: string;
  name: string;
  kind: DexKind;
  /** Special dexes: the card version whose group it is. */
  version?: string;
  entries: readonly DexEntry[];
  /** The counted cards (complete edit cards) that count for this dex. */
  cards: readonly EditCard[];
  auto: ReadonlySet<number>;
  autoShiny: ReadonlySet<number>;
  manual: ReadonlySet<number>;
  manualShiny: ReadonlySet<number>;
  normal: ReadonlySet<number>;
  shiny: ReadonlySet<number>;
  shinyLocked: ReadonlySet<number>;
  shinyTotal: number;
  tabs: readonly DexTab[];
  extras: readonly ChallengeRow[];
  /** The outbreak dex: the activity whose species it shows. */
  activity?: string;
}

/** A regional dex as the reference data gives it. */
export interface DexSource {
  key: string;
  name: string;
  pokemon_ids: readonly number[];
}

export interface OutbreakEntry {
  pokemon_id: number;
  activity_name: string;
  period?: string;
}

export interface DexData {
  /** Every species number (the national dex when the dex list has none). */
  speciesIds: readonly number[];
  /** The current regional dexes (with `national`). */
  dexes: readonly DexSource[];
  /** Species sets of every dex key, legacy dexes included (what the card versions name). */
  dexSpecies: DexMembership;
  /** Dex key → species → smallest non-zero dex number. */
  dexNumbers: ReadonlyMap<string, ReadonlyMap<number, number>>;
  /** Dex key → species → the names its entries give (species or form names). */
  dexForms?: ReadonlyMap<string, ReadonlyMap<number, readonly string[]>>;
  /** Species → its forms' Chinese names by form index, to tell whether a dex lists a form. */
  formNames?: (speciesId: number, formIndex: number) => string;
  outbreaks: readonly OutbreakEntry[];
}

export interface DexInput {
  cards: readonly EditCard[];
  /** Whether a card counts (complete cards only). */
  isCounted: (card: EditCard) => boolean;
  manual: ManualTable;
  singleDexMode: boolean;
  data: DexData;
}

export interface DexOptions {
  /** Dex keys to compute; every dex when absent. */
  only?: readonly string[];
  /** Compute the challenge rows. */
  challenges?: boolean;
  /** The outbreak activity the outbreak dex shows; the newest when absent. */
  activity?: string;
}

// ---- cards ---------------------------------------------------------------------------

function splitMarks(text: string): string[] {
  return String(text ?? '').split('+').map((m) => m.trim()).filter(Boolean);
}

const RIBBON_LIKE = new Set<string>(MARKS_SHOWN_AS_RIBBONS);
const SIZE = new Set<string>(SIZE_MARKS);

/** Innate marks that are real marks: no size mark, no ribbon-like mark. */
export function realMarks(card: Pick<EditCard, 'innateMark'>): string[] {
  return splitMarks(card.innateMark).filter((m) => !SIZE.has(m) && !RIBBON_LIKE.has(m));
}

export function isShinyCard(card: Pick<EditCard, 'shiny'>): boolean {
  return card.shiny === 'shiny';
}

export function isAlphaCard(card: Pick<EditCard, 'innateMark' | 'alphaLevel'>): boolean {
  return splitMarks(card.innateMark).includes(ALPHA_MARK) || card.alphaLevel === ALPHA_LEVEL;
}

function hasSizeMark(card: Pick<EditCard, 'sizeMark'>): boolean {
  return SIZE.has(card.sizeMark);
}

/** Whether a card lights an entry of a challenge row (the bdsp legends row also asks for a BDSP card: see challengeRows). */
export function challengeLights(rule: ChallengeDef['rule'], card: EditCard): boolean {
  if (!isShinyCard(card)) return false;
  const marks = realMarks(card).filter((m) => m !== ALPHA_MARK);
  switch (rule) {
    case 'alpha-shiny': return isAlphaCard(card);
    case 'mark-shiny': return marks.length > 0;
    case 'size-shiny': return hasSizeMark(card);
    case 'size-mark-shiny': return hasSizeMark(card) && marks.length > 0;
    default: return false;
  }
}

/** Whether a dex lists a form of a species: its entries name that form, or name none of the species' forms. */
function dexListsForm(data: DexData, dexKey: string, speciesId: number, formIndex: number): boolean {
  if (!data.dexSpecies.get(dexKey)?.has(speciesId)) return false;
  const names = data.dexForms?.get(dexKey)?.get(speciesId);
  if (!names?.length || !data.formNames || formIndex === 0) return true;
  const formName = data.formNames(speciesId, formIndex);
  const speciesName = data.formNames(speciesId, 0);
  // An entry table that names only the species lists every form of it.
  if (names.every((n) => n === speciesName)) return true;
  return !!formName && names.some((n) => n.includes(formName));
}

/** The card's effective sub-dex: the distribution group when the card is a distribution (or can only be one), else its stored sub-dex. */
export function effectiveSubDex(card: EditCard, version: CardVersion | null, dexes: DexMembership): string {
  const group = distributionGroupOf(version);
  if (group) {
    const numericEvent = /^\d+$/.test(String(card.eventId ?? '').trim());
    if (numericEvent || distributionGroupApplies(version, card.pokemonId, dexes, false)) return group;
  }
  return card.regionalPokedex ?? '';
}

/**
 * The model dexes a card counts for besides the national dex: its stored sub-dex (not a
 * distribution group; an extra group counts for none), else the version's first regional
 * dex that lists it; with single mode off and an effective sub-dex that is not an extra
 * group, also every other regional dex of the version that lists its species and form.
 */
export function regionalDexesOfCard(card: EditCard, singleDexMode: boolean, data: DexData, models: ReadonlySet<string>): string[] {
  const version = versionOfGame(card.work);
  const species = card.pokemonId;
  const out: string[] = [];
  const stored = card.regionalPokedex ?? '';
  if (stored && !isDistributionGroup(stored)) {
    const dex = modelDexOf(stored);
    if (models.has(dex) && dex !== NATIONAL_DEX) out.push(dex);
  } else if (version) {
    const first = version.regionalDexes.find((key) => data.dexSpecies.get(key)?.has(species));
    if (first && models.has(modelDexOf(first))) out.push(modelDexOf(first));
  }
  if (!singleDexMode && version) {
    const effective = effectiveSubDex(card, version, data.dexSpecies);
    if (!version.extraGroups.includes(effective)) {
      const formIndex = formIndexOfIconKey(card.iconKey);
      for (const key of version.regionalDexes) {
        const dex = modelDexOf(key);
        if (!models.has(dex) || out.includes(dex)) continue;
        if (dexListsForm(data, key, species, formIndex)) out.push(dex);
      }
    }
  }
  return out;
}

// ---- set helpers ---------------------------------------------------------------------

function union(a: ReadonlySet<number>, b: ReadonlySet<number>): Set<number> {
  const out = new Set(a);
  for (const x of b) out.add(x);
  return out;
}

/** The hand-lit species of a manual list that belong to the entries and that nothing else lit. */
function handLit(list: readonly number[], inEntries: ReadonlySet<number>, exclude: (id: number) => boolean): Set<number> {
  const out = new Set<number>();
  for (const id of list) if (inEntries.has(id) && !exclude(id)) out.add(id);
  return out;
}

// ---- the computation -----------------------------------------------------------------

interface Prepared {
  counted: EditCard[];
  /** Counted cards by the model dex they count for. */
  byDex: Map<string, EditCard[]>;
  models: Set<string>;
}

/** Sorts the counted cards into the dexes they count for (done once for all dexes). */
export function prepareCards(input: DexInput): Prepared {
  const models = new Set(input.data.dexes.filter((d) => MODEL_DEXES.includes(d.key) && d.pokemon_ids.length).map((d) => d.key));
  models.add(NATIONAL_DEX);
  const counted = input.cards.filter((card) => card && card.pokemonId > 0 && input.isCounted(card));
  const byDex = new Map<string, EditCard[]>();
  for (const key of models) byDex.set(key, []);
  byDex.get(NATIONAL_DEX)!.push(...counted);
  for (const card of counted) {
    for (const dex of regionalDexesOfCard(card, input.singleDexMode, input.data, models)) byDex.get(dex)?.push(card);
  }
  return { counted, byDex, models };
}

function regionalEntries(data: DexData, key: string): DexEntry[] {
  if (key === NATIONAL_DEX) {
    const listed = data.dexes.find((d) => d.key === NATIONAL_DEX)?.pokemon_ids;
    const ids = listed?.length ? listed : data.speciesIds;
    return [...ids].sort((a, b) => a - b).map((speciesId) => ({ speciesId, dexNo: speciesId }));
  }
  const source = data.dexes.find((d) => d.key === key);
  const numbers = data.dexNumbers.get(key);
  return (source?.pokemon_ids ?? [])
    .map((speciesId) => ({ speciesId, dexNo: numbers?.get(speciesId) ?? 0 }))
    .sort((a, b) => a.dexNo - b.dexNo || a.speciesId - b.speciesId);
}

function regionalRecord(key: string, input: DexInput, prepared: Prepared, options: DexOptions): DexRecord {
  const data = input.data;
  const entries = regionalEntries(data, key);
  const inDex = new Set(entries.map((e) => e.speciesId));
  const cards = (prepared.byDex.get(key) ?? []).filter((card) => inDex.has(card.pokemonId));
  const auto = new Set<number>();
  const autoShiny = new Set<number>();
  for (const card of cards) {
    auto.add(card.pokemonId);
    if (isShinyCard(card)) autoShiny.add(card.pokemonId);
  }
  const locked = new Set([...shinyLockedOf(key)].filter((id) => inDex.has(id)));
  const manual = handLit(manualList(input.manual, key), inDex, (id) => auto.has(id));
  const manualShiny = handLit(manualList(input.manual, `${key}:shiny`), inDex, (id) => autoShiny.has(id) || locked.has(id));
  const normal = union(auto, manual);
  const shiny = union(autoShiny, manualShiny);
  const lockedLit = [...locked].filter((id) => autoShiny.has(id)).length;
  const shinyTotal = entries.length - locked.size + lockedLit;
  const order = entries.map((e) => e.speciesId);
  const shinyEntries = order.filter((id) => !locked.has(id) || autoShiny.has(id));
  const tabs: DexTab[] = [
    { kind: 'normal', label: '普通', entries: order, lit: normal, byCards: auto, manual, total: entries.length, note: TAB_NOTES.normal, batch: true, manualKey: key },
    {
      kind: 'shiny', label: '闪光', entries: shinyEntries, lit: shiny, byCards: autoShiny, manual: manualShiny, total: shinyTotal,
      note: locked.size ? `${TAB_NOTES.shiny}${TAB_NOTES.shinyLocked(locked.size)}` : TAB_NOTES.shiny, batch: true, manualKey: `${key}:shiny`,
    },
  ];
  const name = key === NATIONAL_DEX ? '全国图鉴' : subDexLabel(key);
  return {
    key, name, kind: 'regional', entries, cards, auto, autoShiny, manual, manualShiny, normal, shiny,
    shinyLocked: locked, shinyTotal, tabs,
    extras: options.challenges ? challengeRows(key, entries, cards, prepared.counted, locked) : [],
  };
}

function challengeRows(key: string, entries: readonly DexEntry[], dexCards: readonly EditCard[], counted: readonly EditCard[], locked: ReadonlySet<number>): ChallengeRow[] {
  const defs = CHALLENGES[key] ?? [];
  const dexNo = new Map(entries.map((e) => [e.speciesId, e.dexNo]));
  return defs.map((def) => {
    const listed = def.species ?? entries.map((e) => e.speciesId);
    const listedSet = new Set(listed);
    const lit = new Set<number>();
    if (def.rule === 'bdsp-legend') {
      // Any Brilliant Diamond/Shining Pearl card: a locked species by any card, the others by shiny ones.
      for (const card of counted) {
        if (!listedSet.has(card.pokemonId) || versionOfGame(card.work)?.key !== 'bdsp') continue;
        if (locked.has(card.pokemonId) || isShinyCard(card)) lit.add(card.pokemonId);
      }
    } else {
      // An explicit list still shows a species that a qualifying card lit.
      for (const card of dexCards) if (challengeLights(def.rule, card)) lit.add(card.pokemonId);
    }
    const shown = new Set([...listed.filter((id) => !locked.has(id) || lit.has(id)), ...lit]);
    const rowEntries = [...shown]
      .map((speciesId) => ({ speciesId, dexNo: def.national ? speciesId : dexNo.get(speciesId) ?? 0 }))
      .sort((a, b) => a.dexNo - b.dexNo || a.speciesId - b.speciesId);
    const lockedCount = listed.filter((id) => locked.has(id)).length;
    const note = def.rule === 'bdsp-legend' ? legendNote(lockedCount, listed.length) : def.note;
    return { key: def.key, label: def.label, note, entries: rowEntries, lit, total: rowEntries.length };
  });
}

/** The activity names of the outbreak data, newest first (by period text, else by order in the file). */
export function outbreakActivities(outbreaks: readonly OutbreakEntry[]): string[] {
  const seen = new Map<string, { period: string; index: number }>();
  outbreaks.forEach((entry, index) => {
    const name = String(entry?.activity_name ?? '').trim();
    if (!name) return;
    const period = String(entry.period ?? '');
    const known = seen.get(name);
    if (!known || period > known.period) seen.set(name, { period, index: known?.index ?? index });
  });
  return [...seen].sort((a, b) => (b[1].period > a[1].period ? 1 : b[1].period < a[1].period ? -1 : b[1].index - a[1].index)).map(([name]) => name);
}

function outbreakSpecies(outbreaks: readonly OutbreakEntry[], activity: string): Set<number> {
  return new Set(outbreaks.filter((e) => e.activity_name === activity).map((e) => Number(e.pokemon_id)).filter((n) => Number.isInteger(n) && n > 0));
}

function specialRecord(version: CardVersion, group: string, input: DexInput, prepared: Prepared, options: DexOptions): DexRecord | null {
  const isOutbreak = group === OUTBREAK_GROUP;
  const activities = isOutbreak ? outbreakActivities(input.data.outbreaks) : [];
  const activity = isOutbreak ? (options.activity && activities.includes(options.activity) ? options.activity : activities[0] ?? '') : undefined;
  const species = isOutbreak ? outbreakSpecies(input.data.outbreaks, activity ?? '') : new Set(subDexSpecies(group, input.data.dexSpecies));
  if (!species.size) return null;
  const entries = [...species].sort((a, b) => a - b).map((speciesId) => ({ speciesId, dexNo: speciesId }));
  const cards = prepared.counted.filter((card) => {
    if (card.regionalPokedex !== group || !species.has(card.pokemonId)) return false;
    if (!isOutbreak) return true;
    const recorded = String(card.outbreakActivity ?? '').trim();
    return recorded ? recorded === activity : true;
  });
  const auto = new Set<number>();
  const autoShiny = new Set<number>();
  for (const card of cards) {
    auto.add(card.pokemonId);
    if (isShinyCard(card)) autoShiny.add(card.pokemonId);
  }
  const locked = new Set([...species].filter((id) => isShinyLocked(version.key, group, id)));
  const kind: DexTabKind = locked.size === species.size ? 'normal' : locked.size ? 'mixed' : 'shiny';
  const allowManual = !isOutbreak;
  const manual = allowManual ? handLit(manualList(input.manual, group), species, (id) => auto.has(id)) : new Set<number>();
  const manualShiny = allowManual ? handLit(manualList(input.manual, `${group}:shiny`), species, (id) => autoShiny.has(id) || locked.has(id)) : new Set<number>();
  const normal = union(auto, manual);
  const shiny = union(autoShiny, manualShiny);
  const order = entries.map((e) => e.speciesId);
  const mixedByCards = new Set(order.filter((id) => (locked.has(id) ? auto.has(id) : autoShiny.has(id))));
  const tabLit = kind === 'normal' ? normal : kind === 'shiny' ? shiny : union(mixedByCards, handLit(manualList(input.manual, group), species, (id) => mixedByCards.has(id)));
  const tabByCards = kind === 'normal' ? auto : kind === 'shiny' ? autoShiny : mixedByCards;
  const note = isOutbreak ? TAB_NOTES.outbreak
    : `${kind === 'normal' ? TAB_NOTES.specialAllLocked : kind === 'shiny' ? TAB_NOTES.specialNoneLocked : TAB_NOTES.specialMixed}${MANUAL_HINT}`;
  const tab: DexTab = {
    kind, label: kind === 'normal' ? '普通' : kind === 'shiny' ? '闪光' : '混合', entries: order, lit: tabLit, byCards: tabByCards,
    manual: new Set([...tabLit].filter((id) => !tabByCards.has(id))),
    total: order.length, note, batch: allowManual, manualKey: kind === 'shiny' ? `${group}:shiny` : group,
  };
  const lockedLit = [...locked].filter((id) => autoShiny.has(id)).length;
  return {
    key: group, name: `${version.label} · ${subDexLabel(group)}`, kind: 'special', version: version.key, entries, cards,
    auto, autoShiny, manual, manualShiny, normal, shiny, shinyLocked: locked, shinyTotal: entries.length - locked.size + lockedLit,
    tabs: [tab], extras: [], ...(isOutbreak ? { activity: activity ?? '' } : {}),
  };
}

/** The special dexes' keys in order: every extra group of the special versions but the distribution groups. */
export function specialDexKeys(): { version: CardVersion; group: string }[] {
  const out: { version: CardVersion; group: string }[] = [];
  for (const key of SPECIAL_DEX_VERSIONS) {
    const version = cardVersion(key);
    if (!version) continue;
    for (const group of version.extraGroups) if (!isDistributionGroup(group)) out.push({ version, group });
  }
  return out;
}

/** Every dex record (or those named by `only`), national first, then the regional dexes, then the special ones. */
export function computeDexRecords(input: DexInput, options: DexOptions = {}, prepared: Prepared = prepareCards(input)): DexRecord[] {
  const wanted = options.only ? new Set(options.only) : null;
  const records: DexRecord[] = [];
  for (const key of MODEL_DEXES) {
    if (!prepared.models.has(key) || (wanted && !wanted.has(key))) continue;
    records.push(regionalRecord(key, input, prepared, options));
  }
  for (const { version, group } of specialDexKeys()) {
    if (wanted && !wanted.has(group)) continue;
    const record = specialRecord(version, group, input, prepared, options);
    if (record) records.push(record);
  }
  return records;
}

/** Every dex key the model can know (for validating stored keys such as the manual table's). */
export function knownDexKeys(): string[] {
  return [...MODEL_DEXES, ...specialDexKeys().map((s) => s.group)];
}

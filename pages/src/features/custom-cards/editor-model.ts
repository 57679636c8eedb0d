// The editor's state and its rules, without any DOM: what each field offers,
// what a change of one field does to the others, distributions applied and
// undone, validation in its fixed order, and building the card record.

import {
  ALPHA_LEVEL, ALPHA_MARK, ALPHA_SUFFIX, GAME_GO, GAME_HOME, GAMES, GENDER_FEMALE, GENDER_MALE, GENDER_NONE, OUTBREAK_GROUP,
  allowedBalls, applySizeMarkRule, ballName, blockedTextMessage, cardVersion, chooseImage, cleanNote, containsBlockedWord,
  defaultSubDex, distributionGroupApplies, distributionGroupOf, formDisplayName, formIndexOfIconKey, gameIndexSlugs, gamePairLabel,
  gamePartner, genderOptions, hasCountedForms, isCountedForm, imageOptions, innateMarkRule, isShinyLocked, isSwitchGame, joinMarks, linkedFixedValues,
  localDateText, newCardId, normalizeWork, pickDefaultBall, ribbonsAllowed, saveGameOf, sizeMarkRule, splitMarks,
  subDexSpecies, versionAcceptsGame, versionAcceptsSpecies, versionOfGame, versionSubDexes,
  type BallRecord, type CardVersion, type EditCard, type ImageOption, type SpeciesRecord, type SubDex,
} from '../../shared/rules';
import { ballOfKey, ballOfName, cardData, modelsOf, speciesOf, type EventRecord } from './card-data';
import { defaultSaveId, isRegisteredId, listSaves } from './game-saves';
import { emptyDraft, type CardDraft } from './store';

export interface BatchSettings {
  on: boolean;
  count: number;
  male: number;
  female: number;
}

export interface EditorState {
  draft: CardDraft;
  editingId: string;
  /** Key of the counter card whose hunt opened the editor, or ''. */
  counterSource: string;
  /** The card version chosen in the card views ('' for none). */
  versionKey: string;
  subDexLocked: boolean;
  /** The innate mark was set by a source (fixed set) rather than chosen. */
  innateFromSource: boolean;
  preferredFormIndex: number | null;
  batch: BatchSettings;
  /** Values a chosen distribution wrote, with what they replaced. */
  distributionFields: Partial<Record<keyof CardDraft, { set: unknown; previous: unknown }>>;
  /** Created/updated times of the card being edited. */
  createdAt: string | number;
  /** Stored fields of the card being edited that the editor neither shows nor writes (kept on save). */
  kept: Record<string, unknown>;
}

/** The fields the editor writes when it builds a record; everything else a stored card holds is kept. */
export const EDITOR_RECORD_FIELDS: readonly string[] = [
  'id', 'createdAt', 'updatedAt', 'pokemonId', 'nameZh', 'nameEn', 'iconImage', 'iconLabel', 'formStyle', 'iconKey', 'work', 'gameId',
  'gender', 'shiny', 'ballKey', 'regionalPokedex', 'outbreakActivity', 'obtainedDateMode', 'obtainedDate', 'goMode', 'goTransferWork',
  'sizeMark', 'innateMark', 'alphaLevel', 'ribbons', 'note', 'eventId',
];

/** The stored fields of a card the editor does not own (its counter link, its stack position, older fields). */
export function fieldsKeptOnEdit(card: object): Record<string, unknown> {
  const kept: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(card)) if (!EDITOR_RECORD_FIELDS.includes(key)) kept[key] = value;
  return kept;
}

export function newEditorState(options: Partial<Pick<EditorState, 'editingId' | 'counterSource' | 'versionKey' | 'subDexLocked' | 'createdAt' | 'kept'>> & { draft?: Partial<CardDraft> } = {}): EditorState {
  const state: EditorState = {
    draft: { ...emptyDraft(), ...options.draft },
    editingId: options.editingId ?? '',
    counterSource: options.counterSource ?? '',
    versionKey: cardVersion(options.versionKey)?.key ?? '',
    subDexLocked: options.subDexLocked ?? false,
    innateFromSource: false,
    preferredFormIndex: options.draft?.iconKey ? formIndexOfIconKey(options.draft.iconKey) : null,
    batch: { on: false, count: 2, male: 0, female: 0 },
    distributionFields: {},
    createdAt: options.createdAt ?? '',
    kept: options.kept ?? {},
  };
  const version = editorVersion(state);
  if (version?.gameLocked && !state.draft.work) state.draft.work = version.games[0] ?? '';
  if (!state.draft.obtainedDateMode) state.draft.obtainedDateMode = 'custom';
  return state;
}

export function editorVersion(state: EditorState): CardVersion | null {
  return cardVersion(state.versionKey);
}

/** The version whose rules apply: the editor's, else the one of the chosen game. */
export function effectiveVersion(state: EditorState): CardVersion | null {
  return editorVersion(state) ?? versionOfGame(state.draft.work);
}

function versionKeyOf(state: EditorState): string {
  return effectiveVersion(state)?.key ?? '';
}

export function chosenSpecies(state: EditorState): SpeciesRecord | null {
  return state.draft.pokemonId ? speciesOf(state.draft.pokemonId) : null;
}

function dexes() {
  return cardData().dexes;
}

/**
 * Whether a sub-dex holds a species. A dex whose species list is unknown (its
 * dataset failed to load) holds every species, so a missing file never blocks
 * a save.
 */
function subDexHolds(key: string, speciesId: number): boolean {
  const species = subDexSpecies(key, dexes());
  return species.size === 0 || species.has(speciesId);
}

export function isGameLocked(state: EditorState): boolean {
  return !!editorVersion(state)?.gameLocked;
}

// ---- species and games -----------------------------------------------------------

/** Whether a game lists a species (encounter digest game names, index game slugs). */
export function gameListsSpecies(work: string, species: SpeciesRecord): boolean {
  const slugs = gameIndexSlugs(work);
  return (cardData().encounterGames[String(species.id)] ?? []).includes(work) || (species.game_indices ?? []).some((slug) => slugs.includes(slug));
}

/** The games offered for the chosen species and version. */
export function gameCandidates(state: EditorState): string[] {
  const version = editorVersion(state);
  if (version?.gameLocked) return [...version.games];
  const species = chosenSpecies(state);
  if (state.editingId && state.draft.work) {
    const own = state.draft.work;
    const partner = gamePartner(own);
    return partner && listSaves(partner).length ? [own, partner] : [own];
  }
  const base = version ? [...version.games] : GAMES.map((g) => g.name);
  if (!species) return base;
  const fitting = base.filter((g) => g === GAME_GO || g === GAME_HOME ? !version : gameListsSpecies(g, species));
  return fitting.length ? fitting : base;
}

/** Whether the species may be filed in this game (always when no game lists it). */
export function speciesFitsGame(state: EditorState, work: string): boolean {
  return gameCandidates({ ...state, editingId: '' }).includes(work);
}

export function subDexChoices(state: EditorState): SubDex[] {
  const version = effectiveVersion(state);
  const list = versionSubDexes(version, dexes());
  const applies = distributionGroupApplies(version, state.draft.pokemonId, dexes(), !!state.draft.eventId);
  return list.filter((d) => !d.isDistribution || applies || state.draft.regionalPokedex === d.key);
}

/** Whether a species is in the chosen sub-dex (and, for outbreaks, the chosen activity). */
export function speciesInSubDex(state: EditorState, speciesId: number): boolean {
  const key = state.draft.regionalPokedex;
  if (!key) return true;
  if (!subDexHolds(key, speciesId)) return false;
  if (key === OUTBREAK_GROUP && state.draft.outbreakActivity) {
    return cardData().outbreaks.some((o) => o.pokemon_id === speciesId && o.activity_name === state.draft.outbreakActivity);
  }
  return true;
}

function matchesQuery(species: SpeciesRecord, words: string[]): boolean {
  const hay = [String(species.id), String(species.id).padStart(3, '0'), `#${species.id}`, `#${String(species.id).padStart(3, '0')}`,
    species.name_zh, species.name_en, ...(species.types ?? []).flatMap((t) => [t.name, t.name_zh ?? ''])].join(' ').toLowerCase();
  return words.every((w) => hay.includes(w));
}

export interface SpeciesCandidate {
  species: SpeciesRecord;
  formIndex: number | null;
  label: string;
}

/** The species list: by version, game, sub-dex and search words; regional order when a dex applies. */
export function speciesCandidates(state: EditorState, query: string): SpeciesCandidate[] {
  const version = editorVersion(state) ?? (state.draft.work ? versionOfGame(state.draft.work) : null);
  const words = query.toLowerCase().split(/\s+/).filter(Boolean);
  const work = state.draft.work;
  let list = cardData().species.filter((s) => versionAcceptsSpecies(version, s.id, dexes()) && speciesInSubDex(state, s.id) && matchesQuery(s, words));
  if (work && work !== GAME_GO && work !== GAME_HOME) {
    const inGame = list.filter((s) => gameListsSpecies(work, s));
    if (inGame.length) list = inGame;
  }
  const order = cardData().dexNumbers.get(state.draft.regionalPokedex);
  if (order) list = [...list].sort((a, b) => (order.get(a.id) ?? 9999) - (order.get(b.id) ?? 9999) || a.id - b.id);
  return list.flatMap((species): SpeciesCandidate[] => {
    const label = `#${String(species.id).padStart(3, '0')} ${species.name_zh}`;
    const forms = species.forms ?? [];
    if (!hasCountedForms(species.id) || forms.length < 2) return [{ species, formIndex: null, label }];
    return forms.map((_, index) => index)
      .filter((index) => isCountedForm(species.id, index))
      .map((index) => ({ species, formIndex: index, label: index ? `${label} · ${formDisplayName(species, index)}` : label }));
  });
}

// ---- fixed values -------------------------------------------------------------------

export function chosenEvent(state: EditorState): EventRecord | null {
  if (!state.draft.eventId) return null;
  return cardData().events.find((e) => String(e.id) === state.draft.eventId) ?? null;
}

function eventGender(event: EventRecord | null): string {
  if (!event?.gender) return '';
  if (event.gender.includes('♂')) return GENDER_MALE;
  if (event.gender.includes('♀')) return GENDER_FEMALE;
  return '';
}

const NOT_SHINY = ['否', '无', 'false', '0', '普通', 'no'];
const MAYBE_SHINY = ['不定', '可能', '随机', 'maybe'];

/** A distribution's colour: always shiny, never, or either (the player's draw). */
export function eventShinyKind(event: EventRecord): 'shiny' | 'normal' | 'either' {
  const v = event.shiny;
  if (typeof v === 'boolean') return v ? 'shiny' : 'normal';
  const text = (v ?? '').trim().toLowerCase();
  if (!text || NOT_SHINY.includes(text)) return 'normal';
  return MAYBE_SHINY.includes(text) ? 'either' : 'shiny';
}

/** True only for a distribution that is always shiny. */
export function eventIsShiny(event: EventRecord): boolean {
  return eventShinyKind(event) === 'shiny';
}

export interface GenderChoice {
  options: string[];
  fixed: string;
}

export function genderChoice(state: EditorState): GenderChoice {
  const species = chosenSpecies(state);
  const options = genderOptions(species);
  const fromEvent = eventGender(chosenEvent(state));
  const linked = linkedFixedValues(state.draft.regionalPokedex, state.draft.pokemonId).gender ?? '';
  const fixed = fromEvent || linked || (options.length === 1 ? options[0] : '');
  return { options: fixed && !options.includes(fixed) ? [fixed] : options, fixed };
}

export interface ShinyChoice {
  fixed: '' | 'normal' | 'shiny';
  isLock: boolean;
}

export function shinyChoice(state: EditorState): ShinyChoice {
  const event = chosenEvent(state);
  const kind = event ? eventShinyKind(event) : null;
  if (kind === 'shiny' || kind === 'normal') return { fixed: kind, isLock: false };
  const linked = linkedFixedValues(state.draft.regionalPokedex, state.draft.pokemonId).shiny;
  if (linked === 'normal') return { fixed: 'normal', isLock: false };
  if (state.draft.pokemonId && isShinyLocked(versionKeyOf(state), state.draft.regionalPokedex, state.draft.pokemonId)) return { fixed: 'normal', isLock: true };
  return { fixed: '', isLock: false };
}

export interface BallChoice {
  balls: BallRecord[];
  /** A source fixes the ball. */
  fixedName: string;
}

export function ballChoice(state: EditorState): BallChoice {
  const work = state.draft.work;
  if (!work) return { balls: [], fixedName: '' };
  const event = chosenEvent(state);
  const fixedName = event?.ball || linkedFixedValues(state.draft.regionalPokedex, state.draft.pokemonId).ball || '';
  if (fixedName) {
    const ball = ballOfName(fixedName);
    return { balls: ball ? [ball] : [], fixedName };
  }
  if (state.draft.eventId && /^\d+$/.test(state.draft.eventId) && !event && cardData().events.length) {
    const stored = ballOfKey(state.draft.ballKey);
    return { balls: stored ? [stored] : [], fixedName: stored ? ballName(stored) : '' };
  }
  const allowed = allowedBalls(cardData().balls, { work, speciesId: state.draft.pokemonId, editorVersion: state.versionKey });
  return { balls: allowed ?? [...cardData().balls], fixedName: '' };
}

function markContext(state: EditorState) {
  return {
    versionKey: versionKeyOf(state), work: state.draft.work, subDex: state.draft.regionalPokedex, speciesId: state.draft.pokemonId,
    formIndex: formIndexOfIconKey(state.draft.iconKey), innateMarks: splitMarks(state.draft.innateMark),
  };
}

export function sizeMarkChoice(state: EditorState) {
  return sizeMarkRule(markContext(state));
}

export function innateMarkChoice(state: EditorState) {
  return innateMarkRule(markContext(state), cardData().marks);
}

export function imageChoices(state: EditorState, genderOverride?: string, shinyOverride?: string): ImageOption[] {
  const species = chosenSpecies(state);
  if (!species) return [];
  const gender = genderOverride ?? state.draft.gender;
  const shiny = shinyOverride ?? state.draft.shiny;
  let formIndexes: number[] | undefined;
  if (!state.editingId && state.draft.regionalPokedex && state.subDexLocked) formIndexes = undefined; // every form; the dex lookup names species only
  return imageOptions({ species, models: modelsOf(species.id), gender, shiny, formIndexes });
}

export function ribbonsEnabled(state: EditorState): boolean {
  return !!state.draft.pokemonId && !!state.draft.work && ribbonsAllowed(versionKeyOf(state), state.draft.work, state.draft.goMode);
}

// ---- the cascade -------------------------------------------------------------------

/** Recomputes gender, shiny, ball, image, marks and ribbons after any change. */
export function recompute(state: EditorState): void {
  const d = state.draft;
  const gender = genderChoice(state);
  if (gender.fixed) d.gender = gender.fixed;
  else if (d.gender && !gender.options.includes(d.gender)) d.gender = '';
  const shiny = shinyChoice(state);
  if (shiny.fixed) d.shiny = shiny.fixed;
  recomputeBall(state);
  recomputeMarks(state);
  const options = imageChoices(state);
  const image = chooseImage(options, d.iconKey, state.preferredFormIndex);
  d.iconKey = image ? image.key : d.gender && d.shiny ? '' : d.iconKey;
  if (!ribbonsEnabled(state)) d.ribbons = d.work && !ribbonsAllowed(versionKeyOf(state), d.work, d.goMode) ? [] : d.ribbons;
  normalizeGoFields(state);
}

export function recomputeBall(state: EditorState): void {
  const d = state.draft;
  if (!d.work) return;
  const choice = ballChoice(state);
  if (!cardData().balls.length) return; // nothing to check against: keep the stored ball
  if (d.ballKey && !choice.balls.some((b) => b.key === d.ballKey)) d.ballKey = '';
  if (!d.ballKey) d.ballKey = pickDefaultBall(choice.balls, d.work, choice.fixedName)?.key ?? '';
}

export function recomputeMarks(state: EditorState): void {
  const d = state.draft;
  const innate = innateMarkChoice(state);
  if (innate.fixed.length) {
    d.innateMark = joinMarks(innate.fixed);
    state.innateFromSource = true;
  } else {
    if (state.innateFromSource) d.innateMark = '';
    state.innateFromSource = false;
    const chosen = splitMarks(d.innateMark);
    if (!innate.available) d.innateMark = '';
    else if (chosen.length && !chosen.every((m) => innate.options.includes(m))) d.innateMark = '';
  }
  if (!splitMarks(d.innateMark).includes(ALPHA_MARK)) d.alphaLevel = '';
  if (d.pokemonId && d.work) d.sizeMark = applySizeMarkRule(sizeMarkChoice(state), d.sizeMark);
}

export function normalizeGoFields(state: EditorState): void {
  const d = state.draft;
  if (d.work !== GAME_GO) {
    d.goMode = '';
    d.goTransferWork = '';
    return;
  }
  if (d.goMode !== 'dual' && d.goMode !== 'transferred') d.goMode = 'dual';
  if (d.goMode !== 'transferred' || !isSwitchGame(d.goTransferWork)) d.goTransferWork = d.goMode === 'transferred' && isSwitchGame(d.goTransferWork) ? d.goTransferWork : '';
  if (d.goMode === 'dual') d.ribbons = [];
}

function chooseSubDexFor(state: EditorState): void {
  if (state.subDexLocked) return;
  const version = effectiveVersion(state);
  const d = state.draft;
  if (!version || !d.pokemonId) return;
  if (distributionGroupApplies(version, d.pokemonId, dexes(), !!d.eventId)) {
    d.regionalPokedex = distributionGroupOf(version);
    return;
  }
  if (!d.regionalPokedex) d.regionalPokedex = defaultSubDex(version, d.pokemonId, dexes(), false);
}

function linkedGroupHolding(state: EditorState): string {
  const version = effectiveVersion(state);
  const list = versionSubDexes(version, dexes());
  return list.find((g) => g.isLinked && subDexSpecies(g.key, dexes()).has(state.draft.pokemonId))?.key ?? '';
}

function dropEventIfMismatched(state: EditorState): void {
  const event = chosenEvent(state);
  if (event && (event.pokemon_id !== state.draft.pokemonId || (state.draft.work && !eventFitsGame(event, state.draft.work)))) {
    state.draft.eventId = '';
    state.distributionFields = {};
  }
}

export function setSpecies(state: EditorState, speciesId: number, formIndex: number | null = null): void {
  const d = state.draft;
  if (d.pokemonId === speciesId && formIndex === null) return;
  d.pokemonId = speciesId;
  state.preferredFormIndex = formIndex;
  if (d.work && !isGameLocked(state) && !speciesFitsGame(state, d.work)) d.work = '';
  d.gameId = d.work ? defaultSaveId(d.work) : '';
  d.gender = '';
  d.shiny = '';
  d.ballKey = '';
  d.iconKey = '';
  dropEventIfMismatched(state);
  const linked = linkedGroupHolding(state);
  if (linked && !state.subDexLocked) d.regionalPokedex = linked;
  else if (!state.subDexLocked && d.regionalPokedex && !subDexHolds(d.regionalPokedex, speciesId)) d.regionalPokedex = '';
  chooseSubDexFor(state);
  recompute(state);
}

export function setGame(state: EditorState, work: string): void {
  if (isGameLocked(state)) return;
  const d = state.draft;
  d.work = normalizeWork(work);
  d.gameId = d.work ? defaultSaveId(d.work) : '';
  if (d.pokemonId && d.work && !speciesFitsGame(state, d.work)) {
    d.pokemonId = 0;
    d.iconKey = '';
  }
  dropEventIfMismatched(state);
  if (!versionAcceptsGame(effectiveVersion(state), d.work)) d.regionalPokedex = '';
  if (d.regionalPokedex && !subDexChoices(state).some((s) => s.key === d.regionalPokedex)) d.regionalPokedex = '';
  chooseSubDexFor(state);
  normalizeGoFields(state);
  if (d.work === GAME_GO) d.innateMark = '';
  recompute(state);
}

export function setSubDex(state: EditorState, key: string): void {
  if (state.subDexLocked) return;
  const d = state.draft;
  d.regionalPokedex = key;
  if (key !== OUTBREAK_GROUP) d.outbreakActivity = '';
  if (d.pokemonId && key && !subDexHolds(key, d.pokemonId)) {
    d.pokemonId = 0;
    d.iconKey = '';
  }
  recompute(state);
}

// ---- distributions ----------------------------------------------------------------

export function eventFitsGame(event: EventRecord, work: string): boolean {
  const version = versionOfGame(work)?.key ?? '';
  return (event.games ?? []).includes(gamePairLabel(work)) || (event.games ?? []).includes(work) || (!!version && (event.custom_versions ?? []).includes(version));
}

function eventFitsVersion(event: EventRecord, version: CardVersion): boolean {
  return version.games.some((g) => eventFitsGame(event, g)) || (event.custom_versions ?? []).includes(version.key);
}

/** Distributions of the chosen game (or version) and species, newest generation and date first. */
export function eventCandidates(state: EditorState, query = ''): EventRecord[] {
  const d = state.draft;
  const version = editorVersion(state);
  const words = query.toLowerCase().split(/\s+/).filter(Boolean);
  return cardData().events
    .filter((e) => (!d.pokemonId || e.pokemon_id === d.pokemonId))
    .filter((e) => (d.work ? eventFitsGame(e, d.work) : version ? eventFitsVersion(e, version) : true))
    .filter((e) => {
      if (!words.length) return true;
      const species = speciesOf(e.pokemon_id);
      const hay = `${e.title ?? ''} ${e.species ?? ''} ${species?.name_zh ?? ''} ${species?.name_en ?? ''} ${e.pokemon_id}`.toLowerCase();
      return words.every((w) => hay.includes(w));
    })
    .sort((a, b) => (Number(b.gen) || 0) - (Number(a.gen) || 0)
      || (b.date ? 1 : 0) - (a.date ? 1 : 0) || (b.date ?? '').localeCompare(a.date ?? '') || a.pokemon_id - b.pokemon_id);
}

export function eventOptionLabel(event: EventRecord, withGames: boolean): string {
  const date = event.date ? event.date.slice(0, 10).replace(/-/g, '.') : '日期不详';
  const colour = { shiny: ' ★异色', either: ' ☆可能异色', normal: '' }[eventShinyKind(event)];
  return `${date}  ${event.title ?? ''}${colour}${withGames && event.games?.length ? `［${event.games.join('、')}］` : ''}`;
}

function firstLineOt(ot: string): string {
  const lines = ot.split(/\r?\n/).map((l) => l.trim()).filter(Boolean);
  const chinese = lines.slice(1).find((l) => /^\p{Script=Han}+$/u.test(l));
  return chinese ?? lines[0] ?? '';
}

export function distributionNote(event: EventRecord): string {
  const species = speciesOf(event.pokemon_id);
  const parts = [`配信：${event.title || species?.name_zh || event.species || ''}`];
  const ot = firstLineOt(String(event.ot ?? ''));
  if (ot) parts.push(`初训家 ${ot}`);
  if (event.tid !== undefined && String(event.tid).trim()) parts.push(`ID ${String(event.tid).trim()}`);
  return [...parts.join('｜')].slice(0, 200).join('');
}

function setByEvent<K extends keyof CardDraft>(state: EditorState, field: K, value: CardDraft[K]): void {
  const prior = state.distributionFields[field];
  state.distributionFields[field] = { set: value, previous: prior ? prior.previous : state.draft[field] };
  state.draft[field] = value;
}

/** Chooses a distribution: undoes a previous one first, then fills species, game, colour, gender, ball, date, mark, note and sub-dex. */
export function applyDistribution(state: EditorState, eventId: string): void {
  clearDistribution(state);
  const event = cardData().events.find((e) => String(e.id) === eventId);
  if (!event) return;
  const d = state.draft;
  if (d.pokemonId !== event.pokemon_id) {
    d.pokemonId = event.pokemon_id;
    d.gender = '';
    d.shiny = '';
    d.iconKey = '';
  }
  if (!isGameLocked(state) && (!d.work || !eventFitsGame(event, d.work))) {
    const game = gameCandidates({ ...state, editingId: '' }).find((g) => eventFitsGame(event, g))
      ?? GAMES.map((g) => g.name).find((g) => eventFitsGame(event, g));
    if (game) {
      d.work = game;
      d.gameId = defaultSaveId(game);
    }
  }
  d.eventId = String(event.id);
  const shiny = eventShinyKind(event);
  // A distribution that may or may not be shiny leaves the colour to the player.
  if (shiny !== 'either') setByEvent(state, 'shiny', shiny);
  const gender = eventGender(event);
  if (gender) setByEvent(state, 'gender', gender);
  const ball = event.ball ? ballOfName(event.ball) : null;
  if (ball) setByEvent(state, 'ballKey', ball.key);
  if (event.date) {
    setByEvent(state, 'obtainedDateMode', 'custom');
    setByEvent(state, 'obtainedDate', event.date.slice(0, 10));
  }
  const mark = (event.ribbon ?? '').split(/[、,，\s]+/).find((n) => n && (cardData().ribbons.some((r) => r.name_zh === n) || cardData().marks.some((m) => m.name_zh === n)));
  if (mark) setByEvent(state, 'innateMark', mark);
  if (!d.note || d.note.startsWith('配信：')) setByEvent(state, 'note', distributionNote(event));
  const group = distributionGroupOf(effectiveVersion(state));
  if (group && !state.subDexLocked) d.regionalPokedex = group;
  recompute(state);
}

/** "不使用配信": undoes exactly the values that still equal what the distribution set. */
export function clearDistribution(state: EditorState): void {
  const d = state.draft as unknown as Record<string, unknown>;
  for (const [field, change] of Object.entries(state.distributionFields)) {
    if (change && d[field] === change.set) d[field] = change.previous;
  }
  state.distributionFields = {};
  state.draft.eventId = '';
  recompute(state);
}

// ---- trainer IDs ---------------------------------------------------------------------

/** Replaces a stale trainer ID by the game's default; true when it stays stale (no default). */
export function refreshTrainerId(state: EditorState): boolean {
  const d = state.draft;
  if (!d.work || !d.gameId || isRegisteredId(saveGameOf(d.work), d.gameId)) return false;
  const fallback = defaultSaveId(d.work);
  if (fallback) {
    d.gameId = fallback;
    return false;
  }
  return true;
}

// ---- validation and records ----------------------------------------------------------

/** The fields an incomplete save would leave open (性别, 闪光, 作品, 训练家 ID). */
export function missingForIncompleteSave(state: EditorState): string[] {
  const d = state.draft;
  if (!d.pokemonId) return [];
  const missing: string[] = [];
  if (gendersToSave(state).some((g) => !g)) missing.push('性别');
  if (!d.shiny) missing.push('闪光');
  if (!d.work) missing.push('作品');
  else if (!d.gameId || !isRegisteredId(saveGameOf(d.work), d.gameId)) missing.push('训练家 ID');
  return missing;
}

/** The gender of every card this save writes: the batch's cards for a batch, else the draft's one. */
export function gendersToSave(state: EditorState): string[] {
  if (state.editingId || !state.batch.on) return [state.draft.gender];
  return batchGenders(state.batch, state.draft.gender, genderChoice(state).options.length > 1);
}

export function incompleteConfirmMessage(missing: readonly string[]): string {
  return `还没填：${missing.join(' / ')}。\n先存成「未补齐」的卡吗？它会在编辑页虚化显示，不计入收集和统计；之后点它补齐就恢复正常。`;
}

export interface ValidationOutcome {
  error: string;
  image: ImageOption | null;
}

/** Validates in the fixed order; the first failure wins. Fixes a stale trainer ID on the way. */
export function validateEditor(state: EditorState, allowIncomplete: boolean): ValidationOutcome {
  const d = state.draft;
  const failed = (error: string): ValidationOutcome => ({ error, image: null });
  if (!d.pokemonId || !chosenSpecies(state)) return failed('请先选择宝可梦');
  d.note = cleanNote(d.note);
  if (containsBlockedWord(d.note)) return failed(blockedTextMessage('保存失败'));
  if (!allowIncomplete) {
    if (gendersToSave(state).some((g) => !g)) return failed('请先选择性别');
    if (!d.shiny) return failed('请先选择是否闪光');
    if (!d.work) return failed('请先选择作品来源');
  }
  const version = effectiveVersion(state);
  const subDexes = subDexChoices(state);
  if (version && subDexes.length > 1 && !d.regionalPokedex && editorVersion(state)) return failed('请先选择所属图鉴');
  if (d.regionalPokedex && !subDexHolds(d.regionalPokedex, d.pokemonId)) return failed('这只宝可梦不属于当前选择的所属图鉴');
  if (d.regionalPokedex === OUTBREAK_GROUP) {
    if (!d.outbreakActivity) return failed('请先选择是哪一场大量活动（可以点「自动匹配活动」）');
    if (!speciesInSubDex(state, d.pokemonId)) return failed('这只宝可梦没有在所选的大量活动里出现过');
  }
  const chosenVersion = editorVersion(state);
  if (chosenVersion && !versionAcceptsSpecies(chosenVersion, d.pokemonId, dexes())) return failed('这只宝可梦不属于当前自定义筛选区域');
  if (chosenVersion && d.work && !versionAcceptsGame(chosenVersion, d.work)) return failed('请选择当前筛选区域允许的作品来源');
  if (d.work) {
    if (refreshTrainerId(state)) return failed('所选训练家 ID 已失效，请重新选择');
    if (!allowIncomplete) {
      if (!listSaves(d.work).length) return failed('该作品尚未登记训练家 ID,请先登记一个 ID');
      if (!d.gameId) return failed('请先选择训练家 ID');
    }
  }
  recomputeMarks(state);
  recomputeBall(state);
  if (!allowIncomplete && d.work && !d.ballKey) return failed('请先选择球种');
  const gender = d.gender || genderChoice(state).options[0] || GENDER_NONE;
  const options = imageChoices(state, gender, d.shiny || 'normal');
  const image = chooseImage(options, d.iconKey, state.preferredFormIndex);
  if (!image) return failed('请先选择精灵图标');
  return { error: '', image };
}

export interface RecordClock {
  now: Date;
  random: () => number;
}

/** Builds the card record from the state and the chosen image. */
export function buildRecord(state: EditorState, image: ImageOption | null, clock: RecordClock, batchIndex?: number, createdAt?: Date): EditCard {
  const d = state.draft;
  const species = chosenSpecies(state)!;
  const alpha = d.alphaLevel === ALPHA_LEVEL && splitMarks(d.innateMark).includes(ALPHA_MARK);
  const formStyleName = image ? formDisplayName(species, image.formIndex) : '默认';
  const card: EditCard = {
    ...(state.editingId ? state.kept as Partial<EditCard> : {}),
    id: state.editingId || newCardId(clock.now.getTime(), clock.random, batchIndex),
    createdAt: state.editingId && state.createdAt ? state.createdAt : (createdAt ?? clock.now).toISOString(),
    updatedAt: (createdAt ?? clock.now).toISOString(),
    pokemonId: d.pokemonId,
    nameZh: species.name_zh + (alpha ? ALPHA_SUFFIX : ''),
    nameEn: species.name_en,
    iconImage: image?.image ?? '',
    iconLabel: image?.label ?? '',
    formStyle: formStyleName === '默认' ? '' : formStyleName,
    iconKey: image?.key ?? d.iconKey,
    work: d.work,
    gameId: d.gameId,
    gender: d.gender,
    shiny: d.shiny,
    ballKey: d.ballKey,
    regionalPokedex: d.regionalPokedex,
    obtainedDateMode: d.obtainedDateMode === 'none' ? 'none' : 'custom',
    obtainedDate: d.obtainedDateMode === 'none' ? '' : d.obtainedDate || localDateText(clock.now),
    goMode: d.goMode,
    goTransferWork: d.goTransferWork,
    sizeMark: d.sizeMark,
    innateMark: d.innateMark,
    alphaLevel: alpha ? ALPHA_LEVEL : '',
    ribbons: [...d.ribbons],
    note: cleanNote(d.note),
    eventId: d.eventId,
    fromCounter: state.counterSource || (typeof state.kept.fromCounter === 'string' ? state.kept.fromCounter : ''),
  };
  if (d.regionalPokedex === OUTBREAK_GROUP) card.outbreakActivity = d.outbreakActivity;
  return card;
}

// ---- batch ---------------------------------------------------------------------------

export const BATCH_MIN = 2;
export const BATCH_MAX = 99;

export function clampBatch(batch: BatchSettings): BatchSettings {
  const count = Math.max(BATCH_MIN, Math.min(BATCH_MAX, Math.floor(batch.count) || BATCH_MIN));
  const male = Math.max(0, Math.min(count, Math.floor(batch.male) || 0));
  const female = Math.max(0, Math.min(count - male, Math.floor(batch.female) || 0));
  return { on: batch.on, count, male, female };
}

/** The gender of each card of a batch: the males, the females, then the chosen gender (or none). */
export function batchGenders(batch: BatchSettings, chosen: string, bothGenders: boolean): string[] {
  const b = clampBatch(batch);
  if (!bothGenders) return Array.from({ length: b.count }, () => chosen);
  return [
    ...Array.from({ length: b.male }, () => GENDER_MALE),
    ...Array.from({ length: b.female }, () => GENDER_FEMALE),
    ...Array.from({ length: b.count - b.male - b.female }, () => chosen),
  ];
}

export function batchHint(state: EditorState): string {
  if (!state.draft.pokemonId) return '先选宝可梦。除性别外的信息（作品、球种、证章、奖章、备注…）这几张都一样。';
  const b = clampBatch(state.batch);
  const both = genderChoice(state).options.length > 1;
  const rest = both ? b.count - b.male - b.female : b.count;
  if (rest === 0) return `共 ${b.count} 张，性别都已指定。`;
  const lead = both && (b.male || b.female) ? `其余 ${rest} 张` : `共 ${b.count} 张，`;
  return lead + (state.draft.gender ? `用上面选的性别「${state.draft.gender}」。` : '性别先空着，存完到「待补全」里补。');
}

/** One record per batch card, each with its gender's image (keeping the chosen form); the first is the newest. */
export function buildBatchRecords(state: EditorState, image: ImageOption, clock: RecordClock): EditCard[] {
  const both = genderChoice(state).options.length > 1;
  const genders = batchGenders(state.batch, state.draft.gender, both);
  const base = clock.now.getTime();
  return genders.map((gender, index) => {
    const copy: EditorState = { ...state, draft: { ...state.draft, gender, ribbons: [...state.draft.ribbons] } };
    const options = imageChoices(copy, gender || genderChoice(state).options[0] || GENDER_NONE, copy.draft.shiny || 'normal');
    const own = options.find((o) => o.formIndex === image.formIndex) ?? image;
    const at = new Date(base - index);
    return buildRecord(copy, own, { now: new Date(base), random: clock.random }, index, at);
  });
}

/** The sub-dex a species would be filed under in the state's version ('' when none applies). */
export function defaultSubDexOf(state: EditorState): string {
  const version = effectiveVersion(state);
  if (!version || !state.draft.pokemonId) return '';
  return defaultSubDex(version, state.draft.pokemonId, dexes(), !!state.draft.eventId);
}

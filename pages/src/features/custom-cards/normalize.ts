// Normalising stored edit cards: every card is read through here, every time
// the list is loaded. The rules never erase what they cannot check: without
// a balls dataset, or for a game without a ball rule, the stored ball stays.

import {
  ALPHA_LEVEL, ALPHA_SUFFIX, CARD_STRING_FIELDS, DEFAULT_FORM_STYLES, allowedBalls, ballName, formDisplayName,
  formIndexOfIconKey, imageModeOfIconKey, normalizeGender, normalizeWork, pickDefaultBall, repairFormIndex,
  type BallRecord, type EditCard,
} from '../../shared/rules';
import { ballOfKey, ballOfName, cardData, modelsOf, speciesOf } from './card-data';

const OLD_BALL_FIELDS = ['ballName', 'ball', 'ball_name', 'pokeball', 'pokeBall'];
const SUFFIX = /[（(]([^（）()]*)[）)]\s*$/;
const ALPHA_NAME = /[（(]\s*>70\s*[）)]\s*$/;
const IGNORED_LABEL_WORDS = new Set(['默认', '雄性', '雌性', '公', '母']);

/** Strips gender, form and alpha suffixes from a stored name; returns the name and any form style found. */
export function cleanSpeciesName(nameZh: string): { name: string; style: string } {
  let name = nameZh.trim();
  let style = '';
  for (;;) {
    const m = SUFFIX.exec(name);
    if (!m) break;
    const inner = m[1].trim();
    if (inner === '公' || inner === '母' || inner === '>70') {
      name = name.slice(0, m.index).trimEnd();
    } else if (inner.endsWith('形态')) {
      if (inner.length > 2 && !style) style = `${inner.slice(0, -2)}的样子`;
      name = name.slice(0, m.index).trimEnd();
    } else break;
  }
  return { name, style };
}

/** The form part of an image label "species · form · 闪光", ignoring default and gender words. */
export function styleFromIconLabel(label: string): string {
  const pieces = label.split(' · ').map((p) => p.trim());
  if (pieces.length < 2) return '';
  const middle = pieces.slice(1);
  if (middle[middle.length - 1] === '闪光') middle.pop();
  return middle.filter((p) => p && !IGNORED_LABEL_WORDS.has(p)).join(' · ');
}

// Allowed balls depend only on the game, whether the species may use the
// origin ball and the editor version; a collection has few such combinations.
let memoBalls: readonly BallRecord[] | null = null;
const memo = new Map<string, BallRecord[] | null>();

function allowedFor(work: string, speciesId: number, editorVersion = ''): BallRecord[] | null {
  const balls = cardData().balls;
  if (memoBalls !== balls) {
    memo.clear();
    memoBalls = balls;
  }
  const key = `${work}|${speciesId === 483 || speciesId === 484 ? speciesId : 0}|${editorVersion}`;
  let hit = memo.get(key);
  if (hit === undefined) {
    hit = allowedBalls(balls, { work, speciesId, editorVersion });
    memo.set(key, hit);
  }
  return hit;
}

const allowedKeys = new WeakMap<readonly BallRecord[], Set<string>>();

/** Whether a ball is valid for a card; undefined when the rules cannot decide (keep what is stored). */
export function ballValidity(card: Pick<EditCard, 'work' | 'pokemonId' | 'ballKey'>, editorVersion = ''): boolean | undefined {
  const balls = cardData().balls;
  if (!balls.length || !card.work) return undefined;
  const allowed = allowedFor(card.work, card.pokemonId, editorVersion);
  if (!allowed) return undefined;
  let keys = allowedKeys.get(allowed);
  if (!keys) {
    keys = new Set(allowed.map((b) => b.key));
    allowedKeys.set(allowed, keys);
  }
  return keys.has(card.ballKey);
}

function resolveBall(card: EditCard, raw: Record<string, unknown>): string {
  const balls = cardData().balls;
  if (!balls.length || !card.work) return card.ballKey;
  const allowed = allowedFor(card.work, card.pokemonId);
  if (!allowed) return card.ballKey;
  if (allowed.some((b) => b.key === card.ballKey)) return card.ballKey;
  for (const field of OLD_BALL_FIELDS) {
    const value = raw[field];
    if (typeof value !== 'string' || !value.trim()) continue;
    const named: BallRecord | null = ballOfName(value.trim());
    if (named && allowed.some((b) => b.key === named.key)) return named.key;
  }
  const known = ballOfKey(card.ballKey);
  return pickDefaultBall(allowed, card.work)?.key ?? (known ? '' : card.ballKey);
}

function fixedFormStyle(card: EditCard): string {
  const species = speciesOf(card.pokemonId);
  const fallback = DEFAULT_FORM_STYLES[card.pokemonId];
  if (!fallback) return '';
  const index = formIndexOfIconKey(card.iconKey);
  if (!species || index === 0) return fallback;
  const name = formDisplayName(species, index);
  return name === '默认' ? fallback : name;
}

/**
 * One stored card, normalised: fields coerced, game aliases resolved, the
 * alpha level and form style recovered from old names, the image's form
 * index repaired and the ball checked against the game's rules.
 */
export function normalizeCard(input: Record<string, unknown>): EditCard {
  const raw: Record<string, unknown> = { ...input };
  delete raw.pokemon;
  const card = raw as unknown as EditCard & Record<string, unknown>;
  for (const field of CARD_STRING_FIELDS) {
    if (field === 'outbreakActivity' && raw[field] === undefined) continue;
    if (typeof raw[field] !== 'string') card[field] = '';
  }
  card.ribbons = Array.isArray(raw.ribbons) ? (raw.ribbons as unknown[]).filter((r): r is string => typeof r === 'string') : [];
  const id = Number(raw.pokemonId);
  card.pokemonId = Number.isFinite(id) ? id : 0;
  if ('groupOrder' in raw && !(Number.isInteger(raw.groupOrder) && (raw.groupOrder as number) >= 0)) delete card.groupOrder;
  card.work = normalizeWork(card.work);
  card.gender = normalizeGender(card.gender);

  if (!card.alphaLevel && ALPHA_NAME.test(card.nameZh)) card.alphaLevel = ALPHA_LEVEL;
  const cleaned = cleanSpeciesName(card.nameZh);
  card.nameZh = cleaned.name + (card.alphaLevel === ALPHA_LEVEL && cleaned.name ? ALPHA_SUFFIX : '');

  const species = speciesOf(card.pokemonId);
  if (species && card.iconKey && card.iconImage) {
    const repaired = repairFormIndex(species, modelsOf(card.pokemonId), card.iconKey, card.iconImage);
    if (repaired !== null) card.iconKey = `${repaired}:${imageModeOfIconKey(card.iconKey)}`;
  }

  if (!card.formStyle) card.formStyle = cleaned.style || (card.iconLabel ? styleFromIconLabel(card.iconLabel) : '') || fixedFormStyle(card);

  card.ballKey = resolveBall(card, input);
  return card;
}

/** Ball display name of a card's ball, or ''. */
export function cardBallName(card: Pick<EditCard, 'ballKey'>): string {
  const ball = ballOfKey(card.ballKey);
  return ball ? ballName(ball) : '';
}

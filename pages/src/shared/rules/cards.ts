// The edit-card record and its record-level rules: the incomplete test, the
// card name used in messages, the note clean-up.

import { isoDate } from '../dates';

export interface EditCard {
  id: string;
  createdAt: string | number;
  updatedAt: string | number;
  pokemonId: number;
  nameZh: string;
  nameEn: string;
  iconKey: string;
  iconImage: string;
  iconLabel: string;
  formStyle: string;
  work: string;
  gameId: string;
  gender: string;
  shiny: string;
  ballKey: string;
  regionalPokedex: string;
  outbreakActivity?: string;
  obtainedDateMode: string;
  obtainedDate: string;
  goMode: string;
  goTransferWork: string;
  sizeMark: string;
  innateMark: string;
  alphaLevel: string;
  ribbons: string[];
  note: string;
  eventId: string;
  fromCounter: string;
  groupOrder?: number;
}

/** The string fields of a card; an absent one counts as empty. */
export const CARD_STRING_FIELDS = [
  'id', 'nameZh', 'nameEn', 'iconKey', 'iconImage', 'iconLabel', 'formStyle', 'work', 'gameId', 'gender', 'shiny',
  'ballKey', 'regionalPokedex', 'outbreakActivity', 'obtainedDateMode', 'obtainedDate', 'goMode', 'goTransferWork',
  'sizeMark', 'innateMark', 'alphaLevel', 'note', 'eventId', 'fromCounter',
] as const;

export const NOTE_MAX = 200;
export const ALPHA_SUFFIX = '（>70）';

/** Whether a stored record has the shape of a card (types only, not completeness). */
export function isWellFormedCard(raw: unknown): boolean {
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return false;
  const r = raw as Record<string, unknown>;
  if (typeof r.id !== 'string' || !r.id) return false;
  for (const field of CARD_STRING_FIELDS) {
    if (r[field] !== undefined && typeof r[field] !== 'string') return false;
  }
  if (!Number.isInteger(r.pokemonId) || (r.pokemonId as number) <= 0) return false;
  if (r.ribbons !== undefined && !(Array.isArray(r.ribbons) && r.ribbons.every((x) => typeof x === 'string'))) return false;
  for (const t of ['createdAt', 'updatedAt']) {
    if (r[t] !== undefined && typeof r[t] !== 'string' && typeof r[t] !== 'number') return false;
  }
  return true;
}

export interface CompletenessContext {
  /** Whether the ID is a registered trainer ID of the game (GO: of HOME). */
  isRegisteredId(work: string, id: string): boolean;
  /** Whether the card's ball is valid for it. */
  isBallValid(card: EditCard): boolean;
}

/**
 * The words of what a card lacks, in the editor's order (性别, 闪光, 作品 or
 * 训练家 ID and 球种, 图标); a malformed record lacks "记录格式".
 */
export function missingCardFields(raw: unknown, ctx: CompletenessContext): string[] {
  if (!isWellFormedCard(raw)) return ['记录格式'];
  const card = raw as EditCard;
  const missing: string[] = [];
  if (!card.gender) missing.push('性别');
  if (!card.shiny) missing.push('闪光');
  if (!card.work) missing.push('作品');
  else {
    if (!card.gameId || !ctx.isRegisteredId(card.work, card.gameId)) missing.push('训练家 ID');
    if (!card.ballKey || !ctx.isBallValid(card)) missing.push('球种');
  }
  if (!card.iconImage) missing.push('图标');
  return missing;
}

export function isIncompleteCard(raw: unknown, ctx: CompletenessContext): boolean {
  return missingCardFields(raw, ctx).length > 0;
}

function titleCaseSlug(slug: string): string {
  return slug.split('-').filter(Boolean).map((w) => w[0].toUpperCase() + w.slice(1)).join(' ');
}

/** The name shown in messages: nameZh without the alpha suffix, else the title-cased slug, else 编辑卡. */
export function cardDisplayName(card: Partial<Pick<EditCard, 'nameZh' | 'nameEn'>> | null | undefined): string {
  const zh = typeof card?.nameZh === 'string' ? card.nameZh.replace(/[（(]\s*>70\s*[）)]$/, '').trim() : '';
  if (zh) return zh;
  const en = typeof card?.nameEn === 'string' ? card.nameEn.trim() : '';
  return en ? titleCaseSlug(en) : '编辑卡';
}

const NOTE_DISALLOWED = /[^\p{Script=Han}\u3000-\u303f\uff00-\uffefA-Za-z0-9\s!-/:-@[-`{-~]/gu;

/** A note with disallowed characters (emoji, other scripts) removed and cut to 200 characters. */
export function cleanNote(text: unknown): string {
  if (typeof text !== 'string') return '';
  return [...text.replace(NOTE_DISALLOWED, '')].slice(0, NOTE_MAX).join('');
}

/** What the note field removed from a typed text, '' when it kept all of it. */
export function noteCutNote(typed: string): string {
  if (NOTE_DISALLOWED.test(typed)) {
    NOTE_DISALLOWED.lastIndex = 0;
    return '表情和其他文字已去掉，备注只能填中文、英文、数字和常见符号';
  }
  NOTE_DISALLOWED.lastIndex = 0;
  return [...typed].length > NOTE_MAX ? `备注最多 ${NOTE_MAX} 字，多出的已去掉` : '';
}

/** A note only cut to length (while an input method is composing). */
export function cutNote(text: string): string {
  return [...text].slice(0, NOTE_MAX).join('');
}

/** A fresh card id: the time in milliseconds, "-", an optional batch index and "-", six base-36 characters. */
export function newCardId(nowMs: number, random: () => number = Math.random, index?: number): string {
  let tail = '';
  for (let i = 0; i < 6; i++) tail += Math.floor(random() * 36).toString(36);
  return index === undefined ? `${nowMs}-${tail}` : `${nowMs}-${index}-${tail}`;
}

/** Today's local date as YYYY-MM-DD. */
export function localDateText(now: Date): string {
  return isoDate(now);
}

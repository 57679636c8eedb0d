// The edit-card store: the card list (CUSTOM_STORAGE_KEY), the recycle bin
// (CUSTOM_TRASH_STORAGE_KEY) and the unsaved draft (CUSTOM_DRAFT_STORAGE_KEY).
// Memory changes only after storage accepted the write; every operation
// returns the message its caller shows.

import {
  CUSTOM_DRAFT_STORAGE_KEY, CUSTOM_STORAGE_KEY, CUSTOM_TRASH_STORAGE_KEY, notifyDataChanged, read, remove, scopedKey, write,
  writeAllOrNothing,
} from '../../shared/storage';
import {
  cardDisplayName, isIncompleteCard, missingCardFields, newCardId, saveGameOf, type EditCard,
} from '../../shared/rules';
import { ballValidity, normalizeCard } from './normalize';
import { defaultSaveId, isRegisteredId, registerSaveUsageCounter } from './game-saves';

export const TRASH_MAX = 25;
export const CARDS_WRITE_FAILED = '编辑卡没存上，请检查本机存储后重试';

export interface TrashEntry {
  id: string;
  deletedAt: number;
  index: number;
  item: EditCard;
}

export type StoreResult<T = undefined> =
  | { ok: true; message: string; tone: 'success' | 'info'; value: T }
  | { ok: false; error: string };

let cards: EditCard[] = [];
let byId = new Map<string, EditCard>();
let orderById = new Map<string, number>();
let trash: TrashEntry[] | null = null;
let clock: () => number = () => Date.now();
let random: () => number = Math.random;

/** Tests inject the clock and the random source. */
export function configureCardStore(options: { now?: () => number; random?: () => number }): void {
  if (options.now) clock = options.now;
  if (options.random) random = options.random;
}

export function nowMs(): number {
  return clock();
}

export function randomSource(): () => number {
  return random;
}

function rebuildMaps(): void {
  byId = new Map(cards.map((c) => [c.id, c]));
  orderById = new Map(cards.map((c, i) => [c.id, i]));
}

function ok<T>(message: string, value: T, tone: 'success' | 'info' = 'success'): StoreResult<T> {
  return { ok: true, message, tone, value };
}

function fail<T = undefined>(error: string): StoreResult<T> {
  return { ok: false, error };
}

// ---- completeness -------------------------------------------------------------

export const completeness = {
  isRegisteredId: (work: string, id: string): boolean => isRegisteredId(saveGameOf(work), id),
  isBallValid: (card: EditCard): boolean => ballValidity(card) !== false,
};

/** A card is incomplete (未补齐) when malformed or missing a required field; it counts nowhere. */
export function cardIsIncomplete(card: unknown): boolean {
  return isIncompleteCard(card, completeness);
}

export function cardMissingFields(card: unknown): string[] {
  return missingCardFields(card, completeness);
}

// ---- the list -----------------------------------------------------------------

/**
 * Reads and normalises every card. The normalised list is written back only
 * when its text differs from what is stored, and only when the stored text
 * was a list; a refused write-back keeps the normalised list in memory.
 */
export function loadCards(): EditCard[] {
  const text = read(CUSTOM_STORAGE_KEY);
  let parsed: unknown = null;
  try {
    parsed = text === null ? null : JSON.parse(text);
  } catch {
    parsed = null;
  }
  const list = Array.isArray(parsed) ? parsed : [];
  cards = list.filter((c): c is Record<string, unknown> => !!c && typeof c === 'object' && !Array.isArray(c)).map(normalizeCard);
  rebuildMaps();
  if (Array.isArray(parsed)) {
    const next = JSON.stringify(cards);
    if (next !== text) {
      try {
        write(CUSTOM_STORAGE_KEY, next);
      } catch (error) {
        console.warn('[data-health] 编辑卡整理结果未能写回，已保留在内存中', error);
      }
    }
  }
  return cards;
}

export function allCards(): readonly EditCard[] {
  return cards;
}

export function cardById(id: string): EditCard | null {
  return byId.get(id) ?? null;
}

export function cardPosition(id: string): number {
  return orderById.get(id) ?? -1;
}

/** Writes the whole list; throws when storage refuses. Memory follows only on success. */
export function saveCards(list: EditCard[], notify = true): void {
  write(CUSTOM_STORAGE_KEY, JSON.stringify(list));
  cards = list;
  rebuildMaps();
  if (notify) notifyDataChanged();
}

function trySave(list: EditCard[]): boolean {
  try {
    saveCards(list);
    return true;
  } catch (error) {
    console.warn('[data-health] 编辑卡写入失败', error);
    return false;
  }
}

/** New cards go to the front of the list. */
export function addCards(newCards: EditCard[]): StoreResult<EditCard[]> {
  if (!newCards.length) return fail('没有要添加的编辑卡');
  if (!trySave([...newCards, ...cards])) return fail(CARDS_WRITE_FAILED);
  const first = newCards[0];
  const name = cardDisplayName(first);
  const count = newCards.length > 1 ? ` × ${newCards.length}` : '';
  const incomplete = newCards.some(cardIsIncomplete) ? '（未补齐，虚化显示）' : '';
  return ok(`已添加：${name}${count}${incomplete}`, newCards);
}

/** Replaces a card by id, keeping its id and creation time. */
export function updateCard(id: string, record: EditCard): StoreResult<EditCard> {
  const index = cards.findIndex((c) => c.id === id);
  if (index < 0) return fail('没有找到要编辑的自定义内容');
  const next = { ...record, id, createdAt: cards[index].createdAt };
  const list = [...cards];
  list[index] = next;
  if (!trySave(list)) return fail(CARDS_WRITE_FAILED);
  return ok(cardIsIncomplete(next) ? '已保存（还没补齐，仍虚化显示）' : '已保存修改', next);
}

/**
 * Renumbers `groupOrder` from 0 along the given ids (one identity's cards in
 * their new stack order) and saves the list; the first becomes the cover.
 */
export function setGroupOrder(orderedIds: readonly string[]): StoreResult<number> {
  const rank = new Map(orderedIds.map((id, i) => [id, i]));
  if (![...rank.keys()].every((id) => byId.has(id))) return fail('没有找到要排序的编辑卡');
  const list = cards.map((c) => (rank.has(c.id) && c.groupOrder !== rank.get(c.id) ? { ...c, groupOrder: rank.get(c.id) } : c));
  if (list.every((c, i) => c === cards[i])) return ok('卡组顺序没有变化', 0, 'info');
  if (!trySave(list)) return fail(CARDS_WRITE_FAILED);
  return ok('已调整卡组顺序', orderedIds.length);
}

/** Every card with a game and no trainer ID gets that game's default; saved when any changed. */
export function fillMissingTrainerIds(game?: string): StoreResult<number> {
  let changed = 0;
  const list = cards.map((c) => {
    if (!c.work || c.gameId || (game && saveGameOf(c.work) !== saveGameOf(game))) return c;
    const id = defaultSaveId(c.work);
    if (!id) return c;
    changed += 1;
    return { ...c, gameId: id };
  });
  if (!changed) return ok('没有需要补上训练家 ID 的卡', 0, 'info');
  if (!trySave(list)) return fail(CARDS_WRITE_FAILED);
  return ok(`已为 ${changed} 张卡补上训练家 ID`, changed);
}

// ---- the recycle bin ------------------------------------------------------------

export function normalizeTrash(raw: unknown): TrashEntry[] {
  if (!Array.isArray(raw)) return [];
  const out: TrashEntry[] = [];
  for (const e of raw) {
    if (!e || typeof e !== 'object') continue;
    const entry = e as Record<string, unknown>;
    const item = entry.item as Record<string, unknown> | undefined;
    if (typeof entry.id !== 'string' || !item || typeof item !== 'object' || typeof item.id !== 'string') continue;
    out.push({
      id: entry.id,
      deletedAt: Number(entry.deletedAt) || 0,
      index: Math.max(0, Math.floor(Number(entry.index) || 0)),
      item: normalizeCard(item),
    });
  }
  return out.slice(0, TRASH_MAX);
}

export function readTrash(): TrashEntry[] {
  if (trash) return trash;
  const text = read(CUSTOM_TRASH_STORAGE_KEY);
  try {
    trash = normalizeTrash(text === null ? [] : JSON.parse(text));
  } catch {
    trash = [];
  }
  return trash;
}

/** Forgets the cached bin and list maps (login, logout, restore of a backup). */
export function resetCardStore(): void {
  cards = [];
  trash = null;
  rebuildMaps();
}

function writeTrash(list: TrashEntry[]): void {
  write(CUSTOM_TRASH_STORAGE_KEY, JSON.stringify(list));
  trash = list;
}

export function trashCount(): number {
  return readTrash().length;
}

export function newestTrashEntryId(): string {
  return readTrash()[0]?.id ?? '';
}

/** The card that a delete would push out of a full bin, or null. */
export function cardDroppedByNextDelete(): EditCard | null {
  const list = readTrash();
  return list.length >= TRASH_MAX ? list[list.length - 1].item : null;
}

function trashId(): string {
  let tail = '';
  for (let i = 0; i < 4; i++) tail += Math.floor(random() * 36).toString(36);
  return `t${clock().toString(36)}${tail}`;
}

/**
 * Moves a card to the bin: the bin is written first (the card stays when it
 * cannot be), then the list; when the list cannot be written the bin goes
 * back to what it was.
 */
export function moveCardToTrash(id: string): StoreResult<TrashEntry> {
  const index = cards.findIndex((c) => c.id === id);
  if (index < 0) return fail('没有找到要删除的编辑卡');
  const card = cards[index];
  const previous = readTrash();
  const entry: TrashEntry = { id: trashId(), deletedAt: clock(), index, item: card };
  const nextTrash = [entry, ...previous].slice(0, TRASH_MAX);
  try {
    writeTrash(nextTrash);
  } catch {
    return fail('删除失败：回收站无法保存，原卡片已保留');
  }
  const list = cards.filter((c) => c.id !== id);
  if (!trySave(list)) {
    try {
      writeTrash(previous);
    } catch {
      trash = nextTrash; // The copy stays in the bin; the card is still in the list too.
    }
    return fail('删除失败：原卡片及回收站副本已保留');
  }
  return ok(`已移到回收站：${cardDisplayName(card)}`, entry);
}

/** How many cards the bin takes before a move pushes its oldest card out for good. */
export function trashRoom(): number {
  return Math.max(0, TRASH_MAX - readTrash().length);
}

export const TRASH_NO_ROOM = '回收站放不下这么多张卡，没有移动任何卡';

/**
 * Moves the cards at these list positions (cards that share an id are told
 * apart by position) to the bin as one change: bin and list together, or
 * neither. Refused when the bin has no room for all of them, since a full
 * bin drops its oldest cards for good.
 */
export function moveCardsToTrash(positions: readonly number[]): StoreResult<number> {
  const picked = [...new Set(positions)].filter((p) => Number.isInteger(p) && p >= 0 && p < cards.length).sort((a, b) => a - b);
  if (!picked.length || picked.length !== positions.length) return fail('没有找到要移到回收站的编辑卡');
  const previous = readTrash();
  if (picked.length > trashRoom()) return fail(TRASH_NO_ROOM);
  const taken = new Set(previous.map((e) => e.id));
  const entries = picked.map((index): TrashEntry => {
    let id = trashId();
    while (taken.has(id)) id = trashId();
    taken.add(id);
    return { id, deletedAt: clock(), index, item: cards[index] };
  });
  const nextTrash = [...entries.reverse(), ...previous];
  const chosen = new Set(picked);
  const list = cards.filter((_, i) => !chosen.has(i));
  try {
    writeAllOrNothing([
      { key: scopedKey(CUSTOM_TRASH_STORAGE_KEY), value: JSON.stringify(nextTrash) },
      { key: scopedKey(CUSTOM_STORAGE_KEY), value: JSON.stringify(list) },
    ]);
  } catch (error) {
    console.warn('[data-health] 编辑卡移到回收站失败', error);
    return fail('移到回收站失败：原卡片已保留');
  }
  trash = nextTrash;
  cards = list;
  rebuildMaps();
  notifyDataChanged();
  return ok(`已移到回收站 ${picked.length} 张`, picked.length);
}

/** Restores a bin entry into the list, with the rollback chain of its two writes. */
export function restoreFromTrash(entryId: string): StoreResult<EditCard> {
  const binned = readTrash();
  const entry = binned.find((e) => e.id === entryId);
  if (!entry) return fail('回收站里已经没有这张卡了');
  const item: EditCard = { ...entry.item, ribbons: [...entry.item.ribbons] };
  const notes: string[] = [];
  if (item.gameId && item.work && !isRegisteredId(saveGameOf(item.work), item.gameId)) {
    item.gameId = '';
    notes.push('；原训练家 ID 已失效，请重新选择');
  }
  if (byId.has(item.id)) item.id = newCardId(clock(), random);
  const before = cards;
  const list = [...cards];
  list.splice(Math.min(entry.index, list.length), 0, item);
  if (!trySave(list)) return fail('恢复失败：卡片无法保存，回收站记录已保留');
  try {
    writeTrash(binned.filter((e) => e.id !== entryId));
  } catch {
    if (trySave(before)) return fail('恢复失败：回收站无法更新，原记录已保留');
    notes.push('；回收站副本未能清理，已保留');
  }
  return ok(`已恢复：${cardDisplayName(item)}${notes.join('')}`, item, notes.length ? 'info' : 'success');
}

/** Removes bin entries for good. */
export function purgeTrash(entryIds: readonly string[]): StoreResult<number> {
  const list = readTrash();
  const next = list.filter((e) => !entryIds.includes(e.id));
  if (next.length === list.length) return ok('回收站没有变化', 0, 'info');
  try {
    writeTrash(next);
  } catch {
    return fail('删除失败：回收站记录已保留');
  }
  notifyDataChanged();
  return ok(`已彻底删除 ${list.length - next.length} 张`, list.length - next.length);
}

// A save used by a card, binned or not, is locked.
registerSaveUsageCounter((game, id) => cards.filter((c) => c.gameId === id && c.work && saveGameOf(c.work) === game).length);
registerSaveUsageCounter((game, id) => readTrash().filter((e) => e.item.gameId === id && e.item.work && saveGameOf(e.item.work) === game).length);

// ---- the draft -------------------------------------------------------------------

export const DRAFT_FIELDS = [
  'pokemonId', 'work', 'gameId', 'gender', 'shiny', 'ballKey', 'iconKey', 'regionalPokedex', 'outbreakActivity',
  'obtainedDateMode', 'obtainedDate', 'goMode', 'goTransferWork', 'sizeMark', 'innateMark', 'ribbons', 'alphaLevel',
  'note', 'eventId',
] as const;

export interface CardDraft {
  pokemonId: number;
  work: string;
  gameId: string;
  gender: string;
  shiny: string;
  ballKey: string;
  iconKey: string;
  regionalPokedex: string;
  outbreakActivity: string;
  obtainedDateMode: string;
  obtainedDate: string;
  goMode: string;
  goTransferWork: string;
  sizeMark: string;
  innateMark: string;
  ribbons: string[];
  alphaLevel: string;
  note: string;
  eventId: string;
}

export function emptyDraft(): CardDraft {
  return {
    pokemonId: 0, work: '', gameId: '', gender: '', shiny: '', ballKey: '', iconKey: '', regionalPokedex: '',
    outbreakActivity: '', obtainedDateMode: 'custom', obtainedDate: '', goMode: '', goTransferWork: '', sizeMark: '',
    innateMark: '', ribbons: [], alphaLevel: '', note: '', eventId: '',
  };
}

export function normalizeDraft(raw: unknown): CardDraft {
  const draft = emptyDraft();
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return draft;
  const r = raw as Record<string, unknown>;
  for (const field of DRAFT_FIELDS) {
    if (field === 'pokemonId') draft.pokemonId = Number.isInteger(r.pokemonId) && (r.pokemonId as number) > 0 ? (r.pokemonId as number) : 0;
    else if (field === 'ribbons') draft.ribbons = Array.isArray(r.ribbons) ? r.ribbons.filter((x): x is string => typeof x === 'string') : [];
    else if (typeof r[field] === 'string') draft[field] = r[field] as string;
  }
  return draft;
}

export function readDraft(): CardDraft {
  const text = read(CUSTOM_DRAFT_STORAGE_KEY);
  try {
    return normalizeDraft(text === null ? null : JSON.parse(text));
  } catch {
    return emptyDraft();
  }
}

/** Stores the draft; false when the store refused it. */
export function saveDraft(draft: CardDraft): boolean {
  const out: Record<string, unknown> = {};
  for (const field of DRAFT_FIELDS) out[field] = draft[field];
  try {
    write(CUSTOM_DRAFT_STORAGE_KEY, JSON.stringify(out));
    return true;
  } catch {
    return false;
  }
}

export function clearDraft(): void {
  remove(CUSTOM_DRAFT_STORAGE_KEY);
}

// The counter store: the in-memory counter state shared with the board, and
// every read and write of the counter keys. Saves are all-or-nothing and the
// state changes only after storage took the new texts.

import {
  COUNTER_CARDS_STORAGE_KEY,
  COUNTER_DISMISSED_STORAGE_KEY,
  COUNTER_EXTRA_SLOTS_STORAGE_KEY,
  COUNTER_TEMPLATE_STORAGE_KEY,
  COUNTER_TRASH_STORAGE_KEY,
  RECENT_COUNTER_CARDS_STORAGE_KEY,
  notifyDataChanged,
  readScopedNoMove,
  scopedKey,
  write,
  writeAllOrNothing,
  StorageWriteError,
} from '../../shared/storage';
import { showToast } from '../../shared/ui/toast';
import { COUNTER_MODE_ALL, COUNTER_RECENT_MAX, counterBuiltinRows, counterModeAllowsAlpha, counterModeDefaultGoalMark, counterModeFixedRows } from './catalog';
import { counterKey } from './key';
import { parseLinkedStores } from './links';
import { readLinkedStoreTexts } from './linked-stores';
import {
  applyLockedGoalMark,
  normalizeCounterCards,
  normalizeDismissed,
  normalizeRecent,
  normalizeSlots,
  normalizeTemplates,
  normalizeTrash,
} from './normalize';
import { nextSlotSeqFrom } from './slots';
import type {
  CounterCard,
  CounterCardsMap,
  CounterExtraSlot,
  CounterRow,
  CounterTemplates,
  CounterTrashEntry,
  RecentCounterEntry,
} from './types';

export const COUNTER_SAVE_FAILED = '计数存档保存失败，请检查存储空间后重试';
export const COUNTER_BOARD_SAVE_FAILED = '计数存档保存失败，原记录已保留';
export const COUNTER_BOARD_SAVE_INCOMPLETE = '计数存档保存未完成，回收副本已保留，请检查存储空间';

export interface CounterState {
  counterVersion: string;
  counterMode: string;
  counterCards: CounterCardsMap;
  counterDismissedCards: Set<string>;
  counterExtraSlots: CounterExtraSlot[];
  counterTrash: CounterTrashEntry[];
  counterTemplates: CounterTemplates;
  counterSuppressMiniOpenUntil: number;
  counterCompletionFilter: string;
  counterQuery: string;
  counterRegionFilter: string;
  counterSubRegionFilter: string;
  counterOutbreakActivity: string;
  counterBlankOnly: boolean;
}

export const counterState: CounterState = {
  counterVersion: 'sv',
  counterMode: COUNTER_MODE_ALL,
  counterCards: {},
  counterDismissedCards: new Set(),
  counterExtraSlots: [],
  counterTrash: [],
  counterTemplates: {},
  counterSuppressMiniOpenUntil: 0,
  counterCompletionFilter: 'pending',
  counterQuery: '',
  counterRegionFilter: '',
  counterSubRegionFilter: '',
  counterOutbreakActivity: '',
  counterBlankOnly: false,
};

// ---- injected clock, randomness and board hooks ----

export interface CounterHooks {
  /** Species name by national number (the datasets provide it once loaded). */
  speciesName(pokemonId: number): string;
  /** Redraws the board and the open panels after the state changed. */
  redraw(): void;
  /** Opens the counter view on a card's panel. */
  openCard(version: string, mode: string, target: number): void;
  /** Closes every open panel of a card. */
  closeCardPanels(key: string): void;
}

const defaultHooks: CounterHooks = {
  speciesName: (id) => `#${id}`,
  redraw: () => {},
  openCard: () => {},
  closeCardPanels: () => {},
};

const runtime = {
  now: () => Date.now(),
  random: () => Math.random(),
  hooks: { ...defaultHooks } as CounterHooks,
};

export function configureCounterStore(options: { now?: () => number; random?: () => number }): void {
  if (options.now) runtime.now = options.now;
  if (options.random) runtime.random = options.random;
}

export function setCounterHooks(hooks: Partial<CounterHooks>): void {
  runtime.hooks = { ...runtime.hooks, ...hooks };
}

export function counterHooks(): CounterHooks {
  return runtime.hooks;
}

export function counterNow(): number {
  return runtime.now();
}

export function randomBase36(length: number): string {
  let out = '';
  for (let i = 0; i < length; i += 1) out += Math.floor(runtime.random() * 36).toString(36);
  return out;
}

/** "prefix" + time in base 36 + separator + four random base-36 characters. */
export function generatedId(prefix: string, separator = ''): string {
  return `${prefix}${runtime.now().toString(36)}${separator}${randomBase36(4)}`;
}

// ---- the change signal, raised once after a run of saves ----

let notifyQueued = false;

export function queueCounterDataChanged(): void {
  if (notifyQueued) return;
  notifyQueued = true;
  queueMicrotask(() => {
    notifyQueued = false;
    notifyDataChanged();
  });
}

// ---- reading ----

function parseStored(base: string): unknown {
  const text = readScopedNoMove(base);
  if (text === null) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

export interface CounterData {
  cards: CounterCardsMap;
  dismissedCards: string[];
  extraSlots: CounterExtraSlot[];
  templates: CounterTemplates;
  trash: CounterTrashEntry[];
}

export function readCounterData(): CounterData {
  return normalizeCounterData({
    cards: parseStored(COUNTER_CARDS_STORAGE_KEY),
    dismissedCards: parseStored(COUNTER_DISMISSED_STORAGE_KEY),
    extraSlots: parseStored(COUNTER_EXTRA_SLOTS_STORAGE_KEY),
    templates: parseStored(COUNTER_TEMPLATE_STORAGE_KEY),
    trash: parseStored(COUNTER_TRASH_STORAGE_KEY),
  });
}

export function normalizeCounterData(raw: Partial<Record<keyof CounterData, unknown>> | null | undefined): CounterData {
  return {
    cards: normalizeCounterCards(raw?.cards),
    dismissedCards: [...normalizeDismissed(raw?.dismissedCards)],
    extraSlots: normalizeSlots(raw?.extraSlots),
    templates: normalizeTemplates(raw?.templates),
    trash: normalizeTrash(raw?.trash),
  };
}

export function collectCounterData(): CounterData {
  return {
    cards: counterState.counterCards,
    dismissedCards: [...counterState.counterDismissedCards],
    extraSlots: counterState.counterExtraSlots,
    templates: counterState.counterTemplates,
    trash: counterState.counterTrash,
  };
}

function replaceState(data: CounterData): void {
  counterState.counterCards = data.cards;
  counterState.counterDismissedCards = new Set(data.dismissedCards);
  counterState.counterExtraSlots = data.extraSlots;
  counterState.counterTemplates = data.templates;
  counterState.counterTrash = data.trash;
}

const STORE_KEYS: readonly { base: string; field: keyof CounterData }[] = [
  { base: COUNTER_CARDS_STORAGE_KEY, field: 'cards' },
  { base: COUNTER_DISMISSED_STORAGE_KEY, field: 'dismissedCards' },
  { base: COUNTER_EXTRA_SLOTS_STORAGE_KEY, field: 'extraSlots' },
  { base: COUNTER_TEMPLATE_STORAGE_KEY, field: 'templates' },
  { base: COUNTER_TRASH_STORAGE_KEY, field: 'trash' },
];

function isEmptyValue(value: unknown): boolean {
  return Array.isArray(value) ? value.length === 0 : Object.keys(value as object).length === 0;
}

/**
 * Normalises an object of counter data, makes it the state and writes back
 * the keys whose normalised text differs from what is stored. A refused write
 * is not fatal: the normalised state stays in memory and the next save retries.
 */
export function applyCounterData(raw: Partial<Record<keyof CounterData, unknown>> | CounterData): CounterData {
  const data = normalizeCounterData(raw);
  replaceState(data);
  let wrote = false;
  for (const { base, field } of STORE_KEYS) {
    const value = data[field];
    const stored = readScopedNoMove(base);
    if (stored === null && isEmptyValue(value)) continue;
    const text = JSON.stringify(value);
    if (stored === text) continue;
    try {
      write(base, text);
      wrote = true;
    } catch (error) {
      console.warn('[counter] 计数存档整理后未能写回，将在下次保存时重试', error);
    }
  }
  if (wrote) queueCounterDataChanged();
  return collectCounterData();
}

export function loadCounterStore(): CounterData {
  return applyCounterData(readCounterData());
}

/** Re-reads every counter store another window may have written, templates included. */
export function reloadCounterState(): void {
  replaceState(readCounterData());
}

// ---- saving ----

function saveSingle(base: string, value: unknown, notify: boolean): boolean {
  try {
    write(base, JSON.stringify(value));
  } catch (error) {
    console.warn('[counter] 计数存档保存失败', error);
    showToast(COUNTER_SAVE_FAILED, 'danger');
    return false;
  }
  if (notify) queueCounterDataChanged();
  return true;
}

export function saveCounterCards(cards: CounterCardsMap = counterState.counterCards, notify = true): boolean {
  if (!saveSingle(COUNTER_CARDS_STORAGE_KEY, cards, notify)) return false;
  counterState.counterCards = cards;
  return true;
}

export function saveCounterSlots(slots: CounterExtraSlot[] = counterState.counterExtraSlots, notify = true): boolean {
  if (!saveSingle(COUNTER_EXTRA_SLOTS_STORAGE_KEY, slots, notify)) return false;
  counterState.counterExtraSlots = slots;
  return true;
}

/** Saves the trash without telling the user; the caller words the outcome. */
export function saveCounterTrashQuietly(trash: CounterTrashEntry[]): boolean {
  try {
    write(COUNTER_TRASH_STORAGE_KEY, JSON.stringify(trash));
  } catch (error) {
    console.warn('[counter] 回收站保存失败', error);
    return false;
  }
  counterState.counterTrash = trash;
  queueCounterDataChanged();
  return true;
}

export function saveCounterTrash(trash: CounterTrashEntry[] = counterState.counterTrash, notify = true): boolean {
  if (!saveSingle(COUNTER_TRASH_STORAGE_KEY, trash, notify)) return false;
  counterState.counterTrash = trash;
  return true;
}

export function saveCounterBoard(
  cards: CounterCardsMap = counterState.counterCards,
  slots: CounterExtraSlot[] = counterState.counterExtraSlots,
  dismissed: Set<string> = counterState.counterDismissedCards,
  notify = true,
): boolean {
  let written: string[];
  try {
    written = writeAllOrNothing(
      [
        { key: scopedKey(COUNTER_CARDS_STORAGE_KEY), value: JSON.stringify(cards) },
        { key: scopedKey(COUNTER_EXTRA_SLOTS_STORAGE_KEY), value: JSON.stringify(slots) },
        { key: scopedKey(COUNTER_DISMISSED_STORAGE_KEY), value: JSON.stringify([...dismissed]) },
      ],
      { skipUnchanged: true },
    );
  } catch (error) {
    console.warn('[counter] 计数存档保存失败', error);
    const rollbackFailed = error instanceof StorageWriteError && error.rollbackFailed;
    showToast(rollbackFailed ? COUNTER_BOARD_SAVE_INCOMPLETE : COUNTER_BOARD_SAVE_FAILED, 'danger');
    return false;
  }
  counterState.counterCards = cards;
  counterState.counterExtraSlots = slots;
  counterState.counterDismissedCards = new Set(dismissed);
  if (notify && written.length) queueCounterDataChanged();
  return true;
}

// ---- cards ----

export function counterCardAt(version: string, mode: string, target: number): CounterCard | undefined {
  return counterState.counterCards[counterKey(version, mode, target)];
}

export function counterCardRows(version: string, mode: string, target: number): CounterRow[] {
  return counterCardAt(version, mode, target)?.rows ?? counterBuiltinRows(version, mode);
}

export function counterTemplate(version: string, mode: string, templates: CounterTemplates = counterState.counterTemplates): string[] {
  return [...(templates[`${version}::${mode}`] ?? [])];
}

/** A fresh card of a mode: built-in rows, the mode's template rows, its default goal mark. */
export function createCounterCard(version: string, mode: string, templateLabels: readonly string[], now: number): CounterCard {
  const rows: CounterRow[] = counterBuiltinRows(version, mode);
  if (!counterModeFixedRows(version, mode)) {
    const used = new Set(rows.map((r) => r.id));
    templateLabels.forEach((label, index) => {
      let n = 0;
      let id = `c-tpl-${now.toString(36)}-${index}-${n}`;
      while (used.has(id)) {
        n += 1;
        id = `c-tpl-${now.toString(36)}-${index}-${n}`;
      }
      used.add(id);
      rows.push({ id, label, count: 0, step: 1 });
    });
  }
  const card: CounterCard = { rows };
  if (version === 'pla' && counterModeAllowsAlpha(version, mode)) card.alpha = true;
  const mark = counterModeDefaultGoalMark(version, mode);
  if (mark) card.goal = { text: '', done: false, markCounts: { [mark]: 1 } };
  applyLockedGoalMark(card, version, mode);
  return card;
}

/** Returns the card, creating it in memory first when missing. Does not save. */
export function ensureCounterCard(version: string, mode: string, target: number, cards: CounterCardsMap = counterState.counterCards): CounterCard {
  const key = counterKey(version, mode, target);
  const existing = cards[key];
  if (existing && Array.isArray(existing.rows)) return existing;
  const card = createCounterCard(version, mode, counterTemplate(version, mode), runtime.now());
  cards[key] = card;
  return card;
}

// ---- slots ----

export function nextCounterSlotSeq(
  version: string,
  mode: string,
  cards: CounterCardsMap = counterState.counterCards,
  slots: readonly CounterExtraSlot[] = counterState.counterExtraSlots,
): number {
  return nextSlotSeqFrom(version, mode, {
    slots,
    trash: counterState.counterTrash,
    cardKeys: Object.keys(cards),
    dismissed: counterState.counterDismissedCards,
    linked: parseLinkedStores(readLinkedStoreTexts()),
  });
}

export function counterModeHasBlank(slots: readonly CounterExtraSlot[], version: string, mode: string): boolean {
  return slots.some((s) => s.version === version && s.mode === mode && s.pokemonId === null);
}

export function counterAddButtonLabel(slots: readonly CounterExtraSlot[], version: string, mode: string): string {
  return counterModeHasBlank(slots, version, mode) ? '已有未填写的计数卡，先选好精灵再添加' : '添加计数卡片';
}

export const COUNTER_BLANK_ALLOC_FAILED = '添加失败：无法安全分配计数卡编号，请先检查存档';

/** Adds one blank card to the current game and mode; only one blank per mode. */
export function createBlankCounterCard(): boolean {
  const { counterVersion: version, counterMode: mode } = counterState;
  if (mode === COUNTER_MODE_ALL) {
    showToast('请先选择计数类型', 'info');
    return false;
  }
  if (counterModeHasBlank(counterState.counterExtraSlots, version, mode)) {
    showToast('已有未填写的计数卡，先选好精灵再添加', 'info');
    return false;
  }
  let seq: number;
  try {
    seq = nextCounterSlotSeq(version, mode);
  } catch (error) {
    console.warn('[counter] 无法分配计数卡编号', error);
    showToast(COUNTER_BLANK_ALLOC_FAILED, 'danger');
    return false;
  }
  const cards = { ...counterState.counterCards };
  const slots = [{ slotSeq: seq, version, mode, pokemonId: null }, ...counterState.counterExtraSlots];
  ensureCounterCard(version, mode, -seq, cards);
  if (!saveCounterBoard(cards, slots)) return false;
  runtime.hooks.redraw();
  return true;
}

export function assignCounterSlotPokemon(slotSeq: number, pokemonId: number): boolean {
  const { counterVersion: version, counterMode: mode } = counterState;
  const index = counterState.counterExtraSlots.findIndex((s) => s.version === version && s.mode === mode && s.slotSeq === slotSeq);
  if (index < 0) return false;
  const previous = counterState.counterExtraSlots[index];
  const slots = counterState.counterExtraSlots.slice();
  slots[index] = { ...previous, pokemonId };
  if (!saveCounterSlots(slots)) return false;
  if (previous.pokemonId === null) {
    const name = runtime.hooks.speciesName(pokemonId);
    showToast(name ? `计数卡已添加：${name}` : '计数卡已添加');
    rememberRecentCounterCard(version, mode, -slotSeq);
  }
  runtime.hooks.redraw();
  return true;
}

// ---- recently used ----

export function readRecentCounterCards(): RecentCounterEntry[] {
  return normalizeRecent(parseStored(RECENT_COUNTER_CARDS_STORAGE_KEY));
}

export function rememberRecentCounterCard(version: string, mode: string, target: number): void {
  const entry: RecentCounterEntry = { version, mode, target, at: runtime.now() };
  const list = [entry, ...readRecentCounterCards().filter((r) => !(r.version === version && r.mode === mode && r.target === target))];
  try {
    write(RECENT_COUNTER_CARDS_STORAGE_KEY, JSON.stringify(list.slice(0, COUNTER_RECENT_MAX)));
    queueCounterDataChanged();
  } catch {
    // The recent list is a convenience; a refused write changes nothing else.
  }
}

// ---- templates ----

export function saveCounterTemplate(labels: readonly string[], version: string, mode: string): boolean {
  const templates = { ...counterState.counterTemplates };
  const key = `${version}::${mode}`;
  const clean = normalizeTemplates({ [key]: labels })[key];
  if (clean && clean.length) templates[key] = clean;
  else delete templates[key];
  if (!saveSingle(COUNTER_TEMPLATE_STORAGE_KEY, templates, true)) return false;
  counterState.counterTemplates = templates;
  return true;
}

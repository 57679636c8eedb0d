// Normalisation of everything the counter stores hold. Every read passes
// through here: malformed values read as empty, malformed elements are dropped
// and numbers are clamped to their limits.

import {
  COUNTER_CARD_NAME_MAX,
  COUNTER_MARK_COUNT_MAX,
  COUNTER_MINI_IMAGE_MODES,
  COUNTER_MMO_COMBOS_MAX,
  COUNTER_NOTE_MAX,
  COUNTER_RECENT_MAX,
  COUNTER_ROW_COUNT,
  COUNTER_ROW_EGG_BOX,
  COUNTER_ROW_LABEL_MAX,
  COUNTER_ROW_MARK,
  COUNTER_ROW_SHINY,
  COUNTER_SWSH_RETIRED_ROW_IDS,
  COUNTER_TRASH_MAX,
  clampCounterStep,
  counterBuiltinRowDefs,
  counterModeAllowsAlpha,
  counterModeFixedRows,
  counterModeLockedGoalMark,
  normalizeCounterGoalDurationUnit,
} from './catalog';
import { canonicalCounterKey, parseCounterKey } from './key';
import type {
  CounterCard,
  CounterCardsMap,
  CounterCountRow,
  CounterExtraSlot,
  CounterGoal,
  CounterLastReset,
  CounterMarkCombo,
  CounterMmoCombo,
  CounterRow,
  CounterTemplates,
  CounterTrashEntry,
  HuntLogEntry,
  RecentCounterEntry,
} from './types';
import { isNoteRow } from './types';

export const COUNTER_GOAL_TEXT_MAX = 8;
export const COUNTER_OUTBREAK_ACTIVITY_MAX = 200;
export const COUNTER_TEMPLATE_LABELS_MAX = 32;
const BUILTIN_LIKE_IDS = [COUNTER_ROW_SHINY, COUNTER_ROW_MARK, COUNTER_ROW_EGG_BOX, COUNTER_ROW_COUNT];

type Json = Record<string, unknown>;

export function isPlainObject(value: unknown): value is Json {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function chars(text: string): string[] {
  return Array.from(text);
}

/** Cuts by characters (code points), not UTF-16 units, so no surrogate is split. */
export function cutText(text: string, max: number): string {
  const list = chars(text);
  return list.length > max ? list.slice(0, max).join('') : text;
}

function nonNegativeInt(value: unknown): number {
  const n = Math.floor(Number(value));
  return Number.isFinite(n) && n > 0 ? n : 0;
}

function clampInt(value: unknown, min: number, max: number): number | null {
  if (typeof value !== 'number' && typeof value !== 'string') return null;
  const n = Math.floor(Number(value));
  if (!Number.isFinite(n)) return null;
  return Math.min(Math.max(n, min), max);
}

function validTime(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0 ? Math.floor(value) : null;
}

function markCountMap(value: unknown, keyMax = 80): Record<string, number> | undefined {
  if (!isPlainObject(value)) return undefined;
  const out: Record<string, number> = {};
  for (const [name, raw] of Object.entries(value)) {
    if (!name || chars(name).length > keyMax) continue;
    const n = clampInt(raw, 0, COUNTER_MARK_COUNT_MAX);
    if (n && n > 0) out[name] = n;
  }
  return Object.keys(out).length ? out : undefined;
}

function trueMap(value: unknown): Record<string, true> | undefined {
  if (!isPlainObject(value)) return undefined;
  const out: Record<string, true> = {};
  for (const [name, flag] of Object.entries(value)) if (name && flag === true) out[name] = true;
  return Object.keys(out).length ? out : undefined;
}

function markCombos(value: unknown): CounterMarkCombo[] | undefined {
  if (!Array.isArray(value)) return undefined;
  const seen = new Set<string>();
  const out: CounterMarkCombo[] = [];
  for (const raw of value) {
    if (!isPlainObject(raw) || typeof raw.size !== 'string' || typeof raw.innate !== 'string') continue;
    if (!raw.size || !raw.innate) continue;
    const count = clampInt(raw.count, 0, COUNTER_MARK_COUNT_MAX);
    if (!count) continue;
    const pair = `${raw.size}::${raw.innate}`;
    if (seen.has(pair)) continue;
    seen.add(pair);
    out.push({ size: raw.size, innate: raw.innate, count });
  }
  return out.length ? out : undefined;
}

function normalizeGoal(value: unknown): CounterGoal | undefined {
  if (!isPlainObject(value)) return undefined;
  const goal: CounterGoal = {};
  if (typeof value.text === 'string') goal.text = cutText(value.text, COUNTER_GOAL_TEXT_MAX);
  const done = value.done === true;
  if (isPlainObject(value.duration)) {
    const amount = clampInt(value.duration.value, 0, 999) ?? 0;
    const unit = normalizeCounterGoalDurationUnit(value.duration.unit);
    if (amount > 0 || unit !== 'min') goal.duration = { value: amount, unit };
  }
  const counts = markCountMap(value.markCounts);
  if (counts) goal.markCounts = counts;
  const combos = markCombos(value.markCombos);
  if (combos) goal.markCombos = combos;
  const markDone = trueMap(value.markDone);
  if (markDone) goal.markDone = markDone;
  const comboDone = trueMap(value.comboDone);
  if (comboDone) goal.comboDone = comboDone;
  if (done) {
    goal.done = true;
    const doneAt = validTime(value.doneAt);
    if (doneAt !== null) goal.doneAt = doneAt;
    const doneCount = validTime(value.doneCount);
    if (doneCount !== null) goal.doneCount = doneCount;
    const minutes = validTime(value.doneDurationMin);
    if (minutes !== null) goal.doneDurationMin = minutes;
    if (typeof value.doneOdds === 'number' && Number.isFinite(value.doneOdds) && value.doneOdds >= 1) goal.doneOdds = value.doneOdds;
    if (value.recorded === true) goal.recorded = true;
    const recordedAt = validTime(value.recordedAt);
    if (recordedAt !== null) goal.recordedAt = recordedAt;
  } else if (value.done === false) {
    goal.done = false;
  }
  return Object.keys(goal).length ? goal : undefined;
}

function normalizeLastReset(value: unknown): CounterLastReset | undefined {
  if (!isPlainObject(value)) return undefined;
  const out: CounterLastReset = {};
  if (isPlainObject(value.rows)) {
    const rows: Record<string, number> = {};
    for (const [id, n] of Object.entries(value.rows)) {
      if (typeof n === 'number' && Number.isFinite(n)) rows[id] = nonNegativeInt(n);
    }
    out.rows = rows;
  }
  if (isPlainObject(value.marks)) {
    const marks: NonNullable<CounterLastReset['marks']> = {};
    const counts = markCountMap(value.marks.counts);
    if (counts) marks.counts = counts;
    const combos = markCombos(value.marks.combos);
    if (combos) marks.combos = combos;
    out.marks = marks;
  }
  if (isPlainObject(value.mmoDone)) {
    const mmo: Record<string, string[]> = {};
    for (const [id, list] of Object.entries(value.mmoDone)) {
      if (Array.isArray(list)) mmo[id] = list.filter((l): l is string => typeof l === 'string');
    }
    out.mmoDone = mmo;
  }
  return Object.keys(out).length ? out : undefined;
}

/** Labels of each permutation row, by the number of Pokémon left to the distance method. */
export const MMO_PERMUTATION_TABLE: Record<number, readonly string[]> = {
  4: ['4', '3G1', '2G2', '2G1G1', '1G3', '1G2G1', '1G1G2', '1G1G1G1'],
  3: ['3', '2G1', '1G2', '1G1G1'],
  2: ['2', '1G1'],
  1: ['整组'],
  0: ['整组'],
};

function normalizeMmoCombos(value: unknown, wave: number | undefined): CounterMmoCombo[] | undefined {
  if (!Array.isArray(value) || wave === undefined) return undefined;
  const seen = new Set<string>();
  const out: CounterMmoCombo[] = [];
  for (const raw of value) {
    if (out.length >= COUNTER_MMO_COMBOS_MAX) break;
    if (!isPlainObject(raw) || typeof raw.id !== 'string' || !raw.id || chars(raw.id).length > 40) continue;
    if (seen.has(raw.id)) continue;
    const tail = typeof raw.tail === 'number' && Number.isInteger(raw.tail) ? raw.tail : -1;
    if (tail < 0 || tail > 4 || !Array.isArray(raw.front)) continue;
    const front = raw.front;
    if (!front.every((n) => typeof n === 'number' && Number.isInteger(n) && n >= 1 && n <= 4)) continue;
    const sum = (front as number[]).reduce((a, b) => a + b, 0);
    if (sum !== wave - tail) continue;
    const table = MMO_PERMUTATION_TABLE[tail];
    const stored = Array.isArray(raw.done) ? raw.done : [];
    const done = table.filter((label) => stored.includes(label));
    seen.add(raw.id);
    const combo: CounterMmoCombo = { id: raw.id, tail, front: [...(front as number[])], done };
    if (raw.folded === true) combo.folded = true;
    out.push(combo);
  }
  return out;
}

function normalizeRows(raw: Json, version: string, mode: string): CounterRow[] {
  const defs = counterBuiltinRowDefs(version, mode);
  const builtinLabel = new Map(defs.map((d) => [d.id, d.label]));
  const fixedRows = counterModeFixedRows(version, mode);
  const rows: CounterRow[] = [];
  const seen = new Set<string>();
  const stored = raw.rows as unknown[];
  for (const item of stored) {
    if (!isPlainObject(item) || typeof item.id !== 'string' || !item.id) continue;
    let id = item.id;
    let label = typeof item.label === 'string' ? item.label : '';
    const isBuiltin = builtinLabel.has(id);
    if (fixedRows && !isBuiltin) continue;
    if (!isBuiltin && item.type !== 'note') {
      const count = nonNegativeInt(item.count);
      if (version === 'swsh' && mode === 'fishing' && id === COUNTER_ROW_MARK && count > 0) {
        id = 'c-fishing-mark';
        label = '证章';
      } else if (version === 'swsh' && COUNTER_SWSH_RETIRED_ROW_IDS.includes(id)) {
        continue;
      } else if (BUILTIN_LIKE_IDS.includes(id) && count === 0) {
        continue;
      }
    }
    if (seen.has(id)) continue;
    seen.add(id);
    if (item.type === 'note' && !isBuiltin) {
      rows.push({ id, type: 'note', text: typeof item.text === 'string' ? cutText(item.text, COUNTER_NOTE_MAX) : '' });
      continue;
    }
    const trimmed = cutText(label.trim(), COUNTER_ROW_LABEL_MAX);
    rows.push({
      id,
      label: isBuiltin ? (builtinLabel.get(id) as string) : trimmed || '自定义',
      count: nonNegativeInt(item.count),
      step: clampCounterStep(item.step),
    });
  }
  defs.forEach((def, index) => {
    if (seen.has(def.id)) return;
    rows.splice(Math.min(index, rows.length), 0, { id: def.id, label: def.label, count: 0, step: 1 });
  });
  return rows;
}

function rowsFromBareCount(raw: Json, version: string, mode: string): CounterRow[] {
  const rows: CounterCountRow[] = counterBuiltinRowDefs(version, mode).map((d) => ({ id: d.id, label: d.label, count: 0, step: 1 }));
  const count = nonNegativeInt(raw.count);
  const target = rows.find((r) => r.id === COUNTER_ROW_SHINY) ?? rows[0];
  if (target) target.count = count;
  return rows;
}

function stringMap(value: unknown, keyMax: number, valueMax: number): Record<string, string> | undefined {
  if (!isPlainObject(value)) return undefined;
  const out: Record<string, string> = {};
  for (const [k, v] of Object.entries(value)) {
    if (!k || chars(k).length > keyMax || typeof v !== 'string' || !v || chars(v).length > valueMax) continue;
    out[k] = v;
  }
  return Object.keys(out).length ? out : undefined;
}

/** Forces the one allowed goal mark of a mode that locks it. */
export function applyLockedGoalMark(card: CounterCard, version: string, mode: string): void {
  const mark = counterModeLockedGoalMark(version, mode);
  if (!mark) return;
  const goal: CounterGoal = card.goal ?? {};
  const kept = goal.markCounts?.[mark] ?? 1;
  goal.markCounts = { [mark]: Math.max(1, kept) };
  delete goal.markCombos;
  delete goal.comboDone;
  if (goal.markDone?.[mark]) goal.markDone = { [mark]: true };
  else delete goal.markDone;
  card.goal = goal;
}

export function mmoDoneTotal(card: CounterCard): number {
  return (card.mmoCombos ?? []).reduce((sum, combo) => sum + combo.done.length, 0);
}

export function normalizeCounterCard(value: unknown, version: string, mode: string): CounterCard | null {
  if (!isPlainObject(value)) return null;
  const rows = Array.isArray(value.rows) ? normalizeRows(value, version, mode) : rowsFromBareCount(value, version, mode);
  const card: CounterCard = { rows };
  const lastReset = normalizeLastReset(value.lastReset);
  if (lastReset) card.lastReset = lastReset;
  const goal = normalizeGoal(value.goal);
  if (goal) card.goal = goal;
  const counts = markCountMap(value.markCounts);
  if (counts) card.markCounts = counts;
  const combos = markCombos(value.markCombos);
  if (combos) card.markCombos = combos;
  if (typeof value.imageMode === 'string' && COUNTER_MINI_IMAGE_MODES.includes(value.imageMode)) card.imageMode = value.imageMode;
  if (typeof value.regionKey === 'string' && value.regionKey) {
    card.regionKey = value.regionKey.startsWith('pla_other:') ? `pla_alpha:${value.regionKey.slice('pla_other:'.length)}` : value.regionKey;
  }
  if (typeof value.outbreakActivity === 'string' && value.outbreakActivity) {
    card.outbreakActivity = cutText(value.outbreakActivity, COUNTER_OUTBREAK_ACTIVITY_MAX);
  }
  const formIndex = typeof value.formIndex === 'number' && Number.isInteger(value.formIndex) ? value.formIndex : 0;
  if (formIndex > 0) card.formIndex = formIndex;
  if (typeof value.cardName === 'string' && value.cardName.trim()) card.cardName = cutText(value.cardName.trim(), COUNTER_CARD_NAME_MAX);
  if (value.groupPrimary === true) card.groupPrimary = true;
  if (value.mmoWave === 8 || value.mmoWave === 9 || value.mmoWave === 10) card.mmoWave = value.mmoWave;
  if (value.mmoWave2 === 6 || value.mmoWave2 === 7 || value.mmoWave2 === 8) card.mmoWave2 = value.mmoWave2;
  const mmo = normalizeMmoCombos(value.mmoCombos, card.mmoWave);
  if (mmo && mmo.length) card.mmoCombos = mmo;
  const generated = markCountMap(value.generatedCards, 80);
  if (generated) card.generatedCards = generated;
  const slots = stringMap(value.cardSlots, 120, 80);
  if (slots) card.cardSlots = slots;
  if (value.alpha === true && counterModeAllowsAlpha(version, mode)) card.alpha = true;
  applyLockedGoalMark(card, version, mode);
  if (counterModeFixedRows(version, mode) && card.mmoWave !== undefined) {
    const countRow = card.rows.find((r) => r.id === COUNTER_ROW_COUNT);
    if (countRow && !isNoteRow(countRow)) countRow.count = mmoDoneTotal(card);
  }
  return card;
}

export function normalizeCounterCards(value: unknown): CounterCardsMap {
  const out: CounterCardsMap = {};
  if (!isPlainObject(value)) return out;
  for (const [key, raw] of Object.entries(value)) {
    const parts = parseCounterKey(key);
    if (!parts || !key.includes('::')) continue;
    const card = normalizeCounterCard(raw, parts.version, parts.mode);
    if (card) out[key] = card;
  }
  return out;
}

export function normalizeDismissed(value: unknown): Set<string> {
  const out = new Set<string>();
  if (!Array.isArray(value)) return out;
  for (const key of value) {
    const canonical = canonicalCounterKey(key);
    if (canonical) out.add(canonical);
  }
  return out;
}

export function normalizeSlot(value: unknown): CounterExtraSlot | null {
  if (!isPlainObject(value)) return null;
  const seq = value.slotSeq;
  if (typeof seq !== 'number' || !Number.isSafeInteger(seq) || seq <= 0) return null;
  if (typeof value.version !== 'string' || typeof value.mode !== 'string' || !value.version || !value.mode) return null;
  const id = value.pokemonId;
  const pokemonId = typeof id === 'number' && Number.isInteger(id) && id > 0 ? id : null;
  const slot: CounterExtraSlot = { slotSeq: seq, version: value.version, mode: value.mode, pokemonId };
  const pinned = validTime(value.pinnedAt);
  if (pinned !== null && value.pinnedAt !== undefined) slot.pinnedAt = pinned;
  return slot;
}

export function normalizeSlots(value: unknown): CounterExtraSlot[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  const out: CounterExtraSlot[] = [];
  for (const raw of value) {
    const slot = normalizeSlot(raw);
    if (!slot) continue;
    const id = `${slot.version}::${slot.mode}::${slot.slotSeq}`;
    if (seen.has(id)) continue;
    seen.add(id);
    out.push(slot);
  }
  return out;
}

export function normalizeTrash(value: unknown): CounterTrashEntry[] {
  if (!Array.isArray(value)) return [];
  const out: CounterTrashEntry[] = [];
  const seen = new Set<string>();
  for (const raw of value) {
    if (out.length >= COUNTER_TRASH_MAX) break;
    if (!isPlainObject(raw) || typeof raw.id !== 'string' || !raw.id || seen.has(raw.id)) continue;
    const slot = normalizeSlot(raw.slot);
    const deletedAt = validTime(raw.deletedAt);
    if (!slot || deletedAt === null) continue;
    const entry = raw.entry === null || raw.entry === undefined ? null : normalizeCounterCard(raw.entry, slot.version, slot.mode);
    const index = typeof raw.index === 'number' && Number.isInteger(raw.index) && raw.index >= 0 ? raw.index : 0;
    seen.add(raw.id);
    out.push({
      id: raw.id,
      deletedAt,
      name: typeof raw.name === 'string' ? cutText(raw.name, 40) : '',
      index,
      slot,
      entry,
    });
  }
  return out;
}

export function normalizeRecent(value: unknown): RecentCounterEntry[] {
  if (!Array.isArray(value)) return [];
  const out: RecentCounterEntry[] = [];
  const seen = new Set<string>();
  for (const raw of value) {
    if (out.length >= COUNTER_RECENT_MAX) break;
    if (!isPlainObject(raw) || typeof raw.version !== 'string' || typeof raw.mode !== 'string') continue;
    const target = raw.target;
    const at = validTime(raw.at);
    if (typeof target !== 'number' || !Number.isSafeInteger(target) || target === 0 || at === null) continue;
    const id = `${raw.version}::${raw.mode}::${target}`;
    if (seen.has(id)) continue;
    seen.add(id);
    out.push({ version: raw.version, mode: raw.mode, target, at });
  }
  return out;
}

function templateLabels(value: unknown): string[] | null {
  if (!Array.isArray(value)) return null;
  const labels: string[] = [];
  for (const raw of value) {
    if (typeof raw !== 'string') continue;
    const label = cutText(raw.trim(), COUNTER_ROW_LABEL_MAX);
    if (label) labels.push(label);
    if (labels.length >= COUNTER_TEMPLATE_LABELS_MAX) break;
  }
  return labels;
}

export function normalizeTemplates(value: unknown): CounterTemplates {
  const out: CounterTemplates = {};
  if (Array.isArray(value)) {
    const labels = templateLabels(value);
    if (labels && labels.length) out['sv::cooking'] = labels;
    return out;
  }
  if (!isPlainObject(value)) return out;
  for (const [key, raw] of Object.entries(value)) {
    if (!/^[A-Za-z0-9_]+::[A-Za-z0-9_]+$/.test(key)) continue;
    const labels = templateLabels(raw);
    if (labels && labels.length) out[key] = labels;
  }
  return out;
}

export function normalizeHuntLog(value: unknown): HuntLogEntry[] {
  if (!Array.isArray(value)) return [];
  const out: HuntLogEntry[] = [];
  for (const raw of value) {
    if (!isPlainObject(raw)) continue;
    const count = raw.count;
    const finishedAt = raw.finishedAt;
    if (typeof count !== 'number' || !Number.isInteger(count) || count < 0) continue;
    if (typeof finishedAt !== 'number' || !Number.isFinite(finishedAt) || finishedAt < 0) continue;
    out.push({
      id: typeof raw.id === 'string' ? raw.id : '',
      name: typeof raw.name === 'string' ? raw.name : '',
      source: typeof raw.source === 'string' ? raw.source : '',
      count,
      finishedAt,
    });
  }
  return out;
}

export function counterPrimaryRow(card: CounterCard): CounterCountRow | null {
  const counted = card.rows.filter((r): r is CounterCountRow => !isNoteRow(r));
  return counted.find((r) => r.id !== COUNTER_ROW_MARK && r.id !== COUNTER_ROW_EGG_BOX) ?? counted[0] ?? null;
}

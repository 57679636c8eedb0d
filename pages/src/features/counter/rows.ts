// Row edits of one card used by the counter panels. Each edit is a pure step
// on a copy of the card, then one save of the cards map.

import { COUNTER_CARD_NAME_INPUT_MAX, COUNTER_NOTE_MAX, COUNTER_ROW_LABEL_INPUT_MAX, counterModeFixedRows, isBuiltinCounterRow } from './catalog';
import { counterKey } from './key';
import { cutText } from './normalize';
import { counterState, ensureCounterCard, generatedId, saveCounterCards } from './store';
import { CounterCard, CounterRow, isNoteRow } from './types';

export type RowEdit = (card: CounterCard, version: string, mode: string) => CounterCard | string;

function copy(card: CounterCard): CounterCard {
  return { ...card, rows: card.rows.map((r) => ({ ...r })) };
}

function freeRowCount(rows: readonly CounterRow[], version: string, mode: string): number {
  return rows.filter((r) => !isNoteRow(r) && !isBuiltinCounterRow(version, mode, r.id)).length;
}

export const COUNTER_FIXED_ROWS_REFUSAL = '这种计数类型的行是固定的，不能增删或调整';

/** A fixed-rows mode (pla mmo) takes no row added, removed, moved or renamed, whatever the caller. */
function unlessFixedRows(edit: RowEdit): RowEdit {
  return (card, version, mode) => (counterModeFixedRows(version, mode) ? COUNTER_FIXED_ROWS_REFUSAL : edit(card, version, mode));
}

export function addFreeRow(label?: string): RowEdit {
  return unlessFixedRows((card, version, mode) => {
    const next = copy(card);
    const n = freeRowCount(next.rows, version, mode) + 1;
    const typed = cutText((label ?? '').trim(), COUNTER_ROW_LABEL_INPUT_MAX);
    next.rows.push({ id: generatedId('c-', '-'), label: typed || (n < 10 ? `自定义${n}` : `计数${n}`), count: 0, step: 1 });
    return next;
  });
}

export function addNoteRow(): RowEdit {
  return unlessFixedRows((card) => {
    const next = copy(card);
    next.rows.push({ id: generatedId('n-', '-'), type: 'note', text: '' });
    return next;
  });
}

export function setNoteText(rowId: string, text: string): RowEdit {
  return (card) => {
    const next = copy(card);
    const row = next.rows.find((r) => r.id === rowId);
    if (!row || !isNoteRow(row)) return '找不到这条备注';
    row.text = cutText(text, COUNTER_NOTE_MAX);
    return next;
  };
}

export function renameFreeRow(rowId: string, label: string): RowEdit {
  return unlessFixedRows((card, version, mode) => {
    if (isBuiltinCounterRow(version, mode, rowId)) return '内置行不能改名';
    const clean = cutText(label.trim(), COUNTER_ROW_LABEL_INPUT_MAX);
    if (!clean) return '请先输入行名';
    const next = copy(card);
    const row = next.rows.find((r) => r.id === rowId);
    if (!row || isNoteRow(row)) return '找不到这一行';
    row.label = clean;
    return next;
  });
}

export function deleteFreeRow(rowId: string): RowEdit {
  return unlessFixedRows((card, version, mode) => {
    if (isBuiltinCounterRow(version, mode, rowId)) return '内置行不能删除';
    if (!card.rows.some((r) => r.id === rowId)) return '找不到这一行';
    return { ...copy(card), rows: card.rows.filter((r) => r.id !== rowId).map((r) => ({ ...r })) };
  });
}

export function moveRowToTop(rowId: string): RowEdit {
  return unlessFixedRows((card) => {
    const index = card.rows.findIndex((r) => r.id === rowId);
    if (index < 0) return '找不到这一行';
    if (index === 0) return '这一行已经在最上面';
    const next = copy(card);
    const [row] = next.rows.splice(index, 1);
    next.rows.unshift(row);
    return next;
  });
}

export function swapRows(a: string, b: string): RowEdit {
  return unlessFixedRows((card) => {
    const i = card.rows.findIndex((r) => r.id === a);
    const j = card.rows.findIndex((r) => r.id === b);
    if (i < 0 || j < 0 || i === j) return '无法交换这两行';
    const next = copy(card);
    [next.rows[i], next.rows[j]] = [next.rows[j], next.rows[i]];
    return next;
  });
}

export function renameCard(name: string): RowEdit {
  return (card) => {
    const next = copy(card);
    const clean = cutText(name.trim(), COUNTER_CARD_NAME_INPUT_MAX);
    if (clean) next.cardName = clean;
    else delete next.cardName;
    return next;
  };
}

/** Applies one edit to a stored card and saves the cards map; returns the refusal text or "". */
export function editCounterCard(version: string, mode: string, target: number, edit: RowEdit): string {
  const cards = { ...counterState.counterCards };
  const key = counterKey(version, mode, target);
  const card = ensureCounterCard(version, mode, target, cards);
  const result = edit(card, version, mode);
  if (typeof result === 'string') return result;
  cards[key] = result;
  return saveCounterCards(cards) ? '' : '计数存档保存失败，请检查存储空间后重试';
}

// Reset and restore of one card: "重置" keeps what it cleared in lastReset,
// "恢复" puts it back on the rows that still exist.

import { COUNTER_ROW_COUNT, isNoteRow, type CounterCard, type CounterLastReset, type CounterMmoCombo } from '../counter';
import { comboFull, withTickCount } from './permutation';

const SUMMARY_ROWS_MAX = 6;

function countRows(card: CounterCard) {
  return card.rows.filter((r) => !isNoteRow(r)) as { id: string; label: string; count: number }[];
}

function hasMarks(card: CounterCard): boolean {
  return Object.keys(card.markCounts ?? {}).length > 0 || (card.markCombos ?? []).length > 0;
}

export function canResetCard(card: CounterCard): boolean {
  return countRows(card).some((r) => r.count > 0) || hasMarks(card) || (card.mmoCombos ?? []).some((c) => c.done.length > 0);
}

/** "{label} {count}" joined by " / ", six at most, "…" beyond. */
export function countSummary(rows: readonly { label: string; count: number }[]): string {
  const parts = rows.slice(0, SUMMARY_ROWS_MAX).map((r) => `${r.label} ${r.count}`);
  return parts.join(' / ') + (rows.length > SUMMARY_ROWS_MAX ? ' …' : '');
}

export function resetConfirmMessage(card: CounterCard): string {
  const counts = countSummary(countRows(card));
  return `确定重置本卡的全部计数吗？\n${counts}${hasMarks(card) ? '、已添加的证章' : ''}将全部归零 / 清空。\n（可以随时点旁边的「恢复」按钮回到这次重置前的状态）`;
}

export function resetCard(card: CounterCard): CounterCard | null {
  if (!canResetCard(card)) return null;
  const lastReset: CounterLastReset = { rows: {} };
  for (const row of countRows(card)) lastReset.rows![row.id] = row.count;
  if (hasMarks(card)) {
    lastReset.marks = {};
    if (card.markCounts) lastReset.marks.counts = { ...card.markCounts };
    if (card.markCombos) lastReset.marks.combos = card.markCombos.map((c) => ({ ...c }));
  }
  const combos = card.mmoCombos ?? [];
  if (combos.some((c) => c.done.length)) {
    lastReset.mmoDone = {};
    for (const c of combos) if (c.done.length) lastReset.mmoDone[c.id] = [...c.done];
  }
  const next: CounterCard = {
    ...card,
    lastReset,
    rows: card.rows.map((r) => (isNoteRow(r) ? { ...r } : { ...r, count: 0 })),
  };
  delete next.markCounts;
  delete next.markCombos;
  if (card.mmoCombos) next.mmoCombos = card.mmoCombos.map((c) => ({ id: c.id, tail: c.tail, front: [...c.front], done: [] }));
  return next;
}

export function restoreCard(card: CounterCard): CounterCard | null {
  const saved = card.lastReset;
  if (!saved) return null;
  const next: CounterCard = {
    ...card,
    rows: card.rows.map((r) => {
      if (isNoteRow(r)) return { ...r };
      const count = saved.rows?.[r.id];
      return typeof count === 'number' ? { ...r, count } : { ...r };
    }),
  };
  delete next.lastReset;
  if (saved.marks?.counts && Object.keys(saved.marks.counts).length) next.markCounts = { ...saved.marks.counts };
  else delete next.markCounts;
  if (saved.marks?.combos && saved.marks.combos.length) next.markCombos = saved.marks.combos.map((c) => ({ ...c }));
  else delete next.markCombos;
  if (card.mmoCombos) {
    next.mmoCombos = card.mmoCombos.map((c) => {
      const done = saved.mmoDone?.[c.id] ?? c.done;
      const out: CounterMmoCombo = { id: c.id, tail: c.tail, front: [...c.front], done: [...done] };
      if (comboFull(out)) out.folded = true;
      return out;
    });
  }
  const hasCountRow = next.rows.some((r) => r.id === COUNTER_ROW_COUNT);
  return next.mmoWave !== undefined && hasCountRow ? withTickCount(next) : next;
}

export function restoreTitle(card: CounterCard): string {
  const saved = card.lastReset?.rows;
  if (!saved) return '暂无可恢复的计数';
  const rows = countRows(card)
    .filter((r) => typeof saved[r.id] === 'number')
    .map((r) => ({ label: r.label, count: saved[r.id] }));
  return `恢复到上次重置前：${countSummary(rows)}`;
}

// Number and time texts of the board and the hunt statistics.

import type { CounterGoal } from '../counter';

/** "12,345": integers with thousands separators; anything else reads 0. */
export function formatThousands(value: unknown): string {
  const n = Math.floor(Number(value));
  if (!Number.isFinite(n)) return '0';
  const sign = n < 0 ? '-' : '';
  return sign + String(Math.abs(n)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

/** Multiples of the expectation, two decimals. */
export function formatMultiple(value: number): string {
  return Number.isFinite(value) ? value.toFixed(2) : '0.00';
}

/** Under an hour "{n} 分钟", else hours with one decimal and a trailing ".0" dropped. */
export function formatHuntDuration(minutes: unknown): string {
  const n = Math.max(0, Math.round(Number(minutes) || 0));
  if (n < 60) return `${n} 分钟`;
  const hours = (n / 60).toFixed(1).replace(/\.0$/, '');
  return `${hours} 小时`;
}

const UNIT_MINUTES = { min: 1, h: 60, day: 1440 } as const;

/** The goal's total time in minutes, 0 without one. */
export function goalDurationMinutes(goal: CounterGoal | undefined): number {
  const d = goal?.duration;
  if (!d || !(d.value > 0)) return 0;
  return d.value * (UNIT_MINUTES[d.unit] ?? 1);
}

/** The card face's "{value}{unit}", "" without a time set. */
export function goalDurationText(goal: CounterGoal | undefined): string {
  const d = goal?.duration;
  if (!d || !(d.value > 0)) return '';
  return `${d.value}${d.unit}`;
}

/** "SLOT-007" for a blank card. */
export function slotLabel(slotSeq: number): string {
  return `SLOT-${String(Math.max(0, Math.floor(slotSeq))).padStart(3, '0')}`;
}

// Dates and times as the interface writes them (YYYY-MM-DD, M-DD HH:MM, the
// Chinese 年/月/日 forms), in local time and never in the machine's locale
// format. Every view that shows a date goes through here.

const two = (n: number): string => String(n).padStart(2, '0');

/** 2026-12-31 */
export function isoDate(d: Date): string {
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

/** 2026-12-31 09:05 */
export function isoDateTime(d: Date): string {
  return `${isoDate(d)} ${two(d.getHours())}:${two(d.getMinutes())}`;
}

/** 12-31 09:05 (the month without a leading zero) */
export function monthDayTime(d: Date): string {
  return `${d.getMonth() + 1}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
}

/** 12/31 */
export function monthDay(d: Date): string {
  return `${d.getMonth() + 1}/${d.getDate()}`;
}

/** 2026.12.31 */
export function dottedDate(d: Date): string {
  return `${d.getFullYear()}.${two(d.getMonth() + 1)}.${two(d.getDate())}`;
}

/** 12 月 31 日 */
export function chineseMonthDay(d: Date): string {
  return `${d.getMonth() + 1} 月 ${d.getDate()} 日`;
}

/** 2026 年 12 月 31 日 */
export function chineseDate(d: Date): string {
  return `${d.getFullYear()} 年 ${chineseMonthDay(d)}`;
}

const SEPARATED = /^(\d{4})\s*[-/.年]\s*(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?$/;
const COMPACT = /^(\d{4})(\d{2})(\d{2})$/;

/**
 * A typed date as YYYY-MM-DD, or null when it is not a date of the calendar.
 * Accepts 2026-12-31, 2026/12/31, 2026.12.31, 2026年12月31日 (one-digit
 * months and days too) and 20261231.
 */
export function parseDateText(text: unknown): string | null {
  if (typeof text !== 'string') return null;
  const match = SEPARATED.exec(text.trim()) ?? COMPACT.exec(text.trim());
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return null;
  return `${match[1]}-${two(month)}-${two(day)}`;
}

import { afterEach, describe, expect, it } from 'vitest';
import {
  chineseDate, chineseMonthDay, dottedDate, isoDate, isoDateTime, monthDay, monthDayTime, parseDateText,
} from './dates';

// Local times: the forms must not depend on the machine's locale.
const NEW_YEARS_EVE = new Date(2026, 11, 31, 9, 5);
const FIRST_OF_MARCH = new Date(2027, 2, 1, 23, 59);

describe('date forms', () => {
  it.each([
    ['isoDate', isoDate, '2026-12-31', '2027-03-01'],
    ['isoDateTime', isoDateTime, '2026-12-31 09:05', '2027-03-01 23:59'],
    ['monthDayTime', monthDayTime, '12-31 09:05', '3-01 23:59'],
    ['monthDay', monthDay, '12/31', '3/1'],
    ['dottedDate', dottedDate, '2026.12.31', '2027.03.01'],
    ['chineseMonthDay', chineseMonthDay, '12 月 31 日', '3 月 1 日'],
    ['chineseDate', chineseDate, '2026 年 12 月 31 日', '2027 年 3 月 1 日'],
  ])('%s', (_name, format, eve, march) => {
    expect(format(NEW_YEARS_EVE)).toBe(eve);
    expect(format(FIRST_OF_MARCH)).toBe(march);
  });

  const toLocale = Date.prototype.toLocaleDateString;
  afterEach(() => { Date.prototype.toLocaleDateString = toLocale; });

  it('does not follow a locale that writes 12/31/2026', () => {
    Date.prototype.toLocaleDateString = () => '12/31/2026';
    expect(isoDate(NEW_YEARS_EVE)).toBe('2026-12-31');
  });
});

describe('reading a typed date', () => {
  it.each([
    ['2026-12-31', '2026-12-31'],
    [' 2026/1/5 ', '2026-01-05'],
    ['2026.01.05', '2026-01-05'],
    ['2026年1月5日', '2026-01-05'],
    ['2026 年 1 月 5 日', '2026-01-05'],
    ['20260105', '2026-01-05'],
    ['2024-02-29', '2024-02-29'],
    ['2026-02-29', null],
    ['2026-13-01', null],
    ['2026-00-10', null],
    ['12/31/2026', null],
    ['2026-12', null],
    ['', null],
    [null, null],
  ])('%j reads as %j', (text, expected) => {
    expect(parseDateText(text)).toBe(expected);
  });
});

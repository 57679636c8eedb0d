import { describe, expect, it } from 'vitest';
import { DAY_MS, backupReminder, holdsData, normaliseInterval, type ReminderInput } from './reminder';

const NOW = Date.UTC(2026, 1, 1, 12);
const base: ReminderInput = { now: NOW, interval: '14', lastBackup: null, firstRun: NOW - 20 * DAY_MS, reminded: null, hasData: true };

describe('the backup reminder', () => {
  it.each<[string, Partial<ReminderInput>, ReturnType<typeof backupReminder>]>([
    ['the very first run only stores its time', { firstRun: null }, { action: 'first-run' }],
    ['never backed up, 20 days in', {}, { action: 'remind', message: '用了 20 天还没备份过，建议导出一份备份' }],
    ['the last backup 15 days ago', { lastBackup: NOW - 15.5 * DAY_MS }, { action: 'remind', message: '距上次备份已过去 15 天，建议导出一份备份' }],
    ['the last backup within the interval', { lastBackup: NOW - 13 * DAY_MS }, { action: 'none' }],
    ['exactly the interval ago', { lastBackup: NOW - 14 * DAY_MS }, { action: 'remind', message: '距上次备份已过去 14 天，建议导出一份备份' }],
    ['reminded two days ago', { reminded: NOW - 2 * DAY_MS }, { action: 'none' }],
    ['reminded three days ago', { reminded: NOW - 3 * DAY_MS }, { action: 'remind', message: '用了 20 天还没备份过，建议导出一份备份' }],
    ['reminders off', { interval: 'off' }, { action: 'none' }],
    ['nothing to lose', { hasData: false }, { action: 'none' }],
    ['a 7-day interval, less than a day counts as 1', { interval: '7', firstRun: NOW - 7 * DAY_MS + 1 }, { action: 'none' }],
  ])('%s', (_name, over, expected) => {
    expect(backupReminder({ ...base, ...over })).toEqual(expected);
  });

  it('reads an unknown interval as 14 days, and empty values as no data', () => {
    expect(normaliseInterval(null)).toBe('14');
    expect(normaliseInterval('30')).toBe('30');
    expect(normaliseInterval('5')).toBe('14');
    for (const text of ['[]', '{}', '{"pokedex":[],"balls":[]}', '""', 'null']) expect(holdsData(text), text).toBe(false);
    for (const text of ['[{"id":"a"}]', '{"sv::egg::25":{"rows":[{"id":"r","count":3}]}}', '["朱"]', '{broken']) expect(holdsData(text), text).toBe(true);
  });
});

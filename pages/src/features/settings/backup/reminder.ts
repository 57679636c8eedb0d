// The backup reminder's rule: when to remind and what it says. DOM-free.
import {
  COLLECTION_GOALS_STORAGE_KEY, COLLECTION_GOAL_HISTORY_STORAGE_KEY, COUNTER_CARDS_STORAGE_KEY, CUSTOM_STORAGE_KEY,
  FAVORITE_STORAGE_KEY, GAME_ID_STORAGE_KEY, HOME_DEX_MANUAL_STORAGE_KEY, HUNT_LOG_STORAGE_KEY, OWNED_GAMES_STORAGE_KEY,
  PICNIC_FAVORITES_STORAGE_KEY, SWSH_RAID_CAUGHT_STORAGE_KEY, ZA_DONUT_FAVORITES_STORAGE_KEY,
} from '../../../shared/storage/keys';

/** The stores whose content means the user has something to lose (keys beginning with them, any scope). */
export const REMINDER_DATA_PREFIXES: readonly string[] = [
  CUSTOM_STORAGE_KEY, COUNTER_CARDS_STORAGE_KEY, HUNT_LOG_STORAGE_KEY, FAVORITE_STORAGE_KEY, GAME_ID_STORAGE_KEY,
  OWNED_GAMES_STORAGE_KEY, COLLECTION_GOALS_STORAGE_KEY, COLLECTION_GOAL_HISTORY_STORAGE_KEY, HOME_DEX_MANUAL_STORAGE_KEY,
  PICNIC_FAVORITES_STORAGE_KEY, ZA_DONUT_FAVORITES_STORAGE_KEY, SWSH_RAID_CAUGHT_STORAGE_KEY,
];

export const DAY_MS = 24 * 60 * 60 * 1000;
export const REMIND_AGAIN_AFTER_MS = 3 * DAY_MS;
export const REMIND_CHOICES = [['off', '不提醒'], ['7', '7 天'], ['14', '14 天'], ['30', '30 天']] as const;
export type RemindInterval = (typeof REMIND_CHOICES)[number][0];
export const DEFAULT_REMIND_INTERVAL: RemindInterval = '14';

export function normaliseInterval(value: string | null): RemindInterval {
  return REMIND_CHOICES.some(([v]) => v === value) ? (value as RemindInterval) : DEFAULT_REMIND_INTERVAL;
}

export interface ReminderInput {
  now: number;
  interval: RemindInterval;
  /** Epoch ms of the last confirmed export, of the first check and of the last reminder; null when absent. */
  lastBackup: number | null;
  firstRun: number | null;
  reminded: number | null;
  hasData: boolean;
}

export type ReminderDecision =
  | { action: 'first-run' }
  | { action: 'remind'; message: string }
  | { action: 'none' };

export function backupReminder(input: ReminderInput): ReminderDecision {
  if (input.firstRun === null) return { action: 'first-run' };
  if (input.interval === 'off' || !input.hasData) return { action: 'none' };
  const since = input.lastBackup ?? input.firstRun;
  if (input.now - since < Number(input.interval) * DAY_MS) return { action: 'none' };
  if (input.reminded !== null && input.now - input.reminded < REMIND_AGAIN_AFTER_MS) return { action: 'none' };
  const days = Math.max(1, Math.floor((input.now - since) / DAY_MS));
  return {
    action: 'remind',
    message: input.lastBackup !== null ? `距上次备份已过去 ${days} 天，建议导出一份备份` : `用了 ${days} 天还没备份过，建议导出一份备份`,
  };
}

/** A stored time in epoch ms, or null. */
export function storedTime(text: string | null): number | null {
  if (text === null || !/^\d{1,16}$/.test(text.trim())) return null;
  return Number(text.trim());
}

function isEmptyValue(value: unknown): boolean {
  if (value === null || value === '' || value === false || value === 0) return true;
  if (Array.isArray(value)) return value.every(isEmptyValue);
  if (typeof value === 'object') return Object.values(value as Record<string, unknown>).every(isEmptyValue);
  return false;
}

/** Whether a stored text holds something: unreadable JSON counts as data. */
export function holdsData(text: string): boolean {
  try {
    return !isEmptyValue(JSON.parse(text));
  } catch {
    return text.trim() !== '';
  }
}

// Start-up migrations of older hunt data. Each runs once per profile and sets
// its flag only after everything it changed was saved, so a failed run is
// simply repeated at the next start.

import {
  COUNTER_RECORDED_MIGRATED_STORAGE_KEY,
  HUNT_LOG_STORAGE_KEY,
  HUNT_REWORK_MIGRATED_STORAGE_KEY,
  LEGACY_PROFILE_UID,
  currentScope,
  readGlobal,
  readScopedNoMove,
  removeGlobal,
  scopedKey,
  write,
} from '../../shared/storage';
import { confirmDialog } from '../../shared/ui/confirm';
import { showToast } from '../../shared/ui/toast';
import { counterModeLabel } from './catalog';
import { counterKey, parseCounterKey } from './key';
import { currentEditCards, writeEditCardsList } from './linked-stores';
import { counterPrimaryRow, isPlainObject, normalizeHuntLog } from './normalize';
import { readTime } from './restore';
import { counterNow, counterState, saveCounterCards } from './store';
import type { CounterCardsMap, CounterExtraSlot } from './types';

const UNIT_MINUTES: Record<string, number> = { min: 1, h: 60, day: 1440 };

function flagSet(base: string): boolean {
  return readScopedNoMove(base) !== null;
}

function setFlag(base: string): boolean {
  try {
    write(base, String(counterNow()));
    return true;
  } catch (error) {
    console.warn('[counter] 迁移标记未能保存', error);
    return false;
  }
}

/** Marks finished goals as recorded; pure on a copy of the cards. */
export function markFinishedAsRecorded(cards: CounterCardsMap): CounterCardsMap | null {
  let changed = false;
  const next: CounterCardsMap = {};
  for (const [key, card] of Object.entries(cards)) {
    if (card.goal?.done && !card.goal.recorded) {
      changed = true;
      const goal = { ...card.goal, recorded: true };
      if (card.goal.doneAt !== undefined) goal.recordedAt = card.goal.doneAt;
      next[key] = { ...card, goal };
    } else {
      next[key] = card;
    }
  }
  return changed ? next : null;
}

export interface HuntReworkResult {
  cards: CounterCardsMap | null;
  editCards: unknown[] | null;
}

function speciesOf(key: string, slots: readonly CounterExtraSlot[]): number | null {
  const parts = parseCounterKey(key);
  if (!parts) return null;
  if (parts.target > 0) return parts.target;
  return slots.find((s) => s.version === parts.version && s.mode === parts.mode && s.slotSeq === -parts.target)?.pokemonId ?? null;
}

/** Fills in what older versions did not store on finished hunts, and links their edit cards. */
export function reworkHuntRecords(cards: CounterCardsMap, slots: readonly CounterExtraSlot[], editCards: readonly unknown[]): HuntReworkResult {
  let cardsChanged = false;
  let editChanged = false;
  const nextCards: CounterCardsMap = { ...cards };
  const nextEdit = editCards.map((item) => (isPlainObject(item) ? { ...item } : item)) as unknown[];
  for (const [key, card] of Object.entries(cards)) {
    const parts = parseCounterKey(key);
    if (!parts) continue;
    const goal = card.goal;
    if (goal?.done && goal.doneCount === undefined) {
      const updated = { ...goal, doneCount: counterPrimaryRow(card)?.count ?? 0 };
      const duration = goal.duration;
      if (duration && duration.value > 0) updated.doneDurationMin = duration.value * (UNIT_MINUTES[duration.unit] ?? 1);
      nextCards[key] = { ...card, goal: updated };
      cardsChanged = true;
    }
    const generated = Object.values(card.generatedCards ?? {}).reduce((a, b) => a + b, 0);
    const canonical = counterKey(parts.version, parts.mode, parts.target);
    const linked = nextEdit.filter((item) => isPlainObject(item) && parseCounterKey(item.fromCounter) && counterKey(...keyParts(item.fromCounter)) === canonical).length;
    let missing = generated - linked;
    if (missing <= 0) continue;
    const species = speciesOf(key, slots);
    const prefix = counterModeLabel(parts.mode, parts.version);
    const candidates = nextEdit
      .filter((item): item is Record<string, unknown> =>
        isPlainObject(item) && item.pokemonId === species && !item.fromCounter && typeof item.note === 'string' && item.note.startsWith(prefix))
      .sort((a, b) => (readTime(b.createdAt) ?? 0) - (readTime(a.createdAt) ?? 0));
    for (const item of candidates) {
      if (missing <= 0) break;
      item.fromCounter = canonical;
      missing -= 1;
      editChanged = true;
    }
  }
  return { cards: cardsChanged ? nextCards : null, editCards: editChanged ? nextEdit : null };
}

function keyParts(key: unknown): [string, string, number] {
  const parts = parseCounterKey(key);
  return parts ? [parts.version, parts.mode, parts.target] : ['', '', 0];
}


export interface MigrationOptions {
  /** True while a save awaits review and the data is read-only. */
  readOnly?: boolean;
}

export async function runCounterMigrations(options: MigrationOptions = {}): Promise<void> {
  if (options.readOnly) return;
  if (!flagSet(COUNTER_RECORDED_MIGRATED_STORAGE_KEY)) {
    const cards = markFinishedAsRecorded(counterState.counterCards);
    if (cards && !saveCounterCards(cards)) return;
    if (!setFlag(COUNTER_RECORDED_MIGRATED_STORAGE_KEY)) return;
  }
  if (!flagSet(HUNT_REWORK_MIGRATED_STORAGE_KEY)) {
    const editCards: unknown[] | null = currentEditCards();
    if (editCards !== null) {
      const result = reworkHuntRecords(counterState.counterCards, counterState.counterExtraSlots, editCards);
      if (result.cards && !saveCounterCards(result.cards)) return;
      let editSaved = true;
      if (result.editCards) {
        try {
          writeEditCardsList(result.editCards);
        } catch (error) {
          console.warn('[counter] 旧狩猎记录转换未能保存', error);
          editSaved = false;
        }
      }
      if (!editSaved) showToast('旧狩猎记录转换尚未保存，将在下次启动重试', 'danger');
      else setFlag(HUNT_REWORK_MIGRATED_STORAGE_KEY);
    }
  }
  await offerHuntLogCleanup();
}

export const HUNT_LOG_CLEANUP_FAILED = '旧狩猎记录未能清理，下次启动会再提示';

export function huntLogCleanupMessage(entries: number, total: number): string {
  return [
    '狩猎记录改成自动统计了：编辑卡每添加一张、计数卡完成后加成编辑卡，狩猎数 +1。',
    `旧版手动记录 ${entries} 条（累计遇敌 ${total.toLocaleString('en-US')} 次）将被清理。`,
    '建议先在「设置 › 数据」导出备份。',
  ].join('\n');
}

async function offerHuntLogCleanup(): Promise<void> {
  const text = readScopedNoMove(HUNT_LOG_STORAGE_KEY);
  if (text === null) return;
  let log;
  try {
    log = normalizeHuntLog(JSON.parse(text));
  } catch {
    return;
  }
  if (log.length === 0) return;
  const total = log.reduce((sum, entry) => sum + entry.count, 0);
  const ok = await confirmDialog({
    title: '狩猎记录改版',
    message: huntLogCleanupMessage(log.length, total),
    confirmText: '清理旧记录',
    cancelText: '稍后再说',
    tone: 'danger',
  });
  if (!ok) return;
  // Only this profile's log goes: the bare legacy key belongs to the built-in profile alone.
  removeGlobal(scopedKey(HUNT_LOG_STORAGE_KEY));
  if (currentScope() === LEGACY_PROFILE_UID && readGlobal(HUNT_LOG_STORAGE_KEY) !== null) removeGlobal(HUNT_LOG_STORAGE_KEY);
  // Removal never throws, so read the log back: only a log that is really gone was cleaned.
  if (readScopedNoMove(HUNT_LOG_STORAGE_KEY) !== null) {
    showToast(HUNT_LOG_CLEANUP_FAILED, 'danger');
    return;
  }
  showToast(`已清理 ${log.length} 条旧狩猎记录`);
}

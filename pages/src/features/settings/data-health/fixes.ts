// Carrying out the health check's fixes through the stores that own the
// records, and the check's view of those stores. A bin fix that would push
// cards out of a full bin is refused before anything moves.
import {
  COLLECTION_GOALS_STORAGE_KEY, HEALTH_IGNORE_STORAGE_KEY, HOME_DEX_MANUAL_STORAGE_KEY, notifyDataChanged, read, write,
} from '../../../shared/storage';
import { getDataLookups } from '../../../shared/data/lookups';
import { safeImageAddress } from '../../../shared/data/paths';
import { saveGameOf } from '../../../shared/rules';
import {
  TRASH_MAX, allCards, cardIsIncomplete, isRegisteredId, moveCardsToTrash, readTrash, trashRoom,
} from '../../custom-cards/index';
import {
  COUNTER_TRASH_MAX, counterMiniGameLabel, counterModeLabel, counterState, counterTrashRoom, moveCounterSlotsToTrash,
  saveCounterCards, type CounterCard,
} from '../../counter/index';
import type { FixPlan, HealthData, HealthLookups } from './check';

function parsed<T>(text: string | null, isValid: (v: unknown) => boolean, fallback: T): T {
  if (text === null) return fallback;
  try {
    const value: unknown = JSON.parse(text);
    return isValid(value) ? (value as T) : fallback;
  } catch {
    return fallback;
  }
}

const isObject = (v: unknown): boolean => !!v && typeof v === 'object' && !Array.isArray(v);

/**
 * The stores as the check reads them. The goals and the dex walls' manual
 * marks have no store module of their own yet; they are read and written
 * here, whole, as their stores keep them.
 */
export function collectHealthData(): HealthData {
  const ignored = parsed<Record<string, unknown>>(read(HEALTH_IGNORE_STORAGE_KEY), isObject, {});
  return {
    editCards: allCards(),
    binnedCardIds: new Set(readTrash().map((e) => e.item.id)),
    counterCards: counterState.counterCards,
    counterSlots: counterState.counterExtraSlots,
    goals: parsed<unknown[]>(read(COLLECTION_GOALS_STORAGE_KEY), Array.isArray, []),
    dexManual: parsed<Record<string, unknown>>(read(HOME_DEX_MANUAL_STORAGE_KEY), isObject, {}),
    ignored: new Set(Object.keys(ignored).filter((key) => ignored[key] === true)),
  };
}

/** A text of what the check looked at: a fix runs only on the data it was found in. */
export function dataFingerprint(data: HealthData): string {
  return JSON.stringify([data.editCards, [...data.binnedCardIds], data.counterCards, data.counterSlots, data.goals, data.dexManual]);
}

export function healthLookups(): HealthLookups {
  const species = getDataLookups().speciesById;
  return {
    species: (n) => {
      const s = species.get(n);
      return s ? { name: s.name_zh, forms: s.forms?.length ?? 0 } : null;
    },
    isRegisteredId: (work, id) => isRegisteredId(saveGameOf(work), id),
    isIncomplete: (card) => cardIsIncomplete(card),
    gameLabel: (version) => counterMiniGameLabel(version),
    modeLabel: (mode, version) => counterModeLabel(mode, version),
    image: (card) => safeImageAddress(card.iconImage),
  };
}

export type BinKind = 'edit' | 'counter';

/** For a bin fix: which bin, how many cards move, how many it still takes, and its size. */
export function binNeeds(plan: FixPlan): { bin: BinKind; moving: number; room: number; max: number } | null {
  if (plan.type === 'trash-cards') return { bin: 'edit', moving: plan.positions.length, room: trashRoom(), max: TRASH_MAX };
  if (plan.type === 'trash-slots') return { bin: 'counter', moving: plan.slots.length, room: counterTrashRoom(), max: COUNTER_TRASH_MAX };
  return null;
}

function withoutIds<T extends Record<string, unknown>>(record: T, drop: ReadonlySet<number>): T {
  const next: Record<string, unknown> = { ...record };
  next.ids = (record.ids as unknown[]).filter((id) => !(typeof id === 'number' && drop.has(id)));
  if (isObject(record.counts)) {
    next.counts = Object.fromEntries(Object.entries(record.counts as Record<string, unknown>).filter(([id]) => !drop.has(Number(id))));
  }
  return next as T;
}

/** Runs one fix; false when its store refused it (nothing, or only what one store took, changed). */
export function runFix(plan: FixPlan): boolean {
  switch (plan.type) {
    case 'trash-cards':
      return moveCardsToTrash(plan.positions).ok;
    case 'trash-slots':
      return moveCounterSlotsToTrash(plan.slots);
    case 'drop-counter-records': {
      const cards = { ...counterState.counterCards };
      for (const key of plan.keys) delete cards[key];
      return saveCounterCards(cards);
    }
    case 'drop-card-links': {
      const cards: Record<string, CounterCard> = { ...counterState.counterCards };
      for (const { key, slot } of plan.links) {
        const card = cards[key];
        if (!card?.cardSlots) continue;
        const slots = { ...card.cardSlots };
        delete slots[slot];
        const next: CounterCard = { ...card, cardSlots: slots };
        if (!Object.keys(slots).length) delete next.cardSlots;
        cards[key] = next;
      }
      return saveCounterCards(cards);
    }
    case 'drop-goal-ids': {
      const goals = parsed<unknown[]>(read(COLLECTION_GOALS_STORAGE_KEY), Array.isArray, []);
      const next = goals.map((goal, index) => {
        const bad = plan.goals.find((g) => g.index === index);
        return bad && isObject(goal) && Array.isArray((goal as Record<string, unknown>).ids)
          ? withoutIds(goal as Record<string, unknown>, new Set(bad.ids))
          : goal;
      });
      return writeWhole(COLLECTION_GOALS_STORAGE_KEY, next);
    }
    case 'drop-manual': {
      const manual = parsed<Record<string, unknown>>(read(HOME_DEX_MANUAL_STORAGE_KEY), isObject, {});
      const next = { ...manual };
      for (const wall of plan.walls) {
        const list = manual[wall.key];
        if (Array.isArray(list)) next[wall.key] = list.filter((n) => !(typeof n === 'number' && wall.numbers.includes(n)));
      }
      return writeWhole(HOME_DEX_MANUAL_STORAGE_KEY, next);
    }
  }
}

function writeWhole(base: string, value: unknown): boolean {
  try {
    write(base, JSON.stringify(value));
    notifyDataChanged();
    return true;
  } catch (error) {
    console.warn('[data-health] 修复结果未能保存', error);
    return false;
  }
}

/** "不是重复": the group's key joins the ignore list. */
export function ignoreGroup(key: string): boolean {
  const ignored = parsed<Record<string, unknown>>(read(HEALTH_IGNORE_STORAGE_KEY), isObject, {});
  return writeWhole(HEALTH_IGNORE_STORAGE_KEY, { ...ignored, [key]: true });
}

// The home page's stores and live figures: the partner team, the main version,
// the collapsed shelf groups, the worn title (a profile field), and the user
// statistics with their achievements, read from the other features' stores.

import {
  HOME_MAIN_WORK_STORAGE_KEY, HOME_PARTNER_TEAM_STORAGE_KEY, HOME_PROGRESS_COLLAPSED_KEY, notifyDataChanged, read, readGlobalJson,
  remove, write, writeGlobal,
} from '../../shared/storage';
import { showToast } from '../../shared/ui/toast';
import { counterState } from '../counter';
import { allCards, cardById, cardIsIncomplete } from '../custom-cards/store';
import { loadGameSaves, ownedGamesOf } from '../custom-cards/game-saves';
import { readFavorites } from '../custom-cards/favorites';
import { dexRecords } from '../dex';
import { collectionStamp, countedCards, sameCollection, type CollectionStamp } from '../goals/context';
import { huntCount } from '../hunt-stats';
import { profileStore } from '../trainer-profile';
import { loggedInProfile } from '../trainer-profile/session';
import type { TrainerProfile } from '../trainer-profile/profile-rules';
import { achievementList, userStats, type Achievement, type UserStats } from './achievements';
import { homeCloud } from './cloud-seam';
import { defaultMainWork, normaliseTeam, teamWithAdded, teamWithout, teamWithPlaced, toggleTitle, type AddResult, type PartnerCardState, type Team } from './team';

export const TEAM_WRITE_FAILED = '伙伴队伍没存上，请检查本机存储后重试';
export const TITLE_WRITE_FAILED = '称号没存上，请检查本机存储后重试';
export const MAIN_WORK_WRITE_FAILED = '主力版本没存上，请检查本机存储后重试';

// ---- statistics ------------------------------------------------------------------------

let huntMemo: { cards: unknown; saves: unknown; done: string; value: { total: number; encounters: number } } | null = null;

/** The hunt count and encounters; worked out again only when the cards, the saves or the finished hunts changed. */
function liveHuntCount(): { total: number; encounters: number } {
  const cards = allCards();
  const saves = loadGameSaves();
  const done = Object.entries(counterState.counterCards).filter(([, c]) => c?.goal?.done).map(([k, c]) => `${k}:${c.goal?.doneCount ?? ''}`).join('|');
  if (!huntMemo || huntMemo.cards !== cards || huntMemo.saves !== saves || huntMemo.done !== done) huntMemo = { cards, saves, done, value: huntCount() };
  return huntMemo.value;
}

let statsMemo: { collection: CollectionStamp; slots: unknown; favorites: string; hunts: string; stats: UserStats } | null = null;

/**
 * The user statistics, recomputed only when one of their inputs changed (a counted
 * encounter changes none of them, so it costs no dex records).
 */
export function liveUserStats(): UserStats {
  const collection = collectionStamp();
  const slots = counterState.counterExtraSlots;
  const favorites = readFavorites();
  const favoriteText = JSON.stringify(favorites);
  const hunts = liveHuntCount();
  const huntText = `${hunts.total}|${hunts.encounters}`;
  if (statsMemo && sameCollection(statsMemo.collection, collection) && statsMemo.slots === slots
    && statsMemo.favorites === favoriteText && statsMemo.hunts === huntText) return statsMemo.stats;
  const stats = userStats({
    cards: countedCards(), isCounted: () => true, records: dexRecords(), ownedGames: ownedGamesOf(loadGameSaves()).length, hunts,
    counterSlots: slots.filter((s) => s.pokemonId !== null).length,
    favorites: Object.values(favorites).reduce((sum, list) => sum + list.length, 0),
  });
  statsMemo = { collection, slots, favorites: favoriteText, hunts: huntText, stats };
  return stats;
}

let achievementsMemo: { stats: UserStats; list: Achievement[] } | null = null;

export function liveAchievements(): Achievement[] {
  const stats = liveUserStats();
  if (!achievementsMemo || achievementsMemo.stats !== stats) achievementsMemo = { stats, list: achievementList(stats) };
  return achievementsMemo.list;
}

// ---- the profile and its worn title -------------------------------------------------------

export function currentProfile(): TrainerProfile | null {
  try {
    return loggedInProfile(profileStore);
  } catch {
    return null;
  }
}

export function wornTitle(): string {
  return currentProfile()?.title ?? '';
}

/** Wears an unlocked achievement's title, or takes the worn one off; the toast tells which. */
export function wearTitle(title: string): boolean {
  const profile = currentProfile();
  if (!profile) return false;
  const unlocked = new Set(liveAchievements().filter((a) => a.unlocked).map((a) => a.title));
  const change = toggleTitle(profile.title ?? '', title, unlocked);
  if (!change.ok) {
    showToast(change.error, 'info');
    return false;
  }
  const list = profileStore.readProfiles();
  const next = list.map((p) => (p.username === profile.username ? { ...p, title: change.title } : p));
  try {
    profileStore.saveProfiles(next);
  } catch (error) {
    console.warn('[home] 称号保存失败', error);
    showToast(TITLE_WRITE_FAILED, 'danger');
    return false;
  }
  notifyDataChanged();
  homeCloud().requestProfileSync();
  showToast(change.message, 'success');
  return true;
}

// ---- the partner team ----------------------------------------------------------------------

export function partnerCardState(id: string): PartnerCardState {
  const card = cardById(id);
  if (!card) return 'missing';
  return cardIsIncomplete(card) ? 'incomplete' : 'ok';
}

export function readTeam(): Team {
  let raw: unknown = [];
  try {
    raw = JSON.parse(read(HOME_PARTNER_TEAM_STORAGE_KEY) ?? '[]');
  } catch {
    raw = [];
  }
  return normaliseTeam(raw, partnerCardState);
}

function saveTeam(team: Team): boolean {
  try {
    write(HOME_PARTNER_TEAM_STORAGE_KEY, JSON.stringify(team));
  } catch (error) {
    console.warn('[home] 伙伴队伍保存失败', error);
    showToast(TEAM_WRITE_FAILED, 'danger');
    return false;
  }
  notifyDataChanged();
  return true;
}

/** Adds a card to the first free slot: "ok", "dup", "full", "incomplete" or "failed". */
export function addPartner(id: string): AddResult {
  const { result, team } = teamWithAdded(readTeam(), id, partnerCardState(id));
  if (result !== 'ok') return result;
  return saveTeam(team) ? 'ok' : 'failed';
}

/** Puts a card into a slot (0–5); a card in another slot swaps with it. */
export function setPartner(slot: number, id: string): boolean {
  if (partnerCardState(id) !== 'ok') return false;
  return saveTeam(teamWithPlaced(readTeam(), slot, id));
}

export function removePartner(id: string): boolean {
  const team = readTeam();
  if (!team.includes(id)) return true;
  return saveTeam(teamWithout(team, id));
}

// ---- the main version ------------------------------------------------------------------------

/** The chosen main work ('' when none is chosen). */
export function chosenMainWork(): string {
  const text = read(HOME_MAIN_WORK_STORAGE_KEY);
  if (!text) return '';
  try {
    const value = JSON.parse(text);
    return typeof value === 'string' ? value.trim() : '';
  } catch {
    return text.trim();
  }
}

let mainMemo: { cards: unknown; work: string } | null = null;

export function mainWork(): { work: string; chosen: boolean } {
  const chosen = chosenMainWork();
  if (chosen) return { work: chosen, chosen: true };
  const cards = countedCards();
  if (!mainMemo || mainMemo.cards !== cards) mainMemo = { cards, work: defaultMainWork(cards, () => true) };
  return { work: mainMemo.work, chosen: false };
}

/** Sets the main work, or with '' goes back to the default one. */
export function setMainWork(work: string): boolean {
  try {
    if (work) write(HOME_MAIN_WORK_STORAGE_KEY, JSON.stringify(work));
    else remove(HOME_MAIN_WORK_STORAGE_KEY);
  } catch (error) {
    console.warn('[home] 主力版本保存失败', error);
    showToast(MAIN_WORK_WRITE_FAILED, 'danger');
    return false;
  }
  notifyDataChanged();
  return true;
}

// ---- collapsed groups ------------------------------------------------------------------------

export function readCollapsed(): Set<string> {
  const raw = readGlobalJson<unknown>(HOME_PROGRESS_COLLAPSED_KEY, []);
  return new Set(Array.isArray(raw) ? raw.filter((k): k is string => typeof k === 'string') : []);
}

export function saveCollapsed(set: ReadonlySet<string>): void {
  try {
    writeGlobal(HOME_PROGRESS_COLLAPSED_KEY, JSON.stringify([...set].sort()));
  } catch (error) {
    // A fold is a convenience; it stays as shown until the next redraw.
    console.warn('[home] 折叠状态没存上', error);
  }
}

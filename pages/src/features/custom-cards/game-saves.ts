// Game saves and their trainer IDs (GAME_ID_STORAGE_KEY), and the derived
// owned-games list (OWNED_GAMES_STORAGE_KEY), rewritten with every change.
// 宝可梦GO has no saves of its own: it uses those of 宝可梦HOME.

import {
  FAVORITE_STORAGE_KEY, GAME_ID_STORAGE_KEY, OWNED_GAMES_STORAGE_KEY, readScopedNoMove, scopedKey, writeAllOrNothing,
  notifyDataChanged,
} from '../../shared/storage';
import {
  GAME_GO, GAME_HOME, LANGUAGES, allowedLanguages, clampHours, clampSaveLabel, compareGames, containsBlockedWord,
  padTrainerId, saveGameOf, trainerIdError,
} from '../../shared/rules';
import { favoritesAfterRemovingGame } from './favorites';

export interface GameSave {
  id: string;
  label: string;
  language: string;
  hours: number;
  createdAt: number;
}

export interface GameEntry {
  ids: GameSave[];
  defaultId: string;
}

export type GameSaves = Record<string, GameEntry>;

export type SaveResult = { ok: true; message: string } | { ok: false; error: string };

export const SAVES_WRITE_FAILED = '训练家 ID 没存上，请检查本机存储后重试';

let saves: GameSaves = {};
let loaded = false;
let now: () => number = () => Date.now();
const listeners = new Set<() => void>();
const usageCounters = new Set<(game: string, id: string) => number>();

/** Tests inject a clock. */
export function configureGameSaves(options: { now?: () => number }): void {
  if (options.now) now = options.now;
}

function normalizeSave(raw: unknown, game: string): GameSave | null {
  if (!raw || typeof raw !== 'object') return null;
  const r = raw as Record<string, unknown>;
  const id = padTrainerId(game, typeof r.id === 'number' ? String(r.id) : r.id);
  if (!id) return null;
  // Any of the nine codes is kept, even one the game does not offer: editing asks for a valid one.
  const language = typeof r.language === 'string' && LANGUAGES.some((l) => l.code === r.language) ? r.language : '';
  return {
    id,
    label: typeof r.label === 'string' ? r.label : '',
    language,
    hours: clampHours(r.hours),
    createdAt: typeof r.createdAt === 'number' && Number.isFinite(r.createdAt) ? r.createdAt : 0,
  };
}

/**
 * Normalises the stored saves: every ID stripped to its digits and padded to
 * its game's width; IDs empty after stripping are dropped, IDs that become
 * equal are merged (the first kept); the default follows a changed ID.
 */
export function normalizeGameSaves(raw: unknown): GameSaves {
  const out: GameSaves = {};
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return out;
  for (const [game, value] of Object.entries(raw as Record<string, unknown>)) {
    if (!value || typeof value !== 'object') continue;
    const entry = value as Record<string, unknown>;
    const list = Array.isArray(entry.ids) ? entry.ids : [];
    const ids: GameSave[] = [];
    for (const item of list) {
      const save = normalizeSave(item, game);
      if (save && !ids.some((s) => s.id === save.id)) ids.push(save);
    }
    if (!ids.length) continue;
    const storedDefault = padTrainerId(game, entry.defaultId);
    const defaultId = ids.some((s) => s.id === storedDefault) ? storedDefault : ids[0].id;
    out[game] = { ids, defaultId };
  }
  return out;
}

/** Every game with a save, plus GO whenever HOME has one. */
export function ownedGamesOf(all: GameSaves): string[] {
  const games = Object.keys(all).filter((g) => all[g].ids.length > 0);
  if (games.includes(GAME_HOME) && !games.includes(GAME_GO)) games.push(GAME_GO);
  return games.sort(compareGames);
}

/** Reads the saves (once; `force` rereads), writing the migrated form back when it changed. */
export function loadGameSaves(force = false): GameSaves {
  if (loaded && !force) return saves;
  const text = readScopedNoMove(GAME_ID_STORAGE_KEY);
  let parsed: unknown = null;
  try {
    parsed = text === null ? null : JSON.parse(text);
  } catch {
    parsed = null;
  }
  saves = normalizeGameSaves(parsed);
  loaded = true;
  const isObject = !!parsed && typeof parsed === 'object' && !Array.isArray(parsed);
  if (isObject && JSON.stringify(saves) !== text) {
    try {
      writeAllOrNothing(entriesFor(saves));
    } catch (error) {
      // Kept in memory; the next change writes it.
      console.warn('[game-ids] 训练家 ID 迁移未能写回', error);
    }
  }
  return saves;
}

/** Forgets the cached saves (on login, logout, restore). */
export function resetGameSaves(): void {
  saves = {};
  loaded = false;
}

function entriesFor(next: GameSaves, extra: { key: string; value: string | null }[] = []): { key: string; value: string | null }[] {
  return [
    { key: scopedKey(GAME_ID_STORAGE_KEY), value: JSON.stringify(next) },
    { key: scopedKey(OWNED_GAMES_STORAGE_KEY), value: JSON.stringify(ownedGamesOf(next)) },
    ...extra,
  ];
}

function commit(next: GameSaves, extra: { key: string; value: string | null }[] = []): boolean {
  try {
    writeAllOrNothing(entriesFor(next, extra));
  } catch {
    return false;
  }
  saves = next;
  notifyDataChanged();
  return true;
}

function clone(all: GameSaves): GameSaves {
  return JSON.parse(JSON.stringify(all)) as GameSaves;
}

function callListeners(): void {
  for (const listener of [...listeners]) {
    try {
      listener();
    } catch (error) {
      console.warn('[game-ids] 训练家 ID 变更回调失败', error);
    }
  }
}

/** Called after every change of the saves (add, edit of the ID, default, removal). */
export function onGameSavesChanged(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Other stores tell how many of their records use a save (the bin counts too). */
export function registerSaveUsageCounter(counter: (game: string, id: string) => number): () => void {
  usageCounters.add(counter);
  return () => usageCounters.delete(counter);
}

export function saveUsageCount(game: string, id: string): number {
  const target = saveGameOf(game);
  let total = 0;
  for (const counter of usageCounters) total += counter(target, id);
  return total;
}

export function listSaves(game: string): GameSave[] {
  return [...(loadGameSaves()[saveGameOf(game)]?.ids ?? [])];
}

export function defaultSaveId(game: string): string {
  return loadGameSaves()[saveGameOf(game)]?.defaultId ?? '';
}

export function isRegisteredId(game: string, id: string): boolean {
  return !!id && listSaves(game).some((s) => s.id === id);
}

export function totalSaveCount(): number {
  return Object.values(loadGameSaves()).reduce((n, e) => n + e.ids.length, 0);
}

export interface SaveInput {
  id: string;
  label: string;
  hours: number | string;
  language: string;
}

function checkInput(game: string, input: SaveInput): string {
  if (!allowedLanguages(game).includes(input.language)) return '请选择语言';
  const idError = trainerIdError(game, input.id);
  if (idError) return idError;
  if (!clampSaveLabel(game, input.label).trim()) return '名称不能为空';
  if (containsBlockedWord(input.label)) return '保存失败：名称包含违规词，请修改后再试';
  return '';
}

export function addSave(game: string, input: SaveInput): SaveResult {
  const target = saveGameOf(game);
  const error = checkInput(target, input);
  if (error) return { ok: false, error };
  const id = padTrainerId(target, input.id);
  const next = clone(loadGameSaves());
  const entry = next[target] ?? { ids: [], defaultId: '' };
  if (entry.ids.some((s) => s.id === id)) return { ok: false, error: '该 ID 已存在' };
  entry.ids.push({ id, label: clampSaveLabel(target, input.label).trim(), language: input.language, hours: clampHours(input.hours), createdAt: now() });
  if (!entry.defaultId) entry.defaultId = id;
  next[target] = entry;
  if (!commit(next)) return { ok: false, error: SAVES_WRITE_FAILED };
  callListeners();
  return { ok: true, message: `已登记训练家 ID #${id}` };
}

export function isSaveLocked(game: string, id: string): boolean {
  return saveUsageCount(game, id) > 0;
}

export function editSave(game: string, oldId: string, input: SaveInput): SaveResult {
  const target = saveGameOf(game);
  const next = clone(loadGameSaves());
  const entry = next[target];
  const index = entry?.ids.findIndex((s) => s.id === oldId) ?? -1;
  if (!entry || index < 0) return { ok: false, error: '这条 ID 已经不在了' };
  const current = entry.ids[index];
  if (isSaveLocked(target, oldId)) {
    entry.ids[index] = { ...current, hours: clampHours(input.hours) };
    if (!commit(next)) return { ok: false, error: SAVES_WRITE_FAILED };
    return { ok: true, message: `已保存训练家 ID #${oldId}` };
  }
  const error = checkInput(target, input);
  if (error) return { ok: false, error };
  const id = padTrainerId(target, input.id);
  if (id !== oldId && entry.ids.some((s) => s.id === id)) return { ok: false, error: '该 ID 已存在' };
  entry.ids[index] = { ...current, id, label: clampSaveLabel(target, input.label).trim(), language: input.language, hours: clampHours(input.hours) };
  if (entry.defaultId === oldId) entry.defaultId = id;
  if (!commit(next)) return { ok: false, error: SAVES_WRITE_FAILED };
  if (id !== oldId) {
    callListeners();
    return { ok: true, message: `已把 #${oldId} 改成 #${id}` };
  }
  return { ok: true, message: `已保存训练家 ID #${id}` };
}

export function setDefaultSave(game: string, id: string): SaveResult {
  const target = saveGameOf(game);
  const next = clone(loadGameSaves());
  const entry = next[target];
  if (!entry || !entry.ids.some((s) => s.id === id)) return { ok: false, error: '这条 ID 已经不在了' };
  entry.defaultId = id;
  if (!commit(next)) return { ok: false, error: SAVES_WRITE_FAILED };
  callListeners();
  return { ok: true, message: `已设为默认：#${id}` };
}

/**
 * Removes a save no card uses. The default passes to the first remaining
 * save; a game left without saves loses its favorite (HOME also GO's), in
 * the same all-or-nothing write. Listeners hear of it like any other change.
 */
export function removeSave(game: string, id: string): SaveResult {
  const target = saveGameOf(game);
  const next = clone(loadGameSaves());
  const entry = next[target];
  if (!entry || !entry.ids.some((s) => s.id === id)) return { ok: false, error: '这条 ID 已经不在了' };
  if (isSaveLocked(target, id)) return { ok: false, error: '需先移除该 ID 绑定的编辑卡，回收站中的卡也需彻底删除' };
  entry.ids = entry.ids.filter((s) => s.id !== id);
  const extra: { key: string; value: string | null }[] = [];
  let favoritesChanged = false;
  if (entry.ids.length) {
    if (entry.defaultId === id) entry.defaultId = entry.ids[0].id;
  } else {
    delete next[target];
    const games = target === GAME_HOME ? [GAME_HOME, GAME_GO] : [target];
    const favorites = favoritesAfterRemovingGame(games);
    if (favorites !== null) {
      extra.push({ key: scopedKey(FAVORITE_STORAGE_KEY), value: favorites });
      favoritesChanged = true;
    }
  }
  if (!commit(next, extra)) return { ok: false, error: '删除失败：训练家 ID 已保留' };
  if (favoritesChanged) window.dispatchEvent(new CustomEvent('carvelle:favorites-changed', { detail: { scope: 'games' } }));
  callListeners();
  return { ok: true, message: `已删除训练家 ID #${id}` };
}

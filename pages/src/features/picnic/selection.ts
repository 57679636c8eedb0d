// The simulator's saved selection (this machine only): players, bread, view,
// common-dish category, details switch and the sandwich on the plate. Read
// with its limits: the view always opens on 常用料理, unknown ingredients are
// dropped and the lists are cut to the players' limits.

import { PICNIC_SELECTION_KEY, readGlobalJson, writeGlobal } from '../../shared/storage';
import { CONDIMENTS_PER_PLAYER, FILLINGS_PER_PLAYER, PicnicData, SandwichFilling } from './engine';
import { COMMON_CATEGORY_IDS, DEFAULT_COMMON_CATEGORY } from './dishes';

export type PicnicMode = 'free' | 'recipes' | 'common' | 'favorites';
export const PICNIC_MODES: readonly PicnicMode[] = ['free', 'recipes', 'common', 'favorites'];
export const OPENING_MODE: PicnicMode = 'common';

export interface PicnicSelection {
  players: number;
  hasBread: boolean;
  mode: PicnicMode;
  commonCategory: string;
  showDetails: boolean;
  fillings: SandwichFilling[];
  condiments: string[];
}

const isRecord = (value: unknown): value is Record<string, unknown> => !!value && typeof value === 'object' && !Array.isArray(value);

export function normalizePicnicSelection(raw: unknown, data: PicnicData, categories: readonly string[] = COMMON_CATEGORY_IDS): PicnicSelection {
  const value = isRecord(raw) ? raw : {};
  const playersRaw = Math.floor(Number(value.players));
  const players = Number.isFinite(playersRaw) ? Math.min(4, Math.max(1, playersRaw)) : 1;
  const fillings: SandwichFilling[] = [];
  for (const entry of Array.isArray(value.fillings) ? value.fillings : []) {
    const item = isRecord(entry) && typeof entry.name === 'string' ? data.fillingByName.get(entry.name) : undefined;
    if (!item) continue;
    const saved = Math.floor(Number((entry as Record<string, unknown>).pieces));
    fillings.push({ name: item.name, pieces: Math.min(item.pieces, Math.max(1, saved || item.pieces)) });
  }
  const condiments: string[] = [];
  for (const entry of Array.isArray(value.condiments) ? value.condiments : []) {
    const name = typeof entry === 'string' ? entry : isRecord(entry) && typeof entry.name === 'string' ? entry.name : '';
    if (data.condimentByName.has(name)) condiments.push(name);
  }
  const category = typeof value.commonCategory === 'string' && categories.includes(value.commonCategory) ? value.commonCategory : DEFAULT_COMMON_CATEGORY;
  return {
    players,
    hasBread: value.hasBread !== false,
    mode: OPENING_MODE,
    commonCategory: category,
    showDetails: value.showDetails === true,
    fillings: fillings.slice(0, FILLINGS_PER_PLAYER * players),
    condiments: condiments.slice(0, CONDIMENTS_PER_PLAYER * players),
  };
}

export function readPicnicSelection(data: PicnicData, categories?: readonly string[]): PicnicSelection {
  return normalizePicnicSelection(readGlobalJson<unknown>(PICNIC_SELECTION_KEY, null), data, categories);
}

/** Saves the selection; a refused write is ignored (the simulator keeps its state in memory). */
export function savePicnicSelection(selection: PicnicSelection): void {
  try {
    writeGlobal(PICNIC_SELECTION_KEY, JSON.stringify({
      players: selection.players,
      hasBread: selection.hasBread,
      mode: selection.mode,
      commonCategory: selection.commonCategory,
      showDetails: selection.showDetails,
      fillings: selection.fillings.map((f) => ({ name: f.name, pieces: f.pieces })),
      condiments: selection.condiments.map((name) => ({ name })),
    }));
  } catch {
    // Convenience only.
  }
}

// The saved selection of the catch calculator (this machine only, not per
// profile): game, Pokédex, HP, status, badges, species caught and three
// boxes. Read with clamps and defaults; a refused write is ignored.

import { CATCH_CALCULATOR_SELECTION_STORAGE_KEY, readGlobalJson, writeGlobal } from '../../shared/storage';
import { DEFAULT_GAME, GameId, STATUS_OPTIONS, Status, isGameId } from './games';

export interface CatchSelection {
  game: GameId;
  regionalDex: string;
  hpPercent: number;
  status: Status;
  badges: number;
  pokedexCaught: number;
  hasCatchingDefault: boolean;
  caughtBefore: boolean;
  waterScene: boolean;
}

export const DEFAULT_SELECTION: Readonly<CatchSelection> = Object.freeze({
  game: DEFAULT_GAME, regionalDex: '', hpPercent: 1, status: 'none', badges: 8, pokedexCaught: 0,
  hasCatchingDefault: false, caughtBefore: false, waterScene: false,
});

/** A whole number clamped into min–max; anything that is not a finite number gives the fallback. */
export function clampInt(value: unknown, min: number, max: number, fallback: number): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  if (!Number.isFinite(n)) return fallback;
  return Math.min(max, Math.max(min, Math.trunc(n)));
}

const STATUSES = new Set<string>(STATUS_OPTIONS.map(([key]) => key));

export function normalizeCatchSelection(raw: unknown): CatchSelection {
  const value = raw && typeof raw === 'object' && !Array.isArray(raw) ? (raw as Record<string, unknown>) : {};
  const d = DEFAULT_SELECTION;
  return {
    game: isGameId(value.game) ? value.game : DEFAULT_GAME,
    regionalDex: typeof value.regionalDex === 'string' ? value.regionalDex : '',
    hpPercent: clampInt(value.hpPercent, 1, 100, d.hpPercent),
    status: typeof value.status === 'string' && STATUSES.has(value.status) ? (value.status as Status) : 'none',
    badges: clampInt(value.badges, 0, 8, d.badges),
    pokedexCaught: clampInt(value.pokedexCaught, 0, 1100, d.pokedexCaught),
    hasCatchingDefault: value.hasCatchingDefault === true,
    caughtBefore: value.caughtBefore === true,
    waterScene: value.waterScene === true,
  };
}

export function readCatchSelection(): CatchSelection {
  return normalizeCatchSelection(readGlobalJson<unknown>(CATCH_CALCULATOR_SELECTION_STORAGE_KEY, null));
}

export function saveCatchSelection(selection: CatchSelection): void {
  try {
    writeGlobal(CATCH_CALCULATOR_SELECTION_STORAGE_KEY, JSON.stringify(normalizeCatchSelection(selection)));
  } catch {
    // The selection is a convenience: the calculator keeps working from its form.
  }
}

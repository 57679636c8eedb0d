// The floating ball's stored records: preferences and the ball's position in
// the page store, the saved main window in the session store. Every member
// falls back to its default when missing or of the wrong type or value.

import {
  FLOATING_BALL_POSITION_KEY,
  FLOATING_BALL_PREFS_KEY,
  readGlobalJson,
  writeGlobal,
} from '../../shared/storage';
import { parseKeyString, type HotkeyPrefs } from './hotkeys';
import { PANEL_SCALES, type BallPosition, type Edge, type Side } from './protocol';

export { clearSavedWindow, normalizeSavedWindow, readSavedWindow, writeSavedWindow, type SavedMainWindow } from './saved-window';

export interface FloatingBallPrefs extends HotkeyPrefs {
  snap: boolean;
  snapDistance: number;
  obsMode: boolean;
  lockPos: boolean;
  idleFade: boolean;
  alwaysOnTop: boolean;
  panelSide: Side;
  menuSide: Side;
  panelScale: number;
  hubMode: string;
}

export const DEFAULT_BALL_PREFS: Readonly<FloatingBallPrefs> = Object.freeze({
  snap: true,
  snapDistance: 24,
  openKey: 'Alt+Shift+Z',
  closeKey: 'Alt+Shift+X',
  quickKeys: true,
  plusKey: 'Alt+Shift+D',
  minusKey: 'Alt+Shift+A',
  prevKey: 'Alt+Shift+W',
  nextKey: 'Alt+Shift+S',
  obsMode: false,
  lockPos: false,
  idleFade: false,
  alwaysOnTop: true,
  panelSide: 'left',
  menuSide: 'right',
  panelScale: 1,
  hubMode: '',
});

export const SNAP_DISTANCES: readonly { value: number; label: string }[] = Object.freeze([
  { value: 16, label: '近' },
  { value: 24, label: '中' },
  { value: 48, label: '远' },
]);

export const KEY_FIELDS = ['openKey', 'closeKey', 'plusKey', 'minusKey', 'prevKey', 'nextKey'] as const;
export type KeyField = (typeof KEY_FIELDS)[number];

const BOOLEAN_FIELDS = ['snap', 'quickKeys', 'obsMode', 'lockPos', 'idleFade', 'alwaysOnTop'] as const;
const HUB_MODE = /^[A-Za-z0-9_]+::[A-Za-z0-9_]+$/;

function side(value: unknown, fallback: Side): Side {
  return value === 'left' || value === 'right' ? value : fallback;
}

export function normalizeBallPrefs(raw: unknown): FloatingBallPrefs {
  const v = (raw && typeof raw === 'object' && !Array.isArray(raw) ? raw : {}) as Record<string, unknown>;
  const out: FloatingBallPrefs = { ...DEFAULT_BALL_PREFS };
  for (const field of BOOLEAN_FIELDS) if (typeof v[field] === 'boolean') out[field] = v[field] as boolean;
  for (const field of KEY_FIELDS) {
    const key = v[field];
    if (key === '') out[field] = '';
    else if (typeof key === 'string' && parseKeyString(key)) out[field] = key;
  }
  if (SNAP_DISTANCES.some((d) => d.value === v.snapDistance)) out.snapDistance = v.snapDistance as number;
  if (PANEL_SCALES.some((s) => s.value === v.panelScale)) out.panelScale = v.panelScale as number;
  out.panelSide = side(v.panelSide, DEFAULT_BALL_PREFS.panelSide);
  out.menuSide = side(v.menuSide, DEFAULT_BALL_PREFS.menuSide);
  if (typeof v.hubMode === 'string' && HUB_MODE.test(v.hubMode)) out.hubMode = v.hubMode;
  return out;
}

const EDGES: readonly Edge[] = ['left', 'right', 'top', 'bottom'];

function finite(v: unknown): v is number {
  return typeof v === 'number' && Number.isFinite(v);
}

export function normalizeBallPosition(raw: unknown): BallPosition | null {
  const v = raw as Partial<BallPosition> | null;
  if (!v || typeof v !== 'object' || !EDGES.includes(v.edge as Edge) || !finite(v.x) || !finite(v.y)) return null;
  return { edge: v.edge as Edge, x: v.x, y: v.y };
}

export function readBallPrefs(): FloatingBallPrefs {
  return normalizeBallPrefs(readGlobalJson<unknown>(FLOATING_BALL_PREFS_KEY, null));
}

/** Stores the preferences; throws when storage refuses (the caller keeps the previous ones). */
export function writeBallPrefs(prefs: FloatingBallPrefs): void {
  writeGlobal(FLOATING_BALL_PREFS_KEY, JSON.stringify(normalizeBallPrefs(prefs)));
}

export function readBallPosition(): BallPosition | null {
  return normalizeBallPosition(readGlobalJson<unknown>(FLOATING_BALL_POSITION_KEY, null));
}

export function writeBallPosition(position: BallPosition): void {
  writeGlobal(FLOATING_BALL_POSITION_KEY, JSON.stringify({ edge: position.edge, x: position.x, y: position.y }));
}

// The main window as it was before the ball entered, kept in the session
// store so that a reload in ball mode can put the window back. Small on
// purpose: start-up asks it whether a reload happened in ball mode.

import { FLOATING_BALL_SESSION_KEY, sessionStore } from '../../shared/storage';

function finite(v: unknown): v is number {
  return typeof v === 'number' && Number.isFinite(v);
}

function parse(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/** The main window as it was before the ball: outer position and size in physical pixels. */
export interface SavedMainWindow {
  fullscreen: boolean;
  maximized: boolean;
  x: number;
  y: number;
  width: number;
  height: number;
  zoom: number;
}

export function normalizeSavedWindow(raw: unknown): SavedMainWindow | null {
  const v = raw as Partial<SavedMainWindow> | null;
  if (!v || typeof v !== 'object') return null;
  if (typeof v.fullscreen !== 'boolean' || typeof v.maximized !== 'boolean') return null;
  if (!finite(v.x) || !finite(v.y) || !finite(v.width) || !finite(v.height) || !finite(v.zoom)) return null;
  if (v.width < 1 || v.height < 1 || v.zoom <= 0 || v.zoom > 10) return null;
  return { fullscreen: v.fullscreen, maximized: v.maximized, x: v.x, y: v.y, width: v.width, height: v.height, zoom: v.zoom };
}

/** The saved main window survives a reload of the page, not a restart. */
export function readSavedWindow(): SavedMainWindow | null {
  try {
    return normalizeSavedWindow(parse(sessionStore()?.getItem(FLOATING_BALL_SESSION_KEY) ?? null));
  } catch {
    return null;
  }
}

export function writeSavedWindow(saved: SavedMainWindow): void {
  sessionStore()?.setItem(FLOATING_BALL_SESSION_KEY, JSON.stringify(saved));
}

export function clearSavedWindow(): void {
  try {
    sessionStore()?.removeItem(FLOATING_BALL_SESSION_KEY);
  } catch (error) {
    console.warn('[ball] 清除保存的窗口状态失败', error);
  }
}

// Counter panels as data: keys, placement, stacking and the active record.
// The panel view draws from here; nothing in this module touches the page.

import { counterPrimaryRow, isNoteRow, type CounterCard } from '../counter';

export interface CounterPanel {
  key: string;
  version: string;
  mode: string;
  target: number;
  pokemonId: number | null;
  slot: number | null;
  activeRowId: string;
  imageMode: string;
  regionKey: string;
  formIndex: number;
  editing: boolean;
  swapRowId: string;
  minimized: boolean;
  x: number;
  y: number;
  z: number;
  openedAt: number;
}

export interface ActivePanelRecord {
  activeKey: string;
  idle: boolean;
}

export const PANEL_Z_BASE = 9001;
export const PANEL_Z_RENUMBER_AT = 9800;
export const PANEL_OFFSET_STEP = 22;
export const PANEL_OFFSET_STEPS = 6;
export const PANEL_EDGE_MIN = 12;

export function panelKeyFor(n: number): string {
  return `mini-${n}`;
}

/** The first non-note row, the row keys act on by default. */
export function defaultActiveRow(card: CounterCard | undefined): string {
  return card?.rows.find((r) => !isNoteRow(r))?.id ?? '';
}

/** Moves the active row through the non-note rows, wrapping. */
export function movedActiveRow(card: CounterCard, current: string, delta: 1 | -1): string {
  const rows = card.rows.filter((r) => !isNoteRow(r));
  if (!rows.length) return '';
  const index = rows.findIndex((r) => r.id === current);
  if (index < 0) return rows[0].id;
  return rows[(index + delta + rows.length) % rows.length].id;
}

/** The active row when it still exists, else the first non-note row. */
export function validActiveRow(card: CounterCard | undefined, current: string): string {
  if (card?.rows.some((r) => r.id === current && !isNoteRow(r))) return current;
  return defaultActiveRow(card);
}

export interface Area {
  width: number;
  height: number;
}

/** Centre of the space above the taskbar, 22 px further per open panel (six steps, then again). */
export function panelPlacement(openCount: number, area: Area, size: Area): { x: number; y: number } {
  const offset = (Math.max(0, openCount) % PANEL_OFFSET_STEPS) * PANEL_OFFSET_STEP;
  const x = Math.round((area.width - size.width) / 2) + offset;
  const y = Math.round((area.height - size.height) / 2) + offset;
  return clampPanelPosition({ x, y }, area, size);
}

export function clampPanelPosition(pos: { x: number; y: number }, area: Area, size: Area): { x: number; y: number } {
  const maxX = Math.max(PANEL_EDGE_MIN, area.width - size.width - PANEL_EDGE_MIN);
  const maxY = Math.max(PANEL_EDGE_MIN, area.height - size.height - PANEL_EDGE_MIN);
  return {
    x: Math.min(Math.max(pos.x, PANEL_EDGE_MIN), maxX),
    y: Math.min(Math.max(pos.y, PANEL_EDGE_MIN), maxY),
  };
}

/**
 * The next stacking level for the panel brought to the front. At the top of
 * the range every panel is renumbered from the base in its current order.
 */
export function bringToFront(panels: readonly Pick<CounterPanel, 'key' | 'z'>[], key: string): Map<string, number> {
  const levels = new Map(panels.map((p) => [p.key, p.z]));
  const top = Math.max(PANEL_Z_BASE - 1, ...panels.filter((p) => p.key !== key).map((p) => p.z));
  if (top + 1 < PANEL_Z_RENUMBER_AT) {
    levels.set(key, top + 1);
    return levels;
  }
  const order = panels.filter((p) => p.key !== key).slice().sort((a, b) => a.z - b.z);
  order.forEach((p, i) => levels.set(p.key, PANEL_Z_BASE + i));
  levels.set(key, PANEL_Z_BASE + order.length);
  return levels;
}

/** After closing the focused panel: the last opened of those left. */
export function focusAfterClose(panels: readonly Pick<CounterPanel, 'key' | 'openedAt' | 'minimized'>[]): string {
  const open = panels.filter((p) => !p.minimized);
  const list = open.length ? open : panels;
  return list.reduce<Pick<CounterPanel, 'key' | 'openedAt'> | null>((best, p) => (!best || p.openedAt > best.openedAt ? p : best), null)?.key ?? '';
}

/** The taskbar entry's texts. */
export function taskbarEntryText(
  panel: Pick<CounterPanel, 'pokemonId' | 'slot' | 'activeRowId'>,
  card: CounterCard | undefined,
  modeLabel: string,
  name: string,
): { name: string; row: string; count: number; title: string } {
  const label = panel.pokemonId === null ? (panel.slot !== null ? `SLOT-${panel.slot}` : '未绑定') : name;
  const row = card?.rows.find((r) => r.id === panel.activeRowId && !isNoteRow(r)) ?? (card ? counterPrimaryRow(card) : null);
  const rowLabel = row && !isNoteRow(row) ? row.label : '';
  const count = row && !isNoteRow(row) ? row.count : 0;
  return { name: label, row: rowLabel, count, title: `已最小化 · 点击弹回 · ${modeLabel}·${label}·${rowLabel} ${count}` };
}

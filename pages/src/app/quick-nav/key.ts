// The ball-shaped quick-navigation key: home, free (dragged) or docked at the
// right edge; its record lives in QUICK_NAV_POS_STORAGE_KEY. Positions are in
// layout pixels: pointer positions and the viewport go through the page zoom.
import { QUICK_NAV_POS_STORAGE_KEY, readGlobalJson, writeGlobal } from '../../shared/storage';
import { layoutPoint, layoutViewport } from '../../shared/page-zoom';

export type KeyMode = 'home' | 'free' | 'docked';

export interface KeyPosition {
  mode: KeyMode;
  x: number;
  y: number;
  dockY: number;
  hidden: boolean;
}

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export const KEY_SIZE = 52;
const INSET = 8;
const DRAG_START_PX = 5;
const DOCK_SNAP_PX = 12;

export function normaliseKeyPosition(value: unknown): KeyPosition {
  const source = value && typeof value === 'object' ? (value as Record<string, unknown>) : {};
  const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const mode: KeyMode = source.mode === 'free' || source.mode === 'docked' ? source.mode : 'home';
  return { mode, x: num(source.x), y: num(source.y), dockY: num(source.dockY), hidden: source.hidden === true };
}

/** The home spot: left of the page-scroll stick when it sits in the lower half, else near the right edge at 62 %. */
export function homeSpot(stick: Rect | null, frame: Rect, windowHeight: number): { x: number; y: number } {
  if (stick && stick.top + stick.height / 2 > windowHeight / 2) {
    return { x: stick.left - 18 - KEY_SIZE, y: stick.top + stick.height / 2 - KEY_SIZE / 2 };
  }
  return { x: frame.left + frame.width - 20 - KEY_SIZE, y: windowHeight * 0.62 - KEY_SIZE / 2 };
}

/** Keeps the key 8 pixels inside the frame. */
export function clampToFrame(point: { x: number; y: number }, frame: Rect): { x: number; y: number } {
  const minX = frame.left + INSET;
  const minY = frame.top + INSET;
  const maxX = frame.left + frame.width - INSET - KEY_SIZE;
  const maxY = frame.top + frame.height - INSET - KEY_SIZE;
  return { x: Math.min(Math.max(point.x, minX), maxX), y: Math.min(Math.max(point.y, minY), maxY) };
}

/** Dropping with the key's right edge within 12 pixels of the frame's right edge docks it. */
export function dropMode(x: number, frame: Rect): KeyMode {
  return frame.left + frame.width - (x + KEY_SIZE) <= DOCK_SNAP_PX + INSET ? 'docked' : 'free';
}

let position: KeyPosition = normaliseKeyPosition(null);

function save(): void {
  try {
    writeGlobal(QUICK_NAV_POS_STORAGE_KEY, JSON.stringify(position));
  } catch (error) {
    console.warn('[quick-nav] 悬浮键位置保存失败', error);
  }
}

function frameRect(): Rect {
  const frame = document.querySelector('.console-frame')?.getBoundingClientRect();
  if (frame) return { left: frame.left, top: frame.top, width: frame.width, height: frame.height };
  const view = layoutViewport();
  return { left: 0, top: 0, width: view.width, height: view.height };
}

function place(): void {
  const key = document.getElementById('quickNavButton');
  if (!key) return;
  const frame = frameRect();
  const stick = document.getElementById('consoleStick')?.getBoundingClientRect() ?? null;
  let spot: { x: number; y: number };
  if (position.mode === 'free') spot = clampToFrame({ x: position.x, y: position.y }, frame);
  else if (position.mode === 'docked') spot = clampToFrame({ x: frame.left + frame.width - INSET - KEY_SIZE, y: position.dockY }, frame);
  else spot = clampToFrame(homeSpot(stick && stick.width ? stick : null, frame, layoutViewport().height), frame);
  key.style.left = `${Math.round(spot.x - frame.left)}px`;
  key.style.top = `${Math.round(spot.y - frame.top)}px`;
  key.style.right = 'auto';
  key.classList.toggle('is-docked', position.mode === 'docked');
  key.title = position.mode === 'docked' ? '点击回到原位' : '快捷导航 · Ctrl+J · 可拖动';
}

export function isKeyAtHome(): boolean {
  return position.mode === 'home';
}

export function returnKeyHome(): void {
  position = { ...position, mode: 'home' };
  save();
  place();
}

export function bindQuickNavKey(onClick: () => void): void {
  const key = document.getElementById('quickNavButton');
  if (!key) return;
  position = normaliseKeyPosition(readGlobalJson<unknown>(QUICK_NAV_POS_STORAGE_KEY, null));
  place();
  window.addEventListener('resize', place);
  let start: { x: number; y: number; left: number; top: number } | null = null;
  let dragging = false;
  key.addEventListener('pointerdown', (event) => {
    const rect = key.getBoundingClientRect();
    const point = layoutPoint(event);
    start = { ...point, left: rect.left, top: rect.top };
    dragging = false;
    key.setPointerCapture?.(event.pointerId);
  });
  key.addEventListener('pointermove', (event) => {
    if (!start) return;
    const point = layoutPoint(event);
    const dx = point.x - start.x;
    const dy = point.y - start.y;
    if (!dragging && Math.hypot(dx, dy) < DRAG_START_PX) return;
    dragging = true;
    const frame = frameRect();
    const spot = clampToFrame({ x: start.left + dx, y: start.top + dy }, frame);
    key.style.left = `${Math.round(spot.x - frame.left)}px`;
    key.style.top = `${Math.round(spot.y - frame.top)}px`;
  });
  key.addEventListener('pointerup', (event) => {
    if (!start) return;
    const was = start;
    start = null;
    if (!dragging) return;
    const frame = frameRect();
    const point = layoutPoint(event);
    const spot = clampToFrame({ x: was.left + point.x - was.x, y: was.top + point.y - was.y }, frame);
    const mode = dropMode(spot.x, frame);
    position = mode === 'docked' ? { ...position, mode, dockY: spot.y } : { ...position, mode, x: spot.x, y: spot.y };
    save();
    place();
  });
  key.addEventListener('click', (event) => {
    if (dragging) {
      dragging = false;
      event.preventDefault();
      return;
    }
    if (position.mode === 'docked') {
      returnKeyHome();
      return;
    }
    onClick();
  });
}

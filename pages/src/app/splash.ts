// The start-up splash: full, short or off; a progress stage line; a noise canvas;
// closes after the first screen's images are in, on a click or key, or after 20 s.
import type { SplashMode } from '../shared/state/ui-prefs';
import { decorativeMotionOff } from './motion';

export const SPLASH_SAFETY_MS = 20000;
const FONT_WAIT_MS = 2500;
const IMAGE_PHASE_MS = 8000;
const IMAGE_ROUNDS_MAX = 4;
const LEAVE_MS = 400;
/** Each part of the static changes about every 70 ms: one band of NOISE_BANDS a frame. */
const NOISE_BAND_STEP_MS = 15;
/** A frame later than two at 60 Hz: the page or the machine is busy. */
const NOISE_LATE_FRAME_MS = 34;

interface SplashState {
  element: HTMLElement | null;
  mode: SplashMode;
  startedAt: number;
  shown: number;
  closed: boolean;
  ready: boolean;
  noiseStop: (() => void) | null;
}

const state: SplashState = {
  element: null,
  mode: 'full',
  startedAt: 0,
  shown: 0,
  closed: true,
  ready: false,
  noiseStop: null,
};

/** The shown fraction: never decreasing, never above 1, three decimals. */
export function nextSplashFraction(shown: number, requested: number): number {
  const target = Math.min(1, Math.max(shown, Number.isFinite(requested) ? requested : shown));
  return Math.round(target * 1000) / 1000;
}

export function setSplashStage(text: string, fraction: number): void {
  const element = state.element;
  if (!element || state.closed) return;
  const label = element.querySelector<HTMLElement>('[data-splash-text]');
  if (label) label.textContent = text;
  state.shown = nextSplashFraction(state.shown, fraction);
  element.style.setProperty('--p', state.shown.toFixed(3));
}

export function isSplashOpen(): boolean {
  return !state.closed;
}

export function closeSplash(): void {
  if (state.closed) return;
  state.closed = true;
  state.noiseStop?.();
  const element = state.element;
  document.removeEventListener('keydown', onSkipKey, true);
  if (element) {
    element.classList.add('is-leaving');
    setTimeout(() => element.remove(), LEAVE_MS);
  }
  document.documentElement.removeAttribute('data-splash');
  document.dispatchEvent(new CustomEvent('carvelle:splash-closed'));
}

function onSkipKey(event: KeyboardEvent): void {
  if (state.closed) return;
  if (event.key === 'Escape' || event.key === 'Enter' || event.key === ' ') {
    event.preventDefault();
    event.stopPropagation();
    closeSplash();
  }
}

// ---- noise ----------------------------------------------------------------------

interface NoiseRandom {
  (): number;
}

const NOISE_CELL = 6;

/** A bright band of static across the window: its first row, its height in rows and its alpha (0–255). */
export interface NoiseGlow {
  start: number;
  rows: number;
  alpha: number;
}

/** Now and then (18 %) a bright band of 2–7 rows somewhere among `rows`. */
export function pickNoiseGlow(rows: number, random: NoiseRandom = Math.random): NoiseGlow | null {
  if (random() >= 0.18) return null;
  const bandRows = 2 + Math.floor(random() * 6);
  return { start: Math.floor(random() * Math.max(1, rows - bandRows)), rows: bandRows, alpha: 110 + Math.floor(random() * 146) };
}

/** Rows [fromRow, toRow) of the static, cells of 6 × 6 pixels: a burst raises density, the glow brightens its rows. */
export function drawNoiseRows(
  ctx: CanvasRenderingContext2D,
  cols: number,
  fromRow: number,
  toRow: number,
  burst: boolean,
  glow: NoiseGlow | null,
  random: NoiseRandom = Math.random,
): void {
  const cell = NOISE_CELL;
  ctx.clearRect(0, fromRow * cell, cols * cell, (toRow - fromRow) * cell);
  const chance = burst ? 0.55 : 0.3;
  const alpha = burst ? 150 : 26;
  ctx.fillStyle = `rgba(255,255,255,${(alpha / 255).toFixed(3)})`;
  for (let y = fromRow; y < toRow; y += 1) {
    for (let x = 0; x < cols; x += 1) {
      if (random() < chance) ctx.fillRect(x * cell, y * cell, cell, cell);
    }
  }
  if (!glow) return;
  ctx.fillStyle = `rgba(255,255,255,${(glow.alpha / 255).toFixed(3)})`;
  for (let y = Math.max(fromRow, glow.start); y < Math.min(toRow, glow.start + glow.rows); y += 1) {
    for (let x = 0; x < cols; x += 1) {
      if (random() < 0.7) ctx.fillRect(x * cell, y * cell, cell, cell);
    }
  }
}

function noiseGrid(width: number, height: number): { cols: number; rows: number } {
  return { cols: Math.max(8, Math.ceil(width / NOISE_CELL)), rows: Math.max(8, Math.ceil(height / NOISE_CELL)) };
}

/** One frame of static over the whole canvas. */
export function drawNoiseFrame(ctx: CanvasRenderingContext2D, width: number, height: number, burst: boolean, random: NoiseRandom = Math.random): void {
  const { cols, rows } = noiseGrid(width, height);
  drawNoiseRows(ctx, cols, 0, rows, burst, pickNoiseGlow(rows, random), random);
}

/**
 * The static is redrawn in NOISE_BANDS horizontal bands, one band a step, so
 * that each part of it still changes about every 70 ms while no single
 * frame redraws the whole window (under software rendering one such frame takes
 * about 100 ms). Rows [from, to) of the band `band` of `rows`.
 */
export const NOISE_BANDS = 4;

export function noiseBandRows(band: number, rows: number): { from: number; to: number } {
  const size = Math.ceil(rows / NOISE_BANDS);
  return { from: Math.min(rows, band * size), to: Math.min(rows, (band + 1) * size) };
}

/**
 * Whether the noise takes its next step (one band) in the frame at `time` (the
 * last step at `lastStep`, the previous frame at `previousFrame`). The noise
 * waits while the page is busy (the previous frame came late) and while the
 * window is paused in the background: it never competes with real work.
 */
export function noiseStepDue(time: number, lastStep: number, previousFrame: number, paused: boolean): boolean {
  const late = previousFrame > 0 && time - previousFrame > NOISE_LATE_FRAME_MS;
  return time - lastStep >= NOISE_BAND_STEP_MS && !late && !paused;
}

function startNoise(canvas: HTMLCanvasElement, once: boolean): () => void {
  const ctx = canvas.getContext('2d');
  if (!ctx) return () => {};
  const resize = () => {
    canvas.width = Math.max(48, canvas.clientWidth || 320);
    canvas.height = Math.max(48, canvas.clientHeight || 240);
  };
  resize();
  drawNoiseFrame(ctx, canvas.width, canvas.height, false);
  if (once) return () => {};
  let stopped = false;
  let last = 0;
  let previous = 0;
  let band = 0;
  let burst = false;
  let glow: NoiseGlow | null = null;
  let burstUntil = 0;
  let nextBurst = performance.now() + 1800 + Math.random() * 2200;
  const root = document.documentElement;
  const frame = (time: number) => {
    if (stopped) return;
    const due = noiseStepDue(time, last, previous, root.getAttribute('data-motion-state') === 'paused');
    previous = time;
    if (due) {
      last = time;
      if (band === 0) {
        // A new round over the bands: the burst and the glow are chosen; a canvas
        // that follows a new window size is cleared, so it is drawn whole once.
        if (canvas.width !== canvas.clientWidth && canvas.clientWidth > 0) {
          resize();
          drawNoiseFrame(ctx, canvas.width, canvas.height, false);
        }
        if (!state.ready && time >= nextBurst) {
          burstUntil = time + 150 + Math.random() * 150;
          nextBurst = time + 2200 + Math.random() * 3000;
        }
        burst = !state.ready && time < burstUntil;
        glow = pickNoiseGlow(noiseGrid(canvas.width, canvas.height).rows);
      }
      const { cols, rows } = noiseGrid(canvas.width, canvas.height);
      const { from, to } = noiseBandRows(band, rows);
      drawNoiseRows(ctx, cols, from, to, burst, glow);
      band = (band + 1) % NOISE_BANDS;
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  return () => {
    stopped = true;
  };
}

// ---- lifecycle ------------------------------------------------------------------

/** Shows the splash in its mode (off removes it at once). */
export function initSplash(mode: SplashMode, startedAt: number = performance.now()): void {
  const element = document.getElementById('appSplash');
  state.element = element;
  state.mode = mode;
  state.startedAt = startedAt;
  state.shown = 0;
  state.ready = false;
  if (!element) {
    state.closed = true;
    return;
  }
  if (mode === 'off') {
    state.closed = true;
    element.remove();
    document.documentElement.removeAttribute('data-splash');
    return;
  }
  state.closed = false;
  document.documentElement.setAttribute('data-splash', 'on');
  element.classList.toggle('is-calm', mode === 'short');
  element.addEventListener('click', () => closeSplash());
  document.addEventListener('keydown', onSkipKey, true);
  const canvas = element.querySelector<HTMLCanvasElement>('canvas.splash-noise');
  if (canvas) state.noiseStop = startNoise(canvas, mode === 'short' || decorativeMotionOff());
  const remaining = SPLASH_SAFETY_MS - (performance.now() - startedAt);
  setTimeout(() => closeSplash(), Math.max(0, remaining));
}

function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** The next animation frame, or 50 ms when frames are throttled (a window in the background). */
function nextFrame(): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, 50);
    requestAnimationFrame(() => {
      clearTimeout(timer);
      resolve();
    });
  });
}

function isVisibleImage(img: HTMLImageElement): boolean {
  if (!img.currentSrc && !img.getAttribute('src')) return false;
  if (img.closest('#appSplash, #loginOverlay, [hidden]')) return false;
  const rect = img.getBoundingClientRect();
  if (rect.width <= 0 || rect.height <= 0) return false;
  return rect.bottom > 0 && rect.right > 0 && rect.top < window.innerHeight && rect.left < window.innerWidth;
}

function imageSettled(img: HTMLImageElement): Promise<void> {
  if (img.complete) return img.decode ? img.decode().catch(() => undefined) : Promise.resolve();
  return new Promise<void>((resolve) => {
    const done = () => resolve();
    img.addEventListener('load', done, { once: true });
    img.addEventListener('error', done, { once: true });
  }).then(() => (img.decode ? img.decode().catch(() => undefined) : undefined));
}

async function loadFirstScreenImages(): Promise<void> {
  const deadline = performance.now() + IMAGE_PHASE_MS;
  const counted = new Set<HTMLImageElement>();
  let loaded = 0;
  for (let round = 0; round < IMAGE_ROUNDS_MAX; round += 1) {
    await nextFrame();
    const fresh = Array.from(document.images).filter((img) => !counted.has(img) && isVisibleImage(img));
    if (!fresh.length) return;
    fresh.forEach((img) => counted.add(img));
    const total = counted.size;
    const waits = fresh.map((img) => imageSettled(img).then(() => {
      loaded += 1;
      setSplashStage(`载入图片 ${loaded} / ${total}`, 0.6 + (0.38 * loaded) / total);
    }));
    const left = deadline - performance.now();
    if (left <= 0) return;
    const timedOut = await Promise.race([Promise.all(waits).then(() => false), delay(left).then(() => true)]);
    if (timedOut) return;
  }
}

/** Waits for fonts and first-screen images, shows "准备就绪" and closes the splash. */
export async function finishSplash(): Promise<void> {
  if (state.closed) return;
  try {
    const fonts = (document as Document & { fonts?: FontFaceSet }).fonts;
    if (fonts?.ready) await Promise.race([fonts.ready, delay(FONT_WAIT_MS)]);
    await loadFirstScreenImages();
  } catch (error) {
    console.warn('[splash] 等待首屏资源失败', error);
  }
  state.ready = true;
  setSplashStage('准备就绪', 1);
  if (state.closed) return;
  if (state.mode === 'short') {
    closeSplash();
    return;
  }
  state.element?.classList.add('is-done');
  const sinceStart = performance.now() - state.startedAt;
  await delay(Math.max(400, 700 - sinceStart));
  await delay(150);
  closeSplash();
}

// Layout resolution choices, the automatic zoom target, the automatic font and the
// sizes of the login window and of a windowed layout. Pure arithmetic on monitor
// sizes in physical pixels and the system scale factor.

export interface Size {
  width: number;
  height: number;
}

export interface Rect extends Size {
  x: number;
  y: number;
}

export const DESIGN_SIZE: Size = { width: 1536, height: 864 };
export const MIN_LAYOUT: Size = { width: 1060, height: 620 };
export const ZOOM_MIN = 0.72;
export const ZOOM_MAX = 2.5;
export const PIXEL_SCALES = [1, 1.25, 2, 3] as const;
const PIXEL_RATIO_MIN = 0.85;
const PIXEL_RATIO_MAX = 1.2;
const ASPECT_TOLERANCE = 0.02;
const FALLBACK_FRACTIONS = [0.8, 2 / 3, 0.5];
export const LOGIN_WINDOW_SIZE: Size = { width: 1044, height: 610 };
/** Narrow windows zoom the document out below this CSS width. */
export const NARROW_BASE_WIDTH = 1060;

export const PRESET_RESOLUTIONS: readonly Size[] = [
  [3840, 2160], [2560, 1440], [1920, 1080], [1600, 900], [1366, 768], [1280, 720], [3840, 2400], [2560, 1600],
  [1920, 1200], [1680, 1050], [1440, 900], [1280, 800], [2560, 1080], [3440, 1440], [1280, 1024], [1024, 768],
].map(([width, height]) => ({ width, height }));

export interface ResolutionChoice {
  key: string;
  label: string;
  /** Target layout size; the web-view zoom is monitor width / target width. */
  target: Size;
}

export interface PixelCandidate {
  scale: number;
  ratio: number;
  target: Size;
  /** The layout in CSS pixels: the monitor divided by the scale. */
  layout: Size;
}

const times = (s: Size): string => `${s.width} × ${s.height}`;
export const scaleLabel = (s: number): string => `${s} 倍`;

/** Integer-like device scales at which the pixel font stays sharp, best fit first. */
export function pixelCandidates(monitor: Size, factor: number): PixelCandidate[] {
  const out: PixelCandidate[] = [];
  for (const scale of PIXEL_SCALES) {
    const w = monitor.width / scale;
    const h = monitor.height / scale;
    if (w < MIN_LAYOUT.width || h < MIN_LAYOUT.height) continue;
    const ratio = Math.min(w / DESIGN_SIZE.width, h / DESIGN_SIZE.height);
    if (ratio < PIXEL_RATIO_MIN || ratio > PIXEL_RATIO_MAX) continue;
    out.push({
      scale,
      ratio,
      target: { width: Math.round((monitor.width * factor) / scale), height: Math.round((monitor.height * factor) / scale) },
      layout: { width: Math.round(w), height: Math.round(h) },
    });
  }
  return out.sort((a, b) => Math.abs(Math.log(a.ratio)) - Math.abs(Math.log(b.ratio)));
}

/** The zoom that fits the design size on the monitor, as a target layout size. */
export function automaticTarget(monitor: Size, factor: number, pixelFont: boolean): Size {
  const lw = monitor.width / factor;
  const lh = monitor.height / factor;
  let a = Math.min(lw / DESIGN_SIZE.width, lh / DESIGN_SIZE.height);
  a = Math.min(Math.max(a, ZOOM_MIN), ZOOM_MAX);
  a = Math.min(a, lw / MIN_LAYOUT.width, lh / MIN_LAYOUT.height);
  const step = pixelFont ? 20 : 100;
  a = Math.floor(a * step + 1e-6) / step;
  if (Math.abs(a - 1) < 0.001) return { ...monitor };
  return { width: Math.round(monitor.width / a), height: Math.round(monitor.height / a) };
}

const even = (x: number): number => Math.round(x / 2) * 2;

/** The choices of the resolution menu: pixel scales with the pixel font, else auto, native and presets. */
export function resolutionChoices(monitor: Size, factor: number, pixelFont: boolean): ResolutionChoice[] {
  const candidates = pixelCandidates(monitor, factor);
  if (pixelFont && candidates.length > 0) {
    return candidates.map((c, i) => ({
      key: i === 0 ? 'auto' : `px${c.scale}`,
      label: i === 0 ? `自动适应（推荐 · ${scaleLabel(c.scale)} 清晰）` : `${scaleLabel(c.scale)}整数缩放（排版 ${times(c.layout)}）`,
      target: c.target,
    }));
  }
  const fits = (s: Size): boolean => s.width / factor >= MIN_LAYOUT.width && s.height / factor >= MIN_LAYOUT.height;
  const aspect = monitor.width / monitor.height;
  const presets = PRESET_RESOLUTIONS.filter((p) => p.width < monitor.width && p.height <= monitor.height && fits(p)
    && Math.abs(p.width / p.height - aspect) / aspect <= ASPECT_TOLERANCE).map((p) => ({ ...p }));
  if (presets.length < 2) {
    for (const f of FALLBACK_FRACTIONS) {
      const s = { width: even(monitor.width * f), height: even(monitor.height * f) };
      if (fits(s) && !presets.some((p) => p.width === s.width) && s.width !== monitor.width) presets.push(s);
    }
  }
  presets.sort((a, b) => b.width - a.width);
  return [
    { key: 'auto', label: '自动适应（推荐）', target: automaticTarget(monitor, factor, pixelFont) },
    { key: `${monitor.width}x${monitor.height}`, label: `${times(monitor)}（原生，不缩放）`, target: { ...monitor } },
    ...presets.map((p) => ({ key: `${p.width}x${p.height}`, label: times(p), target: p })),
  ];
}

/** The stored key's choice, or the first one for an unknown key. */
export function chooseResolution(choices: readonly ResolutionChoice[], storedKey: string | null): ResolutionChoice {
  return choices.find((c) => c.key === (storedKey || 'auto')) ?? choices[0];
}

/** "pixel" when the monitor allows a sharp integer-like scale, else "normal". */
export function automaticFont(monitor: Size, factor: number): 'pixel' | 'normal' {
  return pixelCandidates(monitor, factor).length > 0 ? 'pixel' : 'normal';
}

/**
 * The hint under the font row; null hides it. `fontStyle` is the user's choice:
 * "auto" (no choice), "pixel" or "normal".
 */
export function fontAutoHint(monitor: Size, factor: number, fontStyle: 'auto' | 'pixel' | 'normal'): string | null {
  const screen = `${monitor.width}×${monitor.height}，系统缩放 ${Math.round(factor * 100)}%`;
  const candidates = pixelCandidates(monitor, factor);
  if (candidates.length > 0 && fontStyle === 'auto') {
    return `已检测：本机屏幕（${screen}）适合像素字体，使用 ${scaleLabel(candidates[0].scale)}缩放，字边清晰。`;
  }
  if (candidates.length === 0 && fontStyle === 'auto') {
    return `已检测：本机屏幕（${screen}）凑不出清晰的整数倍缩放，已自动使用普通字体（可随分辨率连续缩放）。`;
  }
  if (candidates.length === 0 && fontStyle === 'pixel') {
    return `提示：本机屏幕（${screen}）凑不出清晰的整数倍缩放，像素字体可能略糊；选「自动」会换成普通字体。`;
  }
  return null;
}

/** The web-view zoom that shows the target layout on the monitor. */
export function zoomForTarget(monitor: Size, target: Size): number {
  return monitor.width / target.width;
}

/** Scale of the login window on a monitor, and its inner size in logical pixels. */
export function loginWindowLayout(monitor: Size, factor: number): { scale: number; size: Size } {
  const scale = Math.min(
    1,
    ((monitor.width / factor) * 0.94) / LOGIN_WINDOW_SIZE.width,
    ((monitor.height / factor) * 0.9) / LOGIN_WINDOW_SIZE.height,
  );
  return { scale, size: { width: Math.round(LOGIN_WINDOW_SIZE.width * scale), height: Math.round(LOGIN_WINDOW_SIZE.height * scale) } };
}

/** A target layout fitted into the work area minus the window frame, with the zoom that keeps the layout. */
export function fitWindowed(target: Size, work: Size, frame: Size): { size: Size; zoom: number } {
  const u = Math.min(1, (work.width - frame.width) / target.width, (work.height - frame.height) / target.height);
  const size = { width: Math.round(target.width * u), height: Math.round(target.height * u) };
  return { size, zoom: size.width / target.width };
}

/** A rectangle of the given size centred in an area. */
export function centreIn(area: Rect, size: Size): Rect {
  return {
    x: Math.round(area.x + (area.width - size.width) / 2),
    y: Math.round(area.y + (area.height - size.height) / 2),
    width: size.width,
    height: size.height,
  };
}

/**
 * A window rectangle moved (never resized) so that it lies inside an area, as far
 * as it fits: a window larger than the area keeps the area's top-left corner.
 */
export function keepInside(area: Rect, rect: Rect): Rect {
  const fit = (start: number, length: number, areaStart: number, areaLength: number) =>
    Math.round(Math.max(areaStart, Math.min(start, areaStart + areaLength - length)));
  return { x: fit(rect.x, rect.width, area.x, area.width), y: fit(rect.y, rect.height, area.y, area.height), width: rect.width, height: rect.height };
}

/** Document zoom of a narrow window: below 1 only when the window is narrower than the layout's minimum. */
export function narrowWindowZoom(innerCssWidth: number, loginOrBall: boolean): number {
  if (loginOrBall || !(innerCssWidth > 0)) return 1;
  return Math.min(1, innerCssWidth / NARROW_BASE_WIDTH);
}

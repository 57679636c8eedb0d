// Geometry of the luck chart: x the multiple of the expected encounters
// (clamped to 4), y the percentile; the curve 1 − e^(−x) and one dot per hunt.

export const CHART_WIDTH = 640;
export const CHART_HEIGHT = 260;
export const CHART_MARGIN = { left: 44, top: 12, right: 14, bottom: 34 } as const;
export const CHART_X_MAX = 4;
export const CHART_CURVE_POINTS = 81;
export const CHART_GRID = [0, 0.5, 0.9, 1] as const;

const innerWidth = CHART_WIDTH - CHART_MARGIN.left - CHART_MARGIN.right;
const innerHeight = CHART_HEIGHT - CHART_MARGIN.top - CHART_MARGIN.bottom;

export function chartX(multiple: number): number {
  const m = Math.min(Math.max(Number.isFinite(multiple) ? multiple : 0, 0), CHART_X_MAX);
  return CHART_MARGIN.left + (m / CHART_X_MAX) * innerWidth;
}

export function chartY(percentile: number): number {
  const p = Math.min(Math.max(Number.isFinite(percentile) ? percentile : 0, 0), 1);
  return CHART_MARGIN.top + (1 - p) * innerHeight;
}

function round(n: number): number {
  return Math.round(n * 100) / 100;
}

/** The curve's path: 81 points from 0× to 4×. */
export function curvePath(): string {
  const parts: string[] = [];
  for (let i = 0; i < CHART_CURVE_POINTS; i += 1) {
    const x = (i / (CHART_CURVE_POINTS - 1)) * CHART_X_MAX;
    parts.push(`${i ? 'L' : 'M'}${round(chartX(x))},${round(chartY(1 - Math.exp(-x)))}`);
  }
  return parts.join(' ');
}

export function xTicks(): { x: number; label: string }[] {
  return [0, 1, 2, 3, 4].map((m) => ({ x: round(chartX(m)), label: m === CHART_X_MAX ? `${m}×+` : `${m}×` }));
}

export function yGrid(): { y: number; label: string }[] {
  return CHART_GRID.map((p) => ({ y: round(chartY(p)), label: `${Math.round(p * 100)}%` }));
}

export function dotPosition(multiple: number, percentile: number): { cx: number; cy: number } {
  return { cx: round(chartX(multiple)), cy: round(chartY(percentile)) };
}

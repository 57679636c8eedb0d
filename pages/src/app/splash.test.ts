import { NOISE_BANDS, drawNoiseRows, noiseBandRows, noiseStepDue } from './splash';

describe('the splash noise', () => {
  it.each([
    ['a frame on time, one frame after the last step', 1000, 983, 984, false, true],
    ['too soon after the last step', 1000, 992, 984, false, false],
    ['the first frame', 1000, 0, 0, false, true],
    ['a frame that came late: the page is busy', 1000, 900, 940, false, false],
    ['the window paused in the background', 1000, 900, 984, true, false],
  ])('takes a step: %s', (_case, time, lastStep, previousFrame, paused, due) => {
    expect(noiseStepDue(time, lastStep, previousFrame, paused)).toBe(due);
  });

  it.each([[8], [117], [180], [3]])('redraws every one of %i rows in exactly one band per round', (rows) => {
    const covered: number[] = [];
    for (let band = 0; band < NOISE_BANDS; band += 1) {
      const { from, to } = noiseBandRows(band, rows);
      for (let y = from; y < to; y += 1) covered.push(y);
    }
    expect(covered).toEqual(Array.from({ length: rows }, (_, y) => y));
  });

  it('draws only inside its band, the glow only where it crosses the band', () => {
    const calls: Array<[string, number, number, number, number]> = [];
    const ctx = {
      fillStyle: '',
      clearRect: (x: number, y: number, w: number, h: number) => calls.push(['clear', x, y, w, h]),
      fillRect: (x: number, y: number, w: number, h: number) => calls.push(['fill', x, y, w, h]),
    } as unknown as CanvasRenderingContext2D;
    drawNoiseRows(ctx, 10, 4, 8, false, { start: 6, rows: 5, alpha: 200 }, () => 0);
    expect(calls[0]).toEqual(['clear', 0, 24, 60, 24]);
    const rows = new Set(calls.slice(1).map(([, , y]) => y / 6));
    expect([...rows].sort((a, b) => a - b)).toEqual([4, 5, 6, 7]);
    // Rows 6 and 7 get the glow on top of the static: 10 cells each, twice.
    expect(calls.filter(([kind, , y]) => kind === 'fill' && y === 36)).toHaveLength(20);
  });
});

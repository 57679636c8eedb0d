import { framesSince, holdSpeed, padDirection, stickVelocity } from '../../src/app/pixel-cursor';
import { nearestCardIndex, type Box } from '../../src/app/card-focus';
import { BusyTracker } from '../../src/app/busy';
import { clampToFrame, dropMode, homeSpot, normaliseKeyPosition } from '../../src/app/quick-nav/key';

describe('virtual cursor speed', () => {
  it.each([[0, 3], [350, 9.5], [700, 16], [5000, 16]])('after %i ms held moves %f px per frame', (ms, px) => {
    expect(holdSpeed(ms)).toBeCloseTo(px);
  });
  it('counts a long gap as at most three frames', () => {
    expect(framesSince(1000 / 60)).toBeCloseTo(1);
    expect(framesSince(500)).toBe(3);
  });
  it.each([[14, 0, 18, 0], [7, -0.4, 9, 0], [30, -30, 18, -18], [0.5, 0.6, 0, 18 * 0.6 / 14]])('stick %f,%f', (dx, dy, vx, vy) => {
    const v = stickVelocity(dx, dy);
    expect(v.x).toBeCloseTo(vx);
    expect(v.y).toBeCloseTo(vy);
  });
  const pad = { left: 0, top: 0, width: 100, height: 100 };
  it.each([[50, 50, 'center'], [60, 40, 'center'], [50, 5, 'up'], [95, 60, 'right'], [20, 70, 'left'], [45, 99, 'down']] as const)('pad at %i,%i is %s', (x, y, dir) => {
    expect(padDirection(pad, x, y)).toBe(dir);
  });
});

describe('card focus', () => {
  const card = (left: number, top: number): Box => ({ left, top, width: 100, height: 140 });
  const grid = [card(0, 0), card(110, 0), card(220, 0), card(0, 150), card(110, 150), card(220, 150)];
  it.each([
    [0, 'right', 1], [1, 'down', 4], [4, 'up', 1], [2, 'right', -1], [3, 'left', -1], [2, 'down', 5], [5, 'left', 4],
  ] as const)('from %i going %s lands on %i', (from, dir, to) => {
    const others = grid.filter((_, i) => i !== from);
    const index = nearestCardIndex(grid[from], others, dir);
    expect(index < 0 ? -1 : grid.indexOf(others[index])).toBe(to);
  });
  it('prefers a card straight ahead over a nearer one far to the side', () => {
    const from = card(0, 0);
    expect(nearestCardIndex(from, [card(120, 200), card(300, 0)], 'right')).toBe(1);
  });
});

describe('busy indicator timing', () => {
  function setUp() {
    let now = 0;
    const timers: { at: number; fn: () => void; id: number }[] = [];
    let id = 0;
    const events: string[] = [];
    const tracker = new BusyTracker(
      { now: () => now, setTimeout: (fn, ms) => { timers.push({ at: now + ms, fn, id: ++id }); return id; }, clearTimeout: (h) => { const i = timers.findIndex((t) => t.id === h); if (i >= 0) timers.splice(i, 1); } },
      { show: () => events.push(`show@${now}`), hide: () => events.push(`hide@${now}`) },
    );
    const advance = (ms: number) => {
      const end = now + ms;
      for (;;) {
        const next = timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at)[0];
        if (!next) break;
        timers.splice(timers.indexOf(next), 1);
        now = next.at;
        next.fn();
      }
      now = end;
    };
    return { tracker, events, advance };
  }

  it('shows after 120 ms and stays at least 320 ms', () => {
    const { tracker, events, advance } = setUp();
    const token = {};
    tracker.click(null);
    tracker.begin(token);
    advance(120);
    advance(30);
    tracker.end(token);
    advance(1000);
    expect(events).toEqual(['show@120', 'hide@440']);
  });

  it('never shows for work that ends within 120 ms', () => {
    const { tracker, events, advance } = setUp();
    const token = {};
    tracker.begin(token);
    advance(100);
    tracker.end(token);
    advance(1000);
    expect(events).toEqual([]);
  });

  it('hides after 12 s regardless', () => {
    const { tracker, events, advance } = setUp();
    tracker.begin({});
    advance(20000);
    expect(events).toEqual(['show@120', 'hide@12120']);
  });

  it('counts only work started within a second of a click', () => {
    const { tracker, advance } = setUp();
    tracker.click(null);
    advance(999);
    expect(tracker.recentClick()).toBe(true);
    advance(1);
    expect(tracker.recentClick()).toBe(false);
  });
});

describe('quick navigation key', () => {
  const frame = { left: 8, top: 8, width: 1000, height: 700 };
  it('sits left of a low stick, else near the right edge at 62 %', () => {
    expect(homeSpot({ left: 900, top: 640, width: 54, height: 54 }, frame, 716)).toEqual({ x: 900 - 18 - 52, y: 667 - 26 });
    expect(homeSpot(null, frame, 716)).toEqual({ x: 8 + 1000 - 20 - 52, y: 716 * 0.62 - 26 });
  });
  it('stays 8 px inside the frame and docks near the right edge', () => {
    expect(clampToFrame({ x: -50, y: 5000 }, frame)).toEqual({ x: 16, y: 8 + 700 - 8 - 52 });
    expect(dropMode(1008 - 8 - 52 - 12, frame)).toBe('docked');
    expect(dropMode(800, frame)).toBe('free');
  });
  it('reads a malformed record as home', () => {
    expect(normaliseKeyPosition('x')).toEqual({ mode: 'home', x: 0, y: 0, dockY: 0, hidden: false });
    expect(normaliseKeyPosition({ mode: 'docked', dockY: 300 })).toMatchObject({ mode: 'docked', dockY: 300 });
  });
});

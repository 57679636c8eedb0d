import { CLOAK_FAILED_ERROR, TransitionQueue, waitForViewport, type ViewportPorts } from './transitions';

function fakeWindow() {
  const log: string[] = [];
  const state = { cloaked: false, failCloak: false };
  const queue = new TransitionQueue({
    async setCloaked(cloaked) {
      if (cloaked && state.failCloak) throw new Error('DWM cloak failed');
      state.cloaked = cloaked;
      log.push(cloaked ? 'cloak' : 'uncloak');
    },
    async waitForViewport() {
      log.push('viewport');
      return true;
    },
    warn: (message) => log.push(`warn ${message}`),
  });
  return { log, state, queue };
}

describe('cloaked transitions', () => {
  it('run one at a time, hidden, and show the window once the last one ends', async () => {
    const { log, state, queue } = fakeWindow();
    const a = queue.run(async () => { log.push('a'); return 1; });
    const b = queue.run(() => { log.push('b'); return 2; });
    expect(await Promise.all([a, b])).toEqual([1, 2]);
    expect(log).toEqual(['cloak', 'a', 'cloak', 'b', 'viewport', 'uncloak']);
    expect(state.cloaked).toBe(false);
  });

  it('a waiting keyed transition takes the newest task and answers both callers', async () => {
    const { log, queue } = fakeWindow();
    const first = queue.run(async () => { log.push('first'); return 'first'; });
    const d1 = queue.run(() => { log.push('display 1600'); return 1600; }, 'display');
    const d2 = queue.run(() => { log.push('display 1280'); return 1280; }, 'display');
    expect(d1).toBe(d2);
    await first;
    expect(await d2).toBe(1280);
    expect(log.filter((l) => l.startsWith('display'))).toEqual(['display 1280']);
  });

  it('a key is free again once its transition has started', async () => {
    const { log, queue } = fakeWindow();
    let release!: () => void;
    const started = queue.run(() => new Promise<void>((r) => { log.push('d1'); release = r; }), 'display');
    await vi.waitFor(() => expect(log).toContain('d1'));
    const second = queue.run(() => { log.push('d2'); }, 'display');
    release();
    await Promise.all([started, second]);
    expect(log.filter((l) => l.startsWith('d'))).toEqual(['d1', 'd2']);
  });

  it('a failed cloak cancels the task, and the window is still shown', async () => {
    const { log, state, queue } = fakeWindow();
    state.failCloak = true;
    const task = vi.fn();
    await expect(queue.run(task)).rejects.toThrow(CLOAK_FAILED_ERROR);
    expect(task).not.toHaveBeenCalled();
    expect(log.at(-1)).toBe('uncloak');
  });

  it.each([
    ['that waited for the viewport itself is shown at once', false, ['cloak', 'leave', 'uncloak']],
    ['that waited for the viewport but failed still waits for it', true, ['cloak', 'leave', 'viewport', 'uncloak']],
  ])('a transition %s', async (_case, fails, expected) => {
    const { log, queue } = fakeWindow();
    const run = queue.run(() => {
      log.push('leave');
      if (fails) throw new Error('size failed');
    }, undefined, { checksViewport: true });
    await (fails ? expect(run).rejects.toThrow('size failed') : run);
    expect(log).toEqual(expected);
  });

  it('a failing task still ends in an uncloak', async () => {
    const { log, queue } = fakeWindow();
    await expect(queue.run(() => { throw new Error('size failed'); })).rejects.toThrow('size failed');
    expect(log).toEqual(['cloak', 'viewport', 'uncloak']);
  });

  it('refuses an uncloak from the page while a transition is pending or running', async () => {
    const { log, state, queue } = fakeWindow();
    let release!: () => void;
    const t = queue.run(() => new Promise<void>((r) => { release = r; }));
    await vi.waitFor(() => expect(state.cloaked).toBe(true));
    await queue.uncloak();
    expect(state.cloaked).toBe(true);
    release();
    await t;
    expect(state.cloaked).toBe(false);
    await queue.uncloak();
    expect(log.filter((l) => l === 'uncloak')).toHaveLength(2);
  });
});

describe('waiting for the viewport', () => {
  function ports(over: Partial<ViewportPorts> & { viewports: Array<{ width: number; height: number }> }) {
    let clock = 0;
    let i = 0;
    const warnings: string[] = [];
    const p: ViewportPorts = {
      readWindow: async () => ({ width: 2000, height: 1200, scaleFactor: 1 }),
      readViewport: () => ({ ...over.viewports[Math.min(i++, over.viewports.length - 1)], devicePixelRatio: 1 }),
      zoom: () => 1.25,
      now: () => clock,
      sleep: async (ms) => { clock += ms; },
      frames: async () => undefined,
      warn: (m) => warnings.push(m),
      ...over,
    };
    return { p, warnings, elapsed: () => clock };
  }

  it('multiplies the zoom into the viewport size, not into the pixel ratio', async () => {
    // 2000 × 1200 physical at zoom 1.25 is a 1600 × 960 CSS viewport with devicePixelRatio 1
    const { p, elapsed } = ports({ viewports: [{ width: 1000, height: 600 }, { width: 1600, height: 960 }] });
    expect(await waitForViewport(p)).toBe(true);
    expect(elapsed()).toBe(16 * 3);
  });

  it('needs three matches in a row', async () => {
    const good = { width: 1600, height: 960 };
    const { p, elapsed } = ports({ viewports: [good, good, { width: 1, height: 1 }, good, good, good] });
    expect(await waitForViewport(p)).toBe(true);
    expect(elapsed()).toBe(16 * 5);
  });

  it('gives up at the deadline with a warning', async () => {
    const { p, warnings, elapsed } = ports({ viewports: [{ width: 800, height: 600 }] });
    expect(await waitForViewport(p, 1200)).toBe(false);
    expect(elapsed()).toBeGreaterThanOrEqual(1200);
    expect(warnings).toEqual(['[window] 视口未在期限内跟上目标尺寸，恢复可见以便继续操作']);
  });

  it('a scale factor that differs from the pixel ratio never matches', async () => {
    const { p } = ports({
      viewports: [{ width: 1600, height: 960 }],
      readWindow: async () => ({ width: 2000, height: 1200, scaleFactor: 2 }),
    });
    expect(await waitForViewport(p, 100)).toBe(false);
  });
});

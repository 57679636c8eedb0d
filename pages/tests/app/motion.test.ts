// @vitest-environment jsdom
import { bindMotion, MOTION_REST_MS, motionState, type MotionPorts } from '../../src/app/motion';

describe('decorative motion state', () => {
  it.each([
    [{ visible: true, focused: true, quietMs: 0 }, 'run'],
    [{ visible: true, focused: true, quietMs: MOTION_REST_MS - 1 }, 'run'],
    [{ visible: true, focused: true, quietMs: MOTION_REST_MS }, 'rest'],
    [{ visible: true, focused: false, quietMs: 0 }, 'paused'],
    [{ visible: false, focused: true, quietMs: 0 }, 'paused'],
  ] as const)('%o → %s', (signals, expected) => {
    expect(motionState(signals)).toBe(expected);
  });
});

function fakePorts() {
  let now = 1000;
  let visible = true;
  let focused = true;
  const timers: { at: number; run: () => void }[] = [];
  const handlers = new Map<string, ((event: Event) => void)[]>();
  const ports: MotionPorts = {
    root: document.documentElement,
    body: document.body,
    visible: () => visible,
    focused: () => focused,
    now: () => now,
    setTimer: (run, ms) => { const t = { at: now + ms, run }; timers.push(t); return t; },
    clearTimer: (t) => { timers.splice(timers.indexOf(t as never), 1); },
    listen: (target, type, handler) => handlers.set(`${target}:${type}`, [...(handlers.get(`${target}:${type}`) ?? []), handler]),
  };
  const fire = (name: string, event: Event = new Event(name)) => handlers.get(name)?.forEach((h) => h(event));
  const pointerAt = (x: number, y: number) => fire('window:pointermove', Object.assign(new Event('pointermove'), { screenX: x, screenY: y }));
  const advance = (ms: number) => {
    now += ms;
    for (const t of timers.filter((x) => x.at <= now)) { timers.splice(timers.indexOf(t), 1); t.run(); }
  };
  return {
    ports, fire, advance, pointerAt,
    setVisible: (v: boolean) => { visible = v; },
    setFocused: (f: boolean) => { focused = f; },
    state: () => document.documentElement.getAttribute('data-motion-state'),
  };
}

describe('bindMotion', () => {
  beforeEach(() => {
    document.body.replaceChildren();
    document.documentElement.removeAttribute('data-motion-state');
  });

  it('adds the four floor strips once', () => {
    const f = fakePorts();
    bindMotion(f.ports);
    bindMotion(f.ports);
    expect(document.querySelectorAll('body > .floor-drift').length).toBe(1);
    expect(document.querySelectorAll('.floor-drift .floor-strip').length).toBe(4);
    expect(document.querySelector('.floor-drift')!.getAttribute('aria-hidden')).toBe('true');
  });

  it('runs, comes to rest after the quiet time, and wakes on input', () => {
    const f = fakePorts();
    bindMotion(f.ports);
    expect(f.state()).toBe('run');
    f.advance(MOTION_REST_MS / 2);
    f.pointerAt(10, 10);
    f.advance(MOTION_REST_MS / 2 + 1);
    expect(f.state()).toBe('run');
    f.advance(MOTION_REST_MS / 2);
    expect(f.state()).toBe('rest');
    f.fire('window:keydown');
    expect(f.state()).toBe('run');
  });

  it('does not wake for a pointer that did not move (the window moved under it, or its content changed)', () => {
    const f = fakePorts();
    bindMotion(f.ports);
    f.pointerAt(960, 540);
    f.advance(MOTION_REST_MS);
    expect(f.state()).toBe('rest');
    f.pointerAt(960, 540);
    expect(f.state()).toBe('rest');
    f.pointerAt(961, 540);
    expect(f.state()).toBe('run');
  });

  it('pauses while hidden or in the background and resumes when shown and focused', () => {
    const f = fakePorts();
    bindMotion(f.ports);
    f.setVisible(false);
    f.fire('document:visibilitychange');
    expect(f.state()).toBe('paused');
    f.pointerAt(5, 5);
    expect(f.state()).toBe('paused');
    f.setVisible(true);
    f.fire('document:visibilitychange');
    expect(f.state()).toBe('run');
    f.setFocused(false);
    f.fire('window:blur');
    expect(f.state()).toBe('paused');
    f.setFocused(true);
    f.fire('window:focus');
    expect(f.state()).toBe('run');
  });
});

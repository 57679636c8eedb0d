// The page's clock for rules that depend on the time of day or on days passing
// (goals reached and archived after a day, deadlines, the trainer card's day
// count). Unit tests inject a clock; the browser tests move the page's time
// forward through `window.carvelleClock.advance(ms)` instead of waiting.

let source: () => number = () => Date.now();
let offsetMs = 0;

export function clockNow(): number {
  return source() + offsetMs;
}

/** Tests: a fixed or stepping clock; `null` goes back to the system clock. */
export function configureClock(now: (() => number) | null): void {
  source = now ?? (() => Date.now());
  offsetMs = 0;
}

/** Moves the page's time forward (or back) by `ms` from now on. */
export function advanceClock(ms: number): void {
  if (Number.isFinite(ms)) offsetMs += ms;
}

/** The seam the browser tests reach: reading the time and moving it on. */
export function exposeClock(target: object = globalThis): void {
  if (Object.prototype.hasOwnProperty.call(target, 'carvelleClock')) return;
  Object.defineProperty(target, 'carvelleClock', {
    value: Object.freeze({ now: clockNow, advance: advanceClock }),
    configurable: false,
    writable: false,
  });
}

// @vitest-environment jsdom
import { closeSplash, initSplash, isSplashOpen, nextSplashFraction, setSplashStage, SPLASH_SAFETY_MS } from '../../src/app/splash';
import { loadIndexBody } from '../fixtures/load-index';

beforeEach(() => {
  vi.useFakeTimers();
  loadIndexBody();
  document.documentElement.setAttribute('data-splash', 'on');
  HTMLCanvasElement.prototype.getContext = (() => null) as never;
  window.matchMedia = (() => ({ matches: true })) as never;
});
afterEach(() => {
  closeSplash();
  vi.useRealTimers();
});

describe('splash', () => {
  it.each([[0, 0.08, 0.08], [0.4, 0.08, 0.4], [0.55, 2, 1], [0.1234, 0.12345, 0.123], [0.5, Number.NaN, 0.5]])('from %f asked %f shows %f', (shown, asked, expected) => {
    expect(nextSplashFraction(shown, asked)).toBe(expected);
  });

  it('removes the splash at once in off mode', () => {
    initSplash('off', performance.now());
    expect(document.getElementById('appSplash')).toBeNull();
    expect(document.documentElement.hasAttribute('data-splash')).toBe(false);
    expect(isSplashOpen()).toBe(false);
  });

  it('writes the stage text and progress, and closes on Escape', () => {
    initSplash('short', performance.now());
    const splash = document.getElementById('appSplash')!;
    expect(splash.classList.contains('is-calm')).toBe(true);
    setSplashStage('读取数据…', 0.08);
    setSplashStage('整理图鉴…', 0.4);
    setSplashStage('回退', 0.2);
    expect(splash.querySelector('[data-splash-text]')!.textContent).toBe('回退');
    expect(splash.style.getPropertyValue('--p')).toBe('0.400');
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(splash.classList.contains('is-leaving')).toBe(true);
    expect(document.documentElement.hasAttribute('data-splash')).toBe(false);
    vi.advanceTimersByTime(400);
    expect(document.getElementById('appSplash')).toBeNull();
  });

  it('closes 20 s after the script started even when the load hangs', () => {
    initSplash('full', performance.now());
    vi.advanceTimersByTime(SPLASH_SAFETY_MS - 1);
    expect(isSplashOpen()).toBe(true);
    vi.advanceTimersByTime(1);
    expect(isSplashOpen()).toBe(false);
  });

  it('closes on a click', () => {
    initSplash('full', performance.now());
    document.getElementById('appSplash')!.click();
    expect(isSplashOpen()).toBe(false);
  });
});

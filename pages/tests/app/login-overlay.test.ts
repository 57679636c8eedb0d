// @vitest-environment jsdom
import { hideLoginOverlay } from '../../src/app/login-overlay';

function overlay(leaving: boolean): HTMLElement {
  const element = document.createElement('div');
  element.id = 'loginOverlay';
  element.appendChild(document.createElement('div')).className = 'login-console';
  if (leaving) element.classList.add('is-leaving');
  document.body.replaceChildren(element);
  return element;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('hiding the login overlay after login', () => {
  it('hides an overlay that is not fading at once', () => {
    const element = overlay(false);
    hideLoginOverlay(element);
    expect(element.hidden).toBe(true);
  });

  it('lets a fading overlay finish its fade and hides it on its own transition end', () => {
    const element = overlay(true);
    hideLoginOverlay(element);
    expect(element.hidden).toBe(false);
    // A child's transition ending is not the overlay's fade.
    element.firstElementChild!.dispatchEvent(new Event('transitionend', { bubbles: true }));
    expect(element.hidden).toBe(false);
    element.dispatchEvent(new Event('transitionend'));
    expect(element.hidden).toBe(true);
  });

  it('hides a fading overlay after the time-out when no transition end arrives', () => {
    const element = overlay(true);
    hideLoginOverlay(element, 600);
    vi.advanceTimersByTime(599);
    expect(element.hidden).toBe(false);
    vi.advanceTimersByTime(1);
    expect(element.hidden).toBe(true);
  });

  it('ignores a missing overlay', () => {
    expect(() => hideLoginOverlay(null)).not.toThrow();
  });
});

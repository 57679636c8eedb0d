// The busy indicator: fetches and images that a click started show a "读取中"
// bar after 120 ms and mark the clicked control, for at least 320 ms, at most 12 s.

export const BUSY_CLICK_WINDOW_MS = 1000;
export const BUSY_SHOW_AFTER_MS = 120;
export const BUSY_MIN_VISIBLE_MS = 320;
export const BUSY_MAX_MS = 12000;
const IMAGE_GRACE_MS = 80;

interface BusyClock {
  now(): number;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface BusyView {
  show(control: HTMLElement | null): void;
  hide(control: HTMLElement | null): void;
}

/** The timing rules, separate from the page so they can be tested with a fake clock. */
export class BusyTracker {
  private pending = new Map<object, number>();
  private lastClick = -Infinity;
  private control: HTMLElement | null = null;
  private shownAt: number | null = null;
  private showTimer: unknown = null;
  private hideTimer: unknown = null;
  private maxTimer: unknown = null;

  constructor(private readonly clock: BusyClock, private readonly view: BusyView) {}

  click(control: HTMLElement | null): void {
    this.lastClick = this.clock.now();
    this.control = control;
  }

  /** A fetch or image counts when it started within a second of the last click. */
  recentClick(): boolean {
    return this.clock.now() - this.lastClick < BUSY_CLICK_WINDOW_MS;
  }

  begin(token: object): void {
    this.pending.set(token, this.clock.now());
    if (this.hideTimer !== null) {
      this.clock.clearTimeout(this.hideTimer);
      this.hideTimer = null;
    }
    if (this.shownAt === null && this.showTimer === null) {
      this.showTimer = this.clock.setTimeout(() => {
        this.showTimer = null;
        if (this.pending.size) this.show();
      }, BUSY_SHOW_AFTER_MS);
    }
  }

  end(token: object): void {
    if (!this.pending.delete(token) || this.pending.size) return;
    if (this.showTimer !== null) {
      this.clock.clearTimeout(this.showTimer);
      this.showTimer = null;
    }
    if (this.shownAt === null) return;
    const visibleFor = this.clock.now() - this.shownAt;
    this.hideTimer = this.clock.setTimeout(() => this.hide(), Math.max(0, BUSY_MIN_VISIBLE_MS - visibleFor));
  }

  private show(): void {
    this.shownAt = this.clock.now();
    this.view.show(this.control);
    this.maxTimer = this.clock.setTimeout(() => {
      this.pending.clear();
      this.hide();
    }, BUSY_MAX_MS);
  }

  private hide(): void {
    this.hideTimer = null;
    if (this.maxTimer !== null) this.clock.clearTimeout(this.maxTimer);
    this.maxTimer = null;
    if (this.shownAt === null) return;
    this.shownAt = null;
    this.view.hide(this.control);
    this.control = null;
  }

  get isShown(): boolean {
    return this.shownAt !== null;
  }
}

const CONTROL = 'button, a, .chip, [role="button"], .pokemon-card, .custom-item-card, .counter-item-card, .home-tool-card, .ball-card, .ribbon-card, .item-card, .tm-card, .event-card';

function domView(): BusyView {
  let bar: HTMLElement | null = null;
  return {
    show(control) {
      if (!bar) {
        bar = document.createElement('div');
        bar.className = 'busy-bar';
        bar.setAttribute('role', 'status');
        bar.textContent = '读取中';
        document.body.appendChild(bar);
      }
      bar.hidden = false;
      control?.classList.add('px-busy');
      control?.setAttribute('aria-busy', 'true');
    },
    hide(control) {
      if (bar) bar.hidden = true;
      control?.classList.remove('px-busy');
      control?.removeAttribute('aria-busy');
      document.querySelectorAll('.px-img-pending').forEach((img) => img.classList.remove('px-img-pending'));
    },
  };
}

function isSameOrigin(input: RequestInfo | URL): boolean {
  try {
    const url = new URL(typeof input === 'string' ? input : input instanceof URL ? input.href : input.url, location.href);
    return url.origin === location.origin;
  } catch {
    return false;
  }
}

function isVisible(img: HTMLImageElement): boolean {
  const rect = img.getBoundingClientRect();
  return rect.width > 0 && rect.height > 0 && rect.bottom > 0 && rect.top < window.innerHeight && !img.closest('[hidden]');
}

let bound = false;

export function bindBusyIndicator(): void {
  if (bound || typeof window.fetch !== 'function') return;
  bound = true;
  const tracker = new BusyTracker(
    { now: () => performance.now(), setTimeout: (cb, ms) => window.setTimeout(cb, ms), clearTimeout: (h) => window.clearTimeout(h as number) },
    domView(),
  );
  document.addEventListener('click', (event) => {
    tracker.click((event.target as HTMLElement | null)?.closest?.<HTMLElement>(CONTROL) ?? null);
  }, true);
  const originalFetch = window.fetch.bind(window);
  window.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
    const request = originalFetch(input, init);
    if (tracker.recentClick() && isSameOrigin(input)) {
      const token = {};
      tracker.begin(token);
      request.then(() => tracker.end(token), () => tracker.end(token));
    }
    return request;
  };
  const watchImage = (img: HTMLImageElement) => {
    if (!img.getAttribute('src')) return;
    setTimeout(() => {
      if (img.complete) return;
      img.classList.add('px-img-pending');
      if (!isVisible(img) || !tracker.recentClick()) return;
      const token = {};
      tracker.begin(token);
      const done = () => {
        img.classList.remove('px-img-pending');
        tracker.end(token);
      };
      img.addEventListener('load', done, { once: true });
      img.addEventListener('error', done, { once: true });
    }, IMAGE_GRACE_MS);
  };
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'attributes' && record.target instanceof HTMLImageElement) watchImage(record.target);
      record.addedNodes.forEach((node) => {
        if (node instanceof HTMLImageElement) watchImage(node);
        else if (node instanceof HTMLElement) node.querySelectorAll('img').forEach(watchImage);
      });
    }
  }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['src'] });
}

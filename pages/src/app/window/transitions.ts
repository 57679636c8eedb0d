// Cloaked window transitions: every change of the window's shape runs hidden from
// the screen, one at a time, and the window is shown again only after the page's
// viewport has caught up. A keyed transition still waiting takes the newest task
// of its kind instead of queueing a second one.

export const CLOAK_FAILED_ERROR = '窗口无法隐藏，已取消尺寸切换';
export const VIEWPORT_DEADLINE_MS = 1200;

export interface TransitionPorts {
  /** Cloaks or uncloaks the window; rejects when the host cannot. */
  setCloaked(cloaked: boolean): Promise<void>;
  /** Resolves true once the viewport matches the window, false at the deadline. */
  waitForViewport(deadlineMs: number): Promise<boolean>;
  warn(message: string, error?: unknown): void;
}

type Task = () => unknown;

interface Entry {
  task: Task;
  key?: string;
  /** The task waited for the viewport and its first frame itself. */
  checksViewport: boolean;
  promise: Promise<unknown>;
  resolve(value: unknown): void;
  reject(error: unknown): void;
}

export class TransitionQueue {
  private chain: Promise<void> = Promise.resolve();
  private pending = 0;
  private running = false;
  private readonly byKey = new Map<string, Entry>();

  constructor(private readonly ports: TransitionPorts) {}

  /** True while a transition waits or runs; the page must not uncloak then. */
  get busy(): boolean {
    return this.pending > 0 || this.running;
  }

  /**
   * Runs a task cloaked. With `checksViewport` the task itself waits until the
   * viewport has the window's size and that frame is painted (it knows better
   * when), and the window is shown as soon as it ends.
   */
  run<T>(task: () => T | Promise<T>, key?: string, options: { checksViewport?: boolean } = {}): Promise<T> {
    if (key !== undefined) {
      const waiting = this.byKey.get(key);
      if (waiting) {
        waiting.task = task;
        return waiting.promise as Promise<T>;
      }
    }
    let resolve!: (v: unknown) => void;
    let reject!: (e: unknown) => void;
    const promise = new Promise<unknown>((res, rej) => {
      resolve = res;
      reject = rej;
    });
    const entry: Entry = { task, key, checksViewport: options.checksViewport === true, promise, resolve, reject };
    if (key !== undefined) this.byKey.set(key, entry);
    this.pending += 1;
    this.chain = this.chain.then(() => this.execute(entry));
    return promise as Promise<T>;
  }

  private async execute(entry: Entry): Promise<void> {
    this.running = true;
    if (entry.key !== undefined && this.byKey.get(entry.key) === entry) this.byKey.delete(entry.key);
    let outcome: { ok: true; value: unknown } | { ok: false; error: unknown };
    try {
      try {
        await this.ports.setCloaked(true);
      } catch (error) {
        this.ports.warn('[window] 无法切换窗口隐藏状态', error);
        throw new Error(CLOAK_FAILED_ERROR);
      }
      outcome = { ok: true, value: await entry.task() };
    } catch (error) {
      outcome = { ok: false, error };
    }
    this.pending -= 1;
    if (this.pending === 0) {
      if (!entry.checksViewport || !outcome.ok) await this.ports.waitForViewport(VIEWPORT_DEADLINE_MS).catch(() => false);
      if (this.pending === 0) {
        await this.ports.setCloaked(false).catch((error) => this.ports.warn('[window] 无法切换窗口隐藏状态', error));
      }
    }
    this.running = false;
    // Callers hear the outcome once the window is visible again (or the next transition holds it).
    if (outcome.ok) entry.resolve(outcome.value);
    else entry.reject(outcome.error);
  }

  /** The page's own uncloak request: refused (as success) while a transition is waiting or running. */
  async uncloak(): Promise<void> {
    if (this.busy) return;
    try {
      await this.ports.setCloaked(false);
    } catch (error) {
      this.ports.warn('[window] 无法切换窗口隐藏状态', error);
    }
  }

  /** The page's own cloak request, logged on failure. */
  async cloak(): Promise<void> {
    try {
      await this.ports.setCloaked(true);
    } catch (error) {
      this.ports.warn('[window] 无法切换窗口隐藏状态', error);
    }
  }
}

export interface ViewportPorts {
  /** The window's inner size in physical pixels and the system scale factor. */
  readWindow(): Promise<{ width: number; height: number; scaleFactor: number }>;
  /** The page's viewport in CSS pixels and its device pixel ratio. */
  readViewport(): { width: number; height: number; devicePixelRatio: number };
  /** The web-view zoom the page last set (1 when none). */
  zoom(): number;
  now(): number;
  sleep(ms: number): Promise<void>;
  /** Waits for n animation frames, at most maxMs. */
  frames(n: number, maxMs: number): Promise<void>;
  warn(message: string, error?: unknown): void;
}

const POLL_MS = 16;
const MATCHES_NEEDED = 3;

/**
 * Waits until the viewport covers the window. The engine keeps devicePixelRatio at
 * the system scale whatever the web-view zoom, so the zoom is multiplied into the
 * viewport size instead of being expected in the ratio.
 */
export async function waitForViewport(ports: ViewportPorts, deadlineMs = VIEWPORT_DEADLINE_MS): Promise<boolean> {
  const deadline = ports.now() + deadlineMs;
  let matches = 0;
  while (ports.now() < deadline) {
    let win: { width: number; height: number; scaleFactor: number } | null = null;
    try {
      win = await ports.readWindow();
    } catch {
      win = null;
    }
    if (win) {
      const vp = ports.readViewport();
      const z = ports.zoom();
      const scale = vp.devicePixelRatio * z;
      const ok = Math.abs(vp.width * scale - win.width) <= 4
        && Math.abs(vp.height * scale - win.height) <= 4
        && Math.abs(vp.devicePixelRatio - win.scaleFactor) <= 0.01;
      matches = ok ? matches + 1 : 0;
      if (matches >= MATCHES_NEEDED) {
        await ports.frames(2, 100);
        return true;
      }
    }
    await ports.sleep(POLL_MS);
  }
  ports.warn('[window] 视口未在期限内跟上目标尺寸，恢复可见以便继续操作');
  return false;
}

// Start-up hooks: features register tasks that run before or after the login
// gate, and the trainer profiles register the gate itself.
import { showToast } from '../shared/ui/toast';

export interface LoginGate {
  /** A profile is logged in (login flag and current user valid). */
  isLoggedIn(): boolean;
  /** Draws the login overlay into #loginOverlay; calls back after login. */
  show(onLoggedIn: () => void): void;
}

export type StartupPhase = 'before-login' | 'after-login';

interface StartupTask {
  name: string;
  run: () => void | Promise<void>;
}

const tasks: Record<StartupPhase, StartupTask[]> = { 'before-login': [], 'after-login': [] };
let gate: LoginGate | null = null;

export function registerLoginGate(loginGate: LoginGate): void {
  gate = loginGate;
}

/**
 * Before-login tasks run in registration order before the gate (profile merge,
 * userdata restore, window controller); after-login tasks run inside the main
 * data load, after the reference datasets (stores, migrations).
 */
export function registerStartupTask(name: string, task: () => void | Promise<void>, phase: StartupPhase): void {
  tasks[phase].push({ name, run: task });
}

export const STARTUP_FAILED_TEXT = '有部分功能没能准备好，数据可能没有全部显示，请重启程序后再试';

/**
 * Runs every task of a phase in order; a failing task is logged, the rest still
 * run, and one danger toast tells the user the page is incomplete.
 */
export async function runStartupTasks(phase: StartupPhase): Promise<string[]> {
  const failed: string[] = [];
  for (const task of tasks[phase].slice()) {
    try {
      await task.run();
    } catch (error) {
      failed.push(task.name);
      console.warn(`[startup] 启动任务「${task.name}」失败`, error);
    }
  }
  if (failed.length) showToast(STARTUP_FAILED_TEXT, 'danger', { durationMs: 8000 });
  return failed;
}

/**
 * Resolves once a profile is logged in: at once when there is no gate or it is
 * open. onDecided runs when the gate has unlocked or shown the login overlay.
 */
export function passLoginGate(onDecided: () => void = () => {}): Promise<void> {
  const current = gate;
  let open = !current;
  try {
    open = open || !!current?.isLoggedIn();
  } catch (error) {
    console.warn('[startup] 登录状态读取失败', error);
  }
  if (open || !current) {
    onDecided();
    return Promise.resolve();
  }
  return new Promise<void>((resolve) => {
    let done = false;
    current.show(() => {
      if (done) return;
      done = true;
      resolve();
    });
    onDecided();
  });
}

export function hasLoginGate(): boolean {
  return gate !== null;
}

/** Test hook. */
export function resetStartupForTests(): void {
  tasks['before-login'] = [];
  tasks['after-login'] = [];
  gate = null;
}

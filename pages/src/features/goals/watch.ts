// The goal watch: re-evaluates every goal 600 ms after a data change, every
// 60 s while the page is visible, and when the page is shown or focused again;
// runs the automatic achieve and archive steps and tells the user about
// progress. The first run for a user only records where each goal stands.

import { currentScope, onDataChanged } from '../../shared/storage';
import { showToast } from '../../shared/ui/toast';
import { liveGoalProgress, speciesLoaded } from './context';
import { watchToasts, type WatchRow } from './lifecycle';
import { GOALS_CHANGED_EVENT, readGoals, runGoalAutoSteps } from './store';

export const WATCH_DELAY_MS = 600;
export const WATCH_INTERVAL_MS = 60_000;

let previous: { scope: string; parts: Map<string, number> } | null = null;

/** One run: the automatic steps, then the progress toasts against the previous run of the same user. */
export function goalWatch(): void {
  if (!speciesLoaded()) return;
  runGoalAutoSteps();
  const rows: WatchRow[] = [];
  for (const goal of readGoals()) {
    const progress = liveGoalProgress(goal);
    if (progress) rows.push({ id: goal.id, name: progress.name, part: progress.part, total: progress.total });
  }
  const scope = currentScope();
  const { toasts, next } = watchToasts(previous && previous.scope === scope ? previous.parts : null, rows);
  previous = { scope, parts: next };
  for (const toast of toasts) showToast(toast.message, 'success', toast.durationMs ? { durationMs: toast.durationMs } : {});
}

/**
 * A goal made or put back since the last run starts from where it stands now,
 * so that reaching it later is told even when that comes before the next run.
 */
export function noteNewGoals(): void {
  const scope = currentScope();
  if (!previous || previous.scope !== scope || !speciesLoaded()) return;
  for (const goal of readGoals()) {
    if (previous.parts.has(goal.id)) continue;
    const progress = liveGoalProgress(goal);
    if (progress) previous.parts.set(goal.id, progress.part);
  }
}

let timer: ReturnType<typeof setTimeout> | null = null;
let started = false;

function soon(): void {
  if (timer) clearTimeout(timer);
  timer = setTimeout(() => {
    timer = null;
    runSafely();
  }, WATCH_DELAY_MS);
}

function runSafely(): void {
  try {
    goalWatch();
  } catch (error) {
    console.warn('[goals] 目标检查失败', error);
  }
}

/** Starts the watch once (after the data load). */
export function startGoalWatch(): void {
  if (started || typeof window === 'undefined') return;
  started = true;
  runSafely();
  onDataChanged(soon);
  window.addEventListener(GOALS_CHANGED_EVENT, noteNewGoals);
  setInterval(() => {
    if (document.visibilityState !== 'hidden') runSafely();
  }, WATCH_INTERVAL_MS);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') runSafely();
  });
  window.addEventListener('focus', runSafely);
  window.addEventListener('pageshow', runSafely);
}

/** Tests: forget the previous run. */
export function resetGoalWatchForTests(): void {
  previous = null;
}

// Goals and the current target: the goal record and its sources, the store with
// its history, the automatic reaching and archiving, the goal watch, and the
// planning rules of a dex wall. The home page draws the board ("我的目标").
import { registerStartupTask } from '../../app/startup';
import { exposeClock } from '../../shared/clock';
import { startGoalWatch } from './watch';

export * from './record';
export * from './progress';
export * from './lifecycle';
export * from './planning';
export * from './store';
export { liveGoalProgress, liveProgressContext, speciesLoaded, dropProgressMemo } from './context';
export { goalWatch, startGoalWatch } from './watch';

if (typeof window !== 'undefined') exposeClock(window);

registerStartupTask('goal-watch', () => startGoalWatch(), 'after-login');

// Planning a goal on a dex wall ("制定目标"): the wanted numbers and their
// limits, the bulk setting, and turning the picked species into a new or an
// edited "pick:" goal with its column and toast. Pure.

import { ruleKey, type AdvancedRule } from '../custom-cards/binder/advanced';
import {
  baseSource, columnFullMessage, COLUMN_LABELS, currentColumnHasRoom, goalTerm, isPickSource, longColumnHasRoom, WANT_MAX, WANT_MIN,
  type Goal, type GoalTab, type GoalTerm,
} from './record';

/** What a wall shows right now: the goal's source and condition. */
export interface WallCondition {
  /** "dex:" + regional key or "special:" + group. */
  source: string;
  tab: GoalTab;
  extra?: string;
  activity?: string;
  rule?: AdvancedRule | null;
}

/** Whether a goal was planned on this condition of a wall. */
export function sameCondition(goal: Goal, cond: WallCondition): boolean {
  if (!isPickSource(goal.source) || baseSource(goal.source) !== cond.source) return false;
  if ((goal.extra ?? '') !== (cond.extra ?? '')) return false;
  if (!goal.extra && goal.tab !== cond.tab) return false;
  if ((goal.activity ?? '') !== (cond.activity ?? '')) return false;
  const a = goal.rule ? ruleKey(goal.rule) : '';
  const b = cond.rule ? ruleKey(cond.rule) : '';
  return a === b;
}

/** The message of a wanted number that cannot be set, or null. */
export function wantError(value: number, have: number): string | null {
  if (!Number.isFinite(value) || value < WANT_MIN) return '想刷的只数最少 1 只';
  if (value > WANT_MAX) return '想刷的只数最多 99 只';
  if (have > 1 && value < have) return `已经刷到 ${have} 只了，最少只能改成 ${have} 只`;
  return null;
}

/** Sets one wanted number for many species at once; species already past it keep theirs. */
export function bulkWant(species: readonly number[], value: number, haveOf: (id: number) => number, wants: ReadonlyMap<number, number>): { wants: Map<number, number>; message: string } | { error: string } {
  const base = wantError(value, 0);
  if (base) return { error: base };
  const next = new Map(wants);
  let set = 0;
  let kept = 0;
  for (const id of species) {
    if (haveOf(id) > value) {
      kept += 1;
      continue;
    }
    set += 1;
    if (value > 1) next.set(id, value);
    else next.delete(id);
  }
  return { wants: next, message: `${set} 只都设成想刷 ${value} 只${kept ? `；${kept} 只已经刷到的比 ${value} 多，没改` : ''}` };
}

export interface PlanInput {
  cond: WallCondition;
  wallName: string;
  /** The condition as the toast words it (普通, 闪光, a group label, 筛选：…). */
  condition: string;
  /** The species the wall offers (not owned under the condition), in wall order. */
  offered: readonly number[];
  /** The species picked; none means all. */
  picked: readonly number[];
  wants: ReadonlyMap<number, number>;
  /** While editing: the goal being edited (its species stay offered). */
  editing?: Goal | null;
  goals: readonly Goal[];
  pinnedCounters: number;
  now: number;
  newId(): string;
}

export type PlanOutcome = { ok: true; goal: Goal; goals: Goal[]; message: string } | { ok: false; error: string };

/** Confirming planning mode: the new or edited goal, the whole list to store, and the toast. */
export function planGoal(input: PlanInput): PlanOutcome {
  const offered = new Set(input.offered);
  const picked = input.picked.filter((id) => offered.has(id));
  const allMeant = !picked.length || picked.length === input.offered.length;
  const chosen = allMeant ? [...input.offered] : input.offered.filter((id) => picked.includes(id));
  const editing = input.editing ?? null;
  if (!chosen.length) return { ok: false, error: editing ? '目标里至少要留一只宝可梦' : '这个条件下已经全部拥有了，没有能定的目标' };
  const others = input.goals.filter((g) => g.id !== editing?.id);
  if (allMeant && !editing?.all && others.some((g) => g.all && sameCondition(g, input.cond))) {
    return { ok: false, error: '这个条件的「全部未拥有」目标已经有了：点墙头的进度小标可以编辑' };
  }
  const term: GoalTerm = editing ? goalTerm(editing) : allMeant ? 'long' : 'current';
  if (!editing || goalTerm(editing) !== term) {
    const inColumn = others.filter((g) => goalTerm(g) === term).length;
    const room = term === 'current' ? currentColumnHasRoom(inColumn, input.pinnedCounters) : longColumnHasRoom(inColumn);
    if (!room) return { ok: false, error: columnFullMessage(term) };
  }
  const counts: Record<string, number> = {};
  for (const id of chosen) {
    const want = input.wants.get(id) ?? 1;
    if (want > 1) counts[String(id)] = Math.min(WANT_MAX, Math.floor(want));
  }
  const goal: Goal = {
    id: editing?.id ?? input.newId(),
    source: `pick:${input.cond.source}`,
    tab: input.cond.tab,
    ids: chosen,
    term,
    target: chosen.length,
    createdAt: editing?.createdAt ?? new Date(input.now).toISOString(),
  };
  if (input.cond.extra) goal.extra = input.cond.extra;
  if (input.cond.activity) goal.activity = input.cond.activity;
  if (input.cond.rule) goal.rule = input.cond.rule;
  if (allMeant) goal.all = true;
  if (Object.keys(counts).length) goal.counts = counts;
  if (editing?.deadline) goal.deadline = editing.deadline;
  const goals = editing ? input.goals.map((g) => (g.id === editing.id ? goal : g)) : [...input.goals, goal];
  const what = `${input.wallName} · ${input.condition} · ${allMeant ? `全部未拥有 ${chosen.length} 只` : `${chosen.length} 只`}`;
  const message = editing ? `目标已更新：${what}` : `已加进「${COLUMN_LABELS[term]}」：${what}（首页「我的目标」里可以转栏）`;
  return { ok: true, goal, goals, message };
}

/** Leaving planning mode with changes: the confirmation's words. */
export function leavePlanningPrompt(editing: boolean): { title: string; message: string; confirmText: string; cancelText: string } {
  return editing
    ? { title: '放弃修改目标？', message: '正在修改目标，现在退出会丢弃这次的修改。', confirmText: '退出', cancelText: '继续制定' }
    : { title: '退出制定目标？', message: '正在制定目标，现在退出会丢弃已经挑的内容。', confirmText: '退出', cancelText: '继续制定' };
}

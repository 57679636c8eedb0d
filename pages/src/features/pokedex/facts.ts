// Facts the Pokédex detail derives from the datasets: hatch steps per generation, stat
// tiers, type matchups, the evolution tree, move tables. DOM-free.

import type { Learnsets } from '../../shared/data/lazy';
import { moveValuesIn, type MoveValues } from '../../shared/data/moves';
import type { TypeChart } from './data';

// ---- hatching ---------------------------------------------------------------------------

/** Steps per egg cycle and the games each figure holds for. */
export const STEPS_PER_CYCLE: readonly { steps: number; games: string }[] = Object.freeze([
  { steps: 257, games: '第七世代及以前' },
  { steps: 128, games: '剑／盾、朱／紫' },
  { steps: 255, games: '晶灿钻石／明亮珍珠' },
]);

/** "约 {n} 步" for each group of games (the step count of a cycle differs by generation). */
export function hatchSteps(cycles: number): { games: string; steps: number; text: string }[] {
  if (!Number.isFinite(cycles) || cycles <= 0) return [];
  return STEPS_PER_CYCLE.map(({ steps, games }) => ({ games, steps: cycles * steps, text: `约 ${cycles * steps} 步` }));
}

// ---- base stats -----------------------------------------------------------------------

export const STAT_ROWS = Object.freeze([
  ['hp', 'HP'], ['attack', '攻击'], ['defense', '防御'], ['special_attack', '特攻'], ['special_defense', '特防'], ['speed', '速度'],
] as const);

/** Tier 1 below 50, 2 below 80, 3 below 100, 4 below 130, 5 from 130. */
export function statTier(value: number): 1 | 2 | 3 | 4 | 5 {
  if (value < 50) return 1;
  if (value < 80) return 2;
  if (value < 100) return 3;
  if (value < 130) return 4;
  return 5;
}

/** "HP +1 · 速度 +2" from the six effort values. */
export function effortText(ev: readonly number[] | undefined): string {
  if (!Array.isArray(ev)) return '';
  return STAT_ROWS.map(([, label], i) => (ev[i] ? `${label} +${ev[i]}` : '')).filter(Boolean).join(' · ');
}

// ---- type matchups --------------------------------------------------------------------

export const MATCHUP_GROUPS = Object.freeze([
  { factor: 4, label: '4 倍' }, { factor: 2, label: '2 倍' }, { factor: 0.5, label: '1/2' }, { factor: 0.25, label: '1/4' }, { factor: 0, label: '无效' },
]);

/** For each multiplier other than 1, the attacking types that hit the defending types with it. */
export function typeMatchups(chart: TypeChart, defending: readonly string[]): { factor: number; label: string; types: { key: string; name_zh: string }[] }[] {
  const out = MATCHUP_GROUPS.map((g) => ({ ...g, types: [] as { key: string; name_zh: string }[] }));
  for (const attacker of chart.types) {
    const factor = defending.reduce((f, d) => f * (chart.efficacy[attacker.key]?.[d] ?? 1), 1);
    out.find((g) => g.factor === factor)?.types.push(attacker);
  }
  return out.filter((g) => g.types.length);
}

// ---- evolution ------------------------------------------------------------------------

export interface EvolutionNode {
  speciesId: number;
  /** How it evolves from its parent ('' for the root). */
  how: string;
  children: EvolutionNode[];
}

/** The trees of a chain's edges [from, to, how?]: every species without a parent is a root. */
export function evolutionTrees(edges: readonly (readonly unknown[])[] | undefined): EvolutionNode[] {
  const list = (edges ?? []).filter((e) => Number.isInteger(e[0]) && Number.isInteger(e[1])) as [number, number, string?][];
  if (!list.length) return [];
  const children = new Map<number, [number, string][]>();
  const hasParent = new Set<number>();
  for (const [from, to, how] of list) {
    if (!children.has(from)) children.set(from, []);
    children.get(from)!.push([to, typeof how === 'string' ? how : '']);
    hasParent.add(to);
  }
  const roots = [...new Set(list.map(([from]) => from))].filter((id) => !hasParent.has(id)).sort((a, b) => a - b);
  const build = (id: number, how: string, seen: Set<number>): EvolutionNode => {
    const next = new Set(seen).add(id);
    const kids = (children.get(id) ?? []).filter(([to]) => !next.has(to)).sort((a, b) => a[0] - b[0]);
    return { speciesId: id, how, children: kids.map(([to, h]) => build(to, h, next)) };
  };
  return roots.map((id) => build(id, '', new Set()));
}

// ---- moves ----------------------------------------------------------------------------

export type MoveTableKind = 'L' | 'M' | 'E' | 'T' | 'A' | 'S';

export const MOVE_TABLE_TITLES: Record<MoveTableKind, string> = {
  L: '升级', M: '招式学习器', E: '蛋招式', T: '教授招式', A: '可学会的招式', S: '其他方式',
};

export interface MoveRow {
  values: MoveValues;
  /** Level ("进化" for 0), machine code, or the way (S). */
  first: string;
  /** pla 精通 / za 加强 level, when the data has one. */
  second?: string;
}

/** The form's learnset: its own, else the species' (forms without their own data share it). */
export function learnsetOf(data: Learnsets, formId: number, speciesId: number): Record<string, Record<string, unknown>> | null {
  return (data.pokemon?.[String(formId)] ?? data.pokemon?.[String(speciesId)] ?? null) as Record<string, Record<string, unknown>> | null;
}

/** The version groups with moves for the form, in release order, and the default (the latest but champions). */
export function moveGroups(data: Learnsets, learnset: Record<string, unknown> | null): { groups: { key: string; label: string }[]; initial: string } {
  const groups = (data.versionGroups ?? []).filter((g) => learnset && learnset[g.key]).map(({ key, label }) => ({ key, label }));
  const candidates = groups.filter((g) => g.key !== 'champions');
  return { groups, initial: (candidates[candidates.length - 1] ?? groups[groups.length - 1])?.key ?? '' };
}

const CODE_ORDER: Record<string, number> = { TM: 0, TR: 1, HM: 2 };

function codeKey(code: string): [number, number] {
  const prefix = code.slice(0, 2);
  return [CODE_ORDER[prefix] ?? 3, Number(code.slice(2)) || 0];
}

function byName(a: MoveRow, b: MoveRow): number {
  return a.values.nameZh.localeCompare(b.values.nameZh, 'zh-Hans-CN');
}

/** The tables of one version group, each sorted as the detail lists them. */
export function moveTables(data: Learnsets, entry: Record<string, unknown> | undefined, group: string): { kind: MoveTableKind; rows: MoveRow[] }[] {
  if (!entry) return [];
  const values = (id: number) => moveValuesIn(data, id, group);
  const out: { kind: MoveTableKind; rows: MoveRow[] }[] = [];
  const level = (entry.L as unknown[][] | undefined) ?? [];
  const levelRows = level.flatMap(([lv, id, extra]) => {
    const v = values(Number(id));
    if (!v) return [];
    const row: MoveRow = { values: v, first: Number(lv) === 0 ? '进化' : String(lv) };
    if (extra !== undefined && extra !== null && extra !== '') row.second = String(extra);
    return [row];
  }).sort((a, b) => (a.first === '进化' ? 0 : Number(a.first)) - (b.first === '进化' ? 0 : Number(b.first)) || byName(a, b));
  if (levelRows.length) out.push({ kind: 'L', rows: levelRows });
  const machines = data.machines?.[group] ?? {};
  const machineRows = ((entry.M as number[] | undefined) ?? []).flatMap((id) => {
    const v = values(id);
    return v ? [{ values: v, first: machines[String(id)] ?? '—' }] : [];
  }).sort((a, b) => {
    const [pa, na] = codeKey(a.first);
    const [pb, nb] = codeKey(b.first);
    return pa - pb || na - nb || byName(a, b);
  });
  if (machineRows.length) out.push({ kind: 'M', rows: machineRows });
  for (const kind of ['E', 'T', 'A'] as const) {
    const rows = ((entry[kind] as number[] | undefined) ?? []).flatMap((id) => {
      const v = values(id);
      return v ? [{ values: v, first: '' }] : [];
    }).sort(byName);
    if (rows.length) out.push({ kind, rows });
  }
  const special = ((entry.S as unknown[][] | undefined) ?? []).flatMap(([label, id]) => {
    const v = values(Number(id));
    return v ? [{ values: v, first: String(label ?? '') }] : [];
  });
  if (special.length) out.push({ kind: 'S', rows: special });
  return out;
}

/** Every form id whose learnset names the move, with the groups it learns it in. */
export function learnersOf(data: Learnsets, moveId: number): Map<number, string[]> {
  const out = new Map<number, string[]>();
  for (const [formId, groups] of Object.entries(data.pokemon ?? {})) {
    const found: string[] = [];
    for (const [group, entry] of Object.entries(groups as Record<string, Record<string, unknown>>)) {
      const has = (['M', 'E', 'T', 'A'] as const).some((k) => (entry[k] as number[] | undefined)?.includes(moveId))
        || ((entry.L as unknown[][] | undefined) ?? []).some((row) => Number(row[1]) === moveId)
        || ((entry.S as unknown[][] | undefined) ?? []).some((row) => Number(row[1]) === moveId);
      if (has) found.push(group);
    }
    if (found.length) out.set(Number(formId), found);
  }
  return out;
}

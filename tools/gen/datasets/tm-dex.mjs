// Machines per version group: TM, TR and HM codes with their moves; the groups split
// the base game from its expansions where the machines arrived with one.
import { VERSION_GROUPS } from '../tables/games.mjs';
import { machinesByGroup } from './moves.mjs';

/** Group names of one version group and the group index of a machine. */
export const MACHINE_GROUPS = {
  swsh: { groups: ['技能机 TM', '技能记录 TR'], of: (m) => (m.code.startsWith('TR') ? 1 : 0) },
  sv: { groups: ['本体', '碧之假面', '蓝之圆盘'], of: (m) => ({ 25: 0, 26: 1, 27: 2 })[m.vg] ?? 0 },
  za: { groups: ['本体', '超次元'], of: (m) => (m.vg === 31 ? 1 : 0) },
};
const DEFAULT_GROUPS = { groups: ['技能机 TM', '秘传学习器 HM'], of: (m) => (m.code.startsWith('HM') ? 1 : 0) };

/** Whether the numbers of one kind of machine (TM, TR, HM) skip any from their first to their last. */
export function hasGaps(codes) {
  const byKind = new Map();
  for (const code of codes) {
    const kind = code.slice(0, 2);
    if (!byKind.has(kind)) byKind.set(kind, []);
    byKind.get(kind).push(Number(code.slice(2)));
  }
  for (const [kind, numbers] of byKind) {
    const first = kind === 'TR' || numbers.includes(0) ? 0 : 1;
    const set = new Set(numbers);
    for (let n = first; n <= Math.max(...numbers); n++) if (!set.has(n)) return true;
  }
  return false;
}

export function tmDex(ctx, env) {
  const machines = machinesByGroup(ctx);
  const versions = [];
  for (const g of VERSION_GROUPS) {
    const list = machines.get(g.key);
    if (!list?.length) continue;
    const layout = MACHINE_GROUPS[g.key] ?? DEFAULT_GROUPS;
    const seen = new Set();
    const tms = [];
    for (const m of list) {
      if (seen.has(m.code)) continue; // a DLC group repeats the base game's machines
      seen.add(m.code);
      tms.push({ code: m.code, n: m.n, moveId: m.moveId, group: layout.of(m), acquire: [] });
    }
    const used = new Set(tms.map((t) => t.group));
    const groups = layout.groups.filter((_, i) => used.has(i) || i === 0);
    // Group indexes point into the written list, which leaves out unused groups.
    const index = layout.groups.map((name) => groups.indexOf(name));
    for (const t of tms) t.group = Math.max(0, index[t.group]);
    const incomplete = hasGaps(tms.map((t) => t.code));
    if (incomplete) env.report.note(`tm_dex: ${g.key} lists ${tms.length} machines with gaps in their numbers (the source lacks the rest); marked \`incomplete\``);
    versions.push({ key: g.key, label: g.label, gen: g.gen, groups, incomplete, tms });
  }
  env.report.note('tm_dex: where each machine is found and its prices have no source; `acquire` is empty');
  return { ...env.meta('pokeapi'), count: versions.length, versions };
}

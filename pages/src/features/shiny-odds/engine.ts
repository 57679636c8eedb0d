// Pure shiny-odds arithmetic: every roll is an independent 1/D draw, so n rolls
// give p = 1 − (1 − 1/D)^n, never n/D.

import { OddsRule, OddsSource, oddsSource, shinyOddsRule } from './rules';
import { counterBuiltinRowDefs, isCounterChainMode } from '../counter/catalog';

export type ModifierChoices = Record<string, number>;

export interface OddsResult {
  perEncounter: number;
  denominator: number;
  rolls: number | null;
}

export function clampOptionIndex(value: unknown, optionCount: number): number {
  const n = typeof value === 'number' && Number.isFinite(value) ? Math.floor(value) : 0;
  if (optionCount <= 0) return 0;
  return Math.min(Math.max(n, 0), optionCount - 1);
}

function fixedResult(denominator: number): OddsResult {
  return { perEncounter: 1 / denominator, denominator, rolls: null };
}

export function rollsChance(rolls: number, base: number): number {
  // 1 − (1 − 1/D)^rolls, kept exact for tiny probabilities.
  return -Math.expm1(rolls * Math.log1p(-1 / base));
}

export function computeOdds(rule: OddsRule, source: OddsSource, choices: ModifierChoices | null | undefined): OddsResult {
  if (source.fixedDenominator !== undefined) return fixedResult(source.fixedDenominator);
  let rolls = 1;
  let fixed: number | null = null;
  for (const modifier of source.modifiers) {
    const option = modifier.options[clampOptionIndex(choices?.[modifier.key], modifier.options.length)];
    if (option.denominator !== undefined) fixed = option.denominator;
    rolls += option.add ?? 0;
  }
  if (fixed !== null) return fixedResult(fixed);
  const p = rollsChance(rolls, rule.denominator);
  return { perEncounter: p, denominator: 1 / p, rolls };
}

export function chanceOfAtLeastOne(p: number, n: number): number {
  if (!(p > 0) || !(n > 0)) return 0;
  if (p >= 1) return 1;
  return -Math.expm1(n * Math.log1p(-p));
}

export function encountersForConfidence(p: number, q: number): number {
  if (!(p > 0) || !(q > 0)) return 0;
  if (p >= 1) return 1;
  if (q >= 1) return Infinity;
  return Math.ceil(Math.log1p(-q) / Math.log1p(-p));
}

export function expectationMultiple(p: number, n: number): number {
  return p > 0 ? n * p : 0;
}

/**
 * The one "1/N" text of the application: N rounded to an integer from 100 on,
 * else with at most one decimal (1/585.57 reads "1/586", 1/25.6 stays). The
 * hunt statistics print N with thousands separators ("1/4,096").
 */
export function formatOneIn(denominator: number, options: { grouped?: boolean } = {}): string {
  if (!Number.isFinite(denominator)) return '1/∞';
  if (denominator >= 100) {
    const whole = String(Math.round(denominator));
    return `1/${options.grouped ? whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',') : whole}`;
  }
  const oneDecimal = Math.round(denominator * 10) / 10;
  return `1/${String(oneDecimal)}`;
}

export function formatPercent(p: number): string {
  if (!(p > 0)) return '0%';
  if (p >= 1) return '100%';
  const pct = p * 100;
  if (pct >= 99.995) return '99.99%+';
  const digits = pct >= 10 ? 1 : pct >= 1 ? 2 : pct >= 0.1 ? 3 : 4;
  return `${pct.toFixed(digits)}%`;
}

export function formatEncounterCount(n: number): string {
  if (!Number.isFinite(n)) return '∞';
  return String(Math.round(n)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

export interface ComparisonRow {
  choices: ModifierChoices;
  condition: string;
  result: OddsResult;
}

export function conditionText(source: OddsSource, choices: ModifierChoices): string {
  const parts: string[] = [];
  for (const modifier of source.modifiers) {
    const index = clampOptionIndex(choices[modifier.key], modifier.options.length);
    if (index === 0) continue;
    parts.push(modifier.options.length === 2 ? modifier.label : `${modifier.label}：${modifier.options[index].label}`);
  }
  return parts.length ? parts.join(' + ') : '无任何加成';
}

/** Every combination of options, least likely first; ties keep their generated order. */
export function comparisonTable(rule: OddsRule, source: OddsSource): ComparisonRow[] {
  if (source.fixedDenominator !== undefined || source.modifiers.length === 0) return [];
  let combos: ModifierChoices[] = [{}];
  for (const modifier of source.modifiers) {
    const next: ModifierChoices[] = [];
    for (const combo of combos) {
      modifier.options.forEach((_option, index) => next.push({ ...combo, [modifier.key]: index }));
    }
    combos = next;
  }
  const rows = combos.map((choices, order) => ({
    order,
    row: { choices, condition: conditionText(source, choices), result: computeOdds(rule, source, choices) },
  }));
  rows.sort((a, b) => b.row.result.denominator - a.row.result.denominator || a.order - b.order);
  return rows.map((entry) => entry.row);
}

export function sameChoices(source: OddsSource, a: ModifierChoices, b: ModifierChoices): boolean {
  return source.modifiers.every(
    (m) => clampOptionIndex(a[m.key], m.options.length) === clampOptionIndex(b[m.key], m.options.length),
  );
}

export type LuckClass = 'lucky' | 'normal' | 'unlucky';

export interface HuntLuck {
  percentile: number;
  multiple: number;
  text: string;
  luckClass: LuckClass;
}

export function huntLuck(count: number, denominator: number): HuntLuck | null {
  if (!(count > 0) || !(denominator >= 1)) return null;
  const percentile = -Math.expm1(count * Math.log1p(-1 / denominator));
  const t = percentile * 100;
  let text: string;
  if (t < 50) text = `比 ${Math.max(1, Math.round(100 - t))}% 的情况更欧`;
  else if (t > 50) text = `比 ${Math.max(1, Math.round(t))}% 的情况更非`;
  else text = '正好是中位数';
  const luckClass: LuckClass = percentile <= 0.25 ? 'lucky' : percentile >= 0.75 ? 'unlucky' : 'normal';
  return { percentile, multiple: count / denominator, text, luckClass };
}

// ---- Counter cards meet the odds rules ----

const COUNTER_GAME_RULES: Record<string, string> = {
  sv: 'sv-shiny',
  swsh: 'swsh',
  bdsp: 'bdsp',
  pla: 'pla',
  za: 'za',
  lgpe: 'lgpe',
};

/** Games whose odds panel shows counter chips (the Scarlet/Violet shiny tab shows none). */
export const ODDS_CHIP_GAMES: readonly string[] = ['swsh', 'bdsp', 'pla', 'za', 'lgpe'];

export function oddsRuleForCounterGame(version: string): OddsRule | undefined {
  const key = COUNTER_GAME_RULES[version];
  return key ? shinyOddsRule(key) : undefined;
}

export function oddsSourceForCounterMode(version: string, mode: string): string {
  const rule = oddsRuleForCounterGame(version);
  if (!rule) return '';
  if (version === 'swsh' && mode === 'adventure') return 'adventure';
  return rule.sources[0].key;
}

/** The mode's count row is an encounter count the odds can speak about. */
export function counterModeFitsOdds(version: string, mode: string): boolean {
  if (isCounterChainMode(version, mode)) return false;
  return counterBuiltinRowDefs(version, mode)[0]?.id === 'count';
}

export interface SavedRuleChoices {
  source: string;
  choices: Record<string, ModifierChoices>;
}

export type SavedOddsStore = Record<string, SavedRuleChoices>;

/**
 * The odds denominator of a counter card at the moment its goal is done, or
 * null when its live row does not count encounters or the game has no rule.
 */
export function counterCardOdds(
  version: string,
  mode: string,
  liveRowId: string,
  saved: unknown,
): number | null {
  if (liveRowId !== 'count' || isCounterChainMode(version, mode)) return null;
  const rule = oddsRuleForCounterGame(version);
  if (!rule) return null;
  const source = oddsSource(rule, oddsSourceForCounterMode(version, mode));
  const entry = isRecord(saved) ? saved[rule.key] : undefined;
  const perSource = isRecord(entry) && isRecord(entry.choices) ? entry.choices[source.key] : undefined;
  const choices = isRecord(perSource) ? (perSource as ModifierChoices) : {};
  const result = computeOdds(rule, source, choices);
  return result.denominator >= 1 ? result.denominator : null;
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// ---- The hand-over the counter board leaves for an odds tool ----

export interface HandoverMark {
  names: string[];
  count: number;
}

export interface ToolHandover {
  count: number;
  source: string;
  label: string;
  tab?: string;
  marks?: HandoverMark[];
}

export const ODDS_TOOL_NAMES: Record<string, string> = {
  sv: '朱紫证章查询',
  swsh: '剑盾闪率查询',
  bdsp: '珍钻闪率查询',
  pla: '传阿闪率查询',
  za: 'Z-A 闪率查询',
  lgpe: '去皮去伊闪率查询',
};

export function oddsToolName(version: string): string {
  return ODDS_TOOL_NAMES[version] ?? '闪率查询';
}

export interface HandoverCard {
  rows?: { id: string; count?: number }[];
  goal?: { markCounts?: Record<string, number>; markCombos?: { size: string; innate: string; count: number }[] };
}

export type HandoverOutcome =
  | { ok: true; toolKey: string; handover: ToolHandover }
  | { ok: false; error: string };

export function buildOddsHandover(
  version: string,
  mode: string,
  pokemonId: number | null,
  card: HandoverCard | null | undefined,
  speciesName: string,
): HandoverOutcome {
  if (!pokemonId) return { ok: false, error: '先选精灵' };
  if (!(version in COUNTER_GAME_RULES)) return { ok: false, error: '这部作品暂无期望工具' };
  const svCooking = version === 'sv' && mode === 'cooking';
  if (!svCooking && !counterModeFitsOdds(version, mode)) return { ok: false, error: '当前计数类型不适用期望估算' };
  const rowId = svCooking ? 'shiny' : 'count';
  const row = card?.rows?.find((r) => r.id === rowId);
  const handover: ToolHandover = {
    count: Math.max(0, Math.floor(Number(row?.count) || 0)),
    source: version === 'swsh' && mode === 'adventure' ? 'adventure' : '',
    label: speciesName,
  };
  if (version === 'sv') {
    handover.tab = 'mark';
    const marks: HandoverMark[] = [];
    for (const [name, count] of Object.entries(card?.goal?.markCounts ?? {})) {
      if (count > 0) marks.push({ names: [name], count });
    }
    for (const combo of card?.goal?.markCombos ?? []) {
      if (combo.count > 0) marks.push({ names: [combo.size, combo.innate], count: combo.count });
    }
    handover.marks = marks;
  }
  return { ok: true, toolKey: `${version}-shiny-odds`, handover };
}

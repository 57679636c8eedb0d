// The advanced filter (超级筛选): its rule, the test of a card against it, the
// summary text, what it names that cannot occur in a context, and the saved
// presets with their normalisation and save rules. DOM-free.

import { GENDER_FEMALE, GENDER_MALE, GENDER_NONE, SIZE_MARKS, blockedTextMessage, containsBlockedWord } from '../../../shared/rules';

export interface AdvancedRule {
  shiny: '' | 'shiny' | 'normal';
  genders: string[];
  balls: string[];
  works: string[];
  innate: string[];
  size: string[];
  ribbons: string[];
  ribbonMode: 'all' | 'any';
  ribbonMin: number;
}

export const RULE_GENDERS = [GENDER_MALE, GENDER_FEMALE, GENDER_NONE] as const;
export const RIBBON_MIN_MAX = 99;
export const PRESETS_MAX = 30;
export const PRESET_NAME_MAX = 24;

/** Mark categories of the innate row: key → label (Part of the collection rules' categories). */
export const MARK_CATEGORIES: readonly { key: string; label: string }[] = [
  { key: 'unknown', label: '未知证' }, { key: 'personality', label: '性格证' }, { key: 'encounter', label: '偶遇证' },
  { key: 'weather', label: '天气证' }, { key: 'time', label: '时间证' }, { key: 'destiny', label: '命运证' },
  { key: 'alpha', label: '头目证' }, { key: 'titan', label: '宝主证' }, { key: 'other', label: '其他' },
];
const CATEGORY_LABEL = new Map(MARK_CATEGORIES.map((c) => [c.key, c.label]));

export function emptyRule(): AdvancedRule {
  return { shiny: '', genders: [], balls: [], works: [], innate: [], size: [], ribbons: [], ribbonMode: 'all', ribbonMin: 0 };
}

function strings(value: unknown): string[] {
  return Array.isArray(value) ? [...new Set(value.filter((v): v is string => typeof v === 'string' && v !== ''))] : [];
}

function validInnate(value: string): boolean {
  if (value === 'none' || value === 'any') return true;
  if (value.startsWith('cat:')) return CATEGORY_LABEL.has(value.slice(4));
  return value.startsWith('mark:') && value.length > 5;
}

/** Keeps "any" or the specific values of a row, never both: the value just chosen wins. */
function exclusiveAny(list: string[], chosen?: string): string[] {
  if (!list.includes('any')) return list;
  if (chosen === undefined) return list.length > 1 && list[list.length - 1] !== 'any' ? list.filter((v) => v !== 'any') : ['any'];
  return chosen === 'any' ? ['any'] : list.filter((v) => v !== 'any');
}

/** A rule from anything stored: unknown values to defaults, lists to strings, the minimum clamped to 0–99. */
export function normalizeRule(raw: unknown): AdvancedRule {
  const r = raw && typeof raw === 'object' && !Array.isArray(raw) ? (raw as Record<string, unknown>) : {};
  const min = Math.floor(Number(r.ribbonMin));
  return {
    shiny: r.shiny === 'shiny' || r.shiny === 'normal' ? r.shiny : '',
    genders: strings(r.genders).filter((g) => (RULE_GENDERS as readonly string[]).includes(g)),
    balls: strings(r.balls),
    works: strings(r.works),
    innate: exclusiveAny(strings(r.innate).filter(validInnate)),
    size: exclusiveAny(strings(r.size).filter((s) => s === 'none' || s === 'any' || (SIZE_MARKS as readonly string[]).includes(s))),
    ribbons: strings(r.ribbons),
    ribbonMode: r.ribbonMode === 'any' ? 'any' : 'all',
    ribbonMin: Number.isFinite(min) ? Math.max(0, Math.min(RIBBON_MIN_MAX, min)) : 0,
  };
}

/** Toggles one value of a list row; in the innate and size rows "any" and specific values exclude each other. */
export function toggleRuleValue(rule: AdvancedRule, row: 'genders' | 'balls' | 'works' | 'innate' | 'size' | 'ribbons', value: string): AdvancedRule {
  const list = rule[row];
  let next = list.includes(value) ? list.filter((v) => v !== value) : [...list, value];
  if ((row === 'innate' || row === 'size') && !list.includes(value)) next = exclusiveAny(next, value);
  return { ...rule, [row]: next };
}

/** How many fields are set (shiny, each non-empty list, the minimum): the filter button's badge. */
export function ruleFieldCount(rule: AdvancedRule | null): number {
  if (!rule) return 0;
  return (rule.shiny ? 1 : 0) + (['genders', 'balls', 'works', 'innate', 'size', 'ribbons'] as const).filter((k) => rule[k].length).length
    + (rule.ribbonMin > 0 ? 1 : 0);
}

export function isEmptyRule(rule: AdvancedRule | null): boolean {
  return ruleFieldCount(rule) === 0;
}

/** The comparable form of a rule (lists sorted), for "equals a saved preset". */
export function ruleKey(rule: AdvancedRule): string {
  const n = normalizeRule(rule);
  const sorted = (list: string[]) => [...list].sort();
  return JSON.stringify({ ...n, genders: sorted(n.genders), balls: sorted(n.balls), works: sorted(n.works), innate: sorted(n.innate),
    size: sorted(n.size), ribbons: sorted(n.ribbons), ribbonMode: n.ribbons.length ? n.ribbonMode : 'all' });
}

export interface RuleCard {
  shiny: string;
  gender: string;
  ballKey: string;
  work: string;
  sizeMark: string;
}

export interface RuleCardFacts {
  realMarks: readonly string[];
  markCategories: ReadonlySet<string>;
  allRibbons: readonly string[];
}

function innateMatches(value: string, facts: RuleCardFacts): boolean {
  if (value === 'none') return facts.realMarks.length === 0;
  if (value === 'any') return facts.realMarks.length > 0;
  if (value.startsWith('cat:')) return facts.markCategories.has(CATEGORY_LABEL.get(value.slice(4)) ?? '');
  return facts.realMarks.includes(value.slice(5));
}

function sizeMatches(value: string, sizeMark: string): boolean {
  if (value === 'none') return !sizeMark;
  if (value === 'any') return !!sizeMark;
  return sizeMark === value;
}

/** Whether a card passes a rule; empty fields do not restrict. */
export function cardPassesRule(rule: AdvancedRule, card: RuleCard, facts: RuleCardFacts): boolean {
  if (rule.shiny && card.shiny !== rule.shiny) return false;
  if (rule.genders.length && !rule.genders.includes(card.gender)) return false;
  if (rule.balls.length && !rule.balls.includes(card.ballKey)) return false;
  if (rule.works.length && !rule.works.includes(card.work)) return false;
  if (rule.innate.length && !rule.innate.some((v) => innateMatches(v, facts))) return false;
  if (rule.size.length && !rule.size.some((v) => sizeMatches(v, card.sizeMark))) return false;
  if (rule.ribbons.length) {
    const held = facts.allRibbons;
    const ok = rule.ribbonMode === 'any' ? rule.ribbons.some((r) => held.includes(r)) : rule.ribbons.every((r) => held.includes(r));
    if (!ok) return false;
  }
  return facts.allRibbons.length >= rule.ribbonMin;
}

export function innateValueLabel(value: string): string {
  if (value === 'none') return '无证章';
  if (value === 'any') return '任意证章';
  if (value.startsWith('cat:')) return CATEGORY_LABEL.get(value.slice(4)) ?? value;
  return value.startsWith('mark:') ? value.slice(5) : value;
}

export function sizeValueLabel(value: string): string {
  if (value === 'none') return '无体型证';
  if (value === 'any') return '任意体型证';
  return value;
}

/** "不限", or the set fields joined by " · " (闪光, 性别[雄 或 雌], 球[…], 作品[…], 先天[…], 体型[…], the ribbons). */
export function ruleSummary(rule: AdvancedRule | null, ballLabel: (key: string) => string = (k) => k): string {
  if (!rule || isEmptyRule(rule)) return '不限';
  const or = (list: string[]) => list.join(' 或 ');
  const parts: string[] = [];
  if (rule.shiny) parts.push(rule.shiny === 'shiny' ? '闪光' : '非闪光');
  if (rule.genders.length) parts.push(`性别[${or(rule.genders)}]`);
  if (rule.balls.length) parts.push(`球[${or(rule.balls.map(ballLabel))}]`);
  if (rule.works.length) parts.push(`作品[${or(rule.works)}]`);
  if (rule.innate.length) parts.push(`先天[${or(rule.innate.map(innateValueLabel))}]`);
  if (rule.size.length) parts.push(`体型[${or(rule.size.map(sizeValueLabel))}]`);
  if (rule.ribbons.length) parts.push(`奖章[${rule.ribbons.join(rule.ribbonMode === 'any' ? ' 或 ' : ' 且 ')}]`);
  if (rule.ribbonMin > 0) parts.push(`至少 ${rule.ribbonMin} 枚奖章`);
  return parts.join(' · ');
}

/** What a context can hold: the values the advanced filter may name without saying they cannot occur. */
export interface RuleContext {
  works: ReadonlySet<string> | null;
  balls: ReadonlySet<string> | null;
  innateMarks: boolean;
  /** Innate mark names that can occur (null: any). */
  innateNames: ReadonlySet<string> | null;
  sizeMarks: boolean;
  ribbons: boolean;
}

/** The labels of the rule's values that cannot occur in the context. */
export function unreachableValues(rule: AdvancedRule, ctx: RuleContext, ballLabel: (key: string) => string = (k) => k): string[] {
  const out: string[] = [];
  if (ctx.works) out.push(...rule.works.filter((w) => !ctx.works!.has(w)));
  if (ctx.balls) out.push(...rule.balls.filter((b) => !ctx.balls!.has(b)).map(ballLabel));
  for (const v of rule.innate) {
    if (v === 'none') continue;
    if (!ctx.innateMarks || (v.startsWith('mark:') && ctx.innateNames && !ctx.innateNames.has(v.slice(5)))) out.push(innateValueLabel(v));
  }
  if (!ctx.sizeMarks) out.push(...rule.size.filter((v) => v !== 'none').map(sizeValueLabel));
  if (!ctx.ribbons) out.push(...rule.ribbons);
  return out;
}

export function unreachableNote(values: readonly string[]): string {
  return values.length ? `这些条件在这里不会出现：${values.join('、')} （结果可能为 0）` : '';
}

// ---- presets ---------------------------------------------------------------------------

export interface FilterPreset {
  name: string;
  rule: AdvancedRule;
}

/** Stored presets: entries without a string name dropped, names cut to 24, rules normalised, at most 30. */
export function normalizePresets(raw: unknown): FilterPreset[] {
  if (!Array.isArray(raw)) return [];
  const out: FilterPreset[] = [];
  for (const entry of raw) {
    if (!entry || typeof entry !== 'object' || typeof (entry as { name?: unknown }).name !== 'string') continue;
    const name = [...(entry as { name: string }).name.trim()].slice(0, PRESET_NAME_MAX).join('');
    if (!name) continue;
    out.push({ name, rule: normalizeRule((entry as { rule?: unknown }).rule) });
  }
  return out.slice(0, PRESETS_MAX);
}

export type PresetChange = { ok: true; presets: FilterPreset[]; message: string } | { ok: false; error: string };

export function presetName(text: string): string {
  return [...text.trim()].slice(0, PRESET_NAME_MAX).join('');
}

/** Saving: a name and a rule are needed; a preset of the same name is replaced, the new one goes first, at most 30. */
export function savePresetIn(presets: readonly FilterPreset[], rawName: string, rule: AdvancedRule): PresetChange {
  const name = presetName(rawName);
  if (!name) return { ok: false, error: '先给方案起个名字' };
  if (containsBlockedWord(name)) return { ok: false, error: blockedTextMessage('保存失败') };
  if (isEmptyRule(rule)) return { ok: false, error: '还没有选任何条件' };
  const next = [{ name, rule: normalizeRule(rule) }, ...presets.filter((p) => p.name !== name)].slice(0, PRESETS_MAX);
  return { ok: true, presets: next, message: `已保存方案「${name}」` };
}

export function deletePresetIn(presets: readonly FilterPreset[], name: string): PresetChange {
  if (!name || !presets.some((p) => p.name === name)) return { ok: false, error: '先在下拉里选要删的方案' };
  return { ok: true, presets: presets.filter((p) => p.name !== name), message: `已删除方案「${name}」` };
}

export function presetMatching(presets: readonly FilterPreset[], rule: AdvancedRule): FilterPreset | null {
  const key = ruleKey(rule);
  return presets.find((p) => ruleKey(p.rule) === key) ?? null;
}

// The dex wall (#homeDexWall): one dex with its tabs (普通 / 闪光 or the special
// wall's tab, and the challenge rows), the tab's note, an optional card filter
// rule, manual lighting by batch and "一键点亮图鉴", and the planning mode that
// turns missing species into a goal ("制定目标"), with the wall's goal tag.

import { HOME_DEX_LAST_OPENED_KEY, readGlobalJson, writeGlobal } from '../../shared/storage';
import { escapeAttr, escapeHtml, padSpeciesNumber } from '../../shared/ui/escape';
import { confirmDialog } from '../../shared/ui/confirm';
import { showToast } from '../../shared/ui/toast';
import { clockNow } from '../../shared/clock';
import { cardVersion, type EditCard } from '../../shared/rules';
import { closeDetailDrawer, switchView } from '../../app/views';
import { cardPassesRule, isEmptyRule, normalizeRule, ruleSummary, type AdvancedRule } from '../custom-cards/binder/advanced';
import { openAdvancedFilter } from '../custom-cards/binder/advanced-view';
import { cardFacts } from '../custom-cards/binder/context';
import { openCardDetail, openStackPanel } from '../custom-cards/binder/detail';
import { openCardEditor } from '../custom-cards/editor-lazy';
import { addCounterCardFor, counterPanelModeList, COUNTER_VERSIONS } from '../counter';
import {
  challengeEntryState, dexEntryState, dexRecord, dexRecords, lightAllPrompt, lightAllUnlit, modelDexOf, NATIONAL_DEX, saveManualBatch,
  TAB_NOTES, type DexRecord, type DexTab,
} from '../dex';
import {
  bulkWant, deadlineState, goalProgress, haveUnder, leavePlanningPrompt, liveGoalProgress, liveProgressContext, missingUnder,
  newGoalIdNow, pinnedCounterTargets, planGoal, readGoals, sameCondition, saveGoals, wantError,
  type Goal, type GoalTab, type WallCondition,
} from '../goals';
import { bindPictureFallback, speciesImg, speciesName } from './species';

interface Batch {
  add: Set<number>;
  remove: Set<number>;
}

interface Planning {
  editing: Goal | null;
  picked: Set<number>;
  wants: Map<number, number>;
  dirty: boolean;
}

interface WallState {
  key: string;
  /** A tab kind, or "x:" + a challenge row's key. */
  view: string;
  activity: string;
  rule: AdvancedRule | null;
  batch: Batch | null;
  planning: Planning | null;
  /** The dark entry whose small menu is open. */
  menu: number;
}

let wall: WallState | null = null;

function modal(): HTMLElement | null {
  return document.getElementById('homeDexWall');
}

function record(): DexRecord | null {
  if (!wall) return null;
  return dexRecord(wall.key, { challenges: true, ...(wall.activity ? { activity: wall.activity } : {}) });
}

function currentTab(rec: DexRecord): DexTab | null {
  if (!wall || wall.view.startsWith('x:')) return null;
  return rec.tabs.find((t) => t.kind === wall!.view) ?? rec.tabs[0];
}

function currentExtra(rec: DexRecord) {
  if (!wall?.view.startsWith('x:')) return null;
  return rec.extras.find((x) => x.key === wall!.view.slice(2)) ?? null;
}

/** The goal condition the wall shows right now. */
export function wallCondition(rec: DexRecord, state: WallState): WallCondition {
  const extra = state.view.startsWith('x:') ? state.view.slice(2) : '';
  const tab = (extra ? 'shiny' : rec.tabs.find((t) => t.kind === state.view)?.kind ?? rec.tabs[0].kind) as GoalTab;
  return {
    source: rec.kind === 'regional' ? `dex:${rec.key}` : `special:${rec.key}`,
    tab,
    ...(extra ? { extra } : {}),
    ...(rec.activity !== undefined && state.activity ? { activity: state.activity } : {}),
    ...(state.rule && !isEmptyRule(state.rule) ? { rule: state.rule } : {}),
  };
}

function conditionGoal(cond: WallCondition): Goal {
  return { id: 'wall', source: cond.source, tab: cond.tab, ...(cond.extra ? { extra: cond.extra } : {}), ...(cond.activity ? { activity: cond.activity } : {}), ...(cond.rule ? { rule: cond.rule } : {}) };
}

// ---- what a cell shows ---------------------------------------------------------------------

interface Shown {
  entries: readonly number[];
  lit: ReadonlySet<number>;
  byCards: ReadonlySet<number>;
  manual: ReadonlySet<number>;
  total: number;
  note: string;
  label: string;
  state(speciesId: number): string;
}

function ruleShown(rec: DexRecord, rule: AdvancedRule): Shown {
  const lit = new Set(rec.cards.filter((c) => cardPassesRule(rule, c, cardFacts(c))).map((c) => c.pokemonId));
  const entries = rec.entries.map((e) => e.speciesId).filter((id) => rule.shiny !== 'shiny' || !rec.shinyLocked.has(id) || lit.has(id));
  return {
    entries, lit, byCards: lit, manual: new Set(), total: entries.length, label: '筛选',
    note: `只看符合「${ruleSummary(rule)}」的编辑卡：有这样的卡才点亮。`,
    state: (id) => (lit.has(id) ? '已有编辑卡' : '还没有编辑卡'),
  };
}

function shownOf(rec: DexRecord): Shown {
  if (wall?.rule && !isEmptyRule(wall.rule)) return ruleShown(rec, wall.rule);
  const extra = currentExtra(rec);
  if (extra) {
    return {
      entries: extra.entries.map((e) => e.speciesId), lit: extra.lit, byCards: extra.lit, manual: new Set(), total: extra.total,
      note: `${extra.note}${TAB_NOTES.batchOnlyNormalShiny}`, label: extra.label,
      state: (id) => challengeEntryState(rec, extra.lit.has(id), id),
    };
  }
  const tab = currentTab(rec) ?? rec.tabs[0];
  return {
    entries: tab.entries, lit: tab.lit, byCards: tab.byCards, manual: tab.manual, total: tab.total, note: tab.note, label: tab.label,
    state: (id) => dexEntryState(rec, tab, id),
  };
}

function dexNumbers(rec: DexRecord): Map<number, number> {
  return new Map(rec.entries.map((e) => [e.speciesId, e.dexNo]));
}

function wallGoal(rec: DexRecord): Goal | null {
  if (!wall) return null;
  const cond = wallCondition(rec, wall);
  return readGoals().find((g) => sameCondition(g, cond)) ?? null;
}

function goalTagHtml(rec: DexRecord): string {
  const goal = wallGoal(rec);
  const progress = goal ? liveGoalProgress(goal) : null;
  if (!goal || !progress) return '';
  const d = deadlineState(goal.deadline, clockNow(), progress.reached);
  const tail = progress.reached ? ' · 达成' : d ? ` · ${d.text}` : '';
  return `<button type="button" class="wall-goal-tag" data-wall-edit-goal="${escapeAttr(goal.id)}" title="点一下编辑这个目标">${progress.part}/${progress.total}${escapeHtml(tail)}</button>`;
}

// ---- planning's species ------------------------------------------------------------------------

function planningOffered(rec: DexRecord): number[] {
  if (!wall) return [];
  const cond = wallCondition(rec, wall);
  const ctx = liveProgressContext();
  const missing = missingUnder(conditionGoal(cond), ctx);
  const editing = wall.planning?.editing;
  if (!editing) return missing;
  const progress = goalProgress(editing, ctx);
  const keep = new Set([...(progress?.missing ?? []), ...missing]);
  return shownOf(rec).entries.filter((id) => keep.has(id));
}

function haveFn(rec: DexRecord): (id: number) => number {
  return wall ? haveUnder(conditionGoal(wallCondition(rec, wall)), liveProgressContext()) : () => 0;
}

// ---- markup ---------------------------------------------------------------------------------------

function cellHtml(rec: DexRecord, shown: Shown, id: number, numbers: Map<number, number>, have: (id: number) => number): string {
  const lit = shown.lit.has(id);
  const byCard = shown.byCards.has(id);
  const manual = !byCard && lit;
  const batch = wall?.batch;
  const planning = wall?.planning;
  const classes = ['wall-cell', lit ? 'is-lit' : 'is-dark', byCard ? 'has-card' : '', manual ? 'is-manual' : '', rec.shinyLocked.has(id) ? 'is-locked' : ''];
  if (batch?.add.has(id)) classes.push('is-adding');
  if (batch?.remove.has(id)) classes.push('is-removing');
  let extra = '';
  if (planning) {
    const picked = planning.picked.has(id);
    if (picked) classes.push('is-picked');
    const want = planning.wants.get(id) ?? 1;
    extra = picked ? `<label class="wall-want" data-wall-want-box>想刷<input type="number" min="1" max="99" value="${want}" data-wall-want="${id}" aria-label="${escapeAttr(`${speciesName(id)}想刷的只数`)}"></label>` : '';
    const got = have(id);
    if (got > 0) extra += `<small class="wall-have">已有 ${got}</small>`;
  }
  const no = numbers.get(id) || id;
  const shiny = wall?.view === 'shiny' || wall?.view.startsWith('x:');
  const menu = wall?.menu === id && !batch && !planning ? menuHtml(rec, id) : '';
  return `<div class="${classes.filter(Boolean).join(' ')}" data-wall-species="${id}" title="${escapeAttr(`${speciesName(id)} · ${shown.state(id)}`)}" tabindex="0" role="button">
    ${speciesImg(id, 'wall-img', shiny && lit ? 'shiny' : 'sprite', '1x')}<span class="wall-no">${escapeHtml(padSpeciesNumber(no))}</span><span class="wall-name">${escapeHtml(speciesName(id))}</span>${extra}${menu}</div>`;
}

function menuHtml(rec: DexRecord, id: number): string {
  const counter = counterVersionOf(rec) ? '<button type="button" data-wall-menu="counter">补计数卡</button>' : '';
  return `<div class="wall-menu" role="menu"><strong>${escapeHtml(speciesName(id))}</strong><button type="button" data-wall-menu="card">补编辑卡</button>${counter}<button type="button" data-wall-menu="dex">看图鉴</button></div>`;
}

function tabsHtml(rec: DexRecord): string {
  const tabs = rec.tabs.map((t) => `<button type="button" class="wall-tab" data-wall-view="${t.kind}" aria-pressed="${wall?.view === t.kind}">${escapeHtml(t.label)}</button>`);
  const extras = rec.extras.map((x) => `<button type="button" class="wall-tab" data-wall-view="x:${escapeAttr(x.key)}" aria-pressed="${wall?.view === `x:${x.key}`}">${escapeHtml(x.label)}</button>`);
  return [...tabs, ...extras].join('');
}

function activityHtml(rec: DexRecord): string {
  if (rec.activity === undefined) return '';
  const names = activityNames();
  if (!names.length) return '<span class="wall-note">还没有大量活动资料</span>';
  return `<label class="wall-activity">活动 <select data-wall-activity>${names.map((n) => `<option value="${escapeAttr(n)}"${n === rec.activity ? ' selected' : ''}>${escapeHtml(n)}</option>`).join('')}</select></label>`;
}

let activityList: () => string[] = () => [];

/** The outbreak activities, newest first (the home page passes them from the reference data). */
export function setWallActivities(list: () => string[]): void {
  activityList = list;
}

function activityNames(): string[] {
  try {
    return activityList();
  } catch {
    return [];
  }
}

function toolbarHtml(rec: DexRecord, shown: Shown): string {
  if (wall?.planning) return '';
  const tab = currentTab(rec);
  const ruleOn = !!wall?.rule && !isEmptyRule(wall.rule);
  const canBatch = !!tab && tab.batch && !ruleOn;
  const lighting = canBatch
    ? `<button type="button" class="ns-px-btn" data-wall-action="batch" aria-pressed="${!!wall?.batch}">批量点亮图鉴</button>
       <button type="button" class="ns-px-btn" data-wall-action="light-all"${shown.entries.every((id) => shown.lit.has(id)) ? ' disabled' : ''}>一键点亮图鉴</button>`
    : `<span class="wall-note">${escapeHtml(TAB_NOTES.batchOnlyNormalShiny)}</span>`;
  const filter = `<button type="button" class="ns-px-btn" data-wall-action="filter">${ruleOn ? `超级筛选：${escapeHtml(ruleSummary(wall!.rule))}` : '超级筛选'}</button>${ruleOn ? '<button type="button" class="ns-px-btn" data-wall-action="clear-filter">清除筛选</button>' : ''}`;
  return `<div class="wall-toolbar">${lighting}${filter}<button type="button" class="ns-px-btn is-primary" data-wall-action="plan">制定目标</button></div>`;
}

function footerHtml(rec: DexRecord): string {
  if (wall?.batch) {
    const n = wall.batch.add.size + wall.batch.remove.size;
    return `<footer class="wall-footer"><span>${escapeHtml(TAB_NOTES.batchHelp)}</span><span class="wall-footer-count">点亮 ${wall.batch.add.size} · 熄灭 ${wall.batch.remove.size}</span>
      <button type="button" class="ns-px-btn" data-wall-action="batch-cancel">取消</button><button type="button" class="ns-px-btn is-primary" data-wall-action="batch-ok"${n ? '' : ' disabled'}>确定</button></footer>`;
  }
  if (wall?.planning) {
    const editing = !!wall.planning.editing;
    const offered = planningOffered(rec).length;
    const picked = wall.planning.picked.size;
    return `<footer class="wall-footer is-planning"><span>${editing ? '正在修改目标' : '制定目标'}：点格子挑宝可梦（不挑 = 这个条件下全部 ${offered} 只），挑中的可以设想刷几只。</span>
      <span class="wall-footer-count">已挑 ${picked} 只</span>
      <label class="wall-bulk">全部设成想刷 <input type="number" min="1" max="99" value="1" data-wall-bulk-value> 只 <button type="button" class="ns-px-btn" data-wall-action="bulk">设好</button></label>
      <button type="button" class="ns-px-btn" data-wall-action="plan-exit">退出</button>
      <button type="button" class="ns-px-btn is-primary" data-wall-action="plan-ok">${editing ? '保存目标' : '确认目标'}</button></footer>`;
  }
  return '';
}

function draw(): void {
  const el = modal();
  const rec = record();
  if (!el || !wall) return;
  if (!rec) {
    el.innerHTML = `<div class="tool-modal-backdrop" data-wall-close></div><div class="modal-card tool-modal-card dex-wall-card"><header class="modal-head tool-modal-head">
      <div><span class="modal-eyebrow">DEX WALL</span><h2 class="modal-title">图鉴墙</h2></div><button type="button" class="modal-close" data-wall-close><span class="key-cap">B</span>关闭</button></header>
      <div class="tool-modal-body"><p class="tool-modal-note">这个图鉴现在没有资料，可能资料还没读完或已经不再收录。</p></div></div>`;
    return;
  }
  const shown = shownOf(rec);
  const numbers = dexNumbers(rec);
  const have = wall.planning ? haveFn(rec) : () => 0;
  const offered = wall.planning ? new Set(planningOffered(rec)) : null;
  const entries = offered ? shown.entries.filter((id) => offered.has(id)) : shown.entries;
  const litCount = shown.entries.filter((id) => shown.lit.has(id)).length;
  const cells = entries.map((id) => cellHtml(rec, shown, id, numbers, have)).join('');
  const empty = offered && !entries.length ? '<p class="wall-empty">这个条件下已经全部拥有了，没有能定的目标</p>' : '';
  const scroll = el.querySelector('.tool-modal-body')?.scrollTop ?? 0;
  el.innerHTML = `<div class="tool-modal-backdrop" data-wall-close></div>
    <div class="modal-card tool-modal-card dex-wall-card">
      <header class="modal-head tool-modal-head">
        <div><span class="modal-eyebrow">DEX WALL · ${escapeHtml(rec.kind === 'regional' ? '地区图鉴' : '特殊图鉴')}</span><h2 class="modal-title">${escapeHtml(rec.name)}</h2></div>
        <span class="wall-progress"><b>${litCount}</b> / ${shown.total}</span>${goalTagHtml(rec)}
        <button type="button" class="modal-close" data-wall-close><span class="key-cap">B</span>关闭</button>
      </header>
      <div class="wall-tabs">${tabsHtml(rec)}${activityHtml(rec)}</div>
      <p class="wall-tab-note">${escapeHtml(shown.note)}</p>
      ${toolbarHtml(rec, shown)}
      <div class="tool-modal-body"><div class="wall-grid${wall.batch ? ' is-batch' : ''}${wall.planning ? ' is-planning' : ''}" data-wall-grid>${cells}</div>${empty}</div>
      ${footerHtml(rec)}
    </div>`;
  const body = el.querySelector('.tool-modal-body');
  if (body) body.scrollTop = scroll;
}

// ---- opening and closing ---------------------------------------------------------------------------

function rememberOpened(key: string, view: string): void {
  try {
    writeGlobal(HOME_DEX_LAST_OPENED_KEY, JSON.stringify({ key, tab: view }));
  } catch {
    // Only a convenience for the next opening.
  }
}

/** The wall opened last (a regional dex), else 帕底亚图鉴, else the first regional dex with entries. */
export function lastOpenedWall(): string {
  const stored = readGlobalJson<{ key?: unknown } | null>(HOME_DEX_LAST_OPENED_KEY, null);
  const keys = dexRecords().filter((r) => r.kind === 'regional').map((r) => r.key);
  const key = typeof stored?.key === 'string' ? stored.key : '';
  if (keys.includes(key)) return key;
  return keys.includes('paldea') ? 'paldea' : keys.find((k) => k !== NATIONAL_DEX) ?? keys[0] ?? NATIONAL_DEX;
}

export interface OpenWallOptions {
  view?: string;
  activity?: string;
  rule?: AdvancedRule | null;
  /** Opens in planning mode editing this goal. */
  editing?: Goal | null;
}

/** Opens the wall of a dex (regional or special). */
export function openDexWall(key: string, options: OpenWallOptions = {}): void {
  const el = modal();
  if (!el) return;
  closeDetailDrawer();
  const rec = dexRecord(key, { challenges: true, ...(options.activity ? { activity: options.activity } : {}) });
  const view = options.view && (rec?.tabs.some((t) => t.kind === options.view) || rec?.extras.some((x) => `x:${x.key}` === options.view)) ? options.view : rec?.tabs[0]?.kind ?? 'normal';
  wall = { key, view, activity: options.activity ?? '', rule: options.rule ?? null, batch: null, planning: null, menu: 0 };
  if (options.editing) startPlanning(options.editing);
  if (rec?.kind === 'regional') rememberOpened(key, view);
  bind(el);
  draw();
  el.hidden = false;
  el.querySelector<HTMLElement>('[data-wall-close].modal-close')?.focus();
}

/** Reopens a goal's wall in planning mode with its tab, sub-group, event and rule. */
export function editGoalOnWall(goal: Goal): void {
  const progress = liveGoalProgress(goal);
  const wallInfo = progress?.wall;
  if (!wallInfo) {
    showToast('这个目标没有对应的图鉴墙，改不了', 'info');
    return;
  }
  openDexWall(wallInfo.key, {
    view: wallInfo.extra ? `x:${wallInfo.extra}` : wallInfo.tab,
    activity: wallInfo.activity,
    rule: goal.rule ? normalizeRule(goal.rule) : null,
    editing: goal,
  });
}

export function isDexWallOpen(): boolean {
  return !!modal() && !modal()!.hidden;
}

async function requestClose(): Promise<void> {
  if (!wall) return closeNow();
  if (wall.planning?.dirty && !(await confirmLeavePlanning())) return;
  closeNow();
}

function closeNow(): void {
  const el = modal();
  if (el) {
    el.hidden = true;
    el.innerHTML = '';
  }
  wall = null;
}

async function confirmLeavePlanning(): Promise<boolean> {
  const prompt = leavePlanningPrompt(!!wall?.planning?.editing);
  return confirmDialog({ ...prompt, tone: 'danger' });
}

/** Redraws an open wall after the data changed. */
export function refreshDexWall(): void {
  if (wall && isDexWallOpen()) draw();
}

// ---- actions -----------------------------------------------------------------------------------------

function counterVersionOf(rec: DexRecord): string {
  if (rec.kind === 'special') return rec.version && COUNTER_VERSIONS.includes(rec.version) ? rec.version : '';
  for (const version of COUNTER_VERSIONS) if (cardVersion(version)?.regionalDexes.some((d) => modelDexOf(d) === rec.key)) return version;
  return '';
}

function editorVersionOf(rec: DexRecord): string | undefined {
  if (rec.kind === 'special') return rec.version;
  return counterVersionOf(rec) || undefined;
}

function cardsOfSpecies(rec: DexRecord, id: number): EditCard[] {
  return rec.cards.filter((c) => c.pokemonId === id);
}

function openCellCards(rec: DexRecord, id: number): void {
  const cards = cardsOfSpecies(rec, id);
  if (!cards.length) return;
  closeNow();
  switchView('custom');
  if (cards.length === 1) openCardDetail(cards[0].id);
  else openStackPanel(cardFacts(cards[0]).identity);
}

function onCellClick(rec: DexRecord, id: number): void {
  if (!wall) return;
  const shown = shownOf(rec);
  if (wall.planning) {
    const p = wall.planning;
    if (p.picked.has(id)) p.picked.delete(id);
    else p.picked.add(id);
    p.dirty = true;
    return draw();
  }
  if (wall.batch) {
    const b = wall.batch;
    if (shown.byCards.has(id)) return;
    if (shown.lit.has(id)) {
      if (b.remove.has(id)) b.remove.delete(id);
      else b.remove.add(id);
    } else if (b.add.has(id)) b.add.delete(id);
    else b.add.add(id);
    return draw();
  }
  if (cardsOfSpecies(rec, id).length && shown.lit.has(id)) return openCellCards(rec, id);
  wall.menu = wall.menu === id ? 0 : id;
  draw();
}

function onMenu(rec: DexRecord, action: string): void {
  if (!wall) return;
  const id = wall.menu;
  wall.menu = 0;
  if (!id) return;
  if (action === 'card') {
    const versionKey = editorVersionOf(rec);
    closeNow();
    switchView('custom');
    openCardEditor({ ...(versionKey ? { versionKey } : {}), ...(rec.kind === 'special' ? { subDex: rec.key } : {}), draft: { pokemonId: id, iconKey: '0:home_default' } });
    return;
  }
  if (action === 'counter') {
    const version = counterVersionOf(rec);
    const mode = version ? counterPanelModeList(version)[0]?.key : '';
    closeNow();
    if (!version || !mode || !addCounterCardFor({ version, mode, pokemonId: id, ...(rec.kind === 'regional' ? { regionKey: rec.key } : {}) })) {
      showToast('这一作的计数页加不了这只', 'info');
    }
    return;
  }
  if (action === 'dex') {
    closeNow();
    void import('../pokedex').then((m) => m.openPokedexDetail(id, 0, rec.kind === 'regional' ? { region: rec.key } : {}));
  }
}

function applyBatch(rec: DexRecord): void {
  const tab = currentTab(rec);
  if (!wall?.batch || !tab) return;
  const result = saveManualBatch({ key: tab.manualKey, add: [...wall.batch.add], remove: [...wall.batch.remove] }, { entries: new Set(tab.entries), byCards: tab.byCards });
  if (!result.ok) {
    showToast(result.error, 'danger');
    return;
  }
  wall.batch = null;
  const { added, removed } = result.result;
  showToast(`已手动点亮 ${added.length} 只${removed.length ? `，熄灭 ${removed.length} 只` : ''}`, 'success');
  draw();
}

async function lightAll(rec: DexRecord): Promise<void> {
  const tab = currentTab(rec);
  if (!tab) return;
  const prompt = lightAllPrompt(rec, tab);
  if (!prompt.count) return;
  const ok = await confirmDialog({ title: prompt.title, message: prompt.message, confirmText: '全部点亮' });
  if (!ok) return;
  const result = lightAllUnlit(tab);
  if (!result.ok) showToast(result.error, 'danger');
  else showToast(`已手动点亮 ${result.result.added.length} 只`, 'success');
  draw();
}

function startPlanning(editing: Goal | null): void {
  if (!wall) return;
  const picked = new Set<number>();
  const wants = new Map<number, number>();
  if (editing) {
    if (!editing.all) for (const id of editing.ids ?? []) picked.add(id);
    for (const [id, n] of Object.entries(editing.counts ?? {})) wants.set(Number(id), n);
  }
  wall.batch = null;
  wall.menu = 0;
  wall.planning = { editing, picked, wants, dirty: false };
}

function confirmPlan(rec: DexRecord): void {
  if (!wall?.planning) return;
  const cond = wallCondition(rec, wall);
  const probe = goalProgress(conditionGoal(cond), liveProgressContext());
  const offered = planningOffered(rec);
  const outcome = planGoal({
    cond, wallName: probe?.wallName ?? rec.name, condition: probe?.condition ?? '', offered, picked: [...wall.planning.picked],
    wants: wall.planning.wants, editing: wall.planning.editing, goals: readGoals(), pinnedCounters: pinnedCounterTargets().length,
    now: clockNow(), newId: newGoalIdNow,
  });
  if (!outcome.ok) {
    showToast(outcome.error, 'info');
    return;
  }
  if (!saveGoals(outcome.goals)) return;
  showToast(outcome.message, 'success');
  wall.planning = null;
  draw();
}

function setWant(rec: DexRecord, input: HTMLInputElement): void {
  const p = wall?.planning;
  if (!p) return;
  const id = Number(input.dataset.wallWant);
  const value = Math.floor(Number(input.value));
  const have = haveFn(rec)(id);
  const error = wantError(value, have);
  if (error) {
    showToast(error, 'info');
    input.value = String(p.wants.get(id) ?? Math.max(1, have));
    return;
  }
  if (value > 1) p.wants.set(id, value);
  else p.wants.delete(id);
  p.dirty = true;
}

function setBulk(rec: DexRecord): void {
  const p = wall?.planning;
  const input = modal()?.querySelector<HTMLInputElement>('[data-wall-bulk-value]');
  if (!p || !input) return;
  const species = p.picked.size ? [...p.picked] : planningOffered(rec);
  const result = bulkWant(species, Math.floor(Number(input.value)), haveFn(rec), p.wants);
  if ('error' in result) {
    showToast(result.error, 'info');
    return;
  }
  p.wants = result.wants;
  p.dirty = true;
  showToast(result.message, 'info');
  draw();
}

async function leavePlanning(): Promise<void> {
  if (!wall?.planning) return;
  if (wall.planning.dirty && !(await confirmLeavePlanning())) return;
  if (wall) wall.planning = null;
  draw();
}

async function onAction(rec: DexRecord, action: string): Promise<void> {
  if (!wall) return;
  switch (action) {
    case 'batch':
      wall.batch = wall.batch ? null : { add: new Set(), remove: new Set() };
      wall.menu = 0;
      return draw();
    case 'batch-cancel':
      wall.batch = null;
      return draw();
    case 'batch-ok': return applyBatch(rec);
    case 'light-all': return lightAll(rec);
    case 'plan':
      startPlanning(null);
      return draw();
    case 'plan-exit': return leavePlanning();
    case 'plan-ok': return confirmPlan(rec);
    case 'bulk': return setBulk(rec);
    case 'clear-filter':
      wall.rule = null;
      return draw();
    case 'filter':
      openAdvancedFilter({
        context: rec.name, versionKey: editorVersionOf(rec) ?? '', cards: rec.cards, rule: wall.rule,
        onApply: (rule) => {
          if (!wall) return;
          wall.rule = rule && !isEmptyRule(rule) ? rule : null;
          draw();
        },
      });
      return;
    default:
  }
}

async function switchWallView(view: string): Promise<void> {
  if (!wall || wall.view === view) return;
  if (wall.planning?.dirty && !(await confirmLeavePlanning())) return;
  if (!wall) return;
  wall.view = view;
  wall.batch = null;
  wall.menu = 0;
  if (wall.planning) wall.planning = { editing: null, picked: new Set(), wants: new Map(), dirty: false };
  draw();
}

function bind(el: HTMLElement): void {
  if (el.dataset.wallBound) return;
  el.dataset.wallBound = '1';
  bindPictureFallback(el);
  el.addEventListener('click', (event) => {
    const target = event.target as HTMLElement;
    const rec = record();
    if (target.closest('[data-wall-close]')) return void requestClose();
    if (!rec || !wall) return;
    if (target.closest('[data-wall-want-box]')) return;
    const menu = target.closest<HTMLElement>('[data-wall-menu]');
    if (menu) return onMenu(rec, menu.dataset.wallMenu ?? '');
    const view = target.closest<HTMLElement>('[data-wall-view]');
    if (view) return void switchWallView(view.dataset.wallView ?? '');
    const action = target.closest<HTMLElement>('[data-wall-action]');
    if (action) return void onAction(rec, action.dataset.wallAction ?? '');
    const edit = target.closest<HTMLElement>('[data-wall-edit-goal]');
    if (edit) {
      const goal = readGoals().find((g) => g.id === edit.dataset.wallEditGoal);
      if (goal && !wall.planning) {
        startPlanning(goal);
        draw();
      }
      return;
    }
    const cell = target.closest<HTMLElement>('[data-wall-species]');
    if (cell) return onCellClick(rec, Number(cell.dataset.wallSpecies));
    if (wall.menu) {
      wall.menu = 0;
      draw();
    }
  });
  el.addEventListener('change', (event) => {
    const target = event.target as HTMLElement;
    const rec = record();
    if (!rec || !wall) return;
    if (target.matches('[data-wall-want]')) return setWant(rec, target as HTMLInputElement);
    if (target.matches('[data-wall-activity]')) {
      wall.activity = (target as HTMLSelectElement).value;
      draw();
    }
  });
  el.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      if (wall?.menu) {
        wall.menu = 0;
        return draw();
      }
      return void requestClose();
    }
    const cell = (event.target as HTMLElement).closest<HTMLElement>('[data-wall-species]');
    if (cell && (event.key === 'Enter' || event.key === ' ') && event.target === cell) {
      event.preventDefault();
      const rec = record();
      if (rec) onCellClick(rec, Number(cell.dataset.wallSpecies));
    }
  });
}

// The "我的目标" board of the home page: the current and long-term columns of
// paper notes (pinned counter cards and goals), their buttons, the picked
// species with their small menus, the fillers and the empty board, and the
// "历史目标" envelope with restore and delete.

import { isoDate } from '../../shared/dates';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { confirmDialog } from '../../shared/ui/confirm';
import { showToast } from '../../shared/ui/toast';
import { clockNow } from '../../shared/clock';
import { switchView } from '../../app/views';
import {
  addCounterCardFor, counterCardRows, counterKey, counterPanelModeList, counterState, counterVersionsForSpecies,
  isNoteRow, type CounterCard,
} from '../counter';
import { formatHuntDuration, goalDurationMinutes } from '../counter-board/format';
import { counterHooks } from '../counter/store';
import { getDataLookups } from '../../shared/data/lookups';
import { openCardEditor } from '../custom-cards/editor-lazy';
import {
  archiveAllReached, archiveCounterTarget, archiveGoal, COLUMN_LABELS, CURRENT_ROWS_MAX, deadlineState, deleteGoal, deleteGoalHistory,
  goalRowKey, goalTerm, historyTimeTexts, LONG_GOALS_MAX, orderColumn, pinnedCounterTargets, readGoalHistory, readGoalOrder, readGoals,
  removeGoalSpecies, restoreGoalHistory, restoreGoalList, ROWS_SHOWN, runGoalAutoSteps, saveGoalOrder, setGoalDeadline, setGoalTerm,
  unpinCounterTarget, wantOf, liveGoalProgress, type ArchivedGoal, type Goal, type GoalProgress, type GoalTerm, type PinnedTarget,
} from '../goals';
import { speciesImg, speciesName } from './species';

export interface BoardHooks {
  /** Opens a dex wall (a goal's wall in planning mode to edit it; without a goal the last or first regional wall). */
  openWall(goal?: Goal): void;
}

let hooks: BoardHooks = { openWall: () => {} };

export function setBoardHooks(next: BoardHooks): void {
  hooks = next;
}

type Row =
  | { kind: 'goal'; key: string; goal: Goal; progress: GoalProgress | null; reached: boolean }
  | { kind: 'counter'; key: string; pin: PinnedTarget; card: CounterCard | undefined; reached: boolean };

interface BoardState {
  expanded: Set<GoalTerm>;
  historyOpen: boolean;
  /** Goal id → which picked species its list shows beyond the first 24. */
  pickView: Map<string, 'open' | 'done' | null>;
  /** The note whose deadline field is open. */
  deadlineOpen: string;
  /** The species menu open under a goal: "id|species". */
  menu: string;
}

const state: BoardState = { expanded: new Set(), historyOpen: false, pickView: new Map(), deadlineOpen: '', menu: '' };

const PICKS_SHOWN = 24;
const NEXT_SHOWN = 4;

function dateOf(ms: number): string {
  return isoDate(new Date(ms));
}

// ---- rows ---------------------------------------------------------------------------------

export function boardRows(): { current: Row[]; long: Row[] } {
  const goals = readGoals();
  const order = readGoalOrder();
  const goalRow = (goal: Goal): Row => {
    const progress = liveGoalProgress(goal);
    return { kind: 'goal', key: goalRowKey(goal.id), goal, progress, reached: !!progress?.reached };
  };
  const pins: Row[] = pinnedCounterTargets().map((pin) => ({
    kind: 'counter', key: pin.rowKey, pin, card: counterState.counterCards[counterKey(pin.version, pin.mode, pin.target)], reached: pin.done,
  }));
  const current = [...pins, ...goals.filter((g) => goalTerm(g) === 'current').map(goalRow)];
  const long = goals.filter((g) => goalTerm(g) === 'long').map(goalRow);
  return {
    current: orderColumn(current, (r) => r.key, order.current, (r) => r.reached),
    long: orderColumn(long, (r) => r.key, order.long, (r) => r.reached),
  };
}

function bar(part: number, total: number): string {
  const pct = total > 0 ? Math.min(100, Math.round((part / total) * 100)) : 0;
  return `<span class="goal-bar" aria-hidden="true"><i style="width:${pct}%"></i></span>`;
}

function speciesChip(goalId: string, id: number, have: number, want: number): string {
  const done = have >= want;
  const count = want > 1 ? `${Math.min(have, want)}/${want}` : '×1';
  return `<button type="button" class="goal-pick${done ? ' is-done' : ''}" data-goal-pick="${escapeAttr(`${goalId}|${id}`)}" title="${escapeAttr(speciesName(id))}"${done ? ' disabled' : ''}>
    ${speciesImg(id, 'goal-pick-img')}<small>${escapeHtml(count)}</small></button>`;
}

function speciesMenu(goal: Goal, id: number, progress: GoalProgress): string {
  if (state.menu !== `${goal.id}|${id}`) return '';
  const counter = progress.counterVersion ? `<button type="button" data-goal-species-action="counter">＋ 计数卡</button>` : '';
  return `<div class="goal-species-menu" data-goal-species="${escapeAttr(`${goal.id}|${id}`)}" role="menu">
    <strong>${escapeHtml(speciesName(id))}</strong>
    <button type="button" data-goal-species-action="card">＋ 编辑卡</button>${counter}
    <button type="button" class="is-danger" data-goal-species-action="remove">删除目标</button></div>`;
}

function picksHtml(goal: Goal, progress: GoalProgress): string {
  const picks = progress.picks ?? [];
  const have = progress.have ?? new Map<number, number>();
  const open = picks.filter((id) => (have.get(id) ?? 0) < wantOf(goal, id));
  const done = picks.filter((id) => (have.get(id) ?? 0) >= wantOf(goal, id));
  const view = state.pickView.get(goal.id) ?? null;
  const shown = view === 'open' ? open : view === 'done' ? done : [...open, ...done].slice(0, PICKS_SHOWN);
  const chips = shown.map((id) => speciesChip(goal.id, id, have.get(id) ?? 0, wantOf(goal, id))).join('');
  const more = !view && picks.length > PICKS_SHOWN ? `<span class="goal-more">还有 ${picks.length - PICKS_SHOWN} 只</span>` : '';
  const switches = picks.length > PICKS_SHOWN || view
    ? `<div class="goal-pick-views">
        <button type="button" data-goal-pick-view="${escapeAttr(`${goal.id}|open`)}" aria-pressed="${view === 'open'}">查看未完成（${open.length}）</button>
        <button type="button" data-goal-pick-view="${escapeAttr(`${goal.id}|done`)}" aria-pressed="${view === 'done'}">查看已完成（${done.length}）</button></div>`
    : '';
  const menuFor = shown.find((id) => state.menu === `${goal.id}|${id}`);
  return `<div class="goal-picks">${chips}${more}</div>${switches}${menuFor !== undefined ? speciesMenu(goal, menuFor, progress) : ''}`;
}

function nextHtml(goal: Goal, progress: GoalProgress): string {
  if (progress.unit === '个') {
    const names = progress.missingNames.slice(0, NEXT_SHOWN);
    if (!names.length) return '';
    const rest = progress.missingNames.length - names.length;
    return `<div class="goal-next"><span class="goal-next-title">接下来</span>${names.map((n) => `<span class="goal-next-name">${escapeHtml(n)}</span>`).join('')}${rest > 0 ? `<span class="goal-more">还有 ${rest} 个</span>` : ''}</div>`;
  }
  const next = progress.missing.slice(0, NEXT_SHOWN);
  if (!next.length) return '';
  const rest = progress.missing.length - next.length;
  const items = next.map((id) => `<span class="goal-next-item">${speciesImg(id, 'goal-next-img')}<span>${escapeHtml(speciesName(id))}</span>${progress.counterVersion
    ? `<button type="button" class="goal-add-counter" data-goal-counter="${escapeAttr(`${goal.id}|${id}`)}">＋计数</button>` : ''}</span>`).join('');
  return `<div class="goal-next"><span class="goal-next-title">接下来</span>${items}${rest > 0 ? `<span class="goal-more">还有 ${rest} 只</span>` : ''}</div>`;
}

function deadlineHtml(goal: Goal, reached: boolean, now: number): string {
  const d = deadlineState(goal.deadline, now, reached);
  const text = d ? `<span class="goal-deadline${d.overdue ? ' is-overdue' : ''}">${escapeHtml(d.text)}</span>` : '';
  if (state.deadlineOpen !== goal.id) return text;
  const today = isoDate(new Date(now));
  return `${text}<span class="goal-deadline-edit"><input type="date" data-goal-deadline-input="${escapeAttr(goal.id)}" value="${escapeAttr(goal.deadline ?? today)}" min="1900-01-01" aria-label="截止日">
    ${goal.deadline ? `<button type="button" data-goal-deadline-clear="${escapeAttr(goal.id)}">去掉截止日</button>` : ''}</span>`;
}

function goalRowHtml(row: Extract<Row, { kind: 'goal' }>, now: number): string {
  const { goal, progress } = row;
  const id = escapeAttr(goal.id);
  if (!progress) {
    return `<li class="goal-note is-orphan" data-goal-row="${escapeAttr(row.key)}" draggable="true">
      <div class="goal-note-head"><strong class="goal-name">来源已不存在</strong></div>
      <p class="goal-line">这个目标对应的图鉴或条件已经没有了，仍占一行「${COLUMN_LABELS[goalTerm(goal)]}」。</p>
      <div class="goal-actions"><button type="button" class="is-danger" data-goal-delete="${id}">删除目标</button></div></li>`;
  }
  const reached = progress.reached;
  const term = goalTerm(goal);
  const state2 = reached ? `已达成 · ${dateOf(goal.achievedAt ?? now)}` : `还差 ${Math.max(0, progress.total - progress.part)} ${progress.unit}`;
  const subs = progress.subs && progress.subs.length > 1
    ? `<ul class="goal-subs">${progress.subs.map((s) => `<li><span>${escapeHtml(s.name)}</span><span>${s.part} / ${s.total}</span>${bar(s.part, s.total)}</li>`).join('')}</ul>` : '';
  const below = progress.picks ? picksHtml(goal, progress) : nextHtml(goal, progress);
  return `<li class="goal-note${reached ? ' is-reached' : ''}" data-goal-row="${escapeAttr(row.key)}" draggable="true">
    <div class="goal-note-head"><strong class="goal-name">${escapeHtml(progress.name)}</strong><span class="goal-count">${progress.part} / ${progress.total}</span></div>
    ${bar(progress.part, progress.total)}
    <p class="goal-line"><span class="goal-state">${escapeHtml(state2)}</span>${deadlineHtml(goal, reached, now)}</p>
    <div class="goal-actions">
      ${reached ? `<button type="button" data-goal-archive="${id}">归档</button>` : ''}
      <button type="button" data-goal-term="${escapeAttr(`${goal.id}|${term === 'current' ? 'long' : 'current'}`)}">${term === 'current' ? '转为长期目标' : '转为当前目标'}</button>
      <button type="button" data-goal-deadline="${id}">截止日</button>
      ${progress.wall ? `<button type="button" data-goal-edit="${id}">编辑目标</button>` : ''}
      <button type="button" class="is-danger" data-goal-delete="${id}">删除目标</button>
    </div>${subs}${below}</li>`;
}

function counterRowHtml(row: Extract<Row, { kind: 'counter' }>): string {
  const { pin, card } = row;
  const rows = counterCardRows(pin.version, pin.mode, pin.target).filter((r) => !isNoteRow(r)).slice(0, 2) as { label: string; count: number }[];
  const marks = [...Object.keys(card?.goal?.markCounts ?? {}), ...(card?.alpha ? ['头目之证'] : [])];
  const started = rows.some((r) => r.count > 0);
  const stamp = pin.done ? '已完成' : started ? '进行中' : '刚开始';
  const minutes = card?.goal?.doneDurationMin ?? goalDurationMinutes(card?.goal);
  const key = escapeAttr(row.key);
  return `<li class="goal-note is-counter${pin.done ? ' is-reached' : ''}" data-goal-row="${key}" draggable="true">
    <div class="goal-note-head">${pin.species ? speciesImg(pin.species, 'goal-counter-img') : ''}<strong class="goal-name">${escapeHtml(pin.name)}</strong>
      <span class="goal-stamp" data-stamp="${escapeAttr(stamp)}">${escapeHtml(stamp)}</span></div>
    <p class="goal-line goal-tag">${escapeHtml(pin.tag)}</p>
    <p class="goal-line goal-counter-rows">${rows.map((r) => `<span>${escapeHtml(r.label)} <b>${r.count}</b></span>`).join('')}</p>
    ${marks.length ? `<p class="goal-line goal-marks">${marks.map((m) => `<span class="goal-mark">${escapeHtml(m)}</span>`).join('')}</p>` : ''}
    ${card?.goal?.text ? `<p class="goal-line">${escapeHtml(card.goal.text)}</p>` : ''}
    ${minutes > 0 ? `<p class="goal-line">目标用时 ${escapeHtml(formatHuntDuration(minutes))}</p>` : ''}
    <div class="goal-actions">
      <button type="button" data-goal-open-counter="${key}">打开</button>
      <button type="button" data-goal-unpin="${key}">撕下</button>
      ${pin.done ? `<button type="button" data-goal-archive-counter="${key}">归档</button>` : ''}
    </div></li>`;
}

function columnHtml(term: GoalTerm, rows: Row[], now: number): string {
  const max = term === 'current' ? CURRENT_ROWS_MAX : LONG_GOALS_MAX;
  const full = rows.length >= max;
  const expanded = state.expanded.has(term);
  const shown = expanded ? rows : rows.slice(0, ROWS_SHOWN);
  const hidden = rows.length - shown.length;
  const reachedCount = rows.filter((r) => r.reached).length;
  const items = shown.map((r) => (r.kind === 'goal' ? goalRowHtml(r, now) : counterRowHtml(r))).join('');
  let fillers = '';
  if (term === 'current' && rows.length < max) {
    const wanted = Math.max(ROWS_SHOWN, Math.ceil(shown.length / ROWS_SHOWN) * ROWS_SHOWN);
    const count = Math.max(0, Math.min(wanted, max - (rows.length - shown.length)) - shown.length);
    fillers = '<li class="goal-note is-filler"><button type="button" data-goal-add-counter>+添加计数卡到目标栏</button></li>'.repeat(hidden > 0 ? 0 : count);
  }
  const more = hidden > 0
    ? `<button type="button" class="goal-expand" data-goal-expand="${term}">${term === 'current' ? `还有 ${hidden} 张没贴出来` : `还有 ${hidden} 条没贴出来`} · 查看全部</button>`
    : expanded && rows.length > ROWS_SHOWN ? `<button type="button" class="goal-expand" data-goal-collapse="${term}">收起</button>` : '';
  return `<section class="goal-column" data-goal-column="${term}">
    <header class="goal-column-head"><h4>${COLUMN_LABELS[term]} <span class="goal-column-count${full ? ' is-full' : ''}">${rows.length}/${max}</span></h4>
      ${reachedCount ? `<button type="button" data-goal-archive-all="${term}">全部归档（${reachedCount}）</button>` : ''}
      ${rows.length > 1 ? '<span class="goal-hint">← 拖动纸条可以排序</span>' : ''}</header>
    <ol class="goal-notes" data-goal-notes="${term}">${items}${fillers}</ol>${more}</section>`;
}

function historyEntryHtml(entry: ArchivedGoal): string {
  const id = escapeAttr(entry.id);
  const figures = entry.kind === 'counter' ? (entry.count ? `共 ${entry.count} 次` : '') : `${entry.part} / ${entry.total} ${entry.unit}`;
  const pictures = entry.kind === 'counter' ? (entry.pokemonId ? [entry.pokemonId] : []) : entry.picks ?? [];
  return `<li class="goal-history-entry" data-goal-history="${id}">
    <div class="goal-history-pics">${pictures.map((p) => speciesImg(p, 'goal-history-img')).join('')}</div>
    <div class="goal-history-text"><strong>${escapeHtml(entry.name)}</strong>${entry.tag ? `<small>${escapeHtml(entry.tag)}</small>` : ''}
      <span>完成于 ${escapeHtml(dateOf(entry.achievedAt))}${figures ? ` · ${escapeHtml(figures)}` : ''}${historyTimeTexts(entry).map((t) => ` · ${escapeHtml(t)}`).join('')}</span></div>
    <div class="goal-actions">
      ${entry.kind === 'counter' && entry.counterKey ? `<button type="button" data-goal-history-open="${id}">打开</button>` : ''}
      <button type="button" data-goal-history-restore="${id}">恢复</button>
      <button type="button" class="is-danger" data-goal-history-delete="${id}">删除</button>
    </div></li>`;
}

function historyHtml(history: readonly ArchivedGoal[]): string {
  const list = state.historyOpen
    ? history.length ? `<ol class="goal-history-list">${history.map(historyEntryHtml).join('')}</ol>`
      : '<p class="goal-empty">达成的目标会在这里留个底：灰显一天后自动归档，也可以在行上点「归档」。</p>'
    : '';
  return `<section class="goal-history" data-goal-history-box><header><h4>历史目标 ${history.length}</h4>
    <button type="button" data-goal-history-toggle aria-expanded="${state.historyOpen}">${state.historyOpen ? '收起' : '展开'}</button></header>${list}</section>`;
}

/** The board's markup (the automatic steps run first). */
export function goalBoardHtml(): string {
  try {
    runGoalAutoSteps();
  } catch (error) {
    console.warn('[goals] 自动归档出错', error);
  }
  const now = clockNow();
  const rows = boardRows();
  const history = readGoalHistory();
  if (!rows.current.length && !rows.long.length) {
    return `<div class="goal-board is-empty" data-goal-board>
      <div class="goal-empty-board">
        <button type="button" data-goal-add-counter>点击此处跳转计数卡添加</button>
        <button type="button" data-goal-open-wall>点击此处跳转地区图鉴墙添加</button>
      </div>${historyHtml(history)}</div>`;
  }
  return `<div class="goal-board" data-goal-board><div class="goal-columns">${columnHtml('current', rows.current, now)}${columnHtml('long', rows.long, now)}</div>${historyHtml(history)}</div>`;
}

/** Whether the board has anything to show (the goal group starts collapsed without). */
export function boardIsEmpty(): boolean {
  return !readGoals().length && !pinnedCounterTargets().length;
}

// ---- actions ------------------------------------------------------------------------------------

function tell(outcome: { ok: true; message: string } | { ok: false; error: string }, tone: 'success' | 'info' = 'success'): void {
  if (outcome.ok) showToast(outcome.message, tone);
  else if (outcome.error) showToast(outcome.error, 'info');
}

function addCounterFor(goal: Goal, speciesId: number): void {
  const version = liveGoalProgress(goal)?.counterVersion ?? '';
  const mode = version ? counterPanelModeList(version)[0]?.key : '';
  const offered = version ? counterVersionsForSpecies(speciesId, getDataLookups().dexSpecies) : [];
  if (!version || !mode || !offered.includes(version) || !addCounterCardFor({ version, mode, pokemonId: speciesId })) {
    showToast('这一作的计数页加不了这只', 'info');
  }
}

async function confirmDeleteGoal(goal: Goal): Promise<void> {
  const name = liveGoalProgress(goal)?.name ?? '来源已不存在';
  const ok = await confirmDialog({ title: '删除目标', message: `删除「${name}」？\n目标里设的宝可梦和想刷只数都会没有，编辑卡不受影响。`, confirmText: '删除', tone: 'danger' });
  if (ok && deleteGoal(goal.id)) showToast('已删除目标');
}

function removeSpecies(goal: Goal, speciesId: number): void {
  const name = speciesName(speciesId);
  const removal = removeGoalSpecies(goal.id, speciesId);
  if (!removal) return;
  const message = removal.goalDeleted ? `已删除${name}，目标里没有宝可梦了，整个目标一起删掉` : `已把${name}从目标里删除`;
  showToast(message, 'info', { actions: [{ label: '撤销', run: () => void restoreGoalList(removal.previous) }] });
}

async function confirmDeleteHistory(entry: ArchivedGoal): Promise<void> {
  const ok = await confirmDialog({ title: '删除历史目标', message: `从历史里删掉「${entry.name}」？\n只删这条记录，编辑卡 / 计数卡不受影响。`, confirmText: '删除', tone: 'danger' });
  if (ok && deleteGoalHistory(entry.id)) showToast('已删除这条历史目标', 'info');
}

function openCounter(version: string, mode: string, target: number): void {
  counterState.counterVersion = version;
  counterState.counterMode = mode;
  switchView('counter');
  counterHooks().openCard(version, mode, target);
}

function parseCounterRow(key: string): { version: string; mode: string; target: number } | null {
  const [version, mode, target] = key.replace(/^c:/, '').split('|');
  const n = Number(target);
  return version && mode && Number.isFinite(n) ? { version, mode, target: n } : null;
}

let redraw: () => void = () => {};

function goalOf(id: string | undefined): Goal | undefined {
  return id ? readGoals().find((g) => g.id === id) : undefined;
}

function onClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const el = target.closest<HTMLElement>('button, [data-goal-pick]');
  if (!el) {
    if (state.menu && !target.closest('.goal-species-menu')) {
      state.menu = '';
      redraw();
    }
    return;
  }
  const d = el.dataset;
  if (d.goalExpand) return (state.expanded.add(d.goalExpand as GoalTerm), redraw());
  if (d.goalCollapse) return (state.expanded.delete(d.goalCollapse as GoalTerm), redraw());
  if (d.goalHistoryToggle !== undefined) return ((state.historyOpen = !state.historyOpen), redraw());
  if (d.goalAddCounter !== undefined) return switchView('counter');
  if (d.goalOpenWall !== undefined) return hooks.openWall();
  if (d.goalArchive) return tell(archiveGoal(d.goalArchive));
  if (d.goalArchiveCounter) return tell(archiveCounterTarget(d.goalArchiveCounter));
  if (d.goalArchiveAll) return tell(archiveAllReached(d.goalArchiveAll as GoalTerm));
  if (d.goalTerm) {
    const [id, term] = d.goalTerm.split('|');
    return tell(setGoalTerm(id, term as GoalTerm));
  }
  if (d.goalDeadline) return ((state.deadlineOpen = state.deadlineOpen === d.goalDeadline ? '' : d.goalDeadline), redraw());
  if (d.goalDeadlineClear) {
    state.deadlineOpen = '';
    return tell(setGoalDeadline(d.goalDeadlineClear, ''), 'info');
  }
  if (d.goalEdit) {
    const goal = goalOf(d.goalEdit);
    if (goal) hooks.openWall(goal);
    return;
  }
  if (d.goalDelete) {
    const goal = goalOf(d.goalDelete);
    if (goal) void confirmDeleteGoal(goal);
    return;
  }
  if (d.goalPickView) {
    const [id, view] = d.goalPickView.split('|');
    state.pickView.set(id, state.pickView.get(id) === view ? null : (view as 'open' | 'done'));
    return redraw();
  }
  if (d.goalPick) return ((state.menu = state.menu === d.goalPick ? '' : d.goalPick), redraw());
  const menu = el.closest<HTMLElement>('[data-goal-species]');
  if (d.goalSpeciesAction && menu) {
    const [id, species] = (menu.dataset.goalSpecies ?? '').split('|');
    const goal = goalOf(id);
    state.menu = '';
    if (!goal) return redraw();
    const speciesId = Number(species);
    if (d.goalSpeciesAction === 'card') return openCardEditor({ draft: { pokemonId: speciesId, iconKey: '0:home_default' } });
    if (d.goalSpeciesAction === 'counter') return addCounterFor(goal, speciesId);
    return removeSpecies(goal, speciesId);
  }
  if (d.goalCounter) {
    const [id, species] = d.goalCounter.split('|');
    const goal = goalOf(id);
    if (goal) addCounterFor(goal, Number(species));
    return;
  }
  if (d.goalOpenCounter) {
    const parts = parseCounterRow(d.goalOpenCounter);
    if (parts) openCounter(parts.version, parts.mode, parts.target);
    return;
  }
  if (d.goalUnpin) return tell(unpinCounterTarget(d.goalUnpin));
  if (d.goalHistoryRestore) return tell(restoreGoalHistory(d.goalHistoryRestore));
  const historyId = d.goalHistoryDelete ?? d.goalHistoryOpen;
  if (historyId) {
    const entry = readGoalHistory().find((e) => e.id === historyId);
    if (!entry) return;
    if (d.goalHistoryDelete) return void confirmDeleteHistory(entry);
    const parts = parseCounterRow(entry.counterKey ?? '');
    if (parts) openCounter(parts.version, parts.mode, parts.target);
  }
}

function onChange(event: Event): void {
  const input = (event.target as HTMLElement).closest<HTMLInputElement>('[data-goal-deadline-input]');
  if (!input || !input.value) return;
  state.deadlineOpen = '';
  tell(setGoalDeadline(input.dataset.goalDeadlineInput ?? '', input.value), 'info');
}

let dragKey = '';

function onDragStart(event: DragEvent): void {
  const row = (event.target as HTMLElement).closest<HTMLElement>('[data-goal-row]');
  if (!row) return;
  dragKey = row.dataset.goalRow ?? '';
  event.dataTransfer?.setData('text/plain', dragKey);
}

function onDrop(event: DragEvent): void {
  const over = (event.target as HTMLElement).closest<HTMLElement>('[data-goal-row]');
  const list = over?.closest<HTMLElement>('[data-goal-notes]');
  const from = dragKey;
  dragKey = '';
  if (!over || !list || !from || over.dataset.goalRow === from) return;
  const keys = [...list.querySelectorAll<HTMLElement>('[data-goal-row]')].map((r) => r.dataset.goalRow ?? '');
  if (!keys.includes(from)) return;
  event.preventDefault();
  const term = list.dataset.goalNotes as GoalTerm;
  const all = boardRows()[term].map((r) => r.key);
  const next = all.filter((k) => k !== from);
  const rect = over.getBoundingClientRect();
  const after = event.clientY > rect.top + rect.height / 2;
  const at = next.indexOf(over.dataset.goalRow ?? '') + (after ? 1 : 0);
  next.splice(Math.max(0, at), 0, from);
  saveGoalOrder(term, next);
}

/** Binds the board's events once to its container; `onRedraw` draws it again. */
export function bindGoalBoard(container: HTMLElement, onRedraw: () => void): void {
  redraw = onRedraw;
  if (container.dataset.goalBoardBound) return;
  container.dataset.goalBoardBound = '1';
  container.addEventListener('click', onClick);
  container.addEventListener('change', onChange);
  container.addEventListener('dragstart', onDragStart);
  container.addEventListener('dragover', (event) => {
    if (dragKey) event.preventDefault();
  });
  container.addEventListener('drop', onDrop);
}

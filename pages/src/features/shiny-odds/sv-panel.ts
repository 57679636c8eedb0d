// The Scarlet/Violet tool: the mark calculator ("证章概率") and the odds
// panel of rule sv-shiny ("闪光概率").

import { getDataLookups } from '../../shared/data/lookups';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { takeToolHandover } from '../tools/handover';
import type { HandoverMark, ToolHandover } from './engine';
import { MARK_TARGETS, MarkConditions, expectedPokemon, markChance, planForCounterMarks } from './marks';
import { clampEncounterInput, mountShinyOdds } from './panel';

export function markFileNumber(name: string): number | null {
  try {
    const lookups = getDataLookups();
    return lookups.markByName.get(name)?.fileNumber ?? lookups.ribbonByName.get(name)?.markFileNumber ?? null;
  } catch {
    return null;
  }
}

interface MarkState extends MarkConditions {
  entryIndex: number;
  supported: boolean;
  encounters: number;
}

const LEAD = '朱紫一顿料理能刷出一大批宝可梦，刷的是目标证章，所以这里算证章概率而不是单只闪光率。每只宝可梦出现时就决定了有没有证章。';

function selectHtml(field: string, label: string, options: string[], value: number): string {
  return `<label class="odds-field">${escapeHtml(label)}<select data-mark-field="${escapeAttr(field)}">${options
    .map((text, i) => `<option value="${i}"${i === value ? ' selected' : ''}>${escapeHtml(text)}</option>`)
    .join('')}</select></label>`;
}

const group = (n: number) => n.toLocaleString('zh-CN');

export function markResultRows(state: MarkState, entry: HandoverMark | undefined): [string, string][] {
  if (!state.supported) return [['期望只数', '该目标暂无估算规则']];
  const goal = Math.max(1, entry?.count ?? 1);
  const expected = expectedPokemon(goal, markChance(state));
  return [
    ['目标数量', `${group(goal)} 只`],
    ['期望只数', expected === null ? '当前条件下不会出现' : `约 ${group(expected)} 只`],
    ['当前进度', `${group(state.encounters)} 只`],
  ];
}

function applyEntry(state: MarkState, entry: HandoverMark | undefined): void {
  const plan = planForCounterMarks(entry ? entry.names : null, markFileNumber);
  state.target = plan.target;
  state.withSize = plan.withSize;
  state.supported = plan.supported;
}

function mountMarkCalculator(container: HTMLElement, state: MarkState, marks: HandoverMark[]): void {
  const resultHtml = () =>
    `<dl class="odds-rows" data-mark-result>${markResultRows(state, marks[state.entryIndex])
      .map(([k, v]) => `<dt>${escapeHtml(k)}</dt><dd>${escapeHtml(v)}</dd>`)
      .join('')}</dl>`;
  const render = () => {
    const size = state.target === 'size';
    const entrySelect = marks.length
      ? `<label class="odds-field">计数卡目标<select data-mark-entry>${marks
          .map((m, i) => `<option value="${i}"${i === state.entryIndex ? ' selected' : ''}>${escapeHtml(`${m.names.join('＋')} ×${m.count}`)}</option>`)
          .join('')}</select></label>`
      : '';
    const target = `<label class="odds-field">目标证章<select data-mark-target>${MARK_TARGETS.map(
      (t) => `<option value="${escapeAttr(t.key)}"${t.key === state.target ? ' selected' : ''}>${escapeHtml(t.label)}</option>`,
    ).join('')}</select></label>`;
    const levels = ['无', 'Lv.1', 'Lv.2', 'Lv.3'];
    const extra = size
      ? ''
      : [
          selectHtml('charm', '证章护符', ['无', '有'], state.charm ? 1 : 0),
          selectHtml('birthday', '训练家生日当天', ['否', '是'], state.birthday ? 1 : 0),
          selectHtml('weather', '天气', ['无天气变化', '有天气变化'], state.weather ? 1 : 0),
          selectHtml('withSize', '同时要体型证章（大大力 / 小小力）', ['不要', '要 · 无大大力 / 小小力', '要 · Lv.1', '要 · Lv.2', '要 · Lv.3'], state.withSize),
        ].join('');
    container.innerHTML = `<div class="mark-calculator">
      <h3>证章概率计算器</h3>
      <p class="odds-note">${escapeHtml(LEAD)}</p>
      ${entrySelect}${target}
      ${selectHtml('titleLevel', size ? '大大力 / 小小力（三明治）' : '称号力（三明治）', levels, state.titleLevel)}
      ${extra}
      <label class="odds-field">已刷到的宝可梦闪光数<input type="number" min="0" step="1" placeholder="0" data-mark-count value="${state.encounters > 0 ? state.encounters : ''}"></label>
      ${resultHtml()}
    </div>`;
  };
  const refresh = () => {
    const result = container.querySelector('[data-mark-result]');
    if (result) result.outerHTML = resultHtml();
  };
  container.addEventListener('change', (event) => {
    const el = event.target as HTMLElement;
    if (el.matches('[data-mark-entry]')) {
      state.entryIndex = Number((el as HTMLSelectElement).value) || 0;
      applyEntry(state, marks[state.entryIndex]);
      return render();
    }
    if (el.matches('[data-mark-target]')) {
      state.target = (el as HTMLSelectElement).value;
      state.supported = true;
      return render();
    }
    const field = el.dataset.markField;
    if (!field) return;
    const value = Number((el as HTMLSelectElement).value) || 0;
    if (field === 'titleLevel') state.titleLevel = value;
    else if (field === 'withSize') state.withSize = value;
    else if (field === 'charm' || field === 'birthday' || field === 'weather') state[field] = value === 1;
    refresh();
  });
  container.addEventListener('input', (event) => {
    const el = event.target as HTMLElement;
    if (!el.matches('[data-mark-count]')) return;
    state.encounters = clampEncounterInput((el as HTMLInputElement).value);
    refresh();
  });
  render();
}

/** The Scarlet/Violet odds tool, mounted into the tool area. */
export function renderSvShinyOddsPanel(area: HTMLElement): void {
  const handover = takeToolHandover<ToolHandover>('sv-shiny-odds');
  const marks = Array.isArray(handover?.marks) ? handover.marks : [];
  const markState: MarkState = {
    target: 'any', titleLevel: 0, charm: false, birthday: false, weather: false, withSize: 0,
    entryIndex: 0, supported: true, encounters: clampEncounterInput(handover?.count ?? 0),
  };
  applyEntry(markState, marks[0]);
  const root = document.createElement('div');
  root.className = 'shiny-odds-tool sv-odds-tool';
  root.innerHTML = `<div class="odds-tabs" role="tablist">
      <button type="button" role="tab" class="odds-tab" data-sv-tab="mark">证章概率</button>
      <button type="button" role="tab" class="odds-tab" data-sv-tab="shiny">闪光概率</button>
    </div>
    <div data-sv-pane="mark"></div>
    <div data-sv-pane="shiny" hidden></div>`;
  area.appendChild(root);
  const markPane = root.querySelector<HTMLElement>('[data-sv-pane="mark"]')!;
  const shinyPane = root.querySelector<HTMLElement>('[data-sv-pane="shiny"]')!;
  mountMarkCalculator(markPane, markState, marks);
  let shinyMounted = false;
  const show = (tab: string) => {
    const shiny = tab === 'shiny';
    markPane.hidden = shiny;
    shinyPane.hidden = !shiny;
    root.querySelectorAll<HTMLElement>('[data-sv-tab]').forEach((b) => {
      const active = b.dataset.svTab === tab;
      b.classList.toggle('is-active', active);
      b.setAttribute('aria-selected', String(active));
    });
    if (shiny && !shinyMounted) {
      shinyMounted = true;
      mountShinyOdds(shinyPane, 'sv-shiny', null, { chips: false });
    }
  };
  root.addEventListener('click', (event) => {
    const tab = (event.target as Element).closest<HTMLElement>('[data-sv-tab]');
    if (tab) show(tab.dataset.svTab ?? 'mark');
  });
  show(handover?.tab === 'shiny' ? 'shiny' : 'mark');
}

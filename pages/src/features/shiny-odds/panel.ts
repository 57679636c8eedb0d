// The odds panel of one rule: source tabs, one control per condition, the
// encounter count, counter chips, the result and the comparison table.

import { showFieldNote } from '../../shared/ui/field-note';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { takeToolHandover } from '../tools/handover';
import { counterModeLabel, counterPanelMode } from '../counter/catalog';
import { parseCounterKey } from '../counter/key';
import { counterPrimaryRow } from '../counter/normalize';
import { counterHooks, counterState } from '../counter/store';
import {
  ModifierChoices,
  ToolHandover,
  chanceOfAtLeastOne,
  comparisonTable,
  computeOdds,
  counterModeFitsOdds,
  encountersForConfidence,
  expectationMultiple,
  formatEncounterCount,
  formatOneIn,
  formatPercent,
  oddsSourceForCounterMode,
  sameChoices,
} from './engine';
import { OddsRule, OddsSource, oddsSource, shinyOddsRule } from './rules';
import { RuleState, loadRuleState, saveRuleState } from './saved';

export const ENCOUNTER_INPUT_MAX = 99_999_999;
const TABLE_FOLD_OVER = 12;

const RULE_COUNTER_GAME: Record<string, string> = { 'sv-shiny': 'sv', swsh: 'swsh', bdsp: 'bdsp', pla: 'pla', za: 'za', lgpe: 'lgpe' };

export interface CounterChip {
  label: string;
  modeLabel: string;
  count: number;
  source: string;
}

/** The counter cards of a game whose count row the odds can speak about. */
export function counterChipsFor(version: string): CounterChip[] {
  const chips: CounterChip[] = [];
  for (const [key, card] of Object.entries(counterState.counterCards)) {
    const parts = parseCounterKey(key);
    if (!parts || parts.version !== version || !counterPanelMode(parts.mode, version)) continue;
    if (!counterModeFitsOdds(version, parts.mode)) continue;
    let species: number | null = parts.target > 0 ? parts.target : null;
    if (parts.target < 0) {
      species = counterState.counterExtraSlots.find((s) => s.version === version && s.mode === parts.mode && s.slotSeq === -parts.target)?.pokemonId ?? null;
    }
    if (!species) continue;
    const count = card.rows.find((r) => r.id === 'count');
    chips.push({
      label: card.cardName || counterHooks().speciesName(species) || `#${species}`,
      modeLabel: counterModeLabel(parts.mode, version),
      count: count && 'count' in count ? count.count : counterPrimaryRow(card)?.count ?? 0,
      source: oddsSourceForCounterMode(version, parts.mode),
    });
  }
  return chips;
}

export function clampEncounterInput(value: unknown): number {
  const n = Math.floor(Number(value));
  if (!Number.isFinite(n) || n <= 0) return 0;
  return Math.min(n, ENCOUNTER_INPUT_MAX);
}

interface PanelState extends RuleState {
  count: number;
  label: string;
}

interface MountOptions {
  chips?: boolean;
}

function choicesOf(state: PanelState, source: OddsSource): ModifierChoices {
  return state.choices[source.key] ?? {};
}

function modifierControlHtml(source: OddsSource, choices: ModifierChoices): string {
  if (!source.modifiers.length) return '<p class="odds-empty">这个来源没有可勾选的加成。</p>';
  return source.modifiers
    .map((modifier) => {
      const chosen = Math.min(Math.max(choices[modifier.key] ?? 0, 0), modifier.options.length - 1);
      const id = `odds-${modifier.key}`;
      if (modifier.options.length === 2) {
        return `<label class="odds-check"><input type="checkbox" data-odds-modifier="${escapeAttr(modifier.key)}" data-focus-id="${escapeAttr(id)}"${chosen === 1 ? ' checked' : ''}> ${escapeHtml(`${modifier.label}（${modifier.options[1].label}）`)}</label>`;
      }
      const radios = modifier.options
        .map((option, index) => {
          const text = option.add ? `${option.label}（+${option.add}）` : option.label;
          return `<label class="odds-radio"><input type="radio" name="${escapeAttr(id)}" value="${index}" data-odds-modifier="${escapeAttr(modifier.key)}" data-focus-id="${escapeAttr(`${id}-${index}`)}"${chosen === index ? ' checked' : ''}> ${escapeHtml(text)}</label>`;
        })
        .join('');
      return `<fieldset class="odds-group"><legend>${escapeHtml(modifier.label)}</legend>${radios}</fieldset>`;
    })
    .join('');
}

function resultHtml(rule: OddsRule, source: OddsSource, state: PanelState): string {
  const result = computeOdds(rule, source, choicesOf(state, source));
  const p = result.perEncounter;
  const head = result.rolls === null
    ? `闪光概率 ${formatOneIn(result.denominator)}（固定概率，${formatPercent(p)}）`
    : `判定 ${result.rolls} 次　闪光概率 ${formatOneIn(result.denominator)}（${formatPercent(p)}）`;
  const rows: [string, string][] = [
    ['期望遇敌数', `约 ${formatEncounterCount(Math.round(1 / p))} 次`],
    ['50% / 90% / 99% 把握', `${[0.5, 0.9, 0.99].map((q) => formatEncounterCount(encountersForConfidence(p, q))).join(' / ')} 次`],
  ];
  if (state.count > 0) {
    const multiple = expectationMultiple(p, state.count);
    rows.push([`已遇敌 ${formatEncounterCount(state.count)} 次，至少出一只闪光`, formatPercent(chanceOfAtLeastOne(p, state.count))]);
    rows.push(['相当于期望的', `${multiple.toFixed(2)} 倍${multiple > 1 ? '（比平均更非）' : '（还没到平均水平）'}`]);
  }
  return `<div class="odds-result" data-odds-result>
    <p class="odds-headline">${escapeHtml(head)}</p>
    <dl class="odds-rows">${rows.map(([k, v]) => `<dt>${escapeHtml(k)}</dt><dd>${escapeHtml(v)}</dd>`).join('')}</dl>
    ${source.note ? `<p class="odds-note">${escapeHtml(source.note)}</p>` : ''}
  </div>`;
}

function tableHtml(rule: OddsRule, source: OddsSource, state: PanelState): string {
  const rows = comparisonTable(rule, source);
  if (!rows.length) return '';
  const current = choicesOf(state, source);
  const body = rows
    .map((row) => `<tr${sameChoices(source, row.choices, current) ? ' class="is-active"' : ''}><td>${escapeHtml(row.condition)}</td><td>${row.result.rolls === null ? '固定' : row.result.rolls}</td><td>${escapeHtml(formatOneIn(row.result.denominator))}</td></tr>`)
    .join('');
  const table = `<table class="odds-table"><thead><tr><th>条件</th><th>判定次数</th><th>概率</th></tr></thead><tbody>${body}</tbody></table>`;
  const title = `对照表（${rows.length} 种组合）`;
  if (rows.length > TABLE_FOLD_OVER) {
    return `<details class="odds-table-fold"><summary>${escapeHtml(`${title}（点开）`)}</summary>${table}</details>`;
  }
  return `<section class="odds-table-wrap"><h4>${escapeHtml(title)}</h4>${table}</section>`;
}

function chipsHtml(chips: CounterChip[], state: PanelState): string {
  if (!chips.length) return state.label ? `<p class="odds-chips-label">${escapeHtml(`次数来自计数卡：${state.label}`)}</p>` : '';
  const head = `从计数卡带入次数${state.label ? `（当前：${state.label}）` : ''}：`;
  const items = chips
    .map((chip, index) => {
      const active = chip.label === state.label && chip.count === state.count;
      return `<button type="button" class="odds-chip${active ? ' is-active' : ''}" data-odds-chip="${index}" data-focus-id="odds-chip-${index}">${escapeHtml(chip.label)} · ${escapeHtml(chip.modeLabel)} · ${escapeHtml(`${formatEncounterCount(chip.count)} 次`)}</button>`;
    })
    .join('');
  return `<p class="odds-chips-label">${escapeHtml(head)}</p><div class="odds-chips">${items}</div>`;
}

/** Renders the odds panel of one rule into the container and binds its events. */
export function mountShinyOdds(container: HTMLElement, ruleKey: string, handover: ToolHandover | null, options: MountOptions = {}): void {
  const rule = shinyOddsRule(ruleKey);
  if (!rule) {
    container.innerHTML = '<p class="odds-empty">没有这个作品的闪率规则。</p>';
    return;
  }
  const loaded = loadRuleState(rule);
  const state: PanelState = { ...loaded, count: 0, label: '' };
  if (handover && typeof handover.count === 'number') {
    state.count = clampEncounterInput(handover.count);
    if (handover.source && rule.sources.some((s) => s.key === handover.source)) state.source = handover.source;
    state.label = handover.label || '计数卡';
  }
  const counterGame = RULE_COUNTER_GAME[rule.key];
  const showChips = options.chips !== false && counterGame !== 'sv';
  let chips: CounterChip[] = [];

  const render = (focusId?: string) => {
    const source = oddsSource(rule, state.source);
    chips = showChips ? counterChipsFor(counterGame) : [];
    const tabs = rule.sources.length > 1
      ? `<div class="odds-tabs" role="tablist">${rule.sources.map((s) => `<button type="button" role="tab" class="odds-tab${s.key === source.key ? ' is-active' : ''}" aria-selected="${s.key === source.key}" data-odds-source="${escapeAttr(s.key)}" data-focus-id="odds-source-${escapeAttr(s.key)}">${escapeHtml(s.label)}</button>`).join('')}</div>`
      : '';
    container.innerHTML = `<div class="odds-panel" data-odds-rule="${escapeAttr(rule.key)}">
      ${tabs}
      <h3 class="odds-heading">${escapeHtml(`${rule.label} · ${source.label}`)}</h3>
      <div class="odds-modifiers">${modifierControlHtml(source, choicesOf(state, source))}</div>
      <label class="odds-count">已遇敌 / 孵蛋次数（可不填）
        <input type="number" inputmode="numeric" min="0" max="${ENCOUNTER_INPUT_MAX}" step="1" placeholder="0" data-odds-count data-focus-id="odds-count" value="${state.count > 0 ? state.count : ''}">
      </label>
      <div class="odds-chip-area" data-odds-chip-area>${chipsHtml(chips, state)}</div>
      ${resultHtml(rule, source, state)}
      ${tableHtml(rule, source, state)}
    </div>`;
    if (focusId) {
      const target = [...container.querySelectorAll<HTMLElement>('[data-focus-id]')].find((el) => el.dataset.focusId === focusId);
      target?.focus();
    }
  };

  const refreshResult = () => {
    const source = oddsSource(rule, state.source);
    const result = container.querySelector('[data-odds-result]');
    if (result) result.outerHTML = resultHtml(rule, source, state);
    const area = container.querySelector('[data-odds-chip-area]');
    if (area) area.innerHTML = chipsHtml(chips, state);
  };

  const commit = (focusId?: string) => {
    saveRuleState(rule, state);
    render(focusId);
  };

  container.addEventListener('click', (event) => {
    const target = event.target as Element;
    const tab = target.closest<HTMLElement>('[data-odds-source]');
    if (tab) {
      state.source = tab.dataset.oddsSource ?? state.source;
      commit(tab.dataset.focusId);
      return;
    }
    const chip = target.closest<HTMLElement>('[data-odds-chip]');
    if (chip) {
      const picked = chips[Number(chip.dataset.oddsChip)];
      if (!picked) return;
      state.count = clampEncounterInput(picked.count);
      state.label = picked.label;
      if (picked.source) state.source = picked.source;
      commit(chip.dataset.focusId);
    }
  });
  container.addEventListener('change', (event) => {
    const input = (event.target as Element).closest<HTMLInputElement>('[data-odds-modifier]');
    if (!input) return;
    const source = oddsSource(rule, state.source);
    const key = input.dataset.oddsModifier ?? '';
    const choices = { ...choicesOf(state, source) };
    choices[key] = input.type === 'checkbox' ? (input.checked ? 1 : 0) : Number(input.value) || 0;
    state.choices = { ...state.choices, [source.key]: choices };
    commit(input.dataset.focusId);
  });
  container.addEventListener('input', (event) => {
    const input = (event.target as Element).closest<HTMLInputElement>('[data-odds-count]');
    if (!input) return;
    state.count = clampEncounterInput(input.value);
    state.label = '';
    // The count the result uses, when it is not what the field shows (a negative, a fraction, beyond the maximum).
    const typed = input.value.trim();
    showFieldNote(input, typed && String(state.count) !== typed && !(state.count === 0 && /^0+$/.test(typed))
      ? `次数只能是 0–${ENCOUNTER_INPUT_MAX.toLocaleString('en-US')} 的整数，按 ${state.count.toLocaleString('en-US')} 次计算` : '');
    refreshResult();
  });
  render();
}

/** The mount function the tools view calls for one game's odds tool. */
export function shinyOddsPanel(gameKey: string): (area: HTMLElement) => void {
  return (area) => {
    const holder = document.createElement('div');
    holder.className = 'shiny-odds-tool';
    area.appendChild(holder);
    const ruleKey = gameKey === 'sv' ? 'sv-shiny' : gameKey;
    mountShinyOdds(holder, ruleKey, takeToolHandover<ToolHandover>(`${gameKey}-shiny-odds`));
  };
}

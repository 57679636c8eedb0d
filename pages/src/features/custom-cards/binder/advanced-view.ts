// The advanced-filter modal (超级筛选): every row of the rule, the presets,
// the live summary with "符合 n / m 张卡", the note on values that cannot occur
// here, and the save-as-preset dialog after 应用. The same modal serves other
// views with their own context and callback (openAdvancedFilter).

import {
  GAMES, RIBBON_GROUPS, SIZE_MARKS, allowedBalls, ballName, blockedTextMessage, cardVersion, containsBlockedWord,
  fixedInnateMarks, generationNumberOf, innateMarksAllowedByGame, romanGeneration, type CardVersion, type EditCard,
} from '../../../shared/rules';
import { safeImageAddress } from '../../../shared/data/paths';
import { escapeAttr, escapeHtml } from '../../../shared/ui/escape';
import { showToast } from '../../../shared/ui/toast';
import { cardData } from '../card-data';
import {
  MARK_CATEGORIES, RULE_GENDERS, RIBBON_MIN_MAX, PRESET_NAME_MAX, cardPassesRule, emptyRule, isEmptyRule, normalizeRule,
  presetMatching, ruleSummary, toggleRuleValue, unreachableNote, unreachableValues, type AdvancedRule, type RuleContext,
} from './advanced';
import type { BinderResult } from './compute';
import { cardFacts } from './context';
import { ballLabel } from './labels';
import { deletePreset, readPresets, savePreset } from './presets';
import type { BinderState } from './state';

export interface AdvancedFilterOptions {
  /** The title's context: "自定义筛选 · " + this + " · " + the version label or 全部. */
  context: string;
  versionKey: string;
  /** The cards the rule is counted against (m). */
  cards: readonly EditCard[];
  rule: AdvancedRule | null;
  onApply(rule: AdvancedRule | null): void;
}

interface Session {
  options: AdvancedFilterOptions;
  rule: AdvancedRule;
  presetName: string;
  selectedPreset: string;
  ribbonQuery: string;
  ribbonGen: number;
  ribbonGroup: string;
  returnFocus: HTMLElement | null;
}

let session: Session | null = null;
let keyHandler: ((e: KeyboardEvent) => void) | null = null;

const LOGIC = '不同行之间是「<b>且</b>」（都要满足）；同一行里选多个是「<b>或</b>」；奖章可以切换「全部都有 / 任意一枚」。没选的行 = 不限。';

function modal(): HTMLElement {
  let el = document.getElementById('customAdvancedFilterModal');
  if (!el) {
    el = document.createElement('div');
    el.id = 'customAdvancedFilterModal';
    el.className = 'modal cc-adv-modal';
    el.hidden = true;
    el.setAttribute('role', 'dialog');
    el.setAttribute('aria-modal', 'true');
    document.body.appendChild(el);
    el.addEventListener('click', onClick);
    el.addEventListener('input', onInput);
    el.addEventListener('change', onChange);
  }
  return el;
}

// ---- what the context can hold ---------------------------------------------------

function contextGames(version: CardVersion | null): string[] {
  return version ? [...version.games] : GAMES.map((g) => g.name);
}

function contextBalls(version: CardVersion | null): string[] {
  const balls = cardData().balls;
  if (!version) return balls.map((b) => b.key);
  const keys = new Set<string>();
  for (const work of version.games) for (const b of allowedBalls(balls, { work, speciesId: 0, editorVersion: version.key }) ?? balls) keys.add(b.key);
  return balls.map((b) => b.key).filter((k) => keys.has(k));
}

function contextMarks(version: CardVersion | null): string[] {
  const marks = cardData().marks;
  if (!version) return marks.map((m) => m.name_zh).filter((n) => !(SIZE_MARKS as readonly string[]).includes(n));
  const names = new Set<string>();
  if (!version.noInnateMarks) {
    for (const work of version.games) for (const n of innateMarksAllowedByGame(work, marks)) names.add(n);
    for (const group of version.extraGroups) for (const n of fixedInnateMarks(group, 25)) names.add(n);
  }
  return [...names];
}

export function ruleContextOf(versionKey: string): RuleContext {
  const version = cardVersion(versionKey);
  if (!version) return { works: null, balls: null, innateMarks: true, innateNames: null, sizeMarks: true, ribbons: true };
  const names = contextMarks(version);
  return {
    works: new Set(version.games),
    balls: cardData().balls.length ? new Set(contextBalls(version)) : null,
    innateMarks: names.length > 0,
    innateNames: new Set(names),
    sizeMarks: true,
    ribbons: !version.noRibbons,
  };
}

// ---- drawing -------------------------------------------------------------------------

function chip(label: string, attrs: string, active: boolean): string {
  return `<button type="button" class="chip cc-chip${active ? ' active' : ''}" aria-pressed="${active}" ${attrs}>${label}</button>`;
}

function listRow(title: string, row: string, values: readonly { value: string; label: string; image?: string }[], chosen: readonly string[]): string {
  const chips = values.map((v) => chip(`${v.image ? `<img class="cc-chip-icon" src="${escapeAttr(v.image)}" alt="" loading="lazy">` : ''}${escapeHtml(v.label)}`, `data-adv-toggle="${row}" data-value="${escapeAttr(v.value)}"`, chosen.includes(v.value)));
  return `<div class="cc-adv-row"><h4>${escapeHtml(title)}</h4><div class="chip-grid">${chips.join('') || '<span class="cc-hint">这里没有可选的值</span>'}</div></div>`;
}

function ribbonsRow(s: Session): string {
  const r = s.rule;
  const all = cardData().ribbons;
  const gens = [...new Set(all.map((x) => generationNumberOf(x.first_generation)).filter((n) => n > 0))].sort((a, b) => a - b);
  const listed = all.filter((x) => matchesRibbonFilters(s, x));
  const unpicked = listed.filter((x) => !r.ribbons.includes(x.name_zh));
  const picked = r.ribbons.length
    ? r.ribbons.map((name) => `<button type="button" class="cc-adv-picked" data-adv-ribbon-remove="${escapeAttr(name)}" title="移除">${escapeHtml(name)} ×</button>`).join('')
    : '<span class="cc-hint">还没加奖章（不限）</span>';
  return `<div class="cc-adv-row"><h4>奖章</h4>
    <div class="chip-grid">${chip('全部都有（与）', 'data-adv-mode="all"', r.ribbonMode === 'all')}${chip('任意一枚（或）', 'data-adv-mode="any"', r.ribbonMode === 'any')}
    <label class="cc-adv-min">至少 <input id="customAdvRibbonMin" type="number" min="0" max="${RIBBON_MIN_MAX}" value="${r.ribbonMin}"> 枚奖章</label></div>
    <div class="cc-adv-ribbon-tools"><input id="customAdvRibbonSearch" type="search" placeholder="奖章名、英文名、称号" value="${escapeAttr(s.ribbonQuery)}" aria-label="搜索奖章">
    <select id="customAdvRibbonGen" aria-label="世代筛选"><option value="0">世代筛选</option>${gens.map((g) => `<option value="${g}"${g === s.ribbonGen ? ' selected' : ''}>${romanGeneration(g)}</option>`).join('')}</select>
    <select id="customAdvRibbonGroup" aria-label="平台筛选"><option value="">平台筛选</option>${RIBBON_GROUPS.map((g) => `<option value="${escapeAttr(g.key)}"${g.key === s.ribbonGroup ? ' selected' : ''}>${escapeHtml(g.label)}</option>`).join('')}</select>
    <button type="button" class="cc-btn" data-adv="ribbons-add">一键添加</button><button type="button" class="cc-btn" data-adv="ribbons-remove">一键删除</button></div>
    <div class="chip-grid cc-adv-ribbons">${unpicked.map((x) => chip(escapeHtml(x.name_zh), `data-adv-ribbon-add="${escapeAttr(x.name_zh)}"`, false)).join('') || '<span class="cc-hint">没有匹配的奖章</span>'}</div>
    <div class="chip-grid cc-adv-picked-list">${picked}</div></div>`;
}

function rowsHtml(s: Session): string {
  const version = cardVersion(s.options.versionKey);
  const r = s.rule;
  const balls = cardData().balls;
  const ballValues = contextBalls(version).map((key) => {
    const b = balls.find((x) => x.key === key)!;
    return { value: key, label: ballName(b), image: safeImageAddress(b.local_image) };
  });
  const innate = [
    { value: 'none', label: '无证章' }, { value: 'any', label: '任意证章' },
    ...MARK_CATEGORIES.map((c) => ({ value: `cat:${c.key}`, label: c.label })),
    ...contextMarks(version).map((n) => ({ value: `mark:${n}`, label: n })),
  ];
  const size = [{ value: 'none', label: '无体型证' }, { value: 'any', label: '任意体型证' }, ...SIZE_MARKS.map((m) => ({ value: m, label: m }))];
  return [
    `<div class="cc-adv-row"><h4>闪光</h4><div class="chip-grid">${chip('闪光', 'data-adv-shiny="shiny"', r.shiny === 'shiny')}${chip('非闪光', 'data-adv-shiny="normal"', r.shiny === 'normal')}</div></div>`,
    listRow('性别', 'genders', RULE_GENDERS.map((g) => ({ value: g, label: g })), r.genders),
    listRow('球种', 'balls', ballValues, r.balls),
    listRow('作品', 'works', contextGames(version).map((g) => ({ value: g, label: g })), r.works),
    listRow('先天证章', 'innate', innate, r.innate),
    listRow('体型证', 'size', size, r.size),
    ribbonsRow(s),
  ].join('');
}

function footerHtml(s: Session): string {
  const cards = s.options.cards;
  const passing = isEmptyRule(s.rule) ? cards.length : cards.filter((c) => cardPassesRule(s.rule, c, cardFacts(c))).length;
  const note = unreachableNote(unreachableValues(s.rule, ruleContextOf(s.options.versionKey), ballLabel));
  return `<p class="cc-adv-summary">${escapeHtml(ruleSummary(s.rule, ballLabel))}</p><p class="cc-adv-count" data-adv-count>符合 ${passing} / ${cards.length} 张卡</p>
    ${note ? `<p class="cc-adv-note" role="note">${escapeHtml(note)}</p>` : ''}`;
}

function presetsHtml(s: Session): string {
  const presets = readPresets();
  const first = presets.length ? '选一个已保存的方案…' : '还没有保存的方案';
  return `<div class="cc-adv-presets"><label>方案 <select id="customAdvPreset"><option value="">${first}</option>${presets.map((p) => `<option value="${escapeAttr(p.name)}"${p.name === s.selectedPreset ? ' selected' : ''}>${escapeHtml(p.name)}</option>`).join('')}</select></label>
    <button type="button" class="cc-btn" data-adv="preset-delete" title="删除选中的方案">删除</button>
    <input id="customAdvPresetName" type="text" maxlength="${PRESET_NAME_MAX}" placeholder="给当前条件起个名字" value="${escapeAttr(s.presetName)}" aria-label="方案名称">
    <button type="button" class="cc-btn" data-adv="preset-save">保存为方案</button></div>`;
}

function render(): void {
  const s = session;
  if (!s) return;
  const el = modal();
  const label = cardVersion(s.options.versionKey)?.label ?? '全部';
  const focusId = (document.activeElement as HTMLElement | null)?.id ?? '';
  el.innerHTML = `<div class="modal-card cc-adv-card">
    <header class="modal-head"><div><span class="modal-eyebrow">SUPER FILTER</span><h3 class="modal-title">${escapeHtml(`自定义筛选 · ${s.options.context} · ${label}`)}</h3></div>
    <button type="button" class="modal-close" data-adv="close" aria-label="关闭">×</button></header>
    <div class="cc-adv-body"><p class="cc-adv-logic">${LOGIC}</p>${presetsHtml(s)}<div class="cc-adv-rows">${rowsHtml(s)}</div></div>
    <footer class="cc-adv-foot"><div class="cc-adv-foot-text">${footerHtml(s)}</div>
    <div class="cc-adv-buttons"><button type="button" class="cc-btn" data-adv="clear">清空条件</button><button type="button" class="cc-btn is-primary" data-adv="apply">应用</button></div></footer></div>`;
  if (focusId) {
    const input = document.getElementById(focusId) as HTMLInputElement | null;
    input?.focus();
    if (input && (input.type === 'search' || input.type === 'text')) input.setSelectionRange(input.value.length, input.value.length);
  }
}

function drawFooter(): void {
  const s = session;
  const foot = document.querySelector('#customAdvancedFilterModal .cc-adv-foot-text');
  if (s && foot) foot.innerHTML = footerHtml(s);
}

// ---- opening and closing ------------------------------------------------------------------

export function openAdvancedFilter(options: AdvancedFilterOptions): void {
  const preset = options.rule ? presetMatching(readPresets(), options.rule) : null;
  session = {
    options, rule: normalizeRule(options.rule ?? emptyRule()), presetName: preset?.name ?? '', selectedPreset: preset?.name ?? '',
    ribbonQuery: '', ribbonGen: 0, ribbonGroup: '', returnFocus: document.activeElement as HTMLElement | null,
  };
  const el = modal();
  el.hidden = false;
  el.classList.add('open');
  render();
  keyHandler = (e: KeyboardEvent): void => {
    if (e.key !== 'Escape' || !session || document.getElementById('customPresetSaveDialog')) return;
    e.preventDefault();
    e.stopPropagation();
    closeAdvancedFilter();
  };
  document.addEventListener('keydown', keyHandler, true);
  el.querySelector<HTMLElement>('[data-adv="apply"]')?.focus();
}

export function closeAdvancedFilter(): void {
  const el = document.getElementById('customAdvancedFilterModal');
  if (el) {
    el.hidden = true;
    el.classList.remove('open');
  }
  if (keyHandler) document.removeEventListener('keydown', keyHandler, true);
  keyHandler = null;
  const back = session?.returnFocus;
  session = null;
  back?.focus?.();
}

export function isAdvancedFilterOpen(): boolean {
  return session !== null;
}

/** The binder's own use: its version and the cards of that version. */
export function openAdvancedFilterForBinder(state: BinderState, result: BinderResult | null, apply: (rule: AdvancedRule | null) => void): void {
  openAdvancedFilter({ context: '编辑卡', versionKey: state.version, cards: result?.versionCards ?? [], rule: state.rule, onApply: apply });
}

// ---- events ----------------------------------------------------------------------------------

function listedRibbonNames(): string[] {
  return [...document.querySelectorAll<HTMLElement>('#customAdvancedFilterModal [data-adv-ribbon-add]')].map((el) => el.dataset.advRibbonAdd ?? '');
}

function applyRule(s: Session): void {
  const rule = isEmptyRule(s.rule) ? null : normalizeRule(s.rule);
  const onApply = s.options.onApply;
  closeAdvancedFilter();
  onApply(rule);
  if (rule && !presetMatching(readPresets(), rule)) askToSavePreset(rule);
}

function onClick(event: MouseEvent): void {
  const s = session;
  if (!s) return;
  const target = event.target as HTMLElement;
  if (target === modal()) {
    closeAdvancedFilter();
    return;
  }
  const el = target.closest<HTMLElement>('[data-adv],[data-adv-toggle],[data-adv-shiny],[data-adv-mode],[data-adv-ribbon-add],[data-adv-ribbon-remove]');
  if (!el) return;
  const d = el.dataset;
  if (d.advToggle) s.rule = toggleRuleValue(s.rule, d.advToggle as 'genders', d.value ?? '');
  else if (d.advShiny) s.rule = { ...s.rule, shiny: s.rule.shiny === d.advShiny ? '' : (d.advShiny as 'shiny' | 'normal') };
  else if (d.advMode) s.rule = { ...s.rule, ribbonMode: d.advMode === 'any' ? 'any' : 'all' };
  else if (d.advRibbonAdd) s.rule = { ...s.rule, ribbons: [...s.rule.ribbons, d.advRibbonAdd] };
  else if (d.advRibbonRemove) s.rule = { ...s.rule, ribbons: s.rule.ribbons.filter((r) => r !== d.advRibbonRemove) };
  else {
    switch (d.adv) {
      case 'close': closeAdvancedFilter(); return;
      case 'clear': s.rule = emptyRule(); s.selectedPreset = ''; break;
      case 'apply': applyRule(s); return;
      case 'ribbons-add': {
        const add = listedRibbonNames().filter((n) => !s.rule.ribbons.includes(n));
        s.rule = { ...s.rule, ribbons: [...s.rule.ribbons, ...add] };
        break;
      }
      case 'ribbons-remove': {
        const listed = new Set(cardData().ribbons.filter((x) => matchesRibbonFilters(s, x)).map((x) => x.name_zh));
        s.rule = { ...s.rule, ribbons: s.rule.ribbons.filter((r) => !listed.has(r)) };
        break;
      }
      case 'preset-save': {
        const outcome = savePreset(s.presetName, s.rule);
        if (!outcome.ok) {
          showToast(outcome.error, 'danger');
          return;
        }
        s.selectedPreset = outcome.presets[0].name;
        s.presetName = outcome.presets[0].name;
        showToast(outcome.message, 'success');
        break;
      }
      case 'preset-delete': {
        const outcome = deletePreset(s.selectedPreset);
        if (!outcome.ok) {
          showToast(outcome.error, outcome.error === '先在下拉里选要删的方案' ? 'info' : 'danger');
          return;
        }
        showToast(outcome.message, 'success');
        s.selectedPreset = '';
        break;
      }
      default: return;
    }
  }
  render();
}

function matchesRibbonFilters(s: Session, x: { name_zh: string; name_en?: string; title?: string; first_generation?: string }): boolean {
  const group = RIBBON_GROUPS.find((g) => g.key === s.ribbonGroup);
  const q = s.ribbonQuery.trim().toLowerCase();
  return (!s.ribbonGen || generationNumberOf(x.first_generation) === s.ribbonGen) && (!group || group.ribbons.includes(x.name_zh))
    && (!q || [x.name_zh, x.name_en, x.title].some((t) => (t ?? '').toLowerCase().includes(q)));
}

function onInput(event: Event): void {
  const s = session;
  const target = event.target as HTMLInputElement;
  if (!s) return;
  if (target.id === 'customAdvRibbonSearch') {
    s.ribbonQuery = target.value;
    render();
  } else if (target.id === 'customAdvPresetName') {
    s.presetName = target.value;
  } else if (target.id === 'customAdvRibbonMin') {
    s.rule = normalizeRule({ ...s.rule, ribbonMin: target.value });
    drawFooter();
  }
}

function onChange(event: Event): void {
  const s = session;
  const target = event.target as HTMLSelectElement;
  if (!s) return;
  if (target.id === 'customAdvPreset') {
    const preset = readPresets().find((p) => p.name === target.value);
    s.selectedPreset = preset?.name ?? '';
    if (preset) {
      s.rule = normalizeRule(preset.rule);
      s.presetName = preset.name;
    }
  } else if (target.id === 'customAdvRibbonGen') s.ribbonGen = Number(target.value) || 0;
  else if (target.id === 'customAdvRibbonGroup') s.ribbonGroup = target.value;
  else if (target.id === 'customAdvRibbonMin') s.rule = normalizeRule({ ...s.rule, ribbonMin: target.value });
  else return;
  render();
}

// ---- the save-as-preset dialog ------------------------------------------------------------

/** After 应用 with a rule no preset holds: "是否保存为方案？" with the summary as the proposed name. */
export function askToSavePreset(rule: AdvancedRule): void {
  document.getElementById('customPresetSaveDialog')?.remove();
  const proposed = [...ruleSummary(rule, ballLabel)].slice(0, PRESET_NAME_MAX).join('');
  const dialog = document.createElement('div');
  dialog.id = 'customPresetSaveDialog';
  dialog.className = 'modal confirm-modal cc-preset-dialog';
  dialog.setAttribute('role', 'dialog');
  dialog.setAttribute('aria-modal', 'true');
  dialog.innerHTML = `<div class="modal-card confirm-card"><header class="confirm-head"><span class="confirm-icon" aria-hidden="true">?</span><h2 class="confirm-title">是否保存为方案？</h2></header>
    <p class="confirm-message">存成方案后，下次在超级筛选的「方案」里一点就能套用这组条件。</p>
    <label class="cc-preset-name">方案名称 <input id="customPresetSaveName" type="text" maxlength="${PRESET_NAME_MAX}" value="${escapeAttr(proposed)}"></label>
    <div class="confirm-actions"><button type="button" class="confirm-cancel" data-preset-answer="no">不用</button><button type="button" class="confirm-ok" data-preset-answer="yes">保存</button></div></div>`;
  document.body.appendChild(dialog);
  const input = dialog.querySelector<HTMLInputElement>('#customPresetSaveName')!;
  const finish = (save: boolean): void => {
    document.removeEventListener('keydown', onKey, true);
    if (save) {
      const name = input.value;
      if (containsBlockedWord(name)) {
        showToast(blockedTextMessage('保存失败'), 'danger');
        document.addEventListener('keydown', onKey, true);
        return;
      }
      const outcome = savePreset(name, rule);
      showToast(outcome.ok ? outcome.message : outcome.error, outcome.ok ? 'success' : 'danger');
      if (!outcome.ok && outcome.error === '先给方案起个名字') {
        document.addEventListener('keydown', onKey, true);
        return;
      }
    }
    dialog.remove();
  };
  const onKey = (e: KeyboardEvent): void => {
    if (e.key === 'Enter') {
      e.preventDefault();
      e.stopPropagation();
      finish(true);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      finish(false);
    }
  };
  document.addEventListener('keydown', onKey, true);
  dialog.addEventListener('click', (e) => {
    const answer = (e.target as HTMLElement).closest<HTMLElement>('[data-preset-answer]')?.dataset.presetAnswer;
    if (answer) finish(answer === 'yes');
  });
  input.focus();
  input.select();
}

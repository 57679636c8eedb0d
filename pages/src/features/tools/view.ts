// The tools view ("功能"): the grid of tool cards by game, the search, the
// group catalogue, the shortcut list and the information card, and the panel
// area that replaces the grid while a tool is open.

import type { CardMenuEntry } from '../../app/card-menu';
import { filterBarFor, switchView } from '../../app/views';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { HOME_TOOLS, TOOL_PANEL_HEADERS, ToolEntry, isNsGroup, toolEntry, toolGroupLabel, toolIconHtml, toolName } from './catalog';
export { toolIconHtml } from './catalog';
import { onOpenToolRequest } from '../../shared/events/open-tool';
import { ToolPanelHost, TOOL_LOAD_FAILED_TEXT, TOOL_NOT_READY_TEXT, hasModalTool, hasToolPanel, huntStatistics, loadAndOpenModal } from './host';
import { groupTools, recentUseText, searchTools } from './logic';
import {
  readAllRecentTools,
  readNsFolded,
  readPinnedTools,
  recordToolUseStored,
  saveNsFolded,
  shortcutToolKeys,
  toggleToolPinned,
} from './shortcuts';
import { showToast } from '../../shared/ui/toast';
import { hasHost } from '../../shared/host';

interface ToolsViewState {
  query: string;
  focusedTool: string | null;
  selectedGroup: string | null;
  openedTool: string | null;
}

const state: ToolsViewState = { query: '', focusedTool: null, selectedGroup: null, openedTool: null };

let root: HTMLElement | null = null;
let panelHost: ToolPanelHost | null = null;
export { registerHuntStatistics } from './host';

export function openedHomeTool(): string | null {
  return state.openedTool;
}

export function setOpenedHomeTool(key: string | null): void {
  state.openedTool = key;
}

function gridColumns(grid: Element | null): number {
  if (!grid || typeof getComputedStyle !== 'function') return 4;
  const template = getComputedStyle(grid).gridTemplateColumns;
  const count = template ? template.split(' ').filter((part) => part && part !== 'none').length : 0;
  return count > 0 ? count : 4;
}

/** Whether the tool can be opened in this build: its panel, modal or statistics are there. */
export function toolAvailable(entry: ToolEntry): boolean {
  if (entry.kind === 'statistics') return huntStatistics().mount !== null;
  return entry.kind === 'modal' ? hasModalTool(entry.key) : hasToolPanel(entry.key);
}

/**
 * What a card, its tip and the information card say the tool does: its
 * description, or, for a tool not built yet, that it is still being made (a
 * description would promise controls that do not exist).
 */
export function toolDescription(entry: ToolEntry): string {
  return toolAvailable(entry) ? entry.desc : TOOL_NOT_READY_TEXT;
}

/** The badge of a card: "待完善" for a tool the catalogue marks unfinished, else "制作中" for one not built yet. */
function toolBadgeHtml(entry: ToolEntry): string {
  if (entry.wip) return '<span class="tool-wip">待完善</span>';
  return toolAvailable(entry) ? '' : '<span class="tool-wip is-not-ready">制作中</span>';
}

function toolCardHtml(entry: ToolEntry, pinned: boolean, infoShown: boolean): string {
  const name = toolName(entry);
  const desc = toolDescription(entry);
  const tip = infoShown ? '' : `${name}\n${desc}\n${pinned ? '（已在快捷，右键可移除）' : '（右键可加到快捷）'}`;
  return `<article class="home-tool-card${pinned ? ' is-pinned' : ''}${toolAvailable(entry) ? '' : ' is-not-ready'}" tabindex="0" data-tool-open="${escapeAttr(entry.key)}" data-tool-card="${escapeAttr(entry.key)}"${tip ? ` title="${escapeAttr(tip)}"` : ''}>
    ${toolIconHtml(entry.icon)}
    <h3 class="tool-name">${escapeHtml(entry.label).replace(/\n/g, '<br>')}</h3>
    <p class="tool-desc">${escapeHtml(desc)}</p>
    ${toolBadgeHtml(entry)}
    <button type="button" class="tool-pin" data-tool-pin="${escapeAttr(entry.key)}" aria-label="${pinned ? '从快捷移除' : '添加到快捷'}" aria-pressed="${pinned}">${pinned ? '已在快捷' : '加到快捷'}</button>
  </article>`;
}

export function renderHomeToolsGrid(container: HTMLElement = requireRoot()): void {
  const grid = container.querySelector<HTMLElement>('[data-tools-grid]');
  if (!grid) return;
  const pinned = readPinnedTools();
  const recent = readAllRecentTools();
  const matches = searchTools(HOME_TOOLS, state.query);
  if (!matches.length) {
    grid.innerHTML = '<p class="tools-empty">没有符合的功能</p>';
    return;
  }
  const sections = groupTools(matches, recent);
  grid.innerHTML = sections
    .map((section) => `<section class="tools-shelf" data-tools-group="${escapeAttr(section.group)}">
      <header class="tools-shelf-head"><h2>${escapeHtml(toolGroupLabel(section.group))}</h2><span>${section.tools.length} 个功能</span></header>
      <div class="tools-shelf-grid">${section.tools.map((t) => toolCardHtml(t, pinned.includes(t.key), state.focusedTool !== null)).join('')}</div>
    </section>`)
    .join('');
  grid.querySelectorAll<HTMLElement>('.tools-shelf-grid').forEach((shelf) => {
    const columns = gridColumns(shelf);
    const count = shelf.children.length;
    const empty = (columns - (count % columns)) % columns;
    shelf.insertAdjacentHTML('beforeend', '<div class="tool-slot-empty" aria-hidden="true">空格子 · 新功能会放在这里</div>'.repeat(empty));
  });
}

export function renderHomeShortcuts(bar: HTMLElement | null = filterBarFor('tools')): void {
  const list = bar?.querySelector<HTMLElement>('[data-tools-shortcuts]');
  if (!list) return;
  const items = shortcutToolKeys();
  if (!items.length) {
    list.innerHTML = '<p class="tools-shortcuts-empty">点功能卡上的「加到快捷」，或用过的功能，会出现在这里。</p>';
    return;
  }
  list.innerHTML = items
    .map((item) => {
      const entry = toolEntry(item.key);
      if (!entry) return '';
      const name = toolName(entry);
      const side = item.pinned
        ? `<button type="button" class="tool-shortcut-remove" data-tool-pin="${escapeAttr(entry.key)}" aria-label="${escapeAttr(`把「${name}」从快捷移除`)}" title="${escapeAttr(`把「${name}」从快捷移除`)}">×</button>`
        : '<span class="tool-shortcut-tag">最近使用</span>';
      return `<div class="tool-shortcut" data-tool-hover="${escapeAttr(entry.key)}"><button type="button" class="tool-shortcut-open" data-tool-open="${escapeAttr(entry.key)}">${toolIconHtml(entry.icon)}${escapeHtml(name)}</button>${side}</div>`;
    })
    .join('');
}

export function renderToolsWorkFilters(bar: HTMLElement | null = filterBarFor('tools')): void {
  const list = bar?.querySelector<HTMLElement>('[data-tools-catalog]');
  if (!list) return;
  const matches = searchTools(HOME_TOOLS, state.query);
  const sections = groupTools(matches, []);
  const folded = readNsFolded() && !state.query.trim();
  const nsSections = sections.filter((s) => isNsGroup(s.group));
  const nsTotal = nsSections.reduce((sum, s) => sum + s.tools.length, 0);
  const entry = (group: string, label: string, count: number, extra = '') =>
    `<button type="button" class="tools-catalog-entry${state.selectedGroup === group ? ' is-active' : ''}${extra}" data-tools-catalog-group="${escapeAttr(group)}">${escapeHtml(label)}<span>${count}</span></button>`;
  const parts: string[] = [];
  let nsShown = false;
  for (const section of sections) {
    if (isNsGroup(section.group)) {
      if (!nsShown) {
        nsShown = true;
        parts.push(`<button type="button" class="tools-catalog-entry is-ns" data-tools-catalog-ns aria-expanded="${!folded}">NS<span>${nsTotal}</span></button>`);
        if (!folded) for (const ns of nsSections) parts.push(entry(ns.group, toolGroupLabel(ns.group).split(' › ').pop() ?? ns.group, ns.tools.length, ' is-indented'));
      }
      continue;
    }
    parts.push(entry(section.group, section.group === 'general' ? '通用' : toolGroupLabel(section.group), section.tools.length));
  }
  list.innerHTML = parts.join('');
}

function renderInfoCard(container: HTMLElement): void {
  const card = container.querySelector<HTMLElement>('[data-tools-info]');
  if (!card) return;
  const pinned = readPinnedTools();
  const recent = readAllRecentTools();
  const focused = state.focusedTool ? toolEntry(state.focusedTool) : undefined;
  if (!focused) {
    const list = (keys: string[], empty: string) =>
      keys.length ? `<ul>${keys.map((k) => `<li>${escapeHtml(toolName(toolEntry(k) as ToolEntry))}</li>`).join('')}</ul>` : `<p>${empty}</p>`;
    card.innerHTML = `<header><span class="eyebrow">TOOLS</span><h2>工具说明</h2></header>
      <p>共 ${HOME_TOOLS.length} 个功能 · 已加快捷 ${pinned.length} 个</p>
      <h3>快捷</h3>${list(pinned, '还没有加到快捷的功能，点功能卡右下角的星标就能加。')}
      <h3>最近使用</h3>${list(recent.slice(0, 3), '还没用过任何功能。')}
      <footer>鼠标停在功能卡上，这里显示完整说明</footer>`;
    return;
  }
  const isPinned = pinned.includes(focused.key);
  card.innerHTML = `<header><span class="eyebrow">TOOLS</span><h2>工具说明</h2></header>
    ${toolIconHtml(focused.icon)}
    <h3>${escapeHtml(toolName(focused))}</h3>
    <p class="tools-info-group">${escapeHtml(toolGroupLabel(focused.group))}</p>
    ${toolBadgeHtml(focused)}
    <p>${escapeHtml(toolDescription(focused))}</p>
    <dl><dt>快捷</dt><dd>${isPinned ? '已在快捷' : '未加快捷'}</dd><dt>最近使用</dt><dd>${escapeHtml(recentUseText(recent, focused.key))}</dd></dl>
    <div class="tools-info-actions">
      <button type="button" class="ns-px-btn" data-tool-open="${escapeAttr(focused.key)}">打开</button>
      <button type="button" class="ns-px-btn" data-tool-pin="${escapeAttr(focused.key)}">${isPinned ? '移出快捷' : '加到快捷'}</button>
      <button type="button" class="ns-px-btn" data-tools-info-back>‹ 总览</button>
    </div>`;
}

function redrawAll(): void {
  if (!root) return;
  renderHomeToolsGrid(root);
  renderInfoCard(root);
  renderHomeShortcuts();
  renderToolsWorkFilters();
}

function requireRoot(): HTMLElement {
  if (!root) throw new Error('tools view not mounted');
  return root;
}

const VIEW_MARKUP = `<div class="tools-layout">
    <div class="tools-main">
      <div class="tools-grid" data-tools-grid></div>
      <section class="tools-panel" data-tools-panel hidden>
        <header class="tools-panel-head">
          <span class="eyebrow" data-tools-panel-eyebrow></span>
          <h2 data-tools-panel-title></h2>
          <p data-tools-panel-subtitle></p>
          <button type="button" class="ns-px-btn tools-panel-close" data-tools-close>关闭，返回功能</button>
        </header>
        <div class="tools-hunt-body" data-tools-hunt-body hidden></div>
        <div class="tools-body" data-tools-body></div>
      </section>
    </div>
    <aside class="tools-info" data-tools-info></aside>
  </div>`;

const FILTER_MARKUP = `<details class="filter-section" open><summary class="section-title">搜索</summary>
    <input type="search" class="tools-search" data-tools-search placeholder="搜索功能" aria-label="搜索功能"></details>
  <details class="filter-section" open><summary class="section-title">快捷</summary><div data-tools-shortcuts></div></details>
  <details class="filter-section" open><summary class="section-title">目录</summary><div class="tools-catalog" data-tools-catalog></div></details>`;

function setPanelHeader(container: HTMLElement, header: { eyebrow: string; title: string; subtitle: string }): void {
  (container.querySelector('[data-tools-panel-eyebrow]') as HTMLElement).textContent = header.eyebrow;
  (container.querySelector('[data-tools-panel-title]') as HTMLElement).textContent = header.title;
  (container.querySelector('[data-tools-panel-subtitle]') as HTMLElement).textContent = header.subtitle;
}

async function showToolInView(key: string): Promise<void> {
  const container = root;
  if (!container) return;
  const entry = toolEntry(key);
  if (!entry) return;
  state.openedTool = key;
  container.querySelector<HTMLElement>('[data-tools-grid]')!.hidden = true;
  container.querySelector<HTMLElement>('[data-tools-panel]')!.hidden = false;
  const huntBody = container.querySelector<HTMLElement>('[data-tools-hunt-body]')!;
  const toolBody = container.querySelector<HTMLElement>('[data-tools-body]')!;
  if (entry.kind === 'statistics') {
    const { mount: huntStatisticsMount, header } = huntStatistics();
    setPanelHeader(container, header);
    toolBody.hidden = true;
    huntBody.hidden = false;
    if (!huntStatisticsMount) {
      huntBody.innerHTML = `<p class="tool-panel-note">${TOOL_NOT_READY_TEXT}</p>`;
      return;
    }
    try {
      huntStatisticsMount(huntBody);
    } catch (error) {
      console.warn('[tool] 狩猎统计载入失败', error);
      huntBody.innerHTML = `<p class="tool-panel-note is-error">${TOOL_LOAD_FAILED_TEXT}</p>`;
    }
    return;
  }
  const header = TOOL_PANEL_HEADERS[key] ?? { eyebrow: 'TOOL', title: toolName(entry), subtitle: entry.desc };
  // A tool not built yet: its body says so, and no subtitle promises what is not there.
  setPanelHeader(container, toolAvailable(entry) ? header : { ...header, subtitle: '' });
  huntBody.hidden = true;
  toolBody.hidden = false;
  await panelHost?.show(key);
}

function closeTool(): void {
  if (!root) return;
  state.openedTool = null;
  root.querySelector<HTMLElement>('[data-tools-panel]')!.hidden = true;
  root.querySelector<HTMLElement>('[data-tools-grid]')!.hidden = false;
  redrawAll();
}

export async function openModalTool(key: string): Promise<void> {
  const entry = toolEntry(key);
  if (!entry || entry.kind !== 'modal') return;
  if (!hasModalTool(key)) {
    showToast(TOOL_NOT_READY_TEXT, 'info');
    return;
  }
  const ok = await loadAndOpenModal(key, hasHost());
  if (!ok) {
    showToast('这个功能载入失败，稍后再试一次。', 'danger');
    return;
  }
  recordToolUseStored(key);
  redrawAll();
}

/** Opens a tool of the catalogue; keys outside it are ignored. */
export function openHomeTool(key: string, showPanel = true): void {
  const entry = toolEntry(key);
  if (!entry) return;
  if (entry.kind === 'modal') {
    void openModalTool(key);
    return;
  }
  recordToolUseStored(key);
  redrawAll();
  if (showPanel) {
    if (!root) switchView('tools');
    void showToolInView(key);
  }
}

function togglePin(key: string): void {
  if (toggleToolPinned(key) !== null) redrawAll();
}

/** The card menu of a tool card: pin it to the shortcuts or take it off, as its tip promises. */
export function toolCardMenuEntries(card: HTMLElement): CardMenuEntry[] {
  const key = card.dataset.toolCard ?? '';
  if (!card.classList.contains('home-tool-card') || !toolEntry(key)) return [];
  const pinned = readPinnedTools().includes(key);
  return [{ label: pinned ? '从快捷移除' : '加到快捷', order: 50, run: () => togglePin(key) }];
}

function scrollToGroup(group: string): void {
  const section = [...(root?.querySelectorAll<HTMLElement>('[data-tools-group]') ?? [])].find((el) => el.dataset.toolsGroup === group);
  section?.scrollIntoView({ block: 'start', behavior: 'smooth' });
}

let eventsBound = false;

export function bindHomeToolsEvents(container: HTMLElement, bar: HTMLElement | null): void {
  container.addEventListener('click', (event) => {
    const target = event.target as Element;
    const pin = target.closest<HTMLElement>('[data-tool-pin]');
    if (pin) {
      event.stopPropagation();
      togglePin(pin.dataset.toolPin ?? '');
      return;
    }
    if (target.closest('[data-tools-close]')) return closeTool();
    if (target.closest('[data-tools-info-back]')) {
      state.focusedTool = null;
      return redrawAll();
    }
    const open = target.closest<HTMLElement>('[data-tool-open]');
    if (open) openHomeTool(open.dataset.toolOpen ?? '');
  });
  const focus = (event: Event) => {
    const card = (event.target as Element).closest<HTMLElement>('[data-tool-card]');
    if (!card || !root) return;
    if (state.focusedTool === card.dataset.toolCard) return;
    state.focusedTool = card.dataset.toolCard ?? null;
    renderInfoCard(root);
  };
  container.addEventListener('mouseover', focus);
  container.addEventListener('focusin', focus);
  container.addEventListener('keydown', (event) => {
    const card = (event.target as Element).closest<HTMLElement>('[data-tool-card]');
    if (card && event.key === 'Enter' && event.target === card) openHomeTool(card.dataset.toolCard ?? '');
  });
  if (!bar) return;
  bar.addEventListener('input', (event) => {
    const input = (event.target as Element).closest<HTMLInputElement>('[data-tools-search]');
    if (!input) return;
    state.query = input.value;
    redrawAll();
  });
  bar.addEventListener('click', (event) => {
    const target = event.target as Element;
    const pin = target.closest<HTMLElement>('[data-tool-pin]');
    if (pin) return togglePin(pin.dataset.toolPin ?? '');
    const open = target.closest<HTMLElement>('[data-tool-open]');
    if (open) return openHomeTool(open.dataset.toolOpen ?? '');
    if (target.closest('[data-tools-catalog-ns]')) {
      if (!state.query.trim()) saveNsFolded(!readNsFolded());
      renderToolsWorkFilters(bar);
      return;
    }
    const group = target.closest<HTMLElement>('[data-tools-catalog-group]');
    if (group) {
      state.selectedGroup = group.dataset.toolsCatalogGroup ?? null;
      renderToolsWorkFilters(bar);
      if (state.selectedGroup) scrollToGroup(state.selectedGroup);
    }
  });
  bar.addEventListener('mouseover', (event) => {
    const item = (event.target as Element).closest<HTMLElement>('[data-tool-hover]');
    if (!item || !root) return;
    const card = [...root.querySelectorAll<HTMLElement>('[data-tool-card]')].find((el) => el.dataset.toolCard === item.dataset.toolHover);
    root.querySelectorAll('.home-tool-card.is-highlighted').forEach((el) => el.classList.remove('is-highlighted'));
    if (card) {
      card.classList.add('is-highlighted');
      card.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
    }
  });
}

const hiddenSiblings = new Set<HTMLElement>();

/** The view's entry refresh: builds the view once into the section's body, then redraws. */
export function refreshToolsView(section: HTMLElement): void {
  const body = section.querySelector<HTMLElement>('[data-view-body]') ?? section;
  let container = body.querySelector<HTMLElement>('[data-tools-view]');
  if (!container) {
    container = document.createElement('div');
    container.className = 'tools-view';
    container.dataset.toolsView = '';
    container.innerHTML = VIEW_MARKUP;
    body.appendChild(container);
    panelHost = new ToolPanelHost(container.querySelector<HTMLElement>('[data-tools-body]')!);
    const bar = filterBarFor('tools');
    if (bar && !bar.querySelector('[data-tools-search]')) bar.insertAdjacentHTML('beforeend', FILTER_MARKUP);
    bindHomeToolsEvents(container, bar);
  }
  // The home view shares this section: its content steps aside while the tools show.
  for (const child of Array.from(body.children)) {
    if (child !== container && child instanceof HTMLElement && !child.hidden) {
      child.hidden = true;
      hiddenSiblings.add(child);
    }
  }
  const head = section.querySelector<HTMLElement>('[data-list-head]');
  if (head) head.textContent = `共 ${HOME_TOOLS.length} 个功能`;
  container.hidden = false;
  root = container;
  redrawAll();
  if (state.openedTool) void showToolInView(state.openedTool);
}

/** Another view (home) shares the content section: hide the tools view and give its content back. */
export function hideToolsView(): void {
  if (root) root.hidden = true;
  for (const el of hiddenSiblings) el.hidden = false;
  hiddenSiblings.clear();
}

export function bindOpenToolEvent(target: EventTarget = window): void {
  if (eventsBound) return;
  eventsBound = true;
  onOpenToolRequest((key) => {
    if (!toolEntry(key)) return;
    panelHost?.forget();
    state.openedTool = toolEntry(key)?.kind === 'modal' ? state.openedTool : key;
    switchView('tools');
    openHomeTool(key);
  }, target);
}

// The quick navigation panel (Ctrl+J): search box with grouped global search,
// recent counters, recent edit cards, recent tools, settings shortcuts.
import { HUNT_TOOL_KEY, requestOpenTool } from '../../shared/events/open-tool';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { openSettingsModal, type SettingsTab } from '../settings/settings-modal';
import { switchView } from '../views';
import { SEARCH_GROUPS, searchAll, type SearchGroup, type SearchHit, type SearchItem } from './search';
import { quickNavEntries, searchSources, type QuickNavEntry } from './sources';
import { isKeyAtHome, returnKeyHome } from './key';

const DEBOUNCE_MS = 120;
const GROUP_PREVIEW = 5;
const GROUP_MORE_MAX = 30;

let panel: HTMLElement | null = null;
let debounce: ReturnType<typeof setTimeout> | null = null;
let lastHits: Map<SearchGroup, SearchHit[]> = new Map();
let expandedGroup: SearchGroup | null = null;
let highlighted = 0;
let sourceState = new Map<object, 'idle' | 'loading' | 'ready' | 'failed'>();

const SHORTCUTS: { label: string; run: () => void }[] = [
  { label: '账号', run: () => openSettingsModal('account' as SettingsTab) },
  { label: '外观主题', run: () => openSettingsModal('appearance') },
  { label: '偏好', run: () => openSettingsModal('preferences') },
  { label: '数据备份', run: () => openSettingsModal('data') },
  { label: '成就', run: () => openHomeSubview('trainer') },
  { label: '积分商店', run: () => openHomeSubview('shop') },
  { label: '狩猎统计', run: () => openTool(HUNT_TOOL_KEY) },
];

function openHomeSubview(sub: string): void {
  switchView('home');
  document.querySelector<HTMLElement>(`[data-home-subview="${sub}"]`)?.click();
}

function openTool(key: string): void {
  switchView('tools');
  requestOpenTool(key);
}

function build(): HTMLElement {
  const element = document.createElement('div');
  element.id = 'quickNavPanel';
  element.className = 'quick-nav-panel';
  element.hidden = true;
  element.setAttribute('role', 'dialog');
  element.setAttribute('aria-label', '快捷导航');
  element.innerHTML = `
    <header class="quick-nav-head"><strong>快捷导航</strong><span>QUICK NAV · Ctrl+J</span></header>
    <input type="search" class="quick-nav-search" id="quickNavSearch" placeholder="搜宝可梦 / 道具 / 招式 / 活动 / 我的卡…" autocomplete="off" spellcheck="false">
    <div class="quick-nav-body" id="quickNavBody"></div>
    <footer class="quick-nav-foot" id="quickNavFoot"></footer>`;
  const input = element.querySelector<HTMLInputElement>('#quickNavSearch')!;
  input.addEventListener('input', () => {
    if (debounce) clearTimeout(debounce);
    debounce = setTimeout(() => void runSearch(input.value), DEBOUNCE_MS);
  });
  input.addEventListener('keydown', onSearchKey);
  element.addEventListener('click', onPanelClick);
  document.querySelector('.console-frame')?.appendChild(element) ?? document.body.appendChild(element);
  return element;
}

function entryButton(entry: QuickNavEntry, index: number, section: string): string {
  return `<div class="quick-nav-entry" data-section="${escapeAttr(section)}" data-index="${index}">
    <button type="button" class="quick-nav-open" data-action="open">${entry.image ? `<img src="${escapeAttr(entry.image)}" alt="">` : ''}<span>${escapeHtml(entry.label)}</span>${entry.meta ? `<small>${escapeHtml(entry.meta)}</small>` : ''}</button>
    ${entry.edit ? '<button type="button" class="quick-nav-edit" data-action="edit" aria-label="编辑">✎</button>' : ''}
  </div>`;
}

const sectionEntries = new Map<string, QuickNavEntry[]>();

function renderHome(): void {
  const body = panel?.querySelector<HTMLElement>('#quickNavBody');
  if (!body) return;
  sectionEntries.clear();
  const blocks: string[] = [];
  const sections: [string, string, QuickNavEntry[]][] = [
    ['counters', '计数面板', quickNavEntries('counters').slice(0, 5)],
    ['recent-cards', '最近编辑', quickNavEntries('recent-cards').slice(0, 5)],
    ['recent-tools', '最近功能', quickNavEntries('recent-tools').slice(0, 6)],
  ];
  for (const [key, title, entries] of sections) {
    if (!entries.length) continue;
    sectionEntries.set(key, entries);
    blocks.push(`<section class="quick-nav-section"><h3>${escapeHtml(title)}</h3>${entries.map((entry, i) => entryButton(entry, i, key)).join('')}</section>`);
  }
  blocks.push(`<section class="quick-nav-section"><h3>设置与常用</h3><div class="quick-nav-chips">${SHORTCUTS.map((s, i) => `<button type="button" class="chip" data-shortcut="${i}">${escapeHtml(s.label)}</button>`).join('')}</div></section>`);
  body.innerHTML = blocks.join('');
  renderFoot();
}

function renderFoot(): void {
  const foot = panel?.querySelector<HTMLElement>('#quickNavFoot');
  if (!foot) return;
  foot.innerHTML = isKeyAtHome()
    ? '<span class="quick-nav-hint">把悬浮键拖到最右边可以收起</span>'
    : '<button type="button" class="btn" data-action="key-home">悬浮键回到原位</button>';
}

async function prepareSources(): Promise<void> {
  await Promise.all(searchSources().map(async (source) => {
    if (!source.load) return;
    const state = sourceState.get(source);
    if (state === 'ready' || state === 'loading') return;
    sourceState.set(source, 'loading');
    try {
      await source.load();
      sourceState.set(source, 'ready');
    } catch (error) {
      console.warn('[quick-nav] 搜索资料读取失败', error);
      sourceState.set(source, 'failed');
    }
  }));
}

function groupStatus(group: SearchGroup): 'loading' | 'failed' | null {
  let status: 'loading' | 'failed' | null = null;
  for (const source of searchSources()) {
    if (source.group !== group) continue;
    const state = sourceState.get(source);
    if (state === 'loading') return 'loading';
    if (state === 'failed') status = 'failed';
  }
  return status;
}

function allItems(): SearchItem[] {
  return searchSources().flatMap((source) => {
    try {
      return source.items();
    } catch (error) {
      console.warn('[quick-nav] 搜索来源出错', error);
      return [];
    }
  });
}

function hitButton(hit: SearchHit, index: number): string {
  const { item } = hit;
  return `<button type="button" class="quick-nav-hit" data-hit="${index}">${item.image ? `<img src="${escapeAttr(item.image)}" alt="" loading="lazy">` : '<span class="quick-nav-hit-dot" aria-hidden="true"></span>'}<span class="quick-nav-hit-title">${escapeHtml(item.title)}</span>${item.meta ? `<small>${escapeHtml(item.meta)}</small>` : ''}</button>`;
}

let shownHits: SearchHit[] = [];

function renderResults(query: string): void {
  const body = panel?.querySelector<HTMLElement>('#quickNavBody');
  if (!body) return;
  shownHits = [];
  const blocks: string[] = [];
  const groups = expandedGroup ? SEARCH_GROUPS.filter((g) => g.key === expandedGroup) : SEARCH_GROUPS;
  for (const { key, label } of groups) {
    const hits = lastHits.get(key) ?? [];
    const status = groupStatus(key);
    if (!hits.length && !status) continue;
    const limit = expandedGroup ? GROUP_MORE_MAX : GROUP_PREVIEW;
    const shown = hits.slice(0, limit);
    const buttons = shown.map((hit) => {
      shownHits.push(hit);
      return hitButton(hit, shownHits.length - 1);
    }).join('');
    const note = !hits.length && status === 'loading' ? '<p class="quick-nav-note">正在读取…</p>'
      : !hits.length && status === 'failed' ? '<p class="quick-nav-note">资料读取失败，重新输入可重试。</p>' : '';
    const more = !expandedGroup && hits.length > GROUP_PREVIEW ? `<button type="button" class="quick-nav-more" data-more="${key}">更多 ${hits.length - GROUP_PREVIEW} ›</button>` : '';
    const back = expandedGroup ? '<button type="button" class="quick-nav-more" data-action="back">‹ 返回</button>' : '';
    blocks.push(`<section class="quick-nav-section" data-group="${key}"><h3>${escapeHtml(label)}${more}${back}</h3>${buttons}${note}</section>`);
  }
  if (!shownHits.length) {
    blocks.unshift(`<p class="quick-nav-empty">没有找到「${escapeHtml(query.trim())}」。试试宝可梦名、道具名、招式名、编号，或自己卡上的备注。</p>`);
  }
  patchBlocks(body, blocks);
  highlighted = Math.min(highlighted, Math.max(0, shownHits.length - 1));
  markHighlight();
}

// The markup each result block was made from: a block that comes out the same
// again is kept as it is.
const blockSource = new WeakMap<Element, string>();

/**
 * Puts the blocks into the body, keeping every element whose markup did not
 * change. The results are drawn again when the slower sources arrive; a hit
 * the user is pressing at that moment must stay the same element, or the
 * press and the release land on different buttons and the click is lost.
 */
function patchBlocks(body: HTMLElement, blocks: string[]): void {
  for (const node of Array.from(body.childNodes)) if (node.nodeType !== Node.ELEMENT_NODE) node.remove();
  const reusable = new Map<string, Element>();
  for (const child of Array.from(body.children)) {
    const source = blockSource.get(child);
    if (source !== undefined && !reusable.has(source)) reusable.set(source, child);
  }
  const next = blocks.map((html) => {
    const kept = reusable.get(html);
    if (kept) {
      reusable.delete(html);
      return kept;
    }
    const template = document.createElement('template');
    template.innerHTML = html;
    const element = template.content.firstElementChild!;
    blockSource.set(element, html);
    return element;
  });
  next.forEach((element, index) => {
    const current = body.children[index];
    if (current !== element) body.insertBefore(element, current ?? null);
  });
  while (body.children.length > next.length) body.lastElementChild!.remove();
}

async function runSearch(query: string): Promise<void> {
  expandedGroup = null;
  highlighted = 0;
  if (!query.trim()) {
    renderHome();
    return;
  }
  for (const [source, state] of sourceState) if (state === 'failed') sourceState.set(source, 'idle');
  const loading = prepareSources();
  lastHits = searchAll(allItems(), query);
  renderResults(query);
  await loading;
  const input = panel?.querySelector<HTMLInputElement>('#quickNavSearch');
  if (input && input.value === query) {
    lastHits = searchAll(allItems(), query);
    renderResults(query);
  }
}

function markHighlight(): void {
  panel?.querySelectorAll<HTMLElement>('.quick-nav-hit').forEach((button) => {
    const on = Number(button.dataset.hit) === highlighted;
    button.classList.toggle('is-highlighted', on);
    if (on) button.scrollIntoView?.({ block: 'nearest' });
  });
}

function openHit(index: number): void {
  const hit = shownHits[index];
  if (!hit) return;
  closeQuickNav();
  try {
    hit.item.open();
  } catch (error) {
    console.warn('[quick-nav] 打开失败', error);
  }
}

function onSearchKey(event: KeyboardEvent): void {
  if (!shownHits.length) return;
  if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    event.preventDefault();
    const step = event.key === 'ArrowDown' ? 1 : -1;
    highlighted = (highlighted + step + shownHits.length) % shownHits.length;
    markHighlight();
  } else if (event.key === 'Enter') {
    event.preventDefault();
    openHit(highlighted);
  }
}

function onPanelClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const hit = target.closest<HTMLElement>('[data-hit]');
  if (hit) return openHit(Number(hit.dataset.hit));
  const more = target.closest<HTMLElement>('[data-more]');
  if (more) {
    expandedGroup = more.dataset.more as SearchGroup;
    highlighted = 0;
    return renderResults(panel!.querySelector<HTMLInputElement>('#quickNavSearch')!.value);
  }
  const action = target.closest<HTMLElement>('[data-action]')?.dataset.action;
  if (action === 'back') {
    expandedGroup = null;
    return renderResults(panel!.querySelector<HTMLInputElement>('#quickNavSearch')!.value);
  }
  if (action === 'key-home') {
    returnKeyHome();
    return renderFoot();
  }
  const shortcut = target.closest<HTMLElement>('[data-shortcut]');
  if (shortcut) {
    closeQuickNav();
    return SHORTCUTS[Number(shortcut.dataset.shortcut)]?.run();
  }
  const entry = target.closest<HTMLElement>('.quick-nav-entry');
  if (entry && (action === 'open' || action === 'edit')) {
    const item = sectionEntries.get(entry.dataset.section ?? '')?.[Number(entry.dataset.index)];
    closeQuickNav();
    if (action === 'edit') item?.edit?.();
    else item?.open();
  }
}

function onOutsidePointer(event: PointerEvent): void {
  if (!panel || panel.hidden) return;
  const target = event.target as Node;
  if (panel.contains(target) || document.getElementById('quickNavButton')?.contains(target)) return;
  closeQuickNav();
}

export function isQuickNavOpen(): boolean {
  return !!panel && !panel.hidden;
}

export function openQuickNav(): void {
  if (document.documentElement.hasAttribute('data-locked')) return;
  panel = panel ?? build();
  panel.hidden = false;
  document.getElementById('quickNavButton')?.setAttribute('aria-expanded', 'true');
  const input = panel.querySelector<HTMLInputElement>('#quickNavSearch')!;
  if (input.value.trim()) void runSearch(input.value);
  else renderHome();
  input.focus();
  input.select();
}

export function closeQuickNav(): void {
  if (!panel || panel.hidden) return;
  panel.hidden = true;
  document.getElementById('quickNavButton')?.setAttribute('aria-expanded', 'false');
}

export function toggleQuickNav(): void {
  if (isQuickNavOpen()) closeQuickNav();
  else openQuickNav();
}

let panelBound = false;
/** Binds closing on an outside click and Escape (once, when the panel module loads). */
export function bindQuickNavPanel(): void {
  if (panelBound) return;
  panelBound = true;
  document.addEventListener('pointerdown', onOutsidePointer, true);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isQuickNavOpen() && !event.defaultPrevented) {
      event.preventDefault();
      closeQuickNav();
    }
  });
}

/** Test hook. */
export function resetQuickNavForTests(): void {
  panel?.remove();
  panel = null;
  sourceState = new Map();
  lastHits = new Map();
  expandedGroup = null;
}

// The view registry and switchView: which filter bar and content section belong
// to each view, and the refresh a feature registers for its view.
import { ACTIVE_VIEW_STORAGE_KEY, KNOWN_VIEWS, writeGlobal, type ViewName } from '../shared/storage';
import { showToast } from '../shared/ui/toast';

export type { ViewName };

export interface ViewEntry {
  refresh(section: HTMLElement): void | Promise<void>;
}

export const VIEW_CHANGED_EVENT = 'carvelle:view-changed';

/** The six mode buttons, in order (Alt+1 … Alt+6). */
export const MODE_VIEWS: readonly ViewName[] = Object.freeze(['home', 'games', 'custom', 'counter', 'pokedex', 'tools']);

/** The views behind the Pokédex mode button, in the order of the "图鉴分类" chips. */
export const DEX_VIEWS: readonly ViewName[] = Object.freeze(['pokedex', 'balls', 'ribbons', 'marks', 'items', 'tms', 'events']);

interface ViewLayout {
  filters: string;
  content: string;
  /** The English eyebrow of the title bar (home and tools share one section). */
  eyebrow: string;
  label: string;
  emptyHint: string;
}

const VIEW_LAYOUT: Record<ViewName, ViewLayout> = {
  home: { filters: 'homeFilters', content: 'homeContent', eyebrow: 'HOME', label: '首页', emptyHint: '还没有首页内容' },
  tools: { filters: 'toolsFilters', content: 'homeContent', eyebrow: 'TOOLS', label: '功能', emptyHint: '还没有可用的功能' },
  games: { filters: 'gamesFilters', content: 'gamesContent', eyebrow: 'MY GAMES', label: '游戏', emptyHint: '还没有登记游戏' },
  counter: { filters: 'counterFilters', content: 'counterContent', eyebrow: 'COUNTER', label: '计数', emptyHint: '还没有计数卡' },
  pokedex: { filters: 'pokedexFilters', content: 'pokedexContent', eyebrow: 'POKÉDEX', label: '图鉴', emptyHint: '还没有图鉴资料' },
  balls: { filters: 'ballFilters', content: 'ballContent', eyebrow: 'BALLS', label: '球种', emptyHint: '还没有球种资料' },
  ribbons: { filters: 'ribbonFilters', content: 'ribbonContent', eyebrow: 'RIBBONS', label: '奖章', emptyHint: '还没有奖章资料' },
  marks: { filters: 'markFilters', content: 'markContent', eyebrow: 'MARKS', label: '证章', emptyHint: '还没有证章资料' },
  items: { filters: 'itemFilters', content: 'itemContent', eyebrow: 'ITEMS', label: '道具', emptyHint: '还没有道具资料' },
  tms: { filters: 'tmFilters', content: 'tmContent', eyebrow: 'TM · TR', label: '技能', emptyHint: '还没有技能机资料' },
  events: { filters: 'eventFilters', content: 'eventContent', eyebrow: 'EVENTS', label: '配信', emptyHint: '还没有配信资料' },
  custom: { filters: 'customFilters', content: 'customContent', eyebrow: 'MY CARDS', label: '编辑卡', emptyHint: '还没有编辑卡' },
};

const registry = new Map<ViewName, ViewEntry>();
const drawerCloseCallbacks = new Set<() => void>();
let active: ViewName = 'home';

export function isKnownView(value: unknown): value is ViewName {
  return typeof value === 'string' && (KNOWN_VIEWS as readonly string[]).includes(value);
}

export function viewLabel(name: ViewName): string {
  return VIEW_LAYOUT[name].label;
}

export function activeView(): ViewName {
  return active;
}

export function filterBarFor(name: ViewName): HTMLElement | null {
  return document.getElementById(VIEW_LAYOUT[name].filters);
}

export function contentSectionFor(name: ViewName): HTMLElement | null {
  return document.getElementById(VIEW_LAYOUT[name].content);
}

/** The mode button that stands for a view (the Pokédex button for all seven dex views). */
export function modeViewOf(name: ViewName): ViewName {
  return DEX_VIEWS.includes(name) ? 'pokedex' : name;
}

/** A feature's view: refreshed each time the view is entered. */
export function registerView(name: ViewName, view: ViewEntry): void {
  if (!isKnownView(name)) throw new Error(`未知页面：${String(name)}`);
  registry.set(name, view);
  if (name === active && document.documentElement.dataset.shellReady === 'true') refreshView(name);
}

export function hasRegisteredView(name: ViewName): boolean {
  return registry.has(name);
}

/** Registers a callback run whenever the detail drawer closes. */
export function onDrawerClose(callback: () => void): () => void {
  drawerCloseCallbacks.add(callback);
  return () => drawerCloseCallbacks.delete(callback);
}

export function isDrawerOpen(): boolean {
  return !!document.getElementById('detailDrawer')?.classList.contains('open');
}

export function closeDetailDrawer(): void {
  const drawer = document.getElementById('detailDrawer');
  if (!drawer) return;
  const wasOpen = drawer.classList.contains('open');
  drawer.classList.remove('open', 'custom-editor-drawer', 'custom-group-drawer', 'is-over-counter');
  drawer.setAttribute('aria-hidden', 'true');
  const backdrop = document.getElementById('drawerBackdrop');
  if (backdrop) backdrop.hidden = true;
  if (!wasOpen) return;
  for (const callback of drawerCloseCallbacks) {
    try {
      callback();
    } catch (error) {
      console.warn('[view] 抽屉关闭回调失败', error);
    }
  }
}

function prepareSection(name: ViewName, section: HTMLElement): void {
  const layout = VIEW_LAYOUT[name];
  const previous = section.dataset.activeView;
  section.dataset.activeView = name;
  if (previous && previous !== name && !registry.has(name)) clearSharedSection(section);
  setText(section.querySelector<HTMLElement>('.view-titlebar .view-eyebrow'), layout.eyebrow);
  setText(section.querySelector<HTMLElement>('[data-view-title]'), layout.label);
  setText(section.querySelector<HTMLElement>('[data-view-crumb]'), layout.label);
  const empty = section.querySelector<HTMLElement>('[data-view-empty]');
  if (empty) {
    setText(empty, layout.emptyHint);
    empty.hidden = registry.has(name);
  }
}

/** A text written only when it differs: a new text node repaints the section on every view switch. */
function setText(el: HTMLElement | null, text: string): void {
  if (el && el.textContent !== text) el.textContent = text;
}

/** home and tools share homeContent: a view without a feature yet must not show the other's content. */
function clearSharedSection(section: HTMLElement): void {
  section.querySelector<HTMLElement>('[data-list-head]')?.replaceChildren();
  const body = section.querySelector<HTMLElement>('[data-view-body]');
  const empty = body?.querySelector<HTMLElement>('[data-view-empty]');
  if (body && empty) body.replaceChildren(empty);
}

/** Runs the registered refresh of a view into its content section. */
export function refreshView(name: ViewName): void {
  const section = contentSectionFor(name);
  if (!section) return;
  prepareSection(name, section);
  const view = registry.get(name);
  if (!view) return;
  const fail = (error: unknown) => {
    console.warn(`[view] ${VIEW_LAYOUT[name].label}页面刷新失败`, error);
    showToast(`${VIEW_LAYOUT[name].label}页面加载失败，请重试`, 'danger');
  };
  try {
    const result = view.refresh(section);
    if (result && typeof (result as Promise<void>).catch === 'function') (result as Promise<void>).catch(fail);
  } catch (error) {
    fail(error);
  }
}

/** Sets the CSS variable --wm-left to the horizontal centre of the shown content. */
export function measureContentCentre(): void {
  const section = contentSectionFor(active);
  if (!section || section.hidden) return;
  const rect = section.getBoundingClientRect();
  const value = `${Math.round(rect.left + rect.width / 2)}px`;
  // A change of a property on the root restyles the whole document: only when it moved.
  const style = document.documentElement.style;
  if (style.getPropertyValue('--wm-left') !== value) style.setProperty('--wm-left', value);
}

function markActiveControls(name: ViewName): void {
  const mode = modeViewOf(name);
  document.querySelectorAll<HTMLElement>('.mode-nav [data-view]').forEach((button) => {
    const on = button.dataset.view === mode;
    button.classList.toggle('active', on);
    button.setAttribute('aria-current', on ? 'page' : 'false');
  });
  document.querySelectorAll<HTMLElement>('.dex-kind-chip[data-dex-view]').forEach((chip) => {
    const on = chip.dataset.dexView === name;
    chip.classList.toggle('active', on);
    chip.setAttribute('aria-pressed', on ? 'true' : 'false');
  });
}

function showRegions(name: ViewName): void {
  const filters = VIEW_LAYOUT[name].filters;
  const content = VIEW_LAYOUT[name].content;
  document.querySelectorAll<HTMLElement>('.app-shell > aside.filters').forEach((bar) => {
    bar.hidden = bar.id !== filters;
  });
  document.querySelectorAll<HTMLElement>('.app-shell > section.content').forEach((section) => {
    section.hidden = section.id !== content;
  });
  document.documentElement.dataset.view = name;
}

/** Makes a view the active view: marks its buttons, shows its regions, refreshes it. */
export function switchView(name: ViewName): void {
  showView(name, { remember: true, refresh: true });
}

/**
 * switchView with its two side effects optional: the shell's first frame shows
 * home without storing it (the stored last view is restored after login) and
 * without refreshing a view whose data is not loaded yet.
 */
export function showView(name: ViewName, options: { remember: boolean; refresh: boolean }): void {
  if (!isKnownView(name)) return;
  active = name;
  if (options.remember) {
    try {
      writeGlobal(ACTIVE_VIEW_STORAGE_KEY, name);
    } catch (error) {
      // The last view is a convenience; the switch itself goes on.
      console.warn('[view] 无法记住当前页面', error);
    }
  }
  markActiveControls(name);
  showRegions(name);
  if (options.refresh) refreshView(name);
  else {
    const section = contentSectionFor(name);
    if (section) prepareSection(name, section);
  }
  measureContentCentre();
  closeDetailDrawer();
  document.dispatchEvent(new CustomEvent(VIEW_CHANGED_EVENT, { detail: { view: name } }));
}

/** Test hook. */
export function resetViewsForTests(): void {
  registry.clear();
  drawerCloseCallbacks.clear();
  active = 'home';
}

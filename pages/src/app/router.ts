// The router: mode buttons and "图鉴分类" chips switch views, the stored last
// view is read back, and the view history answers back and forward.
import { ACTIVE_VIEW_STORAGE_KEY, readGlobal } from '../shared/storage';
import { isConfirmOpen } from '../shared/ui/confirm';
import { ViewHistory, type HistoryEntry } from './history';
import {
  MODE_VIEWS,
  VIEW_CHANGED_EVENT,
  activeView,
  isDrawerOpen,
  isKnownView,
  measureContentCentre,
  switchView,
  viewLabel,
  type ViewName,
} from './views';

export { switchView };

export const HOME_SUBVIEW_EVENT = 'carvelle:home-subview';

const history = new ViewHistory();
let navigating = false;
let bound = false;

/** The stored last view when it is one of the known views, else "". */
export function readSavedActiveView(): ViewName | '' {
  try {
    const stored = readGlobal(ACTIVE_VIEW_STORAGE_KEY);
    return isKnownView(stored) ? stored : '';
  } catch {
    return '';
  }
}

/** A modal, the confirm dialog or the drawer is open: navigation keys wait. */
export function isOverlayOpen(): boolean {
  if (isConfirmOpen() || isDrawerOpen()) return true;
  if (document.documentElement.hasAttribute('data-locked')) return true;
  return Array.from(document.querySelectorAll<HTMLElement>('.modal')).some((modal) => !modal.hidden);
}

function navigateTo(entry: HistoryEntry): void {
  navigating = true;
  try {
    if (entry.view === 'tools') {
      document.querySelector<HTMLElement>('.mode-nav [data-view="tools"]')?.click();
    } else {
      switchView(entry.view);
      if (entry.view === 'home' && entry.sub) {
        document.querySelector<HTMLElement>(`[data-home-subview="${CSS.escape(entry.sub)}"]`)?.click();
      }
    }
  } finally {
    navigating = false;
  }
}

export function goBack(): boolean {
  if (isOverlayOpen()) return false;
  const entry = history.goBack();
  if (entry) navigateTo(entry);
  return !!entry;
}

export function goForward(): boolean {
  if (isOverlayOpen()) return false;
  const entry = history.goForward();
  if (entry) navigateTo(entry);
  return !!entry;
}

export function viewHistory(): ViewHistory {
  return history;
}

/** Binds the mode buttons, every dex-kind chip and the history recorder; re-measures on resize. */
export function bindRouterEvents(): void {
  if (bound) return;
  bound = true;
  document.querySelectorAll<HTMLElement>('.mode-nav [data-view]').forEach((button) => {
    const index = MODE_VIEWS.indexOf(button.dataset.view as ViewName);
    if (index >= 0) button.title = `${button.textContent?.trim() || viewLabel(MODE_VIEWS[index])}（Alt+${index + 1}）`;
  });
  document.addEventListener('click', (event) => {
    const target = event.target as HTMLElement | null;
    const mode = target?.closest<HTMLElement>('.mode-nav [data-view]');
    if (mode && isKnownView(mode.dataset.view)) {
      switchView(mode.dataset.view);
      return;
    }
    const chip = target?.closest<HTMLElement>('.dex-kind-chip[data-dex-view]');
    if (chip && isKnownView(chip.dataset.dexView)) switchView(chip.dataset.dexView);
  });
  document.addEventListener(VIEW_CHANGED_EVENT, (event) => {
    if (navigating) return;
    const view = (event as CustomEvent<{ view?: unknown }>).detail?.view;
    if (isKnownView(view)) history.record({ view });
  });
  document.addEventListener(HOME_SUBVIEW_EVENT, (event) => {
    if (navigating) return;
    const sub = (event as CustomEvent<{ subview?: unknown }>).detail?.subview;
    if (typeof sub === 'string' && sub && sub !== 'tools' && activeView() === 'home') history.record({ view: 'home', sub });
  });
  window.addEventListener('resize', () => measureContentCentre());
}

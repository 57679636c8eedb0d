// Global behaviours bound once at start-up, and those bound when the page unlocks.
import { bindDesktopButtons } from './exit';
import { bindShortcutSheet } from './shortcut-sheet';
import { bindFilterFolds } from './filter-folds';
import { bindDetailDrawer } from './drawer';
import { bindQuickNavPanel, toggleQuickNav } from './quick-nav/panel';
import { bindQuickNavKey } from './quick-nav/key';
import { registerBuiltInSources } from './quick-nav/sources';
import { openSearchTarget } from './quick-nav/open';
import { bindBusyIndicator } from './busy';
import { bindVirtualCursor } from './pixel-cursor';
import { bindCardMenu } from './card-menu';

function bindPopFeedback(): void {
  const reduced = () => window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
  document.addEventListener('click', (event) => {
    const button = (event.target as HTMLElement | null)?.closest<HTMLElement>('.mode-btn, .subview-btn, .dex-kind-chip');
    if (!button || reduced()) return;
    button.classList.remove('is-pop');
    void button.offsetWidth;
    button.classList.add('is-pop');
    setTimeout(() => button.classList.remove('is-pop'), 260);
  });
}

let extrasBound = false;
export function bindShellExtras(): void {
  if (extrasBound) return;
  extrasBound = true;
  bindBusyIndicator();
  bindPopFeedback();
  bindCardMenu();
  bindDesktopButtons();
  bindShortcutSheet();
  bindDetailDrawer();
  registerBuiltInSources(openSearchTarget);
  bindQuickNavPanel();
}

let unlockedBound = false;
export function bindAfterUnlock(): void {
  if (unlockedBound) return;
  unlockedBound = true;
  bindFilterFolds();
  bindQuickNavKey(() => toggleQuickNav());
  bindVirtualCursor();
}

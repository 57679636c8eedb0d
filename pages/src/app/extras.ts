// Global behaviours bound once at start-up, and those bound when the page unlocks.
import { bindDesktopShell } from './exit';
import { bindFilterFolds } from './filter-folds';
import { bindDetailDrawer } from './drawer';
import { bindQuickNavKey } from './quick-nav/key';
import { registerBuiltInSources } from './quick-nav/sources';
import { openSearchTarget } from './quick-nav/open';
import { bindBusyIndicator } from './busy';
import { bindVirtualCursorOnDemand } from './cursor-trigger';
import { bindCardMenu } from './card-menu';
import { showToast } from '../shared/ui/toast';
import { bindTopbar, refreshNetDot } from './topbar';
import { registerOwnReleaseNotes } from './release-notes';
import { bindDecorativeMotion, decorativeMotionOff } from './motion';

function bindPopFeedback(): void {
  document.addEventListener('click', (event) => {
    const button = (event.target as HTMLElement | null)?.closest<HTMLElement>('.mode-btn, .subview-btn, .dex-kind-chip');
    if (!button || decorativeMotionOff()) return;
    button.classList.remove('is-pop');
    void button.offsetWidth;
    button.classList.add('is-pop');
    setTimeout(() => button.classList.remove('is-pop'), 260);
  });
}

// The quick navigation panel and the shortcut sheet load on first use.
let quickNavModule: Promise<typeof import('./quick-nav/panel')> | null = null;
function quickNav(): Promise<typeof import('./quick-nav/panel')> {
  quickNavModule ??= import('./quick-nav/panel').then((module) => {
    module.bindQuickNavPanel();
    return module;
  });
  return quickNavModule;
}

function toggleQuickNav(): void {
  quickNav().then((module) => module.toggleQuickNav(), (error) => {
    quickNavModule = null;
    console.warn('[quick-nav] 快捷导航加载失败', error);
    showToast('快捷导航载入失败，请稍后再试', 'danger');
  });
}

function toggleShortcutSheet(): void {
  import('./shortcut-sheet').then((module) => {
    module.bindShortcutSheet();
    module.toggleShortcutSheet();
  }, (error) => {
    console.warn('[keys] 快捷键表加载失败', error);
    showToast('快捷键表载入失败，请稍后再试', 'danger');
  });
}

const LIT_CONTROLS = '.mode-btn, .console-btn, .btn, .chip, .segmented-option, .theme-swatch';

/** A soft light that follows the pointer over the shell's buttons. */
function bindHoverLight(): void {
  let lit: HTMLElement | null = null;
  let frame = 0;
  let last: PointerEvent | null = null;
  const update = () => {
    frame = 0;
    const event = last;
    if (!event) return;
    const control = (event.target as HTMLElement | null)?.closest?.<HTMLElement>(LIT_CONTROLS) ?? null;
    if (lit && lit !== control) lit.classList.remove('has-hover-light');
    lit = control;
    if (!control) return;
    const rect = control.getBoundingClientRect();
    control.style.setProperty('--hover-x', `${Math.round(event.clientX - rect.left)}px`);
    control.style.setProperty('--hover-y', `${Math.round(event.clientY - rect.top)}px`);
    control.classList.add('has-hover-light');
  };
  document.addEventListener('pointermove', (event) => {
    last = event;
    if (!frame) frame = requestAnimationFrame(update);
  }, { passive: true });
  document.addEventListener('pointerleave', () => {
    lit?.classList.remove('has-hover-light');
    lit = null;
  });
}

let extrasBound = false;
export function bindShellExtras(): void {
  if (extrasBound) return;
  extrasBound = true;
  bindBusyIndicator();
  bindDecorativeMotion();
  bindPopFeedback();
  bindHoverLight();
  bindCardMenu();
  bindDesktopShell();
  bindDetailDrawer();
  registerBuiltInSources(openSearchTarget);
  registerOwnReleaseNotes();
  bindTopbar();
  document.addEventListener('carvelle:toggle-quick-nav', () => toggleQuickNav());
  document.addEventListener('carvelle:toggle-shortcuts', () => toggleShortcutSheet());
}

let unlockedBound = false;
export function bindAfterUnlock(): void {
  if (unlockedBound) return;
  unlockedBound = true;
  bindFilterFolds();
  refreshNetDot();
  bindQuickNavKey(() => toggleQuickNav());
  bindVirtualCursorOnDemand();
}

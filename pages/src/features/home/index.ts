// Entry of the home page: registers the home view, the partner and main-version
// entries of the card menu, the status line's figures, the quick navigation's
// recent tools, the trainer panel's statistics and achievements, and redraws
// the home page and an open dex wall after data changes.

import { registerView } from '../../app/views';
import { registerStartupTask } from '../../app/startup';
import { registerCardMenuEntries } from '../../app/card-menu';
import { registerStatusSource, type StatusFigures } from '../../app/status-line';
import { registerQuickNavSection, type QuickNavEntry } from '../../app/quick-nav/sources';
import { toggleTopbarPanel } from '../../app/topbar';
import { getDataLookups } from '../../shared/data/lookups';
import { readPref, SINGLE_DEX_PREF } from '../../shared/state/ui-prefs';
import { requestOpenTool } from '../../shared/events/open-tool';
import { onDataChanged } from '../../shared/storage';
import { allCards } from '../custom-cards/store';
import { statusFigures } from '../custom-cards/binder/hooks';
import { dexRecord, NATIONAL_DEX } from '../dex';
import { manualTableText } from '../dex/manual';
import { GOALS_CHANGED_EVENT, liveGoalProgress, readGoals, runGoalAutoSteps } from '../goals';
import { readRecentTools, toolEntry, toolName } from '../tools';
import { registerTrainerPanelSection } from '../trainer-profile';
import { liveAchievements, liveUserStats, wearTitle } from './home-store';
import { mainWorkMenuEntries, partnerMenuEntries } from './partner-menus';
import { trainerPanelHtml } from './trainer-panel';
import { bindStatusMarquee } from './marquee';
import { bindPictureFallback } from './species';

export { userStats, achievementList, ACHIEVEMENTS, type UserStats, type Achievement } from './achievements';
export { addPartner, setPartner, removePartner, readTeam, wearTitle, liveUserStats, mainWork } from './home-store';
export { setHomeCloudSeam, type HomeCloudSeam } from './cloud-seam';

// ---- the page's code ------------------------------------------------------------------------
// The page, the goal board and the dex walls load at the login click, before the shell draws
// its first view.

type HomePage = typeof import('./page');


let page: HomePage | null = null;
let loading: Promise<HomePage> | null = null;

/** The page's code; loaded once (a failed load may be tried again). */
export function loadHomePage(): Promise<HomePage> {
  loading ??= import('./page').then((loaded) => (page = loaded), (error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

registerView('home', { refresh: (section) => (page ? page.refreshHomeView(section) : loadHomePage().then((loaded) => loaded.refreshHomeView(section))) });
registerCardMenuEntries(partnerMenuEntries);
registerCardMenuEntries(mainWorkMenuEntries);

// The first view after login is drawn with the page's code in (a failure leaves it to the view's own retry).
registerStartupTask('home-page-ready', async () => {
  await loadHomePage().catch((error: unknown) => console.warn('[home] 首页载入失败', error));
}, 'after-login');

// ---- the status line ------------------------------------------------------------------------
// It is asked after every data change (each counted encounter too): the national figures are
// worked out again only when the cards, the manual light-ups or the single-dex mode changed.

let national: { cards: unknown; manual: string; single: string; lookups: unknown; lit: number; total: number } | null = null;

function nationalFigures(): { lit: number; total: number } {
  const cards = allCards();
  const manual = manualTableText();
  const single = readPref(SINGLE_DEX_PREF);
  const lookups = getDataLookups();
  if (!national || national.cards !== cards || national.manual !== manual || national.single !== single || national.lookups !== lookups) {
    const record = dexRecord(NATIONAL_DEX);
    national = { cards, manual, single, lookups, lit: record?.normal.size ?? 0, total: record?.entries.length ?? 0 };
  }
  return national;
}

function homeStatusFigures(): StatusFigures {
  const base = statusFigures();
  const { lit, total } = nationalFigures();
  return { ...base, ...(total > 0 ? { nationalLit: lit, nationalTotal: total } : {}) };
}

registerStatusSource(homeStatusFigures);

// ---- quick navigation: 最近功能 -----------------------------------------------------------------

function recentToolEntries(): QuickNavEntry[] {
  return readRecentTools(6).flatMap((key, i) => {
    const entry = toolEntry(key);
    if (!entry) return [];
    return [{ label: toolName(entry), meta: i === 0 ? '刚刚用过' : `最近第 ${i + 1} 个`, open: () => requestOpenTool(key) }];
  });
}

registerQuickNavSection('recent-tools', recentToolEntries);

// ---- the trainer panel ----------------------------------------------------------------------------

registerTrainerPanelSection((profile) => trainerPanelHtml(profile, liveUserStats(), liveAchievements()));

function bindTrainerPanel(): void {
  const panel = document.getElementById('trainerProfilePanel');
  if (!panel || panel.dataset.homeBound) return;
  panel.dataset.homeBound = '1';
  bindPictureFallback(panel);
  panel.addEventListener('click', (event) => {
    const button = (event.target as HTMLElement).closest<HTMLElement>('[data-wear-title]');
    if (!button) return;
    event.stopPropagation();
    if (!wearTitle(button.dataset.wearTitle ?? '')) return;
    // Draw the panel again with the new title: close it and open it.
    toggleTopbarPanel('trainer');
    toggleTopbarPanel('trainer');
  });
}

// ---- warming up ------------------------------------------------------------------------------------
// After the data load the home page's figures are worked out in the background, a
// piece per task, so that opening the home page later finds them ready. The goals'
// automatic steps (reaching, archiving) run first: the board runs them before it
// draws, and a goal list they change would be worked out again then.

function warmHome(): void {
  const steps: Array<() => unknown> = [
    () => runGoalAutoSteps(),
    () => liveUserStats(),
    () => page?.shelvesHtml(),
    // The list as the automatic steps left it: progress is kept per stored goal.
    () => steps.push(...readGoals().map((goal) => () => liveGoalProgress(goal))),
  ];
  const next = () => {
    const step = steps.shift();
    if (!step) return;
    try {
      step();
    } catch (error) {
      console.warn('[home] 首页数据预热失败', error);
      return;
    }
    window.setTimeout(next, 0);
  };
  window.setTimeout(next, 0);
}

registerStartupTask('home-warm', warmHome, 'after-login');

if (typeof window !== 'undefined') {
  // Before the page's code is in, nothing of it is drawn: there is nothing to redraw.
  onDataChanged(() => {
    page?.scheduleHomeRender();
    page?.refreshDexWall();
  });
  window.addEventListener(GOALS_CHANGED_EVENT, () => page?.scheduleHomeRender());
  window.addEventListener('carvelle:points-changed', () => page?.scheduleHomeRender());
  document.addEventListener('DOMContentLoaded', () => {
    bindTrainerPanel();
    bindStatusMarquee();
  });
  if (document.readyState !== 'loading') {
    bindTrainerPanel();
    bindStatusMarquee();
  }
}

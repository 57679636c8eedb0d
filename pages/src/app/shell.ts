// The page shell's start-up: binds the frame, runs the before-login tasks, waits
// for the login gate, then the main data load, the first view and the splash.
import { hasUserData, onDataChanged } from '../shared/storage';
import { applyAppearance, readPref, SPLASH_PREF } from '../shared/state/ui-prefs';
import { applyFontStyle } from '../shared/state/font-style';
import { showToast } from '../shared/ui/toast';
import { confirmDialog } from '../shared/ui/confirm';
import { showPendingNotices } from '../shared/ui/notices';
import { loadStartupData } from '../shared/data/loader';
import { restoreUserData, startUserDataMirror } from '../shared/userdata';
import { initSplash, setSplashStage, finishSplash, closeSplash } from './splash';
import { STARTUP_FAILED_TEXT, passLoginGate, registerStartupTask, runStartupTasks } from './startup';
import { bindRouterEvents, readSavedActiveView } from './router';
import { activeView, refreshView, showView, switchView, type ViewName } from './views';
import { bindKeyboard } from './keyboard';
import { refreshStatusLine, setStatusText } from './status-line';
import { bindSettingsModal } from './settings/settings-modal';
import { bindShellExtras, bindAfterUnlock } from './extras';
import { scheduleWhatsNew } from './whats-new';
import { hideLoginOverlay } from './login-overlay';

const RESTORED_TOAST = '已从本机保存的数据恢复编辑卡、计数卡、收藏等记录';
const INDEX_FAILED_PREFIX = '无法读取 data/pokedex/pokedex_index.json：';

let restoredCount = 0;
let started = false;

function showIndexFailure(error: unknown): void {
  closeSplash();
  setStatusText('读取失败');
  const section = document.getElementById('pokedexContent');
  const body = section?.querySelector<HTMLElement>('[data-view-body]');
  if (body) {
    const message = document.createElement('p');
    message.className = 'view-error';
    message.textContent = INDEX_FAILED_PREFIX + (error instanceof Error ? error.message : String(error));
    // Everything else waits for the index: reading it again is loading the page again.
    const retry = document.createElement('button');
    retry.type = 'button';
    retry.className = 'dex-retry';
    retry.textContent = '重新读取';
    retry.addEventListener('click', () => window.location.reload());
    message.append(document.createElement('br'), retry);
    body.replaceChildren(message);
  }
  const loadMore = document.getElementById('loadMore');
  if (loadMore) loadMore.hidden = true;
}

const SKELETON_CARDS = 12;

/** Placeholder cards in the Pokédex grid while the datasets load. */
function showPokedexSkeleton(): void {
  const body = document.querySelector<HTMLElement>('#pokedexContent [data-view-body]');
  if (!body || body.querySelector('.skeleton-grid')) return;
  const grid = document.createElement('div');
  grid.className = 'skeleton-grid';
  grid.setAttribute('aria-hidden', 'true');
  for (let i = 0; i < SKELETON_CARDS; i += 1) grid.appendChild(document.createElement('div')).className = 'skeleton-card';
  body.prepend(grid);
}

function removePokedexSkeleton(): void {
  document.querySelector('#pokedexContent .skeleton-grid')?.remove();
}

async function mainDataLoad(saved: ViewName | ''): Promise<void> {
  setSplashStage('读取数据…', 0.08);
  applyAppearance();
  showPokedexSkeleton();
  if (saved && saved !== activeView()) showView(saved, { remember: true, refresh: false });
  try {
    await loadStartupData();
  } catch (error) {
    console.warn('[data] 图鉴索引读取失败', error);
    removePokedexSkeleton();
    showIndexFailure(error);
    return;
  }
  removePokedexSkeleton();
  setSplashStage('整理图鉴…', 0.4);
  setSplashStage('整理卡片…', 0.55);
  await runStartupTasks('after-login');
  document.documentElement.dataset.shellReady = 'true';
  refreshView(activeView());
  refreshStatusLine();
  onDataChanged(() => refreshStatusLine());
  await finishSplash();
  startUserDataMirror();
  if (restoredCount > 0) showToast(RESTORED_TOAST, 'success');
  scheduleWhatsNew();
  showPendingNotices();
}

function unlock(): void {
  document.documentElement.removeAttribute('data-locked');
  hideLoginOverlay(document.getElementById('loginOverlay'));
  bindSettingsModal();
  bindAfterUnlock();
}

/** The shared UI services, reachable from the console and by the browser tests. */
function exposeShellServices(): void {
  const services = Object.freeze({ showToast, confirmDialog, switchView });
  Object.defineProperty(window, 'carvelleShell', { value: services, configurable: false, writable: false });
}

/**
 * Starts the shell once: called by the main entry after the feature modules the
 * login needs are imported. `features` loads the others (they register their
 * views, hooks and start-up tasks); the shell waits for it past the login.
 */
export async function startShell(options: { features?: Promise<unknown> } = {}): Promise<void> {
  if (started) return;
  started = true;
  exposeShellServices();
  const startedAt = performance.now();
  initSplash(readPref(SPLASH_PREF), startedAt);
  applyAppearance();
  applyFontStyle();
  bindRouterEvents();
  bindShellExtras();
  bindKeyboard({
    toggleShortcutSheet: () => document.dispatchEvent(new CustomEvent('carvelle:toggle-shortcuts')),
    toggleQuickNav: () => document.dispatchEvent(new CustomEvent('carvelle:toggle-quick-nav')),
  });
  // Read before anything shows a view: the first frame shows home without storing it.
  const savedView = readSavedActiveView();
  showView('home', { remember: false, refresh: false });

  registerStartupTask('userdata-restore', async () => {
    restoredCount = hasUserData() ? 0 : await restoreUserData();
  }, 'before-login');
  await runStartupTasks('before-login');
  await passLoginGate(() => showPendingNotices());
  await options.features?.catch((error: unknown) => {
    console.warn('[shell] 功能模块载入失败', error);
    showToast(STARTUP_FAILED_TEXT, 'danger', { durationMs: 8000 });
  });
  unlock();
  await mainDataLoad(savedView);
}

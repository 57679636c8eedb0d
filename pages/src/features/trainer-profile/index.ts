// Entry of the trainer profiles: merges the host's profile list before login,
// registers the login gate, and owns log-out and the account settings tab.
import { hasHost, invokeHost } from '../../shared/host';
import { setStorageScope } from '../../shared/storage';
import { softFetch } from '../../shared/data/fetch';
import { rememberNotice } from '../../shared/ui/notices';
import { registerLoginGate, registerStartupTask } from '../../app/startup';
import { openSettingsModal, registerSettingsPanel } from '../../app/settings/settings-modal';
import { registerTopbarPanel } from '../../app/topbar';
import { escapeHtml } from '../../shared/ui/escape';
import { showToast } from '../../shared/ui/toast';
import { windowController } from '../../app/window/index';
import { makeProfileContext } from './context';
import type { LocalAuth } from './local-auth';
import type { CloudAuth, LoginImport } from './login-view';
import { ProfileStore } from './profile-store';
import { normaliseSilhouetteIndex, type SilhouetteIndex } from './scan';
import { clearLoginFlags, loggedInProfile, storedRunMode } from './session';
import type { TrainerProfile } from './profile-rules';

export * from './profile-rules';
export { ProfileStore } from './profile-store';
export type { CloudAuth, LoginImport } from './login-view';

const host = hasHost() ? { invoke: (command: string, args?: Record<string, unknown>) => invokeHost(command, args) } : null;
export const profileStore = new ProfileStore(makeProfileContext(host));

// The local profile operations (login, registration, password change) load with the login
// screen or the account tab, whichever is first; a failed load may be tried again.
let authLoad: Promise<LocalAuth> | null = null;

export function loadLocalAuth(): Promise<LocalAuth> {
  authLoad ??= import('./local-auth').then((m) => new m.LocalAuth(profileStore), (error: unknown) => {
    authLoad = null;
    throw error;
  });
  return authLoad;
}

export const ACCOUNT_PANEL_LOAD_FAILED_TEXT = '账号设置没能载入，请重试';

let cloudAuth: CloudAuth | null = null;
let loginImport: LoginImport | null = null;
const logoutTasks: Array<() => void | Promise<void>> = [];

/** The cloud account module plugs its login and registration in here. */
export function setCloudAuth(provider: CloudAuth | null): void {
  cloudAuth = provider;
}

/** The backup feature plugs the login screen's "导入账号" in here. */
export function setLoginImport(provider: LoginImport | null): void {
  loginImport = provider;
}

/** Work to finish before a log-out (the cloud session's last sync and its timers). */
export function registerLogoutTask(task: () => void | Promise<void>): void {
  logoutTasks.push(task);
}

let silhouettes: Promise<SilhouetteIndex> | null = null;
function loadSilhouettes(): Promise<SilhouetteIndex> {
  silhouettes ??= softFetch<unknown>('collections/trainer_silhouette_index.json', null).then((value) => {
    if (value === null) console.warn('trainer silhouette index load failed:', '');
    return normaliseSilhouetteIndex(value);
  });
  return silhouettes;
}

/** Ends the session: profiles and data stay; the window hides and the page reloads into the login. */
export async function logout(): Promise<void> {
  for (const task of logoutTasks) {
    try {
      await task();
    } catch (error) {
      console.warn('[profile] 退出登录前的收尾失败', error);
    }
  }
  clearLoginFlags();
  await windowController().queue.cloak();
  rememberNotice('已退出登录，本机档案和存档已保留', 'success');
  location.reload();
}

function bindLogoutButtons(): void {
  document.addEventListener('click', (event) => {
    const target = (event.target as HTMLElement | null)?.closest?.('#logoutButton, [data-logout]');
    if (!target || target.closest('[data-settings-panel="account"]')) return;
    void logout();
  });
}

type TrainerPanelSection = (profile: TrainerProfile) => string;
const panelSections: TrainerPanelSection[] = [];

/**
 * Another feature adds its part of the trainer panel (the home page: the
 * worn title, statistics and achievements). The section answers markup and
 * escapes every text it puts in.
 */
export function registerTrainerPanelSection(section: TrainerPanelSection): void {
  panelSections.push(section);
}

function panelModeText(profile: TrainerProfile): string {
  if (storedRunMode() === 'offline') return '单机模式';
  return profile.cloudUid ? '联网模式' : '未连接云账号';
}

function sectionsHtml(profile: TrainerProfile): string {
  return panelSections.map((section) => {
    try {
      return section(profile);
    } catch (error) {
      console.warn('[profile] 训练家面板的内容生成失败', error);
      return '';
    }
  }).join('');
}

/** The top bar's trainer panel: who is logged in, in which mode, what other features add, and the way to the account settings or out. */
registerTopbarPanel('trainer', (panel) => {
  const profile = loggedInProfile(profileStore);
  panel.innerHTML = profile
    ? `<button type="button" class="topbar-panel-mode" data-trainer-panel="sync" title="打开同步设置">${panelModeText(profile)}</button>
       <h3 class="topbar-panel-title">${escapeHtml(profile.qqId || profile.username)}</h3>
       <p class="topbar-panel-line">训练家 ID：${escapeHtml(profile.username)} · UID ${escapeHtml(profile.uid ?? '—')} · ${profile.cloudUid ? '云账号' : '单机档案'}</p>
       ${sectionsHtml(profile)}
       <div class="topbar-panel-actions"><button type="button" class="btn" data-trainer-panel="account">账号设置</button><button type="button" class="btn" data-logout>退出登录</button></div>`
    : '<p class="topbar-panel-empty">还没有登录的档案。</p>';
  for (const tab of ['account', 'sync'] as const) {
    panel.querySelector(`[data-trainer-panel="${tab}"]`)?.addEventListener('click', () => {
      panel.hidden = true;
      openSettingsModal(tab);
    });
  }
});

registerStartupTask('profile-merge', () => profileStore.syncAccountsFromDisk(), 'before-login');

registerLoginGate({
  isLoggedIn() {
    const profile = loggedInProfile(profileStore);
    if (profile) {
      setStorageScope(profile.uid ?? null);
      void windowController().revealMainInterface();
      return true;
    }
    clearLoginFlags();
    return false;
  },
  show(onLoggedIn) {
    const root = document.documentElement;
    root.setAttribute('data-locked', 'true');
    const overlay = document.getElementById('loginOverlay');
    void windowController().showLoginWindow();
    // The login screen's code loads only when a login is needed.
    const view = Promise.all([import('./login-view'), loadLocalAuth()]).then(([{ LoginView }, auth]) => new LoginView({
      store: profileStore,
      auth,
      silhouettes: loadSilhouettes,
      cloud: () => cloudAuth,
      importAccount: () => loginImport,
      inLoginWindow: () => root.hasAttribute('data-login-window'),
      exitApp: () => windowController().closeApp(),
    }));
    void Promise.all([view, profileStore.loadRememberedPair().catch(() => undefined)]).then(([loginView]) => {
      if (!overlay) {
        console.warn('[profile] 找不到登录界面');
        onLoggedIn();
        return;
      }
      loginView.open(overlay, () => {
        void windowController().leaveLoginWindow(() => {
          root.removeAttribute('data-locked');
          onLoggedIn();
        });
      });
    }, (error: unknown) => {
      console.warn('[profile] 登录界面加载失败', error);
      showToast('登录界面载入失败，请重启程序后再试', 'danger', { durationMs: 60000 });
    });
  },
});

type AccountPanel = typeof import('./account-panel');
let accountPanel: { module: AccountPanel; auth: LocalAuth } | null = null;

registerSettingsPanel('account', (panel) => {
  const draw = (loaded: { module: AccountPanel; auth: LocalAuth }): void => loaded.module.renderAccountPanel(panel, profileStore, loaded.auth, () => void logout());
  if (accountPanel) {
    draw(accountPanel);
    return;
  }
  Promise.all([import('./account-panel'), loadLocalAuth()]).then(([module, auth]) => {
    accountPanel = { module, auth };
    draw(accountPanel);
  }, (error: unknown) => {
    console.warn('[profile] 账号设置载入失败', error);
    showToast(ACCOUNT_PANEL_LOAD_FAILED_TEXT, 'danger');
  });
});
bindLogoutButtons();

// The settings modal frame: six tabs, focus kept inside, and the panels that
// other features fill in through registerSettingsPanel().
import { APP_VERSION } from '../version';
import { renderAppearancePanel } from './appearance-panel';
import { renderPreferencesPanel } from './preferences-panel';
import { renderAboutPanel } from './about-panel';

export type SettingsTab = 'account' | 'appearance' | 'preferences' | 'data' | 'sync' | 'about';
export const SETTINGS_TABS: readonly SettingsTab[] = Object.freeze(['account', 'appearance', 'preferences', 'data', 'sync', 'about']);

type PanelRefresh = (panel: HTMLElement) => void;
const panelRefreshers = new Map<string, PanelRefresh[]>();

/** A feature's refresh of its settings panel (account, data, sync, or an extra row in preferences). */
export function registerSettingsPanel(tab: SettingsTab, refresh: PanelRefresh): void {
  panelRefreshers.set(tab, [...(panelRefreshers.get(tab) ?? []), refresh]);
}

let returnFocus: HTMLElement | null = null;
let bound = false;

function modal(): HTMLElement | null {
  return document.getElementById('settingsModal');
}

function panelOf(tab: string): HTMLElement | null {
  return modal()?.querySelector<HTMLElement>(`[data-settings-panel="${tab}"]`) ?? null;
}

export function activateSettingsTab(tab: SettingsTab): void {
  const root = modal();
  if (!root) return;
  root.querySelectorAll<HTMLElement>('[data-settings-tab]').forEach((button) => {
    const on = button.dataset.settingsTab === tab;
    button.classList.toggle('active', on);
    button.setAttribute('aria-selected', on ? 'true' : 'false');
  });
  root.querySelectorAll<HTMLElement>('[data-settings-panel]').forEach((panel) => {
    panel.hidden = panel.dataset.settingsPanel !== tab;
  });
}

function refreshPanels(): void {
  const builtIn: Partial<Record<SettingsTab, PanelRefresh>> = {
    appearance: renderAppearancePanel,
    preferences: renderPreferencesPanel,
    about: renderAboutPanel,
  };
  for (const tab of SETTINGS_TABS) {
    const panel = panelOf(tab);
    if (!panel) continue;
    const refreshers = [...(builtIn[tab] ? [builtIn[tab] as PanelRefresh] : []), ...(panelRefreshers.get(tab) ?? [])];
    for (const refresh of refreshers) {
      try {
        refresh(panel);
      } catch (error) {
        console.warn(`[settings] 设置面板「${tab}」刷新失败`, error);
      }
    }
  }
}

export function isSettingsOpen(): boolean {
  return !!modal() && !modal()!.hidden;
}

export function openSettingsModal(tab?: SettingsTab): void {
  const root = modal();
  if (!root) return;
  if (root.hidden) returnFocus = document.activeElement as HTMLElement | null;
  const version = document.getElementById('settingsNavVersion');
  if (version) version.textContent = `VER ${APP_VERSION}`;
  refreshPanels();
  const current = root.querySelector<HTMLElement>('[data-settings-tab].active')?.dataset.settingsTab as SettingsTab | undefined;
  activateSettingsTab(tab ?? current ?? 'appearance');
  root.hidden = false;
  root.classList.add('is-open');
  document.getElementById('settingsClose')?.focus();
}

export function closeSettingsModal(): void {
  const root = modal();
  if (!root || root.hidden) return;
  root.hidden = true;
  root.classList.remove('is-open');
  if (returnFocus?.isConnected) returnFocus.focus();
  returnFocus = null;
}

function trapTab(event: KeyboardEvent, root: HTMLElement): void {
  const items = Array.from(root.querySelectorAll<HTMLElement>('button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])'))
    .filter((el) => !(el as HTMLButtonElement).disabled && !el.closest('[hidden]'));
  if (!items.length) return;
  const first = items[0];
  const last = items[items.length - 1];
  if (event.shiftKey && document.activeElement === first) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && document.activeElement === last) {
    event.preventDefault();
    first.focus();
  } else if (!root.contains(document.activeElement)) {
    event.preventDefault();
    first.focus();
  }
}

/** Binds the settings button, close button, backdrop, Escape, Tab and the tabs. */
export function bindSettingsModal(): void {
  if (bound) return;
  const root = modal();
  if (!root) return;
  bound = true;
  document.getElementById('settingsButton')?.addEventListener('click', () => openSettingsModal());
  document.getElementById('settingsClose')?.addEventListener('click', () => closeSettingsModal());
  root.addEventListener('click', (event) => {
    if (event.target === root) closeSettingsModal();
    const tab = (event.target as HTMLElement).closest<HTMLElement>('[data-settings-tab]');
    if (tab) activateSettingsTab(tab.dataset.settingsTab as SettingsTab);
  });
  document.addEventListener('keydown', (event) => {
    if (root.hidden || event.defaultPrevented) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      closeSettingsModal();
    } else if (event.key === 'Tab') {
      trapTab(event, root);
    }
  });
}

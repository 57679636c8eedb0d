// The top bar's buttons: the trainer avatar opens the trainer panel (its
// content comes from the profile feature), the announcement button the notes
// of this release, the mail button the mailbox; the network dot shows the mode
// the profile really runs in. A panel without its feature says so plainly.
import { RUN_MODE_STORAGE_KEY, WHATS_NEW_SEEN_STORAGE_KEY, readGlobal } from '../shared/storage';
import { escapeHtml } from '../shared/ui/escape';
import { APP_VERSION } from './version';
import { WHATS_NEW_SEEN_EVENT, releaseNotesOf } from './whats-new';

export type TopbarPanel = 'trainer' | 'announce' | 'mail';

type PanelRenderer = (panel: HTMLElement) => void;
const renderers = new Map<TopbarPanel, PanelRenderer>();

/** A feature fills a top-bar panel (the trainer panel, later the mailbox and the news). */
export function registerTopbarPanel(name: TopbarPanel, render: PanelRenderer): void {
  renderers.set(name, render);
}

const BUTTONS: Record<TopbarPanel, string> = { trainer: 'trainerAvatarButton', announce: 'announceButton', mail: 'mailButton' };
const TITLES: Record<TopbarPanel, string> = { trainer: '训练家', announce: '公告', mail: '邮件' };

export const MAIL_EMPTY_TEXT = '还没有邮件。这个版本只在本机运行，没有连接云服务，所以不会收到系统邮件。';
export const ANNOUNCE_EMPTY_TEXT = '暂时没有公告。';

function readSafely(key: string): string | null {
  try {
    return readGlobal(key);
  } catch {
    return null;
  }
}

/** The panel element of a button: the trainer panel is in the markup, the others are made on first use. */
function panelFor(name: TopbarPanel): HTMLElement | null {
  if (name === 'trainer') return document.getElementById('trainerProfilePanel');
  const id = `${name}Panel`;
  let panel = document.getElementById(id);
  const button = document.getElementById(BUTTONS[name]);
  if (!panel && button) {
    panel = document.createElement('div');
    panel.id = id;
    panel.className = `topbar-panel ${name}-panel`;
    panel.hidden = true;
    panel.setAttribute('role', 'region');
    panel.setAttribute('aria-label', TITLES[name]);
    button.insertAdjacentElement('afterend', panel);
  }
  return panel;
}

function defaultContent(name: TopbarPanel, panel: HTMLElement): void {
  if (name === 'announce') {
    const notes = releaseNotesOf(APP_VERSION);
    panel.innerHTML = `<h3 class="topbar-panel-title">更新公告 · v${escapeHtml(APP_VERSION)}</h3>${notes ? '' : `<p class="topbar-panel-empty">${ANNOUNCE_EMPTY_TEXT}</p>`}`;
    if (notes) {
      const body = document.createElement('div');
      body.className = 'topbar-panel-body';
      panel.append(body);
      void import('./whats-new-popup').then((m) => { body.innerHTML = m.renderNotesMarkdown(notes); });
    }
    return;
  }
  panel.innerHTML = `<h3 class="topbar-panel-title">${TITLES[name]}</h3><p class="topbar-panel-empty">${name === 'mail' ? MAIL_EMPTY_TEXT : '还没有登录的档案。'}</p>`;
}

function closeAll(except?: TopbarPanel): void {
  for (const name of Object.keys(BUTTONS) as TopbarPanel[]) {
    if (name === except) continue;
    const panel = name === 'trainer' ? document.getElementById('trainerProfilePanel') : document.getElementById(`${name}Panel`);
    if (panel) panel.hidden = true;
    document.getElementById(BUTTONS[name])?.setAttribute('aria-expanded', 'false');
  }
}

export function toggleTopbarPanel(name: TopbarPanel): void {
  const panel = panelFor(name);
  if (!panel) return;
  const open = panel.hidden;
  closeAll(name);
  if (open) {
    const render = renderers.get(name);
    if (render) render(panel);
    else defaultContent(name, panel);
  }
  panel.hidden = !open;
  document.getElementById(BUTTONS[name])?.setAttribute('aria-expanded', String(open));
}

/** The red dot of the announcement button: the notes of this release are not read yet. */
export function refreshAnnounceDot(): void {
  const dot = document.querySelector<HTMLElement>('#announceButton .red-dot');
  if (dot) dot.hidden = !releaseNotesOf(APP_VERSION) || readSafely(WHATS_NEW_SEEN_STORAGE_KEY) === APP_VERSION;
}

/** The network dot: green only while the profile runs in online mode. */
export function refreshNetDot(): void {
  const dot = document.querySelector<HTMLElement>('#trainerAvatarButton .net-dot');
  if (!dot) return;
  const online = readSafely(RUN_MODE_STORAGE_KEY) === 'online';
  dot.dataset.net = online ? 'online' : 'offline';
  dot.title = online ? '联网模式' : '单机模式';
}

let bound = false;

export function bindTopbar(): void {
  if (bound) return;
  bound = true;
  for (const name of Object.keys(BUTTONS) as TopbarPanel[]) {
    const button = document.getElementById(BUTTONS[name]);
    if (!button) continue;
    button.setAttribute('aria-haspopup', 'true');
    button.setAttribute('aria-expanded', 'false');
    button.addEventListener('click', (event) => {
      event.stopPropagation();
      toggleTopbarPanel(name);
    });
  }
  document.addEventListener('click', (event) => {
    if (!(event.target as HTMLElement | null)?.closest?.('.topbar-panel')) closeAll();
  });
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    if (document.querySelector('.topbar-panel:not([hidden])')) {
      event.preventDefault();
      closeAll();
    }
  });
  window.addEventListener(WHATS_NEW_SEEN_EVENT, refreshAnnounceDot);
  refreshAnnounceDot();
  refreshNetDot();
}

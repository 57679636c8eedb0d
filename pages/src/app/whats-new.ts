// The release-notes popup: shown once per version after the data load, when the
// page is not busy. The notes text comes from the announcements feature.
import { WHATS_NEW_SEEN_STORAGE_KEY, readGlobal } from '../shared/storage';
import { isConfirmOpen } from '../shared/ui/confirm';
import { APP_VERSION } from './version';

export const WHATS_NEW_SEEN_EVENT = 'carvelle:whats-new-seen';
const FIRST_DELAY_MS = 1200;
const RETRY_MS = 2000;
const RETRIES_MAX = 60;

const notes = new Map<string, string>();

/** The markdown notes of a release (the announcements feature supplies them). */
export function registerReleaseNotes(version: string, markdown: string): void {
  notes.set(version, markdown);
}

export function releaseNotesOf(version: string): string | null {
  return notes.get(version) ?? null;
}

function pageBusy(): boolean {
  const root = document.documentElement;
  if (root.hasAttribute('data-locked') || root.hasAttribute('data-splash') || root.classList.contains('counter-ball-mode')) return true;
  if (isConfirmOpen()) return true;
  return Array.from(document.querySelectorAll<HTMLElement>('.modal')).some((modal) => !modal.hidden);
}

/** Called after the data load. */
export function scheduleWhatsNew(version: string = APP_VERSION): void {
  let tries = 0;
  const attempt = () => {
    const markdown = releaseNotesOf(version);
    let seen: string | null = null;
    try {
      seen = readGlobal(WHATS_NEW_SEEN_STORAGE_KEY);
    } catch {
      seen = null;
    }
    if (!markdown || seen === version) return;
    if (pageBusy()) {
      tries += 1;
      if (tries <= RETRIES_MAX) setTimeout(attempt, RETRY_MS);
      return;
    }
    import('./whats-new-popup').then(
      (module) => module.showReleaseNotes(version, markdown),
      (error) => console.warn('[whats-new] 更新公告加载失败', error),
    );
  };
  setTimeout(attempt, FIRST_DELAY_MS);
}

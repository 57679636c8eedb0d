// Action notices: toasts kept across a reload in the session store, shown once
// by the next page load when they are at most two minutes old.
import { sessionStore } from '../storage';
import { showToast, type ToastTone } from './toast';

const NOTICES_SESSION_KEY = 'carvelle.action-notices';
const NOTICES_KEPT_MAX = 3;
const NOTICE_MAX_AGE_MS = 120000;
const NOTICE_TOAST_MS = 6500;

export interface ActionNotice {
  message: string;
  tone: ToastTone;
  at: number;
}

let memoryNotices: ActionNotice[] = [];

function normaliseNotices(value: unknown): ActionNotice[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((item) => {
    if (!item || typeof item !== 'object') return [];
    const { message, tone, at } = item as Record<string, unknown>;
    if (typeof message !== 'string' || !message.trim() || typeof at !== 'number' || !Number.isFinite(at)) return [];
    const safeTone: ToastTone = tone === 'info' || tone === 'danger' ? tone : 'success';
    return [{ message, tone: safeTone, at }];
  });
}

function loadNotices(): ActionNotice[] {
  try {
    const store = sessionStore();
    if (!store) return memoryNotices.slice();
    const text = store.getItem(NOTICES_SESSION_KEY);
    const stored = text ? normaliseNotices(JSON.parse(text)) : [];
    return stored.length ? stored : memoryNotices.slice();
  } catch {
    return memoryNotices.slice();
  }
}

function saveNotices(list: ActionNotice[]): void {
  memoryNotices = list.slice();
  try {
    const store = sessionStore();
    if (!store) return;
    if (list.length) store.setItem(NOTICES_SESSION_KEY, JSON.stringify(list));
    else store.removeItem(NOTICES_SESSION_KEY);
    memoryNotices = [];
  } catch {
    // The in-memory list above stands in for the session store.
  }
}

/** Keeps a toast for the next page load (used right before a reload). */
export function rememberNotice(message: string, tone: ToastTone = 'success', now: number = Date.now()): void {
  const text = String(message ?? '').trim();
  if (!text) return;
  const list = loadNotices().filter((notice) => notice.message !== text);
  list.push({ message: text, tone, at: now });
  saveNotices(list.slice(-NOTICES_KEPT_MAX));
}

/** Takes the stored notices that are still fresh and clears the list. */
export function takeNotices(now: number = Date.now()): ActionNotice[] {
  const list = loadNotices();
  saveNotices([]);
  return list.filter((notice) => now - notice.at >= 0 && now - notice.at <= NOTICE_MAX_AGE_MS);
}

/** Shows the fresh notices as toasts of 6.5 s. */
export function showPendingNotices(now: number = Date.now()): void {
  for (const notice of takeNotices(now)) {
    showToast(notice.message, notice.tone, { durationMs: NOTICE_TOAST_MS });
  }
}

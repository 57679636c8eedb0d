// Entry of the settings' data features: backup export and import, the
// pending review of an import (read-only mode, its bar and its page in the
// sync tab), the pre-import copies, the backup reminder and the data health
// check. Importing this module registers them; nothing reads the page store
// before the start-up tasks run.
import { registerStartupTask } from '../../app/startup';
import { openSettingsModal, registerSettingsPanel } from '../../app/settings/settings-modal';
import {
  BACKUP_LAST_STORAGE_KEY, BACKUP_REMINDED_STORAGE_KEY, BACKUP_REMIND_STORAGE_KEY, FIRST_RUN_STORAGE_KEY, pageStoreKeys,
  readGlobal, writeGlobal,
} from '../../shared/storage';
import { flushPageStore } from '../../shared/storage/page-store';
import {
  REVIEW_READ_ONLY_TEXT, REVIEW_STATE_EVENT, REVIEW_WRITE_BLOCKED_EVENT, installReviewWriteGuard,
  pendingReview, reviewLocked, reviewStorageFailed, setReviewAccountProvider, signalWriteBlocked, type RecoveryCopy,
} from '../../shared/review';
import { showToast } from '../../shared/ui/toast';
import { confirmDialog } from '../../shared/ui/confirm';
import { setLoginImport } from '../trainer-profile/index';
import { exportBackup, exportRecoveryCopy } from './backup/export-flow';
import { readPickedBackup } from './backup/file-pick';
import type { ImportDeps, ImportOutcome } from './backup/import-flow';
import { accountUidOf } from './backup/review-side';
import { reloadChosenSide } from './backup/review-actions';
import { REMINDER_DATA_PREFIXES, backupReminder, holdsData, normaliseInterval, storedTime } from './backup/reminder';
import { saveTextFile } from './backup/save-file';
import { renderBackupSection } from './backup-panel';
import { currentReviewAccount, profilePort } from './profile-port';
import { renderReviewBar } from './review/bar';
import { bindReviewDomGuard } from './review/dom-guard';
import { renderReviewSection, showSideChoice, type ReviewPanelDeps } from './review/panel';
import { barText } from './review/texts';

const RELOAD_AFTER_IMPORT_MS = 600;
const REMINDER_DELAY_MS = 1500;

const toast = (message: string, tone: 'success' | 'info' | 'danger', durationMs?: number): void =>
  showToast(message, tone, durationMs ? { durationMs } : {});

export function runBackupExport(): Promise<unknown> {
  return exportBackup({ save: saveTextFile, now: () => new Date(), toast, events: window });
}

function exportRecovery(copy: RecoveryCopy): Promise<unknown> {
  return exportRecoveryCopy(copy, { save: saveTextFile, toast });
}

// ---- the parts loaded on first use ------------------------------------------------------
// The import (reading and checking a backup, choosing the account, applying it) loads when an
// import starts; the data health check when the data tab first opens. A chunk that cannot load
// is reported and tried again the next time.

type ImportPart = typeof import('./import-part');
type HealthView = typeof import('./data-health/view');

export const IMPORT_LOAD_FAILED_TEXT = '导入功能没能载入，请重试';
export const HEALTH_LOAD_FAILED_TEXT = '数据体检没能载入，请重试';

let importPart: Promise<ImportPart> | null = null;
let healthView: HealthView | null = null;
let healthLoad: Promise<HealthView> | null = null;

function loadImportPart(): Promise<ImportPart> {
  importPart ??= import('./import-part').catch((error: unknown) => {
    importPart = null;
    throw error;
  });
  return importPart;
}

/** The health check's view; loaded once (a failed load may be tried again). */
export function loadHealthView(): Promise<HealthView> {
  healthLoad ??= import('./data-health/view').then((loaded) => (healthView = loaded), (error: unknown) => {
    healthLoad = null;
    throw error;
  });
  return healthLoad;
}

/** The import's code and its dependencies, or null (with a toast) when it cannot load. */
async function importFlows(): Promise<{ part: ImportPart; deps: ImportDeps } | null> {
  try {
    const part = await loadImportPart();
    const deps: ImportDeps = {
      ui: {
        chooseAccount: part.chooseBackupAccount,
        confirm: (options) => confirmDialog(options),
      },
      profiles: profilePort,
      now: () => new Date(),
    };
    return { part, deps };
  } catch (error) {
    console.warn('[backup] 导入功能载入失败', error);
    showToast(IMPORT_LOAD_FAILED_TEXT, 'danger');
    return null;
  }
}

async function reloadSoon(): Promise<void> {
  try {
    await flushPageStore();
  } catch (error) {
    console.warn('[backup] 刷新前的写入未能完成', error);
  }
  setTimeout(() => location.reload(), RELOAD_AFTER_IMPORT_MS);
}

async function finishImport(outcome: ImportOutcome, doneText: string): Promise<void> {
  if (outcome.status === 'cancelled') return;
  if (outcome.status === 'failed') {
    showToast(outcome.error, 'danger', { durationMs: 8000 });
    return;
  }
  showToast(doneText, 'success');
  await reloadSoon();
}

/** Reads the picked file and runs one of the import flows on it; a file that cannot be read says why. */
async function importPicked(file: File, run: (flows: { part: ImportPart; deps: ImportDeps }, text: string) => Promise<ImportOutcome>): Promise<void> {
  const picked = await readPickedBackup(file);
  if (!picked.ok) {
    showToast(picked.error, 'danger', { durationMs: 8000 });
    return;
  }
  const flows = await importFlows();
  if (!flows) return;
  await finishImport(await run(flows, picked.text), flows.part.IMPORT_DONE_TOAST);
}

function importFromSettings(file: File): Promise<void> {
  return importPicked(file, (flows, text) => flows.part.importIntoSignedInProfile(text, flows.deps));
}

// ---- the settings' pages ----------------------------------------------------------

function accountUid(): string | null {
  const profile = profilePort.current();
  return profile?.uid ? accountUidOf(profile) : null;
}

function renderDataPanel(panel: HTMLElement): void {
  panel.querySelector('.settings-empty')?.remove();
  let backup = panel.querySelector<HTMLElement>('[data-backup-section]');
  if (!backup) {
    backup = document.createElement('section');
    backup.setAttribute('data-backup-section', '');
    panel.appendChild(backup);
  }
  const backupSection = backup;
  const backupDeps = { exportBackup: runBackupExport, importFile: importFromSettings, exportRecovery, accountUid };
  renderBackupSection(backupSection, backupDeps);
  let health = panel.querySelector<HTMLElement>('[data-health-section]');
  if (!health) {
    health = document.createElement('section');
    health.setAttribute('data-health-section', '');
    panel.appendChild(health);
  }
  // An export from the health check refreshes the data page's last-backup time too.
  const healthSection = health;
  const draw = (view: HealthView): void => {
    view.renderHealthSection(healthSection, { exportBackup: () => runBackupExport().then(() => renderBackupSection(backupSection, backupDeps)) });
  };
  if (healthView) draw(healthView);
  else {
    loadHealthView().then(draw, (error: unknown) => {
      console.warn('[health] 数据体检载入失败', error);
      showToast(HEALTH_LOAD_FAILED_TEXT, 'danger');
    });
  }
}

const reviewDeps: ReviewPanelDeps = {
  profiles: profilePort,
  exportBackup: runBackupExport,
  reload: () => location.reload(),
};

registerSettingsPanel('data', renderDataPanel);
registerSettingsPanel('sync', (panel) => renderReviewSection(panel, reviewDeps));

// ---- the read-only mode --------------------------------------------------------------

setReviewAccountProvider(currentReviewAccount);
installReviewWriteGuard();

function refreshBar(): void {
  renderReviewBar(barText(pendingReview(), reviewStorageFailed()), () => openSettingsModal('sync'));
}

if (typeof window !== 'undefined') {
  // Start-up's own upkeep (a store writing back what it normalised) is refused quietly: the bar already says why.
  window.addEventListener(REVIEW_WRITE_BLOCKED_EVENT, () => {
    if (document.documentElement.dataset.shellReady === 'true') showToast(REVIEW_READ_ONLY_TEXT, 'danger');
  });
  window.addEventListener(REVIEW_STATE_EVENT, () => {
    if (document.documentElement.dataset.shellReady === 'true') refreshBar();
  });
  bindReviewDomGuard(document, { locked: () => reviewLocked(), blocked: signalWriteBlocked });
}

// Before any store reads its data: the account's review, and the side it has chosen loaded again.
registerStartupTask('review-restore', () => {
  reloadChosenSide(profilePort);
  refreshBar();
  if (pendingReview()?.selected === null) showSideChoice(reviewDeps);
}, 'after-login');

// ---- the reminder ----------------------------------------------------------------------

function userHasData(): boolean {
  return pageStoreKeys().some((key) => {
    if (!REMINDER_DATA_PREFIXES.some((prefix) => key.startsWith(prefix))) return false;
    const text = readGlobal(key);
    return text !== null && holdsData(text);
  });
}

function runReminder(): void {
  const now = Date.now();
  const decision = backupReminder({
    now,
    interval: normaliseInterval(readGlobal(BACKUP_REMIND_STORAGE_KEY)),
    lastBackup: storedTime(readGlobal(BACKUP_LAST_STORAGE_KEY)),
    firstRun: storedTime(readGlobal(FIRST_RUN_STORAGE_KEY)),
    reminded: storedTime(readGlobal(BACKUP_REMINDED_STORAGE_KEY)),
    hasData: userHasData(),
  });
  try {
    if (decision.action === 'first-run') writeGlobal(FIRST_RUN_STORAGE_KEY, String(now));
    if (decision.action !== 'remind') return;
    showToast(decision.message, 'info', { durationMs: 10000, actions: [{ label: '去备份', run: () => openSettingsModal('data') }] });
    writeGlobal(BACKUP_REMINDED_STORAGE_KEY, String(now));
  } catch (error) {
    console.warn('[backup] 备份提醒的时间未能记下', error);
  }
}

registerStartupTask('backup-reminder', () => {
  setTimeout(runReminder, REMINDER_DELAY_MS);
}, 'after-login');

// ---- import on the login screen --------------------------------------------------------

setLoginImport({
  visible: (profiles) => !profiles.some((p) => typeof p.cloudUid === 'string' && /^\d{6}$/.test(p.cloudUid)),
  run: (file, password) => importPicked(file, (flows, text) => flows.part.importAsNewProfile(text, password, flows.deps)),
});

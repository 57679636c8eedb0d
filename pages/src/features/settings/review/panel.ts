// The review on the settings' sync page, and the dialog that asks for a side
// while none is chosen: load a side, export, confirm, the conflict history.
import { escapeHtml } from '../../../shared/ui/escape';
import { confirmDialog } from '../../../shared/ui/confirm';
import { showToast } from '../../../shared/ui/toast';
import { rememberNotice } from '../../../shared/ui/notices';
import { flushPageStore } from '../../../shared/storage/page-store';
import { pendingReview, reviewHistory, reviewStorageFailed, type ReviewRecord, type ReviewSide } from '../../../shared/review';
import { isoDateTime } from '../../../shared/dates';
import { IMPORT_CONFIRMED_NOTICE, LOAD_SIDE_FAILED, chooseReviewSide, confirmImportReview } from '../backup/review-actions';
import type { ProfilePort } from '../backup/review-side';
import { BAR_FAILED, CHOICE_TITLE, choiceText, sideLabel } from './texts';

export interface ReviewPanelDeps {
  profiles: ProfilePort;
  exportBackup: () => Promise<unknown>;
  reload: () => void;
}

const CONFIRM_TITLE = '确认当前存档';
const CONFIRM_MESSAGE = '确认后将解除只读，历史冲突记录不能直接重新载入。请先核对编辑卡、计数卡等数据是否正确。';
const SIDE_NAMES: Record<ReviewRecord['kind'], Record<ReviewSide, string>> = {
  import: { cloud: '导入备份', local: '导入前本机存档' },
  cloud: { cloud: '云存档', local: '本地存档' },
};

async function reloadAfter(deps: ReviewPanelDeps): Promise<void> {
  try {
    await flushPageStore();
  } catch (error) {
    console.warn('[review] 刷新前的写入未能完成', error);
  }
  deps.reload();
}

async function loadSide(side: ReviewSide, deps: ReviewPanelDeps): Promise<void> {
  const result = await chooseReviewSide(side, deps.profiles);
  if (!result.ok) {
    showToast(result.error || LOAD_SIDE_FAILED, 'danger', { durationMs: 8000 });
    return;
  }
  if (result.warning) rememberNotice(result.warning, 'danger');
  await reloadAfter(deps);
}

async function confirmReview(deps: ReviewPanelDeps): Promise<void> {
  const ok = await confirmDialog({ title: CONFIRM_TITLE, message: CONFIRM_MESSAGE, confirmText: '确认存档无误', allowDuringReview: true });
  if (!ok) return;
  const result = confirmImportReview();
  if (!result.ok) {
    showToast(result.error, 'danger', { durationMs: 8000 });
    return;
  }
  rememberNotice(IMPORT_CONFIRMED_NOTICE, 'success');
  await reloadAfter(deps);
}

function historyHtml(uid: string): string {
  const entries = reviewHistory(uid);
  if (!entries.length) return '<p class="settings-hint">暂无冲突历史记录</p>';
  return `<ul class="review-history-list">${entries.map((h) => {
    const at = new Date(h.at);
    const when = Number.isNaN(at.getTime()) ? '—' : isoDateTime(at);
    return `<li>${escapeHtml(`${when} · 选择${h.selected === 'cloud' ? '云存档' : '本地存档'} · ${h.conflicts.length} 处冲突`)}</li>`;
  }).join('')}</ul>`;
}

function sideButtons(review: ReviewRecord, localUid: string): string {
  return (['cloud', 'local'] as const).map((side) =>
    `<button type="button" class="btn review-side" data-review-side="${side}">${escapeHtml(sideLabel(review, side, localUid))}</button>`).join('');
}

function sectionHtml(review: ReviewRecord | null, failed: boolean, localUid: string): string {
  if (failed) {
    return `<h3 class="settings-section-title">待确认存档</h3><p class="review-state is-failed">${escapeHtml(BAR_FAILED)}</p>
      <div class="settings-actions"><button type="button" class="btn" data-backup-export>导出当前存档</button></div>`;
  }
  if (!review) return '';
  if (review.selected === null) {
    return `<h3 class="settings-section-title">待确认存档</h3><p class="review-state">${escapeHtml(choiceText(review))}</p>
      <div class="review-sides">${sideButtons(review, localUid)}</div>`;
  }
  const names = SIDE_NAMES[review.kind];
  const other: ReviewSide = review.selected === 'cloud' ? 'local' : 'cloud';
  return `<h3 class="settings-section-title">待确认存档</h3>
    <p class="review-state">当前载入：${escapeHtml(names[review.selected])} · 确认前只能查看和导出</p>
    <ul class="review-sides-info"><li>${escapeHtml(sideLabel(review, 'cloud', localUid))}</li><li>${escapeHtml(sideLabel(review, 'local', localUid))}</li></ul>
    <div class="settings-actions">
      <button type="button" class="btn" data-review-side="${other}">查看本次另一份存档</button>
      <button type="button" class="btn" data-backup-export>导出当前存档</button>
      <button type="button" class="btn btn-primary" data-review-confirm>确认目前存档无误</button>
      <button type="button" class="btn" data-review-history-toggle>查看冲突历史</button>
    </div>
    <div class="review-history" data-review-history hidden></div>`;
}

/** Fills the review block at the top of the sync page (nothing when no review is pending). */
export function renderReviewSection(panel: HTMLElement, deps: ReviewPanelDeps): void {
  let block = panel.querySelector<HTMLElement>('[data-review-actions]');
  const review = pendingReview();
  const failed = reviewStorageFailed();
  if (!review && !failed) {
    block?.remove();
    return;
  }
  if (!block) {
    block = document.createElement('section');
    block.className = 'review-section';
    block.setAttribute('data-review-actions', '');
    panel.prepend(block);
    block.addEventListener('click', (event) => void onSectionClick(event, block!, deps));
  }
  const localUid = deps.profiles.current()?.uid ?? '';
  block.innerHTML = sectionHtml(review, failed, localUid);
}

async function onSectionClick(event: Event, block: HTMLElement, deps: ReviewPanelDeps): Promise<void> {
  const target = (event.target as HTMLElement).closest<HTMLElement>('button');
  if (!target) return;
  if (target.dataset.reviewSide) await loadSide(target.dataset.reviewSide as ReviewSide, deps);
  else if (target.hasAttribute('data-backup-export')) await deps.exportBackup();
  else if (target.hasAttribute('data-review-confirm')) await confirmReview(deps);
  else if (target.hasAttribute('data-review-history-toggle')) {
    const history = block.querySelector<HTMLElement>('[data-review-history]');
    const review = pendingReview();
    if (history && review) {
      history.innerHTML = historyHtml(review.uid);
      history.hidden = !history.hidden;
    }
  }
}

let choiceOpen = false;

/** The dialog "存档出现冲突" while the review has no side chosen. */
export function showSideChoice(deps: ReviewPanelDeps): void {
  const review = pendingReview();
  if (!review || review.selected !== null || choiceOpen) return;
  choiceOpen = true;
  const localUid = deps.profiles.current()?.uid ?? '';
  const root = document.createElement('div');
  root.className = 'modal review-choice-modal';
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-modal', 'true');
  root.setAttribute('data-review-choice', '');
  root.innerHTML = `<div class="modal-card review-choice-card">
      <header class="modal-head"><h2 class="modal-title">${escapeHtml(CHOICE_TITLE)}</h2>
        <button type="button" class="modal-close" data-choice-later aria-label="稍后再选">稍后再选</button></header>
      <p class="review-choice-text">${escapeHtml(choiceText(review))}</p>
      <div class="review-sides">${sideButtons(review, localUid)}</div>
    </div>`;
  const close = (): void => {
    choiceOpen = false;
    root.remove();
  };
  root.addEventListener('click', (event) => {
    const button = (event.target as HTMLElement).closest<HTMLElement>('button');
    if (!button) return;
    if (button.hasAttribute('data-choice-later')) close();
    else if (button.dataset.reviewSide) {
      close();
      void loadSide(button.dataset.reviewSide as ReviewSide, deps);
    }
  });
  document.body.appendChild(root);
}

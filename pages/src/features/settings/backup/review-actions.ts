// What the user does with a pending import review: load one side or the
// other, confirm, and what start-up does with a chosen side. DOM-free.
import {
  finishReview, markReviewStorageFailed, pendingReview, reviewStorageFailed, saveReview, type ReviewRecord, type ReviewSide,
} from '../../../shared/review';
import { accountUidOf, loadReviewSide, type ProfilePort } from './review-side';

export const LOAD_SIDE_FAILED = '载入存档失败，原始版本仍保留';
export const NOT_THIS_PROFILES_REVIEW = '这份待确认存档属于另一个档案，请登录那个档案后再核对';
export const CONFIRM_STORE_FAILED = '待确认存档尚未正确载入，不能解除只读';
export const CONFIRM_FAILED = '确认失败，存档仍保持只读';
export const IMPORT_CONFIRMED_NOTICE = '导入存档已确认，可继续编辑；联网后会核对云存档';

export type ActionResult = { ok: true; warning?: string } | { ok: false; error: string };

export const PROFILES_DISK_COPY_FAILED = '存档已载入，但账号资料的磁盘副本没能更新，请稍后在设置里重新选择核对';

function belongsTo(review: ReviewRecord, profiles: ProfilePort): string | null {
  const current = profiles.current();
  if (!current?.uid) return null;
  const mine = review.uid === current.uid || review.uid === current.cloudUid || review.uid === accountUidOf(current)
    || review.username === current.username;
  return mine ? current.uid : null;
}

/**
 * Loads a side ("cloud": the imported backup, "local": the data before it).
 * The review is first stored with nothing chosen, so a failure half-way asks
 * again after a restart; both sides stay in the review whatever happens.
 * The caller reloads the page on success.
 */
export async function chooseReviewSide(side: ReviewSide, profiles: ProfilePort): Promise<ActionResult> {
  const review = pendingReview();
  if (!review) return { ok: false, error: LOAD_SIDE_FAILED };
  const localUid = belongsTo(review, profiles);
  if (!localUid) return { ok: false, error: NOT_THIS_PROFILES_REVIEW };
  try {
    saveReview({ ...review, selected: null });
    const applied = loadReviewSide(review, side, localUid, profiles);
    if (!applied.ok) return { ok: false, error: applied.error };
    const onDisk = review.kind !== 'import' || (await profiles.writeToDisk());
    saveReview({ ...review, selected: side });
    return onDisk ? { ok: true } : { ok: true, warning: PROFILES_DISK_COPY_FAILED };
  } catch (error) {
    console.warn('[review] 载入存档失败', error);
    return { ok: false, error: LOAD_SIDE_FAILED };
  }
}

/** Confirms an import review: the read-only mode ends, the data before the import stays as a recovery copy. */
export function confirmImportReview(): ActionResult {
  if (reviewStorageFailed()) return { ok: false, error: CONFIRM_STORE_FAILED };
  const review = pendingReview();
  if (!review || review.kind !== 'import') return { ok: false, error: CONFIRM_FAILED };
  try {
    finishReview();
    return { ok: true };
  } catch (error) {
    console.warn('[review] 确认存档失败', error);
    return { ok: false, error: CONFIRM_FAILED };
  }
}

/**
 * At start-up, before any store reads its data: the side an import review
 * has chosen is loaded again (it is what the page showed before the reload).
 * A failure keeps the data read-only with the failure bar.
 */
export function reloadChosenSide(profiles: ProfilePort): void {
  const review = pendingReview();
  if (!review || review.kind !== 'import' || !review.selected) return;
  const localUid = belongsTo(review, profiles);
  const applied = localUid ? loadReviewSide(review, review.selected, localUid, profiles) : null;
  if (!applied?.ok) {
    console.warn('[review] 启动时未能载入已选的存档', applied && !applied.ok ? applied.error : '');
    markReviewStorageFailed();
  }
}

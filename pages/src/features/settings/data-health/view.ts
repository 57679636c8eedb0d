// The "数据体检" part of the settings' data page: the check, its issues
// grouped by store, each fix with its confirmation, "不是重复", and the
// batch of field-only fixes. The result is cleared whenever the page is drawn
// again and belongs to the profile that ran it. The stores' code loads with
// the first check.
import { escapeAttr, escapeHtml } from '../../../shared/ui/escape';
import { closeSettingsModal } from '../../../app/settings/settings-modal';
import { confirmDialog } from '../../../shared/ui/confirm';
import { showToast } from '../../../shared/ui/toast';
import { currentScope } from '../../../shared/storage';
import {
  GROUP_LABELS, LEVEL_LABELS, MODIFY_TIP, TRASH_TIP, healthSummary, modifyOnlyIssues, runHealthCheck,
  type HealthFix, type HealthGroup, type HealthIssue,
} from './check';

type FixesModule = typeof import('./fixes');

export const RESULT_CHANGED = '账号或检查结果已变化，请重新开始检查';
export const FIX_FAILED = '修复没成功，数据没有改动或只改了一部分，请重新检查';
export const IGNORE_FAILED = '忽略标记保存失败，请重试';
export const CHECK_LOAD_FAILED = '数据体检没能载入，请稍后再试';

export interface HealthViewDeps {
  exportBackup: () => Promise<unknown>;
}

interface Result {
  scope: string;
  fingerprint: string;
  summary: string;
  issues: HealthIssue[];
}

let fixesModule: Promise<FixesModule> | null = null;
function loadFixes(): Promise<FixesModule> {
  fixesModule ??= import('./fixes').catch((error: unknown) => {
    fixesModule = null;
    throw error;
  });
  return fixesModule;
}

function fixButton(fix: HealthFix, issueIndex: number, fixIndex: number): string {
  const tip = fix.kind === 'trash' ? TRASH_TIP : MODIFY_TIP;
  return `<button type="button" class="btn health-fix is-${fix.kind}" title="${escapeAttr(tip)}" data-health-apply="${issueIndex}:${fixIndex}">${escapeHtml(fix.label)}</button>`;
}

function issueHtml(issue: HealthIssue, index: number): string {
  const pictures = issue.thumbnails.filter(Boolean).map((src) => `<img class="health-thumb" src="${escapeAttr(src)}" alt="" loading="lazy">`).join('');
  const buttons = [
    ...issue.fixes.map((fix, j) => fixButton(fix, index, j)),
    issue.open ? `<button type="button" class="btn" data-health-open="${index}">${escapeHtml(issue.open.label)}</button>` : '',
    issue.ignore ? `<button type="button" class="btn" data-health-mark-ignored="${index}">不是重复</button>` : '',
  ].join('');
  return `<li class="health-issue is-${issue.level}" data-health-issue="${escapeAttr(issue.id)}">
    <p class="health-issue-head"><span class="health-level">${escapeHtml(LEVEL_LABELS[issue.level])}</span><strong>${escapeHtml(issue.title)}</strong></p>
    <p class="health-detail">${escapeHtml(issue.detail)}</p>
    ${pictures ? `<div class="health-thumbs">${pictures}</div>` : ''}
    ${buttons ? `<div class="health-actions">${buttons}</div>` : ''}
  </li>`;
}

function resultHtml(result: Result): string {
  const groups = (Object.keys(GROUP_LABELS) as HealthGroup[]).map((group) => {
    const items = result.issues.map((issue, i) => [issue, i] as const).filter(([issue]) => issue.group === group);
    if (!items.length) return '';
    return `<div class="health-group"><h4>${escapeHtml(GROUP_LABELS[group])}</h4><ul class="health-list">${items.map(([issue, i]) => issueHtml(issue, i)).join('')}</ul></div>`;
  }).join('');
  const batch = modifyOnlyIssues(result.issues).length;
  return `<p class="health-summary" data-health-summary>${escapeHtml(result.summary)}</p>
    ${batch ? `<div class="settings-inline"><button type="button" class="btn" data-health-batch>一键修复只改字段的 ${batch} 项</button></div>` : ''}
    ${groups}`;
}

/** The health block of the data page, with no result shown. */
export function renderHealthSection(host: HTMLElement, deps: HealthViewDeps): void {
  host.innerHTML = `
    <h3 class="settings-section-title">数据体检</h3>
    <div class="settings-row">
      <span class="settings-row-label">找出并修好编辑卡、计数卡、目标和图鉴墙里坏掉的记录</span>
      <span class="settings-inline">
        <button type="button" class="btn btn-primary" data-health-run>开始检查</button>
        <button type="button" class="btn" data-health-backup>先导出备份</button>
      </span>
    </div>
    <div class="health-result" data-health-result aria-live="polite"></div>`;
  let result: Result | null = null;
  const area = host.querySelector<HTMLElement>('[data-health-result]')!;

  const check = async (): Promise<void> => {
    let fixes: FixesModule;
    try {
      fixes = await loadFixes();
    } catch (error) {
      console.warn('[data-health] 体检模块载入失败', error);
      showToast(CHECK_LOAD_FAILED, 'danger');
      return;
    }
    const data = fixes.collectHealthData();
    const issues = runHealthCheck(data, fixes.healthLookups());
    result = { scope: currentScope(), fingerprint: fixes.dataFingerprint(data), summary: healthSummary(data, issues), issues };
    area.innerHTML = resultHtml(result);
  };

  /** The result on screen still describes this profile's data as it is now. */
  const stillCurrent = (fixes: FixesModule): boolean =>
    !!result && result.scope === currentScope() && result.fingerprint === fixes.dataFingerprint(fixes.collectHealthData());

  const refuseOverflow = async (fixes: FixesModule, fix: HealthFix): Promise<boolean> => {
    const need = fixes.binNeeds(fix.plan);
    if (!need || need.moving <= need.room) return false;
    const where = need.bin === 'edit' ? '编辑页右上的「回收站」' : '计数页顶栏的「回收站」';
    const exportFirst = await confirmDialog({
      title: '回收站放不下',
      message: `回收站最多留 ${need.max} 张，现在还能放 ${need.room} 张，这次要移走 ${need.moving} 张。\n多出来的卡进不了回收站，会被彻底删掉，所以这次没有修复，卡都还在。\n可以先导出备份，再到${where}清掉不要的卡后重新检查。`,
      confirmText: '先导出备份',
      cancelText: '知道了',
    });
    if (exportFirst) await deps.exportBackup();
    return true;
  };

  const runOne = async (issue: HealthIssue, fix: HealthFix): Promise<void> => {
    const fixes = await loadFixes();
    if (!stillCurrent(fixes)) {
      showToast(RESULT_CHANGED, 'danger');
      return;
    }
    if (await refuseOverflow(fixes, fix)) return;
    const trash = fix.kind === 'trash';
    const ok = await confirmDialog({ title: trash ? '移到回收站' : '修复数据', message: fix.confirm, confirmText: '修复', tone: trash ? 'normal' : 'danger' });
    if (!ok) return;
    if (!stillCurrent(fixes)) {
      showToast(RESULT_CHANGED, 'danger');
      return;
    }
    if (!fixes.runFix(fix.plan)) {
      showToast(FIX_FAILED, 'danger');
    } else if (trash) {
      const bin = fixes.binNeeds(fix.plan)?.bin;
      showToast('已修复', 'success', { actions: [{ label: '打开回收站', run: () => void openBin(bin) }] });
    } else {
      showToast('已修复', 'success');
    }
    await check();
  };

  const runBatch = async (): Promise<void> => {
    const fixes = await loadFixes();
    if (!result || !stillCurrent(fixes)) {
      showToast(RESULT_CHANGED, 'danger');
      return;
    }
    const batch = modifyOnlyIssues(result.issues);
    const ok = await confirmDialog({
      title: '一键修复',
      message: [`依次修复这 ${batch.length} 项只改存档字段的问题：`, ...batch.map((i) => `· ${i.title}`), '此操作不进回收站，建议先点「先导出备份」。'].join('\n'),
      confirmText: '修复',
      tone: 'danger',
    });
    if (!ok) return;
    let done = 0;
    for (const issue of batch) if (fixes.runFix(issue.fixes[0].plan)) done += 1;
    const failed = batch.length - done;
    if (failed) showToast(`修复了 ${done} 项，${failed} 项没成功`, 'danger');
    else showToast(`已修复 ${done} 项`, 'success');
    await check();
  };

  const ignore = async (issue: HealthIssue): Promise<void> => {
    const fixes = await loadFixes();
    if (!issue.ignore || !stillCurrent(fixes)) {
      showToast(RESULT_CHANGED, 'danger');
      return;
    }
    if (!fixes.ignoreGroup(issue.ignore)) {
      showToast(IGNORE_FAILED, 'danger');
      return;
    }
    await check();
  };

  host.addEventListener('click', (event) => {
    const button = (event.target as HTMLElement).closest<HTMLElement>('button');
    if (!button) return;
    if (button.hasAttribute('data-health-run')) void check();
    else if (button.hasAttribute('data-health-backup')) void deps.exportBackup();
    else if (button.hasAttribute('data-health-batch')) void runBatch();
    else if (result && button.dataset.healthApply) {
      const [i, j] = button.dataset.healthApply.split(':').map(Number);
      const issue = result.issues[i];
      if (issue?.fixes[j]) void runOne(issue, issue.fixes[j]);
    } else if (result && button.dataset.healthOpen) {
      const issue = result.issues[Number(button.dataset.healthOpen)];
      if (issue?.open) void openCard(issue.open.cardId);
    } else if (result && button.dataset.healthMarkIgnored) {
      const issue = result.issues[Number(button.dataset.healthMarkIgnored)];
      if (issue) void ignore(issue);
    }
  });
}

async function openCard(cardId: string): Promise<void> {
  const cards = await import('../../custom-cards/index');
  closeSettingsModal();
  cards.openCardEditor({ editingId: cardId });
}

async function openBin(bin: 'edit' | 'counter' | undefined): Promise<void> {
  closeSettingsModal();
  if (bin === 'counter') (await import('../../counter/index')).openCounterTrashPanel();
  else (await import('../../custom-cards/index')).openTrashPanel();
}


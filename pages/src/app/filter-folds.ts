// Foldable filter sections remember whether they are open.
import { FILTER_FOLD_STORAGE_KEY, readGlobalJson, writeGlobal } from '../shared/storage';

/** "homeFilters::稀有度" from the filter bar's id and the summary's own first text. */
export function foldKeyOf(section: HTMLElement): string {
  const summary = section.querySelector<HTMLElement>(':scope > summary.section-title, :scope > .section-title');
  if (!summary) return '';
  let text = '';
  for (const node of Array.from(summary.childNodes)) {
    if (node.nodeType === Node.TEXT_NODE && node.textContent?.trim()) {
      text = node.textContent.trim();
      break;
    }
    if (node instanceof HTMLElement && !node.matches('small, .section-note') && node.textContent?.trim()) {
      text = node.textContent.trim();
      break;
    }
  }
  if (!text) return '';
  const bar = section.closest<HTMLElement>('aside.filters');
  return `${bar?.id || 'global'}::${text}`;
}

function readFolds(): Record<string, boolean> {
  const stored = readGlobalJson<unknown>(FILTER_FOLD_STORAGE_KEY, {});
  if (!stored || typeof stored !== 'object' || Array.isArray(stored)) return {};
  const result: Record<string, boolean> = {};
  for (const [key, value] of Object.entries(stored as Record<string, unknown>)) if (typeof value === 'boolean') result[key] = value;
  return result;
}

/** Applies the stored fold state to every section and records each toggle. */
export function bindFilterFolds(root: ParentNode = document): void {
  const folds = readFolds();
  root.querySelectorAll<HTMLDetailsElement>('details.filter-section').forEach((section) => {
    if (section.dataset.foldBound === 'true') return;
    const key = foldKeyOf(section);
    if (!key) return;
    section.dataset.foldBound = 'true';
    if (key in folds) section.open = folds[key];
    section.addEventListener('toggle', () => {
      const next = { ...readFolds(), [key]: section.open };
      try {
        writeGlobal(FILTER_FOLD_STORAGE_KEY, JSON.stringify(next));
      } catch (error) {
        console.warn('[filters] 折叠状态保存失败', error);
      }
    });
  });
}

// While the data is read-only, clicks on controls that would change data,
// typing in text fields, input and form submissions are stopped before any
// feature sees them; what lets the user look around, export and settle the
// review stays usable. The storage guard refuses the writes anyway: this
// keeps the screen from starting what cannot be saved.

/** Words in attribute names that mark a control changing data. */
const ATTRIBUTE_WORDS = [
  'save', 'add', 'delete', 'remove', 'edit', 'toggle', 'claim', 'redeem', 'submit', 'confirm', 'count', 'check', 'like',
  'report', 'import', 'reset', 'clear', 'rename', 'fav', 'pin', 'goal', 'hunt', 'mark', 'owned', 'slot', 'record',
  'increment', 'decrement', 'apply', 'update',
];

/** Words in a control's text that mark it as changing data. */
const TEXT_WORDS = [
  '保存', '添加', '删除', '修改', '确认', '领取', '兑换', '投稿', '点赞', '导入', '重置', '清空', '编辑', '记录', '修复', '分解',
  '补签', '加入', '移出', '喜欢', '点亮', '熄灭',
];

/**
 * What stays usable: search boxes, the read-only bar, the choice dialog, the
 * review's actions and history, the settings button, its close button and
 * navigation, the view buttons, backup export, the health check's backup,
 * the recovery copy list and download, the run-mode switch and the bind
 * form, toasts, and confirmation dialogs opened for the review.
 */
export const REVIEW_ALLOWED_SELECTOR = [
  'input[type="search"]', 'input.search-input', 'input[data-search]', '[role="searchbox"]',
  '[data-review-bar]', '[data-review-choice]', '[data-review-actions]', '[data-review-history]',
  '#settingsButton', '#settingsClose', '#settingsNav', '[data-settings-tab]',
  '.mode-nav [data-view]', '[data-view-button]',
  '[data-backup-export]', '[data-health-backup]', '[data-recovery-select]', '[data-recovery-export]',
  '[data-run-mode]', '[data-bind-form]', '.toast', '#confirmDialog[data-allow-during-review="true"]',
  // Any dialog can still be answered "no".
  '#confirmDialog [data-confirm-answer="false"]',
].join(', ');

const BUTTON_LIKE = 'button, a[href], [role="button"], [role="menuitem"], [role="tab"], summary, label';
const EDITABLE = 'input, textarea, select, [contenteditable=""], [contenteditable="true"]';
/** Keys that only move around; everything else typed in a field is stopped. */
const MOVING_KEYS = new Set(['Tab', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown', 'Shift', 'Control', 'Alt', 'Meta']);

function attributeNamesChangeData(el: Element): boolean {
  for (const name of el.getAttributeNames()) {
    const lower = name.toLowerCase();
    if (ATTRIBUTE_WORDS.some((word) => lower.includes(word))) return true;
  }
  return false;
}

function textChangesData(el: Element): boolean {
  const text = el.textContent ?? '';
  return TEXT_WORDS.some((word) => text.includes(word));
}

function isSubmitButton(el: Element): boolean {
  if (el.tagName === 'BUTTON') return ((el as HTMLButtonElement).type || 'submit') === 'submit' && !!(el as HTMLButtonElement).form;
  return el.tagName === 'INPUT' && ['submit', 'image'].includes((el as HTMLInputElement).type);
}

function allowed(target: Element): boolean {
  return target.closest(REVIEW_ALLOWED_SELECTOR) !== null;
}

/** The element a click acts on: a button-like element, or one carrying data attributes (what handlers key on). */
function isControl(el: Element): boolean {
  return el.matches(BUTTON_LIKE) || el.getAttributeNames().some((name) => name.startsWith('data-'));
}

/**
 * Whether a click on `target` must be stopped: a form control, a submit
 * button, or the clicked control (the target up to the nearest control)
 * when its attribute names name a change or, for a button-like one, its
 * text does. Containers around the control are not judged by their names.
 */
export function clickChangesData(target: Element): boolean {
  if (allowed(target)) return false;
  if (target.closest('input, select, textarea')) return true;
  for (let el: Element | null = target; el && el.tagName !== 'BODY' && el.tagName !== 'HTML'; el = el.parentElement) {
    if (isSubmitButton(el) || attributeNamesChangeData(el)) return true;
    if (el.matches(BUTTON_LIKE) && textChangesData(el)) return true;
    if (isControl(el)) return false;
  }
  return false;
}

/** Whether typing `key` into `target` must be stopped. */
export function keyChangesData(target: Element, key: string, modified: boolean): boolean {
  if (!target.closest(EDITABLE) || allowed(target)) return false;
  if (MOVING_KEYS.has(key)) return false;
  // Copying stays possible; every other shortcut in a field may change it.
  return !(modified && (key === 'c' || key === 'C' || key === 'a' || key === 'A'));
}

/** Whether an input, form submission or change of `target` must be stopped. */
export function editChangesData(target: Element): boolean {
  return !allowed(target);
}

export interface GuardHooks {
  locked(): boolean;
  blocked(): void;
}

function stop(event: Event, hooks: GuardHooks): void {
  event.preventDefault();
  event.stopImmediatePropagation();
  hooks.blocked();
}

/** Binds the guard on the document, ahead of every other listener (capture phase). */
export function bindReviewDomGuard(doc: Document, hooks: GuardHooks): () => void {
  const onClick = (event: Event): void => {
    const target = event.target as Element | null;
    if (target instanceof Element && hooks.locked() && clickChangesData(target)) stop(event, hooks);
  };
  const onKey = (event: KeyboardEvent): void => {
    const target = event.target as Element | null;
    if (target instanceof Element && hooks.locked() && keyChangesData(target, event.key, event.ctrlKey || event.metaKey)) stop(event, hooks);
  };
  const onEdit = (event: Event): void => {
    const target = event.target as Element | null;
    if (target instanceof Element && hooks.locked() && editChangesData(target)) stop(event, hooks);
  };
  const listeners: [string, EventListener][] = [
    ['click', onClick], ['keydown', onKey as EventListener], ['beforeinput', onEdit], ['input', onEdit],
    ['change', onEdit], ['submit', onEdit], ['paste', onEdit], ['drop', onEdit],
  ];
  for (const [name, listener] of listeners) doc.addEventListener(name, listener, true);
  return () => {
    for (const [name, listener] of listeners) doc.removeEventListener(name, listener, true);
  };
}

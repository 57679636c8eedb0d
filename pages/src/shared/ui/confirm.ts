// The confirm dialog: one element, created on first use and reused. A second
// request while one is open answers the first with false.
import { escapeHtml, escapeHtmlLines } from './escape';

export interface ConfirmOptions {
  title?: string;
  message: string;
  confirmText?: string;
  cancelText?: string;
  tone?: 'danger' | 'normal';
  /** The dialog may be answered while the data is under review. */
  allowDuringReview?: boolean;
}

interface OpenDialog {
  resolve: (answer: boolean) => void;
  returnFocus: HTMLElement | null;
}

let dialog: HTMLElement | null = null;
let current: OpenDialog | null = null;

function ensureDialog(): HTMLElement {
  if (dialog && dialog.isConnected) return dialog;
  dialog = document.createElement('div');
  dialog.id = 'confirmDialog';
  dialog.className = 'modal confirm-modal';
  dialog.hidden = true;
  dialog.setAttribute('role', 'alertdialog');
  dialog.setAttribute('aria-modal', 'true');
  dialog.setAttribute('aria-labelledby', 'confirmDialogTitle');
  dialog.setAttribute('aria-describedby', 'confirmDialogMessage');
  dialog.innerHTML = `
    <div class="modal-card confirm-card">
      <header class="confirm-head">
        <span class="confirm-icon" aria-hidden="true"></span>
        <h2 class="confirm-title" id="confirmDialogTitle"></h2>
        <button type="button" class="confirm-x" data-confirm-answer="false" aria-label="关闭">×</button>
      </header>
      <p class="confirm-message" id="confirmDialogMessage"></p>
      <footer class="confirm-actions">
        <button type="button" class="btn confirm-cancel" data-confirm-answer="false"></button>
        <button type="button" class="btn btn-primary confirm-ok" data-confirm-answer="true"></button>
      </footer>
    </div>`;
  dialog.addEventListener('click', (event) => {
    const target = event.target as HTMLElement;
    if (target === dialog) return answer(false);
    const button = target.closest<HTMLElement>('[data-confirm-answer]');
    if (button) answer(button.dataset.confirmAnswer === 'true');
  });
  document.body.appendChild(dialog);
  document.addEventListener('keydown', onKeydown, true);
  return dialog;
}

function focusables(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>('button:not([disabled])'));
}

function onKeydown(event: KeyboardEvent): void {
  if (!current || !dialog || dialog.hidden) return;
  if (event.key === 'Escape') {
    event.preventDefault();
    event.stopPropagation();
    answer(false);
  } else if (event.key === 'Enter') {
    event.preventDefault();
    event.stopPropagation();
    const active = document.activeElement as HTMLElement | null;
    const cancelFocused = !!active && dialog.contains(active) && active.dataset.confirmAnswer === 'false';
    answer(!cancelFocused);
  } else if (event.key === 'Tab') {
    const items = focusables(dialog);
    if (!items.length) return;
    const index = items.indexOf(document.activeElement as HTMLElement);
    const next = event.shiftKey ? (index <= 0 ? items.length - 1 : index - 1) : (index + 1) % items.length;
    event.preventDefault();
    items[next].focus();
  }
}

function answer(value: boolean): void {
  const open = current;
  if (!open) return;
  current = null;
  if (dialog) {
    dialog.hidden = true;
    dialog.classList.remove('is-open');
  }
  document.documentElement.classList.remove('has-confirm');
  if (open.returnFocus && open.returnFocus.isConnected) open.returnFocus.focus();
  open.resolve(value);
}

/** True while a confirm dialog waits for its answer. */
export function isConfirmOpen(): boolean {
  return current !== null;
}

/** Asks the user; resolves true for the confirm button or Enter, false otherwise. */
export function confirmDialog(input: ConfirmOptions | string): Promise<boolean> {
  const options: ConfirmOptions = typeof input === 'string' ? { message: input } : input;
  if (typeof document === 'undefined') return Promise.resolve(false);
  const previous = current;
  const returnFocus = previous ? previous.returnFocus : (document.activeElement as HTMLElement | null);
  if (previous) {
    current = null;
    previous.resolve(false);
  }
  const root = ensureDialog();
  const danger = options.tone === 'danger';
  root.classList.toggle('is-danger', danger);
  root.dataset.allowDuringReview = options.allowDuringReview ? 'true' : 'false';
  (root.querySelector('.confirm-icon') as HTMLElement).textContent = danger ? '!' : '?';
  (root.querySelector('.confirm-title') as HTMLElement).textContent = options.title || '确认操作';
  (root.querySelector('.confirm-message') as HTMLElement).innerHTML = escapeHtmlLines(options.message ?? '');
  (root.querySelector('.confirm-cancel') as HTMLElement).innerHTML = escapeHtml(options.cancelText || '取消');
  const ok = root.querySelector('.confirm-ok') as HTMLButtonElement;
  ok.textContent = options.confirmText || '确定';
  ok.classList.toggle('btn-danger', danger);
  return new Promise<boolean>((resolve) => {
    current = { resolve, returnFocus };
    root.hidden = false;
    root.classList.add('is-open');
    document.documentElement.classList.add('has-confirm');
    ok.focus();
  });
}

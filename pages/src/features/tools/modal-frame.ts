// The frame every modal tool shares: its dialog element in the page, a header
// with eyebrow, title and close button (where the tool host adds its own
// buttons), a body, the backdrop, and Escape when the dialog is on top.

import { escapeHtml } from '../../shared/ui/escape';

export interface ToolModalFrame {
  readonly root: HTMLElement;
  readonly header: HTMLElement;
  readonly body: HTMLElement;
  isOpen(): boolean;
  open(): void;
  close(): void;
}

export interface ToolModalOptions {
  /** Id of the dialog element in the page (created at the end of the body when missing). */
  id: string;
  eyebrow: string;
  title: string;
  /** Class set on the page body while the dialog is open. */
  bodyClass: string;
  cardClass?: string;
  onClose?(): void;
  /** Escape first asks the tool: answering true means it was handled inside (an inner editor closed). */
  onEscape?(): boolean;
}

function zIndexOf(element: Element): number {
  const value = typeof getComputedStyle === 'function' ? Number.parseInt(getComputedStyle(element).zIndex, 10) : NaN;
  return Number.isFinite(value) ? value : 0;
}

function isShown(element: HTMLElement): boolean {
  return !element.hidden && element.isConnected && getComputedStyle(element).display !== 'none';
}

/** True when no other shown dialog lies above this one (higher z-index, or later in the page at the same level). */
export function isTopmostDialog(dialog: HTMLElement): boolean {
  if (!isShown(dialog)) return false;
  const all = Array.from(document.querySelectorAll<HTMLElement>('.modal, [role="dialog"], [role="alertdialog"]')).filter((el) => isShown(el) && !el.contains(dialog) && !dialog.contains(el));
  const own = zIndexOf(dialog);
  return all.every((other) => {
    const z = zIndexOf(other);
    if (z !== own) return z < own;
    return !(dialog.compareDocumentPosition(other) & Node.DOCUMENT_POSITION_FOLLOWING);
  });
}

export function createToolModalFrame(options: ToolModalOptions): ToolModalFrame {
  let root = document.getElementById(options.id);
  if (!root) {
    root = document.createElement('div');
    root.id = options.id;
    root.className = 'modal tool-modal';
    root.hidden = true;
    root.setAttribute('role', 'dialog');
    root.setAttribute('aria-modal', 'true');
    document.body.appendChild(root);
  }
  const titleId = `${options.id}Title`;
  root.setAttribute('aria-labelledby', titleId);
  root.innerHTML = `<div class="modal-backdrop tool-modal-backdrop" data-tool-modal-close></div>
    <div class="modal-card tool-modal-card ${escapeHtml(options.cardClass ?? '')}" role="document">
      <header class="modal-head tool-modal-head" data-tool-modal-head>
        <div><span class="modal-eyebrow">${escapeHtml(options.eyebrow)}</span><h2 class="modal-title" id="${escapeHtml(titleId)}">${escapeHtml(options.title)}</h2></div>
        <span class="tool-modal-actions" data-tool-modal-actions></span>
        <button type="button" class="modal-close" data-tool-modal-close aria-label="关闭"><span class="key-cap">B</span>关闭</button>
      </header>
      <div class="tool-modal-body" data-tool-modal-body></div>
    </div>`;
  const element = root;
  const header = element.querySelector<HTMLElement>('[data-tool-modal-head]')!;
  const body = element.querySelector<HTMLElement>('[data-tool-modal-body]')!;
  let returnFocus: HTMLElement | null = null;

  const frame: ToolModalFrame = {
    root: element,
    header,
    body,
    isOpen: () => !element.hidden,
    open() {
      if (element.parentElement !== document.body) document.body.appendChild(element);
      if (element.hidden) returnFocus = document.activeElement as HTMLElement | null;
      element.hidden = false;
      element.classList.add('open');
      document.body.classList.add(options.bodyClass);
    },
    close() {
      if (element.hidden) return;
      element.hidden = true;
      element.classList.remove('open');
      document.body.classList.remove(options.bodyClass);
      options.onClose?.();
      returnFocus?.focus?.();
      returnFocus = null;
    },
  };
  element.addEventListener('click', (event) => {
    if ((event.target as Element).closest('[data-tool-modal-close]')) frame.close();
  });
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented || !frame.isOpen() || !isTopmostDialog(element)) return;
    event.preventDefault();
    if (options.onEscape?.()) return;
    frame.close();
  });
  return frame;
}

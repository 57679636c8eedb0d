// The main window's counting keys: describes the focus and the open dialogs
// for the key filter and runs the board's plus, minus and row operations.

import { counterReadOnly } from './actions';
import { counterKeyAction, type FocusInfo } from './keys';
import {
  counterKeyMinus,
  counterKeyPlus,
  counterKeyRow,
  counterMiniActive,
  counterMiniWindows,
  counterPermutationActive,
} from './panels';

export function describeFocus(el: Element | null): FocusInfo | null {
  if (!el || el === document.body || el === document.documentElement) return null;
  const html = el as HTMLElement;
  const visible = html.isConnected && !html.closest('[hidden]') && (typeof html.getClientRects !== 'function' || html.getClientRects().length > 0 || !html.offsetParent);
  return {
    tag: el.tagName,
    type: el instanceof HTMLInputElement ? el.type : undefined,
    editable: html.isContentEditable || html.getAttribute('contenteditable') === 'true',
    visible,
  };
}

/** An open dialog or drawer: only the page's top-level modal elements are looked at, never the whole page. */
export function dialogOpen(doc: Document = document): boolean {
  if (doc.getElementById('detailDrawer')?.classList.contains('open')) return true;
  for (const el of Array.from(doc.body?.children ?? [])) {
    const html = el as HTMLElement;
    if (html.hidden) continue;
    const role = html.getAttribute('role');
    if (role === 'alertdialog' || (role === 'dialog' && html.getAttribute('aria-modal') === 'true')) return true;
    if (html.classList.contains('modal')) return true;
  }
  return false;
}

function ballPanelShown(doc: Document): boolean {
  const tool = doc.getElementById('counterBallTool');
  const hub = doc.getElementById('counterBallHub');
  return (!!tool && !tool.hidden) || (!!hub && !hub.hidden);
}

export function onCounterKeyDown(event: KeyboardEvent): void {
  if (event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
  const doc = document;
  const panel = counterMiniWindows.get(counterMiniActive.activeKey);
  const action = counterKeyAction(event.key, event.repeat, {
    // Beside the floating ball the card panel counts whatever view the main window was on.
    hasActivePanel: !!panel && !panel.minimized
      && (doc.documentElement.dataset.view === 'counter' || doc.documentElement.classList.contains('counter-ball-keys-live')),
    idle: counterMiniActive.idle,
    focus: describeFocus(doc.activeElement),
    dialogOpen: dialogOpen(doc),
    ballPanelShown: ballPanelShown(doc),
    permutation: counterPermutationActive(),
    readOnly: counterReadOnly(),
  });
  if (!action) return;
  event.preventDefault();
  if (event.key === ' ' || event.key === 'Spacebar') swallowSpaceUp = true;
  if (action.kind === 'plus') counterKeyPlus();
  else if (action.kind === 'minus') counterKeyMinus();
  else counterKeyRow(action.delta);
}

// A focused button is activated by the Space key's release; a Space that
// counted must not press the button as well.
let swallowSpaceUp = false;

export function onCounterKeyUp(event: KeyboardEvent): void {
  if (!swallowSpaceUp || (event.key !== ' ' && event.key !== 'Spacebar')) return;
  swallowSpaceUp = false;
  event.preventDefault();
}

let bound = false;

export function bindCounterKeys(target: Window = window): void {
  if (bound) return;
  bound = true;
  target.addEventListener('keydown', onCounterKeyDown);
  target.addEventListener('keyup', onCounterKeyUp);
}

// Which key press counts on the active panel. Pure: the window handler
// describes the focus and the open dialogs, this module decides.

export type CounterKeyAction =
  | { kind: 'plus' }
  | { kind: 'minus' }
  | { kind: 'row'; delta: 1 | -1 };

/** What holds the focus, as far as counting cares. */
export interface FocusInfo {
  tag: string;
  type?: string;
  editable?: boolean;
  visible?: boolean;
}

export interface KeyContext {
  hasActivePanel: boolean;
  idle: boolean;
  focus: FocusInfo | null;
  dialogOpen: boolean;
  ballPanelShown: boolean;
  permutation: boolean;
  readOnly: boolean;
}

const NON_TEXT_INPUTS = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file', 'image']);

/** A visible text field, select or editable element keeps its keys; a check box or radio does not. */
export function focusKeepsKeys(focus: FocusInfo | null): boolean {
  if (!focus || focus.visible === false) return false;
  const tag = focus.tag.toLowerCase();
  if (focus.editable) return true;
  if (tag === 'textarea' || tag === 'select') return true;
  if (tag === 'input') return !NON_TEXT_INPUTS.has((focus.type ?? 'text').toLowerCase());
  return false;
}

function actionOf(key: string): CounterKeyAction | null {
  switch (key) {
    case ' ':
    case 'Spacebar':
    case 'ArrowRight':
      return { kind: 'plus' };
    case 'ArrowLeft':
      return { kind: 'minus' };
    case 'ArrowUp':
      return { kind: 'row', delta: -1 };
    case 'ArrowDown':
      return { kind: 'row', delta: 1 };
    default:
      return null;
  }
}

/** The action of a key press, or null when the board must leave it alone. */
export function counterKeyAction(key: string, repeat: boolean, ctx: KeyContext): CounterKeyAction | null {
  const action = actionOf(key);
  if (!action) return null;
  if (!ctx.hasActivePanel || ctx.idle || ctx.dialogOpen || ctx.ballPanelShown) return null;
  if (focusKeepsKeys(ctx.focus)) return null;
  if (repeat) {
    const arrowCount = key === 'ArrowRight' || key === 'ArrowLeft';
    if (!arrowCount || ctx.permutation) return null;
  }
  if (action.kind !== 'row' && ctx.readOnly) return null;
  return action;
}

/** The key help list shown where there is no floating ball. */
export const COUNTER_KEY_HELP: readonly [string, string][] = [
  ['Space / →', '当前行 +1'],
  ['←', '当前行 −1'],
  ['↑', '上一行 · 切换焦点'],
  ['↓', '下一行 · 切换焦点'],
];

export const COUNTER_KEY_HELP_STEP_HINT = '双击 ×N 改每次加减的步长';

/** The key help list the floating ball shows. */
export const COUNTER_BALL_KEY_HELP: readonly [string, string][] = [
  ['Space / →', '当前行 +1'],
  ['←', '当前行 −1'],
  ['↑ / ↓', '切换行'],
  ['双击 ×{n}', '改每次加减的步长'],
];

// Full-screen requests are batched: the queued requests are applied in order to the
// state found when the batch runs, and only a change reaches the window.

export type FullscreenRequest = 'toggle' | 'exit';

export function resolveFullscreen(current: boolean, requests: readonly FullscreenRequest[]): boolean {
  return requests.reduce((state, r) => (r === 'toggle' ? !state : false), current);
}

/** Keys that would zoom the page: Ctrl with "=", "+", "-", "_" or "0". */
export function isPageZoomKey(e: { ctrlKey: boolean; metaKey?: boolean; key: string }): boolean {
  return (e.ctrlKey || !!e.metaKey) && ['=', '+', '-', '_', '0'].includes(e.key);
}

export interface EscapeContext {
  /** The key went to a text field. */
  inTextField: boolean;
  splashShown: boolean;
  drawerOpen: boolean;
  modalOpen: boolean;
}

/** Escape leaves full screen unless something else on the page owns the key. */
export function escapeLeavesFullscreen(ctx: EscapeContext): boolean {
  return !ctx.inTextField && !ctx.splashShown && !ctx.drawerOpen && !ctx.modalOpen;
}

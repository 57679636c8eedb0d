// Hiding the login overlay once the gate has let a profile in. The gate fades
// the overlay out (class `is-leaving`, an opacity transition); hiding it at once
// would cut that fade off, so a fading overlay is hidden when its fade ends, or
// after a time-out when no transition end ever arrives (reduced motion, a
// transition that never started).

export const LOGIN_OVERLAY_FADE_WAIT_MS = 600;

export function hideLoginOverlay(
  overlay: HTMLElement | null,
  waitMs: number = LOGIN_OVERLAY_FADE_WAIT_MS,
): void {
  if (!overlay || overlay.hidden) return;
  if (!overlay.classList.contains('is-leaving')) {
    overlay.hidden = true;
    return;
  }
  let done = false;
  const hide = (): void => {
    if (done) return;
    done = true;
    clearTimeout(timer);
    overlay.removeEventListener('transitionend', onEnd);
    overlay.hidden = true;
  };
  const onEnd = (event: Event): void => {
    if (event.target === overlay) hide();
  };
  overlay.addEventListener('transitionend', onEnd);
  const timer = setTimeout(hide, waitMs);
}

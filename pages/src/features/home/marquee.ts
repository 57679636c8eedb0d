// The status line scrolls as a marquee when its text does not fit: the shell
// sets the text, this measures it and sets the distance the animation moves.

let bound = false;

function measure(status: HTMLElement): void {
  const overflow = status.scrollWidth - status.clientWidth;
  const on = overflow > 4;
  status.classList.toggle('is-marquee', on);
  if (on) status.style.setProperty('--marquee-shift', `${-overflow - 16}px`);
  else status.style.removeProperty('--marquee-shift');
}

export function bindStatusMarquee(): void {
  const status = document.getElementById('status');
  if (bound || !status) return;
  bound = true;
  new MutationObserver(() => measure(status)).observe(status, { childList: true, characterData: true, subtree: true });
  window.addEventListener('resize', () => measure(status));
  measure(status);
}

// The read-only bar at the top of the console while a review is pending.
import { escapeHtml } from '../../../shared/ui/escape';
import { BAR_ACTION } from './texts';

const BAR_ID = 'reviewBar';

/** Shows the bar with `text`, or removes it for null. `open` goes to the review in the settings. */
export function renderReviewBar(text: string | null, open: () => void): void {
  let bar = document.getElementById(BAR_ID);
  if (text === null) {
    bar?.remove();
    document.documentElement.removeAttribute('data-review-locked');
    return;
  }
  document.documentElement.setAttribute('data-review-locked', 'true');
  if (!bar) {
    bar = document.createElement('div');
    bar.id = BAR_ID;
    bar.className = 'review-bar';
    bar.setAttribute('role', 'status');
    bar.setAttribute('data-review-bar', '');
    document.body.appendChild(bar);
    bar.addEventListener('click', (event) => {
      if ((event.target as HTMLElement).closest('[data-review-open]')) open();
    });
  }
  bar.innerHTML = `<span class="review-bar-icon" aria-hidden="true">!</span><span class="review-bar-text">${escapeHtml(text)}</span>`
    + `<button type="button" class="btn review-bar-action" data-review-open>${escapeHtml(BAR_ACTION)}</button>`;
}

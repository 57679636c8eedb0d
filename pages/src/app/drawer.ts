// The detail drawer's frame: open with content, close by ×, ">> 收起", the backdrop or Escape.
import { closeDetailDrawer, isDrawerOpen } from './views';

export function openDetailDrawer(content: Node | string, extraClass?: string): HTMLElement | null {
  const drawer = document.getElementById('detailDrawer');
  const body = document.getElementById('detailContent');
  if (!drawer || !body) return null;
  if (typeof content === 'string') body.innerHTML = content;
  else body.replaceChildren(content);
  drawer.classList.add('open');
  if (extraClass) drawer.classList.add(extraClass);
  drawer.setAttribute('aria-hidden', 'false');
  const backdrop = document.getElementById('drawerBackdrop');
  if (backdrop) backdrop.hidden = false;
  body.scrollTop = 0;
  return body;
}

let bound = false;
export function bindDetailDrawer(): void {
  if (bound) return;
  bound = true;
  for (const id of ['closeDrawer', 'drawerBackButton', 'drawerBackdrop']) {
    document.getElementById(id)?.addEventListener('click', () => closeDetailDrawer());
  }
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented || !isDrawerOpen()) return;
    if (Array.from(document.querySelectorAll<HTMLElement>('.modal')).some((m) => !m.hidden)) return;
    event.preventDefault();
    closeDetailDrawer();
  });
}

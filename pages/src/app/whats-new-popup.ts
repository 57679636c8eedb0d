// The release-notes popup itself, loaded when there are notes to show.
import { WHATS_NEW_SEEN_STORAGE_KEY, writeGlobal } from '../shared/storage';
import { escapeHtml } from '../shared/ui/escape';
import { WHATS_NEW_SEEN_EVENT } from './whats-new';

/** A small, escaped markdown: headings, bullet lists, bold and paragraphs. */
export function renderNotesMarkdown(markdown: string): string {
  const out: string[] = [];
  let list = false;
  const inline = (text: string) => escapeHtml(text).replace(/\*\*(.+?)\*\*/g, '<strong>$1</strong>');
  for (const raw of String(markdown ?? '').split(/\r?\n/)) {
    const line = raw.trim();
    const bullet = /^[-*]\s+(.*)$/.exec(line);
    if (bullet) {
      if (!list) out.push('<ul>');
      list = true;
      out.push(`<li>${inline(bullet[1])}</li>`);
      continue;
    }
    if (list) out.push('</ul>');
    list = false;
    const heading = /^(#{1,3})\s+(.*)$/.exec(line);
    if (heading) out.push(`<h${heading[1].length + 2}>${inline(heading[2])}</h${heading[1].length + 2}>`);
    else if (line) out.push(`<p>${inline(line)}</p>`);
  }
  if (list) out.push('</ul>');
  return out.join('');
}

export function showReleaseNotes(version: string, markdown: string): void {
  const popup = document.createElement('div');
  popup.className = 'modal whats-new';
  popup.setAttribute('role', 'dialog');
  popup.setAttribute('aria-modal', 'true');
  popup.innerHTML = `
    <div class="modal-card whats-new-card">
      <header class="modal-head"><div><span class="modal-eyebrow">WHAT'S NEW</span><h2 class="modal-title">更新公告 · v${escapeHtml(version)}</h2></div>
        <button type="button" class="modal-close" data-close aria-label="关闭">×</button></header>
      <div class="whats-new-body">${renderNotesMarkdown(markdown)}</div>
      <footer class="confirm-actions"><button type="button" class="btn btn-primary" data-close>知道了</button></footer>
    </div>`;
  const close = () => {
    popup.remove();
    document.removeEventListener('keydown', onKey, true);
    try {
      writeGlobal(WHATS_NEW_SEEN_STORAGE_KEY, version);
    } catch (error) {
      console.warn('[whats-new] 无法记住已读的版本', error);
    }
    window.dispatchEvent(new CustomEvent(WHATS_NEW_SEEN_EVENT, { detail: { version } }));
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    close();
  };
  popup.addEventListener('click', (event) => {
    if ((event.target as HTMLElement).closest('[data-close]')) close();
  });
  document.addEventListener('keydown', onKey, true);
  document.body.appendChild(popup);
  popup.querySelector<HTMLElement>('.btn-primary')?.focus();
}


// Escaping for every value that becomes markup. Text and attribute values both
// escape all five HTML characters, so one helper is safe in either position.

const HTML_ESCAPES: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

function asText(value: unknown): string {
  if (value === null || value === undefined) return '';
  return typeof value === 'string' ? value : String(value);
}

/** Text content: & < > " ' escaped. */
export function escapeHtml(text: unknown): string {
  return asText(text).replace(/[&<>"']/g, (ch) => HTML_ESCAPES[ch]);
}

/** Attribute value (always quoted by the caller): the same five characters. */
export function escapeAttr(text: unknown): string {
  return escapeHtml(text);
}

/** Multi-line text: escaped, with each line break turned into <br>. */
export function escapeHtmlLines(text: unknown): string {
  return escapeHtml(text).replace(/\r\n|\r|\n/g, '<br>');
}

/** Species number padded to three digits ("25" → "025"; 1000 and up unchanged). */
export function padSpeciesNumber(value: number | string): string {
  const n = Math.trunc(Number(value));
  if (!Number.isFinite(n) || n < 0) return '000';
  return String(n).padStart(3, '0');
}

/** "mr-mime" → "Mr Mime". */
export function titleCaseSlug(slug: string): string {
  return String(slug ?? '')
    .split('-')
    .filter(Boolean)
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1))
    .join(' ');
}

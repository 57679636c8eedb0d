// One short line beside a field that says what the field removed from, or
// changed in, what was typed (a name cut to its length, characters a field
// cannot hold, a number brought into its range). Empty text hides the line.

export const FIELD_NOTE_CLASS = 'field-note';

/** The markup of a note line, for fields drawn as markup (shown by `showFieldNote`). */
export const FIELD_NOTE_HTML = `<small class="${FIELD_NOTE_CLASS}" role="status" hidden></small>`;

/** The note line right after a field; made and placed there when the markup has none. */
export function fieldNoteOf(field: HTMLElement): HTMLElement {
  const next = field.nextElementSibling;
  if (next instanceof HTMLElement && next.classList.contains(FIELD_NOTE_CLASS)) return next;
  const note = document.createElement('small');
  note.className = FIELD_NOTE_CLASS;
  note.setAttribute('role', 'status');
  note.hidden = true;
  field.insertAdjacentElement('afterend', note);
  return note;
}

/** Shows `text` in the field's note line, or hides the line when it is empty. */
export function showFieldNote(field: HTMLElement, text: string): void {
  const next = field.nextElementSibling;
  const existing = next instanceof HTMLElement && next.classList.contains(FIELD_NOTE_CLASS);
  if (!text && !existing) return;
  const note = fieldNoteOf(field);
  note.textContent = text;
  note.hidden = !text;
}

/** Text cut to at most `max` characters (code points, so no pair is split). */
export function cutToLength(text: string, max: number): string {
  const chars = Array.from(text);
  return chars.length > max ? chars.slice(0, max).join('') : text;
}

/** "{what}最多 {max} {unit}，多出的已去掉". */
export function lengthCutNote(what: string, max: number, unit = '个字'): string {
  return `${what}最多 ${max} ${unit}，多出的已去掉`;
}

/**
 * A text field limited to `max` characters: cuts the field's value (not while
 * an input method is composing) and says so in its note line. Answers the kept
 * text.
 */
export function limitFieldLength(field: HTMLInputElement | HTMLTextAreaElement, max: number, note: string, composing = false): string {
  if (composing) return field.value;
  const kept = cutToLength(field.value, max);
  if (kept !== field.value) {
    field.value = kept;
    showFieldNote(field, note);
  } else if (Array.from(kept).length < max) {
    showFieldNote(field, '');
  }
  return kept;
}

/**
 * A whole-number field: the digits of the typed text brought into min–max, and
 * the line that says what changed ('' when the text was kept as typed).
 */
export function wholeNumberInput(typed: string, min: number, max: number, what: string, unit = ''): { value: string; note: string } {
  const trimmed = typed.trim();
  if (!trimmed) return { value: '', note: '' };
  const digits = trimmed.replace(/\D/g, '');
  if (!digits) return { value: '', note: `${what}只能填数字，其他字符已去掉` };
  // A negative number is not turned positive by dropping its sign: it goes to the lowest value.
  if (/^-\s*\d/.test(trimmed) && Number(digits) > 0) return { value: String(min), note: `${what}不能是负数，已改成 ${min}${unit}` };
  const n = Number(digits);
  const clamped = Math.max(min, Math.min(max, n));
  const value = String(clamped);
  if (clamped !== n) return { value, note: `${what}只能是 ${min}–${max}${unit}，已改成 ${value}${unit}` };
  if (digits !== trimmed) return { value, note: `${what}只能填数字，其他字符已去掉` };
  return { value, note: '' };
}

// One settings row of segmented choices.
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';

export interface ChoiceRowOptions {
  id: string;
  label: string;
  choices: readonly { value: string; label: string }[];
  current: string;
  hint?: string;
  onChoose(value: string): boolean | void;
}

export function renderChoiceRow(options: ChoiceRowOptions): HTMLElement {
  const row = document.createElement('div');
  row.className = 'settings-row';
  row.dataset.settingsRow = options.id;
  row.innerHTML = `
    <div class="settings-row-label">${escapeHtml(options.label)}</div>
    <div class="segmented" role="radiogroup" aria-label="${escapeAttr(options.label)}">
      ${options.choices.map((choice) => `<button type="button" class="segmented-option" role="radio" data-value="${escapeAttr(choice.value)}">${escapeHtml(choice.label)}</button>`).join('')}
    </div>
    ${options.hint ? `<p class="settings-hint">${escapeHtml(options.hint)}</p>` : ''}`;
  const mark = (value: string) => {
    row.querySelectorAll<HTMLElement>('.segmented-option').forEach((button) => {
      const on = button.dataset.value === value;
      button.classList.toggle('active', on);
      button.setAttribute('aria-checked', on ? 'true' : 'false');
    });
  };
  mark(options.current);
  row.addEventListener('click', (event) => {
    const button = (event.target as HTMLElement).closest<HTMLElement>('.segmented-option');
    if (!button || button.dataset.value === undefined) return;
    if (options.onChoose(button.dataset.value) !== false) mark(button.dataset.value);
  });
  return row;
}

// Templates in edit mode: the labels of a card's free rows saved per game and
// mode, applied over a card that has no counts yet.

import {
  counterBuiltinRows,
  counterMiniGameLabel,
  counterModeLabel,
  isBuiltinCounterRow,
  isNoteRow,
  type CounterCard,
  type CounterRow,
} from '../counter';

export const TEMPLATE_LABELS_MAX = 32;
export const TEMPLATE_NONE_TITLE = '还没有保存过自定义模板；先在编辑模式里点「保存当前自定义模板」';
export const TEMPLATE_HAS_COUNTS_TITLE = '这张卡已经有计数了；模板会整表覆盖，请先「重置」再套用';

export function templateLabelsOf(card: CounterCard, version: string, mode: string): string[] {
  return card.rows
    .filter((r) => !isNoteRow(r) && !isBuiltinCounterRow(version, mode, r.id))
    .map((r) => (r as { label: string }).label.trim())
    .filter(Boolean)
    .slice(0, TEMPLATE_LABELS_MAX);
}

/** The flash shown for 1.4 seconds after saving. */
export function templateSavedFlash(count: number): string {
  return count > 0 ? `已保存 · ${count} 行` : '已清空模板';
}

export function saveTemplateTitle(version: string, mode: string): string {
  return `只对之后新建的「${counterMiniGameLabel(version)} · ${counterModeLabel(mode, version)}」计数卡生效`;
}

export function applyTemplateState(card: CounterCard, template: readonly string[]): { disabled: boolean; title: string } {
  if (!template.length) return { disabled: true, title: TEMPLATE_NONE_TITLE };
  if (card.rows.some((r) => !isNoteRow(r) && r.count > 0)) return { disabled: true, title: TEMPLATE_HAS_COUNTS_TITLE };
  return { disabled: false, title: `用已保存的模板覆盖当前行（${template.length} 个自定义行），计数全部归零` };
}

/** The built-in rows plus one zeroed row per label; null when refused. */
export function appliedTemplate(card: CounterCard, version: string, mode: string, template: readonly string[], now: number): CounterCard | null {
  if (applyTemplateState(card, template).disabled) return null;
  const rows: CounterRow[] = counterBuiltinRows(version, mode);
  const used = new Set(rows.map((r) => r.id));
  template.forEach((label, index) => {
    let n = 0;
    let id = `c-tpl-${now.toString(36)}-${index}-${n}`;
    while (used.has(id)) id = `c-tpl-${now.toString(36)}-${index}-${(n += 1)}`;
    used.add(id);
    rows.push({ id, label, count: 0, step: 1 });
  });
  return { ...card, rows };
}

// The "记录 · 加入编辑卡" dialog's rules: the record slots of a finished hunt,
// the edit cards already made for them, the prepared edit-card drafts and the
// card's record fields after the cards were created.

import {
  COUNTER_ROW_MARK,
  COUNTER_ROW_SHINY,
  counterBuiltinRowDefs,
  counterModeAllowsAlpha,
  counterModeLabel,
  counterPrimaryRow,
  isNoteRow,
  type CounterCard,
} from '../counter';
import type { CardDraft } from '../custom-cards/store';
import { goalDurationMinutes } from './format';

export type RecordSection = 'goal' | 'got' | 'none';

export const RECORD_SECTION_LABELS: Record<RecordSection, string> = {
  goal: '目标证章 · 已完成',
  got: '已获得证章',
  none: '不带证章',
};

export const SLOT_MADE_TITLE = '已经加成编辑卡了；把那张编辑卡删掉才能重新添加';

const SIZE_MARKS = ['大个子之证', '小不点之证'];
const ALPHA_MARK = '头目之证';

export interface RecordSlot {
  key: string;
  section: RecordSection;
  pick: string;
  index: number;
  size: string;
  innate: string;
}

export function isSizeMark(name: string): boolean {
  return SIZE_MARKS.includes(name);
}

/** Whether a mark may be carried by an edit card of this game. */
export function recordMarkQualifies(version: string, mark: string): boolean {
  if (version === 'pla' || version === 'za') return mark === ALPHA_MARK || isSizeMark(mark);
  if (version === 'swsh') return !isSizeMark(mark) && !['头目之证', '宝主之证', '命运之证'].includes(mark);
  if (version === 'sv') return !['上钩之证', '咖喱之证', '干燥之证', '头目之证'].includes(mark);
  return false;
}

function markPick(mark: string): string {
  return `mark:${mark}`;
}

function comboPick(size: string, innate: string): string {
  return `combo:${size}::${innate}`;
}

function slotOf(section: RecordSection, pick: string, index: number): RecordSlot {
  let size = '';
  let innate = '';
  if (pick.startsWith('mark:')) {
    const mark = pick.slice(5);
    if (isSizeMark(mark)) size = mark;
    else innate = mark;
  } else if (pick.startsWith('combo:')) {
    [size, innate] = pick.slice(6).split('::');
  }
  return { key: `${section}:${pick}#${index}`, section, pick, index, size, innate };
}

function hasMarkRow(card: CounterCard, version: string, mode: string): boolean {
  return counterBuiltinRowDefs(version, mode).some((r) => r.id === COUNTER_ROW_MARK) || card.rows.some((r) => r.id === COUNTER_ROW_MARK);
}

/** The slots of the three sections, in order. */
export function recordSlots(card: CounterCard, version: string, mode: string): RecordSlot[] {
  const out: RecordSlot[] = [];
  const goal = card.goal ?? {};
  const goalTaken = new Map<string, number>();
  for (const [mark, wanted] of Object.entries(goal.markCounts ?? {})) {
    if (!goal.markDone?.[mark] || !recordMarkQualifies(version, mark)) continue;
    const pick = markPick(mark);
    goalTaken.set(pick, wanted);
    for (let i = 0; i < wanted; i += 1) out.push(slotOf('goal', pick, i));
  }
  for (const combo of goal.markCombos ?? []) {
    if (!goal.comboDone?.[`${combo.size}::${combo.innate}`]) continue;
    if (!recordMarkQualifies(version, combo.size) || !recordMarkQualifies(version, combo.innate)) continue;
    const pick = comboPick(combo.size, combo.innate);
    goalTaken.set(pick, combo.count);
    for (let i = 0; i < combo.count; i += 1) out.push(slotOf('goal', pick, i));
  }
  if (hasMarkRow(card, version, mode)) {
    const got: [string, number][] = [
      ...Object.entries(card.markCounts ?? {}).filter(([m]) => recordMarkQualifies(version, m)).map(([m, n]) => [markPick(m), n] as [string, number]),
      ...(card.markCombos ?? [])
        .filter((c) => recordMarkQualifies(version, c.size) && recordMarkQualifies(version, c.innate))
        .map((c) => [comboPick(c.size, c.innate), c.count] as [string, number]),
    ];
    for (const [pick, count] of got) {
      const beyond = count - (goalTaken.get(pick) ?? 0);
      for (let i = 0; i < beyond; i += 1) out.push(slotOf('got', pick, i));
    }
  }
  let highest = -1;
  for (const key of Object.keys(card.cardSlots ?? {})) {
    const m = /^none:none#(\d+)$/.exec(key);
    if (m) highest = Math.max(highest, Number(m[1]));
  }
  for (let i = 0; i <= highest + 1; i += 1) out.push(slotOf('none', 'none', i));
  return out;
}

export interface LinkedEditCard {
  id: string;
  sizeMark: string;
  innateMark: string;
}

function cardMarks(card: LinkedEditCard): { size: string; innate: string } {
  const strip = (text: string) =>
    text.split('+').map((s) => s.trim()).filter((s) => s && s !== ALPHA_MARK).join('+');
  return { size: strip(card.sizeMark ?? ''), innate: strip(card.innateMark ?? '') };
}

/**
 * Slot key → edit-card id for every slot already made: the card's own
 * cardSlots (when the edit card still exists), then the linked edit cards in
 * no slot matched to free slots by their size and innate marks.
 */
export function madeSlots(card: CounterCard, slots: readonly RecordSlot[], linked: readonly LinkedEditCard[]): Map<string, string> {
  const existing = new Set(linked.map((c) => c.id));
  const made = new Map<string, string>();
  const slotKeys = new Set(slots.map((s) => s.key));
  const taken = new Set<string>();
  for (const [key, id] of Object.entries(card.cardSlots ?? {})) {
    if (!existing.has(id) || !slotKeys.has(key)) continue;
    made.set(key, id);
    taken.add(id);
  }
  for (const edit of linked) {
    if (taken.has(edit.id)) continue;
    const marks = cardMarks(edit);
    const free = slots.find((s) => !made.has(s.key) && s.size === marks.size && s.innate === marks.innate);
    if (!free) continue;
    made.set(free.key, edit.id);
    taken.add(edit.id);
  }
  return made;
}

/** The first free slot of each done goal pick starts selected. */
export function initialSelection(slots: readonly RecordSlot[], made: ReadonlyMap<string, string>): Set<string> {
  const chosen = new Set<string>();
  const seen = new Set<string>();
  for (const slot of slots) {
    if (slot.section !== 'goal' || seen.has(slot.pick) || made.has(slot.key)) continue;
    seen.add(slot.pick);
    chosen.add(slot.key);
  }
  return chosen;
}

export interface RecordGroup {
  section: RecordSection;
  pick: string;
  label: string;
  slots: RecordSlot[];
}

export function pickLabel(pick: string): string {
  if (pick === 'none') return '不带证章';
  if (pick.startsWith('mark:')) return pick.slice(5);
  return pick.slice(6).replace('::', ' + ');
}

export function recordGroups(slots: readonly RecordSlot[]): RecordGroup[] {
  const groups: RecordGroup[] = [];
  for (const slot of slots) {
    const last = groups.find((g) => g.section === slot.section && g.pick === slot.pick);
    if (last) last.slots.push(slot);
    else groups.push({ section: slot.section, pick: slot.pick, label: pickLabel(slot.pick), slots: [slot] });
  }
  return groups;
}

export function recordMainButton(selected: number): string {
  if (selected <= 0) return '添加';
  return selected === 1 ? '添加并编辑' : `批量添加 ${selected} 只`;
}

export function batchAddedToast(added: number, incomplete: number): string {
  return `已添加 ${added} 张编辑卡` + (incomplete > 0 ? `，其中 ${incomplete} 张未补齐（虚化显示，补齐前不计入统计）` : '');
}

export interface DraftContext {
  version: string;
  mode: string;
  pokemonId: number;
  /** The works of the game that have trainer IDs registered. */
  worksWithIds: readonly string[];
  /** The sub-dex the hunt implies: the card's own when the editor offers it, else the species' default dex of the game. */
  subDex: string;
  /** The default trainer ID of each work that has one. */
  defaultSaveIds?: Readonly<Record<string, string>>;
}

function huntIsShiny(card: CounterCard, version: string, mode: string): boolean {
  if (card.imageMode) return card.imageMode === 'shiny' || card.imageMode === 'home_shiny';
  const shinyRow = card.rows.find((r) => r.id === COUNTER_ROW_SHINY && !isNoteRow(r));
  if (!counterBuiltinRowDefs(version, mode).some((r) => r.id === COUNTER_ROW_SHINY) && !shinyRow) return true;
  return !!shinyRow && !isNoteRow(shinyRow) && shinyRow.count > 0;
}

/** "{mode}，{row label} {count}，{minutes} 分钟" with the parts that have a value. */
export function huntNote(card: CounterCard, version: string, mode: string): string {
  const parts = [counterModeLabel(mode, version)];
  const row = counterPrimaryRow(card);
  const count = card.goal?.doneCount ?? row?.count ?? 0;
  if (row && count > 0) parts.push(`${row.label} ${count}`);
  const minutes = card.goal?.doneDurationMin ?? goalDurationMinutes(card.goal);
  if (minutes > 0) parts.push(`${minutes} 分钟`);
  return parts.join('，');
}

/** The prepared edit card of one slot. */
export function recordDraft(card: CounterCard, slot: RecordSlot, ctx: DraftContext): Partial<CardDraft> {
  const draft: Partial<CardDraft> = {
    pokemonId: ctx.pokemonId,
    obtainedDateMode: 'custom',
    note: huntNote(card, ctx.version, ctx.mode),
    ribbons: [],
  };
  if (ctx.worksWithIds.length === 1) {
    draft.work = ctx.worksWithIds[0];
    const saveId = ctx.defaultSaveIds?.[draft.work];
    if (saveId) draft.gameId = saveId;
  }
  const shiny = huntIsShiny(card, ctx.version, ctx.mode);
  if (shiny) draft.shiny = 'shiny';
  // The form the hunt shows is the one the card should start with.
  if (card.formIndex && card.formIndex > 0) draft.iconKey = `${card.formIndex}:${shiny ? 'shiny' : 'default'}`;
  let size = slot.size;
  let innate = slot.innate;
  if (card.alpha && counterModeAllowsAlpha(ctx.version, ctx.mode) && (ctx.version === 'pla' || ctx.version === 'za')) {
    size = '大个子之证';
    innate = ALPHA_MARK;
  }
  if (size) draft.sizeMark = size;
  if (innate) draft.innateMark = innate;
  if (ctx.subDex) draft.regionalPokedex = ctx.subDex;
  if (card.outbreakActivity) draft.outbreakActivity = card.outbreakActivity;
  return draft;
}

/** The card after edit cards were made for some slots. */
export function recordedCard(
  card: CounterCard,
  made: readonly { slot: RecordSlot; cardId: string }[],
  recording: boolean,
  now: number,
): CounterCard {
  const generatedCards = { ...(card.generatedCards ?? {}) };
  const cardSlots = { ...(card.cardSlots ?? {}) };
  for (const { slot, cardId } of made) {
    generatedCards[slot.pick] = Math.min(999, (generatedCards[slot.pick] ?? 0) + 1);
    cardSlots[slot.key] = cardId;
  }
  const next: CounterCard = { ...card, generatedCards, cardSlots };
  if (recording && card.goal?.done) next.goal = { ...card.goal, recorded: true, recordedAt: now };
  return next;
}

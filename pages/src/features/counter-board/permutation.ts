// The permutation tracker of the Legends: Arceus "大大大量出现" panels: rows of
// group sizes built by the user, ticked label by label in table order. The
// card's count row always equals the ticks over all rows. Pure steps on
// copies; the tracker state (row being built, cursor, history) is per panel.

import {
  COUNTER_MMO_COMBOS_MAX,
  COUNTER_ROW_COUNT,
  MMO_PERMUTATION_TABLE,
  isNoteRow,
  type CounterCard,
  type CounterMmoCombo,
} from '../counter';

export const PERMUTATION_HISTORY_MAX = 200;
export const PERMUTATION_TAIL_MAX = 4;
export const PERMUTATION_WAVES = [8, 9, 10] as const;
export const PERMUTATION_SECOND_WAVES = [6, 7, 8] as const;
export const PERMUTATION_NEEDS_WAVES = '先选「第一波宝可梦数」和「第二波头目数」，再拼排列组合。';
export const PERMUTATION_EMPTY = '还没有排列组合';

export interface PermutationBuild {
  tail: number;
  front: number[];
}

export interface PermutationTick {
  comboId: string;
  label: string;
}

export interface PermutationTracker {
  building: PermutationBuild | null;
  cursorId: string;
  history: PermutationTick[];
}

export function newPermutationTracker(): PermutationTracker {
  return { building: null, cursorId: '', history: [] };
}

export function permutationLabels(tail: number): readonly string[] {
  return MMO_PERMUTATION_TABLE[tail] ?? MMO_PERMUTATION_TABLE[0];
}

export function comboFull(combo: CounterMmoCombo): boolean {
  return combo.done.length >= permutationLabels(combo.tail).length;
}

export function comboText(combo: Pick<CounterMmoCombo, 'front' | 'tail'>): string {
  const sizes = combo.front.length ? combo.front.join('-') : '—';
  return combo.tail > 1 ? `${sizes} ＋ 距离法${combo.tail}只` : sizes;
}

export function permutationTicks(card: CounterCard): number {
  return (card.mmoCombos ?? []).reduce((sum, c) => sum + c.done.length, 0);
}

export function wavesChosen(card: CounterCard): boolean {
  return card.mmoWave !== undefined && card.mmoWave2 !== undefined;
}

// ---- building a row ----

function frontTarget(wave: number, build: PermutationBuild): number {
  return wave - build.tail;
}

function frontSum(build: PermutationBuild): number {
  return build.front.reduce((a, b) => a + b, 0);
}

export function sizeAllowed(wave: number, build: PermutationBuild, size: number): boolean {
  return size >= 1 && size <= 4 && size <= frontTarget(wave, build) - frontSum(build);
}

export function frontComplete(wave: number, build: PermutationBuild): boolean {
  return build.front.length > 0 && frontSum(build) === frontTarget(wave, build);
}

function sameFront(a: readonly number[], b: readonly number[]): boolean {
  return a.length === b.length && a.every((n, i) => n === b[i]);
}

/** "确定": a complete front no other row has with the same tail, below the row limit. */
export function canConfirmBuild(card: CounterCard, build: PermutationBuild | null): boolean {
  if (!build || card.mmoWave === undefined) return false;
  if ((card.mmoCombos ?? []).length >= COUNTER_MMO_COMBOS_MAX) return false;
  if (!frontComplete(card.mmoWave, build)) return false;
  return !(card.mmoCombos ?? []).some((c) => c.tail === build.tail && sameFront(c.front, build.front));
}

export function setBuildTail(wave: number, build: PermutationBuild, tail: number): PermutationBuild {
  const clean = Math.max(0, Math.min(PERMUTATION_TAIL_MAX, Math.floor(tail)));
  const next: PermutationBuild = { tail: clean, front: [] };
  for (const size of build.front) if (sizeAllowed(wave, next, size)) next.front.push(size);
  return next;
}

export function addBuildSize(wave: number, build: PermutationBuild, size: number): PermutationBuild {
  return sizeAllowed(wave, build, size) ? { tail: build.tail, front: [...build.front, size] } : build;
}

export function backspaceBuild(build: PermutationBuild): PermutationBuild {
  return { tail: build.tail, front: build.front.slice(0, -1) };
}

/** The count row set to the ticks over all rows. */
export function withTickCount(card: CounterCard): CounterCard {
  const total = permutationTicks(card);
  return {
    ...card,
    rows: card.rows.map((r) => (!isNoteRow(r) && r.id === COUNTER_ROW_COUNT ? { ...r, count: total } : r)),
  };
}

function withCombos(card: CounterCard, combos: CounterMmoCombo[]): CounterCard {
  return withTickCount({ ...card, mmoCombos: combos });
}

export function confirmBuild(card: CounterCard, build: PermutationBuild, id: string): CounterCard | null {
  if (!canConfirmBuild(card, build)) return null;
  return withCombos(card, [...(card.mmoCombos ?? []).map(copyCombo), { id, tail: build.tail, front: [...build.front], done: [] }]);
}

export function setWaves(card: CounterCard, wave: number | undefined, wave2: number | undefined): CounterCard {
  if ((card.mmoCombos ?? []).length) return card;
  const next = { ...card };
  if (wave !== undefined && (PERMUTATION_WAVES as readonly number[]).includes(wave)) next.mmoWave = wave as 8 | 9 | 10;
  if (wave2 !== undefined && (PERMUTATION_SECOND_WAVES as readonly number[]).includes(wave2)) next.mmoWave2 = wave2 as 6 | 7 | 8;
  return next;
}

// ---- ticking ----

function copyCombo(c: CounterMmoCombo): CounterMmoCombo {
  const out: CounterMmoCombo = { id: c.id, tail: c.tail, front: [...c.front], done: [...c.done] };
  if (c.folded) out.folded = true;
  return out;
}

/** The remembered row, else the first unfinished row, else the last. */
export function cursorCombo(card: CounterCard, tracker: PermutationTracker): CounterMmoCombo | null {
  const combos = card.mmoCombos ?? [];
  if (!combos.length) return null;
  return combos.find((c) => c.id === tracker.cursorId) ?? combos.find((c) => !comboFull(c)) ?? combos[combos.length - 1];
}

export function nextLabel(combo: CounterMmoCombo): string | null {
  return permutationLabels(combo.tail).find((l) => !combo.done.includes(l)) ?? null;
}

export function allRowsFull(card: CounterCard): boolean {
  const combos = card.mmoCombos ?? [];
  return combos.length > 0 && combos.every(comboFull);
}

function inTableOrder(tail: number, labels: Iterable<string>): string[] {
  const set = new Set(labels);
  return permutationLabels(tail).filter((l) => set.has(l));
}

export interface TrackerStep {
  card: CounterCard;
  tracker: PermutationTracker;
}

function pushHistory(history: PermutationTick[], tick: PermutationTick): PermutationTick[] {
  const next = [...history, tick];
  return next.length > PERMUTATION_HISTORY_MAX ? next.slice(next.length - PERMUTATION_HISTORY_MAX) : next;
}

/** Moves on to the next unfinished row after index, wrapping; stays when none. */
function nextUnfinishedAfter(combos: readonly CounterMmoCombo[], index: number): string {
  for (let step = 1; step <= combos.length; step += 1) {
    const c = combos[(index + step) % combos.length];
    if (!comboFull(c)) return c.id;
  }
  return combos[index]?.id ?? '';
}

/** Space: sets the cursor row's first unticked label; a full row folds and the cursor moves on. */
export function tickPermutation(card: CounterCard, tracker: PermutationTracker): TrackerStep | null {
  const cursor = cursorCombo(card, tracker);
  if (!cursor) return null;
  const label = nextLabel(cursor);
  if (!label) return null;
  return setLabel(card, tracker, cursor.id, label, true);
}

function setLabel(card: CounterCard, tracker: PermutationTracker, comboId: string, label: string, on: boolean): TrackerStep | null {
  const combos = (card.mmoCombos ?? []).map(copyCombo);
  const index = combos.findIndex((c) => c.id === comboId);
  if (index < 0) return null;
  const combo = combos[index];
  if (!permutationLabels(combo.tail).includes(label)) return null;
  const has = combo.done.includes(label);
  if (has === on) return null;
  combo.done = on ? inTableOrder(combo.tail, [...combo.done, label]) : combo.done.filter((l) => l !== label);
  let cursorId = tracker.cursorId || combo.id;
  let history = tracker.history;
  if (on) {
    history = pushHistory(history, { comboId, label });
    if (comboFull(combo)) {
      combo.folded = true;
      cursorId = nextUnfinishedAfter(combos, index);
    } else {
      cursorId = combo.id;
    }
  } else {
    delete combo.folded;
    cursorId = combo.id;
  }
  return { card: withCombos(card, combos), tracker: { ...tracker, cursorId, history } };
}

/** Clicking a label toggles it. */
export function togglePermutationLabel(card: CounterCard, tracker: PermutationTracker, comboId: string, label: string): TrackerStep | null {
  const combo = (card.mmoCombos ?? []).find((c) => c.id === comboId);
  if (!combo) return null;
  return setLabel(card, tracker, comboId, label, !combo.done.includes(label));
}

/** ←: takes off the newest history tick still set, else the cursor row's last done label. */
export function undoPermutation(card: CounterCard, tracker: PermutationTracker): TrackerStep | null {
  const combos = card.mmoCombos ?? [];
  const history = [...tracker.history];
  while (history.length) {
    const tick = history.pop() as PermutationTick;
    const combo = combos.find((c) => c.id === tick.comboId);
    if (combo && combo.done.includes(tick.label)) {
      const step = setLabel(card, { ...tracker, history }, tick.comboId, tick.label, false);
      if (step) return step;
    }
  }
  const cursor = cursorCombo(card, tracker);
  const last = cursor?.done[cursor.done.length - 1];
  if (!cursor || !last) return null;
  return setLabel(card, { ...tracker, history: [] }, cursor.id, last, false);
}

/** ↑/↓: moves the cursor row, wrapping. */
export function moveCursor(card: CounterCard, tracker: PermutationTracker, delta: 1 | -1): PermutationTracker {
  const combos = card.mmoCombos ?? [];
  const cursor = cursorCombo(card, tracker);
  if (!cursor) return tracker;
  const index = combos.indexOf(cursor);
  const next = combos[(index + delta + combos.length) % combos.length];
  return { ...tracker, cursorId: next.id };
}

export function deleteCombo(card: CounterCard, tracker: PermutationTracker, comboId: string): TrackerStep | null {
  const combos = card.mmoCombos ?? [];
  if (!combos.some((c) => c.id === comboId)) return null;
  return {
    card: withCombos(card, combos.filter((c) => c.id !== comboId).map(copyCombo)),
    tracker: {
      ...tracker,
      cursorId: tracker.cursorId === comboId ? '' : tracker.cursorId,
      history: tracker.history.filter((t) => t.comboId !== comboId),
    },
  };
}

/** The quick bar: the cursor row, its next label and the position. */
export function quickBarText(card: CounterCard, tracker: PermutationTracker): { row: string; next: string; position: string } | null {
  const combos = card.mmoCombos ?? [];
  const cursor = cursorCombo(card, tracker);
  if (!cursor) return null;
  const label = nextLabel(cursor);
  return {
    row: comboText(cursor),
    next: label ? `下一个 ${label}` : '这行已勾满',
    position: `${cursor.done.length}/${permutationLabels(cursor.tail).length} · 第${combos.indexOf(cursor) + 1}/${combos.length}行`,
  };
}

export function deleteComboMessage(combo: CounterMmoCombo): string {
  return `确定删除「${comboText(combo)}」这一行吗？\n已打的 ${combo.done.length} 个勾会一起删掉。`;
}

// The trainer card's values: the partner team (six slots of edit-card ids read
// normalised, adding, placing with swaps, removing), which title may be worn,
// and the default main version. Pure; `home-store.ts` stores them.

import { normalizeWork, type EditCard } from '../../shared/rules';
import { timeOf } from '../custom-cards/binder/facts';

export const TEAM_SIZE = 6;

export type PartnerCardState = 'ok' | 'missing' | 'incomplete';
export type Team = string[];

/** Six slots; a slot whose card is missing or incomplete, or repeats an earlier slot, reads as empty. */
export function normaliseTeam(raw: unknown, state: (id: string) => PartnerCardState): Team {
  const list = Array.isArray(raw) ? raw : [];
  const seen = new Set<string>();
  const team: Team = [];
  for (let i = 0; i < TEAM_SIZE; i++) {
    const id = typeof list[i] === 'string' ? (list[i] as string) : '';
    if (id && !seen.has(id) && state(id) === 'ok') {
      seen.add(id);
      team.push(id);
    } else team.push('');
  }
  return team;
}

export type AddResult = 'ok' | 'dup' | 'full' | 'incomplete' | 'failed';

/** Where an added card goes: the first empty slot; a refusal otherwise. */
export function teamWithAdded(team: Team, id: string, state: PartnerCardState): { result: Exclude<AddResult, 'failed'>; team: Team } {
  if (state !== 'ok') return { result: 'incomplete', team };
  if (team.includes(id)) return { result: 'dup', team };
  const free = team.indexOf('');
  if (free < 0) return { result: 'full', team };
  const next = team.slice();
  next[free] = id;
  return { result: 'ok', team: next };
}

/** Puts a card into a slot; a card already in another slot swaps places with the slot's card. */
export function teamWithPlaced(team: Team, slot: number, id: string): Team {
  const next = team.slice();
  const from = next.indexOf(id);
  if (from === slot) return next;
  if (from >= 0) next[from] = next[slot] ?? '';
  next[slot] = id;
  return next;
}

export function teamWithout(team: Team, id: string): Team {
  return team.map((slotId) => (slotId === id ? '' : slotId));
}

export type TitleChange = { ok: true; title: string; message: string } | { ok: false; error: string };

/** Wearing: only an unlocked achievement's title; the worn one again takes it off. */
export function toggleTitle(worn: string, title: string, unlockedTitles: ReadonlySet<string>): TitleChange {
  if (title && title === worn) return { ok: true, title: '', message: '已取下称号' };
  if (!unlockedTitles.has(title)) return { ok: false, error: '这个成就还没达成，称号暂时不能佩戴' };
  return { ok: true, title, message: `已佩戴称号「${title}」` };
}

/** The work with the most complete edit cards, the first to reach that number on a tie. */
export function defaultMainWork(cards: readonly EditCard[], isCounted: (card: EditCard) => boolean): string {
  const ordered = cards.map((card, i) => ({ card, i, at: timeOf(card.createdAt) })).filter(({ card }) => isCounted(card) && normalizeWork(card.work))
    .sort((a, b) => (a.at - b.at) || b.i - a.i);
  const counts = new Map<string, number>();
  let best = '';
  let bestCount = 0;
  for (const { card } of ordered) {
    const work = normalizeWork(card.work);
    const n = (counts.get(work) ?? 0) + 1;
    counts.set(work, n);
    if (n > bestCount) {
      best = work;
      bestCount = n;
    }
  }
  return best;
}

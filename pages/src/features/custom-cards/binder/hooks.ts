// What the shell learns from the edit cards: the status line's figures, the
// card menu's entries for edit cards, the quick navigation's "最近编辑" and the
// global search's "我的卡" group.

import { cardDisplayName, type EditCard } from '../../../shared/rules';
import { safeImageAddress } from '../../../shared/data/paths';
import { padSpeciesNumber } from '../../../shared/ui/escape';
import { registerCardMenuEntries } from '../../../app/card-menu';
import { registerStatusSource, type StatusFigures } from '../../../app/status-line';
import { registerQuickNavSection, registerSearchSource, type QuickNavEntry } from '../../../app/quick-nav/sources';
import { relativeTime, type SearchItem } from '../../../app/quick-nav/search';
import { switchView } from '../../../app/views';
import { toggleFavoriteWithToast } from '../actions';
import { openCardEditor } from '../editor-lazy';
import { loadGameSaves, ownedGamesOf } from '../game-saves';
import { allCards, cardById, nowMs } from '../store';
import { cardFacts, favoriteCardIds } from './context';
import { cardFormLabel } from './face';
import { timeOf } from './facts';
import { withBinderDetail, withBinderView } from './lazy';

export const RECENT_CARDS_MAX = 5;

export interface CollectionFigures {
  cards: number;
  species: number;
  shinySpecies: number;
}

/** The collection figures of the complete cards (incomplete cards count nowhere). */
export function collectionFigures(cards: readonly EditCard[], isIncomplete: (card: EditCard) => boolean): CollectionFigures {
  const species = new Set<number>();
  const shiny = new Set<number>();
  let count = 0;
  for (const card of cards) {
    if (isIncomplete(card)) continue;
    count += 1;
    species.add(card.pokemonId);
    if (card.shiny === 'shiny') shiny.add(card.pokemonId);
  }
  return { cards: count, species: species.size, shinySpecies: shiny.size };
}

type HuntCounter = () => number;
let huntCounter: HuntCounter = () => 0;

/** The hunt statistics tell the status line how many hunts there are. */
export function setStatusHuntCounter(counter: HuntCounter): void {
  huntCounter = counter;
}

let figuresMemo: { cards: unknown; saves: unknown; figures: CollectionFigures } | null = null;

export function statusFigures(): StatusFigures {
  const cards = allCards();
  const saves = loadGameSaves();
  if (!figuresMemo || figuresMemo.cards !== cards || figuresMemo.saves !== saves) {
    figuresMemo = { cards, saves, figures: collectionFigures(cards, (c) => cardFacts(c).incomplete) };
  }
  const figures = figuresMemo.figures;
  let hunts = 0;
  try {
    hunts = huntCounter();
  } catch (error) {
    console.warn('[status] 狩猎统计读取失败', error);
  }
  return { ...figures, games: ownedGamesOf(saves).length, hunts };
}

/** The last change of a card: updatedAt, else createdAt. */
export function lastChangeOf(card: EditCard): number {
  return timeOf(card.updatedAt) || timeOf(card.createdAt);
}

export function recentCards(cards: readonly EditCard[], max = RECENT_CARDS_MAX): EditCard[] {
  return [...cards].sort((a, b) => lastChangeOf(b) - lastChangeOf(a)).slice(0, max);
}

function showCard(id: string): void {
  switchView('custom');
  withBinderDetail((detail) => detail.openCardDetail(id));
}

/** The editor opens on the binder's chosen version, so the view's code comes first. */
function editCard(id: string): void {
  withBinderView((view) => openCardEditor({ editingId: id, versionKey: view.binderState().version }));
}

function recentEntries(): QuickNavEntry[] {
  const now = nowMs();
  return recentCards(allCards()).map((card) => ({
    label: cardDisplayName(card),
    meta: [card.work || '未选作品', relativeTime(lastChangeOf(card), now)].join(' · '),
    image: safeImageAddress(card.iconImage),
    open: () => showCard(card.id),
    edit: () => editCard(card.id),
  }));
}

/** One search item per edit card: names, number, game, trainer ID, note, date, activity, image label and form. */
export function cardSearchItems(cards: readonly EditCard[], open: (id: string) => void = showCard): SearchItem[] {
  return cards.map((card) => {
    const number = padSpeciesNumber(card.pokemonId);
    const form = cardFormLabel(card);
    const incomplete = cardFacts(card).incomplete;
    return {
      group: 'mine',
      names: [cardDisplayName(card), card.nameEn].filter(Boolean),
      extra: [number, `#${number}`, String(card.pokemonId), card.work, card.gameId,
        card.note, card.obtainedDate, card.outbreakActivity ?? '', card.iconLabel, card.formStyle, form].filter(Boolean),
      title: `${cardDisplayName(card)}${form ? `（${form}）` : ''}`,
      meta: ['编辑卡', `#${number}`, card.work || '未选作品', incomplete ? '未补齐' : '', card.note].filter(Boolean).join(' · '),
      image: safeImageAddress(card.iconImage),
      open: () => open(card.id),
    };
  });
}

function cardIdOf(element: HTMLElement): string {
  if (!element.classList.contains('custom-item-card')) return '';
  return element.dataset.cardId ?? '';
}

export function registerBinderHooks(): void {
  registerStatusSource(statusFigures);
  registerQuickNavSection('recent-cards', recentEntries);
  registerSearchSource({ group: 'mine', items: () => cardSearchItems(allCards()) });
  registerCardMenuEntries((element) => {
    const id = cardIdOf(element);
    if (!id || !cardById(id)) return [];
    const favorite = favoriteCardIds().has(id);
    return [
      { label: '编辑这张卡', order: 10, run: () => editCard(id) },
      { label: favorite ? '取消喜欢' : '喜欢 ♥', order: 60, run: () => void toggleFavoriteWithToast('custom', id) },
    ];
  });
}

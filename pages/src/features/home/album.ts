// The edit-card album of the home page: five figures over the complete edit
// cards, filter chips, the two sorts and pages of a fixed size.

import { SIZE_MARKS, cardDisplayName, gameShortLabel, type EditCard } from '../../shared/rules';
import { escapeAttr, escapeHtml, padSpeciesNumber } from '../../shared/ui/escape';
import { realMarks } from '../dex';
import { timeOf } from '../custom-cards/binder/facts';
import { faceImage, imgTag } from '../custom-cards/binder/face';

export const ALBUM_PAGE_SIZE = 24;

export type AlbumFilter = 'all' | 'shiny' | 'size' | 'innate' | 'team';
export type AlbumSort = 'dex' | 'added';

export const ALBUM_FILTERS: readonly { key: AlbumFilter; label: string }[] = [
  { key: 'all', label: '全部' }, { key: 'shiny', label: '闪光' }, { key: 'size', label: '体型证章' },
  { key: 'innate', label: '先天证章' }, { key: 'team', label: '伙伴' },
];

export interface AlbumState {
  filter: AlbumFilter;
  sort: AlbumSort;
  page: number;
}

export const albumState: AlbumState = { filter: 'all', sort: 'added', page: 1 };

const SIZE = new Set<string>(SIZE_MARKS);

export interface AlbumFigures {
  cards: number;
  species: number;
  shiny: number;
  sizeMarks: number;
  innateMarks: number;
}

/** The five figures: complete cards, distinct species, shiny cards, cards with a size mark, with an innate mark. */
export function albumFigures(cards: readonly EditCard[]): AlbumFigures {
  const species = new Set<number>();
  let shiny = 0;
  let size = 0;
  let innate = 0;
  for (const card of cards) {
    species.add(card.pokemonId);
    if (card.shiny === 'shiny') shiny += 1;
    if (SIZE.has(card.sizeMark)) size += 1;
    if (realMarks(card).length) innate += 1;
  }
  return { cards: cards.length, species: species.size, shiny, sizeMarks: size, innateMarks: innate };
}

let listMemo: { cards: readonly EditCard[]; key: string; list: EditCard[] } | null = null;

/** The album's cards for a filter and sort (kept while the card list, the filter, the sort and the team stay). */
export function albumCards(cards: readonly EditCard[], state: AlbumState, team: readonly string[]): EditCard[] {
  const key = `${state.filter}|${state.sort}|${state.filter === 'team' ? team.join(',') : ''}`;
  if (listMemo && listMemo.cards === cards && listMemo.key === key) return listMemo.list;
  const list = sortedAlbumCards(cards, state, team);
  listMemo = { cards, key, list };
  return list;
}

function sortedAlbumCards(cards: readonly EditCard[], state: AlbumState, team: readonly string[]): EditCard[] {
  const keep = (card: EditCard): boolean => {
    switch (state.filter) {
      case 'shiny': return card.shiny === 'shiny';
      case 'size': return SIZE.has(card.sizeMark);
      case 'innate': return realMarks(card).length > 0;
      case 'team': return team.includes(card.id);
      default: return true;
    }
  };
  const decorated = cards.filter(keep).map((card) => ({ card, at: timeOf(card.createdAt) }));
  decorated.sort(state.sort === 'dex' ? (a, b) => a.card.pokemonId - b.card.pokemonId || b.at - a.at : (a, b) => b.at - a.at);
  return decorated.map((d) => d.card);
}

function cardHtml(card: EditCard): string {
  const name = cardDisplayName(card);
  return `<article class="custom-item-card home-album-card${card.shiny === 'shiny' ? ' is-shiny' : ''}" tabindex="0" data-card-id="${escapeAttr(card.id)}" data-album-card="${escapeAttr(card.id)}">
    ${imgTag(faceImage(card, 'default'), name, 'home-album-img')}
    <span class="home-album-no">#${escapeHtml(padSpeciesNumber(card.pokemonId))}</span>
    <span class="home-album-name" data-card-name>${escapeHtml(name)}${card.shiny === 'shiny' ? ' ✦' : ''}</span>
    <span class="home-album-game">${escapeHtml(card.work ? gameShortLabel(card.work) : '')}</span>
  </article>`;
}

export function albumHtml(complete: readonly EditCard[], team: readonly string[], state: AlbumState = albumState): string {
  const f = albumFigures(complete);
  const figures = [['编辑卡总数', f.cards], ['独立宝可梦', f.species], ['闪光', f.shiny], ['体型证章', f.sizeMarks], ['先天证章', f.innateMarks]]
    .map(([label, n]) => `<div class="home-album-figure"><span>${label}</span><b>${n}</b></div>`).join('');
  const chips = ALBUM_FILTERS.map((c) => `<button type="button" class="chip${state.filter === c.key ? ' active' : ''}" data-album-filter="${c.key}" aria-pressed="${state.filter === c.key}">${c.label}</button>`).join('');
  const sortLabel = state.sort === 'dex' ? '按图鉴编号排序 ▾' : '按加入时间排序 ▾';
  const list = albumCards(complete, state, team);
  const pages = Math.max(1, Math.ceil(list.length / ALBUM_PAGE_SIZE));
  const page = Math.min(Math.max(1, state.page), pages);
  state.page = page;
  const shown = list.slice((page - 1) * ALBUM_PAGE_SIZE, page * ALBUM_PAGE_SIZE);
  const empty = !complete.length ? '还没有编辑卡。在「编辑」里加入第一只。' : !list.length ? '这个筛选下还没有卡。' : '';
  return `<div class="home-album-figures">${figures}</div>
    <div class="home-album-bar"><div class="chip-grid">${chips}</div><button type="button" class="ns-px-btn" data-album-sort>${sortLabel}</button></div>
    ${empty ? `<p class="home-album-empty">${escapeHtml(empty)}</p>` : `<div class="home-album-grid">${shown.map(cardHtml).join('')}</div>`}
    <div class="home-album-pages">
      <button type="button" class="ns-px-btn" data-album-page="-1"${page <= 1 ? ' disabled' : ''}>◀ 上一页</button>
      <span class="home-album-page">PAGE ${page} / ${pages}</span>
      <button type="button" class="ns-px-btn" data-album-page="1"${page >= pages ? ' disabled' : ''}>下一页 ▶</button>
    </div>`;
}

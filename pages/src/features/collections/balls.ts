// The ball view (`ballContent`): search, first generation, category, favourites; the
// cards and the ball detail.

import { openDetailDrawer } from '../../app/drawer';
import { getDataLookups, type Ball } from '../../shared/data/lookups';
import { safeImageAddress } from '../../shared/data/paths';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { isFavorite } from '../custom-cards/favorites';
import { chipRow, detailSection, favoriteButton, filterSection, matchesWords, pill, resetButton, searchBox, words } from '../pokedex/kit';
import { imageTag } from '../pokedex/images';
import { mountCollection, sourceLine, type CollectionDefinition } from './controller';
import { ensureStartupCollection } from './data';

interface BallState {
  query: string;
  generation: string;
  category: string;
  favorites: '' | 'favorite';
}

const state: BallState = { query: '', generation: '', category: '', favorites: '' };

/** The favourite key of a ball: its key, else display name, Chinese name or id. */
export function ballFavoriteKey(ball: Ball): string {
  return ball.key || ball.display_name || ball.name_zh || String(ball.id);
}

function balls(): Ball[] {
  return getDataLookups().balls;
}

function distinct(values: (string | undefined)[]): string[] {
  return [...new Set(values.filter((v): v is string => !!v))];
}

/** The search text of a ball: names, category, variant, generation, version and descriptions. */
export function ballSearchText(ball: Ball): string[] {
  return [ball.display_name, ball.name_zh, ball.name_en, ball.category, ball.variant, ball.first_generation, ball.latest_version, ball.description,
    ...(ball.other_descriptions ?? []).flatMap((d) => [d.version, d.description])] as string[];
}

export function filterBalls(list: readonly Ball[], s: BallState, favorite: (ball: Ball) => boolean): Ball[] {
  const w = words(s.query);
  return list.filter((ball) => (!s.generation || ball.first_generation === s.generation)
    && (!s.category || ball.category === s.category)
    && (s.favorites !== 'favorite' || favorite(ball))
    && matchesWords(ballSearchText(ball), w));
}

function ballCard(ball: Ball): string {
  const name = ball.display_name || ball.name_zh;
  const text = ball.description || ball.latest_version || '';
  return `<article class="ball-card dex-card" tabindex="0" role="button" data-item="${ball.id}" aria-label="${escapeAttr(name)}">
    ${favoriteButton('balls', ballFavoriteKey(ball))}
    ${imageTag(safeImageAddress(ball.local_image ?? ''), name, 'dex-card-img is-pixel')}
    <h3 class="card-name">${escapeHtml(name)}</h3>
    ${text ? `<p class="dex-card-text">${escapeHtml(text)}</p>` : ''}
    <div class="dex-pills">${pill(ball.first_generation ?? '')}${pill(ball.category ?? '', 'is-category')}</div>
  </article>`;
}

export function ballDetailHtml(ball: Ball): string {
  const name = ball.display_name || ball.name_zh;
  const others = (ball.other_descriptions ?? []).filter((d) => d.description);
  const description = ball.description ? `<p>${escapeHtml(ball.description)}</p>` : '';
  const byVersion = others.length ? `<dl class="dex-rows">${others.map((d) => `<div class="dex-row"><dt>${escapeHtml(d.version)}</dt><dd>${escapeHtml(d.description)}</dd></div>`).join('')}</dl>` : '';
  return `<article class="collection-detail ball-detail" data-ball-detail="${ball.id}">
    <header class="collection-hero">${favoriteButton('balls', ballFavoriteKey(ball))}${imageTag(safeImageAddress(ball.local_image ?? ''), name, 'collection-hero-img is-pixel')}
      <div><span class="dex-eyebrow">BALL · 球种</span><h2>${escapeHtml(name)}</h2>${ball.name_en ? `<p>${escapeHtml(String(ball.name_en))}</p>` : ''}
      <div class="dex-pills">${pill(ball.first_generation ?? '')}${pill(ball.latest_version ? `最新：${ball.latest_version}` : '')}${pill(ball.category ?? '', 'is-category')}</div></div></header>
    ${detailSection('说明', `${description}${byVersion}` || '<p class="dex-note">来源里没有这个球种的说明。</p>')}
    ${sourceLine('来源：PokeAPI（名称与英文说明）· pokesprite（图片）')}
  </article>`;
}

export function openBallDetail(id: number): boolean {
  const ball = getDataLookups().ballById.get(id);
  if (!ball) return false;
  openDetailDrawer(ballDetailHtml(ball));
  return true;
}

const definition: CollectionDefinition<Ball> = {
  view: 'balls',
  barId: 'ballFilters',
  contentId: 'ballContent',
  gridClass: 'ball-grid',
  texts: { loading: '正在载入球种资料…', failed: '球种资料载入失败', empty: '没有找到匹配的球种' },
  load: () => ensureStartupCollection('balls'),
  filters() {
    const gens = distinct(balls().map((b) => b.first_generation));
    const cats = distinct(balls().map((b) => b.category));
    return [
      searchBox('ballSearchInput', '球种名、说明、版本', state.query),
      filterSection('首次出现', chipRow('generation', [{ value: '', label: '全部' }, ...gens.map((g) => ({ value: g, label: g }))], state.generation)),
      filterSection('分类', chipRow('category', [{ value: '', label: '全部' }, ...cats.map((c) => ({ value: c, label: c }))], state.category)),
      filterSection('偏好筛选', chipRow('favorites', [{ value: '', label: '全部' }, { value: 'favorite', label: '喜欢' }], state.favorites)),
      resetButton('reset'),
    ].join('');
  },
  apply({ kind, name, value }) {
    if (kind === 'input') state.query = value;
    else if (name === 'generation') state.generation = value;
    else if (name === 'category') state.category = value;
    else if (name === 'favorites') state.favorites = value === 'favorite' ? 'favorite' : '';
    else return false;
    return true;
  },
  reset() {
    Object.assign(state, { query: '', generation: '', category: '', favorites: '' });
  },
  items: () => filterBalls(balls(), state, (ball) => isFavorite('balls', ballFavoriteKey(ball))),
  card: ballCard,
  keyOf: (ball) => String(ball.id),
  open: (key) => void openBallDetail(Number(key)),
  head: (list) => `<span class="dex-count"><b>${list.length}</b> / ${balls().length} 种球</span>`,
};

export const ballView = mountCollection(definition);

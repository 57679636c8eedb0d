// The ribbon view (`ribbonContent`, with the four ribbon-like marks under 证章) and the
// mark view (`markContent`): first generation, category, platform group (ribbons), search,
// favourites; the detail of a ribbon or mark.

import { openDetailDrawer } from '../../app/drawer';
import { getDataLookups, type Mark, type Ribbon } from '../../shared/data/lookups';
import { safeImageAddress } from '../../shared/data/paths';
import { markCategory, RIBBON_GROUPS } from '../../shared/rules';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { isFavorite } from '../custom-cards/favorites';
import { chipRow, detailSection, favoriteButton, filterSection, infoRows, matchesWords, pill, resetButton, searchBox, words } from '../pokedex/kit';
import { imageTag } from '../pokedex/images';
import { mountCollection, sourceLine, type CollectionDefinition } from './controller';
import { ensureStartupCollection } from './data';

type Entry = Ribbon | Mark;

interface RibbonState {
  generation: string;
  category: string;
  group: string;
  query: string;
  favorites: '' | 'favorite';
}

const ribbonState: RibbonState = { generation: '', category: '', group: '', query: '', favorites: '' };
const markState: RibbonState = { generation: '', category: '', group: '', query: '', favorites: '' };

const GENERATION_ORDER = ['第一世代', '第二世代', '第三世代', '第四世代', '第五世代', '第六世代', '第七世代', '第八世代', '第九世代'];

/** The favourite key of a ribbon or mark: its Chinese name, else English, Japanese, id. */
export function entryFavoriteKey(entry: Entry): string {
  return entry.name_zh || entry.name_en || entry.name_ja || String(entry.id);
}

/** A mark's filter category (性格证, 天气证 …). */
export function markFilterCategory(mark: Pick<Mark, 'name_zh'>): string {
  return markCategory(mark.name_zh);
}

function generations(list: readonly Entry[]): string[] {
  const present = new Set(list.map((e) => e.first_generation).filter(Boolean) as string[]);
  return GENERATION_ORDER.filter((g) => present.has(g));
}

export function filterEntries(list: readonly Entry[], s: RibbonState, categoryOf: (e: Entry) => string, favorite: (e: Entry) => boolean): Entry[] {
  const w = words(s.query);
  const group = s.group ? RIBBON_GROUPS.find((g) => g.key === s.group) : null;
  return list.filter((e) => (!s.generation || e.first_generation === s.generation)
    && (!s.category || categoryOf(e) === s.category)
    && (!group || group.ribbons.includes(e.name_zh))
    && (s.favorites !== 'favorite' || favorite(e))
    && matchesWords([e.name_zh, e.name_en, e.name_ja, e.title], w));
}

function entryImage(entry: Entry): string {
  return safeImageAddress(entry.images?.find((i) => i?.local)?.local ?? '');
}

function card(kind: 'ribbons' | 'marks', entry: Entry, category: string): string {
  return `<article class="ribbon-card dex-card${kind === 'marks' ? ' mark-card' : ''}" tabindex="0" role="button" data-item="${entry.id}" aria-label="${escapeAttr(entry.name_zh)}">
    ${favoriteButton(kind, entryFavoriteKey(entry))}
    ${imageTag(entryImage(entry), entry.name_zh, 'dex-card-img is-pixel')}
    <h3 class="card-name">${escapeHtml(entry.name_zh)}</h3>
    ${entry.name_en && entry.name_en !== entry.name_zh ? `<p class="dex-card-sub">${escapeHtml(entry.name_en)}</p>` : ''}
    <div class="dex-pills">${pill(entry.first_generation ?? '')}${pill(category, 'is-category')}</div>
  </article>`;
}

function byGeneration(record: Record<string, string> | undefined): string {
  const rows = Object.entries(record ?? {}).filter(([, text]) => text);
  return rows.length ? `<dl class="dex-rows">${rows.map(([gen, text]) => `<div class="dex-row"><dt>${escapeHtml(gen)}</dt><dd>${escapeHtml(text)}</dd></div>`).join('')}</dl>` : '';
}

function detailHtml(kind: 'ribbons' | 'marks', entry: Entry, category: string): string {
  const isMarkLike = kind === 'ribbons' && (entry as Ribbon).markFileNumber !== undefined;
  const how = kind === 'marks' || isMarkLike ? byGeneration((entry as Mark).methods ?? entry.locations) : byGeneration(entry.locations);
  const names = [entry.name_en, entry.name_ja].filter((n) => n && n !== entry.name_zh).join(' · ');
  const facts: [string, string][] = [];
  if (entry.title) facts.push(['称号', escapeHtml(entry.title)]);
  if (entry.probability) facts.push(['几率', escapeHtml(entry.probability)]);
  return `<article class="collection-detail ${kind === 'marks' ? 'mark-detail' : 'ribbon-detail'}" data-${kind === 'marks' ? 'mark' : 'ribbon'}-detail="${entry.id}">
    <header class="collection-hero">${favoriteButton(kind, entryFavoriteKey(entry))}${imageTag(entryImage(entry), entry.name_zh, 'collection-hero-img is-pixel')}
      <div><span class="dex-eyebrow">${escapeHtml(category || (kind === 'marks' ? '证章' : '奖章'))}</span><h2>${escapeHtml(entry.name_zh)}</h2>${names ? `<p>${escapeHtml(names)}</p>` : ''}
      <div class="dex-pills">${pill(entry.first_generation ? `首次出现：${entry.first_generation}` : '')}${pill(category, 'is-category')}</div></div></header>
    ${facts.length ? detailSection('资料', infoRows(facts)) : ''}
    ${detailSection('说明', byGeneration(entry.descriptions))}
    ${detailSection('获得方式', how)}
    ${detailSection('备注', entry.notes ? `<p>${escapeHtml(entry.notes)}</p>` : '')}
    ${!entry.title && !how && !byGeneration(entry.descriptions) ? `<p class="dex-note">来源里没有这${kind === 'marks' || isMarkLike ? '个证章' : '枚奖章'}的说明、获得方式和称号。</p>` : ''}
    ${entry.name_zh === entry.name_en ? '<p class="dex-note">来源里没有确定的中文名，这里先写英文名。</p>' : ''}
    ${sourceLine('来源：卡维尔自己的名称表 · pokesprite（图片）')}
  </article>`;
}

export function openRibbonDetail(id: number): boolean {
  const ribbon = getDataLookups().ribbonById.get(id);
  if (!ribbon) return false;
  openDetailDrawer(detailHtml('ribbons', ribbon, ribbon.category ?? ''));
  return true;
}

export function openMarkDetail(id: number): boolean {
  const mark = getDataLookups().markById.get(id);
  if (!mark) return false;
  openDetailDrawer(detailHtml('marks', mark, markFilterCategory(mark)));
  return true;
}

function baseFilters(kind: 'ribbons' | 'marks', s: RibbonState, list: readonly Entry[], categoryOf: (e: Entry) => string): string[] {
  const categories = [...new Set(list.map(categoryOf).filter(Boolean))];
  return [
    searchBox(kind === 'ribbons' ? 'ribbonSearchInput' : 'markSearchInput', kind === 'ribbons' ? '奖章名、英文名、称号' : '证章名、英文名、称号', s.query),
    filterSection('首次出现', chipRow('generation', [{ value: '', label: '全部' }, ...generations(list).map((g) => ({ value: g, label: g }))], s.generation)),
    filterSection('分类', chipRow('category', [{ value: '', label: '全部' }, ...categories.map((c) => ({ value: c, label: c }))], s.category)),
  ];
}

function applyTo(s: RibbonState, { kind, name, value }: { kind: string; name: string; value: string }): boolean {
  if (kind === 'input') s.query = value;
  else if (name === 'generation') s.generation = value;
  else if (name === 'category') s.category = value;
  else if (name === 'group') s.group = value;
  else if (name === 'favorites') s.favorites = value === 'favorite' ? 'favorite' : '';
  else return false;
  return true;
}

const favoritesRow = (s: RibbonState) => filterSection('偏好筛选', chipRow('favorites', [{ value: '', label: '全部' }, { value: 'favorite', label: '喜欢' }], s.favorites));
const ribbonCategory = (e: Entry) => e.category ?? '';

const ribbonSpec: CollectionDefinition<Entry> = {
  view: 'ribbons',
  barId: 'ribbonFilters',
  contentId: 'ribbonContent',
  gridClass: 'ribbon-grid',
  texts: { loading: '正在载入奖章资料…', failed: '奖章资料载入失败', empty: '没有找到匹配的奖章' },
  load: async () => ((await ensureStartupCollection('ribbons')) === 'failed' ? 'failed' : ensureStartupCollection('marks')),
  filters: () => [
    ...baseFilters('ribbons', ribbonState, getDataLookups().ribbons, ribbonCategory),
    filterSection('NS平台', chipRow('group', [{ value: '', label: '全部' }, ...RIBBON_GROUPS.map((g) => ({ value: g.key, label: g.label }))], ribbonState.group)),
    favoritesRow(ribbonState),
    resetButton('reset'),
  ].join(''),
  apply: (control) => applyTo(ribbonState, control),
  reset: () => Object.assign(ribbonState, { generation: '', category: '', group: '', query: '', favorites: '' }),
  items: () => filterEntries(getDataLookups().ribbons, ribbonState, ribbonCategory, (e) => isFavorite('ribbons', entryFavoriteKey(e))),
  card: (e) => card('ribbons', e, ribbonCategory(e)),
  keyOf: (e) => String(e.id),
  open: (key) => void openRibbonDetail(Number(key)),
  head: (list) => `<span class="dex-count"><b>${list.length}</b> / ${getDataLookups().ribbons.length} 枚奖章</span>`,
};

const markCategoryOf = (e: Entry) => markFilterCategory(e as Mark);

const markSpec: CollectionDefinition<Entry> = {
  view: 'marks',
  barId: 'markFilters',
  contentId: 'markContent',
  gridClass: 'mark-grid',
  texts: { loading: '正在载入证章资料…', failed: '证章资料载入失败', empty: '没有找到匹配的证章' },
  load: () => ensureStartupCollection('marks'),
  filters: () => [...baseFilters('marks', markState, getDataLookups().marks, markCategoryOf), favoritesRow(markState), resetButton('reset')].join(''),
  apply: (control) => applyTo(markState, control),
  reset: () => Object.assign(markState, { generation: '', category: '', group: '', query: '', favorites: '' }),
  items: () => filterEntries(getDataLookups().marks, markState, markCategoryOf, (e) => isFavorite('marks', entryFavoriteKey(e))),
  card: (e) => card('marks', e, markCategoryOf(e)),
  keyOf: (e) => String(e.id),
  open: (key) => void openMarkDetail(Number(key)),
  head: (list) => `<span class="dex-count"><b>${list.length}</b> / ${getDataLookups().marks.length} 个证章</span>`,
};

export const ribbonView = mountCollection(ribbonSpec);
export const markView = mountCollection(markSpec);

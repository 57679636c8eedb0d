// The item view (`itemContent`): held items (可携带道具) or key items (珍贵道具), remembered
// in the view memory; category, generation, search and favourites; the item detail with
// the species that hold an item in the wild.

import { openDetailDrawer } from '../../app/drawer';
import { loadPokemonProfiles, type ItemRecord } from '../../shared/data/lazy';
import { getDataLookups } from '../../shared/data/lookups';
import { safeImageAddress } from '../../shared/data/paths';
import { readViewMemory, rememberView } from '../../shared/state/ui-prefs';
import { escapeAttr, escapeHtml, padSpeciesNumber } from '../../shared/ui/escape';
import { isFavorite } from '../custom-cards/favorites';
import { chipRow, detailSection, favoriteButton, filterSection, inlineFailureHtml, matchesWords, pill, resetButton, searchBox, words } from '../pokedex/kit';
import { imageTag } from '../pokedex/images';
import { mountCollection, sourceLine, type CollectionDefinition } from './controller';
import { itemsData, loadItemViews } from './data';

export type ItemKind = 'held' | 'key';

interface ItemState {
  kind: ItemKind;
  category: string;
  generation: number;
  query: string;
  favorites: '' | 'favorite';
}

const state: ItemState = { kind: 'held', category: '', generation: 0, query: '', favorites: '' };
let kindRestored = false;

const GEN_ZH = ['', '一', '二', '三', '四', '五', '六', '七', '八', '九'];
export function generationText(n: number): string {
  return `第${GEN_ZH[n] ?? n}世代`;
}

/** The generations of an item: its first (held) or every one it appears in (key items). */
export function itemGenerations(item: ItemRecord): number[] {
  if (Array.isArray(item.gens) && item.gens.length) return item.gens;
  return typeof item.gen === 'number' ? [item.gen] : [];
}

export function itemFavoriteKey(kind: ItemKind, item: ItemRecord): string {
  return `${kind}:${item.id}`;
}

function list(kind: ItemKind): ItemRecord[] {
  const data = itemsData();
  return (kind === 'key' ? data.key?.items : data.held?.items) ?? [];
}

function categories(kind: ItemKind): string[] {
  const data = itemsData();
  return (kind === 'key' ? data.key?.categories : data.held?.categories) ?? [];
}

export function filterItems(items: readonly ItemRecord[], s: Omit<ItemState, 'kind'>, favorite: (item: ItemRecord) => boolean): ItemRecord[] {
  const w = words(s.query);
  return items.filter((item) => (!s.category || item.category === s.category || (item.also_in ?? []).includes(s.category))
    && (!s.generation || itemGenerations(item).includes(s.generation))
    && (s.favorites !== 'favorite' || favorite(item))
    && matchesWords([item.name_zh, item.name_en, item.name_ja, item.intro, ...(item.effect ?? [])], w));
}

function itemCard(item: ItemRecord): string {
  const gens = itemGenerations(item);
  return `<article class="item-card dex-card" tabindex="0" role="button" data-item="${escapeAttr(`${state.kind}:${item.id}`)}" aria-label="${escapeAttr(item.name_zh)}">
    ${favoriteButton('items', itemFavoriteKey(state.kind, item))}
    ${imageTag(safeImageAddress(item.local_image ?? ''), item.name_zh, 'dex-card-img is-pixel')}
    <h3 class="card-name">${escapeHtml(item.name_zh)}</h3>
    <p class="dex-card-sub">${escapeHtml(item.name_en ?? '')}</p>
    <div class="dex-pills">${pill(item.category, 'is-category')}${gens.length ? pill(generationText(gens[0])) : ''}</div>
  </article>`;
}

/** The species whose wild held-item records name the item (by its Chinese name). */
export function holdersOf(itemName: string, held: { pokemon: Record<string, { items: { name: string }[] }[]> }): number[] {
  return Object.entries(held.pokemon ?? {})
    .filter(([, rows]) => rows.some((r) => r.items.some((i) => i.name === itemName)))
    .map(([id]) => Number(id)).sort((a, b) => a - b);
}

function versionRows(rows: { versions: string; text: string }[] | undefined): string {
  const list = (rows ?? []).filter((r) => r.text);
  return list.length ? `<dl class="dex-rows">${list.map((r) => `<div class="dex-row"><dt>${escapeHtml(r.versions)}</dt><dd>${escapeHtml(r.text)}</dd></div>`).join('')}</dl>` : '';
}

let openSpecies: (id: number) => void = () => {};
export function setItemSpeciesOpener(open: (id: number) => void): void {
  openSpecies = open;
}

function detailHtml(kind: ItemKind, item: ItemRecord): string {
  const gens = itemGenerations(item);
  const effect = (item.effect ?? []).filter(Boolean);
  const newestBag = (item.bag ?? []).filter((b) => b.text).slice(-1)[0];
  const effectHtml = effect.length ? `<ul class="dex-lines">${effect.map((e) => `<li>${escapeHtml(e)}</li>`).join('')}</ul>` : newestBag ? `<p>${escapeHtml(newestBag.text)}</p>` : '';
  return `<article class="collection-detail item-detail" data-item-detail="${escapeAttr(`${kind}:${item.id}`)}">
    <header class="collection-hero">${favoriteButton('items', itemFavoriteKey(kind, item))}${imageTag(safeImageAddress(item.local_image ?? ''), item.name_zh, 'collection-hero-img is-pixel')}
      <div><span class="dex-eyebrow">${escapeHtml(item.category)}</span><h2>${escapeHtml(item.name_zh)}</h2>
      <p>${escapeHtml([item.name_en, item.name_ja].filter(Boolean).join(' · '))}</p>
      <div class="dex-pills">${gens.map((g) => pill(generationText(g))).join('')}${pill(item.category, 'is-category')}${(item.also_in ?? []).map((c) => pill(c, 'is-category')).join('')}</div></div></header>
    ${detailSection('简介', item.intro ? `<p>${escapeHtml(item.intro)}</p>` : '')}
    ${detailSection('效果', effectHtml || '<p class="dex-note">来源里没有这个道具的效果说明。</p>')}
    ${kind === 'held' ? detailSection('野生携带', '<div data-holders><p class="dex-note">正在读取资料…</p></div>') : ''}
    ${detailSection('获得方式', versionRows(item.obtain) || '<p class="dex-note">来源里没有这个道具的获得方式。</p>')}
    ${detailSection('游戏内说明', versionRows(item.bag) || '<p class="dex-note">来源里没有这个道具的游戏内说明。</p>')}
    ${sourceLine('来源：PokeAPI（名称与英文效果说明）· pokesprite（图片）')}
  </article>`;
}

async function fillHolders(root: HTMLElement, item: ItemRecord): Promise<void> {
  const host = root.querySelector<HTMLElement>('[data-holders]');
  if (!host) return;
  const profiles = await loadPokemonProfiles();
  if (!root.isConnected) return;
  if (!profiles.loaded) {
    host.innerHTML = inlineFailureHtml('野生携带资料读取失败', 'retry-holders');
    return;
  }
  const holders = holdersOf(item.name_zh, profiles.heldItems);
  if (!holders.length) {
    host.innerHTML = '<p class="dex-note">没有宝可梦在野外携带它的记录。</p>';
    return;
  }
  const lookups = getDataLookups();
  host.innerHTML = `<button type="button" class="dex-toggle" data-action="holders" aria-expanded="false">查看会携带它的宝可梦（${holders.length}）</button>
    <div class="dex-holders" hidden>${holders.map((id) => `<button type="button" class="dex-holder" data-open-species="${id}">#${padSpeciesNumber(id)} ${escapeHtml(lookups.speciesById.get(id)?.name_zh ?? '')}</button>`).join('')}</div>`;
}

export function openItemDetail(kind: ItemKind, id: string | number): boolean {
  const item = list(kind).find((i) => String(i.id) === String(id));
  if (!item) return false;
  const body = openDetailDrawer(detailHtml(kind, item));
  const root = body?.querySelector<HTMLElement>('.item-detail');
  if (!root) return false;
  root.addEventListener('click', (event) => {
    const target = event.target as HTMLElement;
    const toggle = target.closest<HTMLElement>('[data-action="holders"]');
    if (toggle) {
      const box = root.querySelector<HTMLElement>('.dex-holders');
      if (box) box.hidden = !box.hidden;
      toggle.setAttribute('aria-expanded', String(!!box && !box.hidden));
    } else if (target.closest('[data-action="retry-holders"]')) void fillHolders(root, item);
    else {
      const species = target.closest<HTMLElement>('[data-open-species]');
      if (species) openSpecies(Number(species.dataset.openSpecies));
    }
  });
  if (kind === 'held') void fillHolders(root, item);
  return true;
}

function restoreKind(): void {
  if (kindRestored) return;
  kindRestored = true;
  const kind = readViewMemory().itemsKind;
  if (kind === 'key' || kind === 'held') state.kind = kind;
}

const definition: CollectionDefinition<ItemRecord> = {
  view: 'items',
  barId: 'itemFilters',
  contentId: 'itemContent',
  gridClass: 'item-grid',
  texts: { loading: '正在载入道具资料…', failed: '道具资料载入失败', empty: '没有找到匹配的道具' },
  load: () => {
    restoreKind();
    return loadItemViews();
  },
  filters() {
    const gens = [...new Set(list(state.kind).flatMap(itemGenerations))].sort((a, b) => a - b);
    return [
      filterSection('道具类型', chipRow('kind', [{ value: 'held', label: '可携带道具' }, { value: 'key', label: '珍贵道具' }], state.kind)),
      searchBox('itemSearchInput', '道具名、效果、日英文名', state.query),
      filterSection('分类', chipRow('category', [{ value: '', label: '全部' }, ...categories(state.kind).map((c) => ({ value: c, label: c }))], state.category)),
      filterSection(state.kind === 'key' ? '出现世代' : '首次出现', chipRow('generation', [{ value: 0, label: '全部' }, ...gens.map((g) => ({ value: g, label: generationText(g) }))], state.generation)),
      filterSection('偏好筛选', chipRow('favorites', [{ value: '', label: '全部' }, { value: 'favorite', label: '喜欢' }], state.favorites)),
      resetButton('reset'),
    ].join('');
  },
  apply({ kind, name, value }) {
    if (kind === 'input') state.query = value;
    else if (name === 'kind') {
      const next: ItemKind = value === 'key' ? 'key' : 'held';
      if (next !== state.kind) {
        state.kind = next;
        state.category = '';
        state.generation = 0;
        rememberView({ itemsKind: next });
      }
    } else if (name === 'category') state.category = value;
    else if (name === 'generation') state.generation = Number(value) || 0;
    else if (name === 'favorites') state.favorites = value === 'favorite' ? 'favorite' : '';
    else return false;
    return true;
  },
  reset() {
    Object.assign(state, { category: '', generation: 0, query: '', favorites: '' });
  },
  items: () => filterItems(list(state.kind), state, (item) => isFavorite('items', itemFavoriteKey(state.kind, item))),
  card: itemCard,
  keyOf: (item) => `${state.kind}:${item.id}`,
  open: (key) => {
    const [kind, id] = key.split(':');
    void openItemDetail(kind === 'key' ? 'key' : 'held', id);
  },
  head: (items) => `<span class="dex-count">${state.kind === 'key' ? '珍贵道具' : '可携带道具'} <b>${items.length}</b> / ${list(state.kind).length}</span>`,
};

export const itemView = mountCollection(definition);

/** The item kind the view shows now (search hits switch it before opening). */
export function setItemKind(kind: ItemKind): void {
  restoreKind();
  if (state.kind === kind) return;
  state.kind = kind;
  state.category = '';
  state.generation = 0;
  rememberView({ itemsKind: kind });
}

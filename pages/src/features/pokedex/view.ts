// The Pokédex view (`pokedexContent` with `pokedexFilters`): filters, sorts, the grid
// drawn 72 entries at a time with "加载更多" and the automatic load near the end.

import { getDataLookups, isDataLoaded, evolutionFamilyOf, type DataLookups } from '../../shared/data/lookups';
import { readDisplayPrefs, readViewMemory, rememberView, validViewMemory } from '../../shared/state/ui-prefs';
import { escapeAttr, escapeHtml, padSpeciesNumber, titleCaseSlug } from '../../shared/ui/escape';
import { bindFilterFolds } from '../../app/filter-folds';
import { activeView, switchView } from '../../app/views';
import { readFavorites } from '../custom-cards/favorites';
import { dexRecord } from '../dex';
import {
  buildEntries, countsOf, defaultState, effectiveSort, filterAndSort, GENERATIONS, IMAGE_MODE_CHOICES, PAGE_SIZE,
  REGIONAL_WORDS, SORT_CHOICES, toggleType, type FilterContext, type PokedexEntry, type PokedexImageMode, type PokedexSort,
  type PokedexState,
} from './entries';
import { formImage, pokemonImageTag } from './images';
import {
  chipRow, emptyHtml, favoriteButton, filterHost, filterSection, frameThrottle, resetButton, searchBox, sectionParts,
  selectBox, syncChipRow, typeChip,
} from './kit';

export const AUTO_LOAD_MARGIN_PX = 360;
export const AUTO_LOAD_FLASH_MS = 900;
const SKELETONS = 12;

export const TYPE_ORDER = ['normal', 'fighting', 'flying', 'poison', 'ground', 'rock', 'bug', 'ghost', 'steel', 'fire', 'water', 'grass', 'electric', 'psychic', 'ice', 'dragon', 'dark', 'fairy'];

let state: PokedexState | null = null;
let entriesFor: DataLookups | null = null;
let entries: PokedexEntry[] = [];
let shown: PokedexEntry[] = [];
let filtersFor: DataLookups | null = null;
let openDetail: (speciesId: number, formIndex: number) => void = () => {};

/** The detail opener (set by the feature entry, kept apart to avoid an import cycle). */
export function setDetailOpener(open: (speciesId: number, formIndex: number) => void): void {
  openDetail = open;
}

function lookups(): DataLookups {
  return getDataLookups();
}

function allEntries(): PokedexEntry[] {
  const data = lookups();
  if (entriesFor !== data) {
    entries = buildEntries(data.species);
    entriesFor = data;
  }
  return entries;
}

/** The current dexes the regional filter offers (the model's, not the first-release ones). */
export function regionalChoices(): { value: string; label: string }[] {
  return lookups().regionalDexes.filter((d) => d.key !== 'national' && d.pokemon_ids.length).map((d) => ({ value: d.key, label: d.name }));
}

function isRegionalDex(key: string): boolean {
  return regionalChoices().some((c) => c.value === key);
}

function currentState(): PokedexState {
  if (!state) {
    const prefs = readDisplayPrefs();
    state = defaultState(prefs.pokedexImage as PokedexImageMode, prefs.pokedexCards);
    const memory = validViewMemory(readViewMemory(), { isRegionalDex, counterModesOf: () => [] });
    if (memory.pokedexRegion) state.region = memory.pokedexRegion;
    if (memory.pokedexSort) state.sort = memory.pokedexSort as PokedexSort;
  }
  return state;
}

/** Test hook. */
export function resetPokedexView(): void {
  state = null;
  entriesFor = null;
  filtersFor = null;
}

/** The Pokédex favourites, read once for a page of cards. */
function favoriteKeys(): ReadonlySet<string> {
  return new Set(readFavorites().pokedex ?? []);
}

function filterContext(): FilterContext {
  const data = lookups();
  const national = dexRecord('national');
  return {
    dexSpecies: data.dexSpecies,
    dexNumbers: data.dexNumbers,
    owned: national?.auto ?? new Set(),
    isFavorite: (() => {
      let keys: ReadonlySet<string> | null = null;
      return (key: string) => (keys ??= favoriteKeys()).has(key);
    })(),
    family: evolutionFamilyOf,
  };
}

function typeChoices(): { value: string; label: string }[] {
  const names = new Map<string, string>();
  for (const s of lookups().species) for (const t of s.types ?? []) if (!names.has(t.name)) names.set(t.name, t.name_zh);
  return TYPE_ORDER.filter((t) => names.has(t)).map((t) => ({ value: t, label: names.get(t) ?? t }));
}

function sortChoices(region: string) {
  return SORT_CHOICES.map((c) => ({ value: c.value, label: c.label, hidden: !!c.regional && !region }));
}

function renderFilters(): void {
  const host = filterHost('pokedexFilters');
  if (!host) return;
  const s = currentState();
  host.innerHTML = [
    searchBox('pokedexSearchInput', '名字、编号、形态', s.query),
    filterSection('属性', `${chipRow('type', typeChoices(), s.types)}<p class="dex-filter-note">最多选两种</p>`),
    filterSection('世代', chipRow('generation', [{ value: 0, label: '全部' }, ...GENERATIONS.map((g) => ({ value: g.n, label: g.label, title: `#${g.from}–#${g.to}` }))], s.generation)),
    filterSection('地区图鉴', selectBox('pokedexRegionSelect', '图鉴', [{ value: '', label: '全国（全部）' }, ...regionalChoices()], s.region)),
    filterSection('地区形态', chipRow('regionalForms', [
      { value: '', label: '不限' }, { value: 'any', label: '只看地区形态' },
      ...Object.entries(REGIONAL_WORDS).map(([value, label]) => ({ value, label })),
    ], s.regionalForms)),
    filterSection('收集状态', chipRow('status', [{ value: '', label: '全部' }, { value: 'missing', label: '未拥有' }, { value: 'owned', label: '已拥有' }], s.status)),
    filterSection('偏好筛选', chipRow('favorites', [{ value: '', label: '全部' }, { value: 'favorite', label: '喜欢' }], s.favorites)),
    filterSection('贴图', chipRow('imageMode', IMAGE_MODE_CHOICES, s.imageMode), { open: false }),
    filterSection('排序', selectBox('pokedexSortSelect', '排序', sortChoices(s.region), effectiveSort(s))),
    resetButton('reset'),
  ].join('');
  bindFilterFolds(host);
  if (!host.dataset.bound) {
    host.dataset.bound = '1';
    host.addEventListener('click', onFilterClick);
    host.addEventListener('input', onFilterInput);
    host.addEventListener('change', onFilterChange);
  }
}

function syncFilters(): void {
  const host = filterHost('pokedexFilters');
  if (!host) return;
  const s = currentState();
  syncChipRow(host, 'type', s.types);
  syncChipRow(host, 'generation', s.generation);
  syncChipRow(host, 'regionalForms', s.regionalForms);
  syncChipRow(host, 'status', s.status);
  syncChipRow(host, 'favorites', s.favorites);
  syncChipRow(host, 'imageMode', s.imageMode);
  const search = host.querySelector<HTMLInputElement>('#pokedexSearchInput');
  if (search && search.value !== s.query) search.value = s.query;
  const region = host.querySelector<HTMLSelectElement>('#pokedexRegionSelect');
  if (region) region.value = s.region;
  const sort = host.querySelector<HTMLSelectElement>('#pokedexSortSelect');
  if (sort) {
    for (const option of Array.from(sort.options)) {
      const regional = option.value.startsWith('regional');
      option.hidden = regional && !s.region;
      option.disabled = regional && !s.region;
    }
    sort.value = effectiveSort(s);
  }
}

function onFilterClick(event: Event): void {
  const target = event.target as HTMLElement;
  const chip = target.closest<HTMLElement>('[data-chip]');
  const s = currentState();
  if (target.closest('[data-action="reset"]')) {
    resetFilters();
    return;
  }
  if (!chip) return;
  const value = chip.dataset.value ?? '';
  switch (chip.dataset.chip) {
    case 'type': s.types = toggleType(s.types, value); break;
    case 'generation': s.generation = Number(value) || 0; break;
    case 'regionalForms': s.regionalForms = value as PokedexState['regionalForms']; break;
    case 'status': s.status = value as PokedexState['status']; break;
    case 'favorites': s.favorites = value as PokedexState['favorites']; break;
    case 'imageMode': s.imageMode = value as PokedexImageMode; break;
    default: return;
  }
  changed(chip.dataset.chip !== 'imageMode');
}

const typed = frameThrottle(() => changed(true));

function onFilterInput(event: Event): void {
  const input = event.target as HTMLInputElement;
  if (input.id !== 'pokedexSearchInput') return;
  currentState().query = input.value;
  typed();
}

function onFilterChange(event: Event): void {
  const select = event.target as HTMLSelectElement;
  const s = currentState();
  if (select.id === 'pokedexRegionSelect') {
    s.region = isRegionalDex(select.value) ? select.value : '';
    if (!s.region && s.sort.startsWith('regional')) s.sort = 'id-asc';
    rememberView({ pokedexRegion: s.region });
  } else if (select.id === 'pokedexSortSelect') {
    s.sort = select.value as PokedexSort;
    rememberView({ pokedexSort: effectiveSort(s) });
  } else return;
  changed(true);
}

/** "重置筛选": every filter back to its start (the image mode stays). */
export function resetFilters(): void {
  const s = currentState();
  const kept = s.imageMode;
  Object.assign(s, defaultState(kept, ''));
  // The remembered dex and sort go back too, or a restart brings them back.
  rememberView({ pokedexRegion: '', pokedexSort: effectiveSort(s) });
  changed(true);
}

/** A filter changed: back to the first page (unless only the pictures changed), then draw. */
function changed(resetPage: boolean): void {
  const s = currentState();
  if (resetPage) s.visible = PAGE_SIZE;
  syncFilters();
  const section = document.getElementById('pokedexContent');
  if (section && activeView() === 'pokedex') drawGrid(section);
}

function cardHtml(entry: PokedexEntry, mode: string, owned: ReadonlySet<number>, favorites: ReadonlySet<string>): string {
  const s = entry.species;
  const no = padSpeciesNumber(s.id);
  const image = formImage(s, entry.form, mode);
  const en = titleCaseSlug(s.name_en);
  return `<article class="pokemon-card${owned.has(s.id) ? ' is-owned' : ''}" tabindex="0" role="button" data-dex-species="${s.id}" data-dex-form="${entry.formIndex}" aria-label="${escapeAttr(`${s.name_zh}${entry.formName ? ` ${entry.formName}` : ''}`)}">
    ${favoriteButton('pokedex', entry.key, favorites.has(entry.key))}
    <div class="pokemon-card-art">${pokemonImageTag(image, s, 'pokemon-card-img', '2x', entry.form)}</div>
    <p class="pokemon-no">#${no}</p>
    <h3 class="pokemon-name">${escapeHtml(s.name_zh)}</h3>
    <p class="pokemon-en">${escapeHtml(en)}</p>
    ${entry.formName ? `<p class="pokemon-form">${escapeHtml(entry.formName)}</p>` : ''}
    <div class="pokemon-types">${entry.types.map(typeChip).join('')}</div>
    ${owned.has(s.id) ? '<span class="pokemon-owned" title="已有编辑卡">已拥有</span>' : ''}
  </article>`;
}

/**
 * One page of 72 cards as its own grid: the engine lays out and paints only the pages
 * near the viewport, so appending and scrolling cost the same at card 72 and card 1,100.
 */
function pageHtml(list: readonly PokedexEntry[], mode: string, owned: ReadonlySet<number>, favorites: ReadonlySet<string>): string {
  return `<div class="pokedex-grid">${list.map((e) => cardHtml(e, mode, owned, favorites)).join('')}</div>`;
}

function countsHtml(list: readonly PokedexEntry[], s: PokedexState): string {
  const counts = countsOf(list);
  if (s.regionalForms) {
    const species = new Set(list.map((e) => e.species.id)).size;
    return `<span class="dex-count">宝可梦 <b>${species}</b></span><span class="dex-count">地区形态 <b>${counts.regional}</b></span>`;
  }
  return `<span class="dex-count"><b>${counts.total}</b> 种宝可梦（含形态）</span>`;
}

function skeletonHtml(): string {
  return `<div class="skeleton-grid" aria-hidden="true">${'<div class="skeleton-card"></div>'.repeat(SKELETONS)}</div>`;
}

/** Draws the counts, the first page of cards and the load-more row. */
export function drawGrid(section: HTMLElement): void {
  const { body, head } = sectionParts(section);
  if (!isDataLoaded()) {
    body.innerHTML = skeletonHtml();
    return;
  }
  const s = currentState();
  shown = filterAndSort(allEntries(), s, filterContext());
  if (head) head.innerHTML = `${countsHtml(shown, s)}<span class="dex-auto-load" id="pokedexAutoLoad" hidden>自动加载 <small>AUTO-LOAD · STREAMING</small></span>`;
  if (!shown.length) {
    body.innerHTML = emptyHtml(s.favorites ? '还没有喜欢的宝可梦，或者筛选条件下没有宝可梦' : '没有找到符合条件的宝可梦');
    return;
  }
  const owned = filterContext().owned;
  const favorites = favoriteKeys();
  const visible = Math.min(s.visible, shown.length);
  const pages: string[] = [];
  for (let from = 0; from < visible; from += PAGE_SIZE) pages.push(pageHtml(shown.slice(from, Math.min(visible, from + PAGE_SIZE)), s.imageMode, owned, favorites));
  body.innerHTML = `<div class="pokedex-pages" id="pokedexGrid">${pages.join('')}</div>
    <div class="dex-load-more-row"><button type="button" class="dex-load-more" id="loadMore"${visible >= shown.length ? ' hidden' : ''}>加载更多</button>
    <span class="dex-shown" id="pokedexShown">已显示 ${visible} / ${shown.length}</span></div>`;
}

/** Adds the next 72 cards to the grid. */
export function loadMore(section: HTMLElement): boolean {
  const s = currentState();
  const grid = section.querySelector<HTMLElement>('#pokedexGrid');
  if (!grid || s.visible >= shown.length) return false;
  const from = s.visible;
  s.visible = Math.min(shown.length, s.visible + PAGE_SIZE);
  const owned = filterContext().owned;
  const favorites = favoriteKeys();
  grid.insertAdjacentHTML('beforeend', pageHtml(shown.slice(from, s.visible), s.imageMode, owned, favorites));
  const button = section.querySelector<HTMLElement>('#loadMore');
  if (button) button.hidden = s.visible >= shown.length;
  const count = section.querySelector<HTMLElement>('#pokedexShown');
  if (count) count.textContent = `已显示 ${s.visible} / ${shown.length}`;
  return true;
}

let flashTimer: ReturnType<typeof setTimeout> | null = null;

function flashAutoLoad(section: HTMLElement): void {
  const flag = section.querySelector<HTMLElement>('#pokedexAutoLoad');
  if (!flag) return;
  flag.hidden = false;
  if (flashTimer) clearTimeout(flashTimer);
  flashTimer = setTimeout(() => {
    flag.hidden = true;
  }, AUTO_LOAD_FLASH_MS);
}

/** Near the end of the list (within 360 px) while the load-more button shows: the next page. */
export function nearEnd(section: HTMLElement): boolean {
  return section.scrollTop + section.clientHeight >= section.scrollHeight - AUTO_LOAD_MARGIN_PX;
}

function bindSection(section: HTMLElement): void {
  if (section.dataset.pokedexBound) return;
  section.dataset.pokedexBound = '1';
  section.addEventListener('click', (event) => {
    const target = event.target as HTMLElement;
    if (target.closest('#loadMore')) {
      loadMore(section);
      return;
    }
    const card = target.closest<HTMLElement>('.pokemon-card');
    if (card) openDetail(Number(card.dataset.dexSpecies), Number(card.dataset.dexForm) || 0);
  });
  section.addEventListener('scroll', frameThrottle(() => {
    if (activeView() !== 'pokedex') return;
    const button = section.querySelector<HTMLElement>('#loadMore');
    if (!button || button.hidden || !nearEnd(section)) return;
    if (loadMore(section)) flashAutoLoad(section);
  }), { passive: true });
}

/** The view's refresh: the filter bar (once per dataset load) and the grid. */
export function renderPokedex(section: HTMLElement): void {
  currentState();
  if (filtersFor !== lookups() || !filterHost('pokedexFilters')?.childElementCount) {
    renderFilters();
    filtersFor = lookups();
  } else syncFilters();
  bindSection(section);
  drawGrid(section);
}

/**
 * The Pokédex pre-filtered (the home page's entry): the query and types cleared, the
 * collection status "missing", regional order with a dex, the favourites preference
 * reset, then the view.
 */
export function openPokedexFiltered(options: { generation?: number; region?: string } = {}): void {
  const s = currentState();
  s.query = '';
  s.types = [];
  s.generation = GENERATIONS.some((g) => g.n === options.generation) ? options.generation! : 0;
  s.region = options.region && isRegionalDex(options.region) ? options.region : '';
  s.status = 'missing';
  s.sort = s.region ? 'regional-asc' : 'id-asc';
  s.favorites = '';
  s.regionalForms = '';
  s.visible = PAGE_SIZE;
  if (s.region) rememberView({ pokedexRegion: s.region, pokedexSort: s.sort });
  if (activeView() === 'pokedex') {
    syncFilters();
    const section = document.getElementById('pokedexContent');
    if (section) drawGrid(section);
  } else switchView('pokedex');
}

/** The current state (read-only use: the detail shows the regional number of the chosen dex). */
export function pokedexState(): Readonly<PokedexState> {
  return currentState();
}

/** The entries the grid lists now (for tests and the benchmark). */
export function shownEntries(): readonly PokedexEntry[] {
  return shown;
}

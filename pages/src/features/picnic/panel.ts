// The picnic simulator's panel: the toolbar, the four views (free making,
// recipes, common dishes, favourites) and the favourite editor. The engine and
// the stores do the work; this draws them and routes the user's clicks. All
// handlers are delegated on the panel's own root, so a second panel (the
// floating ball's) can live beside the modal's.

import { FIELD_NOTE_HTML, lengthCutNote, limitFieldLength } from '../../shared/ui/field-note';
import type { DataLookups } from '../../shared/data/lookups';
import { isShinyLocked, subDexLabel } from '../../shared/rules/versions';
import { confirmDialog } from '../../shared/ui/confirm';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { showToast } from '../../shared/ui/toast';
import type { PicnicDatasets } from './data';
import {
  CommonDishes, DEFAULT_COMMON_CATEGORY, Dish, DishCategory, MISMATCH_TEXT, checkDish, dishCondiments, dishSandwich, herbaPairs,
} from './dishes';
import {
  CONDIMENTS_PER_PLAYER, FILLINGS_PER_PLAYER, PicnicData, PicnicResult, POWERS, POWER_HINTS, POWER_LABELS, Recipe, STAR_MESSAGES,
  Sandwich, SandwichFilling, TASTE_LABELS, TYPES, TYPE_LABELS, TypeKey, computeSandwich, effectLevel, isTypeKey, recipeSandwich,
  requiredPlayers, typeColor, typeLabel,
} from './engine';
import {
  FAVORITE_NAME_MAX, Favorite, PURPOSES, Purpose, SOURCE_LABELS, dishCandidate, favoritePlayers, favoriteSandwich,
  findFavorite, freeCandidate, recipeCandidate,
} from './favorites-model';
import { FavoriteClock, deleteFavorite, readFavorites, toggleFavoriteStored, updateFavorite } from './favorites';
import { readCommonPicks, saveCommonPick } from './picks';
import {
  chipHtml, effectsHtml, ingredientChipsHtml, ingredientColor, pokemonPictureHtml, starsHtml, TASTE_COLORS, typeBadgeHtml,
} from './render';
import {
  PICNIC_MODES, PicnicMode, PicnicSelection, normalizePicnicSelection, readPicnicSelection, savePicnicSelection,
} from './selection';

export const COMMON_MISSING_TEXT = '常用料理数据没有加载出来。';
const SCARLET_ONLY = new Set([984, 985, 986, 987, 988, 989, 1005]);
const VIOLET_ONLY = new Set([990, 991, 992, 993, 994, 995, 1006]);
const EDITOR_DEXES = ['paldea', 'kitakami', 'blueberry'] as const;

export interface PicnicPanelState {
  mode: PicnicMode;
  players: number;
  hasBread: boolean;
  fillings: SandwichFilling[];
  condiments: string[];
  showDetails: boolean;
  commonCategory: string;
  commonType: TypeKey | '';
  commonPokemon: number | null;
  pantryTab: 'filling' | 'condiment';
  pantryQuery: string;
  recipeQuery: string;
  favoriteFilter: Purpose | '';
  favoriteQuery: string;
}

export interface PicnicPanelDeps {
  datasets: PicnicDatasets;
  lookups: DataLookups;
  isDataLoaded?: () => boolean;
  clock?: FavoriteClock;
  confirm?: typeof confirmDialog;
}

interface EditorState {
  draft: Favorite;
  dex: (typeof EDITOR_DEXES)[number];
  query: string;
}

const MODE_LABELS: Record<PicnicMode, string> = { free: '自由制作', recipes: '食谱图鉴（151）', common: '常用料理', favorites: '收藏料理' };

const PANEL_MARKUP = `<div class="picnic" data-picnic>
  <div class="pn-toolbar">
    <nav class="pn-tabs" role="tablist" data-pn-tabs></nav>
    <label class="pn-tool">游玩人数 <select data-pn-players>${[1, 2, 3, 4].map((n) => `<option value="${n}">${n} 人</option>`).join('')}</select></label>
    <label class="pn-tool"><input type="checkbox" data-pn-bread> 盖上法棍</label>
    <button type="button" class="btn pn-clear" data-pn-clear>清空</button>
  </div>
  <div class="pn-body" data-pn-body></div>
  <div class="pn-editor-layer" data-pn-editor hidden></div>
</div>`;

function isState(value: unknown): value is Partial<PicnicPanelState> {
  return !!value && typeof value === 'object' && !Array.isArray(value);
}

export class PicnicPanel {
  readonly root: HTMLElement;
  private readonly data: PicnicData;
  private readonly common: CommonDishes | null;
  private readonly deps: PicnicPanelDeps;
  private s: PicnicPanelState;
  private editor: EditorState | null = null;
  private readonly listeners: [string, EventListener][] = [];

  constructor(container: HTMLElement, deps: PicnicPanelDeps, handedOver?: unknown) {
    this.deps = deps;
    this.data = deps.datasets.data;
    this.common = deps.datasets.common;
    const categories = this.common?.categories.map((c) => c.id);
    const saved = readPicnicSelection(this.data, categories);
    this.s = {
      ...saved, commonType: '', commonPokemon: null, pantryTab: 'filling', pantryQuery: '', recipeQuery: '', favoriteFilter: '', favoriteQuery: '',
    };
    if (isState(handedOver)) this.takeOver(handedOver, categories);
    container.innerHTML = PANEL_MARKUP;
    this.root = container.querySelector<HTMLElement>('[data-picnic]')!;
    this.on('click', (e) => this.onClick(e));
    this.on('input', (e) => this.onInput(e));
    this.on('change', (e) => this.onChange(e));
    this.on('keydown', (e) => this.onKeydown(e as KeyboardEvent));
    this.render();
  }

  private on(type: string, handler: EventListener): void {
    this.root.addEventListener(type, handler);
    this.listeners.push([type, handler]);
  }

  destroy(): void {
    for (const [type, handler] of this.listeners) this.root.removeEventListener(type, handler);
    this.root.remove();
  }

  /** Everything the panel shows, as plain JSON: what a hand-over carries. */
  state(): PicnicPanelState {
    return JSON.parse(JSON.stringify(this.s)) as PicnicPanelState;
  }

  private takeOver(state: Partial<PicnicPanelState>, categories: string[] | undefined): void {
    // The handed-over sandwich passes the same limits as a saved selection.
    const sandwich = normalizePicnicSelection(state, this.data, categories);
    this.s = {
      ...this.s, ...sandwich,
      mode: PICNIC_MODES.includes(state.mode as PicnicMode) ? (state.mode as PicnicMode) : sandwich.mode,
      commonType: isTypeKey(state.commonType) ? state.commonType : '',
      commonPokemon: Number.isInteger(state.commonPokemon) ? (state.commonPokemon as number) : null,
      pantryTab: state.pantryTab === 'condiment' ? 'condiment' : 'filling',
      pantryQuery: typeof state.pantryQuery === 'string' ? state.pantryQuery : '',
      recipeQuery: typeof state.recipeQuery === 'string' ? state.recipeQuery : '',
      favoriteFilter: PURPOSES.some(([k]) => k === state.favoriteFilter) ? (state.favoriteFilter as Purpose) : '',
      favoriteQuery: typeof state.favoriteQuery === 'string' ? state.favoriteQuery : '',
    };
  }

  get mode(): PicnicMode {
    return this.s.mode;
  }

  private sandwich(): Sandwich {
    return { fillings: this.s.fillings.map((f) => ({ ...f })), condiments: this.s.condiments.map((name) => ({ name })), hasBread: this.s.hasBread, players: this.s.players };
  }

  private save(): void {
    const selection: PicnicSelection = {
      players: this.s.players, hasBread: this.s.hasBread, mode: this.s.mode, commonCategory: this.s.commonCategory,
      showDetails: this.s.showDetails, fillings: this.s.fillings, condiments: this.s.condiments,
    };
    savePicnicSelection(selection);
  }

  // ---- Rendering --------------------------------------------------------------

  render(): void {
    const favorites = readFavorites();
    this.root.querySelector<HTMLElement>('[data-pn-tabs]')!.innerHTML = PICNIC_MODES.map((mode) => {
      const label = mode === 'favorites' ? `收藏料理（${favorites.length}）` : MODE_LABELS[mode];
      return `<button type="button" role="tab" class="pn-tab${mode === this.s.mode ? ' is-active' : ''}" aria-selected="${mode === this.s.mode}" data-pn-mode="${mode}">${escapeHtml(label)}</button>`;
    }).join('');
    (this.root.querySelector('[data-pn-players]') as HTMLSelectElement).value = String(this.s.players);
    (this.root.querySelector('[data-pn-bread]') as HTMLInputElement).checked = this.s.hasBread;
    const body = this.root.querySelector<HTMLElement>('[data-pn-body]')!;
    if (this.s.mode === 'free') body.innerHTML = this.freeHtml();
    else if (this.s.mode === 'recipes') body.innerHTML = this.recipesHtml();
    else if (this.s.mode === 'common') body.innerHTML = this.commonHtml();
    else body.innerHTML = this.favoritesHtml(favorites);
    this.renderEditor();
  }

  private renderPart(selector: string, html: string): void {
    const el = this.root.querySelector<HTMLElement>(selector);
    if (el) el.innerHTML = html;
  }

  // ---- Free making ------------------------------------------------------------

  private freeHtml(): string {
    return `<div class="pn-free">
      <section class="pn-pantry">
        <div class="pn-subtabs">
          <button type="button" class="pn-subtab${this.s.pantryTab === 'filling' ? ' is-active' : ''}" data-pn-pantry-tab="filling">食材</button>
          <button type="button" class="pn-subtab${this.s.pantryTab === 'condiment' ? ' is-active' : ''}" data-pn-pantry-tab="condiment">调味料</button>
        </div>
        <input type="search" class="pn-search" data-pn-pantry-search placeholder="搜索材料名" aria-label="搜索材料名" value="${escapeAttr(this.s.pantryQuery)}">
        <div class="pn-pantry-list" data-pn-pantry-list>${this.pantryListHtml()}</div>
      </section>
      <section class="pn-plate" data-pn-plate>${this.plateHtml()}</section>
      <section class="pn-result" data-pn-result>${this.resultHtml()}</section>
    </div>`;
  }

  private pantryListHtml(): string {
    const query = this.s.pantryQuery.trim();
    const lower = query.toLowerCase();
    const filling = this.s.pantryTab === 'filling';
    const items = (filling ? this.data.fillings : this.data.condiments).filter((item) => !query || item.zhName.includes(query) || item.name.toLowerCase().includes(lower));
    if (!items.length) return '<p class="pn-empty">没有匹配的材料。</p>';
    const full = filling ? this.s.fillings.length >= FILLINGS_PER_PLAYER * this.s.players : this.s.condiments.length >= CONDIMENTS_PER_PLAYER * this.s.players;
    return items.map((item) => {
      const used = filling ? this.s.fillings.filter((f) => f.name === item.name).length : this.s.condiments.filter((c) => c === item.name).length;
      const attr = filling ? 'data-pn-add-filling' : 'data-pn-add-condiment';
      return `<button type="button" class="pn-pantry-item" ${attr}="${escapeAttr(item.name)}"${full ? ' disabled' : ''}>${chipHtml(item, item.name)}${used ? `<span class="pn-used">×${used}</span>` : ''}</button>`;
    }).join('');
  }

  private plateHtml(): string {
    const pieces: string[] = [];
    for (const f of this.s.fillings) {
      const item = this.data.fillingByName.get(f.name);
      for (let i = 0; i < f.pieces; i++) pieces.push(`<span class="pn-piece" style="--chip:${item ? ingredientColor(item) : '#ccc'}" title="${escapeAttr(item?.zhName ?? f.name)}">${escapeHtml((item?.zhName ?? f.name).slice(0, 1))}</span>`);
    }
    const maxF = FILLINGS_PER_PLAYER * this.s.players;
    const maxC = CONDIMENTS_PER_PLAYER * this.s.players;
    const fillings = this.s.fillings.length
      ? this.s.fillings.map((f, index) => {
        const item = this.data.fillingByName.get(f.name);
        const serving = item?.pieces ?? f.pieces;
        const dropped = serving - f.pieces;
        return `<li class="pn-slot">${chipHtml(item, f.name)}
          <span class="pn-steps"><button type="button" class="pn-step" data-pn-step="${index}" data-pn-delta="-1" aria-label="少放一块"${f.pieces <= 1 ? ' disabled' : ''}>−</button><span class="pn-pieces">${f.pieces}</span><button type="button" class="pn-step" data-pn-step="${index}" data-pn-delta="1" aria-label="多放一块"${f.pieces >= serving ? ' disabled' : ''}>+</button></span>
          ${dropped > 0 ? `<span class="pn-dropped">掉 ${dropped}</span>` : ''}
          <button type="button" class="pn-remove" data-pn-remove-filling="${index}" aria-label="拿掉">×</button></li>`;
      }).join('')
      : '<li class="pn-empty">尚未选择食材</li>';
    const condiments = this.s.condiments.length
      ? this.s.condiments.map((name, index) => `<li class="pn-slot">${chipHtml(this.data.condimentByName.get(name), name)}<button type="button" class="pn-remove" data-pn-remove-condiment="${index}" aria-label="拿掉">×</button></li>`).join('')
      : '<li class="pn-empty">尚未选择调味料</li>';
    return `<div class="pn-stack" aria-label="盘子">
        ${this.s.hasBread ? '<div class="pn-bread is-top">法棍</div>' : '<div class="pn-bread is-missing">没有盖上法棍</div>'}
        <div class="pn-pieces-row">${pieces.length ? pieces.join('') : '<span class="pn-empty">还没有放任何食材</span>'}</div>
        <div class="pn-bread">法棍</div>
      </div>
      <h4 class="pn-slot-head">食材 ${this.s.fillings.length} / ${maxF}</h4><ul class="pn-slots">${fillings}</ul>
      <h4 class="pn-slot-head">调味料 ${this.s.condiments.length} / ${maxC}</h4><ul class="pn-slots">${condiments}</ul>`;
  }

  private resultHtml(): string {
    const sandwich = this.sandwich();
    const result = computeSandwich(sandwich, this.data);
    if (!result) {
      return `<p class="pn-result-empty">从左侧选择食材与调味料，这里会实时算出三明治的星级与食力。</p>
        <p class="pn-note">单人每次最多 6 份食材、4 份调味料；把人数调到 2~4 可以模拟联盟集友圈的多人野餐。</p>`;
    }
    const favorite = !!findFavorite(readFavorites(), { kind: 'free', sandwich });
    const title = result.recipe
      ? `<h3 class="pn-result-title">#${result.recipe.number} ${escapeHtml(result.recipe.zhName)}</h3>
         <p class="pn-desc">${escapeHtml(result.recipe.description)}</p>
         <p class="pn-note">与游戏内食谱一致，将直接溢出食谱记载的食力。获得方式：${escapeHtml(result.recipe.location)}</p>`
      : '<h3 class="pn-result-title">自定义三明治</h3><p class="pn-note">自由模式搭配，效果按食材点数实时结算。</p>';
    const hints = POWERS.map((p) => `${POWER_LABELS[p]}＝${POWER_HINTS[p]}`).join('；');
    return `${starsHtml(result.stars)}${title}
      <p class="pn-star-message" data-pn-star-message>${escapeHtml(STAR_MESSAGES[result.stars])}</p>
      <div data-pn-effects>${effectsHtml(result.effects, '这个三明治没有任何食力效果。')}</div>
      <p class="pn-hints">想吃满某项食力，先把口味排序调对：${escapeHtml(hints)}</p>
      <div class="pn-result-actions">
        <button type="button" class="btn pn-fav${favorite ? ' is-on' : ''}" data-pn-fav-free>${favorite ? '★ 已收藏（再点取消）' : '☆ 收藏这个三明治'}</button>
        <button type="button" class="btn" data-pn-details>${this.s.showDetails ? '收起点数明细' : '展开点数明细'}</button>
      </div>
      ${this.s.showDetails ? detailsHtml(result) : ''}`;
  }

  /** Redraws the plate and the result; the pantry too when what it can still take has changed. */
  private redrawFree(pantry = true): void {
    if (pantry) this.renderPart('[data-pn-pantry-list]', this.pantryListHtml());
    this.renderPart('[data-pn-plate]', this.plateHtml());
    this.renderPart('[data-pn-result]', this.resultHtml());
  }

  private addFilling(name: string): void {
    const item = this.data.fillingByName.get(name);
    if (!item || this.s.fillings.length >= FILLINGS_PER_PLAYER * this.s.players) return;
    this.s.fillings.push({ name, pieces: item.pieces });
    this.sandwichChanged();
  }

  private addCondiment(name: string): void {
    if (!this.data.condimentByName.has(name) || this.s.condiments.length >= CONDIMENTS_PER_PLAYER * this.s.players) return;
    this.s.condiments.push(name);
    this.sandwichChanged();
  }

  private sandwichChanged(pantry = true): void {
    this.save();
    if (this.s.mode === 'free') this.redrawFree(pantry);
    else this.render();
  }

  private setPlayers(players: number): void {
    this.s.players = Math.min(4, Math.max(1, Math.floor(players) || 1));
    this.s.fillings = this.s.fillings.slice(0, FILLINGS_PER_PLAYER * this.s.players);
    this.s.condiments = this.s.condiments.slice(0, CONDIMENTS_PER_PLAYER * this.s.players);
    this.save();
    this.render();
  }

  /** Puts a sandwich on the plate and switches to free making. */
  private load(sandwich: Sandwich): void {
    this.s.players = Math.min(4, Math.max(1, sandwich.players));
    this.s.hasBread = sandwich.hasBread;
    this.s.fillings = sandwich.fillings.map((f) => ({ ...f })).slice(0, FILLINGS_PER_PLAYER * this.s.players);
    this.s.condiments = sandwich.condiments.map((c) => c.name).slice(0, CONDIMENTS_PER_PLAYER * this.s.players);
    this.s.mode = 'free';
    this.save();
    this.render();
  }

  // ---- Recipes ----------------------------------------------------------------

  private recipeMatches(recipe: Recipe, query: string): boolean {
    if (!query) return true;
    const lower = query.toLowerCase();
    const number = query.replace(/^#/, '');
    if (/^\d+$/.test(number)) return recipe.number === Number(number);
    const zh = (name: string) => this.data.fillingByName.get(name)?.zhName ?? this.data.condimentByName.get(name)?.zhName ?? '';
    return recipe.zhName.includes(query) || recipe.name.toLowerCase().includes(lower)
      || [...recipe.fillings, ...recipe.condiments].some((name) => zh(name).includes(query))
      || recipe.effects.some((e) => POWER_LABELS[e.power].includes(query) || (e.type && TYPE_LABELS[e.type].includes(query)));
  }

  private recipesHtml(): string {
    return `<div class="pn-recipes">
      <input type="search" class="pn-search" data-pn-recipe-search placeholder="搜索食谱名、食材或食力（如「捕获力」「牛油果」）" aria-label="搜索食谱" value="${escapeAttr(this.s.recipeQuery)}">
      <div class="pn-cards" data-pn-recipe-list>${this.recipeListHtml()}</div>
    </div>`;
  }

  private recipeListHtml(): string {
    const query = this.s.recipeQuery.trim();
    const favorites = readFavorites();
    const list = this.data.recipes.filter((r) => this.recipeMatches(r, query));
    if (!list.length) return '<p class="pn-empty">没有匹配的食谱。</p>';
    return list.map((recipe) => this.recipeCardHtml(recipe, favorites)).join('');
  }

  private recipeCardHtml(recipe: Recipe, favorites: readonly Favorite[], badge = ''): string {
    const sandwich = recipeSandwich(recipe, this.data);
    const favorite = !!findFavorite(favorites, recipeCandidate(recipe, this.data));
    return `<article class="pn-card" data-pn-recipe-card="${recipe.number}">
      <header class="pn-card-head">
        ${badge ? `<span class="pn-badge">${escapeHtml(badge)}</span>` : ''}
        <h4>#${recipe.number} ${escapeHtml(recipe.zhName)}</h4>
        <button type="button" class="pn-star-button${favorite ? ' is-on' : ''}" data-pn-fav-recipe="${recipe.number}" title="${favorite ? '已收藏，再点取消' : '收藏到「收藏料理」'}" aria-pressed="${favorite}">${favorite ? '★' : '☆'}</button>
        <button type="button" class="btn pn-load" data-pn-load-recipe="${recipe.number}">载入</button>
      </header>
      ${ingredientChipsHtml(this.data, sandwich.fillings, recipe.condiments)}
      ${starsHtml(3)}${effectsHtml(recipe.effects, '没有食力效果')}
      <p class="pn-note">获得方式：${escapeHtml(recipe.location)}</p>
    </article>`;
  }

  // ---- Common dishes ----------------------------------------------------------

  private commonHtml(): string {
    if (!this.common) return `<p class="pn-empty pn-common-missing">${COMMON_MISSING_TEXT}</p>`;
    const categories = this.common.categories;
    const category = categories.find((c) => c.id === this.s.commonCategory) ?? categories.find((c) => c.id === DEFAULT_COMMON_CATEGORY) ?? categories[0];
    if (!category) return '<p class="pn-empty">这里还没有料理。</p>';
    const tabs = categories.map((c) => `<button type="button" class="pn-subtab${c.id === category.id ? ' is-active' : ''}" data-pn-category="${escapeAttr(c.id)}">${escapeHtml(c.label)}</button>`).join('');
    const dishes = this.common.dishes.filter((d) => d.category === category.id);
    return `<div class="pn-common">
      <div class="pn-subtabs">${tabs}</div>
      <p class="pn-hint" data-pn-common-hint>${escapeHtml(category.hint)}</p>
      ${category.pick === 'type' ? this.typePickerHtml(category, dishes) : this.pokemonPickerHtml(category, dishes)}
    </div>`;
  }

  private typePickerHtml(category: DishCategory, dishes: readonly Dish[]): string {
    const withDishes = TYPES.filter((t) => dishes.some((d) => d.type === t));
    const chosen = this.s.commonType && withDishes.includes(this.s.commonType) ? this.s.commonType : withDishes[0];
    const buttons = TYPES.map((t) => `<button type="button" class="pn-type-button${t === chosen ? ' is-active' : ''}" style="--type:${typeColor(t)}" data-pn-type="${t}"${withDishes.includes(t) ? '' : ' disabled'}>${escapeHtml(TYPE_LABELS[t])}</button>`).join('');
    const shown = chosen ? dishes.filter((d) => d.type === chosen) : [];
    return `<div class="pn-type-buttons">${buttons}</div>${this.dishListHtml(category, shown)}`;
  }

  private pokemonPickerHtml(category: DishCategory, dishes: readonly Dish[]): string {
    const list: { dex: number; name: string }[] = [];
    for (const d of dishes) if (d.dex && d.pokemon && !list.some((p) => p.dex === d.dex)) list.push({ dex: d.dex, name: d.pokemon });
    const chosen = list.find((p) => p.dex === this.s.commonPokemon) ?? list[0];
    const buttons = list.map((p) => {
      const mark = SCARLET_ONLY.has(p.dex) ? '<small class="pn-version is-scarlet">朱</small>' : VIOLET_ONLY.has(p.dex) ? '<small class="pn-version is-violet">紫</small>' : '';
      const image = this.deps.lookups.speciesById.get(p.dex)?.images?.default ? `assets/box_sprites/regular/${String(p.dex).padStart(4, '0')}.png` : '';
      return `<button type="button" class="pn-pokemon-button${p.dex === chosen?.dex ? ' is-active' : ''}" data-pn-pokemon="${p.dex}" title="${escapeAttr(p.name)}">${pokemonPictureHtml(image, p.name)}<span>${escapeHtml(p.name)}</span>${mark}</button>`;
    }).join('');
    const shown = chosen ? dishes.filter((d) => d.dex === chosen.dex) : [];
    return `<div class="pn-pokemon-buttons">${buttons}</div>${this.dishListHtml(category, shown)}`;
  }

  private dishListHtml(category: DishCategory, dishes: readonly Dish[]): string {
    if (!dishes.length) return '<p class="pn-empty">这里还没有料理。</p>';
    const favorites = readFavorites();
    const picks = readCommonPicks();
    return `<div class="pn-cards" data-pn-dish-list>${dishes.map((dish) => this.dishCardHtml(category, dish, favorites, picks[dish.id] ?? null)).join('')}</div>`;
  }

  private dishCardHtml(category: DishCategory, dish: Dish, favorites: readonly Favorite[], pick: string[] | null): string {
    if (dish.recipeNumbers?.length) {
      const recipes = dish.recipeNumbers.map((n) => this.data.recipes.find((r) => r.number === n)).filter((r): r is Recipe => !!r);
      return recipes.map((r) => this.recipeCardHtml(r, favorites, dish.variant).replace('<p class="pn-note">获得方式：', '<p class="pn-note">食谱图鉴里的固定食谱。获得方式：')).join('');
    }
    const condiments = dishCondiments(dish, this.data, pick);
    const check = checkDish(dish, this.data, pick);
    const favorite = !!findFavorite(favorites, dishCandidate(dish, category, check.sandwich));
    const players = check.sandwich.players;
    const title = dish.pokemon ? `${dish.variant}版` : `${dish.type ? TYPE_LABELS[dish.type] : ''} · ${dish.variant}`;
    const pickInForce = condiments.join('\u0001') !== dish.condiments.join('\u0001');
    const rows = herbaPairs(dish, this.data, condiments);
    const herba = rows.length ? `<div class="pn-herba"><p class="pn-herba-head">其他可用的秘料组合（点一下换成这套）：</p>${rows.map((row, r) => `<div class="pn-herba-row"><span class="pn-herba-base">${escapeHtml(row.label)}</span>${row.pairs.length
      ? row.pairs.map((pair, p) => `<button type="button" class="pn-herba-pair${pair.active ? ' is-active' : ''}${pair.original ? ' is-original' : ''}" data-pn-pair="${escapeAttr(dish.id)}" data-pn-pair-row="${r}" data-pn-pair-index="${p}" title="${pair.original ? '原表配方' : '换成这套调味'}" aria-pressed="${pair.active}">${escapeHtml(pair.label)}</button>`).join('')
      : '<span class="pn-empty">没有可行组合</span>'}</div>`).join('')}
      ${pickInForce ? `<button type="button" class="btn pn-restore" data-pn-restore-dish="${escapeAttr(dish.id)}">恢复原表</button>` : ''}</div>` : '';
    const claimed = dish.claimedText ? `<p class="pn-claimed">原表效果：${escapeHtml(dish.claimedText)}${dish.partialClaim ? '（原表只写了这一项）' : ''}</p>` : '';
    return `<article class="pn-card${check.matches ? '' : ' is-mismatch'}" data-pn-dish-card="${escapeAttr(dish.id)}">
      <header class="pn-card-head">
        <span class="pn-badge">${players > 1 ? `多人（${players}人）` : '单人'}</span>
        <h4>${escapeHtml(title)}</h4>
        <button type="button" class="pn-star-button${favorite ? ' is-on' : ''}" data-pn-fav-dish="${escapeAttr(dish.id)}" title="${favorite ? '已收藏，再点取消' : '收藏到「收藏料理」'}" aria-pressed="${favorite}">${favorite ? '★' : '☆'}</button>
        <button type="button" class="btn pn-load" data-pn-load-dish="${escapeAttr(dish.id)}">载入</button>
      </header>
      ${ingredientChipsHtml(this.data, dish.fillings, condiments)}
      ${check.result ? starsHtml(check.result.stars) : ''}${effectsHtml(check.result?.effects ?? [], '没有食力效果')}
      ${claimed}${check.matches ? '' : `<p class="pn-warning">${MISMATCH_TEXT}</p>`}
      ${herba}
      ${dish.note ? `<p class="pn-note">${escapeHtml(dish.note)}</p>` : ''}
    </article>`;
  }

  private dishById(id: string): { dish: Dish; category: DishCategory | undefined } | null {
    const dish = this.common?.dishes.find((d) => d.id === id);
    return dish ? { dish, category: this.common?.categories.find((c) => c.id === dish.category) } : null;
  }

  // ---- Favourites -------------------------------------------------------------

  private favoritesHtml(favorites: readonly Favorite[]): string {
    const filters = [['', '全部'] as [string, string], ...PURPOSES].map(([key, label]) => `<button type="button" class="pn-subtab${this.s.favoriteFilter === key ? ' is-active' : ''}" data-pn-fav-filter="${key}">${escapeHtml(label)}</button>`).join('');
    return `<div class="pn-favorites">
      <div class="pn-subtabs">${filters}</div>
      <input type="search" class="pn-search" data-pn-fav-search placeholder="搜索名称、宝可梦或属性" aria-label="搜索收藏" value="${escapeAttr(this.s.favoriteQuery)}">
      <div class="pn-cards" data-pn-fav-list>${this.favoriteListHtml(favorites)}</div>
    </div>`;
  }

  private favoriteListHtml(favorites: readonly Favorite[]): string {
    if (!favorites.length) return '<p class="pn-empty">还没有收藏。在「食谱图鉴」「常用料理」的卡片上点 ☆，或在「自由制作」结果里点「收藏这个三明治」。</p>';
    const query = this.s.favoriteQuery.trim();
    const shown = favorites.filter((f) => (!this.s.favoriteFilter || f.purposes.includes(this.s.favoriteFilter))
      && (!query || f.name.includes(query) || f.pokemon.some((p) => p.name.includes(query)) || (f.type && TYPE_LABELS[f.type].includes(query))));
    if (!shown.length) return '<p class="pn-empty">没有符合筛选的收藏。</p>';
    return shown.map((f) => this.favoriteCardHtml(f)).join('');
  }

  private favoriteCardHtml(fav: Favorite): string {
    const sandwich = favoriteSandwich(fav, this.data);
    const result = computeSandwich(sandwich, this.data);
    const players = favoritePlayers(fav, this.data);
    const purposes = PURPOSES.filter(([key]) => fav.purposes.includes(key)).map(([, label]) => `<span class="pn-purpose">${escapeHtml(label)}</span>`).join('');
    const pokemon = fav.pokemon.map((p) => `<span class="pn-pokemon-tag">${escapeHtml(p.name)}</span>`).join('');
    return `<article class="pn-card" data-pn-fav-card="${escapeAttr(fav.id)}">
      <header class="pn-card-head">
        <span class="pn-badge">${players > 1 ? `多人（${players}人）` : '单人'}</span>
        <h4 class="pn-fav-name">${escapeHtml(fav.name)}</h4>
        <button type="button" class="btn pn-load" data-pn-load-fav="${escapeAttr(fav.id)}">载入</button>
      </header>
      <p class="pn-fav-meta">${typeBadgeHtml(fav.type)}${purposes}${pokemon}</p>
      ${ingredientChipsHtml(this.data, sandwich.fillings, sandwich.condiments.map((c) => c.name))}
      ${result ? starsHtml(result.stars) : ''}${effectsHtml(result?.effects ?? [], '没有食力效果')}
      <p class="pn-note">来自${SOURCE_LABELS[fav.source.kind]}${fav.hasBread ? '' : '，不盖法棍'}</p>
      <footer class="pn-card-actions"><button type="button" class="btn" data-pn-edit-fav="${escapeAttr(fav.id)}">编辑</button><button type="button" class="btn btn-danger" data-pn-delete-fav="${escapeAttr(fav.id)}">删除</button></footer>
    </article>`;
  }

  private toggleFavorite(candidate: Parameters<typeof toggleFavoriteStored>[0]): void {
    toggleFavoriteStored(candidate, this.data, this.deps.clock);
    this.render();
  }

  // ---- Favourite editor ---------------------------------------------------------

  private openEditor(id: string): void {
    const fav = readFavorites().find((f) => f.id === id);
    if (!fav) return;
    const first = fav.pokemon.find((p) => p.dex)?.dex;
    const dex = EDITOR_DEXES.find((key) => first !== undefined && this.deps.lookups.dexSpecies.get(key)?.has(first)) ?? 'paldea';
    this.editor = { draft: JSON.parse(JSON.stringify(fav)) as Favorite, dex, query: '' };
    this.renderEditor();
    this.root.querySelector<HTMLInputElement>('[data-pn-editor-name]')?.focus();
  }

  /** Closes the favourite editor; false when none was open. */
  closeEditor(): boolean {
    if (!this.editor) return false;
    this.editor = null;
    this.renderEditor();
    return true;
  }

  private editorSpecies(): { dex: number; no: number; name: string; image: string }[] | null {
    const lookups = this.deps.lookups;
    if (this.deps.isDataLoaded && !this.deps.isDataLoaded()) return null;
    const dex = lookups.regionalDexes.find((d) => d.key === this.editor!.dex);
    if (!dex) return null;
    const seen = new Set<number>();
    const out: { dex: number; no: number; name: string; image: string }[] = [];
    for (const entry of [...dex.entries].sort((a, b) => a.dex_no - b.dex_no)) {
      const id = Number(entry.pokemon_id);
      if (seen.has(id) || isShinyLocked('sv', dex.key, id)) continue;
      seen.add(id);
      const species = lookups.speciesById.get(id);
      out.push({ dex: id, no: entry.dex_no, name: species?.name_zh ?? entry.name_zh, image: species?.images?.default ?? '' });
    }
    return out;
  }

  private editorMatches(): { dex: number; no: number; name: string; image: string }[] | null {
    const list = this.editorSpecies();
    if (!list) return null;
    const query = this.editor!.query.trim();
    if (!query) return list;
    const number = /^#?0*(\d{1,4})$/.exec(query);
    return list.filter((p) => p.name.includes(query) || (number && (p.no === Number(number[1]) || p.dex === Number(number[1]))));
  }

  private editorPickerHtml(): string {
    const matches = this.editorMatches();
    if (matches === null) return '<p class="pn-empty">图鉴数据还没载入。</p>';
    if (!matches.length) return '<p class="pn-empty">这本图鉴里没有符合的宝可梦。</p>';
    const chosen = new Set(this.editor!.draft.pokemon.map((p) => p.dex));
    return matches.map((p) => `<button type="button" class="pn-pick${chosen.has(p.dex) ? ' is-active' : ''}" data-pn-editor-pick="${p.dex}" aria-pressed="${chosen.has(p.dex)}" title="${escapeAttr(p.name)}">${pokemonPictureHtml(p.image, p.name)}<span>${escapeHtml(p.name)}</span></button>`).join('');
  }

  private editorChosenHtml(): string {
    const list = this.editor!.draft.pokemon;
    if (!list.length) return '<span class="pn-empty">还没选，先在下面选图鉴，再点精灵</span>';
    return list.map((p, i) => `<span class="pn-pokemon-tag">${escapeHtml(p.name)}<button type="button" class="pn-remove" data-pn-editor-remove="${i}" aria-label="去掉">×</button></span>`).join('');
  }

  private renderEditor(): void {
    const layer = this.root.querySelector<HTMLElement>('[data-pn-editor]')!;
    if (!this.editor) {
      layer.hidden = true;
      layer.innerHTML = '';
      return;
    }
    const { draft, dex } = this.editor;
    const dexLabel = subDexLabel(dex);
    layer.hidden = false;
    layer.innerHTML = `<div class="pn-editor" role="dialog" aria-label="编辑收藏">
      <label class="pn-editor-field">名称 <input type="text" data-pn-editor-name value="${escapeAttr(draft.name)}">${FIELD_NOTE_HTML}</label>
      <div class="pn-editor-field">宝可梦 <span class="pn-editor-chosen" data-pn-editor-chosen>${this.editorChosenHtml()}</span></div>
      <div class="pn-subtabs">${EDITOR_DEXES.map((key) => `<button type="button" class="pn-subtab${key === dex ? ' is-active' : ''}" data-pn-editor-dex="${key}">${escapeHtml(subDexLabel(key))}</button>`).join('')}</div>
      <input type="search" class="pn-search" data-pn-editor-search placeholder="${escapeAttr(`在${dexLabel}里搜索`)}" aria-label="${escapeAttr(`在${dexLabel}里搜索`)}" value="${escapeAttr(this.editor.query)}">
      <div class="pn-picker" data-pn-editor-picker>${this.editorPickerHtml()}</div>
      <label class="pn-editor-field">属性 <select data-pn-editor-type><option value="">不指定</option>${TYPES.map((t) => `<option value="${t}"${draft.type === t ? ' selected' : ''}>${escapeHtml(TYPE_LABELS[t])}</option>`).join('')}</select></label>
      <div class="pn-editor-field">用途 ${PURPOSES.map(([key, label]) => `<label class="pn-check"><input type="checkbox" data-pn-editor-purpose="${key}"${draft.purposes.includes(key) ? ' checked' : ''}> ${escapeHtml(label)}</label>`).join('')}</div>
      <div class="pn-editor-actions"><button type="button" class="btn btn-primary" data-pn-editor-save>保存</button><button type="button" class="btn" data-pn-editor-cancel>取消</button></div>
    </div>`;
  }

  private togglePokemon(dex: number): void {
    const editor = this.editor!;
    const list = editor.draft.pokemon;
    const index = list.findIndex((p) => p.dex === dex);
    if (index >= 0) list.splice(index, 1);
    else {
      const name = this.deps.lookups.speciesById.get(dex)?.name_zh ?? '';
      if (name) list.push({ name, dex });
    }
    this.renderPart('[data-pn-editor-chosen]', this.editorChosenHtml());
    this.renderPart('[data-pn-editor-picker]', this.editorPickerHtml());
  }

  private saveEditor(): void {
    const editor = this.editor!;
    const name = (this.root.querySelector('[data-pn-editor-name]') as HTMLInputElement).value;
    const outcome = updateFavorite({ ...editor.draft, name });
    if (outcome === 'blocked' || outcome === 'failed') return;
    this.editor = null;
    this.render();
  }

  // ---- Events -----------------------------------------------------------------

  private onClick(event: Event): void {
    const target = event.target as Element;
    const hit = (attr: string) => target.closest<HTMLElement>(`[${attr}]`);
    let el: HTMLElement | null;
    if ((el = hit('data-pn-mode'))) {
      this.s.mode = el.dataset.pnMode as PicnicMode;
      this.save();
      return this.render();
    }
    if (hit('data-pn-clear')) {
      this.s.fillings = [];
      this.s.condiments = [];
      return this.sandwichChanged();
    }
    if ((el = hit('data-pn-pantry-tab'))) {
      this.s.pantryTab = el.dataset.pnPantryTab === 'condiment' ? 'condiment' : 'filling';
      return this.render();
    }
    if ((el = hit('data-pn-add-filling'))) return this.addFilling(el.dataset.pnAddFilling ?? '');
    if ((el = hit('data-pn-add-condiment'))) return this.addCondiment(el.dataset.pnAddCondiment ?? '');
    if ((el = hit('data-pn-step'))) {
      const f = this.s.fillings[Number(el.dataset.pnStep)];
      const serving = f ? this.data.fillingByName.get(f.name)?.pieces ?? f.pieces : 0;
      if (f) f.pieces = Math.min(serving, Math.max(1, f.pieces + Number(el.dataset.pnDelta)));
      return this.sandwichChanged(false);
    }
    if ((el = hit('data-pn-remove-filling'))) {
      this.s.fillings.splice(Number(el.dataset.pnRemoveFilling), 1);
      return this.sandwichChanged();
    }
    if ((el = hit('data-pn-remove-condiment'))) {
      this.s.condiments.splice(Number(el.dataset.pnRemoveCondiment), 1);
      return this.sandwichChanged();
    }
    if (hit('data-pn-fav-free')) return this.toggleFavorite(freeCandidate(this.sandwich(), this.data));
    if (hit('data-pn-details')) {
      this.s.showDetails = !this.s.showDetails;
      this.save();
      return this.renderPart('[data-pn-result]', this.resultHtml());
    }
    if ((el = hit('data-pn-load-recipe'))) {
      const recipe = this.data.recipes.find((r) => r.number === Number(el!.dataset.pnLoadRecipe));
      if (recipe) this.load(recipeSandwich(recipe, this.data));
      return;
    }
    if ((el = hit('data-pn-fav-recipe'))) {
      const recipe = this.data.recipes.find((r) => r.number === Number(el!.dataset.pnFavRecipe));
      if (recipe) this.toggleFavorite(recipeCandidate(recipe, this.data));
      return;
    }
    if ((el = hit('data-pn-category'))) {
      this.s.commonCategory = el.dataset.pnCategory ?? DEFAULT_COMMON_CATEGORY;
      this.s.commonType = '';
      this.s.commonPokemon = null;
      this.save();
      return this.render();
    }
    if ((el = hit('data-pn-type'))) {
      this.s.commonType = isTypeKey(el.dataset.pnType) ? el.dataset.pnType : '';
      return this.render();
    }
    if ((el = hit('data-pn-pokemon'))) {
      this.s.commonPokemon = Number(el.dataset.pnPokemon) || null;
      return this.render();
    }
    if ((el = hit('data-pn-load-dish')) || (el = hit('data-pn-fav-dish'))) {
      const found = this.dishById(el.dataset.pnLoadDish ?? el.dataset.pnFavDish ?? '');
      if (!found) return;
      const sandwich = dishSandwich(found.dish, this.data, dishCondiments(found.dish, this.data, readCommonPicks()[found.dish.id] ?? null));
      if (el.dataset.pnLoadDish !== undefined) this.load(sandwich);
      else this.toggleFavorite(dishCandidate(found.dish, found.category, sandwich));
      return;
    }
    if ((el = hit('data-pn-pair'))) {
      const found = this.dishById(el.dataset.pnPair ?? '');
      if (!found) return;
      const current = dishCondiments(found.dish, this.data, readCommonPicks()[found.dish.id] ?? null);
      const pair = herbaPairs(found.dish, this.data, current)[Number(el.dataset.pnPairRow)]?.pairs[Number(el.dataset.pnPairIndex)];
      if (!pair) return;
      saveCommonPick(found.dish.id, pair.original ? null : pair.condiments);
      return this.render();
    }
    if ((el = hit('data-pn-restore-dish'))) {
      saveCommonPick(el.dataset.pnRestoreDish ?? '', null);
      return this.render();
    }
    if ((el = hit('data-pn-fav-filter'))) {
      const key = el.dataset.pnFavFilter;
      this.s.favoriteFilter = PURPOSES.some(([k]) => k === key) ? (key as Purpose) : '';
      return this.render();
    }
    if ((el = hit('data-pn-load-fav'))) {
      const fav = readFavorites().find((f) => f.id === el!.dataset.pnLoadFav);
      if (fav) {
        const sandwich = favoriteSandwich(fav, this.data);
        this.load({ ...sandwich, players: Math.max(fav.players, requiredPlayers(sandwich.fillings, sandwich.condiments.length)) });
      }
      return;
    }
    if ((el = hit('data-pn-edit-fav'))) return this.openEditor(el.dataset.pnEditFav ?? '');
    if ((el = hit('data-pn-delete-fav'))) return void this.confirmDelete(el.dataset.pnDeleteFav ?? '');
    if ((el = hit('data-pn-editor-dex'))) {
      this.editor!.dex = el.dataset.pnEditorDex as EditorState['dex'];
      this.editor!.query = '';
      return this.renderEditor();
    }
    if ((el = hit('data-pn-editor-pick'))) return this.togglePokemon(Number(el.dataset.pnEditorPick));
    if ((el = hit('data-pn-editor-remove'))) {
      this.editor!.draft.pokemon.splice(Number(el.dataset.pnEditorRemove), 1);
      this.renderPart('[data-pn-editor-chosen]', this.editorChosenHtml());
      return this.renderPart('[data-pn-editor-picker]', this.editorPickerHtml());
    }
    if (hit('data-pn-editor-save')) return this.saveEditor();
    if (hit('data-pn-editor-cancel')) {
      this.closeEditor();
    }
  }

  private async confirmDelete(id: string): Promise<void> {
    const fav = readFavorites().find((f) => f.id === id);
    if (!fav) return;
    const confirm = this.deps.confirm ?? confirmDialog;
    const ok = await confirm({ title: '删除收藏', message: `删除收藏「${fav.name}」？`, confirmText: '删除', tone: 'danger' });
    if (!ok) return;
    if (deleteFavorite(id)) this.render();
  }

  private onInput(event: Event): void {
    const target = event.target as HTMLInputElement;
    if (target.matches('[data-pn-pantry-search]')) {
      this.s.pantryQuery = target.value;
      return this.renderPart('[data-pn-pantry-list]', this.pantryListHtml());
    }
    if (target.matches('[data-pn-recipe-search]')) {
      this.s.recipeQuery = target.value;
      return this.renderPart('[data-pn-recipe-list]', this.recipeListHtml());
    }
    if (target.matches('[data-pn-fav-search]')) {
      this.s.favoriteQuery = target.value;
      return this.renderPart('[data-pn-fav-list]', this.favoriteListHtml(readFavorites()));
    }
    if (target.matches('[data-pn-editor-search]') && this.editor) {
      this.editor.query = target.value;
      return this.renderPart('[data-pn-editor-picker]', this.editorPickerHtml());
    }
    if (target.matches('[data-pn-editor-name]') && this.editor) {
      this.editor.draft.name = limitFieldLength(target as HTMLInputElement, FAVORITE_NAME_MAX, lengthCutNote('名称', FAVORITE_NAME_MAX), (event as InputEvent).isComposing === true);
    }
  }

  private onChange(event: Event): void {
    const target = event.target as HTMLInputElement | HTMLSelectElement;
    if (target.matches('[data-pn-players]')) return this.setPlayers(Number(target.value));
    if (target.matches('[data-pn-bread]')) {
      this.s.hasBread = (target as HTMLInputElement).checked;
      return this.sandwichChanged(false);
    }
    if (!this.editor) return;
    if (target.matches('[data-pn-editor-type]')) this.editor.draft.type = isTypeKey(target.value) ? target.value : '';
    const purpose = (target as HTMLElement).dataset.pnEditorPurpose as Purpose | undefined;
    if (purpose) {
      const set = new Set(this.editor.draft.purposes);
      if ((target as HTMLInputElement).checked) set.add(purpose);
      else set.delete(purpose);
      this.editor.draft.purposes = PURPOSES.map(([k]) => k).filter((k) => set.has(k));
    }
  }

  private onKeydown(event: KeyboardEvent): void {
    const target = event.target as HTMLInputElement;
    if (event.key === 'Enter' && target.matches?.('[data-pn-editor-search]') && this.editor) {
      event.preventDefault();
      const matches = this.editorMatches();
      if (matches?.length === 1 && !this.editor.draft.pokemon.some((p) => p.dex === matches[0].dex)) this.togglePokemon(matches[0].dex);
    }
  }
}

/** The point details under a result: tastes, the flavour bonus, powers, Herba Mystica, types, the star bonus and the slots. */
export function detailsHtml(result: PicnicResult): string {
  const maxTaste = Math.max(1, ...result.tastes.map((t) => t.point));
  const tastes = result.tastes.map((t) => `<li class="pn-bar"><span class="pn-bar-label">${TASTE_LABELS[t.name]}</span><span class="pn-bar-track"><span class="pn-bar-fill" style="width:${Math.round((Math.max(0, t.point) / maxTaste) * 100)}%;--chip:${TASTE_COLORS[t.name]}"></span></span><span class="pn-bar-value">${t.point}</span></li>`).join('');
  const powers = result.skills.filter((s) => s.power !== 0).slice(0, 6);
  const types = result.allTypes.filter((t) => t.point !== 0).slice(0, 6);
  const herba = result.herbaCount > 0
    ? `<p class="pn-detail-line">秘传调味料 ×${result.herbaCount}：${result.herbaCount >= 2 ? '称号力、闪耀力' : '称号力'}被强制顶到最前。</p>` : '';
  const plus = result.deliciousnessPoints >= 0 ? `+${result.deliciousnessPoints}` : String(result.deliciousnessPoints);
  const slots = result.types.map((slot, i) => {
    const level = effectLevel(slot.point);
    return `<li>第 ${i + 1} 位 ${escapeHtml(typeLabel(slot.name))} ${slot.point} → ${level ? `Lv.${level}` : '—'}</li>`;
  }).join('');
  return `<div class="pn-details" data-pn-details-box>
    <h5>口味点数</h5><ul class="pn-bars">${tastes}</ul>
    ${result.bonus ? `<p class="pn-detail-line">口味组合命中：${POWER_LABELS[result.bonus.power]} +${result.bonus.amount}</p>` : ''}
    <h5>食力点数</h5>${powers.length ? `<ul class="pn-points">${powers.map((p) => `<li>${POWER_LABELS[p.name]} ${p.power}</li>`).join('')}</ul>` : '<p class="pn-empty">没有任何食力点数</p>'}
    ${herba}
    <h5>属性点数</h5>${types.length ? `<ul class="pn-points">${types.map((t) => `<li>${typeBadgeHtml(t.name)} ${t.point}</li>`).join('')}</ul>` : '<p class="pn-empty">没有任何属性点数</p>'}
    <p class="pn-detail-line">星级修正：每个属性 ${plus}</p>
    <ol class="pn-slots-detail">${slots}</ol>
  </div>`;
}

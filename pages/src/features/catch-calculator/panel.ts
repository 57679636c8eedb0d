// The catch calculator's panel: the form, the species and ball menus, the side
// panel with the result, the shake chart and the note. One panel lives in the
// modal; the floating ball may mount another from a handed-over state. All its
// handlers are delegated on its own root.

import { showFieldNote } from '../../shared/ui/field-note';
import type { DataLookups } from '../../shared/data/lookups';
import { safeImageAddress } from '../../shared/data/paths';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { pokemonPlaceholderHtml, type PictureFrame } from '../../shared/ui/pokemon-picture';
import {
  CHART_EMPTY_TEXT, CHART_INDEPENDENT_TEXT, CaptureTables, CatchInput, CatchResult, computeCatch, formatChance,
  formatChartValue, formatCritical, holdsCoreRates, shakeChart,
} from './engine';
import { BOX_FIELDS, FIELD_BY_NAME, FieldDef, VALUE_FIELDS, backStrikeField, visibleFields } from './form';
import {
  Berry, CATCH_GAMES, CORE_RATE_NOTES, EncounterType, GameId, Status, ThrowQuality, ZaRank, ballForGame, ballLabel, ballsOfGame,
  catchGame, isGameId,
} from './games';
import { CatchSelection, clampInt, normalizeCatchSelection, readCatchSelection, saveCatchSelection } from './selection';
import { SpeciesEntry, chooseDex, dexOptions, resolveSpecies, searchSpecies, showsDexSelect, speciesEntries, speciesFacts } from './species';

export const MENU_PAGE = 120;
const MENU_END_PX = 24;

/** Everything the form holds, as plain JSON: what a hand-over carries. */
export interface CatchPanelState {
  fields: Record<string, string | boolean>;
}

export interface CatchPanelDeps {
  tables: CaptureTables;
  lookups: DataLookups;
  /** The selection store; tests inject their own. */
  readSelection?: () => CatchSelection;
  saveSelection?: (selection: CatchSelection) => void;
}

const optionsHtml = (options: readonly (readonly [string, string])[], value: string) =>
  options.map(([key, label]) => `<option value="${escapeAttr(key)}"${key === value ? ' selected' : ''}>${escapeHtml(label)}</option>`).join('');

function fieldHtml(fieldDef: FieldDef): string {
  const tip = fieldDef.tip ? ` title="${escapeAttr(fieldDef.tip)}"` : '';
  const head = `<span class="cc-label">${escapeHtml(fieldDef.label)}</span>`;
  if (fieldDef.kind === 'select') {
    return `<label class="cc-field" data-cc-field="${fieldDef.name}"${tip}>${head}<select name="${fieldDef.name}">${optionsHtml(fieldDef.options ?? [], String(fieldDef.def))}</select></label>`;
  }
  if (fieldDef.kind === 'range') {
    return `<label class="cc-field cc-field-range" data-cc-field="${fieldDef.name}"${tip}>${head}<span class="cc-range"><input type="range" name="${fieldDef.name}" min="${fieldDef.min}" max="${fieldDef.max}" value="${fieldDef.def}"><output data-cc-range-out="${fieldDef.name}">${fieldDef.def}%</output></span></label>`;
  }
  const placeholder = fieldDef.placeholder ? ` placeholder="${escapeAttr(fieldDef.placeholder)}"` : '';
  return `<label class="cc-field" data-cc-field="${fieldDef.name}"${tip}>${head}<input type="number" inputmode="numeric" name="${fieldDef.name}" min="${fieldDef.min}" max="${fieldDef.max}" step="1" value="${fieldDef.def}"${placeholder}></label>`;
}

const boxHtml = (fieldDef: FieldDef) =>
  `<label class="cc-box" data-cc-field="${fieldDef.name}"><input type="checkbox" name="${fieldDef.name}"> ${escapeHtml(fieldDef.label)}</label>`;

const PANEL_MARKUP = `<div class="catch-calc" data-catch-calc>
  <form class="cc-form" data-cc-form autocomplete="off" novalidate>
    <div class="cc-grid">
      <label class="cc-field" data-cc-field="game"><span class="cc-label">作品</span><select name="game">${optionsHtml(CATCH_GAMES.map((g) => [g.id, g.label]), 'lgpe')}</select></label>
      <label class="cc-field" data-cc-field="regionalDex"><span class="cc-label">图鉴</span><select name="regionalDex"></select></label>
      <div class="cc-field cc-field-wide cc-combo" data-cc-field="pokemon">
        <label class="cc-label" for="">宝可梦</label>
        <input type="search" name="pokemon" placeholder="搜索编号、中文名、英文名" aria-label="宝可梦" autocomplete="off" spellcheck="false">
        <input type="hidden" name="pokemonFormIndex" value="">
        <div class="cc-menu cc-species-menu" data-cc-species-menu role="listbox" hidden></div>
      </div>
      <div class="cc-field cc-combo" data-cc-field="ball">
        <span class="cc-label">球种</span>
        <button type="button" class="cc-ball-button" data-cc-ball-toggle aria-haspopup="listbox"></button>
        <input type="hidden" name="ball" value="poke">
        <div class="cc-menu cc-ball-menu" data-cc-ball-menu role="listbox" hidden></div>
      </div>
      ${VALUE_FIELDS.map(fieldHtml).join('')}
    </div>
    <div class="cc-boxes" data-cc-boxes>${BOX_FIELDS.map(boxHtml).join('')}</div>
    <div class="cc-actions"><button type="submit" class="btn btn-primary cc-submit">计算捕获率</button></div>
  </form>
  <aside class="cc-side" data-cc-result>
    <h3 class="cc-side-title">宝可梦信息</h3>
    <div class="cc-preview" data-cc-preview></div>
    <p class="cc-hint" data-cc-hint></p>
    <dl class="cc-rows">
      <dt>捕获率</dt><dd data-cc-chance>--</dd>
      <dt>会心捕获率</dt><dd data-cc-critical>--</dd>
      <dt>已选球种</dt><dd data-cc-ball-name>--</dd>
    </dl>
    <div class="cc-chart" data-cc-chart></div>
    <p class="cc-note" data-cc-note></p>
  </aside>
</div>`;

function spriteHtml(path: string, className: string, alt: string): string {
  const src = safeImageAddress(path);
  return src
    ? `<img class="${className}" src="${escapeAttr(src)}" alt="${escapeAttr(alt)}" decoding="async">`
    : `<span class="${className} is-placeholder" aria-hidden="true">?</span>`;
}

/** A species' picture, or the shared placeholder tile in the frame the picture would fill. */
function speciesSpriteHtml(entry: SpeciesEntry, className: string, frame: PictureFrame, types?: readonly { name?: string }[]): string {
  return safeImageAddress(entry.image)
    ? spriteHtml(entry.image, className, entry.nameZh)
    : pokemonPlaceholderHtml({ id: entry.id, nameZh: entry.nameZh, types }, { frame, className });
}

export class CatchPanel {
  readonly root: HTMLElement;
  private readonly form: HTMLFormElement;
  private readonly deps: Required<CatchPanelDeps>;
  private entries: SpeciesEntry[] = [];
  private menuLength = MENU_PAGE;
  private matches: SpeciesEntry[] = [];
  private current: SpeciesEntry | null = null;
  private lastResult: CatchResult | null = null;
  private readonly listeners: [string, EventListener, boolean][] = [];

  constructor(container: HTMLElement, deps: CatchPanelDeps, state?: CatchPanelState | null) {
    this.deps = { readSelection: readCatchSelection, saveSelection: saveCatchSelection, ...deps };
    container.innerHTML = PANEL_MARKUP;
    this.root = container.querySelector<HTMLElement>('[data-catch-calc]')!;
    this.form = this.root.querySelector<HTMLFormElement>('[data-cc-form]')!;
    const speciesInput = this.field('pokemon') as HTMLInputElement;
    speciesInput.id = `cc-pokemon-${Math.random().toString(36).slice(2, 8)}`;
    this.root.querySelector('[data-cc-field="pokemon"] label')!.setAttribute('for', speciesInput.id);
    this.listen('input', (e) => this.onInput(e));
    this.listen('change', (e) => this.onChange(e));
    this.listen('click', (e) => this.onClick(e));
    this.listen('submit', (e) => this.onSubmit(e));
    this.listen('scroll', (e) => this.onScroll(e), true);
    this.listen('keydown', (e) => this.onKeydown(e as KeyboardEvent));
    this.listen('focusin', (e) => this.onFocusIn(e));
    if (state && isState(state)) this.restoreState(state);
    else this.applyGame(this.deps.readSelection().game, true);
  }

  private listen(type: string, handler: EventListener, capture = false): void {
    this.root.addEventListener(type, handler, capture);
    this.listeners.push([type, handler, capture]);
  }

  destroy(): void {
    for (const [type, handler, capture] of this.listeners) this.root.removeEventListener(type, handler, capture);
    this.root.remove();
  }

  // ---- Fields ---------------------------------------------------------------

  private field(name: string): HTMLInputElement | HTMLSelectElement {
    return this.form.elements.namedItem(name) as HTMLInputElement | HTMLSelectElement;
  }

  private value(name: string): string {
    return this.field(name)?.value ?? '';
  }

  private checked(name: string): boolean {
    return (this.field(name) as HTMLInputElement | null)?.checked === true;
  }

  private setValue(name: string, value: string | number | boolean): void {
    const el = this.field(name);
    if (!el) return;
    if (el instanceof HTMLInputElement && el.type === 'checkbox') el.checked = value === true;
    else el.value = String(value);
    if (name === 'hpPercent') this.updateRangeOut();
  }

  private numberOf(name: string): number {
    const fieldDef = FIELD_BY_NAME.get(name)!;
    return clampInt(this.value(name), fieldDef.min ?? 0, fieldDef.max ?? 0, Number(fieldDef.def));
  }

  get game(): GameId {
    const value = this.value('game');
    return isGameId(value) ? value : 'lgpe';
  }

  private updateRangeOut(): void {
    const out = this.root.querySelector<HTMLElement>('[data-cc-range-out="hpPercent"]');
    if (out) out.textContent = `${this.numberOf('hpPercent')}%`;
  }

  // ---- Game, Pokédex, species and ball --------------------------------------

  /** Rebuilds the form for a game: Pokédex options, balls, the saved selection, visibility, note and result. */
  private applyGame(game: GameId, fromSaved: boolean): void {
    const saved = this.deps.readSelection();
    this.setValue('game', game);
    this.setValue('hpPercent', saved.hpPercent);
    this.setValue('status', saved.status);
    this.setValue('badges', saved.badges);
    this.setValue('pokedexCaught', saved.pokedexCaught);
    this.setValue('hasCatching', saved.hasCatchingDefault);
    this.setValue('caughtBefore', saved.caughtBefore);
    this.setValue('waterScene', saved.waterScene);
    this.fillDexOptions(saved.regionalDex);
    this.setBall(ballForGame(game, this.value('ball') || 'poke'));
    this.menuLength = MENU_PAGE;
    this.rebuildEntries();
    if (!fromSaved) this.saveSelection();
    this.recompute();
  }

  private fillDexOptions(wanted: string): void {
    const select = this.field('regionalDex') as HTMLSelectElement;
    const options = dexOptions(this.game, this.deps.lookups, this.deps.tables);
    const chosen = chooseDex(options, wanted);
    select.innerHTML = options.map((o) => `<option value="${escapeAttr(o.key)}"${o.key === chosen ? ' selected' : ''}>${escapeHtml(o.label)}</option>`).join('');
    select.value = chosen;
    const field = this.root.querySelector<HTMLElement>('[data-cc-field="regionalDex"]')!;
    field.hidden = !showsDexSelect(this.game, this.deps.lookups, this.deps.tables);
  }

  private rebuildEntries(): void {
    this.entries = speciesEntries(this.game, this.value('regionalDex'), this.deps.lookups, this.deps.tables);
    this.current = this.resolve();
    if (!this.current && this.value('pokemon').trim()) this.setValue('pokemonFormIndex', '');
  }

  private formIndex(): number | null {
    const text = this.value('pokemonFormIndex');
    return text === '' ? null : clampInt(text, 0, 999, 0);
  }

  private resolve(): SpeciesEntry | null {
    return resolveSpecies(this.entries, this.value('pokemon'), this.formIndex());
  }

  private setBall(ball: string): void {
    this.setValue('ball', ball);
    const label = ballLabel(this.game, ball);
    const record = this.deps.lookups.ballByName.get(label);
    const button = this.root.querySelector<HTMLElement>('[data-cc-ball-toggle]')!;
    button.innerHTML = `${spriteHtml(record?.local_image ?? '', 'cc-ball-picture', label)}<span>${escapeHtml(label)}</span>`;
  }

  private renderBallMenu(): void {
    const menu = this.root.querySelector<HTMLElement>('[data-cc-ball-menu]')!;
    const current = this.value('ball');
    menu.innerHTML = ballsOfGame(this.game).map((ball) => {
      const record = this.deps.lookups.ballByName.get(ball.label);
      const meta = record ? [record.first_generation, record.category].filter(Boolean).join(' · ') : '';
      return `<button type="button" class="cc-option${ball.id === current ? ' is-active' : ''}" role="option" aria-selected="${ball.id === current}" data-cc-ball="${escapeAttr(ball.id)}">
        ${spriteHtml(record?.local_image ?? '', 'cc-ball-picture', ball.label)}<span class="cc-option-name">${escapeHtml(ball.label)}</span>${meta ? `<small>${escapeHtml(meta)}</small>` : ''}</button>`;
    }).join('');
  }

  private renderSpeciesMenu(): void {
    const menu = this.root.querySelector<HTMLElement>('[data-cc-species-menu]')!;
    this.matches = searchSpecies(this.entries, this.value('pokemon'));
    if (!this.matches.length) {
      menu.innerHTML = '<p class="cc-menu-empty">没有匹配的宝可梦</p>';
      return;
    }
    menu.innerHTML = this.matches.slice(0, this.menuLength).map((entry, index) => this.speciesOptionHtml(entry, index)).join('');
  }

  private speciesOptionHtml(entry: SpeciesEntry, index: number): string {
    const name = `${entry.nameZh}${entry.formLabel ? ` · ${entry.formLabel}` : ''}`;
    return `<button type="button" class="cc-option cc-species-option" role="option" data-cc-species="${index}">
      ${speciesSpriteHtml(entry, 'cc-sprite', 'half', this.deps.lookups.speciesById.get(entry.id)?.types)}
      <span class="cc-option-text"><span class="cc-option-line"><span class="cc-no">${escapeHtml(entry.numberText)}</span> <span class="cc-option-name">${escapeHtml(name)}</span></span><small>${escapeHtml(entry.englishName)}</small></span>
    </button>`;
  }

  private growSpeciesMenu(): void {
    if (this.menuLength >= this.matches.length) return;
    const menu = this.root.querySelector<HTMLElement>('[data-cc-species-menu]')!;
    const from = this.menuLength;
    this.menuLength += MENU_PAGE;
    menu.insertAdjacentHTML('beforeend', this.matches.slice(from, this.menuLength).map((entry, i) => this.speciesOptionHtml(entry, from + i)).join(''));
  }

  private openMenu(which: 'species' | 'ball'): void {
    this.closeMenus(which);
    const menu = this.root.querySelector<HTMLElement>(which === 'species' ? '[data-cc-species-menu]' : '[data-cc-ball-menu]')!;
    if (which === 'species') this.renderSpeciesMenu();
    else this.renderBallMenu();
    menu.hidden = false;
  }

  private closeMenus(except?: 'species' | 'ball'): void {
    if (except !== 'species') this.root.querySelector<HTMLElement>('[data-cc-species-menu]')!.hidden = true;
    if (except !== 'ball') this.root.querySelector<HTMLElement>('[data-cc-ball-menu]')!.hidden = true;
  }

  private pickSpecies(entry: SpeciesEntry): void {
    this.setValue('pokemon', entry.nameZh);
    this.setValue('pokemonFormIndex', String(entry.formIndex));
    this.closeMenus();
    this.current = this.resolve();
    this.recompute();
  }

  // ---- Selection ------------------------------------------------------------

  private selection(): CatchSelection {
    return normalizeCatchSelection({
      game: this.game,
      regionalDex: this.value('regionalDex'),
      hpPercent: this.numberOf('hpPercent'),
      status: this.value('status'),
      badges: this.numberOf('badges'),
      pokedexCaught: this.numberOf('pokedexCaught'),
      hasCatchingDefault: this.checked('hasCatching'),
      caughtBefore: this.checked('caughtBefore'),
      waterScene: this.checked('waterScene'),
    });
  }

  private saveSelection(): void {
    this.deps.saveSelection(this.selection());
  }

  // ---- Computing and showing ------------------------------------------------

  input(): CatchInput {
    const game = this.game;
    const facts = this.current ? speciesFacts(this.deps.lookups.speciesById.get(this.current.id)!, this.current.formIndex) : null;
    const back = backStrikeField(game);
    return {
      game,
      speciesId: this.current?.id ?? null,
      ball: this.value('ball') || 'poke',
      types: facts?.types ?? [],
      weightKg: facts?.weightKg ?? null,
      baseSpeed: facts?.baseSpeed ?? null,
      allyLevel: this.numberOf('allyPokemonLevel'),
      isFishing: this.value('isFishing') === 'yes',
      sameSpeciesOppositeGender: this.value('sameSpeciesOppositeGender') === 'yes',
      hpPercent: this.numberOf('hpPercent'),
      targetMaxHp: this.numberOf('targetMaxHp'),
      status: this.value('status') as Status,
      targetLevel: this.numberOf('targetLevel'),
      pokedexCaught: this.numberOf('pokedexCaught'),
      badges: this.numberOf('badges'),
      turns: this.numberOf('turns'),
      catchPower: clampInt(this.value('catchPower'), 0, 3, 0),
      encounterType: this.value('encounterType') as EncounterType,
      raidDifficulty: clampInt(this.value('raidDifficulty'), 0, 6, 3),
      plaRank: clampInt(this.value('plaRank'), 0, 10, 10),
      plaBehavior: this.value('plaBehavior'),
      zaRank: this.value('zaRank') as ZaRank,
      zaPlush: clampInt(this.value('zaPlush'), 0, 3, 3),
      zaDonut: clampInt(this.value('zaDonut'), 0, 2, 0),
      throwQuality: this.value('throwQuality') as ThrowQuality,
      berry: this.value('berry') as Berry,
      lgpeCp: this.numberOf('lgpeCp'),
      lgpePrevious: this.numberOf('lgpePrevious'),
      lgpePlayers: clampInt(this.value('lgpePlayers'), 1, 2, 1),
      hasCatching: this.checked('hasCatching'),
      darkArea: this.checked('darkArea'),
      waterScene: this.checked('waterScene'),
      caughtBefore: this.checked('caughtBefore'),
      backStrike: back ? this.checked(back) : false,
      isStatic: this.checked('isStatic'),
      isAlpha: this.checked('isAlpha'),
      isMassOutbreak: this.checked('isMassOutbreak'),
      isBait: this.checked('isBait'),
      plaFlyingTarget: this.checked('plaFlyingTarget'),
      plaHeavyBallBoost: this.checked('plaHeavyBallBoost'),
      zaAware: this.checked('zaAware'),
      zaShiny: this.checked('zaShiny'),
      zaCatchWindow: this.checked('zaCatchWindow'),
      lgpeEarly: this.checked('lgpeEarly'),
    };
  }

  private applyVisibility(): void {
    const shown = visibleFields(this.game, this.value('ball'), this.value('encounterType') as EncounterType);
    for (const fieldDef of [...VALUE_FIELDS, ...BOX_FIELDS]) {
      const el = this.root.querySelector<HTMLElement>(`[data-cc-field="${fieldDef.name}"]`);
      if (el) el.hidden = !shown.has(fieldDef.name);
    }
    this.root.querySelector<HTMLElement>('[data-cc-boxes]')!.hidden = !BOX_FIELDS.some((fieldDef) => shown.has(fieldDef.name));
  }

  /** Recomputes from the form and redraws the side panel. */
  recompute(): CatchResult | null {
    this.applyVisibility();
    const game = this.game;
    const text = (selector: string, value: string) => { this.root.querySelector<HTMLElement>(selector)!.textContent = value; };
    const note = holdsCoreRates(game, this.deps.tables) && CORE_RATE_NOTES[game] ? CORE_RATE_NOTES[game]! : catchGame(game)!.note;
    text('[data-cc-note]', note);
    const preview = this.root.querySelector<HTMLElement>('[data-cc-preview]')!;
    const chart = this.root.querySelector<HTMLElement>('[data-cc-chart]')!;
    if (!this.current) {
      this.lastResult = null;
      preview.innerHTML = '<p class="cc-preview-empty">未选择宝可梦</p>';
      text('[data-cc-hint]', '从左侧搜索并选择宝可梦后显示图片与捕获率计算图。');
      text('[data-cc-chance]', '--');
      text('[data-cc-critical]', '--');
      text('[data-cc-ball-name]', '--');
      chart.innerHTML = `<p class="cc-chart-empty">${CHART_EMPTY_TEXT}</p>`;
      return null;
    }
    const entry = this.current;
    const result = computeCatch(this.input(), this.deps.tables);
    this.lastResult = result;
    const name = `${entry.nameZh}${entry.formLabel ? ` · ${entry.formLabel}` : ''}`;
    preview.innerHTML = `${speciesSpriteHtml(entry, 'cc-preview-picture', '2x', this.deps.lookups.speciesById.get(entry.id)?.types)}
      <p class="cc-preview-name">${escapeHtml(name)}</p><p class="cc-preview-label">${escapeHtml(entry.numberText)} · ${escapeHtml(entry.englishName)}</p>`;
    text('[data-cc-hint]', '');
    text('[data-cc-chance]', formatChance(result.chance));
    text('[data-cc-critical]', formatCritical(result));
    text('[data-cc-ball-name]', ballLabel(game, this.value('ball')));
    const columns = shakeChart(result);
    chart.innerHTML = columns
      ? `<div class="cc-chart-bars">${columns.map((c) => `<div class="cc-bar is-${c.tone}" data-cc-bar="${escapeAttr(c.label)}">
          <span class="cc-bar-value">${formatChartValue(c.value)}</span><span class="cc-bar-track"><span class="cc-bar-fill" style="height:${c.height}%"></span></span><span class="cc-bar-label">${escapeHtml(c.label)}</span></div>`).join('')}</div>`
      : `<p class="cc-chart-empty">${CHART_INDEPENDENT_TEXT}</p>`;
    return result;
  }

  get result(): CatchResult | null {
    return this.lastResult;
  }

  // ---- State hand-over ------------------------------------------------------

  state(): CatchPanelState {
    const fields: Record<string, string | boolean> = {};
    for (const el of Array.from(this.form.elements) as (HTMLInputElement | HTMLSelectElement)[]) {
      if (!el.name) continue;
      fields[el.name] = el instanceof HTMLInputElement && el.type === 'checkbox' ? el.checked : el.value;
    }
    return { fields };
  }

  private restoreState(state: CatchPanelState): void {
    const game = isGameId(state.fields.game) ? state.fields.game : 'lgpe';
    this.setValue('game', game);
    this.fillDexOptions(typeof state.fields.regionalDex === 'string' ? state.fields.regionalDex : '');
    for (const [name, value] of Object.entries(state.fields)) {
      if (name === 'game' || name === 'regionalDex' || name === 'ball') continue;
      if (this.field(name)) this.setValue(name, value);
    }
    this.setBall(ballForGame(game, typeof state.fields.ball === 'string' ? state.fields.ball : 'poke'));
    this.rebuildEntries();
    this.recompute();
  }

  // ---- Events ---------------------------------------------------------------

  private onInput(event: Event): void {
    const target = event.target as HTMLInputElement;
    if (target.name === 'pokemon') {
      this.setValue('pokemonFormIndex', '');
      this.menuLength = MENU_PAGE;
      this.current = this.resolve();
      this.openMenu('species');
      this.recompute();
      return;
    }
    if (target.name === 'hpPercent') {
      this.updateRangeOut();
      this.saveSelection();
      this.recompute();
      return;
    }
    if (target.type === 'number') this.recompute();
  }

  private onChange(event: Event): void {
    const target = event.target as HTMLInputElement | HTMLSelectElement;
    const name = target.name;
    if (!name || name === 'pokemon' || name === 'hpPercent') return;
    if (name === 'game') return this.applyGame(this.game, false);
    if (name === 'regionalDex') {
      this.menuLength = MENU_PAGE;
      this.rebuildEntries();
      if (!this.current && this.value('pokemon').trim()) this.setValue('pokemon', '');
      this.saveSelection();
      this.recompute();
      return;
    }
    if (name === 'encounterType') {
      this.recompute();
      return;
    }
    const fieldDef = FIELD_BY_NAME.get(name);
    if (fieldDef?.kind === 'number' && target instanceof HTMLInputElement) {
      // A number brought into its range says so beside the field.
      const typed = target.value.trim();
      const kept = typed === '' ? '' : String(this.numberOf(name));
      if (typed !== '') target.value = kept;
      const label = fieldDef.label.replace(/（.*$/, '');
      showFieldNote(target, typed !== '' && kept !== typed ? `${label}只能是 ${fieldDef.min ?? 0}–${fieldDef.max ?? 0} 的整数，已改成 ${kept}` : '');
    }
    if (['hasCatching', 'caughtBefore', 'waterScene', 'badges', 'pokedexCaught', 'status'].includes(name)) this.saveSelection();
    this.recompute();
  }

  private onClick(event: Event): void {
    const target = event.target as Element;
    const speciesOption = target.closest<HTMLElement>('[data-cc-species]');
    if (speciesOption) {
      const entry = this.matches[Number(speciesOption.dataset.ccSpecies)];
      if (entry) this.pickSpecies(entry);
      return;
    }
    const ballOption = target.closest<HTMLElement>('[data-cc-ball]');
    if (ballOption) {
      this.setBall(ballOption.dataset.ccBall ?? 'poke');
      this.closeMenus();
      this.recompute();
      return;
    }
    if (target.closest('[data-cc-ball-toggle]')) {
      const menu = this.root.querySelector<HTMLElement>('[data-cc-ball-menu]')!;
      if (menu.hidden) this.openMenu('ball');
      else this.closeMenus();
      return;
    }
    if (!target.closest('[data-cc-field="pokemon"]')) this.closeMenus();
  }

  private onFocusIn(event: Event): void {
    const target = event.target as HTMLInputElement;
    if (target.name === 'pokemon') this.openMenu('species');
    else if (!target.closest?.('.cc-combo')) this.closeMenus();
  }

  private onKeydown(event: KeyboardEvent): void {
    const target = event.target as HTMLInputElement;
    if (event.key === 'Escape' && this.root.querySelector('.cc-menu:not([hidden])')) {
      event.preventDefault();
      this.closeMenus();
      return;
    }
    if (target.name === 'pokemon' && event.key === 'Enter') {
      event.preventDefault();
      const exact = this.resolve();
      const pick = exact ?? this.matches[0];
      if (pick) this.pickSpecies(pick);
    }
  }

  private onScroll(event: Event): void {
    const menu = event.target as HTMLElement;
    if (!(menu instanceof HTMLElement) || !menu.matches('[data-cc-species-menu]')) return;
    if (menu.scrollTop + menu.clientHeight >= menu.scrollHeight - MENU_END_PX) this.growSpeciesMenu();
  }

  private onSubmit(event: Event): void {
    event.preventDefault();
    this.current = this.resolve();
    this.recompute();
    const result = this.root.querySelector<HTMLElement>('[data-cc-result]')!;
    result.classList.remove('is-updated');
    void result.offsetWidth;
    result.classList.add('is-updated');
  }
}

function isState(value: unknown): value is CatchPanelState {
  return !!value && typeof value === 'object' && !!(value as CatchPanelState).fields && typeof (value as CatchPanelState).fields === 'object';
}

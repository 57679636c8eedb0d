// The Pokédex detail in the drawer: the hero with its image modes and forms, and the
// tabs 资料 (info), 招式 (moves) and 获得 (obtain). Each tab reads its datasets when it
// is shown; a dataset that fails shows a failure line with a retry.

import { openDetailDrawer } from '../../app/drawer';
import { onDrawerClose } from '../../app/views';
import { speciesCardExtrasHtml } from '../../app/quick-nav/sources';
import { getDataLookups, type DataLookups } from '../../shared/data/lookups';
import { loadAbilityDescriptions, loadLearnsets, loadPokemonProfiles, type Learnsets, type PokemonProfiles } from '../../shared/data/lazy';
import { MOVE_CATEGORY_LABELS, type MoveValues } from '../../shared/data/moves';
import type { SpeciesRecord } from '../../shared/data/types';
import { compareGames, GAMES, gameIndexSlugs } from '../../shared/rules';
import { escapeAttr, escapeHtml, padSpeciesNumber, titleCaseSlug } from '../../shared/ui/escape';
import { loadEncounterDetail, loadTypeChart, loadWildEncounters, type EncounterRow, type WildRow } from './data';
import {
  effortText, evolutionTrees, hatchSteps, learnsetOf, MOVE_TABLE_TITLES, moveGroups, moveTables, STAT_ROWS, statTier,
  typeMatchups, type EvolutionNode, type MoveRow,
} from './facts';
import { formNameOf } from './entries';
import { formImage, imageModesOf, imageTag, pokemonImageTag, type DetailImageMode } from './images';
import { detailSection, favoriteButton, infoRows, inlineFailureHtml, typeChip } from './kit';
import { dexEntryState, dexRecords, dexRecord, toggleManual, type DexRecord, type DexTab } from '../dex';
import { showToast } from '../../shared/ui/toast';

export type DetailTab = 'info' | 'moves' | 'obtain';

interface DetailState {
  speciesId: number;
  formIndex: number;
  mode: DetailImageMode;
  tab: DetailTab;
  group: string;
  game: string;
  abilitiesOpen: Set<number>;
  /** The regional dex whose number the hero shows ('' for none). */
  region: string;
}

let current: DetailState | null = null;
let openMove: (moveId: number) => void = () => {};

export function setMoveOpener(open: (moveId: number) => void): void {
  openMove = open;
}

function lookups(): DataLookups {
  return getDataLookups();
}

function speciesOf(id: number): SpeciesRecord | undefined {
  return lookups().speciesById.get(id);
}

function root(): HTMLElement | null {
  const body = document.getElementById('detailContent');
  return body?.querySelector<HTMLElement>('.pokedex-detail') ?? null;
}

/** Whether the drawer shows this detail now (a late dataset must not draw into another one). */
function stillShowing(state: DetailState): boolean {
  return current === state && !!root() && document.getElementById('detailDrawer')?.classList.contains('open') === true;
}

// ---- hero -----------------------------------------------------------------------------

function heroHtml(state: DetailState, species: SpeciesRecord): string {
  const forms = species.forms?.length ? species.forms : [];
  const form = forms[state.formIndex] ?? forms[0];
  const modes = form ? imageModesOf(species, form) : [];
  if (!modes.some((m) => m.mode === state.mode)) state.mode = (modes[0]?.mode ?? 'default');
  const image = form ? formImage(species, form, state.mode) : '';
  const formName = formNameOf(species, state.formIndex);
  const regionNo = state.region ? lookups().dexNumbers.get(state.region)?.get(species.id) : undefined;
  const regionName = state.region ? lookups().regionalDexes.find((d) => d.key === state.region)?.name : '';
  const types = (form?.types?.length ? form.types : species.types ?? []).map(typeChip).join('');
  const modeButtons = modes.map((m) => `<button type="button" class="dex-mode${m.mode === state.mode ? ' is-active' : ''}" data-detail-mode="${escapeAttr(m.mode)}" aria-pressed="${m.mode === state.mode}">${escapeHtml(m.label)}</button>`).join('');
  const formButtons = forms.length > 1
    ? forms.map((f, i) => `<button type="button" class="dex-form${i === state.formIndex ? ' is-active' : ''}" data-detail-form="${i}" aria-pressed="${i === state.formIndex}">${escapeHtml(i === 0 ? '默认' : formNameOf(species, i))}</button>`).join('')
    : '';
  return `<header class="dex-hero">
    ${favoriteButton('pokedex', `${species.id}:${state.formIndex}`)}
    <div class="dex-hero-art">${pokemonImageTag(image, species, 'dex-hero-img', '3x', form)}</div>
    <div class="dex-hero-text">
      <p class="dex-hero-no">#${padSpeciesNumber(species.id)}${regionNo ? ` · ${escapeHtml(regionName ?? '')} #${padSpeciesNumber(regionNo)}` : ''}</p>
      <h2 class="dex-hero-name">${escapeHtml(species.name_zh)}</h2>
      <p class="dex-hero-en">${escapeHtml(titleCaseSlug(species.name_en))}${formName ? ` · <span class="dex-hero-form">${escapeHtml(formName)}</span>` : ''}</p>
      <div class="dex-hero-types">${types}</div>
    </div>
  </header>
  ${modeButtons ? `<div class="dex-choice"><span class="dex-choice-title">建模选择</span><div class="dex-choice-row">${modeButtons}</div></div>` : '<p class="dex-note">这个形态暂无图片。</p>'}
  ${formButtons ? `<div class="dex-choice"><span class="dex-choice-title">形态选择</span><div class="dex-choice-row">${formButtons}</div></div>` : ''}`;
}

function tabsHtml(state: DetailState): string {
  const tabs: [DetailTab, string][] = [['info', '资料'], ['moves', '招式'], ['obtain', '获得']];
  return `<nav class="dex-tabs" role="tablist">${tabs.map(([key, label]) => `<button type="button" role="tab" class="dex-tab${key === state.tab ? ' is-active' : ''}" data-detail-tab="${key}" aria-selected="${key === state.tab}">${label}</button>`).join('')}</nav>`;
}

// ---- info -----------------------------------------------------------------------------

function formIdOf(species: SpeciesRecord, formIndex: number): number {
  return species.forms?.[formIndex]?.pokemon_id ?? species.id;
}

function hatchHtml(cycles: unknown): string {
  const n = Number(cycles);
  if (!Number.isFinite(n) || n <= 0) return '—';
  const lines = hatchSteps(n).map((h) => `<span class="dex-hatch-line">${escapeHtml(h.text)}（${escapeHtml(h.games)}）</span>`).join('');
  return `${n} 个周期<span class="dex-hatch">${lines}</span>`;
}

function basicRows(species: SpeciesRecord, state: DetailState, profiles: PokemonProfiles, encounterCount: string): string {
  const sp = profiles.species?.[String(species.id)] as Record<string, unknown> | undefined;
  const pk = (profiles.pokemon?.[String(formIdOf(species, state.formIndex))] ?? profiles.pokemon?.[String(species.id)]) as Record<string, unknown> | undefined;
  const num = (v: unknown, unit = '') => (typeof v === 'number' && Number.isFinite(v) ? `${v}${unit}` : '—');
  const text = (v: unknown) => (typeof v === 'string' && v ? escapeHtml(v) : '—');
  const eggGroups = Array.isArray(sp?.eggGroups) ? (sp!.eggGroups as string[]).join('、') : '';
  return infoRows([
    ['分类', text(sp?.genus)],
    ['身高', escapeHtml(num(pk?.height, ' m'))],
    ['体重', escapeHtml(num(pk?.weight, ' kg'))],
    ['捕获率', escapeHtml(num(sp?.captureRate))],
    ['性别比例', text(species.gender_ratio)],
    ['性别差异', species.has_gender_diff ? '有' : '无'],
    ['蛋群', eggGroups ? escapeHtml(eggGroups) : '—'],
    ['孵化周期', hatchHtml(sp?.hatchCycles)],
    ['基础经验值', escapeHtml(num(pk?.baseExp))],
    ['基础亲密度', escapeHtml(num(sp?.baseHappiness))],
    ['图鉴颜色', text(sp?.color)],
    ['形态数量', String(species.forms?.length || 1)],
    ['获得记录', `<span data-encounter-count>${escapeHtml(encounterCount)}</span>`],
  ]);
}

function abilitiesHtml(species: SpeciesRecord, state: DetailState, profiles: PokemonProfiles, texts: Record<string, string> | null): string {
  const pk = profiles.pokemon?.[String(formIdOf(species, state.formIndex))] ?? profiles.pokemon?.[String(species.id)];
  const list = Array.isArray(pk?.abilities) ? pk!.abilities! : [];
  if (!list.length) return '<p class="dex-note">暂无特性资料。</p>';
  return `<ul class="dex-abilities">${list.map(([id, hidden]) => {
    const [zh, en] = profiles.abilities?.[String(id)] ?? [`特性 ${id}`, ''];
    const open = state.abilitiesOpen.has(id);
    const description = !open ? '' : texts === null ? '读取中…' : texts[String(id)] || '暂无这个特性的说明。';
    return `<li class="dex-ability${open ? ' is-open' : ''}"><button type="button" class="dex-ability-head" data-ability="${id}" aria-expanded="${open}">
      <span class="dex-ability-kind">${hidden ? '隐藏特性' : '特性'}</span><strong>${escapeHtml(zh)}</strong><small>${escapeHtml(en)}</small></button>
      ${open ? `<p class="dex-ability-text">${escapeHtml(description)}</p>` : ''}</li>`;
  }).join('')}</ul>`;
}

function statsHtml(species: SpeciesRecord, state: DetailState, profiles: PokemonProfiles): string {
  const form = species.forms?.[state.formIndex];
  const stats = (form?.base_stats ?? species.base_stats ?? {}) as Record<string, number>;
  const total = STAT_ROWS.reduce((sum, [key]) => sum + (Number(stats[key]) || 0), 0);
  if (!total) return '<p class="dex-note">暂无种族值资料。</p>';
  const pk = profiles.pokemon?.[String(formIdOf(species, state.formIndex))] ?? profiles.pokemon?.[String(species.id)];
  const ev = effortText(pk?.ev as number[] | undefined);
  return `<table class="dex-stats"><tbody>${STAT_ROWS.map(([key, label]) => {
    const v = Number(stats[key]) || 0;
    return `<tr class="tier-${statTier(v)}"><th>${label}</th><td class="dex-stat-value">${v}</td><td class="dex-stat-bar"><span style="width:${Math.min(100, Math.round((v / 255) * 100))}%"></span></td></tr>`;
  }).join('')}<tr class="dex-stat-total"><th>总和</th><td class="dex-stat-value">${total}</td><td></td></tr></tbody></table>
  ${ev ? `<p class="dex-note">努力值：${escapeHtml(ev)}</p>` : ''}`;
}

function evolutionHtml(species: SpeciesRecord, profiles: PokemonProfiles): string {
  const chain = profiles.species?.[String(species.id)]?.chain;
  const trees = typeof chain === 'number' ? evolutionTrees(profiles.evolution?.[String(chain)]?.edges) : [];
  if (!trees.length) return '<p class="dex-note">不会进化</p>';
  const node = (n: EvolutionNode, isRoot: boolean): string => {
    const s = speciesOf(n.speciesId);
    const name = s?.name_zh ?? `#${n.speciesId}`;
    const first = s?.forms?.[0];
    const image = s && first ? formImage(s, first, 'sprite') : '';
    const self = n.speciesId === species.id;
    return `<div class="dex-evo-node">
      ${isRoot ? '' : '<span class="dex-evo-arrow" aria-hidden="true">→</span>'}
      <div class="dex-evo-stage">${n.how ? `<small class="dex-evo-how">${escapeHtml(n.how)}</small>` : ''}
        <button type="button" class="dex-evo-pokemon${self ? ' is-self' : ''}" data-open-species="${n.speciesId}">${s ? pokemonImageTag(image, s, 'dex-evo-img', '1x', first) : imageTag(image, name, 'dex-evo-img is-pixel')}<span class="dex-evo-name">${escapeHtml(name)}</span></button></div>
      ${n.children.length ? `<div class="dex-evo-children">${n.children.map((c) => node(c, false)).join('')}</div>` : ''}
    </div>`;
  };
  return `<div class="dex-evo">${trees.map((t) => node(t, true)).join('')}</div>`;
}

function lightButton(record: DexRecord, tab: DexTab, speciesId: number): string {
  if (!tab.batch || tab.byCards.has(speciesId) || !tab.entries.includes(speciesId)) return '';
  const on = tab.manual.has(speciesId);
  const what = tab.kind === 'shiny' ? '闪光' : '';
  return `<button type="button" class="dex-light" data-light="${escapeAttr(`${record.key}|${tab.kind}|${on ? 'off' : 'on'}`)}">${on ? `熄灭${what}` : `手动点亮${what}`}</button>`;
}

/** Where the species stands in each dex that lists it, with manual lighting for the tabs that take it. */
export function dexLightingHtml(speciesId: number): string {
  const rows = dexRecords().filter((r) => r.entries.some((e) => e.speciesId === speciesId)).map((record) => {
    const tabs = record.tabs.map((tab) => `<span class="dex-light-tab"><small>${escapeHtml(tab.label)}</small> <span class="dex-light-state">${escapeHtml(dexEntryState(record, tab, speciesId))}</span>${lightButton(record, tab, speciesId)}</span>`).join('');
    const normal = record.tabs[0];
    return `<div class="dex-light-row" data-dex-key="${escapeAttr(record.key)}"><span class="dex-light-name">${escapeHtml(record.name)}</span>
      <span class="dex-light-progress">${normal.lit.size} / ${normal.total}</span><span class="dex-light-tabs">${tabs}</span></div>`;
  });
  return rows.length ? `<div class="dex-lighting">${rows.join('')}</div><p class="dex-note">编辑卡会自动点亮；没有卡的可以在这里手动记一笔，之后补了编辑卡就以卡为准。</p>` : '';
}

function onLightClick(state: DetailState, button: HTMLElement): void {
  const [key, kind, action] = (button.dataset.light ?? '').split('|');
  const record = dexRecord(key);
  const tab = record?.tabs.find((t) => t.kind === kind);
  if (!record || !tab) return;
  const result = toggleManual(tab, state.speciesId, action === 'on');
  if (!result.ok) {
    showToast(result.error, 'danger');
    return;
  }
  const host = root()?.querySelector<HTMLElement>('[data-dex-lighting]');
  if (!result.result.added.length && !result.result.removed.length) {
    // The cards changed meanwhile (a card now lights it, or it left the dex): nothing was written.
    showToast('这一项已经由编辑卡决定，没有改动', 'info');
  } else {
    showToast(`${action === 'on' ? '已手动点亮' : '已熄灭'}：${record.name}${tab.kind === 'shiny' ? ' · 闪光' : ''}`, 'info', { durationMs: 1600 });
  }
  if (host) host.innerHTML = dexLightingHtml(state.speciesId);
}

async function drawInfo(state: DetailState, species: SpeciesRecord, body: HTMLElement): Promise<void> {
  body.innerHTML = '<p class="dex-note">正在读取资料…</p>';
  const loaded = await loadPokemonProfiles();
  if (!stillShowing(state) || state.tab !== 'info') return;
  if (!loaded.loaded) {
    body.innerHTML = inlineFailureHtml('资料读取失败', 'retry-tab');
    return;
  }
  const profiles = loaded.profiles;
  const hasProfile = !!profiles.species?.[String(species.id)];
  const texts = state.abilitiesOpen.size ? (await loadAbilityDescriptions()).abilities : null;
  if (!stillShowing(state) || state.tab !== 'info') return;
  const lighting = dexLightingHtml(species.id);
  body.innerHTML = [
    detailSection('基础信息', hasProfile ? basicRows(species, state, profiles, '读取中…') : '<p class="dex-note">暂无这个形态的详细资料</p>'),
    detailSection('特性', abilitiesHtml(species, state, profiles, texts)),
    detailSection('种族值', statsHtml(species, state, profiles)),
    detailSection('属性相性', '<div data-matchups><p class="dex-note">读取中…</p></div>'),
    detailSection('进化', evolutionHtml(species, profiles)),
    lighting ? detailSection('图鉴点亮', `<div data-dex-lighting>${lighting}</div>`) : '',
  ].join('');
  void fillMatchups(state, species, body);
  void fillEncounterCount(state, species, body);
}

async function fillMatchups(state: DetailState, species: SpeciesRecord, body: HTMLElement): Promise<void> {
  const chart = await loadTypeChart();
  const host = body.querySelector<HTMLElement>('[data-matchups]');
  if (!stillShowing(state) || !host) return;
  if (!chart) {
    host.innerHTML = inlineFailureHtml('属性相性表读取失败', 'retry-tab');
    return;
  }
  const form = species.forms?.[state.formIndex];
  const types = (form?.types?.length ? form.types : species.types ?? []).map((t) => t.name);
  const groups = typeMatchups(chart, types);
  host.innerHTML = `<dl class="dex-matchups">${groups.map((g) => `<div class="dex-matchup"><dt>${escapeHtml(g.label)}</dt><dd>${g.types.map((t) => typeChip({ name: t.key, name_zh: t.name_zh })).join('')}</dd></div>`).join('')}</dl>
    <p class="dex-note">受到各属性招式攻击时的伤害倍率，只按属性计算，未考虑特性。</p>`;
}

async function fillEncounterCount(state: DetailState, species: SpeciesRecord, body: HTMLElement): Promise<void> {
  const detail = await loadEncounterDetail();
  const cell = body.querySelector<HTMLElement>('[data-encounter-count]');
  if (!stillShowing(state) || !cell) return;
  cell.textContent = detail ? `${detail.pokemon?.[String(species.id)]?.length ?? 0} 条` : '—（获得记录读取失败）';
}

// ---- moves ----------------------------------------------------------------------------

function moveCells(v: MoveValues, group: string): string {
  const type = typeChip({ name: v.type, name_zh: typeZh(v.type) });
  const category = `<span class="dex-cat cat-${v.category}">${MOVE_CATEGORY_LABELS[v.category]}</span>`;
  const num = (n: number | null | undefined) => (n === null || n === undefined ? '—' : String(n));
  const name = `<button type="button" class="dex-move-name" data-move="${v.id}" title="看看哪些宝可梦会这个招式">${escapeHtml(v.nameZh)}</button>`;
  if (group === 'za') return `<td>${name}</td><td>${type}${category}</td><td>${num(v.power)}</td><td>${num(v.cooldown)}</td>`;
  return `<td>${name}</td><td>${type}${category}</td><td>${num(v.power)}</td><td>${num(v.accuracy)}</td><td>${num(v.pp)}</td>`;
}

let typeNames: Map<string, string> | null = null;
function typeZh(key: string): string {
  if (!typeNames || !typeNames.size) {
    typeNames = new Map();
    for (const s of lookups().species) for (const t of s.types ?? []) typeNames.set(t.name, t.name_zh);
  }
  return typeNames.get(key) ?? key;
}

function moveTableHtml(kind: keyof typeof MOVE_TABLE_TITLES, rows: MoveRow[], group: string): string {
  const za = group === 'za';
  const firstHead = kind === 'L' ? '等级' : kind === 'M' ? '学习器' : kind === 'S' ? (za ? '事件' : '方式') : '';
  const second = kind === 'L' && rows.some((r) => r.second !== undefined) ? (group === 'pla' ? '精通' : za ? '加强' : '') : '';
  const heads = [firstHead, second, '招式', '属性', '威力', ...(za ? ['发动'] : ['命中', 'PP'])].filter(Boolean);
  const title = kind === 'S' && za ? '特殊招式' : MOVE_TABLE_TITLES[kind];
  return `<section class="dex-section"><h4>${escapeHtml(title)}（${rows.length}）</h4><table class="dex-moves"><thead><tr>${heads.map((h) => `<th>${h}</th>`).join('')}</tr></thead><tbody>${rows.map((r) => `<tr>${firstHead ? `<td class="dex-move-first">${escapeHtml(r.first)}</td>` : ''}${second ? `<td>${escapeHtml(r.second ?? '—')}</td>` : ''}${moveCells(r.values, group)}</tr>`).join('')}</tbody></table></section>`;
}

async function drawMoves(state: DetailState, species: SpeciesRecord, body: HTMLElement): Promise<void> {
  body.innerHTML = '<p class="dex-note">正在读取招式表…</p>';
  const data = await loadLearnsets();
  if (!stillShowing(state) || state.tab !== 'moves') return;
  if (!data) {
    body.innerHTML = inlineFailureHtml('招式资料读取失败', 'retry-tab');
    return;
  }
  body.innerHTML = movesHtml(state, species, data);
}

/** The moves tab for loaded learnsets (the group buttons, the tables, the source note). */
export function movesHtml(state: { group: string; speciesId?: number; formIndex: number }, species: SpeciesRecord, data: Learnsets): string {
  const learnset = learnsetOf(data, formIdOf(species, state.formIndex), species.id);
  const { groups, initial } = moveGroups(data, learnset);
  if (!groups.some((g) => g.key === state.group)) state.group = initial;
  const zaMissing = !groups.some((g) => g.key === 'za') && (data.versionGroups ?? []).some((g) => g.key === 'za');
  const buttons = groups.map((g) => `<button type="button" class="dex-group${g.key === state.group ? ' is-active' : ''}" data-move-group="${escapeAttr(g.key)}" aria-pressed="${g.key === state.group}">${escapeHtml(g.label)}</button>`).join('');
  const tables = groups.length ? moveTables(data, learnset?.[state.group] as Record<string, unknown> | undefined, state.group) : [];
  const source = '<p class="dex-source">来源：pokemon-showdown（招式表）· PokeAPI（招式数值）</p>';
  if (!groups.length) return `<p class="dex-note">暂无这个形态的招式资料。</p>${source}`;
  return `<div class="dex-groups">${buttons}</div>
    ${zaMissing && state.group !== 'za' ? '<p class="dex-note">《传说 Z-A》的招式表来源里还没有这只宝可梦。</p>' : ''}
    ${state.group === 'za' && !Object.keys(data.za ?? {}).length ? '<p class="dex-note">来源里没有《传说 Z-A》自己的招式数值：威力按正作列出，发动时间未知。</p>' : ''}
    ${tables.map((t) => moveTableHtml(t.kind, t.rows, state.group)).join('') || '<p class="dex-note">这个版本里没有招式记录。</p>'}
    ${source}`;
}

// ---- obtain ---------------------------------------------------------------------------

let slugToGame: Map<string, string> | null = null;
function gameOfSlug(slug: string): string {
  if (!slugToGame) {
    slugToGame = new Map();
    for (const g of GAMES) for (const s of gameIndexSlugs(g.name)) if (!slugToGame.has(s)) slugToGame.set(s, g.name);
  }
  return slugToGame.get(slug) ?? titleCaseSlug(slug);
}

function heldItemsHtml(species: SpeciesRecord, held: { pokemon: Record<string, { version: string; items: { name: string; rate: string; note?: string }[] }[]> }): string {
  const rows = held.pokemon?.[String(species.id)] ?? [];
  if (!rows.length) return '<p class="dex-note">没有野生携带物品的记录。</p>';
  return `<ul class="dex-held">${rows.map((r) => `<li><span class="dex-held-version">${escapeHtml(r.version)}</span>${r.items.map((i) => `<span class="dex-held-item">${escapeHtml(i.name)}${i.rate ? ` <b>${escapeHtml(i.rate)}</b>` : ''}${i.note ? ` <small>${escapeHtml(i.note)}</small>` : ''}</span>`).join('')}</li>`).join('')}</ul>`;
}

function encounterRowsHtml(rows: EncounterRow[], game: string): string {
  const chosen = game ? rows.filter((r) => r.version.split(/\s+/).includes(game)) : rows;
  if (!chosen.length) return '<p class="dex-note">暂无获得方式记录</p>';
  const byLocation = new Map<string, EncounterRow[]>();
  for (const r of chosen) {
    if (!byLocation.has(r.location)) byLocation.set(r.location, []);
    byLocation.get(r.location)!.push(r);
  }
  return `<div class="dex-encounters">${[...byLocation].map(([location, list]) => `<div class="dex-encounter-map"><h5>${escapeHtml(location)}</h5><ul>${list.map((r) => `<li>${escapeHtml([r.version.split(/\s+/).join('／'), r.location, r.method].join(' · '))}${r.note ? ` <small>${escapeHtml(r.note)}</small>` : ''}</li>`).join('')}</ul></div>`).join('')}</div>`;
}

function wildRowsHtml(rows: WildRow[], game: string): string {
  const chosen = rows.filter((r) => !game || gameOfSlug(r.version) === game);
  if (!chosen.length) return '<p class="dex-note">暂无获得方式记录</p>';
  return `<ul class="dex-wild">${chosen.map((r) => `<li>${escapeHtml([gameOfSlug(r.version), titleCaseSlug(r.location_area), titleCaseSlug(r.method)].join(' · '))} <small>等级 ${r.min_level}${r.max_level !== r.min_level ? `-${r.max_level}` : ''} · 概率 ${r.chance}%</small></li>`).join('')}</ul>`;
}

async function drawObtain(state: DetailState, species: SpeciesRecord, body: HTMLElement): Promise<void> {
  const games = [...(lookups().encountersDigest?.[String(species.id)]?.v ?? [])].sort(compareGames);
  const gameButtons = games.length
    ? `<div class="dex-games"><button type="button" class="dex-game${state.game ? '' : ' is-active'}" data-obtain-game="" aria-pressed="${!state.game}">全部</button>${games.map((g) => `<button type="button" class="dex-game${g === state.game ? ' is-active' : ''}" data-obtain-game="${escapeAttr(g)}" aria-pressed="${g === state.game}">${escapeHtml(g)}</button>`).join('')}</div>`
    : '<p class="dex-note">暂无出现版本记录。</p>';
  body.innerHTML = `${detailSection('出现版本', gameButtons)}${detailSection('获得方式', '<div data-obtain-rows><p class="dex-note">正在读取获得记录…</p></div>')}${detailSection('携带物品', '<div data-held><p class="dex-note">正在读取资料…</p></div>')}`;
  const [detail, profiles] = await Promise.all([loadEncounterDetail(), loadPokemonProfiles()]);
  if (!stillShowing(state) || state.tab !== 'obtain') return;
  const rowsHost = body.querySelector<HTMLElement>('[data-obtain-rows]');
  const heldHost = body.querySelector<HTMLElement>('[data-held]');
  if (heldHost) heldHost.innerHTML = profiles.loaded ? heldItemsHtml(species, profiles.heldItems) : inlineFailureHtml('携带物品资料读取失败', 'retry-tab');
  if (!rowsHost) return;
  const rows = detail?.pokemon?.[String(species.id)] ?? [];
  if (rows.length) {
    rowsHost.innerHTML = encounterRowsHtml(rows, state.game);
    return;
  }
  const wild = await loadWildEncounters();
  if (!stillShowing(state) || state.tab !== 'obtain') return;
  if (!detail && !wild) {
    rowsHost.innerHTML = inlineFailureHtml('获得记录读取失败', 'retry-tab');
    return;
  }
  const wildRows = wild?.pokemon?.[String(species.id)] ?? [];
  rowsHost.innerHTML = wildRows.length ? wildRowsHtml(wildRows, state.game) : '<p class="dex-note">暂无获得方式记录</p>';
}

// ---- drawing and events -------------------------------------------------------------------

function drawTab(state: DetailState): void {
  const el = root();
  const species = speciesOf(state.speciesId);
  const body = el?.querySelector<HTMLElement>('[data-detail-body]');
  if (!el || !species || !body) return;
  el.querySelectorAll<HTMLElement>('[data-detail-tab]').forEach((tab) => {
    const on = tab.dataset.detailTab === state.tab;
    tab.classList.toggle('is-active', on);
    tab.setAttribute('aria-selected', String(on));
  });
  const run = state.tab === 'moves' ? drawMoves : state.tab === 'obtain' ? drawObtain : drawInfo;
  void run(state, species, body).catch((error) => {
    console.warn('[pokedex] 图鉴详情绘制失败', error);
    if (stillShowing(state)) body.innerHTML = inlineFailureHtml('资料读取失败', 'retry-tab');
  });
}

function drawAll(state: DetailState): void {
  const species = speciesOf(state.speciesId);
  const el = root();
  if (!species || !el) return;
  const extras = speciesCardExtrasHtml(species.id, state.formIndex);
  el.innerHTML = `${heroHtml(state, species)}${extras ? `<div class="dex-extras">${extras}</div>` : ''}${tabsHtml(state)}<div class="dex-tab-body" data-detail-body></div>`;
  drawTab(state);
}

function onDetailClick(event: Event): void {
  const state = current;
  const target = event.target as HTMLElement;
  if (!state || !target.closest('.pokedex-detail')) return;
  const mode = target.closest<HTMLElement>('[data-detail-mode]');
  const form = target.closest<HTMLElement>('[data-detail-form]');
  const tab = target.closest<HTMLElement>('[data-detail-tab]');
  const group = target.closest<HTMLElement>('[data-move-group]');
  const game = target.closest<HTMLElement>('[data-obtain-game]');
  const ability = target.closest<HTMLElement>('[data-ability]');
  const move = target.closest<HTMLElement>('[data-move]');
  const other = target.closest<HTMLElement>('[data-open-species]');
  const light = target.closest<HTMLElement>('[data-light]');
  if (light) {
    onLightClick(state, light);
  } else if (mode) {
    state.mode = mode.dataset.detailMode as DetailImageMode;
    drawAll(state);
  } else if (form) {
    state.formIndex = Number(form.dataset.detailForm) || 0;
    state.abilitiesOpen.clear();
    drawAll(state);
  } else if (tab) {
    state.tab = tab.dataset.detailTab as DetailTab;
    drawTab(state);
  } else if (group) {
    state.group = group.dataset.moveGroup ?? '';
    drawTab(state);
  } else if (game) {
    state.game = game.dataset.obtainGame ?? '';
    drawTab(state);
  } else if (ability) {
    const id = Number(ability.dataset.ability);
    if (state.abilitiesOpen.has(id)) state.abilitiesOpen.delete(id);
    else state.abilitiesOpen.add(id);
    drawTab(state);
  } else if (move) {
    openMove(Number(move.dataset.move));
  } else if (other) {
    const id = Number(other.dataset.openSpecies);
    if (id && id !== state.speciesId) openPokedexDetail(id, 0, { tab: state.tab, region: state.region });
  } else if (target.closest('[data-action="retry-tab"]')) {
    drawTab(state);
  }
}

let bound = false;
function bindDrawer(): void {
  if (bound) return;
  bound = true;
  document.getElementById('detailContent')?.addEventListener('click', onDetailClick);
  onDrawerClose(() => {
    document.getElementById('detailDrawer')?.classList.remove('pokedex-drawer');
    current = null;
  });
}

/** Opens a species (and form) in the drawer; `mode` and `tab` start where given. */
export function openPokedexDetail(speciesId: number, formIndex = 0, options: { mode?: string; tab?: DetailTab; region?: string } = {}): boolean {
  const species = speciesOf(speciesId);
  if (!species) return false;
  bindDrawer();
  const index = Number.isInteger(formIndex) && formIndex >= 0 && formIndex < (species.forms?.length || 1) ? formIndex : 0;
  current = {
    speciesId, formIndex: index, mode: (options.mode ?? 'default') as DetailImageMode, tab: options.tab ?? 'info', group: '', game: '',
    abilitiesOpen: new Set(), region: options.region ?? '',
  };
  const body = openDetailDrawer('<article class="pokedex-detail" data-pokedex-detail></article>', 'pokedex-drawer');
  if (!body) return false;
  body.querySelector<HTMLElement>('.pokedex-detail')!.dataset.dexSpecies = String(speciesId);
  drawAll(current);
  return true;
}

/** The species the drawer shows, for tests. */
export function currentDetail(): Readonly<{ speciesId: number; formIndex: number; tab: DetailTab }> | null {
  return current ? { speciesId: current.speciesId, formIndex: current.formIndex, tab: current.tab } : null;
}

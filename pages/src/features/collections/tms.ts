// The TM view (`tmContent`): game version, group, move type and search; each machine on
// a disc in its move's type colour; the detail with where it is found (when a source
// has it) and the move's learners.

import { openDetailDrawer } from '../../app/drawer';
import type { Learnsets } from '../../shared/data/lazy';
import { MOVE_CATEGORY_LABELS, moveValuesIn, type MoveValues } from '../../shared/data/moves';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { getDataLookups } from '../../shared/data/lookups';
import { chipRow, detailSection, filterSection, matchesWords, resetButton, searchBox, selectBox, typeChip, words } from '../pokedex/kit';
import { mountCollection, sourceLine, type CollectionDefinition } from './controller';
import { loadTmViews, tmData, type TmVersion } from './data';

type Tm = TmVersion['tms'][number];

interface TmState {
  version: string;
  group: number;
  type: string;
  query: string;
}

const state: TmState = { version: '', group: -1, type: '', query: '' };

function versions(): TmVersion[] {
  return tmData().versions;
}

/** The version shown: the chosen one, else sv, else the last. */
export function currentVersion(list: readonly TmVersion[], chosen: string): TmVersion | null {
  return list.find((v) => v.key === chosen) ?? list.find((v) => v.key === 'sv') ?? list[list.length - 1] ?? null;
}

function values(ls: Learnsets | null, version: string, moveId: number): MoveValues | null {
  return ls ? moveValuesIn(ls, moveId, version) : null;
}

let typeNames: Map<string, string> | null = null;
function typeZh(key: string): string {
  if (!typeNames?.size) {
    typeNames = new Map();
    for (const s of getDataLookups().species) for (const t of s.types ?? []) typeNames.set(t.name, t.name_zh);
  }
  return typeNames.get(key) ?? key;
}

/** Machines of a version that pass the group, type and search (code, move name, English name). */
export function filterTms(version: TmVersion, s: Omit<TmState, 'version'>, ls: Learnsets | null): Tm[] {
  const w = words(s.query);
  return version.tms.filter((tm) => {
    if (s.group >= 0 && tm.group !== s.group) return false;
    const v = values(ls, version.key, tm.moveId);
    if (s.type && v?.type !== s.type) return false;
    return matchesWords([tm.code, v?.nameZh ?? `招式 ${tm.moveId}`, v?.nameEn], w);
  });
}

function valuesLine(v: MoveValues | null, version: string): string {
  if (!v) return '';
  const num = (n: number | null | undefined) => (n === null || n === undefined ? '—' : String(n));
  return version === 'za' ? `威力 ${num(v.power)} · 发动 ${num(v.cooldown)}` : `威力 ${num(v.power)} · 命中 ${num(v.accuracy)} · PP ${num(v.pp)}`;
}

function tmCard(tm: Tm): string {
  const version = currentVersion(versions(), state.version)!;
  const v = values(tmData().learnsets, version.key, tm.moveId);
  const name = v?.nameZh ?? `招式 ${tm.moveId}`;
  return `<article class="tm-card dex-card" tabindex="0" role="button" data-item="${escapeAttr(`${version.key}:${tm.code}`)}" aria-label="${escapeAttr(`${tm.code} ${name}`)}">
    <span class="tm-disc type-${escapeAttr(v?.type ?? 'normal')}"><b>${escapeHtml(tm.code)}</b></span>
    <h3 class="card-name">${escapeHtml(name)}</h3>
    <p class="dex-card-text">${escapeHtml(valuesLine(v, version.key))}</p>
    <div class="dex-pills">${v ? typeChip({ name: v.type, name_zh: typeZh(v.type) }) : ''}${v ? `<span class="dex-cat cat-${v.category}">${MOVE_CATEGORY_LABELS[v.category]}</span>` : ''}</div>
  </article>`;
}

let openMove: (moveId: number) => void = () => {};
export function setTmMoveOpener(open: (moveId: number) => void): void {
  openMove = open;
}

function acquireHtml(tm: Tm): string {
  const rows = (tm.acquire ?? []).filter((r) => Array.isArray(r) && r.length);
  if (!rows.length) return '<p class="dex-note">来源里没有这个版本的获得地点和价格。</p>';
  const third = rows.some((r) => r.length >= 3 && r[2]);
  return `<table class="dex-table"><thead><tr><th>地点</th><th>买入价格</th>${third ? '<th>卖出价格</th>' : ''}</tr></thead><tbody>${rows.map((r) => (r.length === 1
    ? `<tr><td colspan="${third ? 3 : 2}" class="dex-table-note">${escapeHtml(r[0])}</td></tr>`
    : `<tr><td>${escapeHtml(r[0] || '—')}</td><td>${escapeHtml(r[1] || '—')}</td>${third ? `<td>${escapeHtml(r[2] || '—')}</td>` : ''}</tr>`)).join('')}</tbody></table>`;
}

export function openTmDetail(versionKey: string, code: string): boolean {
  const version = versions().find((v) => v.key === versionKey);
  const tm = version?.tms.find((t) => t.code === code);
  if (!version || !tm) return false;
  const v = values(tmData().learnsets, version.key, tm.moveId);
  const name = v?.nameZh ?? `招式 ${tm.moveId}`;
  const body = openDetailDrawer(`<article class="collection-detail tm-detail" data-tm-detail="${escapeAttr(`${version.key}:${tm.code}`)}">
    <header class="collection-hero"><span class="tm-disc is-large type-${escapeAttr(v?.type ?? 'normal')}"><b>${escapeHtml(tm.code)}</b></span>
      <div><span class="dex-eyebrow">${escapeHtml(version.label)} · ${escapeHtml(version.groups[tm.group] ?? '')}</span><h2>${escapeHtml(name)}</h2>
      <p>${escapeHtml(v?.nameEn ?? '')}</p>
      <div class="dex-pills">${v ? typeChip({ name: v.type, name_zh: typeZh(v.type) }) : ''}${v ? `<span class="dex-cat cat-${v.category}">${MOVE_CATEGORY_LABELS[v.category]}</span>` : ''}<span class="dex-pill">${escapeHtml(valuesLine(v, version.key))}</span></div></div></header>
    ${detailSection('获得方式', acquireHtml(tm))}
    ${v ? `<button type="button" class="dex-toggle" data-tm-move="${tm.moveId}">看看哪些宝可梦会「${escapeHtml(name)}」</button>` : ''}
    ${sourceLine('来源：PokeAPI（技能机编号与招式数值）')}
  </article>`);
  body?.querySelector<HTMLElement>('[data-tm-move]')?.addEventListener('click', () => openMove(tm.moveId));
  return true;
}

const definition: CollectionDefinition<Tm> = {
  view: 'tms',
  barId: 'tmFilters',
  contentId: 'tmContent',
  gridClass: 'tm-grid',
  texts: { loading: '正在载入技能机资料…', failed: '技能机资料载入失败', empty: '没有找到匹配的技能机' },
  load: loadTmViews,
  filters() {
    const version = currentVersion(versions(), state.version);
    const types = [...new Set((version?.tms ?? []).map((tm) => values(tmData().learnsets, version!.key, tm.moveId)?.type).filter((t): t is string => !!t))];
    return [
      filterSection('游戏版本', selectBox('tmVersionSelect', '版本', versions().map((v) => ({ value: v.key, label: v.label })), version?.key ?? '')),
      searchBox('tmSearchInput', '招式名、技能机编号', state.query),
      (version?.groups.length ?? 0) > 1 ? filterSection('分类', chipRow('group', [{ value: -1, label: '全部' }, ...version!.groups.map((g, i) => ({ value: i, label: g }))], state.group)) : '',
      filterSection('招式属性', chipRow('type', [{ value: '', label: '全部' }, ...types.map((t) => ({ value: t, label: typeZh(t) }))], state.type)),
      resetButton('reset'),
    ].join('');
  },
  apply({ kind, name, value }) {
    if (kind === 'input') state.query = value;
    else if (name === 'tmVersionSelect') {
      state.version = value;
      state.group = -1;
      state.type = '';
    } else if (name === 'group') state.group = Number(value);
    else if (name === 'type') state.type = value;
    else return false;
    return true;
  },
  reset() {
    Object.assign(state, { group: -1, type: '', query: '' });
  },
  items: () => {
    const version = currentVersion(versions(), state.version);
    return version ? filterTms(version, state, tmData().learnsets) : [];
  },
  card: tmCard,
  keyOf: (tm) => tm.code,
  open: (key) => {
    const [version, code] = key.split(':');
    void openTmDetail(version, code);
  },
  note: () => {
    const version = currentVersion(versions(), state.version);
    return version?.incomplete ? `<p class="dex-banner" role="note">来源里《${escapeHtml(version.label)}》的技能机清单不全：这里只列出已有的 ${version.tms.length} 条，编号有空缺。</p>` : '';
  },
  head: (list) => {
    const version = currentVersion(versions(), state.version);
    return `<span class="dex-count">${escapeHtml(version?.label ?? '')} <b>${list.length}</b> / ${version?.tms.length ?? 0} 个技能机</span>`;
  },
};

export const tmView = mountCollection(definition);

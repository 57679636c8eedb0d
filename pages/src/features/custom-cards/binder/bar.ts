// The binder's filter bar (`customFilters`): search with its species list,
// the advanced-filter and reset buttons, the version and sub-dex chips, and
// every filter row, each shown only where its values can occur.

import {
  GAMES, OUTBREAK_GROUP, SWITCH_GAMES, cardVersion, gameOriginMarkImage, type CardVersion,
} from '../../../shared/rules';
import { escapeAttr, escapeHtml } from '../../../shared/ui/escape';
import { cardData } from '../card-data';
import { listSaves } from '../game-saves';
import { readVersionOrder } from '../version-chips';
import { ruleFieldCount, ruleSummary } from './advanced';
import { ballLabel } from './labels';
import { SORT_KEYS, SORT_LABELS, effectiveSort, type BinderState } from './state';
import { GO_DUAL, GO_TRANSFERRED, binderSubDexes, isRegionalSubDex, versionHasAll, type BinderSubDex } from './subdex';

const INNATE_VERSIONS = new Set(['swsh', 'sv']);
const ALPHA_VERSIONS = new Set(['pla', 'za']);

export const INNATE_FILTERS: readonly { value: string; label: string }[] = [
  { value: '', label: '全部' }, { value: 'none', label: '无' }, { value: '未知证', label: '未知' }, { value: '性格证', label: '性格' },
  { value: '偶遇证', label: '偶遇' }, { value: '天气证', label: '天气' }, { value: '时间证', label: '时间' }, { value: '命运证', label: '命运' },
];

export interface RowVisibility {
  size: boolean;
  innate: boolean;
  alpha: boolean;
}

/** Which mark rows can occur: by the version's games, and wherever a card of the version holds such a value. */
export function rowVisibility(version: string, held: RowVisibility): RowVisibility {
  return {
    size: version !== 'go',
    innate: !version || INNATE_VERSIONS.has(version) || held.innate,
    alpha: !version || ALPHA_VERSIONS.has(version) || held.alpha,
  };
}

/** Clears the values of rows that are not shown, so nothing filters unseen. */
export function dropHiddenFilters(state: BinderState, rows: RowVisibility): BinderState {
  return {
    ...state,
    size: rows.size ? state.size : '',
    innate: rows.innate ? state.innate : '',
    alpha: rows.alpha ? state.alpha : '',
    alphaLevel: rows.alpha ? state.alphaLevel : '',
  };
}

function chip(label: string, attrs: string, active: boolean, extra = ''): string {
  return `<button type="button" class="chip cc-chip${active ? ' active' : ''}" aria-pressed="${active}" ${attrs}${extra}>${label}</button>`;
}

function section(title: string, body: string, note = ''): string {
  return `<details class="filter-section cc-filter" open><summary class="section-title">${escapeHtml(title)}${note ? ` <small class="section-note">${escapeHtml(note)}</small>` : ''}</summary><div class="cc-filter-body">${body}</div></details>`;
}

function originIcon(path: string): string {
  return path ? `<img class="cc-chip-icon" src="./${escapeAttr(path)}" alt="" loading="lazy" data-hide-broken>` : '';
}

function versionIcon(version: CardVersion): string {
  return originIcon(gameOriginMarkImage(version.games[0] ?? ''));
}

function versionChips(state: BinderState, openPlatform: string): string {
  const order = readVersionOrder();
  const active = openPlatform || (cardVersion(state.version)?.platform ?? '');
  const chips = [chip('全部', 'data-cc-platform=""', !state.version && !openPlatform)];
  for (const platform of order.platforms) {
    const versions = order.versions[platform] ?? [];
    const first = cardVersion(versions[0]);
    chips.push(chip(`${first ? versionIcon(first) : ''}${escapeHtml(platform)}`, `data-cc-platform="${escapeAttr(platform)}" draggable="true" data-drag-row="platforms" data-drag-key="${escapeAttr(platform)}"`, platform === active));
    if (platform === active && versions.length > 1) {
      const row = versions.map((key) => {
        const v = cardVersion(key);
        return v ? chip(`${versionIcon(v)}${escapeHtml(v.label)}`, `data-cc-version="${escapeAttr(key)}" draggable="true" data-drag-row="${escapeAttr(platform)}" data-drag-key="${escapeAttr(key)}"`, key === state.version) : '';
      }).join('');
      chips.push(`<div id="customVersionSubFilters" class="chip-grid cc-version-row" role="group" aria-label="${escapeAttr(platform)} 的版本">${row}</div>`);
    }
  }
  return `<div id="customPlatformFilters" class="chip-grid cc-platform-row" role="group" aria-label="平台">${chips.join('')}</div>`;
}

const SUBDEX_ICON_TITLES: Record<string, string> = {
  gift: '礼物', adventure: '大冒险', snack: '蓝乐活', crown: '最强', swarm: '大量出现', legend: '神兽', go: 'GO', transfer: '传送', collection: '收集',
};

function subDexIcon(version: CardVersion, d: BinderSubDex): string {
  if (d.icon === 'origin') return versionIcon(version);
  return `<span class="cc-pixel-icon cc-icon-${d.icon}" aria-hidden="true" title="${escapeAttr(SUBDEX_ICON_TITLES[d.icon] ?? '')}"></span>`;
}

function subDexChips(state: BinderState, version: CardVersion): string {
  const list = binderSubDexes(version, cardData().dexes);
  if (!list.length) return '';
  const chips = versionHasAll(version, cardData().dexes) ? [chip('全部', 'data-cc-subdex=""', !state.subDex)] : [];
  for (const d of list) {
    chips.push(chip(`${subDexIcon(version, d)}${escapeHtml(d.label)}`, `data-cc-subdex="${escapeAttr(d.key)}"${d.tone ? ` data-tone="${d.tone}"` : ''}`, state.subDex === d.key));
  }
  return section('子图鉴', `<div id="customRegionalPokedexFilters" class="chip-grid" role="group" aria-label="子图鉴">${chips.join('')}</div>`);
}

/** The version's games that have a registered save (the 作品筛选 row appears with more than one). */
export function gamesWithSaves(version: CardVersion | null): string[] {
  const games = version ? version.games : GAMES.map((g) => g.name);
  return games.filter((g) => listSaves(g).length > 0);
}

function gameRow(state: BinderState, version: CardVersion | null): string {
  if (!version) return '';
  const games = gamesWithSaves(version);
  if (games.length < 2) return '';
  const chips = [chip('全部', 'data-cc-game=""', !state.game), ...games.map((g) => chip(`${originIcon(gameOriginMarkImage(g))}${escapeHtml(g)}`, `data-cc-game="${escapeAttr(g)}"`, state.game === g))];
  return section('作品筛选', `<div class="chip-grid">${chips.join('')}</div>`);
}

function trainerRow(state: BinderState, version: CardVersion | null): string {
  if (!version) return '';
  const groups = version.games.map((g) => ({ game: g, saves: listSaves(g) })).filter((g) => g.saves.length);
  if (!groups.length) return '';
  const options = (g: { game: string; saves: { id: string; label: string }[] }) => g.saves.map((s) => {
    const value = `${g.game}::${s.id}`;
    return `<option value="${escapeAttr(value)}"${state.trainer === value ? ' selected' : ''}>#${escapeHtml(s.id)}${s.label ? ` · ${escapeHtml(s.label)}` : ''}</option>`;
  }).join('');
  const body = groups.length > 1 ? groups.map((g) => `<optgroup label="${escapeAttr(g.game)}">${options(g)}</optgroup>`).join('') : options(groups[0]);
  return section('训练家 ID 筛选', `<select id="customTrainerIdFilter" class="cc-select" aria-label="训练家 ID 筛选"><option value="">全部</option>${body}</select>`);
}

/** The outbreak activities, newest first (the dataset lists them oldest first). */
export function outbreakActivities(): string[] {
  return [...new Set(cardData().outbreaks.map((o) => o.activity_name))].reverse();
}

function activityRow(state: BinderState): string {
  if (state.subDex !== OUTBREAK_GROUP) return '';
  const list = outbreakActivities();
  const body = list.length
    ? `<select id="customActivityFilter" class="cc-select" aria-label="活动"><option value="">全部活动</option>${list.map((a) => `<option value="${escapeAttr(a)}"${a === state.activity ? ' selected' : ''}>${escapeHtml(a)}</option>`).join('')}</select>`
    : '<p class="cc-hint">大量活动资料暂无，活动列表为空</p>';
  return section('活动', body);
}

function choiceRow(title: string, key: string, current: string, choices: readonly { value: string; label: string }[]): string {
  return section(title, `<div class="chip-grid" role="group" aria-label="${escapeAttr(title)}">${choices.map((c) => chip(escapeHtml(c.label), `data-cc-set="${key}" data-value="${escapeAttr(c.value)}"`, current === c.value)).join('')}</div>`);
}

function goRows(state: BinderState): string {
  if (state.version !== 'go') return '';
  const types = state.subDex === GO_TRANSFERRED
    ? [{ value: '', label: '全部' }, { value: 'size', label: '体型' }]
    : [{ value: '', label: '全部' }, { value: 'plain', label: '普通' }, { value: 'size', label: '体型' }];
  let html = choiceRow('精灵筛选', 'goClass', state.goClass, [{ value: '', label: '全部' }, { value: 'normal', label: '普通' }, { value: 'legendary', label: '神兽' }]);
  html += choiceRow('体型筛选', 'goType', state.goType, types);
  if (state.subDex !== GO_DUAL) {
    html += section('已传入游戏', `<select id="customGoTransferFilter" class="cc-select" aria-label="已传入游戏"><option value="">全部</option>${SWITCH_GAMES.map((g) => `<option value="${escapeAttr(g)}"${g === state.goTransfer ? ' selected' : ''}>${escapeHtml(g)}</option>`).join('')}</select>`);
  }
  return html;
}

function attributeRow(state: BinderState): string {
  const items: [string, string][] = [['shiny', '闪光'], ['mark', '有证章'], ['male', '雄'], ['female', '雌']];
  const chips = items.map(([key, label]) => chip(label, `data-cc-attr="${key}"`, state.attributes.includes(key as never)));
  chips.push(chip('未补齐', 'data-cc-action="incomplete-only"', state.incompleteOnly, ' title="只看没填全的卡"'));
  return section('卡片属性', `<div class="chip-grid" role="group" aria-label="卡片属性">${chips.join('')}</div>`);
}

function sortRow(state: BinderState): string {
  const regional = isRegionalSubDex(state.version, state.subDex);
  const current = effectiveSort(state);
  const options = SORT_KEYS.filter((k) => regional || !k.startsWith('regional'))
    .map((k) => `<option value="${k}"${k === current ? ' selected' : ''}>${SORT_LABELS[k]}</option>`).join('');
  return section('排序', `<select id="customSortSelect" class="cc-select" aria-label="排序">${options}</select>`);
}

function searchRow(state: BinderState, listHtml: string): string {
  const count = ruleFieldCount(state.rule);
  const tip = count ? `超级筛选（${count} 项）\n${ruleSummary(state.rule, ballLabel)}` : '超级筛选';
  return `<div class="filter-section cc-search">
    <div class="cc-search-box"><input id="customSearchInput" type="search" autocomplete="off" placeholder="搜索宝可梦" value="${escapeAttr(state.query)}" aria-label="搜索宝可梦">
    <div id="customSearchList" class="cc-search-list" role="listbox"${listHtml ? '' : ' hidden'}>${listHtml}</div></div>
    <div class="cc-search-actions"><button type="button" id="customAdvancedFilterButton" class="cc-btn cc-advanced-btn${count ? ' is-set' : ''}" title="${escapeAttr(tip)}">超级筛选${count ? `<span class="cc-badge">${count}</span>` : ''}</button>
    <button type="button" id="resetCustomFilters" class="cc-btn">重置筛选</button></div></div>`;
}

/** The whole filter bar. */
export function filterBarHtml(state: BinderState, openPlatform: string, rows: RowVisibility, searchListHtml: string): string {
  const version = cardVersion(state.version);
  const parts = [searchRow(state, searchListHtml), section('版本', versionChips(state, openPlatform), '可拖动排序'), gameRow(state, version), trainerRow(state, version)];
  if (version) parts.push(subDexChips(state, version), activityRow(state), goRows(state));
  parts.push(attributeRow(state));
  if (rows.size) {
    parts.push(choiceRow('体型筛选', 'size', state.size, [{ value: '', label: '全部' }, { value: 'none', label: '无' }, { value: '大个子之证', label: '大个子' }, { value: '小不点之证', label: '小不点' }]));
  }
  if (rows.innate) parts.push(choiceRow('先天证章筛选', 'innate', state.innate, INNATE_FILTERS));
  if (rows.alpha) {
    parts.push(choiceRow('是否头目', 'alpha', state.alpha, [{ value: '', label: '全部' }, { value: 'none', label: '无' }, { value: 'alpha', label: '头目' }]));
    parts.push(choiceRow('等级', 'alphaLevel', state.alphaLevel, [{ value: '', label: '全部' }, { value: '>70', label: '>70' }, { value: 'le70', label: '≤70' }]));
  }
  parts.push(choiceRow('偏好筛选', 'favorites', state.favorites, [{ value: '', label: '全部' }, { value: 'favorite', label: '喜欢' }]));
  parts.push(sortRow(state));
  return parts.join('');
}

// Pieces the seven reference views share: filter sections and chip rows, the search
// box, the status texts (loading, nothing found, loading failure with a retry), the
// type chips and the favourite button. Every text passes the escapers here.

import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { isFavorite } from '../custom-cards/favorites';

export interface Choice<V extends string | number = string> {
  value: V;
  label: string;
  title?: string;
  hidden?: boolean;
}

/** A foldable filter section of a filter bar (the shell remembers its fold state). */
export function filterSection(title: string, inner: string, { open = true, name = '' } = {}): string {
  return `<details class="filter-section dex-filter"${open ? ' open' : ''}${name ? ` data-filter-section="${escapeAttr(name)}"` : ''}><summary class="section-title">${escapeHtml(title)}</summary><div class="dex-filter-body">${inner}</div></details>`;
}

/** A row of chips for one filter; the chosen one carries `is-active` and aria-pressed. */
export function chipRow<V extends string | number>(name: string, choices: readonly Choice<V>[], current: V | readonly V[]): string {
  const chosen = (v: V) => (Array.isArray(current) ? (current as readonly V[]).includes(v) : current === v);
  return `<div class="chip-grid" data-chip-row="${escapeAttr(name)}">${choices.filter((c) => !c.hidden).map((c) => {
    const on = chosen(c.value);
    return `<button type="button" class="chip dex-chip${on ? ' is-active' : ''}" data-chip="${escapeAttr(name)}" data-value="${escapeAttr(c.value)}" aria-pressed="${on}"${c.title ? ` title="${escapeAttr(c.title)}"` : ''}>${escapeHtml(c.label)}</button>`;
  }).join('')}</div>`;
}

/** Marks the chips of a row after a change without drawing the bar again. */
export function syncChipRow(root: ParentNode, name: string, current: string | number | readonly (string | number)[]): void {
  root.querySelectorAll<HTMLElement>(`[data-chip="${name.replace(/["\\]/g, '\\$&')}"]`).forEach((chip) => {
    const value = chip.dataset.value ?? '';
    const on = Array.isArray(current) ? current.map(String).includes(value) : String(current) === value;
    chip.classList.toggle('is-active', on);
    chip.setAttribute('aria-pressed', String(on));
  });
}

export function searchBox(id: string, placeholder: string, value: string): string {
  return `<label class="dex-search"><span class="dex-search-label">搜索</span><input type="search" id="${escapeAttr(id)}" class="dex-search-input" placeholder="${escapeAttr(placeholder)}" value="${escapeAttr(value)}" autocomplete="off" spellcheck="false"></label>`;
}

export function selectBox(id: string, label: string, choices: readonly Choice[], current: string): string {
  return `<label class="dex-select"><span>${escapeHtml(label)}</span><select id="${escapeAttr(id)}">${choices.map((c) => `<option value="${escapeAttr(c.value)}"${c.value === current ? ' selected' : ''}${c.hidden ? ' hidden disabled' : ''}>${escapeHtml(c.label)}</option>`).join('')}</select></label>`;
}

export function resetButton(action: string): string {
  return `<button type="button" class="dex-reset" data-action="${escapeAttr(action)}">重置筛选</button>`;
}

/** "正在载入…" while a dataset loads. */
export function loadingHtml(text: string): string {
  return `<p class="view-empty dex-loading" data-dex-state="loading">${escapeHtml(text)}</p>`;
}

/** Nothing matches the filters. */
export function emptyHtml(text: string): string {
  return `<p class="view-empty" data-dex-state="empty">${escapeHtml(text)}</p>`;
}

/** A dataset could not be read: the failure text and a button that reads it again. */
export function failureHtml(text: string, action = 'retry'): string {
  return `<div class="view-error dex-failure" data-dex-state="failed" role="alert"><p>${escapeHtml(text)}</p><button type="button" class="dex-retry" data-action="${escapeAttr(action)}">重新读取</button></div>`;
}

/** A small inline failure inside a detail (the drawer), with its own retry. */
export function inlineFailureHtml(text: string, action: string): string {
  return `<div class="dex-inline-failure" role="alert"><span>${escapeHtml(text)}</span><button type="button" class="dex-retry" data-action="${escapeAttr(action)}">重新读取</button></div>`;
}

export function typeChip(type: { name: string; name_zh: string }): string {
  return `<span class="dex-type type-${escapeAttr(type.name)}">${escapeHtml(type.name_zh || type.name)}</span>`;
}

/** The favourite button; `on` may come from a set read once for a whole grid. */
export function favoriteButton(scope: string, key: string, on = isFavorite(scope, key)): string {
  return `<button type="button" class="dex-fav${on ? ' is-favorite' : ''}" data-favorite-scope="${escapeAttr(scope)}" data-favorite-key="${escapeAttr(key)}" aria-label="喜欢" aria-pressed="${on}" title="喜欢">♥</button>`;
}

export function pill(text: string, extra = ''): string {
  return text ? `<span class="dex-pill${extra ? ` ${escapeAttr(extra)}` : ''}">${escapeHtml(text)}</span>` : '';
}

/** A detail section: a heading and its body (left out when the body is empty). */
export function detailSection(title: string, body: string, extra = ''): string {
  return body ? `<section class="dex-section${extra ? ` ${escapeAttr(extra)}` : ''}"><h4>${escapeHtml(title)}</h4>${body}</section>` : '';
}

/** Definition rows: [label, value markup]; values are markup the caller escaped. */
export function infoRows(rows: readonly (readonly [string, string])[]): string {
  return `<dl class="dex-rows">${rows.map(([label, value]) => `<div class="dex-row"><dt>${escapeHtml(label)}</dt><dd>${value}</dd></div>`).join('')}</dl>`;
}

/** The content section's body and list head. */
export function sectionParts(section: HTMLElement): { body: HTMLElement; head: HTMLElement | null } {
  return {
    body: section.querySelector<HTMLElement>('[data-view-body]') ?? section,
    head: section.querySelector<HTMLElement>('[data-list-head]'),
  };
}

/**
 * The view's own filter container inside its filter bar, after the shared "图鉴分类" row
 * (created once; the row itself is the shell's and stays).
 */
export function filterHost(barId: string): HTMLElement | null {
  const bar = document.getElementById(barId);
  if (!bar) return null;
  let host = bar.querySelector<HTMLElement>(':scope > .dex-filters');
  if (!host) {
    host = document.createElement('div');
    host.className = 'dex-filters';
    bar.appendChild(host);
  }
  return host;
}

/** Calls `run` at most once per animation frame (filter typing, scroll). */
export function frameThrottle(run: () => void): () => void {
  let pending = false;
  return () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      run();
    });
  };
}

/** Lower-case words of a query. */
export function words(query: string): string[] {
  return String(query ?? '').trim().toLowerCase().split(/\s+/).filter(Boolean);
}

/** Whether every word of the query is in one of the texts. */
export function matchesWords(texts: readonly unknown[], queryWords: readonly string[]): boolean {
  if (!queryWords.length) return true;
  const hay = texts.map((t) => String(t ?? '').toLowerCase()).join(' ');
  return queryWords.every((w) => hay.includes(w));
}

// The dex shelves of the home page: "地区图鉴" (the national progress card, the
// bookshelf of regional dexes, the trophy and the medals), "世代图鉴" (the nine
// generations in the national dex) and "特殊图鉴" (the special walls).

import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { dexMedal, dexTrophy, NATIONAL_DEX, type DexRecord, type DexTab } from '../dex';
import { GENERATIONS } from '../goals';

function tabLit(tab: DexTab | undefined): number {
  if (!tab) return 0;
  let n = 0;
  for (const id of tab.entries) if (tab.lit.has(id)) n += 1;
  return n;
}

function pct(part: number, total: number): number {
  return total > 0 ? Math.min(100, Math.round((part / total) * 100)) : 0;
}

function meter(part: number, total: number, cls = ''): string {
  return `<span class="shelf-meter ${cls}" aria-hidden="true"><i style="width:${pct(part, total)}%"></i></span>`;
}

const METAL_CLASS = { bronze: 'is-bronze', silver: 'is-silver', gold: 'is-gold' } as const;

function awardsHtml(records: readonly DexRecord[]): string {
  const trophy = dexTrophy(records);
  const medal = dexMedal(records);
  const medals = Array.from({ length: Math.max(1, medal.drawn) }, () => `<span class="shelf-medal ${METAL_CLASS[medal.metal]}" aria-hidden="true">★</span>`).join('');
  return `<div class="shelf-awards">
    <span class="shelf-trophy ${METAL_CLASS[trophy.metal]}" title="${escapeAttr(trophy.tip.join('\n'))}" role="img" aria-label="${escapeAttr(trophy.tip[0])}">🏆</span>
    <span class="shelf-medals" title="${escapeAttr(medal.tip.join('\n'))}" role="img" aria-label="${escapeAttr(medal.tip[0])}">${medals}${medal.times ? `<small>${escapeHtml(medal.times)}</small>` : ''}</span>
  </div>`;
}

function bookHtml(record: DexRecord): string {
  const normal = record.tabs.find((t) => t.kind === 'normal');
  const shiny = record.tabs.find((t) => t.kind === 'shiny');
  const lit = tabLit(normal);
  const total = normal?.total ?? record.entries.length;
  const shinyLit = tabLit(shiny);
  const complete = total > 0 && lit >= total;
  return `<button type="button" class="shelf-book${complete ? ' is-complete' : ''}" data-open-wall="${escapeAttr(record.key)}" title="${escapeAttr(`${record.name}：普通 ${lit} / ${total} · 闪光 ${shinyLit} / ${shiny?.total ?? 0}`)}">
    <span class="shelf-book-name">${escapeHtml(record.name.replace(/图鉴$/, ''))}</span>
    <span class="shelf-book-figure">${lit}<small>/${total}</small></span>${meter(lit, total)}
    <span class="shelf-book-shiny">✦ ${shinyLit}/${shiny?.total ?? 0}</span>${meter(shinyLit, shiny?.total ?? 0, 'is-shiny')}
  </button>`;
}

function nationalCardHtml(record: DexRecord | undefined): string {
  if (!record) return '<p class="shelf-empty">图鉴资料还没读完。</p>';
  const normal = record.tabs.find((t) => t.kind === 'normal');
  const shiny = record.tabs.find((t) => t.kind === 'shiny');
  const lit = tabLit(normal);
  const shinyLit = tabLit(shiny);
  return `<button type="button" class="shelf-progress-card" data-open-wall="${NATIONAL_DEX}">
    <span class="shelf-progress-title">全国图鉴</span>
    <span class="shelf-progress-figure"><b>${lit}</b> / ${normal?.total ?? 0} · ${pct(lit, normal?.total ?? 0)}%</span>${meter(lit, normal?.total ?? 0)}
    <span class="shelf-progress-figure is-shiny">闪光 <b>${shinyLit}</b> / ${shiny?.total ?? 0}</span>${meter(shinyLit, shiny?.total ?? 0, 'is-shiny')}
  </button>`;
}

export function regionalShelfHtml(records: readonly DexRecord[]): string {
  const regional = records.filter((r) => r.kind === 'regional' && r.key !== NATIONAL_DEX);
  return `${awardsHtml(records)}${nationalCardHtml(records.find((r) => r.key === NATIONAL_DEX))}
    <div class="shelf-books">${regional.map(bookHtml).join('') || '<p class="shelf-empty">还没有地区图鉴资料。</p>'}</div>`;
}

export function generationShelfHtml(records: readonly DexRecord[]): string {
  const national = records.find((r) => r.key === NATIONAL_DEX);
  if (!national) return '<p class="shelf-empty">图鉴资料还没读完。</p>';
  const ids = new Set(national.entries.map((e) => e.speciesId));
  return `<div class="shelf-gens">${GENERATIONS.map((g, i) => {
    let total = 0;
    let lit = 0;
    let shiny = 0;
    for (let id = g.from; id <= g.to; id++) {
      if (!ids.has(id)) continue;
      total += 1;
      if (national.normal.has(id)) lit += 1;
      if (national.shiny.has(id)) shiny += 1;
    }
    return `<button type="button" class="shelf-gen" data-open-generation="${i + 1}" title="${escapeAttr(`第 ${g.label} 世代 · #${g.from}–#${g.to} · 点一下看还缺的`)}">
      <span class="shelf-gen-name">第 ${g.label} 世代</span><span class="shelf-book-figure">${lit}<small>/${total}</small></span>${meter(lit, total)}
      <span class="shelf-book-shiny">✦ ${shiny}</span></button>`;
  }).join('')}</div>`;
}

export function specialShelfHtml(records: readonly DexRecord[]): string {
  const special = records.filter((r) => r.kind === 'special');
  if (!special.length) return '<p class="shelf-empty">还没有特殊图鉴资料。</p>';
  return `<div class="shelf-specials">${special.map((r) => {
    const tab = r.tabs[0];
    const lit = tabLit(tab);
    return `<button type="button" class="shelf-special" data-open-wall="${escapeAttr(r.key)}">
      <span class="shelf-special-name">${escapeHtml(r.name)}</span><span class="shelf-special-tab">${escapeHtml(tab?.label ?? '')}</span>
      <span class="shelf-book-figure">${lit}<small>/${tab?.total ?? 0}</small></span>${meter(lit, tab?.total ?? 0)}</button>`;
  }).join('')}</div>`;
}

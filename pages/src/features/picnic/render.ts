// Small pieces of markup the picnic views share: ingredient chips in their
// taste colour (our sources have no ingredient pictures), stars, effects and
// Pokémon pictures. Every text goes through the escapers.

import { safeImageAddress } from '../../shared/data/paths';
import { pokemonPlaceholderHtml } from '../../shared/ui/pokemon-picture';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import {
  Effect, Ingredient, POWER_LABELS, PicnicData, TASTES, TASTE_LABELS, TasteKey, typeColor, typeLabel,
} from './engine';

export const TASTE_COLORS: Readonly<Record<TasteKey, string>> = {
  Sweet: '#f3a5c4', Salty: '#a9bfd3', Sour: '#ecd55a', Bitter: '#8fbf74', Hot: '#e86a4f',
};
const NO_TASTE_COLOR = '#d8d2c4';

/** The taste an ingredient tastes most of (ties in taste order), or null for none. */
export function leadingTaste(item: Pick<Ingredient, 'tastes'>): TasteKey | null {
  let best: TasteKey | null = null;
  for (const taste of TASTES) if ((item.tastes[taste] ?? 0) > 0 && (best === null || (item.tastes[taste] ?? 0) > (item.tastes[best] ?? 0))) best = taste;
  return best;
}

export function ingredientColor(item: Pick<Ingredient, 'tastes'>): string {
  const taste = leadingTaste(item);
  return taste ? TASTE_COLORS[taste] : NO_TASTE_COLOR;
}

/** A labelled chip in the ingredient's taste colour; `extra` follows the name (a count, a note). */
export function chipHtml(item: Ingredient | undefined, name: string, extra = ''): string {
  const label = item?.zhName ?? name;
  const taste = item ? leadingTaste(item) : null;
  const tip = `${label}${taste ? `（${TASTE_LABELS[taste]}）` : ''}`;
  const herba = item?.herba ? ' is-herba' : '';
  return `<span class="pn-chip${herba}" style="--chip:${item ? ingredientColor(item) : NO_TASTE_COLOR}" title="${escapeAttr(tip)}">${escapeHtml(label)}${extra ? `<small>${escapeHtml(extra)}</small>` : ''}</span>`;
}

/** The ingredients of a sandwich or dish, grouped by name: "×{n}" for several entries, "（只放 {n} 块）" for partial pieces. */
export function ingredientChipsHtml(data: PicnicData, fillings: readonly { name: string; pieces?: number }[], condiments: readonly string[]): string {
  const groups: { kind: 'f' | 'c'; name: string; count: number; pieces?: number }[] = [];
  for (const f of fillings) {
    const serving = data.fillingByName.get(f.name)?.pieces;
    const partial = f.pieces !== undefined && serving !== undefined && f.pieces < serving ? f.pieces : undefined;
    const same = groups.find((g) => g.kind === 'f' && g.name === f.name && g.pieces === partial);
    if (same) same.count += 1;
    else groups.push({ kind: 'f', name: f.name, count: 1, pieces: partial });
  }
  for (const name of condiments) {
    const same = groups.find((g) => g.kind === 'c' && g.name === name);
    if (same) same.count += 1;
    else groups.push({ kind: 'c', name, count: 1 });
  }
  return `<span class="pn-chips">${groups.map((g) => {
    const item = g.kind === 'f' ? data.fillingByName.get(g.name) : data.condimentByName.get(g.name);
    const extra = `${g.pieces !== undefined ? `（只放 ${g.pieces} 块）` : ''}${g.count > 1 ? `×${g.count}` : ''}`;
    return chipHtml(item, g.name, extra);
  }).join('')}</span>`;
}

export function starsHtml(stars: number): string {
  const filled = Math.max(0, Math.min(4, stars));
  return `<span class="pn-stars" aria-label="${filled} 星">${'★'.repeat(filled)}<span class="pn-stars-empty">${'☆'.repeat(4 - filled)}</span></span>`;
}

export function effectText(effect: Effect): string {
  return [POWER_LABELS[effect.power], effect.type ? typeLabel(effect.type) : '', `Lv.${effect.level}`].filter(Boolean).join(' ');
}

export function effectsHtml(effects: readonly Effect[], empty: string): string {
  if (!effects.length) return `<p class="pn-effects-empty">${escapeHtml(empty)}</p>`;
  return `<ul class="pn-effects">${effects.map((e) => `<li class="pn-effect" style="--type:${e.type ? typeColor(e.type) : 'transparent'}">
    <span class="pn-effect-power">${escapeHtml(POWER_LABELS[e.power])}</span> ${e.type ? `<span class="pn-type">${escapeHtml(typeLabel(e.type))}</span> ` : ''}<span class="pn-level">Lv.${e.level}</span></li>`).join('')}</ul>`;
}

export function typeBadgeHtml(type: string): string {
  if (!type) return '';
  return `<span class="pn-type" style="--type:${typeColor(type)}">${escapeHtml(typeLabel(type))}</span>`;
}

/** A Pokémon's box picture, or the shared placeholder tile (number, name, type colours) where the sources have none. */
export function pokemonPictureHtml(image: string, name: string, id = 0, types?: readonly { name?: string }[]): string {
  const src = image ? safeImageAddress(image) : '';
  return src
    ? `<img class="pn-pokemon-picture" src="${escapeAttr(src)}" alt="${escapeAttr(name)}" loading="lazy" decoding="async">`
    : pokemonPlaceholderHtml({ id, nameZh: name, types }, { frame: 'half', className: 'pn-pokemon-picture' });
}

// Opening a search hit: switch to the owning view, then let that view open the
// thing; until a view has registered its opener, the drawer shows a short card.
import { getDataLookups, indexImageOf, safeImageAddress } from '../../shared/data';
import { escapeAttr, escapeHtml, padSpeciesNumber } from '../../shared/ui/escape';
import { openDetailDrawer } from '../drawer';
import { switchView, type ViewName } from '../views';
import { openThing, speciesCardExtrasHtml, type OpenKind } from './sources';

const OWNING_VIEW: Partial<Record<OpenKind, ViewName>> = {
  pokemon: 'pokedex', ball: 'balls', ribbon: 'ribbons', mark: 'marks', item: 'items', event: 'events',
};

function speciesCard(target: Record<string, unknown>): string {
  const species = getDataLookups().speciesById.get(Number(target.id));
  if (!species) return '<p class="view-empty">没有找到这只宝可梦的资料</p>';
  const form = species.forms.find((f) => f.name === target.form) ?? species.forms.find((f) => f.is_default) ?? species.forms[0];
  const image = form ? safeImageAddress(indexImageOf(species, form, 'default')) : '';
  const formIndex = form ? Math.max(0, species.forms.indexOf(form)) : 0;
  const extras = speciesCardExtrasHtml(species.id, formIndex);
  const types = (form?.types?.length ? form.types : species.types).map((t) => `<span class="type-chip type-${escapeAttr(t.name)}">${escapeHtml(t.name_zh)}</span>`).join('');
  return `<article class="fallback-detail" data-species="${species.id}">
    <div class="fallback-detail-art">${image ? `<img src="${escapeAttr(image)}" alt="${escapeAttr(species.name_zh)}">` : ''}</div>
    <p class="fallback-detail-no">#${padSpeciesNumber(species.id)}</p>
    <h2 class="fallback-detail-name">${escapeHtml(species.name_zh)}</h2>
    <p class="fallback-detail-en">${escapeHtml(species.name_en)}${form && form.name !== species.name_en ? ` · ${escapeHtml(form.name)}` : ''}</p>
    <div class="fallback-detail-types">${types}</div>
    ${species.gender_ratio ? `<p class="fallback-detail-meta">${escapeHtml(species.gender_ratio)}</p>` : ''}
    ${extras ? `<div class="fallback-detail-extras">${extras}</div>` : ''}
  </article>`;
}

function namedCard(kind: OpenKind, target: Record<string, unknown>): string {
  const data = getDataLookups();
  const record = kind === 'ball' ? data.ballById.get(Number(target.id))
    : kind === 'ribbon' ? data.ribbonById.get(Number(target.id))
      : kind === 'mark' ? data.markById.get(Number(target.id)) : null;
  const name = record ? (record as { display_name?: string; name_zh: string }).display_name || record.name_zh : '';
  const text = record ? String((record as { description?: string }).description ?? '') : '';
  return `<article class="fallback-detail"><h2 class="fallback-detail-name">${escapeHtml(name || '详情')}</h2>${text ? `<p>${escapeHtml(text)}</p>` : ''}</article>`;
}

export function openSearchTarget(kind: OpenKind, target: Record<string, unknown>): void {
  const view = OWNING_VIEW[kind];
  if (view) switchView(view);
  openThing(kind, target, () => {
    openDetailDrawer(kind === 'pokemon' ? speciesCard(target) : namedCard(kind, target));
  });
}

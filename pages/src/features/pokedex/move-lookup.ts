// The move lookup: a move's values and text, and every species that learns it (from the
// learnsets), each opening its Pokédex detail.

import { openDetailDrawer } from '../../app/drawer';
import { getDataLookups } from '../../shared/data/lookups';
import { loadLearnsets, loadMoveDescriptions, type Learnsets } from '../../shared/data/lazy';
import { MOVE_CATEGORY_LABELS, moveValuesIn } from '../../shared/data/moves';
import { escapeHtml, padSpeciesNumber } from '../../shared/ui/escape';
import { learnersOf } from './facts';
import { formNameOf } from './entries';
import { formImage, pokemonImageTag } from './images';
import { inlineFailureHtml, typeChip } from './kit';

export interface Learner {
  speciesId: number;
  formIndex: number;
  groups: string[];
}

/** The species and forms that learn a move, by national number then form. */
export function moveLearners(data: Learnsets, moveId: number): Learner[] {
  const byFormId = new Map<number, { speciesId: number; formIndex: number }>();
  for (const s of getDataLookups().species) {
    (s.forms ?? []).forEach((f, i) => {
      if (!byFormId.has(f.pokemon_id)) byFormId.set(f.pokemon_id, { speciesId: s.id, formIndex: f.pokemon_id === s.id ? 0 : i });
    });
  }
  const out: Learner[] = [];
  for (const [formId, groups] of learnersOf(data, moveId)) {
    const at = byFormId.get(formId);
    if (at) out.push({ ...at, groups });
  }
  return out.sort((a, b) => a.speciesId - b.speciesId || a.formIndex - b.formIndex);
}

let lastMove = 0;
let openSpecies: (speciesId: number, formIndex: number) => void = () => {};

export function setSpeciesOpener(open: (speciesId: number, formIndex: number) => void): void {
  openSpecies = open;
}

function latestValues(data: Learnsets, moveId: number) {
  for (const g of [...(data.versionGroups ?? [])].reverse()) {
    if (g.key === 'za' || g.key === 'champions') continue;
    const v = moveValuesIn(data, moveId, g.key);
    if (v) return v;
  }
  return moveValuesIn(data, moveId, '');
}

async function draw(body: HTMLElement, moveId: number): Promise<void> {
  const article = body.querySelector<HTMLElement>('.move-lookup');
  if (!article) return;
  article.innerHTML = '<p class="dex-note">正在读取招式资料…</p>';
  const [data, texts] = await Promise.all([loadLearnsets(), loadMoveDescriptions()]);
  if (lastMove !== moveId || !body.contains(article)) return;
  if (!data) {
    article.innerHTML = inlineFailureHtml('招式资料读取失败', 'retry-move');
    return;
  }
  const v = latestValues(data, moveId);
  if (!v) {
    article.innerHTML = '<p class="dex-note">没有找到这个招式的资料。</p>';
    return;
  }
  const learners = moveLearners(data, moveId);
  const lookups = getDataLookups();
  const groupLabel = new Map((data.versionGroups ?? []).map((g) => [g.key, g.label]));
  const num = (n: number | null | undefined) => (n === null || n === undefined ? '—' : String(n));
  const list = learners.map((l) => {
    const s = lookups.speciesById.get(l.speciesId);
    if (!s) return '';
    const form = s.forms?.[l.formIndex] ?? s.forms?.[0];
    const image = form ? formImage(s, form, 'sprite') : '';
    const formName = formNameOf(s, l.formIndex);
    const latest = groupLabel.get(l.groups[l.groups.length - 1]) ?? '';
    return `<button type="button" class="move-learner" data-learner="${l.speciesId}" data-learner-form="${l.formIndex}" title="${escapeHtml(l.groups.map((g) => groupLabel.get(g) ?? g).join('、'))}">
      ${pokemonImageTag(image, s, 'move-learner-img', '1x', form)}<span class="move-learner-no">#${padSpeciesNumber(s.id)}</span>
      <strong>${escapeHtml(s.name_zh)}</strong>${formName ? `<small>${escapeHtml(formName)}</small>` : ''}<small class="move-learner-groups">${escapeHtml(latest)}${l.groups.length > 1 ? ` 等 ${l.groups.length} 个版本` : ''}</small></button>`;
  }).join('');
  article.innerHTML = `<header class="move-lookup-head"><span class="dex-eyebrow">MOVE · 招式</span><h2>${escapeHtml(v.nameZh)}</h2><p>${escapeHtml(v.nameEn)}</p>
      <div class="move-lookup-values">${typeChip({ name: v.type, name_zh: typeLabel(v.type) })}<span class="dex-cat cat-${v.category}">${MOVE_CATEGORY_LABELS[v.category]}</span>
      <span>威力 ${num(v.power)}</span><span>命中 ${num(v.accuracy)}</span><span>PP ${num(v.pp)}</span></div></header>
    ${texts.moves?.[String(moveId)] ? `<p class="move-lookup-text">${escapeHtml(texts.moves[String(moveId)])}</p>` : ''}
    <section class="dex-section"><h4>会这个招式的宝可梦（${learners.length}）</h4>${learners.length ? `<div class="move-learners">${list}</div>` : '<p class="dex-note">没有宝可梦的招式表里有这个招式。</p>'}</section>
    <p class="dex-source">来源：pokemon-showdown（招式表）· PokeAPI（招式数值与说明）</p>`;
}

function typeLabel(key: string): string {
  for (const s of getDataLookups().species) for (const t of s.types ?? []) if (t.name === key) return t.name_zh;
  return key;
}

let bound = false;

/** Opens the lookup of a move in the drawer. */
export function openMoveLookup(moveId: number): boolean {
  if (!Number.isInteger(moveId) || moveId <= 0) return false;
  lastMove = moveId;
  const body = openDetailDrawer('<article class="move-lookup" data-move-lookup></article>', 'pokedex-drawer');
  if (!body) return false;
  if (!bound) {
    bound = true;
    body.addEventListener('click', (event) => {
      const target = event.target as HTMLElement;
      if (!target.closest('.move-lookup')) return;
      const learner = target.closest<HTMLElement>('[data-learner]');
      if (learner) openSpecies(Number(learner.dataset.learner), Number(learner.dataset.learnerForm) || 0);
      else if (target.closest('[data-action="retry-move"]')) void draw(body, lastMove);
    });
  }
  void draw(body, moveId);
  return true;
}

// The "＋计数卡" row of a species card (the card a search hit opens, and the
// Pokédex detail): a game select holding the counter games that take the
// species, a mode select with that game's methods, and the add button, whose
// data attributes follow the two selects.

import { registerSpeciesCardExtras } from '../../app/quick-nav/sources';
import { getDataLookups } from '../../shared/data/lookups';
import { cardVersion, versionAcceptsSpecies, type DexMembership } from '../../shared/rules/versions';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { bindCounterAddButtons, counterAddButtonHtml } from './add';
import { COUNTER_VERSIONS, counterPanel, counterPanelModeList } from './catalog';
import { counterState } from './store';

const ROW_SELECTOR = '[data-species-counter-add]';
const PICK_ATTR = 'data-species-counter-pick';

/** The counter games, in catalogue order, that have methods and whose game takes the species. */
export function counterVersionsForSpecies(speciesId: number, dexes: DexMembership): string[] {
  return COUNTER_VERSIONS.filter((version) => counterPanelModeList(version).length > 0
    && versionAcceptsSpecies(cardVersion(version), speciesId, dexes));
}

function optionsHtml(options: readonly { key: string; label: string }[], selected: string): string {
  return options.map((o) => `<option value="${escapeAttr(o.key)}"${o.key === selected ? ' selected' : ''}>${escapeHtml(o.label)}</option>`).join('');
}

function firstOr(list: readonly string[], preferred: string): string {
  return list.includes(preferred) ? preferred : list[0];
}

/**
 * The row for one species, or '' when no counter game takes it. The game and
 * mode the counter board shows are chosen first when they fit.
 */
export function speciesCounterAddRowHtml(
  speciesId: number,
  formIndex: number,
  context: { speciesName: string; dexes: DexMembership; version?: string; mode?: string },
): string {
  const versions = counterVersionsForSpecies(speciesId, context.dexes);
  if (!versions.length) return '';
  const version = firstOr(versions, context.version ?? '');
  const modes = counterPanelModeList(version);
  const mode = firstOr(modes.map((m) => m.key), context.mode ?? '');
  const gameOptions = versions.map((key) => ({ key, label: counterPanel(key)?.game || key }));
  const button = counterAddButtonHtml({
    version,
    mode,
    pokemonId: speciesId,
    speciesName: context.speciesName,
    formIndex: Math.max(0, Math.floor(formIndex) || 0),
  });
  return `<div class="species-counter-add" data-species-counter-add>
    <select class="species-counter-add-pick" ${PICK_ATTR}="version" aria-label="计数卡的游戏">${optionsHtml(gameOptions, version)}</select>
    <select class="species-counter-add-pick" ${PICK_ATTR}="mode" aria-label="计数方式">${optionsHtml(modes, mode)}</select>
    ${button}
  </div>`;
}

/** Keeps a row's mode list and its button in step with its selects. */
export function syncSpeciesCounterAddRow(row: Element, changed: 'version' | 'mode'): void {
  const versionSelect = row.querySelector<HTMLSelectElement>(`[${PICK_ATTR}="version"]`);
  const modeSelect = row.querySelector<HTMLSelectElement>(`[${PICK_ATTR}="mode"]`);
  const button = row.querySelector<HTMLElement>('.ns-counter-add');
  if (!versionSelect || !modeSelect || !button) return;
  if (changed === 'version') {
    const modes = counterPanelModeList(versionSelect.value);
    const keep = modes.some((m) => m.key === modeSelect.value) ? modeSelect.value : modes[0]?.key ?? '';
    modeSelect.innerHTML = optionsHtml(modes, keep);
    modeSelect.value = keep;
  }
  button.dataset.counterAddVersion = versionSelect.value;
  button.dataset.counterAddMode = modeSelect.value;
}

function onPickChange(event: Event): void {
  const select = (event.target as Element | null)?.closest?.(`[${PICK_ATTR}]`);
  const row = select?.closest(ROW_SELECTOR);
  if (!select || !row) return;
  syncSpeciesCounterAddRow(row, select.getAttribute(PICK_ATTR) === 'version' ? 'version' : 'mode');
}

registerSpeciesCardExtras((speciesId, formIndex) => {
  const lookups = getDataLookups();
  return speciesCounterAddRowHtml(speciesId, formIndex, {
    speciesName: lookups.speciesById.get(speciesId)?.name_zh ?? '',
    dexes: lookups.dexSpecies,
    version: counterState.counterVersion,
    mode: counterState.counterMode,
  });
});

if (typeof document !== 'undefined') {
  document.addEventListener('change', onPickChange);
  // One capture-phase handler serves every "＋计数卡" button of the page.
  bindCounterAddButtons(document);
}

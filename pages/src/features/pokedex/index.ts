// Entry of the Pokédex: registers the view, opens species and moves for the global
// search, puts the counter's species extras in the detail (through the shell hook), and
// offers the Pokédex to the home page and goals.

import { registerCardMenuEntries } from '../../app/card-menu';
import { registerOpenHandler } from '../../app/quick-nav/sources';
import { activeView, refreshView, registerView } from '../../app/views';
import { getDataLookups } from '../../shared/data/lookups';
import { onDataChanged } from '../../shared/storage';
import { FAVORITES_CHANGED_EVENT } from '../custom-cards/favorites';
import { openPokedexDetail, setMoveOpener } from './detail';
import { openMoveLookup, setSpeciesOpener } from './move-lookup';
import { openPokedexFiltered, pokedexState, renderPokedex, setDetailOpener } from './view';
import { dexRecord } from '../dex';

export { openPokedexDetail, currentDetail, type DetailTab } from './detail';
export { openPokedexFiltered, resetFilters as resetPokedexFilters } from './view';
export { openMoveLookup } from './move-lookup';

/** Opens a species in the drawer with the regional number of the dex the Pokédex shows. */
function openSpecies(speciesId: number, formIndex = 0): void {
  openPokedexDetail(speciesId, formIndex, { region: pokedexState().region });
}

setDetailOpener(openSpecies);
setMoveOpener((moveId) => void openMoveLookup(moveId));
setSpeciesOpener(openSpecies);

registerView('pokedex', {
  refresh: (section) => {
    drawnOwned = ownedSignature();
    renderPokedex(section);
  },
});

/** A form given by its slug (search hits name forms by slug), else the default form. */
export function formIndexOfSlug(speciesId: number, slug: unknown): number {
  const species = getDataLookups().speciesById.get(speciesId);
  const index = typeof slug === 'string' && slug ? species?.forms?.findIndex((f) => f.name === slug) ?? -1 : -1;
  return index > 0 ? index : 0;
}

registerOpenHandler('pokemon', (target) => {
  const id = Number(target.id);
  if (!getDataLookups().speciesById.has(id)) return false;
  openSpecies(id, formIndexOfSlug(id, target.form));
  return true;
});

registerOpenHandler('move', (target) => openMoveLookup(Number(target.id)));

const FAVORITE_CARDS = '.pokemon-card, .ball-card, .ribbon-card, .item-card';

/** "喜欢 ♥" / "取消喜欢" on the reference cards that carry a favourite button. */
registerCardMenuEntries((card) => {
  if (!card.matches(FAVORITE_CARDS)) return [];
  const button = card.querySelector<HTMLElement>('[data-favorite-scope][data-favorite-key]');
  if (!button) return [];
  const on = button.getAttribute('aria-pressed') === 'true';
  return [{ label: on ? '取消喜欢' : '喜欢 ♥', order: 60, run: () => button.click() }];
});

let drawnOwned = '';

/** The owned species as drawn: a data change that leaves them alone (a favourite, a preference) draws nothing. */
function ownedSignature(): string {
  return [...(dexRecord('national')?.auto ?? [])].sort((a, b) => a - b).join(',');
}

function redrawIfShown(force = false): void {
  if (activeView() !== 'pokedex' || document.documentElement.dataset.shellReady !== 'true') return;
  const owned = ownedSignature();
  if (!force && owned === drawnOwned) return;
  drawnOwned = owned;
  refreshView('pokedex');
}

if (typeof window !== 'undefined') {
  // Owned marks follow the cards; the favourites filter follows the favourites.
  let pending = false;
  let forced = false;
  const later = (force = false) => {
    forced ||= force;
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      const force = forced;
      forced = false;
      redrawIfShown(force);
    });
  };
  onDataChanged(() => later());
  window.addEventListener(FAVORITES_CHANGED_EVENT, (event) => {
    if ((event as CustomEvent<{ scope?: string }>).detail?.scope === 'pokedex' && pokedexState().favorites) later(true);
  });
}



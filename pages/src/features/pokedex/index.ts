// Entry of the Pokédex: registers the view, opens species and moves for the global
// search, puts the counter's species extras in the detail (through the shell hook), and
// offers the Pokédex to the home page and goals. The grid, the species detail and
// the move lookup load on first use (a chunk that cannot load is reported and
// tried again the next time).

import { registerCardMenuEntries } from '../../app/card-menu';
import { registerOpenHandler } from '../../app/quick-nav/sources';
import { activeView, refreshView, registerView } from '../../app/views';
import { getDataLookups } from '../../shared/data/lookups';
import { onDataChanged } from '../../shared/storage';
import { showToast } from '../../shared/ui/toast';
import { FAVORITES_CHANGED_EVENT } from '../custom-cards/favorites';
import type { DetailTab } from './detail';
import { dexRecord } from '../dex';

export type { DetailTab } from './detail';

type PokedexView = typeof import('./view');
type PokedexDetail = typeof import('./detail');
type MoveLookup = typeof import('./move-lookup');

export const POKEDEX_LOAD_FAILED_TEXT = '图鉴没能载入，请重试';

/** Loads a part once; a failed load may be tried again. */
function loader<T>(load: () => Promise<T>): { get(): Promise<T>; loaded(): T | null } {
  let module: T | null = null;
  let loading: Promise<T> | null = null;
  return {
    get: () => (loading ??= load().then((m) => (module = m), (error: unknown) => {
      loading = null;
      throw error;
    })),
    loaded: () => module,
  };
}

const viewPart = loader<PokedexView>(() => import('./view').then((m) => {
  m.setDetailOpener(openSpecies);
  return m;
}));
const detailPart = loader<PokedexDetail>(() => import('./detail').then((m) => {
  m.setMoveOpener((moveId) => void openMoveLookup(moveId));
  return m;
}));
const movePart = loader<MoveLookup>(() => import('./move-lookup').then((m) => {
  m.setSpeciesOpener(openSpecies);
  return m;
}));

function failed(error: unknown): void {
  console.warn('[pokedex] 图鉴代码载入失败', error);
  showToast(POKEDEX_LOAD_FAILED_TEXT, 'danger');
}

/** The grid's code, for the tests and the benchmark. */
export function loadPokedexView(): Promise<PokedexView> {
  return viewPart.get();
}

/** Opens a species in the drawer; false when the data has no such species. */
export function openPokedexDetail(speciesId: number, formIndex = 0, options: { mode?: string; tab?: DetailTab; region?: string } = {}): boolean {
  if (!getDataLookups().speciesById.has(speciesId)) return false;
  const open = detailPart.loaded();
  if (open) return open.openPokedexDetail(speciesId, formIndex, options);
  detailPart.get().then((loaded) => loaded.openPokedexDetail(speciesId, formIndex, options), failed);
  return true;
}

export function currentDetail(): ReturnType<PokedexDetail['currentDetail']> {
  return detailPart.loaded()?.currentDetail() ?? null;
}

export function openPokedexFiltered(options: { generation?: number; region?: string } = {}): void {
  viewPart.get().then((loaded) => loaded.openPokedexFiltered(options), failed);
}

export function resetPokedexFilters(): void {
  viewPart.get().then((loaded) => loaded.resetFilters(), failed);
}

/** Opens the lookup of a move in the drawer; false for a number that names no move. */
export function openMoveLookup(moveId: number): boolean {
  if (!Number.isInteger(moveId) || moveId <= 0) return false;
  const open = movePart.loaded();
  if (open) return open.openMoveLookup(moveId);
  movePart.get().then((loaded) => loaded.openMoveLookup(moveId), failed);
  return true;
}

/** Opens a species in the drawer with the regional number of the dex the Pokédex shows. */
function openSpecies(speciesId: number, formIndex = 0): void {
  const withRegion = (view: PokedexView): void => void openPokedexDetail(speciesId, formIndex, { region: view.pokedexState().region });
  const view = viewPart.loaded();
  if (view) withRegion(view);
  else viewPart.get().then(withRegion, failed);
}

registerView('pokedex', {
  refresh: (section) => {
    const draw = (view: PokedexView): void => {
      drawnOwned = ownedSignature();
      view.renderPokedex(section);
    };
    const view = viewPart.loaded();
    return view ? draw(view) : viewPart.get().then(draw);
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
    if ((event as CustomEvent<{ scope?: string }>).detail?.scope === 'pokedex' && viewPart.loaded()?.pokedexState().favorites) later(true);
  });
}



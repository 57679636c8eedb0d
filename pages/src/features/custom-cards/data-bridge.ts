// Fills the edit cards' reference data from the dataset loader, and fetches
// the distributions (a large dataset) only when the editor first needs them.

import { DATA_CATALOG } from '../../shared/data/catalog';
import { cachedFetch } from '../../shared/data/fetch';
import { getDataLookups, isDataLoaded } from '../../shared/data/lookups';
import { setOutbreakSpecies, type DexMembership } from '../../shared/rules';
import { cardData, setCardData, type EventRecord, type OutbreakEntry } from './card-data';

/** Copies what the edit cards read out of the loader's lookups; false when nothing is loaded yet. */
export function syncCardDataFromLookups(): boolean {
  if (!isDataLoaded()) return false;
  const l = getDataLookups();
  const outbreaks: OutbreakEntry[] = (l.massOutbreaks.all_pokemon_entries ?? [])
    .map((e) => ({ pokemon_id: Number(e.pokemon_id), activity_name: String(e.activity_name ?? ''), period: typeof e.period === 'string' ? e.period : '' }))
    .filter((e) => Number.isInteger(e.pokemon_id) && e.pokemon_id > 0 && e.activity_name);
  setOutbreakSpecies(outbreaks.map((o) => o.pokemon_id));
  const encounterGames: Record<string, string[]> = {};
  for (const [id, row] of Object.entries(l.encountersDigest ?? {})) encounterGames[id] = Array.isArray(row?.v) ? row.v : [];
  setCardData({
    species: l.species as never,
    balls: l.balls as never,
    models: l.modelImages as never,
    dexes: l.dexSpecies as DexMembership,
    dexNumbers: l.dexNumbers,
    marks: l.marks as never,
    ribbons: l.ribbons as never,
    outbreaks,
    encounterGames,
    shinyIcons: l.shinyIcons as never,
  });
  return true;
}

let eventsPromise: Promise<readonly EventRecord[]> | null = null;

/** The distributions, fetched once; an empty or failed result is fetched again next time. */
export function ensureEvents(): Promise<readonly EventRecord[]> {
  if (cardData().events.length) return Promise.resolve(cardData().events);
  if (!eventsPromise) {
    eventsPromise = cachedFetch<{ events?: EventRecord[] }>(DATA_CATALOG.eventsDex, { events: [] }).then((data) => {
      const events = Array.isArray(data?.events) ? data.events.filter((e) => e && Number.isInteger(Number(e.pokemon_id))) : [];
      if (events.length) setCardData({ events });
      else eventsPromise = null;
      return events;
    }, () => {
      eventsPromise = null;
      return [];
    });
  }
  return eventsPromise;
}

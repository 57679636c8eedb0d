// The binder's card search: the query finds species by number, Chinese and
// English names (and the forms of separately counted species), widened to
// their whole evolution families; when no species matches, the cards' own
// names, image labels and numbers are searched instead.

import { hasCountedForms, type SpeciesRecord } from '../../../shared/rules';
import { normaliseSearchName } from '../../../app/quick-nav/search';

export interface SpeciesSearchContext {
  species: readonly SpeciesRecord[];
  familyOf(id: number): readonly number[];
}

export interface SearchMatch {
  /** The lower-case query the cards' own texts are searched with when no species matched. */
  text: string;
  /** Species whose cards pass; null when no species matched (the fallback applies). */
  species: ReadonlySet<number> | null;
}

/** The query without the "#NNN " that picking a species writes in front of its name. */
export function stripPickedNumber(query: string): string {
  return query.replace(/^[^\s#]*#\d{1,4}\s+/, '').trim();
}

function numberTokens(id: number): string[] {
  const n = String(id);
  const padded = n.padStart(3, '0');
  const four = n.padStart(4, '0');
  return [...new Set([n, padded, four, `#${n}`, `#${padded}`, `#${four}`])];
}

interface SpeciesHay {
  id: number;
  numbers: readonly string[];
  names: string;
  normal: string;
}

let hayCache: { species: readonly SpeciesRecord[]; list: SpeciesHay[] } | null = null;

function hayOf(species: readonly SpeciesRecord[]): SpeciesHay[] {
  if (hayCache?.species === species) return hayCache.list;
  const list = species.map((s) => {
    const forms = hasCountedForms(s.id) ? (s.forms ?? []).flatMap((f) => [f.name, (f as { form_zh?: string }).form_zh ?? '']) : [];
    const names = [s.name_zh, s.name_en, ...forms].filter(Boolean).join('\n').toLowerCase();
    return { id: s.id, numbers: numberTokens(s.id), names, normal: normaliseSearchName(names.replace(/\n/g, ' ')) };
  });
  hayCache = { species, list };
  return list;
}

const NUMBER_WORD = /^#?\d{1,4}$/;

function wordMatches(hay: SpeciesHay, word: string): boolean {
  if (NUMBER_WORD.test(word)) return hay.numbers.includes(word.startsWith('#') ? word : String(Number(word))) || hay.numbers.includes(word);
  return hay.names.includes(word);
}

/**
 * The species a query finds, widened to their evolution families. A word of
 * digits (with or without "#" and zero padding) matches the species number
 * exactly; other words must be contained in a name; the query as a whole may
 * also match the normalised names (so "皮卡 丘" finds 皮卡丘).
 */
export function matchSpecies(rawQuery: string, ctx: SpeciesSearchContext): SearchMatch {
  const query = stripPickedNumber(rawQuery.trim());
  const text = query.toLowerCase();
  if (!text) return { text: '', species: null };
  const words = text.split(/\s+/).filter(Boolean);
  const whole = normaliseSearchName(text);
  const found = new Set<number>();
  for (const hay of hayOf(ctx.species)) {
    if (words.every((w) => wordMatches(hay, w)) || (whole && !NUMBER_WORD.test(whole) && hay.normal.includes(whole))) {
      for (const member of ctx.familyOf(hay.id)) found.add(member);
      found.add(hay.id);
    }
  }
  return { text, species: found.size ? found : null };
}

/** Whether a card passes the search: its species is found, or (no species found) its own texts contain the query. */
export function cardMatchesSearch(match: SearchMatch, speciesId: number, hay: string): boolean {
  if (!match.text) return true;
  if (match.species) return match.species.has(speciesId);
  return hay.includes(match.text);
}

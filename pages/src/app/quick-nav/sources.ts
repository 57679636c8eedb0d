// What the global search and the quick navigation list. The shell supplies the
// reference data (species, balls, ribbons, marks, items, moves, distributions);
// features add their own sources (my cards, tools) and panel sections.
import { getDataLookups, loadEventsDex, loadItems, loadLearnsets, MOVE_CATEGORY_LABELS, moveValuesIn, indexImageOf, safeImageAddress } from '../../shared/data';
import { padSpeciesNumber } from '../../shared/ui/escape';
import type { SearchGroup, SearchItem } from './search';

export interface SearchSource {
  group: SearchGroup;
  /** Loaded on the first search; a rejection shows the group's failure text. */
  load?(): Promise<void>;
  items(): SearchItem[];
}

export interface QuickNavEntry {
  label: string;
  meta?: string;
  image?: string;
  open(): void;
  edit?(): void;
}

export type QuickNavSection = 'counters' | 'recent-cards' | 'recent-tools';

export type OpenKind = 'pokemon' | 'ball' | 'ribbon' | 'mark' | 'item' | 'move' | 'event';
type OpenHandler = (target: Record<string, unknown>) => boolean | void;

const sources: SearchSource[] = [];
const sections = new Map<QuickNavSection, () => QuickNavEntry[]>();
const openHandlers = new Map<OpenKind, OpenHandler>();

export function registerSearchSource(source: SearchSource): void {
  sources.push(source);
}

export function registerQuickNavSection(section: QuickNavSection, provider: () => QuickNavEntry[]): void {
  sections.set(section, provider);
}

export function quickNavEntries(section: QuickNavSection): QuickNavEntry[] {
  try {
    return sections.get(section)?.() ?? [];
  } catch (error) {
    console.warn('[quick-nav] 列表读取失败', error);
    return [];
  }
}

/** The view that owns a kind of thing opens it (the Pokédex detail, the item…). */
export function registerOpenHandler(kind: OpenKind, handler: OpenHandler): void {
  openHandlers.set(kind, handler);
}

export function openThing(kind: OpenKind, target: Record<string, unknown>, fallback: () => void): void {
  const handler = openHandlers.get(kind);
  if (handler && handler(target) !== false) return;
  fallback();
}

/**
 * Extra content of a species card (the short card a search hit opens, and the
 * Pokédex detail): each extra answers markup for a species and the index of
 * its form in the species' forms, or '' for nothing. The markup is the
 * feature's own and must escape every text it puts in.
 */
export type SpeciesCardExtra = (speciesId: number, formIndex: number) => string;

const speciesCardExtras: SpeciesCardExtra[] = [];

export function registerSpeciesCardExtras(extra: SpeciesCardExtra): void {
  speciesCardExtras.push(extra);
}

/** The registered extras for one species, in registration order; a failing extra is left out. */
export function speciesCardExtrasHtml(speciesId: number, formIndex: number): string {
  return speciesCardExtras.map((extra) => {
    try {
      return extra(speciesId, formIndex) || '';
    } catch (error) {
      console.warn('[quick-nav] 宝可梦卡片的附加内容生成失败', error);
      return '';
    }
  }).join('');
}

export function searchSources(): readonly SearchSource[] {
  return sources;
}

// ---- built-in sources from the reference data ----------------------------------

type Opener = (kind: OpenKind, target: Record<string, unknown>) => void;

function speciesItems(open: Opener): SearchItem[] {
  const items: SearchItem[] = [];
  for (const species of getDataLookups().species) {
    const number = padSpeciesNumber(species.id);
    const image = safeImageAddress(species.images?.sprite || species.images?.default || '');
    items.push({
      group: 'pokemon', names: [species.name_zh, species.name_en], extra: [number, `#${number}`, String(species.id)],
      number: species.id, title: species.name_zh, meta: `#${number} · ${species.name_en}`, image,
      open: () => open('pokemon', { id: species.id }),
    });
    for (const form of species.forms ?? []) {
      if (form.is_default || form.name === species.name_en) continue;
      const suffix = form.name.startsWith(`${species.name_en}-`) ? form.name.slice(species.name_en.length + 1) : form.name;
      items.push({
        group: 'pokemon', names: [form.name, `${species.name_zh}${suffix}`], extra: [species.name_zh, number], number: species.id, isForm: true,
        title: `${species.name_zh}（${suffix}）`, meta: `#${number} · ${form.name}`,
        image: safeImageAddress(indexImageOf(species, form, 'sprite')),
        open: () => open('pokemon', { id: species.id, form: form.name }),
      });
    }
  }
  return items;
}

function collectionItems(open: Opener): SearchItem[] {
  const data = getDataLookups();
  const balls: SearchItem[] = data.balls.map((ball) => ({
    group: 'items', names: [ball.display_name, ball.name_zh], extra: [ball.category ?? '', '球'], title: ball.display_name || ball.name_zh,
    meta: `球种 · ${ball.category ?? ''}`, image: safeImageAddress(ball.local_image ?? ''), open: () => open('ball', { id: ball.id }),
  }));
  const ribbons: SearchItem[] = data.ribbons.map((ribbon) => ({
    group: 'items', names: [ribbon.name_zh, ribbon.name_en ?? ''], extra: [ribbon.category ?? ''], title: ribbon.name_zh,
    meta: '奖章', open: () => open('ribbon', { id: ribbon.id }),
  }));
  const marks: SearchItem[] = data.marks.map((mark) => ({
    group: 'items', names: [mark.name_zh, mark.name_en ?? ''], extra: [mark.category ?? ''], title: mark.name_zh,
    meta: '证章', open: () => open('mark', { id: mark.id, fileNumber: mark.fileNumber }),
  }));
  return [...balls, ...ribbons, ...marks];
}

function outbreakItems(open: Opener): SearchItem[] {
  const entries = getDataLookups().massOutbreaks.all_pokemon_entries ?? [];
  return entries.flatMap((entry) => {
    const text = (key: string) => (typeof entry[key] === 'string' ? (entry[key] as string) : '');
    const activity = text('activity_name');
    const name = text('name_zh');
    if (!activity && !name) return [];
    const form = text('form_label');
    return [{
      group: 'events' as const, names: [activity, name], extra: [form, text('period'), '大量出现'],
      title: activity || name, meta: ['朱紫大量出现', [name, form].filter(Boolean).join('·')].filter(Boolean).join(' · '),
      open: () => open('pokemon', { id: Number(entry.pokemon_id) }),
    }];
  });
}

let lazyItems: SearchItem[] = [];
let lazyMoves: SearchItem[] = [];
let lazyEvents: SearchItem[] = [];

/** Registers the sources the shell owns; features register theirs when imported. */
export function registerBuiltInSources(open: Opener): void {
  registerSearchSource({ group: 'pokemon', items: () => speciesItems(open) });
  registerSearchSource({ group: 'items', items: () => collectionItems(open) });
  registerSearchSource({ group: 'events', items: () => outbreakItems(open) });
  registerSearchSource({
    group: 'items',
    async load() {
      const { held, key } = await loadItems();
      if (!held && !key) throw new Error('道具资料读取失败');
      lazyItems = [...(held?.items ?? []).map((item) => ({ item, kind: '携带道具' })), ...(key?.items ?? []).map((item) => ({ item, kind: '重要道具' }))]
        .map(({ item, kind }) => ({
          group: 'items' as const, names: [item.name_zh, item.name_en ?? '', item.name_ja ?? ''], extra: [item.category, kind],
          title: item.name_zh, meta: `${kind} · ${item.category}`, image: safeImageAddress(item.local_image ?? ''),
          open: () => open('item', { id: item.id, kind: kind === '重要道具' ? 'key' : 'held' }),
        }));
    },
    items: () => lazyItems,
  });
  registerSearchSource({
    group: 'moves',
    async load() {
      const learnsets = await loadLearnsets();
      if (!learnsets) throw new Error('招式资料读取失败');
      lazyMoves = Object.keys(learnsets.moves).map(Number).flatMap((id) => {
        const values = moveValuesIn(learnsets, id, 'sv') ?? moveValuesIn(learnsets, id, '');
        if (!values) return [];
        const parts = [MOVE_CATEGORY_LABELS[values.category], `威力 ${values.power ?? '—'}`, `命中 ${values.accuracy ?? '—'}`];
        return [{ group: 'moves' as const, names: [values.nameZh, values.nameEn], extra: [values.type], title: values.nameZh, meta: parts.join(' · '), open: () => open('move', { id }) }];
      });
    },
    items: () => lazyMoves,
  });
  registerSearchSource({
    group: 'events',
    async load() {
      const dex = await loadEventsDex();
      lazyEvents = dex.events.map((event) => {
        const text = (key: string) => (typeof event[key] === 'string' ? (event[key] as string) : '');
        return {
          group: 'events' as const, names: [text('title'), text('species')], extra: [text('date_text'), text('versions_text'), text('ot')],
          title: text('title') || text('species'), meta: [text('species'), text('date_text')].filter(Boolean).join(' · '),
          open: () => open('event', { id: event.id }),
        };
      });
    },
    items: () => lazyEvents,
  });
}

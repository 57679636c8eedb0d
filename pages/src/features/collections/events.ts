// The distribution view (`eventContent`): generation (newest first), the games of that
// generation, shininess and search; the distribution detail with a way to its species.

import { openDetailDrawer } from '../../app/drawer';
import { getDataLookups } from '../../shared/data/lookups';
import { escapeAttr, escapeHtml, padSpeciesNumber } from '../../shared/ui/escape';
import { chipRow, detailSection, filterSection, infoRows, matchesWords, pill, resetButton, searchBox, words } from '../pokedex/kit';
import { formImage, imageTag, pokemonImageTag } from '../pokedex/images';
import type { PictureFrame } from '../../shared/ui/pokemon-picture';
import { mountCollection, sourceLine, type CollectionDefinition } from './controller';
import { eventsData, loadEventViews } from './data';
import { generationText } from './items';

export interface DistributionRecord {
  id: number | string;
  gen: number;
  pokemon_id: number;
  species?: string;
  form_name?: string;
  form_zh?: string;
  title?: string;
  shiny?: string | boolean;
  gender?: string;
  ball?: string;
  ot?: string;
  tid?: string | number;
  level?: number | null;
  ability?: string;
  nature?: string;
  ivs?: string;
  moves?: string[];
  item?: string;
  ribbon?: string;
  date_text?: string;
  date?: string;
  versions_text?: string;
  games?: string[];
  notes?: string[];
  source_url?: string;
}

type ShinyFilter = '' | 'shiny' | 'normal';

interface EventState {
  gen: number;
  game: string;
  shiny: ShinyFilter;
  query: string;
}

const state: EventState = { gen: 0, game: '', shiny: '', query: '' };

function records(): DistributionRecord[] {
  return eventsData().events as unknown as DistributionRecord[];
}

/** "是" / true: always shiny; "不定": may be shiny; anything else: not shiny. */
export function shinyKind(value: unknown): 'shiny' | 'maybe' | 'normal' {
  if (value === true) return 'shiny';
  const text = String(value ?? '').trim();
  if (text === '不定') return 'maybe';
  return text && !['否', '无', 'false', '0', '普通', 'no'].includes(text.toLowerCase()) ? 'shiny' : 'normal';
}

/** As the editor's picker: generation (newest first), date (newest first, undated last), species. */
export function compareDistributions(a: DistributionRecord, b: DistributionRecord): number {
  return (Number(b.gen) || 0) - (Number(a.gen) || 0)
    || (b.date ? 1 : 0) - (a.date ? 1 : 0) || String(b.date ?? '').localeCompare(String(a.date ?? ''))
    || a.pokemon_id - b.pokemon_id || Number(a.id) - Number(b.id);
}

export function filterDistributions(list: readonly DistributionRecord[], s: EventState): DistributionRecord[] {
  const w = words(s.query);
  const speciesName = (id: number) => getDataLookups().speciesById.get(id)?.name_zh ?? '';
  return list.filter((e) => (!s.gen || Number(e.gen) === s.gen)
    && (!s.game || (e.games ?? []).includes(s.game))
    && (!s.shiny || (s.shiny === 'shiny' ? shinyKind(e.shiny) !== 'normal' : shinyKind(e.shiny) !== 'shiny'))
    && matchesWords([e.species, speciesName(e.pokemon_id), e.form_zh, e.title, e.ot, e.tid, String(e.pokemon_id)], w)).sort(compareDistributions);
}

const SHINY_TEXT = { shiny: '异色', maybe: '可能异色', normal: '' } as const;

function headline(e: DistributionRecord): string {
  return [generationText(Number(e.gen)), e.level ? `Lv.${e.level}` : '', e.ball ?? ''].filter(Boolean).join(' · ');
}

function speciesImage(e: DistributionRecord): string {
  const s = getDataLookups().speciesById.get(e.pokemon_id);
  if (!s) return '';
  const form = s.forms?.find((f) => f.name === e.form_name) ?? s.forms?.[0];
  return form ? formImage(s, form, shinyKind(e.shiny) === 'shiny' ? 'shiny' : 'sprite') : '';
}

/** The distributed Pokémon's picture, or the shared placeholder where it has none. */
function eventPicture(e: DistributionRecord, name: string, className: string, frame: PictureFrame): string {
  const s = getDataLookups().speciesById.get(e.pokemon_id);
  if (!s) return imageTag('', name, className);
  const form = s.forms?.find((f) => f.name === e.form_name) ?? s.forms?.[0];
  return pokemonImageTag(speciesImage(e), s, className, frame, form);
}

function eventCard(e: DistributionRecord): string {
  const name = e.species || getDataLookups().speciesById.get(e.pokemon_id)?.name_zh || `#${e.pokemon_id}`;
  const shiny = SHINY_TEXT[shinyKind(e.shiny)];
  return `<article class="event-card dex-card" tabindex="0" role="button" data-item="${escapeAttr(e.id)}" aria-label="${escapeAttr(name)}">
    ${eventPicture(e, name, 'dex-card-img', '1x')}
    <p class="pokemon-no">#${padSpeciesNumber(e.pokemon_id)}</p>
    <h3 class="card-name">${escapeHtml(name)}${e.form_zh ? ` <small>${escapeHtml(e.form_zh)}</small>` : ''}</h3>
    <p class="dex-card-text">${escapeHtml(e.title || headline(e))}</p>
    <div class="dex-pills">${pill(e.games?.length ? e.games.join('、') : generationText(Number(e.gen)))}${shiny ? pill(shiny, 'is-shiny') : ''}${e.gender ? pill(e.gender) : ''}</div>
  </article>`;
}

let openSpecies: (id: number, formName: string) => void = () => {};
export function setEventSpeciesOpener(open: (id: number, formName: string) => void): void {
  openSpecies = open;
}

export function distributionDetailHtml(e: DistributionRecord): string {
  const name = e.species || getDataLookups().speciesById.get(e.pokemon_id)?.name_zh || `#${e.pokemon_id}`;
  const kind = shinyKind(e.shiny);
  const text = (v: unknown) => (v === undefined || v === null || v === '' ? '—' : escapeHtml(v));
  const rows: [string, string][] = [
    ['宝可梦', `#${padSpeciesNumber(e.pokemon_id)} ${escapeHtml(name)}${e.form_zh ? ` · ${escapeHtml(e.form_zh)}` : ''}`],
    ['世代', escapeHtml(generationText(Number(e.gen)))],
    ['作品', text(e.versions_text || e.games?.join('、'))],
    ['等级', text(e.level)],
    ['异色', kind === 'shiny' ? '是' : kind === 'maybe' ? '不固定（可能是异色）' : '否'],
    ['性别', text(e.gender)],
    ['球种', text(e.ball)],
    ['性格', text(e.nature)],
    ['特性', text(e.ability)],
    ['个体值', text(e.ivs)],
    ['招式', e.moves?.length ? escapeHtml(e.moves.join('、')) : '—'],
  ];
  if (e.title) rows.unshift(['活动名', escapeHtml(e.title)]);
  if (e.date_text || e.date) rows.push(['日期', escapeHtml(e.date_text || e.date)]);
  if (e.ot) rows.push(['初训家', escapeHtml(e.ot)]);
  if (e.tid) rows.push(['ID', escapeHtml(e.tid)]);
  if (e.item) rows.push(['携带物品', escapeHtml(e.item)]);
  if (e.ribbon) rows.push(['奖章', escapeHtml(e.ribbon)]);
  if (e.notes?.length) rows.push(['备注', escapeHtml(e.notes.join('、'))]);
  const missing = [!e.title && '活动名', !e.date && !e.date_text && '日期', !e.ot && '初训家', !e.tid && 'ID', !e.item && '携带物品'].filter(Boolean);
  return `<article class="collection-detail event-detail" data-event-detail="${escapeAttr(e.id)}">
    <header class="collection-hero">${eventPicture(e, name, 'collection-hero-img', '2x')}
      <div><span class="dex-eyebrow">EVENT · 配信</span><h2>${escapeHtml(e.title || name)}</h2><p>${escapeHtml(headline(e))}</p></div></header>
    ${detailSection('配信信息', infoRows(rows))}
    ${missing.length ? `<p class="dex-note">来源里没有这次配信的${escapeHtml(missing.join('、'))}。</p>` : ''}
    <button type="button" class="dex-toggle" data-event-species="${e.pokemon_id}" data-event-form="${escapeAttr(e.form_name ?? '')}">查看 ${escapeHtml(name)} 的图鉴</button>
    ${sourceLine('资料来自：pokemon-showdown 对战模拟器的事件宝可梦数据（配信与部分游戏内固定赠送不加区分）')}
  </article>`;
}

export function openEventDetail(id: string | number): boolean {
  const e = records().find((r) => String(r.id) === String(id));
  if (!e) return false;
  const body = openDetailDrawer(distributionDetailHtml(e));
  body?.querySelector<HTMLElement>('[data-event-species]')?.addEventListener('click', (event) => {
    const button = event.currentTarget as HTMLElement;
    openSpecies(Number(button.dataset.eventSpecies), button.dataset.eventForm ?? '');
  });
  return true;
}

const definition: CollectionDefinition<DistributionRecord> = {
  view: 'events',
  barId: 'eventFilters',
  contentId: 'eventContent',
  gridClass: 'event-grid',
  texts: { loading: '正在载入配信资料…', failed: '配信资料载入失败', empty: '没有找到匹配的配信' },
  load: loadEventViews,
  filters() {
    const generations = [...(eventsData().generations ?? [])].sort((a, b) => b.gen - a.gen);
    const games = generations.find((g) => g.gen === state.gen)?.games ?? [];
    return [
      searchBox('eventSearchInput', '宝可梦、活动名、初训家、ID', state.query),
      filterSection('世代', chipRow('gen', [{ value: 0, label: '全部' }, ...generations.map((g) => ({ value: g.gen, label: g.label, title: `${g.count} 条` }))], state.gen)),
      games.length ? filterSection('作品', chipRow('game', [{ value: '', label: '全部' }, ...games.map((g) => ({ value: g, label: g }))], state.game)) : '',
      filterSection('异色', chipRow('shiny', [{ value: '', label: '全部' }, { value: 'shiny', label: '异色' }, { value: 'normal', label: '非异色' }], state.shiny)),
      resetButton('reset'),
    ].join('');
  },
  apply({ kind, name, value }) {
    if (kind === 'input') state.query = value;
    else if (name === 'gen') {
      state.gen = Number(value) || 0;
      state.game = '';
    } else if (name === 'game') state.game = value;
    else if (name === 'shiny') state.shiny = (value === 'shiny' || value === 'normal' ? value : '') as ShinyFilter;
    else return false;
    return true;
  },
  reset() {
    Object.assign(state, { gen: 0, game: '', shiny: '', query: '' });
  },
  items: () => filterDistributions(records(), state),
  card: eventCard,
  keyOf: (e) => String(e.id),
  open: (key) => void openEventDetail(key),
  note: () => (eventsData().notes ? `<p class="dex-banner" role="note">${escapeHtml(eventsData().notes)}</p>` : ''),
  head: (list) => `<span class="dex-count"><b>${list.length}</b> / ${records().length} 条配信</span>`,
};

export const eventView = mountCollection(definition);

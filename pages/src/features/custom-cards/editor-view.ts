// The edit-card editor drawer: renders the editor state into the detail
// drawer and turns the user's changes into calls on the editor model. Every
// stored or dataset string goes through the escape helpers, every image
// address through the safe image address.

import {
  ALPHA_LEVEL, ALPHA_MARK, GAME_GO, GENDER_FEMALE, GENDER_MALE, NOTE_MAX, OUTBREAK_GROUP, RIBBON_GROUPS, SWITCH_GAMES,
  ballName, blockedTextMessage, cardVersion, cleanNote, containsBlockedWord, cutNote, noteCutNote, defaultRibbonGroup, gameOriginMarkImage,
  gamePairLabel, generationNumberOf, isDistributionGroup, localDateText, ribbonReachable, romanGeneration, ribbonGenerationFilters,
  saveGameOf, splitMarks, versionOfGame, isSwitchGame,
} from '../../shared/rules';
import { safeImageAddress } from '../../shared/data/paths';
import { showFieldNote } from '../../shared/ui/field-note';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { parseDateText } from '../../shared/dates';
import { showToast } from '../../shared/ui/toast';
import { confirmDialog } from '../../shared/ui/confirm';
import { closeDetailDrawer, onDrawerClose } from '../../app/views';
import { cardData, speciesOf } from './card-data';
import { ensureEvents } from './data-bridge';
import {
  applyDistribution, ballChoice, batchHint, fieldsKeptOnEdit, buildBatchRecords, buildRecord, clampBatch, clearDistribution,
  editorVersion, eventCandidates, eventOptionLabel, gameCandidates, genderChoice, imageChoices, incompleteConfirmMessage,
  innateMarkChoice, isGameLocked, missingForIncompleteSave, newEditorState, recompute, ribbonsEnabled, setGame, setSpecies,
  setSubDex, shinyChoice, sizeMarkChoice, speciesCandidates, subDexChoices, validateEditor, type EditorState,
} from './editor-model';
import { defaultSaveId, listSaves } from './game-saves';
import { openTrainerIdModal } from './trainer-id-modal';
import { DRAFT_FIELDS, addCards, allCards, cardById, clearDraft, nowMs, randomSource, readDraft, saveDraft, updateCard, type CardDraft } from './store';
import type { EditCard } from '../../shared/rules';

export interface OpenEditorOptions {
  /** Id of the card to edit; empty for a new card. */
  editingId?: string;
  /** The card version selected in the card views. */
  versionKey?: string;
  /** A sub-dex selected in the card views (locks it for a new card). */
  subDex?: string;
  /** Key of the counter card whose hunt opens the editor. */
  counterSource?: string;
  /** Prepared fields (counter hunts). */
  draft?: Partial<CardDraft>;
  /** Called with the new card ids after an add (the counter board uses it). */
  onAdded?: (ids: string[]) => void;
}

const SPECIES_LIMIT_STEP = 120;

interface Session {
  state: EditorState;
  options: OpenEditorOptions;
  speciesQuery: string;
  speciesLimit: number;
  speciesOpen: boolean;
  gameQuery: string;
  eventQuery: string;
  ribbonGen: number;
  ribbonGroup: string;
  ribbonQuery: string;
  /** What the date field did with a date it could not read ('' for nothing). */
  dateNote: string;
  busy: boolean;
}

export const DATE_NOT_READ = '日期要写成 YYYY-MM-DD，已换回原来的日期';

let session: Session | null = null;
let unbind: (() => void) | null = null;

function content(): HTMLElement | null {
  return document.getElementById('detailContent');
}

function toastError(message: string): void {
  showToast(message, 'danger');
}

// ---- opening ------------------------------------------------------------------------

function stateFor(options: OpenEditorOptions): EditorState | null {
  if (options.editingId) {
    const card = cardById(options.editingId);
    if (!card) {
      toastError('没有找到要编辑的自定义内容');
      return null;
    }
    const draft: Partial<CardDraft> = {};
    for (const key of DRAFT_FIELDS) (draft as Record<string, unknown>)[key] = (card as unknown as Record<string, unknown>)[key] ?? '';
    draft.ribbons = [...card.ribbons];
    draft.outbreakActivity = card.outbreakActivity ?? '';
    return newEditorState({ editingId: card.id, versionKey: options.versionKey, draft, createdAt: card.createdAt, kept: fieldsKeptOnEdit(card) });
  }
  const fromCounter = !!options.counterSource;
  const stored = fromCounter ? {} : readDraft();
  const draft = { ...stored, ...options.draft };
  const state = newEditorState({ versionKey: options.versionKey, counterSource: options.counterSource, draft, subDexLocked: !!options.subDex });
  if (options.subDex) state.draft.regionalPokedex = options.subDex;
  if (!state.draft.obtainedDate && state.draft.obtainedDateMode !== 'none') state.draft.obtainedDate = localDateText(new Date(nowMs()));
  return state;
}

/** Opens the editor in the detail drawer. */
export function openCardEditor(options: OpenEditorOptions = {}): void {
  const state = stateFor(options);
  if (!state) return;
  recompute(state);
  session = {
    state, options, speciesQuery: '', speciesLimit: SPECIES_LIMIT_STEP, speciesOpen: false, gameQuery: '', eventQuery: '',
    ribbonGen: 0, ribbonGroup: defaultRibbonGroup(cardVersion(options.versionKey)?.key ?? '', state.draft.work), ribbonQuery: '', dateNote: '', busy: false,
  };
  const drawer = document.getElementById('detailDrawer');
  const backdrop = document.getElementById('drawerBackdrop');
  if (!drawer) return;
  drawer.classList.add('open', 'custom-editor-drawer');
  drawer.classList.toggle('is-over-counter', !!options.counterSource);
  drawer.setAttribute('aria-hidden', 'false');
  if (backdrop) backdrop.hidden = false;
  unbind?.();
  unbind = null;
  bind();
  render();
  void ensureEvents().then(() => {
    if (session?.state === state) {
      if (state.draft.eventId && !/^\d+$/.test(state.draft.eventId)) state.draft.eventId = '';
      render();
    }
  });
}

export function isEditorOpen(): boolean {
  return session !== null;
}

function closeEditor(): void {
  session = null;
  unbind?.();
  unbind = null;
  closeDetailDrawer();
}

// ---- rendering ------------------------------------------------------------------------

function img(src: unknown, alt: string, cls = ''): string {
  const safe = safeImageAddress(src);
  return safe ? `<img class="${cls}" src="${escapeAttr(safe)}" alt="${escapeAttr(alt)}" loading="lazy">` : `<span class="${cls} img-placeholder" aria-hidden="true"></span>`;
}

/** An image of the catalogue itself (not stored data): the path is ours, so only attribute escaping applies. */
function catalogueImg(path: string, cls: string): string {
  return path ? `<img class="${cls}" src="${escapeAttr(`./${path}`)}" alt="" loading="lazy">` : '';
}

function option(value: string, label: string, selected: boolean, disabled = false): string {
  return `<option value="${escapeAttr(value)}"${selected ? ' selected' : ''}${disabled ? ' disabled' : ''}>${escapeHtml(label)}</option>`;
}

function field(label: string, body: string, extra = ''): string {
  return `<div class="ce-field"${extra}><span class="ce-label">${escapeHtml(label)}</span><div class="ce-control">${body}</div></div>`;
}

function renderSpecies(s: Session): string {
  const d = s.state.draft;
  const species = d.pokemonId ? speciesOf(d.pokemonId) : null;
  const current = species ? `#${String(species.id).padStart(3, '0')} ${species.name_zh}` : '';
  return field('宝可梦', `<div class="ce-combo">
    <input id="customEditorSpeciesSearch" type="search" autocomplete="off" placeholder="搜索编号或名称" value="${escapeAttr(s.speciesOpen ? s.speciesQuery : current)}">
    <div id="customEditorSpeciesList" class="ce-list" role="listbox"${s.speciesOpen ? '' : ' hidden'}>${s.speciesOpen ? renderSpeciesList(s) : ''}</div></div>`);
}

function renderSpeciesList(s: Session): string {
  const list = speciesCandidates(s.state, s.speciesQuery);
  if (!list.length) return '<p class="ce-empty">没有匹配的宝可梦</p>';
  return list.slice(0, s.speciesLimit).map((c) => {
    const form = c.formIndex !== null ? c.species.forms?.[c.formIndex] : undefined;
    const sprite = form?.images?.sprite || form?.images?.default || c.species.images?.sprite || c.species.images?.default;
    const formAttr = c.formIndex !== null ? ` data-form="${c.formIndex}"` : '';
    return `<button type="button" class="ce-list-item" role="option" data-species="${c.species.id}"${formAttr}>
    ${img(sprite, c.species.name_zh, 'ce-sprite')}
    <span class="ce-no">#${String(c.species.id).padStart(3, '0')}</span><span>${escapeHtml(c.label.replace(/^#\d+ /, ''))}</span><small>${escapeHtml(c.species.name_en)}</small></button>`;
  }).join('');
}

function gamePlaceholder(s: Session): string {
  if (isGameLocked(s.state)) return '当前筛选已锁定作品';
  if (s.state.editingId) return '只能换成同组游戏（如朱↔紫）';
  if (s.state.draft.pokemonId) return '搜索该宝可梦存在的作品';
  return '可先选择作品或宝可梦';
}

function renderGame(s: Session): string {
  const d = s.state.draft;
  const q = s.gameQuery.trim().toLowerCase();
  const games = gameCandidates(s.state).filter((g) => !q || g.toLowerCase().includes(q) || gamePairLabel(g).toLowerCase().includes(q) || (versionOfGame(g)?.label ?? '').toLowerCase().includes(q));
  const locked = isGameLocked(s.state);
  const ordered = d.work && games.includes(d.work) ? [d.work, ...games.filter((g) => g !== d.work)] : games;
  const current = d.work ? `<div class="ce-current">${catalogueImg(gameOriginMarkImage(d.work), 'ce-origin')}<strong>${escapeHtml(d.work)}</strong></div>` : '';
  const list = ordered.length
    ? ordered.map((g) => `<button type="button" class="ce-game${g === d.work ? ' is-selected' : ''}" data-game="${escapeAttr(g)}"${locked ? ' disabled' : ''}>${catalogueImg(gameOriginMarkImage(g), 'ce-origin')}<span>${escapeHtml(g)}</span></button>`).join('')
    : '<p class="ce-empty">没有匹配的作品</p>';
  return field('来自作品', `${current}<input id="customEditorGameSearch" type="search" placeholder="${escapeAttr(gamePlaceholder(s))}" value="${escapeAttr(s.gameQuery)}"${locked ? ' disabled' : ''}><div class="ce-games">${list}</div>`);
}

function renderSubDex(s: Session): string {
  const choices = subDexChoices(s.state);
  if (choices.length <= 1 && !s.state.draft.regionalPokedex) return '';
  const d = s.state.draft;
  const fixedByEvent = !!d.eventId && isDistributionGroup(d.regionalPokedex);
  const title = s.state.subDexLocked ? '外侧已选定子图鉴，添加时锁定' : fixedByEvent ? '选了配信，自动归入「配信」' : '选择这张卡片所属的地区图鉴';
  const disabled = s.state.subDexLocked || fixedByEvent;
  let html = field('所属图鉴', `<select id="customEditorSubDex" title="${escapeAttr(title)}"${disabled ? ' disabled' : ''}>${option('', '全部', !d.regionalPokedex)}${choices.map((c) => option(c.key, c.label, c.key === d.regionalPokedex)).join('')}</select>`);
  if (d.regionalPokedex === OUTBREAK_GROUP) {
    const acts = [...new Set(cardData().outbreaks.filter((o) => o.pokemon_id === d.pokemonId).reverse().map((o) => o.activity_name))];
    html += field('活动', `<select id="customEditorActivity">${option('', '请选择活动（必选）', !d.outbreakActivity)}${acts.map((a) => option(a, a, a === d.outbreakActivity)).join('')}</select>
      <button type="button" class="ce-small" data-action="match-activity" title="按这只精灵出现过的活动自动选：所属图鉴切到大量活动；优先用这只精灵最近添加的那张卡记的活动，没有就选它第一次出现的那场">自动匹配活动</button>`);
  }
  return html;
}

function renderEvents(s: Session): string {
  const version = editorVersion(s.state);
  if (!cardData().events.length) return '';
  const d = s.state.draft;
  const all = eventCandidates(s.state, '');
  if (!all.length && !d.eventId) {
    if (!version && !d.work) return '';
    return field('配信', `<select id="customEditorEvent" disabled title="这只宝可梦在当前版本 / 作品没有配信"><option>不使用配信</option></select>`);
  }
  const list = eventCandidates(s.state, s.eventQuery);
  const first = s.eventQuery ? `不使用配信（找到 ${list.length} 条）` : '不使用配信';
  return field('配信', `<input id="customEditorEventSearch" type="search" placeholder="搜宝可梦名" value="${escapeAttr(s.eventQuery)}">
    <select id="customEditorEvent" title="选一次配信会自动填好精灵、异色、性别、球种和获得日期；改回「不使用配信」会撤掉这些自动填的值">${option('', first, !d.eventId)}${list.map((e) => option(String(e.id), eventOptionLabel(e, !d.work), String(e.id) === d.eventId)).join('')}</select>`);
}

function renderGo(s: Session): string {
  const d = s.state.draft;
  if (d.work !== GAME_GO) return '';
  const transfer = d.goMode === 'transferred'
    ? field('传入游戏', `<select id="customEditorGoTransfer">${option('', '请选择作品', !d.goTransferWork)}${SWITCH_GAMES.map((g) => option(g, g, g === d.goTransferWork)).join('')}</select>`)
    : '';
  return field('是否双GO', `<select id="customEditorGoMode">${option('dual', '双GO标', d.goMode !== 'transferred')}${option('transferred', '已传入游戏', d.goMode === 'transferred')}</select>`) + transfer;
}

function renderTrainerId(s: Session): string {
  const d = s.state.draft;
  const label = d.work === GAME_GO ? 'HOME ID' : '训练家 ID';
  if (!d.work) return field(label, '<p class="ce-hint">先选择作品后再绑定训练家 ID。</p>');
  const saves = listSaves(d.work);
  const manage = s.state.editingId ? '' : `<button type="button" class="ce-small" data-action="manage-ids">管理 ${escapeHtml(label)}</button>`;
  if (!saves.length) {
    const none = d.work === GAME_GO ? '尚未在 HOME 卡上登记 ID。' : '该作品尚未登记 ID。';
    return field(label, `<p class="ce-hint">${none}</p><button type="button" class="ce-small" data-action="manage-ids">登记训练家 ID</button>`);
  }
  const def = defaultSaveId(d.work);
  return field(label, `<select id="customEditorTrainerId">${option('', `请选择${label}（必选）`, !d.gameId)}${saves.map((sv) => option(sv.id, `#${sv.id} · ${sv.label}${sv.id === def ? ' (默认)' : ''}`, sv.id === d.gameId)).join('')}</select>${manage}`);
}

function renderGender(s: Session): string {
  const d = s.state.draft;
  const choice = genderChoice(s.state);
  const first = d.pokemonId ? '请选择性别（必选）' : '请先选择宝可梦';
  const label = (g: string): string => (g === GENDER_MALE ? '雄 ♂' : g === GENDER_FEMALE ? '雌 ♀' : g);
  const preview = d.gender === GENDER_MALE ? '♂' : d.gender === GENDER_FEMALE ? '♀' : '';
  const disabled = !d.pokemonId || !!choice.fixed;
  return field('性别', `<select id="customEditorGender"${disabled ? ' disabled' : ''}>${option('', first, !d.gender)}${choice.options.map((g) => option(g, label(g), g === d.gender)).join('')}</select><span class="ce-gender-preview">${preview}</span>`);
}

function renderDate(s: Session): string {
  const d = s.state.draft;
  const none = d.obtainedDateMode === 'none';
  return field('获得时间', `<select id="customEditorDateMode">${option('none', '无', none)}${option('custom', '自定义', !none)}</select><input id="customEditorDate" type="text" inputmode="numeric" autocomplete="off" placeholder="YYYY-MM-DD" value="${escapeAttr(d.obtainedDate)}"${none ? ' disabled' : ''}>${s.dateNote ? `<small class="ce-hint ce-date-note" role="status">${escapeHtml(s.dateNote)}</small>` : ''}`);
}

function shinyIcon(work: string): string {
  const icon = cardData().shinyIcons.find((i) => (i.works ?? []).includes(work));
  return icon ? img(icon.local_image, '闪光', 'ce-shiny-icon') : '';
}

function renderShiny(s: Session): string {
  const d = s.state.draft;
  const choice = shinyChoice(s.state);
  const title = choice.isLock ? ' title="该精灵在此版本锁闪，只能普通色"' : '';
  return field('是否闪光', `<select id="customEditorShiny"${choice.fixed || !d.pokemonId ? ' disabled' : ''}${title}>${option('', '请选择（必选）', !d.shiny)}${option('normal', '无', d.shiny === 'normal')}${option('shiny', '闪光 ★', d.shiny === 'shiny')}</select>${shinyIcon(d.work)}`);
}

function renderBall(s: Session): string {
  const d = s.state.draft;
  if (!d.work) return field('球种', '<p class="ce-hint">请先选择作品</p>');
  const choice = ballChoice(s.state);
  const current = choice.balls.find((b) => b.key === d.ballKey);
  const fixedTitle = choice.fixedName ? ' title="该配信 / 联动来源固定球种，自动锁定"' : '';
  const list = choice.balls.length
    ? choice.balls.map((b) => `<button type="button" class="ce-ball${b.key === d.ballKey ? ' is-selected' : ''}" data-ball="${escapeAttr(b.key)}"${choice.fixedName ? ' disabled' : ''}>${img(b.local_image, ballName(b), 'ce-ball-img')}<span>${escapeHtml(ballName(b))}</span><small>${escapeHtml([b.first_generation, b.category].filter(Boolean).join(' · '))}</small></button>`).join('')
    : '<p class="ce-empty">没有可选球种</p>';
  return field('球种', `<div class="ce-ball-current"${fixedTitle}>${current ? escapeHtml(ballName(current)) : '请选择球种（必选）'}</div><div id="customEditorBalls" class="ce-balls">${list}</div>`);
}

function renderImages(s: Session): string {
  const d = s.state.draft;
  if (!d.pokemonId) return field('精灵形态', '<p class="ce-hint">请先选择宝可梦</p>');
  if (!d.gender) return field('精灵形态', '<p class="ce-hint">请先选择性别</p>');
  if (!d.shiny) return field('精灵形态', '<p class="ce-hint">请先选择是否闪光</p>');
  const options = imageChoices(s.state);
  if (!options.length) return field('精灵形态', '<p class="ce-hint">暂无可用形象</p>');
  return field('精灵形态', `<div id="customEditorImages" class="ce-images">${options.map((o) => `<button type="button" class="ce-image${o.key === d.iconKey ? ' is-selected' : ''}" data-image="${escapeAttr(o.key)}" title="${escapeAttr(o.label)}">${img(o.image, o.label, 'ce-model')}<small>${escapeHtml(o.label)}</small></button>`).join('')}</div>`);
}

function renderMarks(s: Session): string {
  const d = s.state.draft;
  if (!d.pokemonId || !d.work) return field('体型证', '<p class="ce-hint">先选宝可梦和作品</p>');
  const size = sizeMarkChoice(s.state);
  let html = field('体型证', `<select id="customEditorSizeMark"${size.locked ? ` disabled title="${escapeAttr(size.title)}"` : ''}>${size.locked ? '' : option('', '无', !d.sizeMark)}${(size.locked ? [size.value] : size.options).map((m) => option(m, m || '无', m === d.sizeMark)).join('')}</select>`);
  const innate = innateMarkChoice(s.state);
  if (innate.available) {
    const fixed = innate.fixed.length > 0;
    html += field('先天证章', `<select id="customEditorInnateMark"${fixed ? ` disabled title="${escapeAttr(`该来源固定${innate.fixed.join(' + ')}`)}"` : ''}>${fixed ? option(d.innateMark, d.innateMark, true) : option('', '无', !d.innateMark) + innate.options.map((m) => option(m, m, m === d.innateMark)).join('')}</select>`);
  }
  if (splitMarks(d.innateMark).includes(ALPHA_MARK)) {
    html += field('头目等级', `<select id="customEditorAlpha">${option('', '无', d.alphaLevel !== ALPHA_LEVEL)}${option(ALPHA_LEVEL, '>70', d.alphaLevel === ALPHA_LEVEL)}</select>`);
  }
  return html;
}

function ribbonGroupKeys(s: Session): string[] {
  if (!s.ribbonGroup) return [];
  return [...(RIBBON_GROUPS.find((g) => g.key === s.ribbonGroup)?.ribbons ?? [])];
}

function renderRibbons(s: Session): string {
  const d = s.state.draft;
  if (!ribbonsEnabled(s.state)) return field('拥有奖章', '<p class="ce-hint">这张卡不能持有奖章</p>');
  const ribbons = cardData().ribbons;
  const gens = ribbonGenerationFilters(d.work, ribbons);
  const groupRibbons = ribbonGroupKeys(s);
  const q = s.ribbonQuery.trim().toLowerCase();
  const switchOnly = isSwitchGame(d.work);
  const listed = ribbons.filter((r) => {
    const gen = generationNumberOf(r.first_generation);
    if (s.ribbonGen && gen !== s.ribbonGen) return false;
    if (switchOnly && !s.ribbonGen && gen && gen < 8 && !groupRibbons.includes(r.name_zh)) return false;
    if (groupRibbons.length && !groupRibbons.includes(r.name_zh)) return false;
    if (q && ![r.name_zh, r.name_en, r.title].some((t) => (t ?? '').toLowerCase().includes(q))) return false;
    return true;
  });
  const dexes = cardData().dexes;
  const row = (name: string, chosen: boolean): string => {
    const reachable = ribbonReachable(name, d.pokemonId, dexes);
    return `<button type="button" class="ce-ribbon${chosen ? ' is-selected' : ''}" data-ribbon="${escapeAttr(name)}"${reachable || chosen ? '' : ' disabled title="该精灵无法过签此奖章对应的版本，不能添加"'}>${chosen ? '√ ' : ''}${escapeHtml(name)}</button>`;
  };
  const unselected = listed.filter((r) => !d.ribbons.includes(r.name_zh));
  const selected = listed.filter((r) => d.ribbons.includes(r.name_zh));
  const items = listed.length
    ? `${d.ribbons.length ? '' : '<span class="ce-ribbon-none">无</span>'}<button type="button" class="ce-small" data-action="ribbons-add-all">一键添加</button><button type="button" class="ce-small" data-action="ribbons-remove-all">一键删除</button>${unselected.map((r) => row(r.name_zh, false)).join('')}${selected.map((r) => row(r.name_zh, true)).join('')}`
    : '<p class="ce-empty">没有匹配的奖章</p>';
  const chips = d.ribbons.map((r, i) => `<button type="button" class="ce-chip" draggable="true" data-chip="${i}" title="点击移除，可拖动排序">${escapeHtml(r)} ×</button>`).join('');
  return field('拥有奖章', `<div class="ce-ribbon-filters">
      <select id="customEditorRibbonGen" aria-label="世代筛选">${option('0', '世代筛选', !s.ribbonGen)}${gens.map((g) => option(String(g), romanGeneration(g), g === s.ribbonGen)).join('')}</select>
      <select id="customEditorRibbonGroup" aria-label="NS平台筛选">${option('', 'NS平台筛选', !s.ribbonGroup)}${RIBBON_GROUPS.map((g) => option(g.key, g.label, g.key === s.ribbonGroup)).join('')}</select>
      <input id="customEditorRibbonSearch" type="search" placeholder="奖章名、英文名、称号" aria-label="搜索奖章" value="${escapeAttr(s.ribbonQuery)}">
      <button type="button" class="ce-small" data-action="ribbon-filters-reset">筛选重置</button><button type="button" class="ce-small" data-action="ribbons-reset">奖章重置</button>
    </div><div class="ce-ribbons">${items}</div><div class="ce-chips">${chips}</div>`);
}

function renderNote(s: Session): string {
  const d = s.state.draft;
  const blocked = containsBlockedWord(d.note);
  return field('备注', `<textarea id="customEditorNote" rows="3" placeholder="可填中文/英文/数字/常见符号，最多 200 字" class="${blocked ? 'is-text-blocked' : ''}">${escapeHtml(d.note)}</textarea><span id="customEditorNoteCount" class="ce-count">${[...d.note].length} / ${NOTE_MAX}</span>`);
}

function renderBatch(s: Session): string {
  if (s.state.editingId) return '';
  const b = clampBatch(s.state.batch);
  const both = genderChoice(s.state).options.length > 1;
  const genders = both ? `<label>其中 ♂ 雄 <input id="customEditorBatchMale" type="number" min="0" max="${b.count}" value="${b.male}"></label><label>♀ 雌 <input id="customEditorBatchFemale" type="number" min="0" max="${b.count}" value="${b.female}"></label>` : '';
  return `<fieldset class="ce-set ce-batch"><label><input id="customEditorBatchOn" type="checkbox"${s.state.batch.on ? ' checked' : ''}> 批量添加（一次存多张相同的卡）</label>
    ${s.state.batch.on ? `<label>张数 <input id="customEditorBatchCount" type="number" min="2" max="99" value="${b.count}"></label>${genders}<p class="ce-hint">${escapeHtml(batchHint(s.state))}</p>` : ''}</fieldset>`;
}

function render(): void {
  const s = session;
  const root = content();
  if (!s || !root) return;
  const editing = !!s.state.editingId;
  const addLabel = s.state.batch.on && !editing ? `添加 ${clampBatch(s.state.batch).count} 张` : '添加';
  const focusId = (document.activeElement as HTMLElement | null)?.id ?? '';
  root.innerHTML = `<form class="custom-editor" id="customEditorForm" novalidate>
    <header class="ce-head"><span class="ce-eyebrow">自定义</span><h3>${editing ? '编辑自定义宝可梦' : '添加您的专属宝可梦'}</h3><p>${editing ? '修改这条自定义记录' : '选择一只宝可梦和来源作品'}</p></header>
    <fieldset class="ce-set"><legend>基础档案</legend>${renderSpecies(s)}${renderGame(s)}${renderSubDex(s)}${renderEvents(s)}${renderGo(s)}${renderTrainerId(s)}</fieldset>
    <fieldset class="ce-set"><legend>外观与捕获</legend>${renderGender(s)}${renderDate(s)}${renderShiny(s)}${renderBall(s)}${renderImages(s)}</fieldset>
    <fieldset class="ce-set"><legend>证章与奖章</legend>${renderMarks(s)}${renderRibbons(s)}</fieldset>
    <fieldset class="ce-set"><legend>备注</legend>${renderNote(s)}</fieldset>
    ${renderBatch(s)}
    <footer class="ce-actions">
      <button type="button" class="ce-btn" data-action="reset">重置</button>
      ${s.state.counterSource ? '' : '<button type="button" class="ce-btn" data-action="save">保存</button>'}
      ${editing ? '' : `<button type="button" class="ce-btn is-primary" data-action="add">${escapeHtml(addLabel)}</button>`}
    </footer></form>`;
  if (focusId) {
    const el = document.getElementById(focusId) as HTMLInputElement | null;
    if (el) {
      el.focus();
      if (el.type === 'search' || el.tagName === 'TEXTAREA') el.setSelectionRange?.(el.value.length, el.value.length);
    }
  }
}

// ---- events ----------------------------------------------------------------------------

function onInput(event: Event): void {
  const s = session;
  const target = event.target as HTMLInputElement | HTMLTextAreaElement;
  if (!s) return;
  switch (target.id) {
    case 'customEditorSpeciesSearch': {
      s.speciesQuery = target.value;
      s.speciesOpen = true;
      s.speciesLimit = SPECIES_LIMIT_STEP;
      const list = document.getElementById('customEditorSpeciesList');
      if (list) {
        list.hidden = false;
        list.innerHTML = renderSpeciesList(s);
      }
      return;
    }
    case 'customEditorGameSearch': s.gameQuery = target.value; render(); return;
    case 'customEditorEventSearch': s.eventQuery = target.value; render(); return;
    case 'customEditorRibbonSearch': s.ribbonQuery = target.value; render(); return;
    case 'customEditorNote': {
      const composing = (event as InputEvent).isComposing;
      const typed = target.value;
      const next = composing ? cutNote(typed) : cleanNote(typed);
      if (next !== typed) target.value = next;
      if (!composing) showFieldNote(target, noteCutNote(typed));
      s.state.draft.note = next;
      target.classList.toggle('is-text-blocked', containsBlockedWord(next));
      const count = document.getElementById('customEditorNoteCount');
      if (count) count.textContent = `${[...next].length} / ${NOTE_MAX}`;
      return;
    }
    default:
  }
}

function onChange(event: Event): void {
  const s = session;
  const target = event.target as HTMLInputElement | HTMLSelectElement;
  if (!s) return;
  const d = s.state.draft;
  const value = target.value;
  switch (target.id) {
    case 'customEditorSubDex': setSubDex(s.state, value); break;
    case 'customEditorActivity': d.outbreakActivity = value; recompute(s.state); break;
    case 'customEditorEvent': if (value) applyDistribution(s.state, value); else clearDistribution(s.state); break;
    case 'customEditorGoMode': d.goMode = value; recompute(s.state); break;
    case 'customEditorGoTransfer': d.goTransferWork = value; recompute(s.state); break;
    case 'customEditorTrainerId': d.gameId = value; break;
    case 'customEditorGender': d.gender = value; recompute(s.state); break;
    case 'customEditorDateMode':
      d.obtainedDateMode = value === 'none' ? 'none' : 'custom';
      if (d.obtainedDateMode === 'custom' && !d.obtainedDate) d.obtainedDate = localDateText(new Date(nowMs()));
      break;
    case 'customEditorDate': {
      // A text field, not the engine's date input, which writes the date in the machine's locale.
      const parsed = parseDateText(value);
      if (parsed) d.obtainedDate = parsed;
      s.dateNote = parsed ? '' : DATE_NOT_READ;
      break;
    }
    case 'customEditorShiny': d.shiny = value; recompute(s.state); break;
    case 'customEditorSizeMark': d.sizeMark = value; break;
    case 'customEditorInnateMark': d.innateMark = value; recompute(s.state); break;
    case 'customEditorAlpha': d.alphaLevel = value; break;
    case 'customEditorRibbonGen': s.ribbonGen = Number(value) || 0; break;
    case 'customEditorRibbonGroup': s.ribbonGroup = value === s.ribbonGroup ? defaultRibbonGroup(editorVersion(s.state)?.key ?? '', d.work) : value; break;
    case 'customEditorBatchOn': s.state.batch.on = (target as HTMLInputElement).checked; break;
    case 'customEditorBatchCount': s.state.batch = clampBatch({ ...s.state.batch, count: Number(value) }); break;
    case 'customEditorBatchMale': s.state.batch = clampBatch({ ...s.state.batch, male: Number(value) }); break;
    case 'customEditorBatchFemale': s.state.batch = clampBatch({ ...s.state.batch, female: Number(value) }); break;
    default: return;
  }
  render();
}

function matchActivity(s: Session): void {
  const d = s.state.draft;
  if (d.eventId) {
    showToast('已选了配信，所属图鉴固定为「配信」，不能匹配大量活动', 'info');
    return;
  }
  const appearances = cardData().outbreaks.filter((o) => o.pokemon_id === d.pokemonId);
  if (!d.pokemonId || !appearances.length) {
    showToast('未查找到该精灵出现的活动', 'info');
    return;
  }
  const names = new Set(appearances.map((a) => a.activity_name));
  const name = lastActivityOfSpecies(d.pokemonId, names) || appearances[0].activity_name;
  d.regionalPokedex = OUTBREAK_GROUP;
  d.outbreakActivity = name;
  recompute(s.state);
  showToast(`匹配到「${name}」`, 'info');
}

/** The activity recorded on this species' most recently added card. */
function lastActivityOfSpecies(speciesId: number, names: Set<string>): string {
  let best: EditCard | null = null;
  for (const card of allCards()) {
    if (card.pokemonId !== speciesId || !card.outbreakActivity || !names.has(card.outbreakActivity)) continue;
    if (!best || String(card.createdAt) > String(best.createdAt)) best = card;
  }
  return best?.outbreakActivity ?? '';
}

function onClick(event: MouseEvent): void {
  const s = session;
  if (!s) return;
  const target = (event.target as HTMLElement).closest<HTMLElement>('[data-species],[data-game],[data-ball],[data-image],[data-ribbon],[data-chip],[data-action]');
  if (!target) {
    if (s.speciesOpen && !(event.target as HTMLElement).closest('.ce-combo')) {
      s.speciesOpen = false;
      render();
    }
    return;
  }
  const d = s.state.draft;
  if (target.dataset.species) {
    setSpecies(s.state, Number(target.dataset.species), target.dataset.form !== undefined ? Number(target.dataset.form) : null);
    s.speciesOpen = false;
    s.speciesQuery = '';
  } else if (target.dataset.game) {
    setGame(s.state, target.dataset.game);
    s.gameQuery = '';
    s.ribbonGroup = defaultRibbonGroup(editorVersion(s.state)?.key ?? '', d.work);
  } else if (target.dataset.ball) {
    d.ballKey = target.dataset.ball;
  } else if (target.dataset.image) {
    d.iconKey = target.dataset.image;
  } else if (target.dataset.ribbon) {
    const name = target.dataset.ribbon;
    d.ribbons = d.ribbons.includes(name) ? d.ribbons.filter((r) => r !== name) : [...d.ribbons, name];
  } else if (target.dataset.chip !== undefined) {
    d.ribbons = d.ribbons.filter((_, i) => i !== Number(target.dataset.chip));
  } else {
    void runAction(s, target.dataset.action ?? '');
    return;
  }
  render();
}

function visibleRibbons(): string[] {
  return [...document.querySelectorAll<HTMLElement>('.ce-ribbons [data-ribbon]')].map((b) => b.dataset.ribbon ?? '');
}

async function runAction(s: Session, action: string): Promise<void> {
  const d = s.state.draft;
  switch (action) {
    case 'match-activity': matchActivity(s); break;
    case 'manage-ids': {
      if (!s.state.editingId && !s.state.counterSource) saveDraft(s.state.draft);
      openTrainerIdModal(saveGameOf(d.work), () => {
        if (session !== s) return;
        if (!d.gameId) d.gameId = defaultSaveId(d.work);
        render();
      });
      return;
    }
    case 'ribbons-add-all': {
      const reachable = visibleRibbons().filter((r) => ribbonReachable(r, d.pokemonId, cardData().dexes));
      d.ribbons = [...d.ribbons, ...reachable.filter((r) => !d.ribbons.includes(r))];
      break;
    }
    case 'ribbons-remove-all': {
      const shown = new Set(visibleRibbons());
      d.ribbons = d.ribbons.filter((r) => !shown.has(r));
      break;
    }
    case 'ribbon-filters-reset': s.ribbonGen = 0; s.ribbonQuery = ''; s.ribbonGroup = defaultRibbonGroup(editorVersion(s.state)?.key ?? '', d.work); break;
    case 'ribbons-reset': d.ribbons = []; break;
    case 'reset': resetEditor(s); return;
    case 'save': await saveEditor(s); return;
    case 'add': await addFromEditor(s); return;
    default: return;
  }
  render();
}

function resetEditor(s: Session): void {
  if (s.state.editingId) {
    openCardEditor(s.options);
    return;
  }
  // A new card starts empty (its stored draft removed); one from a counter keeps only its source.
  if (!s.state.counterSource) clearDraft();
  openCardEditor({ ...s.options, draft: undefined });
}

async function confirmIncomplete(s: Session): Promise<boolean | null> {
  const missing = missingForIncompleteSave(s.state);
  if (!missing.length) return false;
  const yes = await confirmDialog({ title: '信息没填全', message: incompleteConfirmMessage(missing), confirmText: '先存着', cancelText: '继续填写' });
  return yes ? true : null;
}

function clock() {
  return { now: new Date(nowMs()), random: randomSource() };
}

async function saveEditor(s: Session): Promise<void> {
  if (!s.state.editingId) {
    if (containsBlockedWord(s.state.draft.note)) {
      toastError(blockedTextMessage('保存失败'));
      return;
    }
    if (saveDraft(s.state.draft)) {
      showToast('已暂存，下次打开继续填写', 'info');
      closeEditor();
    } else toastError('草稿没存上，请检查本机存储后重试');
    return;
  }
  if (s.busy) return;
  s.busy = true;
  try {
    const incomplete = await confirmIncomplete(s);
    if (incomplete === null || session !== s) return;
    const outcome = validateEditor(s.state, incomplete);
    if (outcome.error) {
      toastError(outcome.error);
      render();
      return;
    }
    const record = buildRecord(s.state, outcome.image, clock());
    const result = updateCard(s.state.editingId, record);
    if (!result.ok) {
      toastError(result.error);
      return;
    }
    showToast(result.message, result.message.includes('还没补齐') ? 'info' : 'success');
    closeEditor();
  } finally {
    s.busy = false;
  }
}

async function addFromEditor(s: Session): Promise<void> {
  if (s.busy) return;
  s.busy = true;
  try {
    const incomplete = await confirmIncomplete(s);
    if (incomplete === null || session !== s) return;
    const outcome = validateEditor(s.state, incomplete);
    if (outcome.error) {
      toastError(outcome.error);
      render();
      return;
    }
    const records = s.state.batch.on ? buildBatchRecords(s.state, outcome.image!, clock()) : [buildRecord(s.state, outcome.image, clock())];
    const result = addCards(records);
    if (!result.ok) {
      toastError(result.error);
      return;
    }
    showToast(result.message, result.message.includes('未补齐') ? 'info' : 'success');
    if (!s.state.counterSource) clearDraft();
    s.options.onAdded?.(records.map((r) => r.id));
    window.dispatchEvent(new CustomEvent('carvelle:custom-cards-added', { detail: { ids: records.map((r) => r.id), subDex: s.state.draft.regionalPokedex } }));
    closeEditor();
  } finally {
    s.busy = false;
  }
}

// ---- ribbon chip dragging ------------------------------------------------------------------

let dragIndex = -1;

function onDragStart(event: DragEvent): void {
  const chip = (event.target as HTMLElement).closest<HTMLElement>('[data-chip]');
  if (!chip) return;
  dragIndex = Number(chip.dataset.chip);
  event.dataTransfer?.setData('text/plain', String(dragIndex));
}

function onDrop(event: DragEvent): void {
  const s = session;
  const chip = (event.target as HTMLElement).closest<HTMLElement>('[data-chip]');
  if (!s || !chip || dragIndex < 0) return;
  event.preventDefault();
  const to = Number(chip.dataset.chip);
  const list = [...s.state.draft.ribbons];
  const [moved] = list.splice(dragIndex, 1);
  list.splice(to, 0, moved);
  s.state.draft.ribbons = list;
  dragIndex = -1;
  render();
}

function onScroll(event: Event): void {
  const s = session;
  const list = event.target as HTMLElement;
  if (!s || list.id !== 'customEditorSpeciesList') return;
  if (list.scrollTop + list.clientHeight >= list.scrollHeight - 24) {
    s.speciesLimit += SPECIES_LIMIT_STEP;
    const top = list.scrollTop;
    list.innerHTML = renderSpeciesList(s);
    list.scrollTop = top;
  }
}

function onFocusIn(event: FocusEvent): void {
  const s = session;
  if (!s || (event.target as HTMLElement).id !== 'customEditorSpeciesSearch') return;
  if (!s.speciesOpen) {
    s.speciesOpen = true;
    s.speciesQuery = '';
    const input = event.target as HTMLInputElement;
    input.value = '';
    const list = document.getElementById('customEditorSpeciesList');
    if (list) {
      list.hidden = false;
      list.innerHTML = renderSpeciesList(s);
    }
  }
}

/** Escape closes the innermost layer first: an open species list before the editor. */
function onKeyDown(event: KeyboardEvent): void {
  const s = session;
  if (!s || event.key !== 'Escape' || !s.speciesOpen) return;
  event.preventDefault();
  s.speciesOpen = false;
  s.speciesQuery = '';
  // Focusing the search box opens the list again: leave it before the redraw.
  (document.activeElement as HTMLElement | null)?.blur?.();
  render();
}

function bind(): void {
  if (unbind) return;
  const root = content();
  if (!root) return;
  const dragOver = (e: DragEvent): void => e.preventDefault();
  const submit = (e: Event): void => e.preventDefault();
  root.addEventListener('input', onInput);
  root.addEventListener('change', onChange);
  root.addEventListener('click', onClick);
  root.addEventListener('dragstart', onDragStart);
  root.addEventListener('dragover', dragOver);
  root.addEventListener('drop', onDrop);
  root.addEventListener('scroll', onScroll, true);
  root.addEventListener('focusin', onFocusIn);
  root.addEventListener('submit', submit);
  root.addEventListener('keydown', onKeyDown);
  const offClose = onDrawerClose(() => {
    if (session) {
      session = null;
      unbind?.();
      unbind = null;
    }
  });
  unbind = () => {
    root.removeEventListener('input', onInput);
    root.removeEventListener('change', onChange);
    root.removeEventListener('click', onClick);
    root.removeEventListener('dragstart', onDragStart);
    root.removeEventListener('dragover', dragOver);
    root.removeEventListener('drop', onDrop);
    root.removeEventListener('scroll', onScroll, true);
    root.removeEventListener('focusin', onFocusIn);
    root.removeEventListener('submit', submit);
    root.removeEventListener('keydown', onKeyDown);
    offClose();
  };
}

// The "记录 · 加入编辑卡" dialog: picks record slots of a finished hunt and
// turns them into edit cards, one through the editor or several at once.

import { switchView } from '../../app/views';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { showToast } from '../../shared/ui/toast';
import { cardVersion, subDexSpecies, versionSubDexes, type DexMembership } from '../../shared/rules/versions';
import { getDataLookups } from '../../shared/data/lookups';
import { allCards, cardById, cardIsIncomplete } from '../custom-cards/store';
import { defaultSaveId, listSaves } from '../custom-cards/game-saves';
import { openCardEditor } from '../custom-cards/editor-lazy';
import { createCardsFromCounterHunt } from '../custom-cards/counter-hunt';
import { counterKey, counterState, saveCounterCards, type CounterCard } from '../counter';
import { counterNow } from '../counter/store';
import { emitCounterRecorded } from './completion';
import {
  RECORD_SECTION_LABELS,
  SLOT_MADE_TITLE,
  batchAddedToast,
  initialSelection,
  madeSlots,
  recordDraft,
  recordGroups,
  recordMainButton,
  recordSlots,
  recordedCard,
  type DraftContext,
  type RecordSlot,
} from './record';

interface DialogState {
  version: string;
  mode: string;
  target: number;
  pokemonId: number;
  recording: boolean;
  slots: RecordSlot[];
  made: Map<string, string>;
  selected: Set<string>;
  expanded: Set<string>;
}

let state: DialogState | null = null;
let redrawCard: (version: string, mode: string, target: number) => void = () => {};

export function setRecordRedraw(fn: (version: string, mode: string, target: number) => void): void {
  redrawCard = fn;
}

function dialogElement(): HTMLElement {
  let el = document.getElementById('counterRecordDialog');
  if (!el) {
    el = document.createElement('div');
    el.id = 'counterRecordDialog';
    el.className = 'modal counter-record';
    el.setAttribute('role', 'dialog');
    el.setAttribute('aria-modal', 'true');
    el.hidden = true;
    document.body.appendChild(el);
    el.addEventListener('click', onClick);
    el.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') closeRecordDialog();
    });
  }
  return el;
}

function linkedEditCards(key: string) {
  const pipe = key.replace(/::/g, '|');
  return allCards()
    .filter((c) => c.fromCounter === key || c.fromCounter === pipe)
    .map((c) => ({ id: c.id, sizeMark: c.sizeMark, innateMark: c.innateMark }));
}

function slotPokemon(version: string, mode: string, target: number): number | null {
  if (target > 0) return target;
  return counterState.counterExtraSlots.find((s) => s.version === version && s.mode === mode && s.slotSeq === -target)?.pokemonId ?? null;
}

export function openRecordDialog(version: string, mode: string, target: number): void {
  const key = counterKey(version, mode, target);
  const card = counterState.counterCards[key];
  const pokemonId = slotPokemon(version, mode, target);
  if (!card || !pokemonId) {
    showToast('先选好精灵再记录', 'info');
    return;
  }
  const slots = recordSlots(card, version, mode);
  const made = madeSlots(card, slots, linkedEditCards(key));
  state = {
    version, mode, target, pokemonId, recording: !card.goal?.recorded, slots, made,
    selected: initialSelection(slots, made), expanded: new Set(),
  };
  render();
  const el = dialogElement();
  el.hidden = false;
  el.querySelector<HTMLElement>('[data-record="main"]')?.focus();
}

export function closeRecordDialog(): void {
  state = null;
  const el = document.getElementById('counterRecordDialog');
  if (el) {
    el.hidden = true;
    el.innerHTML = '';
  }
}

export function isRecordDialogOpen(): boolean {
  return state !== null;
}

function render(): void {
  if (!state) return;
  const s = state;
  const groups = recordGroups(s.slots);
  const sections = (['goal', 'got', 'none'] as const).map((section) => {
    const list = groups.filter((g) => g.section === section);
    if (!list.length) return '';
    return `<section class="cr-section"><h3>${RECORD_SECTION_LABELS[section]}</h3>${list.map((g) => {
      const groupKey = `${g.section}|${g.pick}`;
      const added = g.slots.filter((slot) => s.made.has(slot.key)).length;
      const chosen = g.slots.filter((slot) => s.selected.has(slot.key)).length;
      const many = g.slots.length > 1;
      const expanded = s.expanded.has(groupKey);
      return `<div class="cr-group" data-record-group="${escapeAttr(groupKey)}">
        <button type="button" class="cr-pick${chosen ? ' is-on' : ''}" data-record="group"${added === g.slots.length ? ` disabled title="${escapeAttr(SLOT_MADE_TITLE)}"` : ''}>
          ${escapeHtml(g.label)}${many ? ` ×${g.slots.length} · 已添加 ${added}/${g.slots.length} · 已选 ${chosen} 只` : added ? ' · 已添加' : ''}
        </button>
        ${many ? `<button type="button" data-record="expand" aria-expanded="${expanded}">▾</button>` : ''}
        ${many && expanded ? `<ul>${g.slots.map((slot) => `<li><button type="button" data-record="slot" data-slot-key="${escapeAttr(slot.key)}" class="${s.selected.has(slot.key) ? 'is-on' : ''}"${s.made.has(slot.key) ? ` disabled title="${escapeAttr(SLOT_MADE_TITLE)}"` : ''}>${escapeHtml(g.label)} · 第 ${slot.index + 1} 只</button></li>`).join('')}</ul>` : ''}
      </div>`;
    }).join('')}</section>`;
  }).join('');
  const free = s.slots.filter((slot) => !s.made.has(slot.key));
  const allOn = free.length > 0 && free.every((slot) => s.selected.has(slot.key));
  dialogElement().innerHTML = `<div class="modal-card cr-card">
    <header><h2>${s.recording ? '记录 · 加入编辑卡' : '添加编辑卡'}</h2><button type="button" data-record="close" aria-label="关闭">×</button></header>
    ${sections}
    <footer>
      <button type="button" data-record="all">${allOn ? '全不选' : '一键全选'}</button>
      <button type="button" data-record="cancel">取消</button>
      <button type="button" class="is-primary" data-record="main"${s.selected.size ? '' : ' disabled'}>${recordMainButton(s.selected.size)}</button>
    </footer>
  </div>`;
}

function onClick(event: Event): void {
  if (!state) return;
  const s = state;
  const target = event.target as HTMLElement;
  if (target === dialogElement()) return closeRecordDialog();
  const action = target.closest<HTMLElement>('[data-record]')?.dataset.record;
  const groupKey = target.closest<HTMLElement>('[data-record-group]')?.dataset.recordGroup ?? '';
  const groupSlots = s.slots.filter((slot) => `${slot.section}|${slot.pick}` === groupKey);
  switch (action) {
    case 'close':
    case 'cancel':
      return closeRecordDialog();
    case 'group': {
      const next = groupSlots.find((slot) => !s.made.has(slot.key) && !s.selected.has(slot.key));
      if (next) s.selected.add(next.key);
      else groupSlots.forEach((slot) => s.selected.delete(slot.key));
      break;
    }
    case 'expand':
      if (s.expanded.has(groupKey)) s.expanded.delete(groupKey);
      else s.expanded.add(groupKey);
      break;
    case 'slot': {
      const key = target.closest<HTMLElement>('[data-slot-key]')?.dataset.slotKey ?? '';
      if (s.selected.has(key)) s.selected.delete(key);
      else if (!s.made.has(key)) s.selected.add(key);
      break;
    }
    case 'all': {
      const free = s.slots.filter((slot) => !s.made.has(slot.key));
      const allOn = free.every((slot) => s.selected.has(slot.key));
      s.selected = allOn ? new Set() : new Set(free.map((slot) => slot.key));
      break;
    }
    case 'main':
      submit();
      return;
    default:
      return;
  }
  render();
}

function worksWithIds(version: string): string[] {
  return (cardVersion(version)?.games ?? []).filter((game) => listSaves(game).length > 0);
}

/**
 * The sub-dex a hunt implies: the card's own when the editor offers it, else
 * the game's first regional dex that lists the species (never a source group
 * such as a raid or a distribution, which the hunt does not imply).
 */
function subDexOf(version: string, regionKey: string | undefined, pokemonId: number): string {
  const dexes = getDataLookups().dexSpecies as DexMembership;
  const offered = versionSubDexes(cardVersion(version), dexes);
  if (regionKey && offered.some((d) => d.key === regionKey)) return regionKey;
  return offered.find((d) => !d.isGroup && subDexSpecies(d.key, dexes).has(pokemonId))?.key ?? '';
}

function draftContext(s: DialogState, card: CounterCard): DraftContext {
  const works = worksWithIds(s.version);
  const defaultSaveIds: Record<string, string> = {};
  for (const work of works) {
    const id = defaultSaveId(work);
    if (id) defaultSaveIds[work] = id;
  }
  return { version: s.version, mode: s.mode, pokemonId: s.pokemonId, worksWithIds: works, subDex: subDexOf(s.version, card.regionKey, s.pokemonId), defaultSaveIds };
}

/** Writes the card's record fields after edit cards were made for some slots. */
function afterCreated(s: DialogState, made: { slot: RecordSlot; cardId: string }[]): boolean {
  const key = counterKey(s.version, s.mode, s.target);
  const card = counterState.counterCards[key];
  if (!card) return false;
  const next = recordedCard(card, made, s.recording, counterNow());
  const ok = saveCounterCards({ ...counterState.counterCards, [key]: next });
  redrawCard(s.version, s.mode, s.target);
  if (ok && s.recording && next.goal?.recorded) emitCounterRecorded({ version: s.version, mode: s.mode, target: s.target });
  return ok;
}

function submit(): void {
  if (!state) return;
  const s = state;
  const key = counterKey(s.version, s.mode, s.target);
  const card = counterState.counterCards[key];
  const chosen = s.slots.filter((slot) => s.selected.has(slot.key) && !s.made.has(slot.key));
  if (!card || !chosen.length) return;
  const ctx = draftContext(s, card);
  if (chosen.length === 1) {
    const slot = chosen[0];
    closeRecordDialog();
    openCardEditor({
      versionKey: s.version,
      counterSource: key,
      draft: recordDraft(card, slot, ctx),
      onAdded: (ids) => {
        if (ids[0]) afterCreated(s, [{ slot, cardId: ids[0] }]);
      },
    });
    return;
  }
  const result = createCardsFromCounterHunt(chosen.map((slot) => recordDraft(card, slot, ctx)), s.version, key);
  if (!result.ok) {
    showToast(result.error, 'danger');
    return;
  }
  closeRecordDialog();
  afterCreated(s, chosen.map((slot, i) => ({ slot, cardId: result.ids[i] })).filter((m) => !!m.cardId));
  const incomplete = result.ids.filter((id) => cardIsIncomplete(cardById(id))).length;
  showToast(batchAddedToast(result.ids.length, incomplete), 'success', incomplete ? { actions: [{ label: '去补齐', run: () => switchView('custom') }] } : undefined);
}

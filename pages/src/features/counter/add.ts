// Adding a counter card from any other page (Pokédex, guides, tools), and the
// "＋计数卡" buttons those pages place.

import { switchView } from '../../app/views';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { showToast } from '../../shared/ui/toast';
import { counterModeAllowsAlpha, counterPanel, counterPanelMode } from './catalog';
import { counterKey } from './key';
import {
  counterHooks,
  counterState,
  counterTemplate,
  createCounterCard,
  counterNow,
  nextCounterSlotSeq,
  rememberRecentCounterCard,
  saveCounterBoard,
} from './store';
import type { CounterCard, CounterCardsMap, CounterExtraSlot } from './types';

export interface AddCounterCardRequest {
  version: string;
  mode: string;
  pokemonId: number;
  regionKey?: string;
  formIndex?: number;
  goalMark?: string;
  alpha?: boolean;
}

export interface AddCounterPlan {
  cards: CounterCardsMap;
  slots: CounterExtraSlot[];
  target: number;
  isNew: boolean;
  markAdded: boolean;
}

function sameRegion(a: string | undefined, b: string | undefined): boolean {
  return !a || !b || a === b;
}

/**
 * Works out, on copies, which slot holds the requested hunt: a slot of the
 * same species with the same place (and form, when one is given), else the
 * first blank slot of the mode, else a new slot at the front.
 */
export function planAddCounterCard(
  cards: CounterCardsMap,
  slots: readonly CounterExtraSlot[],
  request: AddCounterCardRequest,
  allocate: () => number,
  templateLabels: readonly string[],
  now: number,
): AddCounterPlan {
  const { version, mode, pokemonId } = request;
  const nextCards: CounterCardsMap = { ...cards };
  let nextSlots = slots.slice();
  const wantsForm = typeof request.formIndex === 'number' && request.formIndex >= 0;
  const match = nextSlots.find((slot) => {
    if (slot.version !== version || slot.mode !== mode || slot.pokemonId !== pokemonId) return false;
    const card = cards[counterKey(version, mode, -slot.slotSeq)];
    if (!sameRegion(card?.regionKey, request.regionKey)) return false;
    return !wantsForm || (card?.formIndex ?? 0) === request.formIndex;
  });
  let slot: CounterExtraSlot;
  let isNew = false;
  if (match) {
    slot = match;
  } else {
    isNew = true;
    const blankIndex = nextSlots.findIndex((s) => s.version === version && s.mode === mode && s.pokemonId === null);
    if (blankIndex >= 0) {
      slot = { ...nextSlots[blankIndex], pokemonId };
      nextSlots[blankIndex] = slot;
    } else {
      slot = { slotSeq: allocate(), version, mode, pokemonId };
      nextSlots = [slot, ...nextSlots];
    }
  }
  const key = counterKey(version, mode, -slot.slotSeq);
  const base = nextCards[key];
  const card: CounterCard = base && Array.isArray(base.rows)
    ? structuredCloneCard(base)
    : createCounterCard(version, mode, templateLabels, now);
  if (isNew) {
    if (request.regionKey) card.regionKey = request.regionKey;
    const form = Math.max(0, Math.floor(Number(request.formIndex) || 0));
    if (form > 0) card.formIndex = form;
    else delete card.formIndex;
    if (request.alpha && counterModeAllowsAlpha(version, mode)) card.alpha = true;
  }
  let markAdded = false;
  if (request.goalMark) {
    const goal = card.goal ?? { text: '', done: false };
    const counts = { ...(goal.markCounts ?? {}) };
    if (!(request.goalMark in counts)) {
      counts[request.goalMark] = 1;
      markAdded = true;
    }
    card.goal = { ...goal, markCounts: counts };
  }
  nextCards[key] = card;
  return { cards: nextCards, slots: nextSlots, target: -slot.slotSeq, isNew, markAdded };
}

function structuredCloneCard(card: CounterCard): CounterCard {
  return JSON.parse(JSON.stringify(card)) as CounterCard;
}

export const COUNTER_ADD_PREPARE_FAILED = '添加失败：无法安全准备计数卡，请检查存档后重试';

export function addCounterCardFor(request: AddCounterCardRequest): boolean {
  const { version, mode } = request;
  const modeDef = counterPanelMode(mode, version);
  if (!modeDef || modeDef.retired) return false;
  let plan: AddCounterPlan;
  try {
    plan = planAddCounterCard(
      counterState.counterCards,
      counterState.counterExtraSlots,
      request,
      () => nextCounterSlotSeq(version, mode),
      counterTemplate(version, mode),
      counterNow(),
    );
  } catch (error) {
    console.warn('[counter] 无法准备计数卡', error);
    showToast(COUNTER_ADD_PREPARE_FAILED, 'danger');
    return false;
  }
  if (!saveCounterBoard(plan.cards, plan.slots)) return false;
  counterState.counterVersion = version;
  counterState.counterMode = mode;
  switchView('counter');
  counterHooks().openCard(version, mode, plan.target);
  if (plan.isNew) {
    rememberRecentCounterCard(version, mode, plan.target);
    showToast('计数卡已添加');
  } else if (plan.markAdded) {
    showToast(`计数页里已经有这张计数卡，已把「${request.goalMark}」加进目标证章`, 'info');
  } else {
    showToast('计数页里已经有这张计数卡', 'info');
  }
  return true;
}

// ---- the add buttons other pages place ----

export interface CounterAddButtonOptions {
  version: string;
  mode: string;
  pokemonId: number;
  speciesName: string;
  regionKey?: string;
  formIndex?: number;
  goalMark?: string;
  small?: boolean;
}

export function counterAddButtonHtml(options: CounterAddButtonOptions): string {
  const name = options.speciesName || `#${options.pokemonId}`;
  const attrs = [
    ['data-counter-add-version', options.version],
    ['data-counter-add-mode', options.mode],
    ['data-counter-add-pokemon', String(options.pokemonId)],
    ['data-counter-add-region', options.regionKey ?? ''],
    ['data-counter-add-form', options.formIndex === undefined ? '' : String(options.formIndex)],
    ['data-counter-add-mark', options.goalMark ?? ''],
    ['title', `把${name}加到计数卡`],
    ['aria-label', `${name}加计数卡`],
  ]
    .map(([attr, value]) => `${attr}="${escapeAttr(value)}"`)
    .join(' ');
  return `<button type="button" class="ns-px-btn ns-counter-add" ${attrs}>${escapeHtml(options.small ? '＋' : '＋计数卡')}</button>`;
}

export const SV_OUTBREAK_GROUP = 'grp_sv_dalianghuodong';

/** The Scarlet/Violet cooking button files a species of the outbreak list under that group. */
export function svCookingAddButtonHtml(
  pokemonId: number,
  speciesName: string,
  inOutbreakList: boolean,
  options: { goalMark?: string; small?: boolean } = {},
): string {
  return counterAddButtonHtml({
    version: 'sv',
    mode: 'cooking',
    pokemonId,
    speciesName,
    regionKey: inOutbreakList ? SV_OUTBREAK_GROUP : undefined,
    goalMark: options.goalMark,
    small: options.small,
  });
}

const SPECIES_MAX = 1025;

/** Reads and checks a button's request; null when any part is not a valid hunt. */
export function counterAddRequestFromDataset(data: DOMStringMap): AddCounterCardRequest | null {
  const version = data.counterAddVersion ?? '';
  const mode = data.counterAddMode ?? '';
  if (!counterPanel(version)) return null;
  const modeDef = counterPanelMode(mode, version);
  if (!modeDef || modeDef.retired) return null;
  const pokemonText = data.counterAddPokemon ?? '';
  if (!/^\d{1,4}$/.test(pokemonText)) return null;
  const pokemonId = Number(pokemonText);
  if (pokemonId < 1 || pokemonId > SPECIES_MAX) return null;
  const request: AddCounterCardRequest = { version, mode, pokemonId };
  const region = data.counterAddRegion ?? '';
  if (region) request.regionKey = region.slice(0, 120);
  const form = data.counterAddForm ?? '';
  if (form) {
    if (!/^\d{1,3}$/.test(form)) return null;
    request.formIndex = Number(form);
  }
  const mark = data.counterAddMark ?? '';
  if (mark) request.goalMark = mark.slice(0, 40);
  return request;
}

export function handleCounterAddClick(event: Event): void {
  const target = event.target as Element | null;
  const button = target?.closest?.('.ns-counter-add') as HTMLElement | null;
  if (!button) return;
  event.preventDefault();
  event.stopPropagation();
  const request = counterAddRequestFromDataset(button.dataset);
  if (!request) {
    showToast('添加失败：这张计数卡的信息不完整', 'danger');
    return;
  }
  addCounterCardFor(request);
}

const boundContainers = new WeakSet<EventTarget>();

export function bindCounterAddButtons(container: EventTarget): void {
  if (boundContainers.has(container)) return;
  boundContainers.add(container);
  container.addEventListener('click', handleCounterAddClick, true);
}

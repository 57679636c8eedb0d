// Picking a partner from the edit view: a bar names the slot, the next click on
// an edit card (or on a card of an opened stack) puts it there; Escape,
// "取消" or leaving the edit view ends picking.

import { VIEW_CHANGED_EVENT, activeView, closeDetailDrawer, switchView } from '../../app/views';
import { cardDisplayName } from '../../shared/rules';
import { escapeHtml } from '../../shared/ui/escape';
import { showToast } from '../../shared/ui/toast';
import { cardById, cardIsIncomplete } from '../custom-cards/store';
import { readTeam, setPartner } from './home-store';

interface Picking {
  slot: number;
  replacing: string;
}

let picking: Picking | null = null;
let bound = false;

export const INCOMPLETE_PARTNER_TEXT = '这张卡信息还不完整，补全后才能加入展示';

export function isPickingPartner(): boolean {
  return !!picking;
}

function bar(): HTMLElement | null {
  return document.getElementById('partnerPickBar');
}

function showBar(p: Picking): void {
  const section = document.getElementById('customContent');
  if (!section) return;
  let el = bar();
  if (!el) {
    el = document.createElement('div');
    el.id = 'partnerPickBar';
    el.className = 'partner-pick-bar';
    el.setAttribute('role', 'status');
    const titlebar = section.querySelector('.view-titlebar');
    if (titlebar) titlebar.after(el);
    else section.prepend(el);
  }
  const old = p.replacing ? cardById(p.replacing) : null;
  const text = old ? `点一张编辑卡，替换伙伴队伍第 ${p.slot + 1} 格的「${cardDisplayName(old)}」` : `点一张编辑卡，放进伙伴队伍第 ${p.slot + 1} 格`;
  el.innerHTML = `<strong>${escapeHtml(text)}</strong><span>叠起来的卡先点开再选 · Esc 取消</span><button type="button" class="ns-px-btn" data-partner-pick-cancel>取消</button>`;
  el.hidden = false;
}

export function endPicking(): void {
  picking = null;
  bar()?.remove();
}

/** Starts picking for a slot (0–5): the edit view opens with the bar. */
export function startPicking(slot: number): void {
  bindOnce();
  const team = readTeam();
  picking = { slot, replacing: team[slot] ?? '' };
  switchView('custom');
  showBar(picking);
}

function pickedCardId(target: HTMLElement): string | null {
  const stackItem = target.closest<HTMLElement>('#detailContent [data-stack-card]');
  if (stackItem) return stackItem.dataset.stackCard ?? null;
  const card = target.closest<HTMLElement>('#customContent .custom-item-card[data-card-id]');
  if (!card || card.dataset.stack || card.dataset.placeholderSpecies) return null;
  return card.dataset.cardId ?? null;
}

function place(id: string): void {
  const p = picking;
  const card = cardById(id);
  if (!p || !card) return;
  if (cardIsIncomplete(card)) {
    showToast(INCOMPLETE_PARTNER_TEXT, 'info');
    return;
  }
  const old = p.replacing && p.replacing !== id ? cardById(p.replacing) : null;
  if (!setPartner(p.slot, id)) return;
  endPicking();
  closeDetailDrawer();
  showToast(old ? `已把「${cardDisplayName(old)}」换成「${cardDisplayName(card)}」` : `「${cardDisplayName(card)}」已放进伙伴队伍第 ${p.slot + 1} 格`, 'success');
  switchView('home');
}

function bindOnce(): void {
  if (bound) return;
  bound = true;
  document.addEventListener('click', (event) => {
    if (!picking) return;
    const target = event.target as HTMLElement;
    if (target.closest('[data-partner-pick-cancel]')) {
      endPicking();
      return;
    }
    const id = pickedCardId(target);
    if (!id) return;
    event.preventDefault();
    event.stopPropagation();
    place(id);
  }, true);
  document.addEventListener('keydown', (event) => {
    if (!picking || event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    endPicking();
  }, true);
  document.addEventListener(VIEW_CHANGED_EVENT, () => {
    if (picking && activeView() !== 'custom') endPicking();
  });
}

// Adding an edit card to the partner team from its card menu ("加入展示" /
// "移出展示"), with the replace menu of a full team, and the main version's
// entries on game cards.

import type { CardMenuEntry } from '../../app/card-menu';
import { cardDisplayName } from '../../shared/rules';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { showToast } from '../../shared/ui/toast';
import { cardById, cardIsIncomplete } from '../custom-cards/store';
import { addPartner, chosenMainWork, readTeam, removePartner, setMainWork, setPartner } from './home-store';
import { INCOMPLETE_PARTNER_TEXT } from './partner-pick';
import { TEAM_SIZE } from './team';

function menuElement(): HTMLElement {
  let el = document.getElementById('partnerReplaceMenu');
  if (!el) {
    el = document.createElement('div');
    el.id = 'partnerReplaceMenu';
    el.className = 'modal partner-replace-modal';
    el.hidden = true;
    el.setAttribute('role', 'dialog');
    el.setAttribute('aria-modal', 'true');
    document.body.appendChild(el);
  }
  return el;
}

function closeReplaceMenu(): void {
  const el = document.getElementById('partnerReplaceMenu');
  if (el) {
    el.hidden = true;
    el.innerHTML = '';
  }
}

/** "队伍已满：用「{name}」替换哪一只？" with the six slots; choosing one replaces exactly that slot. */
export function openReplaceMenu(id: string): void {
  const card = cardById(id);
  if (!card) return;
  const el = menuElement();
  const team = readTeam();
  const slots = Array.from({ length: TEAM_SIZE }, (_, i) => {
    const old = team[i] ? cardById(team[i]) : null;
    return `<button type="button" class="partner-replace-slot" data-replace-slot="${i}">第 ${i + 1} 格 · ${escapeHtml(old ? cardDisplayName(old) : '空')}</button>`;
  }).join('');
  el.innerHTML = `<div class="modal-card partner-replace-card"><header class="modal-head"><h2 class="modal-title">${escapeHtml(`队伍已满：用「${cardDisplayName(card)}」替换哪一只？`)}</h2></header>
    <div class="partner-replace-slots" data-replace-for="${escapeAttr(id)}">${slots}</div>
    <footer class="partner-replace-foot"><button type="button" class="ns-px-btn" data-replace-cancel>取消</button></footer></div>`;
  el.hidden = false;
  el.onclick = (event) => {
    const target = event.target as HTMLElement;
    if (target === el || target.closest('[data-replace-cancel]')) return closeReplaceMenu();
    const slot = target.closest<HTMLElement>('[data-replace-slot]');
    if (!slot) return;
    const index = Number(slot.dataset.replaceSlot);
    const old = readTeam()[index] ? cardById(readTeam()[index]) : null;
    closeReplaceMenu();
    if (!setPartner(index, id)) return;
    showToast(old ? `已把「${cardDisplayName(old)}」换成「${cardDisplayName(card)}」` : `「${cardDisplayName(card)}」已放进伙伴队伍第 ${index + 1} 格`, 'success');
  };
  el.onkeydown = (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeReplaceMenu();
    }
  };
  el.querySelector<HTMLElement>('[data-replace-slot]')?.focus();
}

/** Adds a card with the toasts of each outcome; a full team opens the replace menu. */
export function addPartnerWithToast(id: string): void {
  const result = addPartner(id);
  switch (result) {
    case 'ok': return showToast('已加入首页训练家卡的伙伴队伍', 'success');
    case 'dup': return showToast('已经在伙伴队伍里了', 'info');
    case 'incomplete': return showToast(INCOMPLETE_PARTNER_TEXT, 'info');
    case 'full': return openReplaceMenu(id);
    default:
  }
}

/** "加入展示" / "移出展示" on complete edit cards. */
export function partnerMenuEntries(element: HTMLElement): CardMenuEntry[] {
  if (!element.classList.contains('custom-item-card') || element.dataset.placeholderSpecies) return [];
  const id = element.dataset.cardId ?? '';
  const card = id ? cardById(id) : null;
  if (!card || cardIsIncomplete(card)) return [];
  if (readTeam().includes(id)) {
    return [{ label: '移出展示', order: 20, run: () => { if (removePartner(id)) showToast('已从伙伴队伍移出', 'info'); } }];
  }
  return [{ label: '加入展示', order: 20, run: () => addPartnerWithToast(id) }];
}

/** "添加到主力版本" / "取消自定义主力版本" on game cards. */
export function mainWorkMenuEntries(element: HTMLElement): CardMenuEntry[] {
  if (!element.classList.contains('home-game-card')) return [];
  const title = element.dataset.gameTitle ?? '';
  if (!title) return [];
  if (chosenMainWork() === title) {
    return [{ label: '取消自定义主力版本', order: 40, run: () => { if (setMainWork('')) showToast('已取消自定义主力版本', 'info'); } }];
  }
  return [{ label: '添加到主力版本', order: 40, run: () => { if (setMainWork(title)) showToast(`已把「${title}」设为主力版本`, 'success'); } }];
}

// The card detail and the stack panel, both in the detail drawer. The detail
// shows every field of a card with its pictures, steps through a stack's
// cards, and offers edit, favourite and delete; the stack panel lists a
// group's cards, reorders them by drag or "设为封面" (groupOrder) and opens
// each. Closing the detail of a stacked card returns to its stack panel.

import {
  ALPHA_MARK, GAME_GO, OUTBREAK_GROUP, SIZE_MARKS, cardDisplayName, formIndexOfIconKey, gameColor, saveGameOf, splitMarks,
  type EditCard,
} from '../../../shared/rules';
import { escapeAttr, escapeHtml, escapeHtmlLines, titleCaseSlug } from '../../../shared/ui/escape';
import { showToast } from '../../../shared/ui/toast';
import { openDetailDrawer } from '../../../app/drawer';
import { activeView, closeDetailDrawer, onDrawerClose } from '../../../app/views';
import { deleteCardWithConfirm } from '../actions';
import { cardData, ballOfKey } from '../card-data';
import { ensureEvents } from '../data-bridge';
import { openCardEditor } from '../editor-lazy';
import { listSaves } from '../game-saves';
import { CARDS_WRITE_FAILED, allCards, cardById, setGroupOrder } from '../store';
import { reorderGroup } from './compute';
import { cardFacts, favoriteCardIds } from './context';
import { cardFormLabel, faceImage, genderSign, imgTag, markImage, numberLabel, shinyIcon, speciesImgTag } from './face';
import { binderState, lastBinderResult } from './view';
import { isRegionalSubDex } from './subdex';

type Panel = { kind: 'detail'; id: string; stack: string } | { kind: 'stack'; identity: string };

let open: Panel | null = null;
let closeBound = false;

function regionalDex(): string {
  const s = binderState();
  return isRegionalSubDex(s.version, s.subDex) ? s.subDex : '';
}

/** The listed cards of a stack, in stack order, from the last render. */
export function stackCardsOf(identity: string): EditCard[] {
  const result = lastBinderResult();
  const item = result?.items.find((i) => (i.kind === 'stack' || i.kind === 'card') && i.facts.identity === identity);
  if (item?.kind === 'stack') return item.cards;
  if (item?.kind === 'card') return [item.card];
  return allCards().filter((c) => cardFacts(c).identity === identity);
}

function row(label: string, value: string): string {
  return `<div class="cc-detail-row"><dt>${escapeHtml(label)}</dt><dd>${value}</dd></div>`;
}

function markList(names: readonly string[]): string {
  if (!names.length) return '无';
  return names.map((n) => {
    const picture = markImage(n);
    return `<span class="cc-detail-mark">${picture ? imgTag(picture, n, 'cc-detail-mark-icon') : ''}${escapeHtml(n)}</span>`;
  }).join('');
}

function distributionTitle(card: EditCard): string {
  const event = cardData().events.find((e) => String(e.id) === card.eventId);
  return event?.title || event?.species || `配信 #${card.eventId}`;
}

function outbreakText(card: EditCard): string {
  if (card.outbreakActivity) return card.outbreakActivity;
  const names = [...new Set(cardData().outbreaks.filter((o) => o.pokemon_id === card.pokemonId).map((o) => o.activity_name))];
  return names.length ? names.join('、') : '是';
}

function trainerText(card: EditCard): string {
  if (!card.gameId) return '无';
  const save = listSaves(saveGameOf(card.work)).find((s) => s.id === card.gameId);
  return `#${escapeHtml(card.gameId)}${save?.label ? ` ${escapeHtml(save.label)}` : ''}`;
}

export function detailHtml(card: EditCard, stack: readonly EditCard[]): string {
  const facts = cardFacts(card);
  const name = cardDisplayName(card);
  const favorite = favoriteCardIds().has(card.id);
  const ball = ballOfKey(card.ballKey);
  const innate = splitMarks(card.innateMark);
  const index = stack.findIndex((c) => c.id === card.id);
  const nav = stack.length > 1
    ? `<div class="cc-detail-nav"><button type="button" class="cc-btn" data-detail-action="prev" aria-label="上一张">‹</button><span>${index + 1} / ${stack.length}</span><button type="button" class="cc-btn" data-detail-action="next" aria-label="下一张">›</button></div>`
    : '';
  const rows = [
    row('宝可梦', `${escapeHtml(card.nameZh ? name : '—')} / ${escapeHtml(card.nameEn ? titleCaseSlug(card.nameEn) : '—')}`),
    row('来源作品', card.work ? `<span class="cc-detail-game" style="--tag-color:${escapeAttr(gameColor(card.work))}">${escapeHtml(card.work)}</span>` : '无'),
    row(card.work === GAME_GO ? 'HOME ID' : '训练家 ID', trainerText(card)),
    row('性别', card.gender ? `${escapeHtml(card.gender)} ${genderSign(card.gender)}` : '无'),
    row('是否闪光', card.shiny === 'shiny' ? `${shinyIcon(card.work)}闪光` : '无'),
    row('球种', ball ? `${imgTag(ball.local_image, ball.display_name || ball.name_zh || '', 'cc-detail-ball')}${escapeHtml(ball.display_name || ball.name_zh || '')}` : '无'),
    row('精灵形态', escapeHtml(cardFormLabel(card) || '默认')),
    row('获得时间', card.obtainedDateMode === 'none' || !card.obtainedDate ? '无' : escapeHtml(card.obtainedDate)),
  ];
  if (card.eventId) rows.push(row('配信', escapeHtml(distributionTitle(card))));
  if (card.regionalPokedex === OUTBREAK_GROUP) rows.push(row('大量活动', escapeHtml(outbreakText(card))));
  rows.push(row('体型证', markList((SIZE_MARKS as readonly string[]).filter((m) => m === card.sizeMark))));
  rows.push(row('先天证章', markList(innate)));
  if (innate.includes(ALPHA_MARK)) rows.push(row('头目等级', card.alphaLevel ? escapeHtml(card.alphaLevel) : '无'));
  const ribbons = card.ribbons.length
    ? `<div class="cc-detail-chips">${card.ribbons.map((r) => {
      const picture = markImage(r);
      return `<span class="cc-detail-chip">${picture ? imgTag(picture, r, 'cc-detail-mark-icon') : ''}${escapeHtml(r)}</span>`;
    }).join('')}</div>`
    : '<p>无</p>';
  const missing = facts.incomplete ? `<p class="cc-missing">信息没补齐（缺 ${escapeHtml(facts.missing.join(' / '))}），不计入收集和统计</p>` : '';
  return `<article class="cc-detail" data-detail-id="${escapeAttr(card.id)}" style="--game-color:${escapeAttr(gameColor(card.work))}">
    <header class="cc-detail-head">
      <button type="button" class="cc-face-btn cc-fav${favorite ? ' is-favorite' : ''}" data-favorite-scope="custom" data-favorite-key="${escapeAttr(card.id)}" aria-pressed="${favorite}" aria-label="喜欢" title="喜欢">♥</button>
      ${speciesImgTag(faceImage(card, 'default'), card.pokemonId, name, 'cc-detail-image', '2x', formIndexOfIconKey(card.iconKey))}
      <div><span class="cc-no">${escapeHtml(numberLabel(card.pokemonId, regionalDex()))}</span><h3 class="custom-item-name">${escapeHtml(name)}</h3><p class="cc-detail-label">${escapeHtml(card.iconLabel)}</p></div>
      ${nav}
    </header>
    ${missing}
    <div class="cc-detail-actions"><button type="button" class="cc-btn" data-detail-action="edit">编辑</button><button type="button" class="cc-btn is-danger" data-detail-action="delete">删除</button></div>
    <section><h4>自定义信息</h4><dl class="cc-detail-list">${rows.join('')}</dl></section>
    <section><h4>拥有奖章</h4>${ribbons}</section>
    ${card.note ? `<section><h4>备注</h4><p class="cc-detail-note">${escapeHtmlLines(card.note)}</p></section>` : ''}
  </article>`;
}

function bindClose(): void {
  if (closeBound) return;
  closeBound = true;
  onDrawerClose(() => {
    const was = open;
    open = null;
    // The detail of a stacked card closes back to its stack, unless the view was left.
    if (was?.kind === 'detail' && was.stack && activeView() === 'custom' && !document.querySelector('#detailContent .custom-editor')) {
      queueMicrotask(() => openStackPanel(was.stack));
    }
  });
}

function draw(panel: Panel): void {
  bindClose();
  const drawer = document.getElementById('detailDrawer');
  if (panel.kind === 'detail') {
    const card = cardById(panel.id);
    if (!card) {
      if (open) closeDetailDrawer();
      return;
    }
    const stack = panel.stack ? stackCardsOf(panel.stack) : [];
    drawer?.classList.remove('custom-group-drawer');
    const body = openDetailDrawer(detailHtml(card, stack));
    if (body) bindBody(body);
  } else {
    const cards = stackCardsOf(panel.identity);
    if (!cards.length) {
      if (open) closeDetailDrawer();
      return;
    }
    const body = openDetailDrawer(stackPanelHtml(cards), 'custom-group-drawer');
    if (body) bindBody(body);
  }
  open = panel;
}

/** Opens a card's detail; from a stack, "‹" and "›" step through its listed cards. */
export function openCardDetail(id: string, options: { stack?: string } = {}): void {
  if (!cardById(id)) {
    showToast('没有找到这张编辑卡', 'danger');
    return;
  }
  draw({ kind: 'detail', id, stack: options.stack ?? '' });
  if (cardById(id)?.eventId && !cardData().events.length) void ensureEvents().then(() => refreshOpenPanel());
}

export function stackPanelHtml(cards: readonly EditCard[]): string {
  const items = cards.map((card, i) => {
    const facts = cardFacts(card);
    const line = [card.work || '未选作品', card.shiny === 'shiny' ? '闪光' : '', card.gender, card.obtainedDate ? `获得 ${card.obtainedDate}` : ''].filter(Boolean).join(' · ');
    return `<li class="cc-stack-item${facts.incomplete ? ' is-incomplete' : ''}" draggable="true" data-stack-card="${escapeAttr(card.id)}">
      <button type="button" class="cc-stack-open" data-stack-action="open">${speciesImgTag(faceImage(card, 'default'), card.pokemonId, cardDisplayName(card), 'cc-stack-image', '1x', formIndexOfIconKey(card.iconKey))}
      <span><strong>${escapeHtml(cardDisplayName(card))}</strong><small>${escapeHtml(line)}</small>${card.note ? `<small class="cc-note">${escapeHtml(card.note)}</small>` : ''}</span></button>
      ${i === 0 ? '<span class="cc-cover-mark">当前封面</span>' : '<button type="button" class="cc-btn" data-stack-action="cover">设为封面</button>'}</li>`;
  }).join('');
  return `<section class="cc-stack-panel"><span class="cc-eyebrow">MY CARDS · STACK</span><h3>${escapeHtml(cardDisplayName(cards[0]))} ×${cards.length}</h3>
    <h4>已添加的卡片</h4><p class="cc-hint">拖动卡片 · 或点下方「设为封面」</p><ol class="cc-stack-list">${items}</ol></section>`;
}

/** Opens the stack panel of an identity's listed cards. */
export function openStackPanel(identity: string): void {
  draw({ kind: 'stack', identity });
}

/** Redraws an open detail or stack panel after the data changed. */
export function refreshOpenPanel(): void {
  if (!open || !document.getElementById('detailDrawer')?.classList.contains('open')) return;
  const content = document.getElementById('detailContent');
  if (!content?.querySelector('.cc-detail, .cc-stack-panel')) return;
  draw(open);
}

function moveInStack(movingId: string, beforeId: string | null): void {
  const list = reorderGroup(allCards(), (c) => cardFacts(c).identity, movingId, beforeId);
  if (!list.length) return;
  const outcome = setGroupOrder(list.map((c) => c.id));
  if (!outcome.ok) showToast(outcome.error || CARDS_WRITE_FAILED, 'danger');
}

let dragId = '';

function bindBody(body: HTMLElement): void {
  body.onclick = (event) => {
    const target = event.target as HTMLElement;
    const panel = open;
    const detailAction = target.closest<HTMLElement>('[data-detail-action]')?.dataset.detailAction;
    if (detailAction && panel?.kind === 'detail') {
      const card = cardById(panel.id);
      if (!card) return;
      if (detailAction === 'edit') {
        open = null;
        openCardEditor({ editingId: card.id, versionKey: binderState().version });
      } else if (detailAction === 'delete') {
        void deleteCardWithConfirm(card.id).then((deleted) => {
          if (deleted && open?.kind === 'detail' && open.id === card.id) {
            const stack = open.stack;
            open = null;
            closeDetailDrawer();
            if (stack) openStackPanel(stack);
          }
        });
      } else if (detailAction === 'prev' || detailAction === 'next') {
        const stack = stackCardsOf(panel.stack);
        const i = stack.findIndex((c) => c.id === card.id);
        const next = stack[(i + (detailAction === 'next' ? 1 : -1) + stack.length) % stack.length];
        if (next) draw({ kind: 'detail', id: next.id, stack: panel.stack });
      }
      return;
    }
    const stackAction = target.closest<HTMLElement>('[data-stack-action]');
    const item = target.closest<HTMLElement>('[data-stack-card]');
    if (!stackAction || !item || panel?.kind !== 'stack') return;
    const id = item.dataset.stackCard ?? '';
    if (stackAction.dataset.stackAction === 'cover') moveInStack(id, null);
    else openCardDetail(id, { stack: panel.identity });
  };
  body.ondragstart = (event) => {
    const item = (event.target as HTMLElement).closest<HTMLElement>('[data-stack-card]');
    dragId = item?.dataset.stackCard ?? '';
    if (dragId) event.dataTransfer?.setData('text/plain', dragId);
  };
  body.ondragover = (event) => {
    if (dragId) event.preventDefault();
  };
  body.ondrop = (event) => {
    const item = (event.target as HTMLElement).closest<HTMLElement>('[data-stack-card]');
    const moving = dragId;
    dragId = '';
    if (!item || !moving || item.dataset.stackCard === moving) return;
    event.preventDefault();
    moveInStack(moving, item.dataset.stackCard ?? null);
  };
}

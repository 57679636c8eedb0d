// The card face: markup of one card or stack. Every stored text (names,
// notes, labels) is escaped; the face carries only data attributes that the
// board's one click handler reads.

import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import {
  counterMiniGameLabel,
  counterModeAllowsAlpha,
  counterModeLabel,
  counterModeLocksCount,
  formatCounterCardCount,
  isNoteRow,
  type CounterCard,
  type CounterCountRow,
} from '../counter';
import { countButtonsState } from './counting';
import { recordButtonText } from './completion';
import type { CounterDescriptor } from './descriptors';
import { goalDurationText, slotLabel } from './format';
import { restoreTitle } from './reset';

export interface FaceContext {
  name: string;
  speciesName: string;
  image: string;
  formName: string;
  regionName: string;
  /** The species' number in the chosen regional dex (the card's own, else the board's sub-dex filter), null without one. */
  regionalNumber: number | null;
  /** The name of that dex. */
  regionalDexName: string;
  stackSize: number;
  readOnly: boolean;
  showBall: boolean;
  recentlyReset: boolean;
  fadeDone: boolean;
}

function countRows(card: CounterCard | undefined): CounterCountRow[] {
  return (card?.rows ?? []).filter((r): r is CounterCountRow => !isNoteRow(r));
}

function rowHtml(d: CounterDescriptor, row: CounterCountRow, ctx: FaceContext): string {
  const locked = counterModeLocksCount(d.version, d.mode) && row.id === 'count';
  const state = countButtonsState(row, { readOnly: ctx.readOnly, locked });
  const count = `<span class="cf-count${state.long ? ' is-long' : ''}" data-count-for="${escapeAttr(row.id)}">${formatCounterCardCount(row.count)}</span>`;
  if (locked || d.pokemonId === null) {
    return `<div class="cf-row"><span class="cf-row-label">${escapeHtml(row.label)}</span>${count}</div>`;
  }
  return `<div class="cf-row">
    <span class="cf-row-label">${escapeHtml(row.label)}</span>
    <button type="button" class="cf-bump" data-face-bump="-1" data-row="${escapeAttr(row.id)}" aria-label="${escapeAttr(row.label)} 减少"${state.minusDisabled ? ' disabled' : ''}>−</button>
    ${count}
    <button type="button" class="cf-bump" data-face-bump="1" data-row="${escapeAttr(row.id)}" aria-label="${escapeAttr(row.label)} 增加"${state.plusDisabled ? ' disabled' : ''}>+</button>
  </div>`;
}

export function faceTooltip(d: CounterDescriptor, ctx: FaceContext): string {
  const lines: string[] = [];
  lines.push(ctx.name !== ctx.speciesName && ctx.speciesName ? `${ctx.name}（${ctx.speciesName}）` : ctx.name);
  lines.push(`${counterMiniGameLabel(d.version)} · ${counterModeLabel(d.mode, d.version)}`);
  if (d.pokemonId) lines.push(`${dexNumberText(d, ctx)}${ctx.formName ? ` · ${ctx.formName}` : ''}`);
  else lines.push('空白卡 · 展开面板选择精灵');
  const goal = d.card?.goal;
  const goalParts = [goal?.text ? `目标：${goal.text}` : '', goalDurationText(goal), goal?.done ? '已达成' : ''].filter(Boolean);
  if (goalParts.length) lines.push(goalParts.join(' · '));
  for (const row of countRows(d.card)) lines.push(`${row.label}：${row.count}`);
  if (ctx.stackSize > 1) lines.push(`共 ${ctx.stackSize} 张计数卡 · 点击查看`);
  return lines.join('\n');
}

const pad3 = (n: number) => String(n).padStart(3, '0');

/** "#{number}": the regional number when the card hunts in a regional dex (with the national one beside it in the tooltip). */
function dexNumberText(d: CounterDescriptor, ctx: FaceContext): string {
  if (!d.pokemonId) return '';
  if (ctx.regionalNumber === null) return `#${pad3(d.pokemonId)}`;
  return `${ctx.regionalDexName} #${pad3(ctx.regionalNumber)}（全国 #${pad3(d.pokemonId)}）`;
}

/** The face's element id: faces are found by id, never by scanning the grid. */
export function faceElementId(key: string): string {
  return `cf-${key}`;
}

export function cardFaceHtml(d: CounterDescriptor, ctx: FaceContext): string {
  const card = d.card;
  const goal = card?.goal;
  const done = !!goal?.done;
  const rows = countRows(card).slice(0, 2);
  const notes = (card?.rows ?? []).filter(isNoteRow).map((n) => n.text).filter(Boolean);
  const alpha = counterModeAllowsAlpha(d.version, d.mode) && d.pokemonId !== null;
  const time = goalDurationText(goal);
  const record = card ? recordButtonText(card) : { label: '记录', title: '' };
  const classes = ['counter-face', done ? 'is-done' : '', done && ctx.fadeDone ? 'is-faded' : '', ctx.stackSize > 1 ? 'is-stack' : '', d.pokemonId === null ? 'is-blank' : '']
    .filter(Boolean).join(' ');
  return `<article class="${classes}" id="${escapeAttr(faceElementId(d.key))}" data-counter-key="${escapeAttr(d.key)}" data-version="${escapeAttr(d.version)}" data-mode="${escapeAttr(d.mode)}" data-target="${d.target}" data-slot="${d.slotSeq}" data-tip="${escapeAttr(faceTooltip(d, ctx))}">
  <header class="cf-head">
    ${d.pinnedAt !== undefined ? '<span class="cf-pin-mark" aria-label="已置顶">📌</span>' : ''}
    <span class="cf-mode">${escapeHtml(counterModeLabel(d.mode, d.version))}${time ? ` · ${escapeHtml(time)}` : ''}</span>
    ${alpha ? `<button type="button" class="cf-alpha${card?.alpha ? ' is-on' : ''}" data-face-action="alpha" title="${card?.alpha ? '刷的是头目 · 点击取消' : '刷的不是头目 · 点击标成头目'}">头目</button>` : ''}
    ${ctx.showBall ? '<button type="button" class="cf-ball" data-face-action="ball" title="缩成悬浮球计数">◉</button>' : ''}
    ${ctx.stackSize > 1 ? `<button type="button" class="cf-stack" data-face-action="group">×${ctx.stackSize}</button>` : ''}
    <details class="cf-menu"><summary aria-label="更多">⋯</summary><button type="button" data-face-action="delete">删除计数卡</button></details>
  </header>
  <div class="cf-picture" data-face-action="picture">
    ${d.pokemonId === null ? '<span class="cf-blank">?</span>' : ctx.image ? `<img src="${escapeAttr(ctx.image)}" alt="" loading="lazy">` : '<span class="img-placeholder" aria-hidden="true"></span>'}
    ${ctx.formName ? `<span class="cf-form">${escapeHtml(ctx.formName)}</span>` : ''}
    ${d.pokemonId !== null ? `<button type="button" class="cf-goal${done ? ' is-done' : ''}" data-face-action="goal" title="${done ? '已达成 · 点击取消' : '未达成 · 点击打钩'}" aria-pressed="${done}">✓</button>` : ''}
    ${d.pokemonId !== null ? `<button type="button" class="cf-pin" data-face-action="pin" title="${ctx.stackSize > 1 ? '置顶 · 设为当前目标（这种宝可梦只置顶默认那张）' : '置顶 · 设为当前目标'}">置顶</button>` : ''}
    ${ctx.stackSize > 1 ? '<button type="button" class="cf-open-default" data-face-action="open">打开默认</button>' : ''}
  </div>
  <div class="cf-meta"><span class="cf-region">${escapeHtml(ctx.regionName)}</span><span class="cf-dex"${ctx.regionalNumber !== null ? ` title="${escapeAttr(dexNumberText(d, ctx))}"` : ''}>${d.pokemonId ? `#${pad3(ctx.regionalNumber ?? d.pokemonId)}` : slotLabel(d.slotSeq)}</span></div>
  ${notes.length ? `<span class="cf-notes" title="${escapeAttr(notes.join('\n'))}">备注</span>` : ''}
  <h3 class="cf-name" data-face-action="rename" title="双击改名">${escapeHtml(ctx.name)}</h3>
  <div class="cf-rows">${rows.length ? rows.map((r) => rowHtml(d, r, ctx)).join('') : '<p class="cf-empty">展开面板添加计数行</p>'}</div>
  ${ctx.recentlyReset ? '<p class="cf-reset-note">已重置 <button type="button" data-face-action="restore">恢复</button></p>' : ''}
  <footer class="cf-actions">
    ${done ? '' : `<button type="button" data-face-action="restore" title="${escapeAttr(card ? restoreTitle(card) : '暂无可恢复的计数')}"${card?.lastReset ? '' : ' disabled'}>恢复</button>`}
    ${done ? '' : '<button type="button" data-face-action="reset">重置</button>'}
    ${done && d.pokemonId !== null ? `<button type="button" data-face-action="record" title="${escapeAttr(record.title)}">${record.label}</button>` : ''}
    <button type="button" data-face-action="expand">展开</button>
  </footer>
</article>`;
}

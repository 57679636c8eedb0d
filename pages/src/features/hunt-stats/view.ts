// The hunt statistics page (the "hunt" tool): three figures, the luck chart,
// the newest hunts and the record picture dialog.

import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { isoDate } from '../../shared/dates';
import { showToast } from '../../shared/ui/toast';
import { COLLECTION_GOAL_HISTORY_STORAGE_KEY, readJson } from '../../shared/storage';
import { counterCardOdds } from '../shiny-odds/engine';
import { readSavedOdds } from '../shiny-odds/saved';
import { allCards, cardIsIncomplete } from '../custom-cards/store';
import { openCardEditor } from '../custom-cards/editor-lazy';
import { counterState } from '../counter';
import { counterHooks } from '../counter/store';
import { formatHuntDuration, formatMultiple, formatThousands } from '../counter-board/format';
import { counterCardImage, speciesNameZh } from '../counter-board/species';
import { CHART_HEIGHT, CHART_WIDTH, chartX, curvePath, dotPosition, xTicks, yGrid } from './chart';
import { PICTURE_FAILED, canvasBlob, copyPicture, downloadBlob, drawHuntPicture, pictureFileName } from './picture';
import {
  HUNT_EMPTY_TEXT, HUNT_LIST_MAX, huntDotTitle, huntList, huntListFootnote, luckOf, recentHuntEntries,
  type ArchivedGoalEntry, type Hunt, type HuntInputs,
} from './stats';

export function liveHuntInputs(): HuntInputs {
  return {
    editCards: allCards(),
    counterCards: counterState.counterCards,
    isIncomplete: (card) => cardIsIncomplete(card),
    speciesName: (id) => speciesNameZh(id),
    currentOdds: (version, mode, rowId) => counterCardOdds(version, mode, rowId, readSavedOdds()),
  };
}

/** Archived goals (the goals store owns them; read only to show them). */
function archivedGoals(): ArchivedGoalEntry[] {
  const raw = readJson<unknown>(COLLECTION_GOAL_HISTORY_STORAGE_KEY, []);
  if (!Array.isArray(raw)) return [];
  return raw.filter((g) => g && typeof g === 'object').map((g) => {
    const r = g as Record<string, unknown>;
    const at = typeof r.archivedAt === 'number' ? r.archivedAt : typeof r.achievedAt === 'number' ? r.achievedAt : null;
    return { name: typeof r.name === 'string' ? r.name : '目标', at };
  });
}

function chartSvg(hunts: readonly Hunt[]): string {
  const dots = hunts.map((h) => {
    const luck = luckOf(h);
    if (!luck) return '';
    const { cx, cy } = dotPosition(luck.multiple, luck.percentile);
    return `<circle class="hs-dot is-${luck.luckClass}" cx="${cx}" cy="${cy}" r="5"><title>${escapeHtml(huntDotTitle(h, luck))}</title></circle>`;
  }).join('');
  const grid = yGrid().map((g) => `<line class="hs-grid" x1="${chartX(0)}" x2="${chartX(4)}" y1="${g.y}" y2="${g.y}"/><text class="hs-axis" x="${chartX(0) - 6}" y="${g.y + 4}" text-anchor="end">${g.label}</text>`).join('');
  const ticks = xTicks().map((t) => `<text class="hs-axis" x="${t.x}" y="${CHART_HEIGHT - 12}" text-anchor="middle">${t.label}</text>`).join('');
  const one = chartX(1);
  return `<svg class="hs-chart" viewBox="0 0 ${CHART_WIDTH} ${CHART_HEIGHT}" width="${CHART_WIDTH}" height="${CHART_HEIGHT}" role="img" aria-label="运气">
    ${grid}${ticks}
    <path class="hs-curve" d="${curvePath()}" fill="none"/>
    <line class="hs-expect" x1="${one}" x2="${one}" y1="12" y2="${CHART_HEIGHT - 34}"/><text class="hs-axis" x="${one + 4}" y="24">期望次数</text>
    ${dots}
  </svg>`;
}

function dateText(at: number | null): string {
  return at === null ? '' : isoDate(new Date(at));
}

function huntTile(h: Hunt, index: number): string {
  const luck = luckOf(h);
  const parts = [h.source, dateText(h.at)];
  if (h.count > 0) parts.push(`${formatThousands(h.count)} 次`);
  if (h.durationMin > 0) parts.push(formatHuntDuration(h.durationMin));
  return `<li class="hs-tile" data-hunt="${index}">
    <button type="button" class="hs-open" data-hunt-open="${index}">
      <strong>${escapeHtml(h.name)}</strong>
      <span>${escapeHtml(parts.filter(Boolean).join(' · '))}</span>
      ${luck ? `<span class="hs-luck is-${luck.luckClass}">${escapeHtml(luck.text)} · 期望的 ${formatMultiple(luck.multiple)} 倍</span>` : ''}
    </button>
    ${h.kind === 'counter' && h.count > 0 ? `<button type="button" data-hunt-picture="${index}">战绩图</button>` : ''}
  </li>`;
}

function goalTile(g: ArchivedGoalEntry): string {
  return `<li class="hs-tile is-goal"><strong>${escapeHtml(g.name)}</strong><span>目标达成 · ${escapeHtml(dateText(g.at))}</span></li>`;
}

let shown: Hunt[] = [];

export function mountHuntStatistics(area: HTMLElement): void {
  const hunts = huntList(liveHuntInputs());
  const goals = archivedGoals();
  shown = hunts;
  const cards = hunts.filter((h) => h.kind === 'card').length;
  const counters = hunts.length - cards;
  const total = hunts.length + goals.length;
  const tiles = recentHuntEntries(hunts, goals, HUNT_LIST_MAX).map((e) => (e.kind === 'hunt' ? huntTile(e.hunt, e.index) : goalTile(e.goal))).join('');
  area.innerHTML = `<div class="hunt-stats">
    <div class="hs-figures">
      <div><span>编辑卡数量</span><strong>${formatThousands(cards)}</strong></div>
      <div><span>完成的计数卡</span><strong>${formatThousands(counters)}</strong></div>
      <div><span>完成的目标</span><strong>${formatThousands(goals.length)}</strong></div>
    </div>
    ${hunts.length || goals.length ? `<section><h3>运气</h3>${chartSvg(hunts)}</section>
    <section><h3>最近的狩猎</h3><ol class="hs-list">${tiles}</ol>
    <p class="hs-foot">${escapeHtml(huntListFootnote(total, goals.length))}</p></section>` : `<p class="hs-empty">${HUNT_EMPTY_TEXT}</p>`}
  </div>`;
  area.onclick = onClick;
}

function onClick(event: MouseEvent): void {
  const target = event.target as HTMLElement;
  const open = target.closest<HTMLElement>('[data-hunt-open]');
  const picture = target.closest<HTMLElement>('[data-hunt-picture]');
  const hunt = shown[Number((open ?? picture)?.dataset.huntOpen ?? picture?.dataset.huntPicture ?? -1)];
  if (!hunt) return;
  if (picture) {
    void openPictureDialog(hunt);
    return;
  }
  if (hunt.kind === 'counter' && hunt.version && hunt.mode && hunt.target) counterHooks().openCard(hunt.version, hunt.mode, hunt.target);
  else openCardEditor({ editingId: hunt.linkedCardId });
}

async function openPictureDialog(hunt: Hunt): Promise<void> {
  let blob: Blob;
  let url = '';
  try {
    const card = hunt.id ? counterState.counterCards[hunt.id] : undefined;
    const canvas = await drawHuntPicture(hunt, counterCardImage(hunt.pokemonId, card));
    blob = await canvasBlob(canvas);
    url = URL.createObjectURL(blob);
  } catch (error) {
    console.warn('[tool] 战绩图生成失败', error);
    showToast(PICTURE_FAILED, 'danger');
    return;
  }
  const dialog = document.createElement('div');
  dialog.className = 'modal hunt-picture';
  dialog.setAttribute('role', 'dialog');
  dialog.setAttribute('aria-modal', 'true');
  dialog.innerHTML = `<div class="modal-card">
    <header><h2>战绩图</h2><button type="button" data-picture="close" aria-label="关闭">×</button></header>
    <img class="hs-picture" src="${escapeAttr(url)}" alt="战绩图">
    <footer><button type="button" data-picture="copy">复制图片</button><button type="button" data-picture="save">保存 PNG</button></footer>
  </div>`;
  const close = () => {
    dialog.remove();
    URL.revokeObjectURL(url);
  };
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') close();
  });
  dialog.addEventListener('click', (event) => {
    const action = (event.target as HTMLElement).closest<HTMLElement>('[data-picture]')?.dataset.picture;
    if (action === 'close' || event.target === dialog) close();
    else if (action === 'copy') {
      void copyPicture(blob).then((ok) => showToast(ok ? '已复制图片，可以直接粘贴' : '这里复制不了图片，请用「保存 PNG」', ok ? 'success' : 'info'));
    } else if (action === 'save') downloadBlob(blob, pictureFileName(hunt));
  });
  document.body.appendChild(dialog);
  dialog.querySelector<HTMLElement>('[data-picture="save"]')?.focus();
}

// The trainer card of the home page: who the trainer is (avatar, name, worn
// title, uid, join day), the main version, the collection facts, the level
// placeholder, the partner team, four counts and the badge case.

import { getDataLookups } from '../../shared/data/lookups';
import { safeImageAddress } from '../../shared/data/paths';
import { dottedDate, monthDay } from '../../shared/dates';
import { clockNow } from '../../shared/clock';
import { cardDisplayName, gameShortLabel, gameTitleImage, SIZE_MARKS, splitMarks, type EditCard } from '../../shared/rules';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { daysBetween } from '../goals';
import { cardById } from '../custom-cards/store';
import { faceImage, imgTag } from '../custom-cards/binder/face';
import { timeOf } from '../custom-cards/binder/facts';
import { avatarImage } from '../trainer-profile/avatars';
import type { TrainerProfile } from '../trainer-profile/profile-rules';
import { badgeCategory, badgeTier, type Achievement, type UserStats } from './achievements';
import { homeCloud } from './cloud-seam';
import { TEAM_SIZE, type Team } from './team';

export function avatarSrc(avatar: string | undefined): string {
  const key = avatar || 'pikachu';
  if (key.startsWith('trainer:')) {
    const picture = getDataLookups().avatarByKey.get(key.slice(8))?.local;
    if (picture) return safeImageAddress(picture);
  }
  return safeImageAddress(avatarImage(key));
}

export function displayName(profile: TrainerProfile | null): string {
  return profile?.qqId || profile?.username || '训练家';
}

/** "加入于 {YYYY.MM.DD} · 第 {n} 天" from the profile's creation, else the oldest edit card; '' without either. */
export function joinedText(profile: TrainerProfile | null, cards: readonly EditCard[], now: number): string {
  let start = profile?.createdAt ? timeOf(profile.createdAt) : 0;
  if (!start) {
    for (const card of cards) {
      const t = timeOf(card.createdAt);
      if (t > 0 && (!start || t < start)) start = t;
    }
  }
  if (!start) return '';
  return `加入于 ${dottedDate(new Date(start))} · 第 ${Math.max(1, daysBetween(start, now) + 1)} 天`;
}

function newestCardDate(cards: readonly EditCard[]): string {
  let newest = 0;
  for (const card of cards) newest = Math.max(newest, timeOf(card.createdAt));
  return newest ? monthDay(new Date(newest)) : '—';
}

/** A partner's marks: its size and innate marks, the first other ribbon, "+" for more; "暂无证章" without. */
export function partnerMarks(card: EditCard): string {
  const marks = [...(card.sizeMark ? [card.sizeMark] : []), ...splitMarks(card.innateMark).filter((m) => !(SIZE_MARKS as readonly string[]).includes(m))];
  const ribbons = (card.ribbons ?? []).filter((r) => !marks.includes(r));
  const shown = [...marks, ...ribbons.slice(0, 1)];
  if (!shown.length) return '暂无证章';
  return `${shown.join(' · ')}${ribbons.length > 1 ? ' +' : ''}`;
}

function slotHtml(team: Team, index: number): string {
  const card = team[index] ? cardById(team[index]) : null;
  if (!card) {
    return `<button type="button" class="partner-slot is-empty" data-partner-slot="${index}" title="点一下，从编辑卡里挑一只放进第 ${index + 1} 格"><span class="partner-plus">＋</span><span class="partner-index">${index + 1}</span></button>`;
  }
  const name = cardDisplayName(card);
  return `<button type="button" class="partner-slot${card.shiny === 'shiny' ? ' is-shiny' : ''}" data-partner-slot="${index}" title="${escapeAttr(name)}">
    ${imgTag(faceImage(card, 'default'), name, 'partner-img')}<span class="partner-name">${escapeHtml(name)}${card.shiny === 'shiny' ? ' ✦' : ''}</span>
    <span class="partner-marks">${escapeHtml(partnerMarks(card))}</span></button>`;
}

export function partnerMenuHtml(index: number, name: string): string {
  return `<div class="partner-menu" role="menu" data-partner-menu="${index}"><strong>${escapeHtml(name)}</strong>
    <button type="button" data-partner-action="jump">跳转到这张卡</button>
    <button type="button" data-partner-action="replace">替换宝可梦</button>
    <button type="button" class="is-danger" data-partner-action="remove">移出队伍</button></div>`;
}

export interface TrainerCardInput {
  profile: TrainerProfile | null;
  stats: UserStats;
  achievements: readonly Achievement[];
  team: Team;
  /** Counted (complete) edit cards. */
  cards: readonly EditCard[];
  main: { work: string; chosen: boolean };
  /** The slot whose menu is open (-1 for none). */
  menuSlot: number;
}

function mainVersionHtml(main: TrainerCardInput['main']): string {
  if (!main.work) return '<div class="tc-main"><span class="tc-label">主力版本</span><button type="button" class="tc-link" data-home-go="games">＋ 去游戏页设置</button></div>';
  const logo = gameTitleImage(main.work);
  const name = gameShortLabel(main.work) || main.work;
  return `<div class="tc-main"><span class="tc-label">主力版本</span>
    <span class="tc-main-work">${logo ? `<img class="tc-main-logo" src="${escapeAttr(logo)}" alt="${escapeAttr(main.work)}" data-hide-broken>` : ''}<span>${escapeHtml(name)}</span></span>
    <span class="tc-tag">${main.chosen ? '自定义' : '默认'}</span></div>`;
}

export function badgeHtml(a: Achievement, tip: string, extraClass = ''): string {
  return `<span class="badge-icon is-${badgeCategory(a.key)} is-${badgeTier(a.points)}${a.unlocked ? ' is-unlocked' : ''} ${extraClass}" title="${escapeAttr(tip)}" data-badge="${escapeAttr(a.key)}">${escapeHtml(a.icon)}</span>`;
}

export function trainerCardHtml(input: TrainerCardInput): string {
  const { profile, stats, achievements, team } = input;
  const unlocked = achievements.filter((a) => a.unlocked).length;
  const title = profile?.title ? `「${escapeHtml(profile.title)}」` : '<span class="tc-muted">未佩戴称号</span>';
  const balance = homeCloud().pointsBalance();
  const joined = joinedText(profile, input.cards, clockNow());
  const slots = Array.from({ length: TEAM_SIZE }, (_, i) => slotHtml(team, i)).join('');
  const menuCard = input.menuSlot >= 0 && team[input.menuSlot] ? cardById(team[input.menuSlot]) : null;
  const menu = menuCard ? partnerMenuHtml(input.menuSlot, cardDisplayName(menuCard)) : '';
  return `<section class="trainer-card" data-trainer-card>
    <header class="tc-head"><span class="tc-eyebrow">TRAINER CARD</span><span class="tc-id">ID No. <b>${escapeHtml(profile?.uid || '------')}</b></span></header>
    <div class="tc-body">
      <div class="tc-who">
        <img class="tc-avatar" src="${escapeAttr(avatarSrc(profile?.avatar))}" alt="">
        <div class="tc-name-block"><h3 class="tc-name">${escapeHtml(displayName(profile))}</h3><p class="tc-title" data-worn-title>${title}</p>
          ${joined ? `<p class="tc-joined">${escapeHtml(joined)}</p>` : ''}
          ${balance !== null ? `<button type="button" class="tc-balance" data-home-subview-go="shop">${balance}P</button>` : ''}</div>
        <div class="tc-level" aria-label="训练家等级"><b>Lv.--</b><span>训练家等级</span><small>EXP 待开放</small></div>
      </div>
      ${mainVersionHtml(input.main)}
      <ul class="tc-facts">
        <li>图鉴点亮 <b>${stats.nationalNormal}</b> / ${stats.nationalTotal}</li>
        <li>闪光图鉴 <b>${stats.nationalShiny}</b> / ${stats.nationalTotal}</li>
        <li>最近入卡 <b>${escapeHtml(newestCardDate(input.cards))}</b></li>
      </ul>
      <div class="tc-team"><header><h4>伙伴队伍</h4><small>最多 6 只：编辑卡右键「加入展示」</small></header><div class="partner-slots">${slots}</div>${menu}</div>
      <ul class="tc-counts">
        <li><b>${stats.species}</b><span>独立宝可梦</span></li><li><b>${stats.shinySpecies}</b><span>闪光</span></li>
        <li><b>${stats.cards}</b><span>编辑卡</span></li><li><b>${stats.counterSlots}</b><span>计数卡</span></li>
      </ul>
      <div class="tc-badges"><div class="badge-case">${achievements.map((a) => badgeHtml(a, `${a.name}${a.unlocked ? '' : `（${a.current} / ${a.goal}）`}`)).join('')}</div>
        <span class="tc-badge-count">${unlocked}/${achievements.length}</span><button type="button" class="tc-link" data-home-subview-go="trainer">成就 ›</button></div>
    </div>
  </section>`;
}

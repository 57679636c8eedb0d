// The home page's part of the top bar's trainer panel: the avatar and worn
// title, the statistics, and every achievement, whose titles are worn here too.

import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import type { TrainerProfile } from '../trainer-profile/profile-rules';
import { achievementTip, wallOrder, type Achievement, type UserStats } from './achievements';
import { homeCloud } from './cloud-seam';
import { avatarSrc, badgeHtml } from './trainer-card';

const n = (value: number) => new Intl.NumberFormat('zh-CN').format(Math.max(0, Math.trunc(value || 0)));

export function trainerPanelHtml(profile: TrainerProfile, stats: UserStats, list: readonly Achievement[]): string {
  const worn = profile.title ?? '';
  const cloud = homeCloud();
  const balance = cloud.pointsBalance();
  const packs = cloud.packStats();
  const rows: [string, string][] = [
    ['编辑卡', n(stats.cards)], ['收集种数', n(stats.species)], ['闪光种数', n(stats.shinySpecies)],
    ['全国图鉴', `${n(stats.nationalNormal)} / ${n(stats.nationalTotal)}`], ['地区王冠', `${stats.silverCrowns}银 ${stats.goldCrowns}金`],
    ['我的游戏', n(stats.games)], ['狩猎数', n(stats.hunts)], ['累计遇敌', n(stats.huntEncounters)], ['收藏', n(stats.favorites)],
  ];
  if (balance !== null) rows.push(['积分', n(balance)]);
  if (packs) rows.push(['开包', n(packs.opened)], ['卡片收集', `${n(packs.cards)} ★${n(packs.shiny)}`]);
  const unlocked = list.filter((a) => a.unlocked).length;
  return `<div class="tp-who"><img class="tp-avatar" src="${escapeAttr(avatarSrc(profile.avatar))}" alt="">
      <p class="tp-title" data-worn-title>${worn ? `「${escapeHtml(worn)}」` : '未佩戴称号'}</p></div>
    <dl class="tp-stats">${rows.map(([label, value]) => `<div><dt>${label}</dt><dd>${escapeHtml(value)}</dd></div>`).join('')}</dl>
    <h4 class="tp-ach-head">成就 ${unlocked} / ${list.length}</h4>
    <p class="tp-hint">点亮的成就点一下，就能把它的称号挂在名字下面。</p>
    <div class="tp-achievements">${wallOrder(list).map((a) => `<button type="button" class="tp-ach${a.unlocked ? ' is-unlocked' : ''}${a.unlocked && worn === a.title ? ' is-worn' : ''}" data-wear-title="${escapeAttr(a.title)}" title="${escapeAttr(achievementTip(a, worn))}">${badgeHtml(a, a.name)}<span>${escapeHtml(a.name)}</span></button>`).join('')}</div>`;
}

// The achievements page ("trainer" sub-view): the trainer block and the badge
// case with the next achievement, "即将达成", and the achievement wall with its
// tabs, where an unlocked achievement's title is worn or taken off. The wallet
// and "最近达成" come from the points economy and stay hidden without it.

import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { clockNow } from '../../shared/clock';
import type { TrainerProfile } from '../trainer-profile/profile-rules';
import {
  achievementTip, BAR_SEGMENTS, filledSegments, lockedByCompletion, nextAchievementText, wallOrder, type Achievement,
} from './achievements';
import { homeCloud } from './cloud-seam';
import { avatarSrc, badgeHtml, displayName } from './trainer-card';

export type WallTab = 'all' | 'unlocked' | 'locked';
export const WALL_TABS: readonly { key: WallTab; label: string }[] = [
  { key: 'all', label: '全部' }, { key: 'unlocked', label: '已达成' }, { key: 'locked', label: '未达成' },
];

const NEW_WINDOW_MS = 86_400_000;

function segments(a: Achievement): string {
  const filled = filledSegments(a);
  return `<span class="ach-bar" aria-hidden="true">${Array.from({ length: BAR_SEGMENTS }, (_, i) => `<i${i < filled ? ' class="on"' : ''}></i>`).join('')}</span>`;
}

function walletHtml(): string {
  const balance = homeCloud().pointsBalance();
  if (balance === null) return '';
  const earned = homeCloud().achievementPointsEarned();
  return `<div class="ach-wallet"><span>当前积分</span><b>${balance}</b>${earned !== null ? `<small>成就累计获得 ${earned}</small>` : ''}
    <button type="button" class="tc-link" data-home-subview-go="shop">积分商店 ›</button></div>`;
}

function recentHtml(list: readonly Achievement[]): string {
  const recent = homeCloud().recentAchievements();
  if (recent === null) return '';
  const byKey = new Map(list.map((a) => [a.key, a]));
  const items = recent.slice(0, 6).map((r) => {
    const a = byKey.get(r.key);
    if (!a) return '';
    return `<li>${badgeHtml(a, a.name)}<strong>${escapeHtml(a.name)}</strong><span>「${escapeHtml(a.title)}」</span><small>${escapeHtml(new Date(r.at).toLocaleDateString('zh-CN'))}</small><b>+${r.points}</b></li>`;
  }).join('');
  return `<section class="ach-section"><h4>最近达成</h4>${items ? `<ol class="ach-recent">${items}</ol>` : '<p class="ach-empty">还没有点亮过成就。点亮第一个成就，就会记在这里（积分到账后显示）。</p>'}</section>`;
}

function newKeys(): Set<string> {
  const recent = homeCloud().recentAchievements();
  const now = clockNow();
  return new Set((recent ?? []).filter((r) => now - r.at < NEW_WINDOW_MS).map((r) => r.key));
}

function wallCard(a: Achievement, worn: string, fresh: Set<string>): string {
  const wearing = a.unlocked && worn === a.title;
  return `<button type="button" class="ach-card${a.unlocked ? ' is-unlocked' : ''}${wearing ? ' is-worn' : ''}" data-wear-title="${escapeAttr(a.title)}" data-achievement="${escapeAttr(a.key)}"
    title="${escapeAttr(achievementTip(a, worn))}"${a.unlocked || wearing ? '' : ' aria-disabled="true"'}>
    ${badgeHtml(a, a.name)}<strong class="ach-name">${escapeHtml(a.name)}</strong>
    <span class="ach-sub">${a.unlocked ? `「${escapeHtml(a.title)}」` : `${a.current} / ${a.goal}`}</span>
    <span class="ach-points">+${a.points}P</span>${a.unlocked ? '' : segments(a)}
    ${wearing ? '<span class="ach-worn">佩戴中</span>' : ''}${fresh.has(a.key) ? '<span class="ach-new">NEW</span>' : ''}</button>`;
}

export function trainerPageHtml(profile: TrainerProfile | null, list: readonly Achievement[], tab: WallTab): string {
  const worn = profile?.title ?? '';
  const unlocked = list.filter((a) => a.unlocked).length;
  const soon = lockedByCompletion(list).slice(0, 3);
  const fresh = newKeys();
  const shown = wallOrder(list).filter((a) => (tab === 'unlocked' ? a.unlocked : tab === 'locked' ? !a.unlocked : true));
  return `<div class="ach-page">
    <section class="ach-trainer">
      <img class="tc-avatar" src="${escapeAttr(avatarSrc(profile?.avatar))}" alt="">
      <div><h3>${escapeHtml(displayName(profile))}</h3><p data-worn-title>${worn ? `「${escapeHtml(worn)}」` : '未佩戴称号'}</p><small>UID ${escapeHtml(profile?.uid || '------')}</small></div>
      ${walletHtml()}
      <div class="ach-case"><div class="badge-case">${list.map((a) => badgeHtml(a, achievementTip(a, worn))).join('')}</div><p class="ach-next">${escapeHtml(nextAchievementText(list))}</p></div>
    </section>
    <section class="ach-section"><h4>即将达成 <small>按完成度排序 · 最接近的在最前</small></h4>
      ${soon.length ? `<ol class="ach-soon">${soon.map((a) => `<li>${badgeHtml(a, achievementTip(a, worn))}<strong>${escapeHtml(a.name)}</strong><span class="ach-points">+${a.points}P</span>${segments(a)}
        <span>${a.current} / ${a.goal}</span><small>还差 ${Math.max(0, a.goal - a.current)}</small></li>`).join('')}</ol>`
        : '<p class="ach-empty">全部成就都已点亮，真是了不起的训练家！</p>'}</section>
    ${recentHtml(list)}
    <section class="ach-section"><h4>成就墙 <span class="ach-count">${unlocked} / ${list.length}</span></h4>
      <div class="chip-grid ach-tabs">${WALL_TABS.map((t) => `<button type="button" class="chip${t.key === tab ? ' active' : ''}" data-ach-tab="${t.key}" aria-pressed="${t.key === tab}">${t.label}</button>`).join('')}</div>
      <p class="ach-hint">点亮的成就点一下，就能把它的称号挂在名字下面；再点一下取下。</p>
      ${shown.length ? `<div class="ach-wall">${shown.map((a) => wallCard(a, worn, fresh)).join('')}</div>` : '<p class="ach-empty">这一栏还没有成就。</p>'}
    </section></div>`;
}

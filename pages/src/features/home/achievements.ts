// User statistics and the achievements they unlock: the fixed achievement table,
// each achievement's current value, its category colour and tier, and the
// helpers of the achievement page (closest to unlock, completion order). Pure.

import { normalizeWork, SIZE_MARKS, type EditCard } from '../../shared/rules';
import { isAlphaCard, isShinyCard, NATIONAL_DEX, type DexRecord } from '../dex';

export interface UserStats {
  cards: number;
  shinyCards: number;
  species: number;
  shinySpecies: number;
  nationalNormal: number;
  nationalShiny: number;
  nationalTotal: number;
  silverCrowns: number;
  goldCrowns: number;
  games: number;
  works: number;
  balls: number;
  ribbons: number;
  marks: number;
  alphaCards: number;
  sizeBoth: number;
  hunts: number;
  huntEncounters: number;
  counterSlots: number;
  favorites: number;
}

export interface StatsInput {
  cards: readonly EditCard[];
  /** Complete cards count; incomplete ones (未补齐) count nowhere. */
  isCounted(card: EditCard): boolean;
  records: readonly DexRecord[];
  ownedGames: number;
  hunts: { total: number; encounters: number };
  /** Extra counter slots with a species. */
  counterSlots: number;
  favorites: number;
}

function splitMarks(text: string): string[] {
  return String(text ?? '').split('+').map((m) => m.trim()).filter(Boolean);
}

function fullyLit(tab: DexRecord['tabs'][number] | undefined): boolean {
  if (!tab || tab.total <= 0) return false;
  let lit = 0;
  for (const id of tab.entries) if (tab.lit.has(id)) lit += 1;
  return lit >= tab.total;
}

export function userStats(input: StatsInput): UserStats {
  const species = new Set<number>();
  const shinySpecies = new Set<number>();
  const works = new Set<string>();
  const balls = new Set<string>();
  const ribbons = new Set<string>();
  const marks = new Set<string>();
  let cards = 0;
  let shinyCards = 0;
  let alphaCards = 0;
  for (const card of input.cards) {
    if (!input.isCounted(card)) continue;
    cards += 1;
    species.add(card.pokemonId);
    if (isShinyCard(card)) {
      shinyCards += 1;
      shinySpecies.add(card.pokemonId);
    }
    const work = normalizeWork(card.work);
    if (work) works.add(work);
    if (card.ballKey) balls.add(card.ballKey);
    for (const ribbon of card.ribbons ?? []) if (ribbon) ribbons.add(ribbon);
    for (const mark of splitMarks(card.innateMark)) marks.add(mark);
    if (card.sizeMark) marks.add(card.sizeMark);
    if (isAlphaCard(card)) alphaCards += 1;
  }
  const national = input.records.find((r) => r.key === NATIONAL_DEX);
  const regional = input.records.filter((r) => r.kind === 'regional' && r.key !== NATIONAL_DEX && r.entries.length > 0);
  return {
    cards, shinyCards, species: species.size, shinySpecies: shinySpecies.size,
    nationalNormal: national?.normal.size ?? 0,
    nationalShiny: national?.shiny.size ?? 0,
    nationalTotal: national?.entries.length ?? 0,
    silverCrowns: regional.filter((r) => fullyLit(r.tabs.find((t) => t.kind === 'normal'))).length,
    goldCrowns: regional.filter((r) => fullyLit(r.tabs.find((t) => t.kind === 'shiny'))).length,
    games: input.ownedGames,
    works: works.size,
    balls: balls.size,
    ribbons: ribbons.size,
    marks: marks.size,
    alphaCards,
    sizeBoth: SIZE_MARKS.every((m) => marks.has(m)) ? 1 : 0,
    hunts: input.hunts.total,
    huntEncounters: input.hunts.encounters,
    counterSlots: input.counterSlots,
    favorites: input.favorites,
  };
}

export type AchievementStat = keyof UserStats | 'nationalComplete';

export interface AchievementDef {
  key: string;
  points: number;
  name: string;
  desc: string;
  title: string;
  icon: string;
  goal: number;
  stat: AchievementStat;
}

const row = (key: string, points: number, name: string, desc: string, title: string, icon: string, goal: number, stat: AchievementStat): AchievementDef =>
  ({ key, points, name, desc, title, icon, goal, stat });

export const ACHIEVEMENTS: readonly AchievementDef[] = Object.freeze([
  row('card-1', 10, '启程', '录入第 1 张编辑卡', '新人训练家', '卡', 1, 'cards'),
  row('card-100', 50, '勤勉记录员', '录入 100 张编辑卡', '记录员', '卡', 100, 'cards'),
  row('card-500', 100, '卡册满溢', '录入 500 张编辑卡', '资深收藏家', '卡', 500, 'cards'),
  row('species-100', 50, '百种图鉴', '收集 100 种宝可梦', '图鉴新星', '鉴', 100, 'species'),
  row('species-500', 100, '五百种图鉴', '收集 500 种宝可梦', '图鉴研究员', '鉴', 500, 'species'),
  row('national', 200, '全国图鉴完成', '全国图鉴全部点亮', '图鉴大师', '冠', 1, 'nationalComplete'),
  row('shiny-1', 10, '初见闪光', '收集 1 种闪光宝可梦', '闪光新手', '闪', 1, 'shinySpecies'),
  row('shiny-50', 50, '闪耀之路', '收集 50 种闪光宝可梦', '闪光猎人', '闪', 50, 'shinySpecies'),
  row('shiny-200', 150, '星光璀璨', '收集 200 种闪光宝可梦', '闪光大师', '闪', 200, 'shinySpecies'),
  row('crown-silver', 50, '地区制霸', '集齐任意 1 个地区图鉴', '地区图鉴完成者', '银', 1, 'silverCrowns'),
  row('crown-gold', 100, '金色王冠', '闪光集齐任意 1 个地区图鉴', '金冠训练家', '金', 1, 'goldCrowns'),
  row('balls-20', 30, '球种鉴赏家', '用过 20 种精灵球', '球种收藏家', '球', 20, 'balls'),
  row('ribbons-20', 30, '奖章满襟', '卡片上出现 20 种奖章', '奖章收藏家', '章', 20, 'ribbons'),
  row('marks-10', 30, '证章达人', '卡片上出现 10 种证章', '证章收藏家', '证', 10, 'marks'),
  row('size-both', 30, '大小通吃', '同时拥有大个子之证和小不点之证', '体型观察家', '尺', 1, 'sizeBoth'),
  row('alpha-1', 10, '头目克星', '收服 1 只头目宝可梦', '头目克星', '目', 1, 'alphaCards'),
  row('hunt-1', 10, '首次狩猎', '添加 1 张编辑卡，或完成 1 张计数卡并加成编辑卡', '见习猎人', '猎', 1, 'hunts'),
  row('hunt-50', 50, '狩猎老手', '狩猎数（编辑卡 + 完成并加成编辑卡的计数卡）达到 50', '狩猎老手', '猎', 50, 'hunts'),
  row('encounter-10000', 100, '万次相遇', '完成并加成编辑卡的计数卡累计遇敌 10000 次', '不屈的猎人', '万', 10000, 'huntEncounters'),
  row('games-10', 30, '游戏收藏家', '我的游戏里有 10 款作品', '资深玩家', '游', 10, 'games'),
  row('works-10', 30, '跨越世代', '编辑卡来自 10 款作品', '世代旅人', '代', 10, 'works'),
]);

export interface Achievement extends AchievementDef {
  current: number;
  unlocked: boolean;
}

function statValue(stats: UserStats, stat: AchievementStat): number {
  if (stat === 'nationalComplete') return stats.nationalTotal > 0 && stats.nationalNormal >= stats.nationalTotal ? 1 : 0;
  return stats[stat];
}

/** Every achievement with its current value (never below 0) and whether it is unlocked. */
export function achievementList(stats: UserStats): Achievement[] {
  return ACHIEVEMENTS.map((def) => {
    const current = Math.max(0, Number(statValue(stats, def.stat)) || 0);
    return { ...def, current, unlocked: current >= def.goal };
  });
}

export type BadgeCategory = 'blue' | 'green' | 'orange' | 'yellow' | 'red' | 'purple';
export type BadgeTier = 'gold' | 'silver' | 'bronze';

const CATEGORY_BY_WORD: Record<string, BadgeCategory> = {
  card: 'blue', games: 'blue', works: 'blue', species: 'green', national: 'green', shiny: 'orange', crown: 'yellow',
  hunt: 'red', encounter: 'red', alpha: 'red',
};

export function badgeCategory(key: string): BadgeCategory {
  return CATEGORY_BY_WORD[key.split('-')[0]] ?? 'purple';
}

export function badgeTier(points: number): BadgeTier {
  return points >= 100 ? 'gold' : points >= 30 ? 'silver' : 'bronze';
}

export function completion(a: Pick<Achievement, 'current' | 'goal'>): number {
  return a.goal > 0 ? Math.min(1, a.current / a.goal) : 0;
}

/** Locked achievements, the closest to its goal first (ties in table order). */
export function lockedByCompletion(list: readonly Achievement[]): Achievement[] {
  return list.filter((a) => !a.unlocked).map((a, i) => ({ a, i })).sort((x, y) => completion(y.a) - completion(x.a) || x.i - y.i).map(({ a }) => a);
}

/** The achievement wall's order: unlocked first, then locked by completion. */
export function wallOrder(list: readonly Achievement[]): Achievement[] {
  return [...list.filter((a) => a.unlocked), ...lockedByCompletion(list)];
}

/** "再达成 1 个：{name}（{current} / {goal}）", or "全部成就都已点亮！". */
export function nextAchievementText(list: readonly Achievement[]): string {
  const next = lockedByCompletion(list)[0];
  return next ? `再达成 1 个：${next.name}（${next.current} / ${next.goal}）` : '全部成就都已点亮！';
}

/** A badge's tooltip. */
export function achievementTip(a: Achievement, worn: string): string {
  const state = a.unlocked ? '已达成' : `${a.current} / ${a.goal}`;
  const action = a.unlocked ? (worn === a.title ? ' · 点击取下称号' : ' · 点击佩戴称号') : '';
  return `${a.name}：${a.desc}（称号「${a.title}」）· ${state} · +${a.points} 积分${action}`;
}

export const BAR_SEGMENTS = 20;

/** How many of the 20 segments of a progress bar are filled. */
export function filledSegments(a: Pick<Achievement, 'current' | 'goal'>): number {
  return Math.floor(completion(a) * BAR_SEGMENTS);
}

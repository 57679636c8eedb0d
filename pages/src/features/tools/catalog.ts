// The tools catalogue: every tool of the application, its group and kind, and
// the header of each panel tool.

import { HUNT_TOOL_KEY } from '../../shared/events/open-tool';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';

export type ToolKind = 'panel' | 'modal' | 'statistics';

export interface ToolEntry {
  key: string;
  /** May hold one line break. */
  label: string;
  chipLabel: [string, string];
  icon: string;
  desc: string;
  group: string;
  wip?: boolean;
  kind: ToolKind;
}

function tool(key: string, label: string, chip: [string, string], icon: string, group: string, kind: ToolKind, desc: string, wip = false): ToolEntry {
  const entry: ToolEntry = { key, label, chipLabel: chip, icon, desc, group, kind };
  if (wip) entry.wip = true;
  return entry;
}

export const HOME_TOOLS: readonly ToolEntry[] = [
  tool(HUNT_TOOL_KEY, '狩猎统计', ['狩猎', '统计'], 'hunt', 'general', 'statistics', '编辑卡数量、完成的计数卡、完成的目标，以及运气图和最近的狩猎，自动统计，点一条直达那张卡。'),
  tool('latest-news', '最新活动', ['最新', '活动'], 'announce', 'general', 'panel', '各游戏正在进行 / 即将开始的官方活动（Z-A、朱紫、GO、Champions 等），可勾已完成；订阅后启动时提醒还没完成的活动。'),
  tool('catch-calculator', '捕获率计算器', ['捕获率', '计算器'], 'calculator', 'general', 'modal', '选宝可梦、球种和状态，算一次扔球的捕获概率。'),
  tool('shiny-lock', '闪光锁查询', ['闪光锁', '查询'], 'lock', 'general', 'panel', '搜宝可梦名字，看各作品里哪些来源锁闪、为什么。'),
  tool('breedable-special', '可孵特殊宝可梦', ['可孵', '特殊'], 'egg', 'general', 'panel', '剑盾 / 晶灿 / 朱紫里能靠孵蛋拿到的地区形态等特殊宝可梦。'),
  tool('bili-videos', '岚岚鹊视频攻略\n大全', ['视频攻略', '大全'], 'video', 'general', 'panel', 'UP 主「岚岚鹊」的朱紫活动 / 黑科技 / Z-A 头目闪 / NS 缎带合集：封面、简介、点位宝可梦，可播放或跳转 B 站。', true),
  tool('lgpe-shiny-odds', '去皮去伊闪率查询', ['去皮去伊', '闪率'], 'shiny', 'lgpe', 'panel', '连续捕获同一种的只数、闪耀护符和香水对闪光概率的影响，附全部组合对照表。'),
  tool('pla-shiny-odds', '传阿闪率查询', ['传阿', '闪率'], 'shiny', 'pla', 'panel', '勾选图鉴研究 / 闪光符 / 大量发生，算出闪光概率和累计把握，附全部组合对照表。'),
  tool('pla-boss-methods', '传阿全头目\n大大大量刷法', ['传阿', '头目刷法'], 'hunt', 'pla', 'panel', '洗翠图鉴每只头目的大大大量出现刷法（同消法 / 排列距离法）、出没区域，可筛选搜索，并能直接加计数卡。'),
  tool('pla-fixed-map', '传阿定点头目\n地图', ['传阿', '头目地图'], 'map', 'pla', 'panel', '五个区域（按游戏流程排序）的定点头目地图：宝可梦和等级，可覆盖法的用橙色框、需跑图法的用蓝色框区分，可搜宝可梦高亮。', true),
  tool('swsh-shiny-odds', '剑盾闪率查询', ['剑盾', '闪率'], 'shiny', 'swsh', 'panel', '野外 / 孵蛋 / 极巨大冒险：勾选闪耀护符和国际孵蛋，算出闪光概率和累计把握。'),
  tool('swsh-raid-legends', '剑盾大冒险\n可刷神兽', ['大冒险', '神兽'], 'shiny', 'swsh', 'panel', '剑 / 盾限定神兽和全版本传说、究极异兽一览，可搜名字。'),
  tool('swsh-curry-map', '剑盾咖喱宝可梦\n地图', ['咖喱', '地图'], 'map', 'swsh', 'panel', '伽勒尔本土地图上标出可刷咖喱证的区域：点红点高亮对应的传送点，点传送点看能刷哪些宝可梦。', true),
  tool('swsh-fishing-map', '剑盾钓鱼地图', ['钓鱼', '地图'], 'map', 'swsh', 'panel', '本土 / 铠岛 / 冠之雪原三张地图分开看，标出具体钓鱼点，点开看能钓到的宝可梦和出现率，可搜宝可梦高亮。', true),
  tool('bdsp-shiny-odds', '珍钻闪率查询', ['珍钻', '闪率'], 'shiny', 'bdsp', 'panel', '野外 / 孵蛋：勾选闪耀护符和国际孵蛋，算出闪光概率和累计把握。'),
  tool('bdsp-guide', '珍钻缎带相关', ['珍钻', '缎带相关'], 'calendar', 'bdsp', 'panel', '22 个奖章怎么拿（星期奖章对应星期几）、可进宝芬广场的宝可梦、树果口味与宝芬润口度计算。'),
  tool('sv-shiny-odds', '朱紫闪率 / 证章\n查询', ['朱紫闪率', '证章'], 'shiny', 'sv', 'panel', '目标证章概率（称号力 / 护符 / 生日 / 天气 / 体型证章）和单只闪光概率（大量出现 / 闪耀力 / 孵蛋）。'),
  tool('picnic-simulator', '朱紫野餐模拟和\n常用料理', ['野餐模拟', '常用料理'], 'picnic', 'sv', 'modal', '搭配三明治食材算餐点能力；体型 / 遭遇 / 悖论等常用料理，还能收藏自己的配方。'),
  tool('sv-events', '朱紫活动日历', ['朱紫', '活动日历'], 'calendar', 'sv', 'panel', '最强太晶团体战和大量出现活动：正在进行、即将开始、往期；可手动拉取最新活动。'),
  tool('sv-outbreak-map', '朱紫大量出现地图', ['大量出现', '地图'], 'map', 'sv', 'panel', '帕底亚 / 北上 / 蓝莓学园地图：点区域看能大量出现的宝可梦，搜宝可梦看出现范围和相关活动。', true),
  tool('sv-mark-guide', '朱紫刷证指南', ['朱紫', '刷证指南'], 'hunt', 'sv', 'panel', '命运证影响、浓雾证刷法、改时间保留大量、保持黄昏（含黄昏时间计算）。'),
  tool('za-shiny-odds', 'Z-A 闪率查询', ['Z-A', '闪率'], 'shiny', 'za', 'panel', '勾选闪耀护符和甜甜圈闪耀力等级，算出闪光概率和累计把握，附全部组合对照表。'),
  tool('za-donut', 'Z-A 甜甜圈模拟和\n典型配方', ['甜甜圈', '模拟'], 'picnic', 'za', 'modal', '安馨儿甜甜圈：搭配树果算风味级别、增幅等级和风味力量出现率；刷闪 / 刷道具等典型配方和传说甜甜圈。'),
];

export function toolEntry(key: string): ToolEntry | undefined {
  return HOME_TOOLS.find((t) => t.key === key);
}

export function toolName(entry: ToolEntry): string {
  return entry.label.replace(/\n/g, '');
}

export interface PanelHeader {
  eyebrow: string;
  title: string;
  subtitle: string;
}

export const TOOL_PANEL_HEADERS: Record<string, PanelHeader> = {
  'bdsp-guide': { eyebrow: 'TOOL · BDSP GUIDE', title: '珍钻缎带相关', subtitle: '晶灿钻石 / 明亮珍珠：22 个奖章的获取方式（星期奖章对应星期几）、可进宝芬广场的宝可梦、树果口味和宝芬润口度计算。' },
  'swsh-fishing-map': { eyebrow: 'TOOL · SWSH FISHING', title: '剑盾钓鱼地图', subtitle: '本土 / 铠岛 / 冠之雪原三张地图分开看，标出具体钓鱼点，点开看能钓到的宝可梦和出现率，可搜宝可梦高亮。' },
  'swsh-curry-map': { eyebrow: 'TOOL · SWSH CURRY', title: '剑盾咖喱宝可梦地图', subtitle: '伽勒尔本土地图：点红点高亮对应的传送点，点传送点看能刷哪些咖喱宝可梦，可按版本筛选、搜名字。' },
  'swsh-raid-legends': { eyebrow: 'TOOL · SWSH RAID LEGENDS', title: '剑盾大冒险可刷神兽', subtitle: '剑 / 盾限定的神兽，以及剑盾都能刷的传说、幻之宝可梦和究极异兽，可搜名字高亮。' },
  'pla-fixed-map': { eyebrow: 'TOOL · PLA FIXED BOSSES', title: '传阿定点头目地图', subtitle: '黑曜原野 / 红莲湿地 / 群青海岸 / 天冠山麓 / 纯白冻土：地图上标出每个定点头目的宝可梦和等级，能覆盖法刷的用橙色框、需跑图法的用蓝色框。' },
  'pla-boss-methods': { eyebrow: 'TOOL · PLA BOSSES', title: '传阿全头目大大大量刷法攻略', subtitle: '洗翠图鉴里每只头目的第一 / 第二波、出没区域和常用刷法（距离法 / 同消法 / 排列距离法），可按区域、刷法筛选或搜名字。' },
  'pla-shiny-odds': { eyebrow: 'TOOL · PLA SHINY ODDS', title: '传阿闪率查询', subtitle: '传说 阿尔宙斯：勾选图鉴研究、闪光符和大量发生，直接算出闪光概率和累计把握，并对照全部组合。' },
  'za-shiny-odds': { eyebrow: 'TOOL · Z-A SHINY ODDS', title: 'Z-A 闪率查询', subtitle: '传说 Z-A：勾选闪耀护符和甜甜圈闪耀力等级，直接算出闪光概率和累计把握，并对照全部组合。' },
  'swsh-shiny-odds': { eyebrow: 'TOOL · SWSH SHINY ODDS', title: '剑盾闪率查询', subtitle: '剑 / 盾：野外、孵蛋（国际孵蛋）和极巨大冒险（固定概率）的闪光概率，勾选闪耀护符，对照全部组合。' },
  'bdsp-shiny-odds': { eyebrow: 'TOOL · BDSP SHINY ODDS', title: '珍钻闪率查询', subtitle: '晶灿钻石 / 明亮珍珠：野外和孵蛋（国际孵蛋）的闪光概率，勾选闪耀护符，对照全部组合。' },
  'lgpe-shiny-odds': { eyebrow: 'TOOL · LGPE SHINY ODDS', title: '去皮去伊闪率查询', subtitle: "Let's Go 皮卡丘 / 伊布：连续捕获同一种的只数、闪耀护符和香水对闪光概率的影响，对照全部组合。" },
  'sv-shiny-odds': { eyebrow: 'TOOL · SV SHINY ODDS', title: '朱紫闪率 / 证章查询', subtitle: '朱 / 紫：目标证章的概率（称号力、证章护符、生日、天气、体型证章）和单只闪光概率（闪耀护符、大量出现、闪耀力、国际孵蛋）。' },
  'bili-videos': { eyebrow: 'TOOL · VIDEO GUIDES', title: '岚岚鹊视频攻略大全', subtitle: 'UP 主「岚岚鹊」的视频合集：朱紫活动、黑科技、Z-A 头目闪和 NS 缎带攻略。' },
  'latest-news': { eyebrow: 'TOOL · LATEST EVENTS', title: '最新活动', subtitle: '神奇宝贝百科上各游戏的近期活动和配信赠送：NS 平台 / 网络游戏分组，可按种类筛选，勾上已完成变绿、过期变灰；订阅后启动卡维尔时提醒。' },
  'sv-events': { eyebrow: 'TOOL · SV EVENTS', title: '朱紫活动日历', subtitle: '官方朱紫新闻里的最强太晶团体战和大量出现活动，按正在进行 / 即将开始 / 往期排列。' },
  'sv-outbreak-map': { eyebrow: 'TOOL · SV OUTBREAKS', title: '朱紫大量出现地图', subtitle: '' },
  'sv-mark-guide': { eyebrow: 'TOOL · SV MARKS', title: '朱紫刷证指南', subtitle: '命运证对其他证章的影响、浓雾证刷法、改主机时间保留大量出现，以及保持黄昏的方法。' },
  'shiny-lock': { eyebrow: 'TOOL · SHINY LOCK', title: '闪光锁查询', subtitle: 'NS 各作品里哪些来源锁闪（赠送、剧情、固定遭遇…）。没收录的常规来源一般都能刷闪。' },
  'breedable-special': { eyebrow: 'TOOL · BREEDING', title: '可孵特殊宝可梦', subtitle: '剑盾 / 晶灿钻石明亮珍珠 / 朱紫里，能通过孵蛋拿到的地区形态和蛋专属宝可梦，以及要准备的亲代。' },
};

// ---- groups ----

export interface ToolGroupInfo {
  key: string;
  platform: string;
  generation: number | null;
  game: string;
}

/** Game groups in platform order (GB … 3DS, then NS, then GO and HOME). */
export const TOOL_GROUP_ORDER: readonly ToolGroupInfo[] = [
  { key: 'general', platform: '', generation: null, game: '通用' },
  { key: 'lgpe', platform: 'NS', generation: 7, game: "Let's Go 皮卡丘 / 伊布" },
  { key: 'swsh', platform: 'NS', generation: 8, game: '剑 / 盾' },
  { key: 'bdsp', platform: 'NS', generation: 8, game: '晶灿钻石 / 明亮珍珠' },
  { key: 'pla', platform: 'NS', generation: 8, game: '传说 阿尔宙斯' },
  { key: 'sv', platform: 'NS', generation: 9, game: '朱 / 紫' },
  { key: 'za', platform: 'NS', generation: 9, game: '传说 Z-A' },
  { key: 'go', platform: 'MOBILE', generation: null, game: '宝可梦GO' },
  { key: 'home', platform: 'APP', generation: null, game: '宝可梦HOME' },
];

export function toolGroupInfo(key: string): ToolGroupInfo {
  return TOOL_GROUP_ORDER.find((g) => g.key === key) ?? { key, platform: '', generation: null, game: key };
}

export function toolGroupLabel(key: string): string {
  const info = toolGroupInfo(key);
  if (key === 'general') return '通用';
  const parts = [info.platform, info.generation ? `第 ${info.generation} 世代` : '', info.game].filter(Boolean);
  return parts.join(' › ');
}

export function isNsGroup(key: string): boolean {
  return toolGroupInfo(key).platform === 'NS';
}

const ICON_GLYPHS: Record<string, string> = {
  hunt: '◎', announce: '✉', calculator: '▦', lock: '🔒', egg: '◒', video: '▶', shiny: '✦', map: '⌖', calendar: '▤', picnic: '◍',
};

export function toolIconHtml(icon: string): string {
  return `<span class="tool-icon tool-icon-${escapeAttr(icon)}" aria-hidden="true">${escapeHtml(ICON_GLYPHS[icon] ?? '●')}</span>`;
}

// The odds rules of the six games: every source a user can pick and every
// condition that adds rolls (or fixes the odds outright).

export interface OddsOption {
  label: string;
  /** Extra independent rolls this option adds. */
  add?: number;
  /** Fixed odds 1/N that replace the roll count. */
  denominator?: number;
}

export interface OddsModifier {
  key: string;
  label: string;
  /** Option 0 always means the condition is not in effect. */
  options: OddsOption[];
}

export interface OddsSource {
  key: string;
  label: string;
  modifiers: OddsModifier[];
  note?: string;
  fixedDenominator?: number;
}

export interface OddsRule {
  key: string;
  label: string;
  denominator: number;
  sources: OddsSource[];
}

const BASE_DENOMINATOR = 4096;

function charm(add: number): OddsModifier {
  return { key: 'charm', label: '闪耀护符', options: [{ label: '无' }, { label: '有', add }] };
}

const MASUDA: OddsModifier = {
  key: 'masuda',
  label: '国际孵蛋（双亲语言不同）',
  options: [{ label: '无' }, { label: '有', add: 5 }],
};

function eggSource(note?: string): OddsSource {
  const source: OddsSource = { key: 'egg', label: '孵蛋', modifiers: [charm(2), MASUDA] };
  if (note) source.note = note;
  return source;
}

function sparkling(): OddsModifier {
  return {
    key: 'sparkling',
    label: '闪耀力',
    options: [{ label: '无' }, { label: 'Lv.1', add: 1 }, { label: 'Lv.2', add: 2 }, { label: 'Lv.3', add: 3 }],
  };
}

export const SHINY_ODDS_RULES: readonly OddsRule[] = [
  {
    key: 'sv-shiny',
    label: '朱 / 紫（闪光）',
    denominator: BASE_DENOMINATOR,
    sources: [
      {
        key: 'wild',
        label: '野外遇敌',
        modifiers: [
          charm(2),
          {
            key: 'outbreak',
            label: '大量出现（已打倒 / 捕获）',
            options: [{ label: '不在大量出现' }, { label: '0–29 只' }, { label: '30–59 只', add: 1 }, { label: '60 只以上', add: 2 }],
          },
          { ...sparkling(), label: '闪耀力（三明治）' },
        ],
      },
      eggSource(),
    ],
  },
  {
    key: 'swsh',
    label: '剑 / 盾',
    denominator: BASE_DENOMINATOR,
    sources: [
      { key: 'wild', label: '野外 / 定点 / 暗雷 / 钓鱼', modifiers: [charm(2)] },
      eggSource(),
      {
        key: 'adventure',
        label: '极巨大冒险（带走的宝可梦）',
        modifiers: [{ key: 'charm', label: '闪耀护符', options: [{ label: '无', denominator: 300 }, { label: '有', denominator: 100 }] }],
        note: '极巨大冒险按固定概率：无护符 1/300，有护符 1/100。',
      },
    ],
  },
  {
    key: 'bdsp',
    label: '晶灿钻石 / 明亮珍珠',
    denominator: BASE_DENOMINATOR,
    sources: [
      { key: 'wild', label: '野外遇敌', modifiers: [], note: '本作闪耀护符仅影响孵蛋，不提高野外闪光率。' },
      eggSource('闪耀护符仅在孵蛋时追加2次判定，可与国际孵蛋叠加。'),
    ],
  },
  {
    key: 'pla',
    label: '传说 阿尔宙斯',
    denominator: BASE_DENOMINATOR,
    sources: [
      {
        key: 'wild',
        label: '野外遇敌',
        modifiers: [
          charm(3),
          { key: 'research', label: '图鉴研究', options: [{ label: '未完成' }, { label: '完成（等级 10）', add: 1 }, { label: '完美', add: 3 }] },
          { key: 'outbreak', label: '出现', options: [{ label: '普通' }, { label: '大量出现', add: 25 }, { label: '大大大量出现', add: 12 }] },
        ],
      },
    ],
  },
  {
    key: 'za',
    label: '传说 Z-A',
    denominator: BASE_DENOMINATOR,
    sources: [
      {
        key: 'wild',
        label: '普通生成（闪耀力仅超次元区域）',
        modifiers: [charm(3), sparkling()],
        note: '闪耀力Lv.3进入超次元区域后首次生成的匹配属性宝可梦必定异色；这里计算后续普通生成，首次保证另列。',
      },
      {
        key: 'sparkling-first',
        label: '超次元闪耀力Lv.3首次匹配生成',
        modifiers: [],
        fixedDenominator: 1,
        note: '仅适用于进入该区域后的首次匹配属性生成；不代表后续每只必定异色。',
      },
    ],
  },
  {
    key: 'lgpe',
    label: "Let's Go 皮卡丘 / 伊布",
    denominator: BASE_DENOMINATOR,
    sources: [
      {
        key: 'wild',
        label: '野外捕获',
        modifiers: [
          charm(2),
          {
            key: 'combo',
            label: '连续捕获同一种（仅下一只同种生成）',
            options: [{ label: '0–10 只' }, { label: '11–20 只', add: 3 }, { label: '21–30 只', add: 7 }, { label: '31 只以上', add: 11 }],
          },
          { key: 'lure', label: '香水', options: [{ label: '无' }, { label: '有', add: 1 }] },
        ],
      },
    ],
  },
];

export function shinyOddsRule(key: string): OddsRule | undefined {
  return SHINY_ODDS_RULES.find((rule) => rule.key === key);
}

export function oddsSource(rule: OddsRule, sourceKey: string | null | undefined): OddsSource {
  return rule.sources.find((source) => source.key === sourceKey) ?? rule.sources[0];
}

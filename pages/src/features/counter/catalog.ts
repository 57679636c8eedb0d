// The counter catalogue: which games have which hunting methods, and which rows
// every card of a method carries. Read-only; the store shapes cards from it.

import type { CounterCountRow } from './types';

export const COUNTER_ROW_COUNT = 'count';
export const COUNTER_ROW_SHINY = 'shiny';
export const COUNTER_ROW_MARK = 'mark';
export const COUNTER_ROW_EGG_BOX = 'eggbox';

export const COUNTER_MODE_ALL = '__all__';
export const COUNTER_GROUPS_FROM_EDITOR = '@editor-sub-dex';
export const COUNTER_CHAIN_MODES: readonly string[] = ['lgpe::combo', 'bdsp::radar'];
export const COUNTER_SWSH_RETIRED_ROW_IDS: readonly string[] = [
  'reset', 'catch', 'adventure', 'curry', 'encounter', 'shiny', 'eggbox', 'mark',
];

export const COUNTER_ROW_LABEL_MAX = 24;
export const COUNTER_ROW_LABEL_INPUT_MAX = 4;
export const COUNTER_ROW_COUNT_MAX = 99999;
export const COUNTER_ROW_STEP_MIN = 1;
export const COUNTER_ROW_STEP_MAX = 999;
export const COUNTER_NOTE_MAX = 200;
export const COUNTER_MARK_COUNT_MAX = 999;
export const COUNTER_CARD_NAME_MAX = 24;
export const COUNTER_CARD_NAME_INPUT_MAX = 6;
export const COUNTER_TRASH_MAX = 10;
export const COUNTER_RECENT_MAX = 8;
export const COUNTER_MMO_COMBOS_MAX = 60;

export const COUNTER_MINI_IMAGE_MODES: readonly string[] = ['default', 'shiny', 'home_default', 'home_shiny', 'sprite'];
export const COUNTER_MINI_IMAGE_MODE_LABELS: Record<string, string> = {
  default: '普通贴图',
  shiny: '闪光贴图',
  home_default: '3D 建模',
  home_shiny: '3D 闪光',
  sprite: '像素贴图',
};

export interface CounterRowDef {
  id: string;
  label: string;
}

export interface CounterGroupDef {
  key: string;
  label: string;
}

export interface CounterGoalPicker {
  allowSize?: boolean;
  allowCombos?: boolean;
  groupSwshWeather?: boolean;
  excludeMarks?: string[];
}

export interface CounterModeDef {
  label: string;
  builtinRows: CounterRowDef[];
  extraGroups?: CounterGroupDef[] | typeof COUNTER_GROUPS_FROM_EDITOR;
  showGoalMarks?: boolean;
  markPicker?: { goal: CounterGoalPicker };
  includeRegions?: boolean;
  huntList?: string;
  defaultGoalMark?: string;
  lockGoalMark?: boolean;
  candidateFilter?: string;
  retired?: boolean;
  lockedCount?: boolean;
  fixedRows?: boolean;
}

export interface CounterPanelDef {
  label: string;
  game: string;
  modes: Record<string, CounterModeDef>;
}

const row = (id: string, label: string): CounterRowDef => ({ id, label });
const countRow = (label = '次数') => row(COUNTER_ROW_COUNT, label);
const shinyRow = () => row(COUNTER_ROW_SHINY, '闪光');
const markRow = () => row(COUNTER_ROW_MARK, '证章');
const eggRow = () => row(COUNTER_ROW_EGG_BOX, '箱数');

const SWSH_PICKER: CounterGoalPicker = { allowSize: false, allowCombos: false, groupSwshWeather: true };
const DAIMAO: CounterGroupDef = { key: 'grp_swsh_daimao', label: '大冒险神兽' };
const SWSH_EGG_EXTRA: CounterGroupDef = { key: 'grp_swsh_egg_extra', label: '其他' };

function countShinyMode(label: string, countLabel = '次数', extra: Partial<CounterModeDef> = {}): CounterModeDef {
  return { label, builtinRows: [countRow(countLabel), shinyRow()], showGoalMarks: false, ...extra };
}

export const COUNTER_PANELS: Record<string, CounterPanelDef> = {
  sv: {
    label: '朱紫图鉴',
    game: '宝可梦朱紫',
    modes: {
      cooking: {
        label: '料理',
        builtinRows: [shinyRow(), markRow()],
        extraGroups: [{ key: 'grp_sv_dalianghuodong', label: '大量活动' }],
      },
      fixed_sl: countShinyMode('定点SL', '次数', { extraGroups: COUNTER_GROUPS_FROM_EDITOR }),
      egg: {
        label: '孵蛋',
        builtinRows: [eggRow()],
        extraGroups: [{ key: 'grp_sv_egg_extra', label: '其他' }],
        showGoalMarks: false,
      },
      custom: { label: '自定义', builtinRows: [], extraGroups: COUNTER_GROUPS_FROM_EDITOR },
    },
  },
  swsh: {
    label: '剑盾图鉴',
    game: '宝可梦剑盾',
    modes: {
      fixed_sl: { label: '定点SL', builtinRows: [countRow(), markRow()], markPicker: { goal: { ...SWSH_PICKER } } },
      hidden_sl: { label: '暗雷SL', builtinRows: [countRow(), markRow()], markPicker: { goal: { ...SWSH_PICKER } } },
      fishing: {
        label: '钓鱼',
        builtinRows: [countRow(), shinyRow()],
        includeRegions: false,
        huntList: 'swsh_fishing',
        defaultGoalMark: '上钩之证',
        markPicker: { goal: { ...SWSH_PICKER, excludeMarks: ['咖喱之证', '命运之证'] } },
      },
      egg: { label: '孵蛋', builtinRows: [eggRow()], candidateFilter: 'hatchable', extraGroups: [SWSH_EGG_EXTRA] },
      adventure: {
        label: '大冒险',
        builtinRows: [countRow()],
        includeRegions: false,
        extraGroups: [DAIMAO],
        showGoalMarks: false,
      },
      curry: {
        label: '咖喱',
        builtinRows: [countRow()],
        includeRegions: false,
        huntList: 'swsh_curry',
        defaultGoalMark: '咖喱之证',
        lockGoalMark: true,
      },
      other: {
        label: '其他',
        builtinRows: [countRow()],
        extraGroups: [DAIMAO, { key: 'grp_swsh_qita', label: '其他特殊' }, SWSH_EGG_EXTRA],
      },
    },
  },
  lgpe: {
    label: '去皮去伊',
    game: "宝可梦 Let's Go",
    modes: {
      combo: countShinyMode('连锁捕获', '连锁数'),
      fixed_sl: countShinyMode('定点SL'),
      other: countShinyMode('其他'),
    },
  },
  bdsp: {
    label: '珍钻复刻',
    game: '宝可梦晶灿钻石·明亮珍珠',
    modes: {
      radar: countShinyMode('宝可追踪', '连锁数'),
      fixed_sl: countShinyMode('定点SL'),
      outbreak: countShinyMode('大量出现'),
      underground: countShinyMode('地下大洞窟', '次数', { retired: true }),
      other: countShinyMode('其他'),
      egg: { label: '孵蛋', builtinRows: [eggRow()], candidateFilter: 'hatchable', showGoalMarks: false },
    },
  },
  pla: {
    label: '传阿',
    game: '宝可梦传说 阿尔宙斯',
    modes: {
      fixed_sl: countShinyMode('定点头目SL', '次数', { huntList: 'pla_fixed' }),
      mmo: {
        label: '大大大量出现',
        builtinRows: [countRow()],
        huntList: 'pla_mmo',
        lockedCount: true,
        fixedRows: true,
        showGoalMarks: false,
      },
    },
  },
  za: {
    label: 'Z-A',
    game: '宝可梦传说 Z-A',
    modes: {
      wild_zone: countShinyMode('野生特区'),
      fixed_alpha: countShinyMode('定点头目'),
      fixed_sl: countShinyMode('定点SL'),
      other: countShinyMode('其他'),
    },
  },
};

const SHORT_GAME_NAMES: Record<string, string> = {
  lgpe: "宝可梦 Let's Go",
  swsh: '宝可梦剑盾',
  bdsp: '宝可梦晶钻明珠',
  pla: '传说阿尔宙斯',
  za: '传说ZA',
};

export const COUNTER_VERSIONS: readonly string[] = Object.keys(COUNTER_PANELS);

export function counterPanel(version: string): CounterPanelDef | undefined {
  return Object.prototype.hasOwnProperty.call(COUNTER_PANELS, version) ? COUNTER_PANELS[version] : undefined;
}

export function counterPanelMode(mode: string, version: string): CounterModeDef | undefined {
  const panel = counterPanel(version);
  if (!panel || !Object.prototype.hasOwnProperty.call(panel.modes, mode)) return undefined;
  return panel.modes[mode];
}

export function counterPanelModeList(version: string): { key: string; label: string }[] {
  const panel = counterPanel(version);
  if (!panel) return [];
  return Object.entries(panel.modes)
    .filter(([, def]) => !def.retired)
    .map(([key, def]) => ({ key, label: def.label }));
}

export function counterModeLabel(mode: string, version: string): string {
  if (mode === COUNTER_MODE_ALL) return '全部';
  return counterPanelMode(mode, version)?.label ?? mode;
}

export function counterMiniGameLabel(version: string): string {
  return counterPanel(version)?.game || SHORT_GAME_NAMES[version] || '宝可梦';
}

export function counterBuiltinRowDefs(version: string, mode: string): CounterRowDef[] {
  return (counterPanelMode(mode, version)?.builtinRows ?? []).map((r) => ({ ...r }));
}

export function counterBuiltinRows(version: string, mode: string): CounterCountRow[] {
  return counterBuiltinRowDefs(version, mode).map((r) => ({ id: r.id, label: r.label, count: 0, step: 1 }));
}

export function isBuiltinCounterRow(version: string, mode: string, rowId: string): boolean {
  return counterBuiltinRowDefs(version, mode).some((r) => r.id === rowId);
}

export function counterModeLocksCount(version: string, mode: string): boolean {
  return counterPanelMode(mode, version)?.lockedCount === true;
}

export function counterModeFixedRows(version: string, mode: string): boolean {
  return counterPanelMode(mode, version)?.fixedRows === true;
}

export function counterModeShowsGoalMarks(version: string, mode: string): boolean {
  const def = counterPanelMode(mode, version);
  return !!def && def.showGoalMarks !== false;
}

export function isCounterChainMode(version: string, mode: string): boolean {
  return COUNTER_CHAIN_MODES.includes(`${version}::${mode}`);
}

export function counterModeCountsEncounters(version: string, mode: string): boolean {
  return !isCounterChainMode(version, mode) && counterBuiltinRowDefs(version, mode)[0]?.id === COUNTER_ROW_COUNT;
}

export function counterModeDefaultGoalMark(version: string, mode: string): string {
  return counterPanelMode(mode, version)?.defaultGoalMark ?? '';
}

export function counterModeLockedGoalMark(version: string, mode: string): string {
  const def = counterPanelMode(mode, version);
  return def?.lockGoalMark ? def.defaultGoalMark ?? '' : '';
}

export function counterModeAllowsAlpha(version: string, mode: string): boolean {
  if (version === 'pla') return !!counterPanelMode(mode, version);
  return version === 'za' && (mode === 'wild_zone' || mode === 'fixed_alpha');
}

export function counterMarkPickerOptions(version: string, mode: string): Required<CounterGoalPicker> {
  const goal = counterPanelMode(mode, version)?.markPicker?.goal ?? {};
  return {
    allowSize: goal.allowSize !== false,
    allowCombos: goal.allowCombos !== false,
    groupSwshWeather: goal.groupSwshWeather === true,
    excludeMarks: [...(goal.excludeMarks ?? [])],
  };
}

export const COUNTER_SIZE_MARKS: readonly string[] = ['大个子之证', '小不点之证'];

export function counterAvailableSizeMarks(version: string, mode: string): string[] {
  return counterMarkPickerOptions(version, mode).allowSize ? [...COUNTER_SIZE_MARKS] : [];
}

export function clampCounterStep(value: unknown): number {
  const n = Math.floor(Number(value));
  if (!Number.isFinite(n) || n < COUNTER_ROW_STEP_MIN) return COUNTER_ROW_STEP_MIN;
  return Math.min(n, COUNTER_ROW_STEP_MAX);
}

export function formatCounterCardCount(count: unknown): string {
  const n = Math.max(0, Math.floor(Number(count) || 0));
  return String(n).padStart(3, '0');
}

const GOAL_UNITS = ['min', 'h', 'day'] as const;
export type CounterGoalDurationUnit = (typeof GOAL_UNITS)[number];

export function normalizeCounterGoalDurationUnit(unit: unknown): CounterGoalDurationUnit {
  return (GOAL_UNITS as readonly unknown[]).includes(unit) ? (unit as CounterGoalDurationUnit) : 'min';
}

export function nextCounterGoalDurationUnit(unit: unknown): CounterGoalDurationUnit {
  const index = GOAL_UNITS.indexOf(normalizeCounterGoalDurationUnit(unit));
  return GOAL_UNITS[(index + 1) % GOAL_UNITS.length];
}

const MODE_ICONS: Record<string, string> = {
  cooking: '🍳', fixed_sl: '📍', hidden_sl: '🌿', egg: '🥚', custom: '✎', fishing: '🎣',
  adventure: '⚔', curry: '🍛', other: '★', combo: '⛓', radar: '📡', outbreak: '✦',
  underground: '⛏', mmo: '✦✦', wild_zone: '🌀', fixed_alpha: '👑',
};

export function counterModeIconHtml(mode: string): string {
  const icon = MODE_ICONS[mode] ?? '●';
  return `<span class="counter-mode-icon" aria-hidden="true">${icon}</span>`;
}

// The status line of the console's top bar: a summary of the user's records.

export interface StatusFigures {
  cards: number;
  species: number;
  shinySpecies: number;
  nationalLit?: number;
  nationalTotal?: number;
  games: number;
  hunts: number;
}

export const NO_RECORDS_TEXT = '还没有本地记录 · 去「编辑」录入第一只宝可梦吧';

const grouping = new Intl.NumberFormat('zh-CN');

function n(value: number): string {
  return grouping.format(Math.max(0, Math.trunc(value || 0)));
}

export function formatStatusLine(figures: StatusFigures): string {
  if (!figures.cards && !figures.hunts && !figures.games) return NO_RECORDS_TEXT;
  const parts = [`编辑卡 ${n(figures.cards)} 张`, `收集 ${n(figures.species)} 种`, `闪光 ${n(figures.shinySpecies)} 种`];
  if (figures.nationalTotal && figures.nationalTotal > 0) parts.push(`全国图鉴 ${n(figures.nationalLit ?? 0)}/${n(figures.nationalTotal)}`);
  parts.push(`游戏 ${n(figures.games)} 款`);
  if (figures.hunts) parts.push(`狩猎 ${n(figures.hunts)} 次`);
  return parts.join(' · ');
}

type StatusSource = () => StatusFigures;
let source: StatusSource | null = null;

/** The home statistics supply the figures. */
export function registerStatusSource(next: StatusSource): void {
  source = next;
}

export function setStatusText(text: string): void {
  const status = document.getElementById('status');
  if (status) status.textContent = text;
}

export function refreshStatusLine(): void {
  let figures: StatusFigures = { cards: 0, species: 0, shinySpecies: 0, games: 0, hunts: 0 };
  try {
    if (source) figures = source();
  } catch (error) {
    console.warn('[status] 统计读取失败', error);
  }
  setStatusText(formatStatusLine(figures));
}

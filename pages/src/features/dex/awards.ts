// The trophy and the medals of dex completion, and the state text of one dex-wall entry.

import type { DexRecord, DexTab } from './records';
import { NATIONAL_DEX } from './tables';

export type Metal = 'bronze' | 'silver' | 'gold';
const METAL_ZH: Record<Metal, string> = { bronze: '铜', silver: '银', gold: '金' };

export const TROPHY_SILVER_SPECIES = 500;
export const MEDAL_SILVER_DEXES = 10;
export const MEDALS_DRAWN_MAX = 5;

export interface Trophy {
  metal: Metal;
  /** Distinct species lit in the national dex (by cards or by hand). */
  species: number;
  tip: readonly [string, string, string];
}

export interface Medal {
  metal: Metal;
  /** Regional dexes with progress, and those complete. */
  withProgress: number;
  complete: number;
  /** Medals drawn (up to 5) and the "×N" label beyond one ('' for one). */
  drawn: number;
  times: string;
  tip: readonly [string, string, string];
}

function isComplete(record: DexRecord): boolean {
  return record.entries.length > 0 && record.entries.every((e) => record.normal.has(e.speciesId));
}

/** Gold for a complete national dex, silver from 500 species, else bronze. */
export function dexTrophy(records: readonly DexRecord[]): Trophy {
  const national = records.find((r) => r.key === NATIONAL_DEX);
  const species = national?.normal.size ?? 0;
  const metal: Metal = national && isComplete(national) ? 'gold' : species >= TROPHY_SILVER_SPECIES ? 'silver' : 'bronze';
  const next = metal === 'bronze' ? `收集到 ${TROPHY_SILVER_SPECIES} 种升银杯` : metal === 'silver' ? '集齐全国图鉴升金杯' : '全国图鉴集齐了';
  return { metal, species, tip: [`${METAL_ZH[metal]}色奖杯`, `独立宝可梦 ${species} 种`, next] };
}

/** Gold with a complete regional dex (one medal per complete dex, up to 5 drawn), silver from 10 with progress. */
export function dexMedal(records: readonly DexRecord[]): Medal {
  const regional = records.filter((r) => r.kind === 'regional' && r.key !== NATIONAL_DEX);
  const withProgress = regional.filter((r) => r.normal.size > 0).length;
  const complete = regional.filter(isComplete).length;
  const metal: Metal = complete > 0 ? 'gold' : withProgress >= MEDAL_SILVER_DEXES ? 'silver' : 'bronze';
  const count = metal === 'gold' ? complete : 1;
  const next = metal === 'bronze' ? `点亮 ${MEDAL_SILVER_DEXES} 个不同图鉴升银牌` : metal === 'silver' ? '任意一个地区图鉴集齐升金牌' : '每多集齐一个图鉴，奖牌多一枚';
  return {
    metal, withProgress, complete,
    drawn: Math.min(MEDALS_DRAWN_MAX, count),
    times: count > 1 ? `×${count}` : '',
    tip: [`${METAL_ZH[metal]}色奖牌`, `有进度的地区图鉴 ${withProgress} 个 · 已集齐 ${complete} 个`, next],
  };
}

/** The state text of one entry of a tab (manual and card-lit entries, shiny locks). */
export function dexEntryState(record: DexRecord, tab: DexTab, speciesId: number): string {
  const locked = record.shinyLocked.has(speciesId);
  const byCards = tab.byCards.has(speciesId);
  const lit = tab.lit.has(speciesId);
  if (tab.kind === 'shiny' && locked) return byCards ? '该作锁闪，已靠配信等外部途径拿到闪光' : '该作锁闪，没有闪光版';
  if (tab.kind === 'mixed' && locked) return lit ? (byCards ? '已点亮' : '手动点亮') : '该作锁闪，有卡就点亮';
  if (tab.kind === 'normal' && record.kind === 'special' && locked) return lit ? (byCards ? '已点亮' : '手动点亮') : '该作锁闪，有卡就点亮';
  const base = byCards ? '已点亮' : lit ? '手动点亮' : '未点亮';
  return tab.kind === 'normal' && locked ? `${base} · 该作锁闪，没有闪光版` : base;
}

/** The state text of a challenge-row entry (these rows are lit by cards only). */
export function challengeEntryState(record: DexRecord, lit: boolean, speciesId: number): string {
  if (record.shinyLocked.has(speciesId)) return '该作锁闪，有卡就算';
  return lit ? '已有闪光编辑卡' : '还没有闪光编辑卡';
}

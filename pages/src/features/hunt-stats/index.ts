// Entry of the hunt statistics: mounts the "hunt" tool's body in the tool
// host and offers the live hunt list and counts (achievements count hunts).

import { registerHuntStatistics } from '../tools/host';
import { setStatusHuntCounter } from '../custom-cards/binder/hooks';
import { allCards } from '../custom-cards/store';
import { loadGameSaves } from '../custom-cards/game-saves';
import { counterState } from '../counter';
import { huntCount as countHunts, huntList as listHunts, huntSummary as summarize, type Hunt } from './stats';
import { liveHuntInputs, mountHuntStatistics } from './view';

export type { Hunt } from './stats';
export { huntPictureFileName } from './stats';

export function huntList(): Hunt[] {
  return listHunts(liveHuntInputs());
}

export function huntSummary() {
  return summarize(huntList());
}

export function huntCount(): { total: number; encounters: number } {
  return countHunts(huntList());
}

registerHuntStatistics(mountHuntStatistics);
// The status line asks after every data change (every counted encounter): the
// count is recomputed only when the cards, the saves or the finished hunts changed.
let counted: { cards: unknown; saves: unknown; done: string; total: number } | null = null;
setStatusHuntCounter(() => {
  const cards = allCards();
  const saves = loadGameSaves();
  const done = Object.entries(counterState.counterCards).filter(([, c]) => c?.goal?.done).map(([k]) => k).join('|');
  if (!counted || counted.cards !== cards || counted.saves !== saves || counted.done !== done) counted = { cards, saves, done, total: huntCount().total };
  return counted.total;
});

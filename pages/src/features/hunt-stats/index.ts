// Entry of the hunt statistics: mounts the "hunt" tool's body in the tool
// host and offers the live hunt list and counts (achievements count hunts).

import { registerHuntStatistics } from '../tools/host';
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

// The home page's drawing code (the page, the goal board, the dex walls),
// loaded by the entry at the login click. It
// wires the goal board to the dex walls when it arrives.

import { getDataLookups } from '../../shared/data/lookups';
import { outbreakActivities, type OutbreakEntry } from '../dex';
import { editGoalOnWall, lastOpenedWall, openDexWall, setWallActivities } from './dex-wall';
import { setBoardHooks } from './goal-board';

export { editGoalOnWall, openDexWall, refreshDexWall } from './dex-wall';
export { homeSubview, refreshHomeView, scheduleHomeRender, shelvesHtml, showSubview } from './view';

setBoardHooks({
  openWall: (goal) => (goal ? editGoalOnWall(goal) : openDexWall(lastOpenedWall())),
});
setWallActivities(() => outbreakActivities((getDataLookups().massOutbreaks?.all_pokemon_entries ?? []) as unknown as OutbreakEntry[]));

// Entry of the shiny-odds feature: registers the six odds tools with the tool
// host and offers the engine to the counter board.

import { registerToolPanel } from '../tools/host';
import { counterCardOdds } from './engine';
import { readSavedOdds } from './saved';

export * from './rules';
export * from './engine';
export * from './marks';
// The panels themselves load when their tool opens (import './panel' or './sv-panel').
export { loadRuleState, readSavedOdds } from './saved';

for (const game of ['swsh', 'bdsp', 'pla', 'za', 'lgpe']) {
  registerToolPanel(`${game}-shiny-odds`, async () => (await import('./panel')).shinyOddsPanel(game));
}
registerToolPanel('sv-shiny-odds', async () => (await import('./sv-panel')).renderSvShinyOddsPanel);

/** The odds of a counter card under the choices saved now; the board stores it with a done goal. */
export function counterCardOddsNow(version: string, mode: string, liveRowId: string): number | null {
  return counterCardOdds(version, mode, liveRowId, readSavedOdds());
}

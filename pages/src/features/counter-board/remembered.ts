// The board's remembered game and mode, applied at start-up so that cards added
// from other views land where the board will show them.

import { readViewMemory } from '../../shared/state/ui-prefs';
import { COUNTER_MODE_ALL, counterPanel, counterPanelModeList, counterState } from '../counter';

/** The view memory's game and mode, applied once when still valid. */
export function applyRememberedBoard(): void {
  const memory = readViewMemory();
  if (memory.counterVersion && counterPanel(memory.counterVersion)) counterState.counterVersion = memory.counterVersion;
  if (memory.counterMode && (memory.counterMode === COUNTER_MODE_ALL || counterPanelModeList(counterState.counterVersion).some((m) => m.key === memory.counterMode))) {
    counterState.counterMode = memory.counterMode;
  }
}

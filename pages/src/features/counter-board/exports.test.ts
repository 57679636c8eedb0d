// @vitest-environment jsdom
// Other features (the floating ball, goals, the home page) drive the board by these names.
import { describe, expect, it } from 'vitest';
import * as board from './index';
import * as hunts from '../hunt-stats';

const BOARD_NAMES = [
  'renderCounterBoard',
  'openCounterMiniWindow', 'focusCounterMiniWindow', 'closeCounterMiniWindow', 'minimizeCounterMiniWindow', 'renderCounterTaskbar',
  'rerenderMiniWindowBody', 'rerenderCounterMiniWindowsForTarget', 'syncCounterMiniWindowRow', 'setMiniWindowActiveRow',
  'moveActiveCounterMiniRow', 'bumpMiniWindowRow', 'bumpActiveCounterMiniWindow', 'startCounterMiniCountEdit', 'startCounterMiniStepEdit',
  'toggleCounterMiniEditMode', 'miniWindowAddRow', 'miniWindowAddNoteRow', 'miniWindowDeleteRow', 'miniWindowMoveRowToTop',
  'miniWindowSwapRow', 'miniWindowStartRename', 'miniWindowReset', 'miniWindowRestore', 'miniWindowSaveTemplate',
  'miniWindowApplySavedTemplate', 'retargetCounterMiniWindow', 'changeCounterMiniRegion', 'setCounterMiniOutbreakActivity',
  'autoMatchCounterMiniOutbreakActivity', 'cycleCounterMiniImage', 'setCounterMiniImage', 'toggleCounterMiniShiny',
  'openCounterMiniThumbPicker', 'closeCounterMiniThumbPicker', 'openCounterMiniNameDropdown', 'closeCounterMiniNameDropdown',
  'toggleCounterMiniRegionDropdown', 'closeCounterMiniRegionDropdown', 'syncCounterMiniNameClearButton', 'startCounterMiniWindowDrag',
  'counterKeyPlus', 'counterKeyMinus', 'counterKeyRow', 'counterPermutationActive',
  'counterCardDescriptors', 'counterBlankSlots', 'allCounterBlankSlots', 'counterCardGroupKey', 'counterGroupDescriptors',
  'groupedCounterCardDescriptors', 'counterDescriptorRegion', 'counterSlotPinnable', 'toggleCounterCardPinned',
  'normalizeCounterGroupPins', 'moveCounterCardInGroup', 'setCounterCardGroupPrimary',
  'toggleCounterGoalDone', 'setCounterOddsProvider', 'onCounterRecorded',
];

describe('the counter board\'s named operations', () => {
  it('are all there as functions', () => {
    const record = board as unknown as Record<string, unknown>;
    expect(BOARD_NAMES.filter((name) => typeof record[name] !== 'function')).toEqual([]);
    expect(['huntList', 'huntSummary', 'huntCount'].filter((name) => typeof (hunts as Record<string, unknown>)[name] !== 'function')).toEqual([]);
    expect(record.counterMiniWindows).toBeInstanceOf(Map);
    expect(record.counterMiniActive).toMatchObject({ activeKey: '', idle: false });
  });
});

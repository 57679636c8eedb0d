import { noiseStepDue } from './splash';

describe('the splash noise step', () => {
  it.each([
    ['a frame on time, 70 ms after the last step', 1000, 930, 984, false, true],
    ['too soon after the last step', 1000, 950, 984, false, false],
    ['the first frame', 1000, 0, 0, false, true],
    ['a frame that came late: the page is busy', 1000, 900, 940, false, false],
    ['the window paused in the background', 1000, 900, 984, true, false],
  ])('%s', (_case, time, lastStep, previousFrame, paused, due) => {
    expect(noiseStepDue(time, lastStep, previousFrame, paused)).toBe(due);
  });
});

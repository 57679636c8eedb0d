import { escapeLeavesFullscreen, isPageZoomKey, resolveFullscreen, type FullscreenRequest } from './fullscreen';

describe('batched full-screen requests', () => {
  it.each<[boolean, FullscreenRequest[], boolean]>([
    [false, ['toggle'], true],
    [true, ['toggle'], false],
    [false, ['toggle', 'toggle'], false],
    [true, ['exit'], false],
    [false, ['exit'], false],
    [true, ['exit', 'toggle'], true],
    [true, ['toggle', 'exit', 'toggle', 'toggle'], false],
    [true, [], true],
  ])('from %s after %j → %s', (current, requests, expected) => {
    expect(resolveFullscreen(current, requests)).toBe(expected);
  });
});

describe('page zoom keys', () => {
  it.each([
    [{ ctrlKey: true, key: '=' }, true],
    [{ ctrlKey: true, key: '+' }, true],
    [{ ctrlKey: true, key: '-' }, true],
    [{ ctrlKey: true, key: '_' }, true],
    [{ ctrlKey: true, key: '0' }, true],
    [{ ctrlKey: false, key: '=' }, false],
    [{ ctrlKey: true, key: '1' }, false],
  ])('%j → %s', (event, blocked) => {
    expect(isPageZoomKey(event)).toBe(blocked);
  });
});

describe('Escape', () => {
  const quiet = { inTextField: false, splashShown: false, drawerOpen: false, modalOpen: false };
  it.each([
    [{}, true],
    [{ inTextField: true }, false],
    [{ splashShown: true }, false],
    [{ drawerOpen: true }, false],
    [{ modalOpen: true }, false],
  ])('%j leaves full screen: %s', (over, expected) => {
    expect(escapeLeavesFullscreen({ ...quiet, ...over })).toBe(expected);
  });
});

describe('narrow-window coordinates', async () => {
  const { layoutPoint, layoutViewport, setPageZoomFactor } = await import('../../shared/page-zoom');
  it('divides pointer positions and the viewport by the factor', () => {
    setPageZoomFactor(0.8);
    expect(layoutPoint({ clientX: 400, clientY: 80 })).toEqual({ x: 500, y: 100 });
    expect(layoutViewport({ innerWidth: 848, innerHeight: 480 })).toEqual({ width: 1060, height: 600 });
    setPageZoomFactor(0);
    expect(layoutPoint({ clientX: 400, clientY: 80 })).toEqual({ x: 400, y: 80 });
  });
});

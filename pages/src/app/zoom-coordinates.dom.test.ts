// @vitest-environment jsdom
// The narrow-window zoom: pointer positions and the viewport come in unzoomed,
// element rectangles in layout pixels; the quick-navigation key and the
// virtual cursor must work in layout pixels all through.
import { configureStorage } from '../shared/storage';
import { MemoryStorage } from '../shared/storage/memory-storage';
import { bindVirtualCursor } from './pixel-cursor';
import { bindQuickNavKey } from './quick-nav/key';
import { setPageZoomFactor } from '../shared/page-zoom';

const ZOOM = 0.5;

function rectOf(element: Element, rect: { left: number; top: number; width: number; height: number }): void {
  element.getBoundingClientRect = () => ({ ...rect, right: rect.left + rect.width, bottom: rect.top + rect.height, x: rect.left, y: rect.top, toJSON: () => rect }) as DOMRect;
}

const pointer = (target: Element, type: string, clientX: number, clientY: number): void => {
  target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX, clientY }));
};

beforeEach(() => {
  configureStorage({ storage: new MemoryStorage() });
  setPageZoomFactor(ZOOM);
});
afterEach(() => setPageZoomFactor(1));

describe('under a page zoom of one half', () => {
  it('drags the quick-navigation key by the pointer distance in layout pixels', () => {
    document.body.innerHTML = '<div class="console-frame"><button id="quickNavButton"></button></div>';
    const key = document.getElementById('quickNavButton')!;
    rectOf(document.querySelector('.console-frame')!, { left: 0, top: 0, width: 1000, height: 600 });
    rectOf(key, { left: 100, top: 100, width: 52, height: 52 });
    bindQuickNavKey(() => undefined);
    // The key's corner sits at layout (100, 100), that is at (50, 50) on the screen.
    pointer(key, 'pointerdown', 50, 50);
    pointer(key, 'pointermove', 100, 75);
    expect([key.style.left, key.style.top]).toEqual(['200px', '150px']);
  });

  it('reads the D-pad press in layout pixels and hit-tests the cursor point on the screen', () => {
    document.body.innerHTML = '<div id="consoleDpad"></div>';
    const pad = document.getElementById('consoleDpad')!;
    rectOf(pad, { left: 100, top: 100, width: 100, height: 100 });
    const probed: [number, number][] = [];
    document.elementFromPoint = (x: number, y: number) => { probed.push([x, y]); return document.body; };
    bindVirtualCursor();
    // Screen (90, 75) is layout (180, 150): the right arm of the pad.
    pointer(pad, 'pointerdown', 90, 75);
    expect(pad.dataset.pressed).toBe('right');
    pointer(pad, 'pointerup', 90, 75);
    // The cursor starts at the centre of the layout viewport (twice the window) and steps 3 to the right.
    const centre = { x: window.innerWidth / ZOOM / 2, y: window.innerHeight / ZOOM / 2 };
    expect(document.querySelector<HTMLElement>('.virtual-cursor')!.style.transform).toBe(`translate(${centre.x + 3}px, ${centre.y}px)`);
    expect(probed.at(-1)).toEqual([(centre.x + 3) * ZOOM, centre.y * ZOOM]);
  });
});

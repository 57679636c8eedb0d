// Coordinates under the narrow-window CSS zoom of the document element. The
// engine reports element rectangles in layout pixels already, while the window's
// viewport size, pointer positions and elementFromPoint stay in unzoomed pixels:
// those are divided by the factor on the way in and multiplied on the way out.

let factor = 1;

/** Called by the window controller whenever it changes the document zoom. */
export function setPageZoomFactor(next: number): void {
  factor = next > 0 && Number.isFinite(next) ? next : 1;
}

export function pageZoomFactor(): number {
  return factor;
}

/** A pointer position in layout pixels. */
export function layoutPoint(event: { clientX: number; clientY: number }): { x: number; y: number } {
  return { x: event.clientX / factor, y: event.clientY / factor };
}

/**
 * A layout position as the engine's hit testing and pointer events take it
 * (elementFromPoint, a synthesised event's clientX / clientY): times the factor.
 */
export function pointerPoint(point: { x: number; y: number }): { x: number; y: number } {
  return { x: point.x * factor, y: point.y * factor };
}

/** The viewport in layout pixels. */
export function layoutViewport(win: { innerWidth: number; innerHeight: number } = window): { width: number; height: number } {
  return { width: win.innerWidth / factor, height: win.innerHeight / factor };
}

/** An element's rectangle in layout pixels (reported so by the engine; no division). */
export function layoutRect(element: Element): DOMRect {
  return element.getBoundingClientRect();
}

// The hooks the card panels call into the board and the floating ball. Kept
// apart from the panels so that the ball can register its entry at start-up
// without loading the panels.

export interface PanelHooks {
  /** Redraws the card's face on the board. */
  face(version: string, mode: string, target: number): void;
  /** Patches the face's numbers after a count change. */
  patchFace(version: string, mode: string, target: number): void;
  board(): void;
  openRecord(version: string, mode: string, target: number): void;
  /** The floating ball's entry, once it exists; null hides the ball button. */
  ballEntry: ((panelKey: string) => void) | null;
}

let hooks: PanelHooks = { face: () => {}, patchFace: () => {}, board: () => {}, openRecord: () => {}, ballEntry: null };

export function setPanelHooks(next: Partial<PanelHooks>): void {
  hooks = { ...hooks, ...next };
}

export function panelHooks(): PanelHooks {
  return hooks;
}

export function floatingBallAvailable(): boolean {
  return hooks.ballEntry !== null;
}

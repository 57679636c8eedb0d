// The request to open a tool: raised on the window with detail {tool}, where
// tool is a key of the tools catalogue. Every sender and the tools view go
// through these two functions, so the target, the detail field and the key
// cannot drift apart.

export const OPEN_TOOL_EVENT = 'carvelle:open-tool';

/** The catalogue key of the hunt statistics. */
export const HUNT_TOOL_KEY = 'hunt';

export interface OpenToolDetail {
  tool: string;
}

export function requestOpenTool(tool: string, target: EventTarget = window): void {
  target.dispatchEvent(new CustomEvent<OpenToolDetail>(OPEN_TOOL_EVENT, { detail: { tool } }));
}

/** Calls the handler with the tool key of every request; answers the unsubscribe. */
export function onOpenToolRequest(handler: (tool: string) => void, target: EventTarget = window): () => void {
  const listener = (event: Event): void => {
    const tool = (event as CustomEvent<Partial<OpenToolDetail> | null>).detail?.tool;
    if (typeof tool === 'string' && tool) handler(tool);
  };
  target.addEventListener(OPEN_TOOL_EVENT, listener);
  return () => target.removeEventListener(OPEN_TOOL_EVENT, listener);
}

// One-shot records left for a tool before it opens (the counter board leaves
// the card's count for an odds tool). Kept in memory only; taking removes it.

import { requestOpenTool } from '../../shared/events/open-tool';

export { OPEN_TOOL_EVENT } from '../../shared/events/open-tool';

const handovers = new Map<string, unknown>();

export function setToolHandover(toolKey: string, record: unknown): void {
  handovers.set(toolKey, record);
}

export function takeToolHandover<T = unknown>(toolKey: string): T | null {
  if (!handovers.has(toolKey)) return null;
  const record = handovers.get(toolKey) as T;
  handovers.delete(toolKey);
  return record;
}

/** Leaves the record and asks the shell to open the tool afresh. */
export function openToolWithHandover(toolKey: string, record: unknown, target: EventTarget = window): void {
  setToolHandover(toolKey, record);
  requestOpenTool(toolKey, target);
}

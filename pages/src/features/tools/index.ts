// Entry of the tools feature: registers the tools view and the shell's
// "open this tool" event. Tools register their panels and modals through
// registerToolPanel / registerModalTool.

import { registerView, VIEW_CHANGED_EVENT } from '../../app/views';
import { registerCardMenuEntries } from '../../app/card-menu';
import { bindOpenToolEvent, hideToolsView, refreshToolsView, toolCardMenuEntries } from './view';

export { HOME_TOOLS, TOOL_PANEL_HEADERS, toolEntry, toolName, toolGroupLabel } from './catalog';
export type { ToolEntry, ToolKind } from './catalog';
export { registerToolPanel, registerModalTool, setBallToolHandoff, mountModalToolPanel, takeModalToolState, ToolPanelHost } from './host';
export type { PanelMount, PanelLoader, ModalTool, ModalLoader, ToolPanelHandle } from './host';
export { setToolHandover, takeToolHandover, openToolWithHandover, OPEN_TOOL_EVENT } from './handover';
export { readPinnedTools, readRecentTools, shortcutToolKeys, toggleToolPinned } from './shortcuts';
export {
  openHomeTool,
  openModalTool,
  openedHomeTool,
  setOpenedHomeTool,
  renderHomeToolsGrid,
  renderHomeShortcuts,
  renderToolsWorkFilters,
  bindHomeToolsEvents,
  registerHuntStatistics,
  toolIconHtml,
} from './view';

registerView('tools', { refresh: refreshToolsView });
registerCardMenuEntries(toolCardMenuEntries);

if (typeof window !== 'undefined') {
  bindOpenToolEvent(window);
  document.addEventListener(VIEW_CHANGED_EVENT, (event) => {
    const view = (event as CustomEvent<{ view?: string }>).detail?.view;
    if (view && view !== 'tools') hideToolsView();
  });
}

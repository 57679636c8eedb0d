// Entry of the tools feature: registers the tools view and the shell's
// "open this tool" event. Tools register their panels and modals through
// registerToolPanel / registerModalTool. The view (grid, catalogue, search)
// loads when it is first shown or a tool is first asked for.

import { registerView, VIEW_CHANGED_EVENT } from '../../app/views';
import { registerCardMenuEntries } from '../../app/card-menu';
import { onOpenToolRequest, requestOpenTool } from '../../shared/events/open-tool';
import { showToast } from '../../shared/ui/toast';

export { registerToolPanel, registerModalTool, registerHuntStatistics, setBallToolHandoff, mountModalToolPanel, takeModalToolState, ToolPanelHost } from './host';
export type { PanelMount, PanelLoader, ModalTool, ModalLoader, ToolPanelHandle } from './host';
export { HOME_TOOLS, TOOL_PANEL_HEADERS, toolEntry, toolName, toolGroupLabel, toolIconHtml } from './catalog';
export type { ToolEntry, ToolKind } from './catalog';
export { readPinnedTools, readRecentTools, shortcutToolKeys, toggleToolPinned } from './shortcuts';
export { setToolHandover, takeToolHandover, openToolWithHandover, OPEN_TOOL_EVENT } from './handover';

type ToolsView = typeof import('./view');

export const TOOLS_VIEW_LOAD_FAILED_TEXT = '功能页没能载入，请重试';

let view: ToolsView | null = null;
let loading: Promise<ToolsView> | null = null;

/** The tools view's code; loaded once (a failed load may be tried again). It answers tool requests from then on. */
export function loadToolsView(): Promise<ToolsView> {
  loading ??= import('./view').then((loaded) => {
    view = loaded;
    loaded.bindOpenToolEvent(window);
    return loaded;
  }, (error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

registerView('tools', { refresh: (section) => (view ? view.refreshToolsView(section) : loadToolsView().then((loaded) => loaded.refreshToolsView(section))) });
registerCardMenuEntries((card) => view?.toolCardMenuEntries(card) ?? []);

if (typeof window !== 'undefined') {
  // A request before the view is loaded loads it and is asked again, for the view's own listener.
  const stopEarly = onOpenToolRequest((key) => {
    if (view) return;
    loadToolsView().then(() => {
      stopEarly();
      requestOpenTool(key);
    }, (error: unknown) => {
      console.warn('[tool] 功能页载入失败', error);
      showToast(TOOLS_VIEW_LOAD_FAILED_TEXT, 'danger');
    });
  });
  document.addEventListener(VIEW_CHANGED_EVENT, (event) => {
    const shown = (event as CustomEvent<{ view?: string }>).detail?.view;
    if (shown && shown !== 'tools') view?.hideToolsView();
  });
}

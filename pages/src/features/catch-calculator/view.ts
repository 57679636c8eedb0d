// The catch calculator's modal ("捕获率计算器"): waits for the capture tables,
// then builds the panel from the saved selection. Loaded on first use.

import { getDataLookups } from '../../shared/data/lookups';
import type { ModalTool, ToolPanelHandle } from '../tools/host';
import { ToolModalFrame, createToolModalFrame } from '../tools/modal-frame';
import { CaptureTables } from './engine';
import { loadCaptureTables } from './data';
import { CatchPanel, CatchPanelState } from './panel';

export const CATCH_LOADING_TEXT = '正在加载捕获度数据...';
export const CATCH_LOAD_FAILED_TEXT = '捕获度数据无法加载，请刷新页面后重试。';

let frame: ToolModalFrame | null = null;
let panel: CatchPanel | null = null;
let opening = 0;

function ensureFrame(): ToolModalFrame {
  if (!frame) {
    frame = createToolModalFrame({
      id: 'catchCalculatorModal', eyebrow: 'TOOL · CATCH RATE', title: '捕获率计算器',
      bodyClass: 'has-catch-calculator', cardClass: 'catch-modal-card',
    });
  }
  return frame;
}

/** Installs the modal's handlers (backdrop, close button, Escape on top); once. */
export function bindCatchCalculatorEvents(): void {
  ensureFrame();
}

async function tables(body: HTMLElement): Promise<CaptureTables | null> {
  body.innerHTML = `<p class="tool-modal-note">${CATCH_LOADING_TEXT}</p>`;
  try {
    return await loadCaptureTables();
  } catch {
    body.innerHTML = `<p class="tool-modal-note is-error">${CATCH_LOAD_FAILED_TEXT}</p>`;
    return null;
  }
}

/** Shows the modal; builds the form once the capture tables are in (a failed load is tried again next time). */
export async function openCatchCalculator(): Promise<void> {
  const modal = ensureFrame();
  modal.open();
  panel = null;
  const ticket = ++opening;
  const loaded = await tables(modal.body);
  if (!loaded || ticket !== opening) return;
  panel = new CatchPanel(modal.body, { tables: loaded, lookups: getDataLookups() });
}

export function closeCatchCalculator(): void {
  frame?.close();
}

/** Mounts a calculator panel elsewhere (the floating ball), from a handed-over state or the saved selection. */
export async function mountCatchCalculatorPanel(container: HTMLElement, state?: unknown): Promise<ToolPanelHandle> {
  const loaded = await tables(container);
  if (!loaded) return { state: () => state ?? null, destroy: () => { container.innerHTML = ''; } };
  const mounted = new CatchPanel(container, { tables: loaded, lookups: getDataLookups() }, state as CatchPanelState | undefined);
  return { state: () => mounted.state(), destroy: () => mounted.destroy() };
}

export const catchCalculatorTool: ModalTool = {
  bind: bindCatchCalculatorEvents,
  open: () => void openCatchCalculator(),
  close: closeCatchCalculator,
  header: () => ensureFrame().header,
  mountPanel: mountCatchCalculatorPanel,
  openState: () => (frame?.isOpen() && panel ? panel.state() : null),
};

// The picnic simulator's modal ("朱紫野餐模拟和常用料理"): loads the picnic
// datasets, restores the saved selection and draws the panel. Loaded on first use.

import { getDataLookups, isDataLoaded } from '../../shared/data/lookups';
import type { ModalTool, ToolPanelHandle } from '../tools/host';
import { ToolModalFrame, createToolModalFrame } from '../tools/modal-frame';
import { PicnicDatasets, loadPicnicDatasets } from './data';
import { PicnicPanel } from './panel';

export const PICNIC_LOADING_TEXT = '正在加载野餐数据...';
export const PICNIC_LOAD_FAILED_TEXT = '野餐数据无法加载，请刷新页面后重试。';

let frame: ToolModalFrame | null = null;
let panel: PicnicPanel | null = null;
let opening = 0;

function ensureFrame(): ToolModalFrame {
  if (!frame) {
    frame = createToolModalFrame({
      id: 'picnicSimulatorModal', eyebrow: 'TOOL · SV PICNIC', title: '朱紫野餐模拟和常用料理',
      bodyClass: 'has-picnic-simulator', cardClass: 'picnic-modal-card',
      // Escape closes the favourite editor first.
      onEscape: () => panel?.closeEditor() ?? false,
    });
  }
  return frame;
}

/** Installs the modal's handlers (backdrop, close button, Escape on top); once. */
export function bindPicnicSimulatorEvents(): void {
  ensureFrame();
}

async function datasets(body: HTMLElement): Promise<PicnicDatasets | null> {
  body.innerHTML = `<p class="tool-modal-note">${PICNIC_LOADING_TEXT}</p>`;
  try {
    return await loadPicnicDatasets();
  } catch {
    body.innerHTML = `<p class="tool-modal-note is-error">${PICNIC_LOAD_FAILED_TEXT}</p>`;
    return null;
  }
}

const deps = (loaded: PicnicDatasets) => ({ datasets: loaded, lookups: getDataLookups(), isDataLoaded });

export async function openPicnicSimulator(): Promise<void> {
  const modal = ensureFrame();
  modal.open();
  panel = null;
  const ticket = ++opening;
  const loaded = await datasets(modal.body);
  if (!loaded || ticket !== opening || !modal.isOpen()) return;
  panel = new PicnicPanel(modal.body, deps(loaded));
}

export function closePicnicSimulator(): void {
  frame?.close();
}

/** Mounts a simulator panel elsewhere (the floating ball), from a handed-over state or the saved selection. */
export async function mountPicnicPanel(container: HTMLElement, state?: unknown): Promise<ToolPanelHandle> {
  const loaded = await datasets(container);
  if (!loaded) return { state: () => state ?? null, destroy: () => { container.innerHTML = ''; } };
  const mounted = new PicnicPanel(container, deps(loaded), state);
  return { state: () => mounted.state(), destroy: () => mounted.destroy() };
}

export const picnicSimulatorTool: ModalTool = {
  bind: bindPicnicSimulatorEvents,
  open: () => void openPicnicSimulator(),
  close: closePicnicSimulator,
  header: () => ensureFrame().header,
  mountPanel: mountPicnicPanel,
  openState: () => (frame?.isOpen() && panel ? panel.state() : null),
};

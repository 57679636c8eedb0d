// The tool host: mounts panel tools into the tool body and opens modal tools.
// A load that another opening superseded is dropped, and a failed load is
// forgotten so that the next opening retries.

export type PanelMount = (area: HTMLElement) => void | Promise<void>;
export type PanelLoader = () => Promise<PanelMount>;

/** A tool panel mounted outside its modal (the floating ball's panel). */
export interface ToolPanelHandle {
  /** The panel's state as plain JSON, to hand over to another mount. */
  state(): unknown;
  /** Removes the panel and its handlers from the container. */
  destroy(): void;
}

export interface ModalTool {
  /** Binds the modal's handlers; called once after the first load. */
  bind?(): void;
  open(): void;
  close?(): void;
  /** The modal's header, where the host adds its own buttons. */
  header?(): HTMLElement | null;
  /** Mounts the tool's panel into a container, starting from a handed-over state (or the saved one). */
  mountPanel?(container: HTMLElement, state?: unknown): Promise<ToolPanelHandle>;
  /** The open modal's state, or null while it is closed. */
  openState?(): unknown;
}
export type ModalLoader = () => Promise<ModalTool>;

const panelLoaders = new Map<string, PanelLoader>();
const modalLoaders = new Map<string, ModalLoader>();

export function registerToolPanel(key: string, loader: PanelLoader): void {
  panelLoaders.set(key, loader);
}

export function registerModalTool(key: string, loader: ModalLoader): void {
  modalLoaders.set(key, loader);
}

export interface HuntStatisticsHeader {
  eyebrow: string;
  title: string;
  subtitle: string;
}

let huntStatisticsMount: ((area: HTMLElement) => void) | null = null;
let huntStatisticsHeader: HuntStatisticsHeader = {
  eyebrow: 'TOOL · HUNT STATS',
  title: '狩猎统计',
  subtitle: '编辑卡数量、完成的计数卡、完成的目标，以及运气图和最近的狩猎。',
};

/** The hunt statistics (counter board) mount their body here and keep their own header. */
export function registerHuntStatistics(mount: (area: HTMLElement) => void, header?: HuntStatisticsHeader): void {
  huntStatisticsMount = mount;
  if (header) huntStatisticsHeader = header;
}

/** The registered hunt statistics body (null while none is) and its header. */
export function huntStatistics(): { mount: ((area: HTMLElement) => void) | null; header: HuntStatisticsHeader } {
  return { mount: huntStatisticsMount, header: huntStatisticsHeader };
}

export function hasToolPanel(key: string): boolean {
  return panelLoaders.has(key);
}

export const TOOL_LOADING_TEXT = '正在载入…';
export const TOOL_LOAD_FAILED_TEXT = '这个功能载入失败，返回后再点一次试试。';
export const TOOL_NOT_READY_TEXT = '这个功能还在制作中，敬请期待。';

export class ToolPanelHost {
  private opening = 0;
  private mountedKey: string | null = null;
  private bodyOwner: string | null = null;

  constructor(private readonly body: HTMLElement, private readonly loaders: Map<string, PanelLoader> = panelLoaders) {}

  get mounted(): string | null {
    return this.mountedKey;
  }

  /** Forgets the panel shown, so the next opening mounts it afresh. */
  forget(): void {
    this.mountedKey = null;
    this.bodyOwner = null;
    this.opening += 1;
  }

  async show(key: string): Promise<'mounted' | 'kept' | 'stale' | 'failed' | 'missing'> {
    const ticket = ++this.opening;
    this.bodyOwner = key;
    if (this.mountedKey === key) return 'kept';
    this.mountedKey = null;
    const loader = this.loaders.get(key);
    if (!loader) {
      this.body.innerHTML = `<p class="tool-panel-note">${TOOL_NOT_READY_TEXT}</p>`;
      return 'missing';
    }
    this.body.innerHTML = `<p class="tool-panel-note">${TOOL_LOADING_TEXT}</p>`;
    try {
      const mount = await loader();
      if (ticket !== this.opening || this.bodyOwner !== key) return 'stale';
      this.body.innerHTML = '';
      await mount(this.body);
      if (ticket !== this.opening) return 'stale';
      this.mountedKey = key;
      return 'mounted';
    } catch (error) {
      console.warn('[tool] 载入失败', error);
      if (ticket !== this.opening) return 'stale';
      this.mountedKey = null;
      this.body.innerHTML = `<p class="tool-panel-note is-error">${TOOL_LOAD_FAILED_TEXT}</p>`;
      return 'failed';
    }
  }
}

const loadedModals = new Map<string, ModalTool>();

let ballHandoff: ((toolKey: string) => void) | null = null;

/** The floating ball takes a modal tool into itself through this (desktop host only). */
export function setBallToolHandoff(handoff: ((toolKey: string) => void) | null): void {
  ballHandoff = handoff;
}

export const BALL_BUTTON_LABEL = '缩成悬浮球';
export const BALL_BUTTON_TIP = '缩成悬浮球：游戏时也能在球旁边用这个工具';

function addBallButton(key: string, tool: ModalTool, inDesktopHost: boolean): void {
  if (!inDesktopHost || !ballHandoff) return;
  const header = tool.header?.();
  if (!header || header.querySelector('[data-tool-to-ball]')) return;
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'ns-px-btn tool-to-ball';
  button.dataset.toolToBall = key;
  button.textContent = BALL_BUTTON_LABEL;
  button.title = BALL_BUTTON_TIP;
  button.addEventListener('click', () => ballHandoff?.(key));
  header.appendChild(button);
}

async function loadModal(key: string): Promise<ModalTool | null> {
  let tool = loadedModals.get(key);
  if (tool) return tool;
  const loader = modalLoaders.get(key);
  if (!loader) return null;
  try {
    tool = await loader();
    tool.bind?.();
  } catch (error) {
    console.warn('[tool] 载入失败', error);
    return null;
  }
  loadedModals.set(key, tool);
  return tool;
}

/** Loads a modal tool once (a failed load is retried next time) and opens it. */
export async function loadAndOpenModal(key: string, inDesktopHost = false): Promise<boolean> {
  const tool = await loadModal(key);
  if (!tool) return false;
  try {
    addBallButton(key, tool, inDesktopHost);
    tool.open();
  } catch (error) {
    console.warn('[tool] 打开失败', error);
    return false;
  }
  return true;
}

/**
 * The seam of the floating ball: loads a modal tool and mounts its panel into
 * `container`, starting from `state` (what takeModalToolState gave), else from
 * the tool's saved selection. Null when the tool has no panel or fails to load.
 */
export async function mountModalToolPanel(key: string, container: HTMLElement, state?: unknown): Promise<ToolPanelHandle | null> {
  const tool = await loadModal(key);
  if (!tool?.mountPanel) return null;
  try {
    return await tool.mountPanel(container, state);
  } catch (error) {
    console.warn('[tool] 载入失败', error);
    return null;
  }
}

/** The state of a modal tool that is open, closing its modal: what the ball hands to mountModalToolPanel. */
export function takeModalToolState(key: string): unknown {
  const tool = loadedModals.get(key);
  const state = tool?.openState?.() ?? null;
  if (state !== null) tool?.close?.();
  return state;
}

export function hasModalTool(key: string): boolean {
  return modalLoaders.has(key);
}

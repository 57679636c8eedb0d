// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { HOME_TOOLS, toolGroupLabel } from './catalog';
import { ToolPanelHost, PanelLoader, TOOL_LOAD_FAILED_TEXT } from './host';
import { takeToolHandover, openToolWithHandover } from './handover';
import { groupTools, normalizePinned, recentUseText, recordToolUse, searchTools, shortcutItems, togglePinned } from './logic';

describe('catalogue', () => {
  it('lists every tool once with a kind', () => {
    expect(HOME_TOOLS).toHaveLength(23);
    expect(new Set(HOME_TOOLS.map((t) => t.key)).size).toBe(23);
    expect(HOME_TOOLS.filter((t) => t.kind === 'modal').map((t) => t.key)).toEqual(['catch-calculator', 'picnic-simulator', 'za-donut']);
  });

  it('orders groups general first, then the NS games', () => {
    expect(groupTools(HOME_TOOLS, []).map((s) => s.group)).toEqual(['general', 'lgpe', 'swsh', 'bdsp', 'pla', 'sv', 'za']);
    expect(toolGroupLabel('sv')).toBe('NS › 第 9 世代 › 朱 / 紫');
  });

  it('puts recently used tools first within their group', () => {
    const sv = groupTools(HOME_TOOLS, ['sv-mark-guide', 'hunt', 'sv-events']).find((s) => s.group === 'sv');
    expect(sv?.tools.map((t) => t.key)).toEqual(['sv-mark-guide', 'sv-events', 'sv-shiny-odds', 'picnic-simulator', 'sv-outbreak-map']);
  });
});

describe('search', () => {
  it.each([
    ['闪率', ['lgpe-shiny-odds', 'pla-shiny-odds', 'swsh-shiny-odds', 'bdsp-shiny-odds', 'sv-shiny-odds', 'za-shiny-odds']],
    ['闪光概率', ['lgpe-shiny-odds', 'pla-shiny-odds', 'swsh-shiny-odds', 'bdsp-shiny-odds', 'sv-shiny-odds', 'za-shiny-odds']],
    ['甜甜圈', ['za-donut', 'za-shiny-odds']],
    ['CATCH', ['catch-calculator']],
    ['视频攻略大全', ['bili-videos']],
    ['不存在的东西', []],
  ])('%s', (query, keys) => {
    const found = searchTools(HOME_TOOLS, query).map((t) => t.key);
    expect(found.sort()).toEqual([...keys].sort());
  });

  it('finds every shiny-odds tool in its own game group', () => {
    const sections = groupTools(searchTools(HOME_TOOLS, '闪率'), []);
    expect(sections.map((s) => [s.group, s.tools.length])).toEqual([['lgpe', 1], ['swsh', 1], ['bdsp', 1], ['pla', 1], ['sv', 1], ['za', 1]]);
  });
});

describe('shortcuts', () => {
  it('ignores stored keys the catalogue lacks and keeps catalogue order', () => {
    expect(normalizePinned(['za-donut', 'gone-tool', 'hunt', 'hunt', 5])).toEqual(['hunt', 'za-donut']);
    expect(normalizePinned('nope')).toEqual([]);
  });

  it('pins in catalogue order and unpins', () => {
    expect(togglePinned(['za-donut'], 'hunt')).toEqual(['hunt', 'za-donut']);
    expect(togglePinned(['hunt', 'za-donut'], 'hunt')).toEqual(['za-donut']);
  });

  it('records a use at the front', () => {
    expect(recordToolUse(['a', 'b', 'c'], 'c')).toEqual(['c', 'a', 'b']);
    expect(recordToolUse(HOME_TOOLS.map((t) => t.key), 'x')).toHaveLength(HOME_TOOLS.length);
  });

  it('lists pinned by recent use, then up to four recent ones', () => {
    const items = shortcutItems(['hunt', 'sv-events', 'za-donut'], ['za-donut', 'a', 'hunt', 'b', 'c', 'd', 'e']);
    expect(items).toEqual([
      { key: 'za-donut', pinned: true },
      { key: 'hunt', pinned: true },
      { key: 'sv-events', pinned: true },
      { key: 'a', pinned: false },
      { key: 'b', pinned: false },
      { key: 'c', pinned: false },
      { key: 'd', pinned: false },
    ]);
  });

  it.each([
    [[], '还没用过'],
    [['hunt'], '刚刚用过'],
    [['x', 'y', 'hunt'], '最近第 3 个'],
  ])('recent use text for %j', (recent, text) => expect(recentUseText(recent, 'hunt')).toBe(text));
});

describe('panel host', () => {
  function deferred() {
    let resolve!: (mount: (area: HTMLElement) => void) => void;
    let reject!: (error: Error) => void;
    const promise = new Promise<(area: HTMLElement) => void>((res, rej) => {
      resolve = res;
      reject = rej;
    });
    return { promise, resolve, reject };
  }

  it('does not reload the panel already mounted', async () => {
    let loads = 0;
    const loaders = new Map<string, PanelLoader>([['a', async () => { loads += 1; return (area) => { area.textContent = 'A'; }; }]]);
    const host = new ToolPanelHost(document.createElement('div'), loaders);
    expect(await host.show('a')).toBe('mounted');
    expect(await host.show('a')).toBe('kept');
    expect(loads).toBe(1);
  });

  it('drops a load that a later opening superseded', async () => {
    const slow = deferred();
    const body = document.createElement('div');
    const loaders = new Map<string, PanelLoader>([
      ['slow', () => slow.promise],
      ['fast', async () => (area) => { area.textContent = 'FAST'; }],
    ]);
    const host = new ToolPanelHost(body, loaders);
    const first = host.show('slow');
    expect(body.textContent).toBe('正在载入…');
    expect(await host.show('fast')).toBe('mounted');
    slow.resolve((area) => { area.textContent = 'SLOW'; });
    expect(await first).toBe('stale');
    expect(body.textContent).toBe('FAST');
    expect(host.mounted).toBe('fast');
  });

  it('shows the failure and retries on the next opening', async () => {
    let attempt = 0;
    const body = document.createElement('div');
    const loaders = new Map<string, PanelLoader>([['x', async () => {
      attempt += 1;
      if (attempt === 1) throw new Error('offline');
      return (area) => { area.textContent = 'OK'; };
    }]]);
    const host = new ToolPanelHost(body, loaders);
    expect(await host.show('x')).toBe('failed');
    expect(body.textContent).toBe(TOOL_LOAD_FAILED_TEXT);
    expect(await host.show('x')).toBe('mounted');
    expect(body.textContent).toBe('OK');
  });

  it('shows a tool without a panel yet as not ready', async () => {
    const body = document.createElement('div');
    expect(await new ToolPanelHost(body, new Map()).show('bili-videos')).toBe('missing');
    expect(body.textContent).toContain('敬请期待');
  });
});

describe('hand-over', () => {
  it('is taken once and raises the open event', () => {
    const target = new EventTarget();
    const opened: string[] = [];
    target.addEventListener('carvelle:open-tool', (e) => opened.push((e as CustomEvent).detail.tool));
    openToolWithHandover('pla-shiny-odds', { count: 5 }, target);
    expect(opened).toEqual(['pla-shiny-odds']);
    expect(takeToolHandover('pla-shiny-odds')).toEqual({ count: 5 });
    expect(takeToolHandover('pla-shiny-odds')).toBeNull();
  });
});

describe('modal tools', () => {
  it('load once, retry after a failure and get the ball button only in the desktop host', async () => {
    const { registerModalTool, loadAndOpenModal, setBallToolHandoff } = await import('./host');
    let loads = 0;
    let opens = 0;
    const header = document.createElement('header');
    registerModalTool('test-modal', async () => {
      loads += 1;
      if (loads === 1) throw new Error('chunk missing');
      return { open: () => { opens += 1; }, header: () => header };
    });
    expect(await loadAndOpenModal('test-modal')).toBe(false);
    const handed: string[] = [];
    setBallToolHandoff((key) => handed.push(key));
    expect(await loadAndOpenModal('test-modal', false)).toBe(true);
    expect(header.querySelector('[data-tool-to-ball]')).toBeNull();
    expect(await loadAndOpenModal('test-modal', true)).toBe(true);
    expect(await loadAndOpenModal('test-modal', true)).toBe(true);
    expect([loads, opens]).toEqual([2, 3]);
    const buttons = header.querySelectorAll<HTMLButtonElement>('[data-tool-to-ball]');
    expect(buttons).toHaveLength(1);
    expect(buttons[0].title).toBe('缩成悬浮球：游戏时也能在球旁边用这个工具');
    buttons[0].click();
    expect(handed).toEqual(['test-modal']);
  });

  it('answer false, never a rejection, when binding or opening throws; a failed bind is retried', async () => {
    const { registerModalTool, loadAndOpenModal } = await import('./host');
    let binds = 0;
    let opens = 0;
    registerModalTool('test-modal-throws', async () => ({
      bind: () => {
        binds += 1;
        if (binds === 1) throw new Error('template missing');
      },
      open: () => {
        opens += 1;
        if (opens === 1) throw new Error('store unreadable');
      },
    }));
    expect(await loadAndOpenModal('test-modal-throws')).toBe(false);
    expect(await loadAndOpenModal('test-modal-throws')).toBe(false);
    expect(await loadAndOpenModal('test-modal-throws')).toBe(true);
    expect([binds, opens]).toEqual([2, 2]);
  });
});

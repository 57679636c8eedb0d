import { afterEach, describe, expect, it } from 'vitest';
import {
  HOST_UNAVAILABLE_MESSAGE,
  hasHost,
  hostShortcuts,
  hostStore,
  hostWindow,
  hostWindowLabel,
  invokeHost,
  onHostEvent,
  openUrl,
  setHostBridgeForTesting,
  type CarvelleHostBridge,
} from './index';

/** A bridge that answers from a table and records what was called. */
function fakeBridge(answers: Record<string, unknown | ((args: unknown) => unknown)>, label = 'main') {
  const calls: { command: string; args: unknown }[] = [];
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const bridge: CarvelleHostBridge = {
    label,
    async invoke(command, args) {
      calls.push({ command, args });
      if (!(command in answers)) throw new Error(`未知命令：${command}`);
      const answer = answers[command];
      return typeof answer === 'function' ? (answer as (a: unknown) => unknown)(args) : answer;
    },
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      set.add(handler);
      return () => set.delete(handler);
    },
  };
  const emit = (event: string, payload: unknown) => listeners.get(event)?.forEach((h) => h(payload));
  return { bridge, calls, emit };
}

afterEach(() => {
  setHostBridgeForTesting(undefined);
  delete (globalThis as { carvelleHost?: unknown }).carvelleHost;
});

describe('without the host', () => {
  it('reports no host and rejects commands with a Chinese message', async () => {
    setHostBridgeForTesting(null);
    expect(hasHost()).toBe(false);
    expect(hostWindowLabel()).toBeNull();
    await expect(invokeHost('account_store_read')).rejects.toThrow(HOST_UNAVAILABLE_MESSAGE);
    const unlisten = onHostEvent('close-requested', () => {});
    expect(() => unlisten()).not.toThrow();
  });

  it('ignores a global that is not a bridge', () => {
    (globalThis as { carvelleHost?: unknown }).carvelleHost = { label: 'main', invoke: 'nope' };
    expect(hasHost()).toBe(false);
  });
});

describe('with the host', () => {
  it('finds the injected global and its label', async () => {
    const { bridge } = fakeBridge({ account_store_read: '[]' }, 'ball');
    (globalThis as { carvelleHost?: unknown }).carvelleHost = bridge;
    expect(hasHost()).toBe(true);
    expect(hostWindowLabel()).toBe('ball');
    await expect(invokeHost('account_store_read')).resolves.toBe('[]');
  });

  it('passes the arguments through and turns any rejection into an Error with the host text', async () => {
    const { bridge, calls } = fakeBridge({
      cred_save: () => { throw '账号或密码为空'; },
      secret_load: (args: unknown) => ((args as { slot: string }).slot === 'session' ? 'tok' : null),
    });
    setHostBridgeForTesting(bridge);
    const failure = await hostStore.credSave('', 'x').catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe('账号或密码为空');
    await expect(hostStore.secretLoad('session')).resolves.toBe('tok');
    await expect(hostStore.secretLoad('other')).resolves.toBeNull();
    expect(calls).toEqual([
      { command: 'cred_save', args: { username: '', password: 'x' } },
      { command: 'secret_load', args: { slot: 'session' } },
      { command: 'secret_load', args: { slot: 'other' } },
    ]);
  });

  it.each([
    ['account_store_read', 5, () => hostStore.accountRead()],
    ['window_is_visible', 'yes', () => hostWindow.isVisible()],
    ['window_inner_size', { width: 1 }, () => hostWindow.innerSize()],
    ['webview_zoom', Number.NaN, () => hostWindow.zoom()],
  ])('refuses a malformed %s result', async (command, answer, run) => {
    setHostBridgeForTesting(fakeBridge({ [command]: answer }).bridge);
    await expect(run()).rejects.toThrow(`宿主返回的结果不对：${command}`);
  });

  it('reads a remembered login only when both members are strings', async () => {
    const answers: Record<string, unknown> = { cred_load: { username: 'a', password: 'b' } };
    setHostBridgeForTesting(fakeBridge(answers).bridge);
    await expect(hostStore.credLoad()).resolves.toEqual({ username: 'a', password: 'b' });
    answers.cred_load = { username: 'a' };
    await expect(hostStore.credLoad()).resolves.toBeNull();
    answers.cred_load = null;
    await expect(hostStore.credLoad()).resolves.toBeNull();
  });

  it('sends window commands for the caller or a named window', async () => {
    const { bridge, calls } = fakeBridge({
      window_set_always_on_top: null, set_window_rect: null, window_current_monitor: null, open_url: null,
      window_outer_position: { x: 3, y: 4 },
    });
    setHostBridgeForTesting(bridge);
    await hostWindow.setAlwaysOnTop(true, 'ball');
    await hostWindow.setRect(1, 2, 1044, 610);
    await expect(hostWindow.currentMonitor()).resolves.toBeNull();
    await expect(hostWindow.outerPosition()).resolves.toEqual({ x: 3, y: 4 });
    await openUrl('https://example.com');
    expect(calls.map((c) => [c.command, c.args])).toEqual([
      ['window_set_always_on_top', { value: true, label: 'ball' }],
      ['set_window_rect', { x: 1, y: 2, width: 1044, height: 610 }],
      ['window_current_monitor', {}],
      ['window_outer_position', {}],
      ['open_url', { url: 'https://example.com' }],
    ]);
  });

  it('reads monitors with their work area and drops malformed ones', async () => {
    const good = { x: 0, y: 0, width: 1920, height: 1080, scaleFactor: 1, workArea: { x: 0, y: 0, width: 1920, height: 1040 } };
    setHostBridgeForTesting(fakeBridge({ window_available_monitors: [good, null], window_monitor_from_point: { x: 1 } }).bridge);
    await expect(hostWindow.availableMonitors()).resolves.toEqual([good]);
    await expect(hostWindow.monitorFromPoint(5, 5)).rejects.toThrow('宿主返回的结果不对');
  });

  it('registers shortcuts through the host', async () => {
    const { bridge, calls } = fakeBridge({ global_shortcut_register: null, global_shortcut_is_registered: true });
    setHostBridgeForTesting(bridge);
    await hostShortcuts.register('Ctrl+KeyK');
    await expect(hostShortcuts.isRegistered('Ctrl+KeyK')).resolves.toBe(true);
    expect(calls).toEqual([
      { command: 'global_shortcut_register', args: { shortcut: 'Ctrl+KeyK' } },
      { command: 'global_shortcut_is_registered', args: { shortcut: 'Ctrl+KeyK' } },
    ]);
  });

  it('delivers host events until unsubscribed', () => {
    const { bridge, emit } = fakeBridge({});
    setHostBridgeForTesting(bridge);
    const seen: unknown[] = [];
    const unlisten = onHostEvent<{ width: number }>('window-resized', (p) => seen.push(p.width));
    emit('window-resized', { width: 1920, height: 1080 });
    unlisten();
    emit('window-resized', { width: 10, height: 10 });
    expect(seen).toEqual([1920]);
  });
});

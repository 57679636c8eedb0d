// @vitest-environment jsdom
// The two modal tools through the real tool host: loading and failure texts,
// Escape only when on top, the floating-ball button only once a ball exists,
// and the hand-over of a modal's state to a panel elsewhere.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureFetch } from '../../shared/data/fetch';
import { configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { loadAndOpenModal, mountModalToolPanel, setBallToolHandoff, takeModalToolState } from '../tools/host';
import { resetCaptureTables } from './data';
import { resetPicnicDatasets } from '../picnic/data';
import './index';
import '../picnic/index';

const DATA = resolve(__dirname, '../../../data');
let failing = new Set<string>();

function fakeFetch(input: string): Promise<Response> {
  const path = input.replace(/^\.\/data\//, '');
  if ([...failing].some((part) => path.includes(part))) return Promise.resolve(new Response('', { status: 404 }));
  try {
    return Promise.resolve(new Response(readFileSync(resolve(DATA, path), 'utf8'), { status: 200 }));
  } catch {
    return Promise.resolve(new Response('', { status: 404 }));
  }
}

const flush = () => new Promise((r) => setTimeout(r, 0));
const escape = () => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
const modal = (id: string) => document.getElementById(id)!;

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  setStorageScope('123456');
  // The page's two dialogs, as index.html has them; the tools build their frames into them once.
  document.body.innerHTML = '<div id="catchCalculatorModal" class="modal tool-modal" hidden role="dialog"></div><div id="picnicSimulatorModal" class="modal tool-modal" hidden role="dialog"></div>';
});

beforeEach(() => {
  failing = new Set();
  configureFetch(fakeFetch);
  resetCaptureTables();
  resetPicnicDatasets();
  for (const id of ['catchCalculatorModal', 'picnicSimulatorModal']) if (document.getElementById(id) && !modal(id).hidden) escape();
  setBallToolHandoff(null);
});

describe('catch calculator modal', () => {
  it('says when the capture data cannot be loaded and loads it on the next opening', async () => {
    failing.add('za_capture');
    expect(await loadAndOpenModal('catch-calculator')).toBe(true);
    expect(modal('catchCalculatorModal').textContent).toContain('正在加载捕获度数据...');
    await vi.waitFor(() => expect(modal('catchCalculatorModal').textContent).toContain('捕获度数据无法加载，请刷新页面后重试。'));
    expect(document.body.classList.contains('has-catch-calculator')).toBe(true);
    failing.clear();
    await loadAndOpenModal('catch-calculator');
    await vi.waitFor(() => expect(modal('catchCalculatorModal').querySelector('[data-cc-form]')).not.toBeNull());
  });

  it('closes with Escape only while it is the topmost dialog', async () => {
    await loadAndOpenModal('catch-calculator');
    await vi.waitFor(() => expect(modal('catchCalculatorModal').querySelector('[data-cc-form]')).not.toBeNull());
    const above = document.createElement('div');
    above.className = 'modal confirm-modal';
    above.setAttribute('role', 'alertdialog');
    document.body.appendChild(above);
    escape();
    expect(modal('catchCalculatorModal').hidden).toBe(false);
    above.remove();
    escape();
    expect(modal('catchCalculatorModal').hidden).toBe(true);
    expect(document.body.classList.contains('has-catch-calculator')).toBe(false);
  });

  it('shows 缩成悬浮球 only in the desktop host once a ball takes tools, and hands the state over', async () => {
    await loadAndOpenModal('catch-calculator', true);
    expect(modal('catchCalculatorModal').querySelector('[data-tool-to-ball]')).toBeNull();
    const handoff = vi.fn();
    setBallToolHandoff(handoff);
    await loadAndOpenModal('catch-calculator', true);
    const button = modal('catchCalculatorModal').querySelector<HTMLButtonElement>('[data-tool-to-ball]')!;
    expect(button.textContent).toBe('缩成悬浮球');
    expect(button.title).toBe('缩成悬浮球：游戏时也能在球旁边用这个工具');
    await vi.waitFor(() => expect(modal('catchCalculatorModal').querySelector('[data-cc-form]')).not.toBeNull());
    const select = modal('catchCalculatorModal').querySelector<HTMLSelectElement>('[name="game"]')!;
    select.value = 'pla';
    select.dispatchEvent(new Event('change', { bubbles: true }));
    button.click();
    expect(handoff).toHaveBeenCalledWith('catch-calculator');

    const state = takeModalToolState('catch-calculator') as { fields: Record<string, unknown> };
    expect(state.fields.game).toBe('pla');
    expect(modal('catchCalculatorModal').hidden).toBe(true);
    expect(takeModalToolState('catch-calculator')).toBeNull();
    const elsewhere = document.createElement('div');
    document.body.appendChild(elsewhere);
    const handle = (await mountModalToolPanel('catch-calculator', elsewhere, JSON.parse(JSON.stringify(state))))!;
    expect(elsewhere.querySelector<HTMLSelectElement>('[name="game"]')!.value).toBe('pla');
    expect((handle.state() as typeof state).fields.game).toBe('pla');
    handle.destroy();
    expect(elsewhere.querySelector('[data-catch-calc]')).toBeNull();
  });
});

describe('picnic simulator modal', () => {
  it('opens on 常用料理, and Escape closes the favourite editor before the modal', async () => {
    await loadAndOpenModal('picnic-simulator');
    const root = modal('picnicSimulatorModal');
    await vi.waitFor(() => expect(root.querySelector('[data-pn-mode="common"].is-active')).not.toBeNull());
    expect(document.body.classList.contains('has-picnic-simulator')).toBe(true);
    root.querySelector<HTMLElement>('[data-pn-fav-dish]')!.click();
    root.querySelector<HTMLElement>('[data-pn-mode="favorites"]')!.click();
    root.querySelector<HTMLElement>('[data-pn-edit-fav]')!.click();
    expect(root.querySelector<HTMLElement>('[data-pn-editor]')!.hidden).toBe(false);
    escape();
    expect(root.querySelector<HTMLElement>('[data-pn-editor]')!.hidden).toBe(true);
    expect(root.hidden).toBe(false);
    escape();
    expect(root.hidden).toBe(true);
  });

  it('shows the whole-tool failure only when a needed dataset is missing', async () => {
    failing.add('sandwiches');
    await loadAndOpenModal('picnic-simulator');
    await vi.waitFor(() => expect(modal('picnicSimulatorModal').textContent).toContain('野餐数据无法加载，请刷新页面后重试。'));
    failing = new Set(['common-dishes']);
    await loadAndOpenModal('picnic-simulator');
    await vi.waitFor(() => expect(modal('picnicSimulatorModal').textContent).toContain('常用料理数据没有加载出来。'));
    await flush();
  });
});

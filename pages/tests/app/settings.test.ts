// @vitest-environment jsdom
import { configureStorage, THEME_STORAGE_KEY, PIXEL_CURSOR_STORAGE_KEY, SPLASH_MODE_STORAGE_KEY } from '../../src/shared/storage';
import { MemoryStorage } from '../../src/shared/storage/memory-storage';
import { bindSettingsModal, openSettingsModal, registerSettingsPanel } from '../../src/app/settings/settings-modal';
import { loadIndexBody } from '../fixtures/load-index';

let storage: MemoryStorage;
const modal = () => document.getElementById('settingsModal')!;
const shownPanel = () => Array.from(modal().querySelectorAll<HTMLElement>('[data-settings-panel]')).filter((p) => !p.hidden).map((p) => p.dataset.settingsPanel);

beforeAll(() => {
  loadIndexBody();
  bindSettingsModal();
});
beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  document.documentElement.removeAttribute('data-theme');
});

describe('settings modal', () => {
  it('opens on the settings button with the version, and closes on Escape giving focus back', () => {
    const button = document.getElementById('settingsButton')!;
    button.focus();
    button.click();
    expect(modal().hidden).toBe(false);
    expect(document.getElementById('settingsNavVersion')!.textContent).toBe('VER 1.2.0');
    expect(document.activeElement).toBe(document.getElementById('settingsClose'));
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    expect(modal().hidden).toBe(true);
    expect(document.activeElement).toBe(button);
  });

  it('switches tabs and closes on its own backdrop', () => {
    openSettingsModal('data');
    expect(shownPanel()).toEqual(['data']);
    modal().querySelector<HTMLElement>('[data-settings-tab="about"]')!.click();
    expect(shownPanel()).toEqual(['about']);
    expect(modal().querySelector('[data-settings-panel="about"]')!.textContent).toContain('非官方');
    modal().dispatchEvent(new MouseEvent('click', { bubbles: true }));
    expect(modal().hidden).toBe(true);
  });

  it('lists the six themes and applies a choice at once', () => {
    openSettingsModal('appearance');
    const swatches = Array.from(document.querySelectorAll<HTMLElement>('#themeGrid [data-theme-value]'));
    expect(swatches.map((s) => s.textContent!.trim())).toEqual(['红白图鉴', '米黄复古', '青草绿', '皇家蓝', '大师紫', '深空黑']);
    swatches[5].click();
    expect(document.documentElement.getAttribute('data-theme')).toBe('black');
    expect(storage.getItem(THEME_STORAGE_KEY)).toBe('black');
    swatches[0].click();
    expect(document.documentElement.hasAttribute('data-theme')).toBe(false);
    expect(storage.getItem(THEME_STORAGE_KEY)).toBe('red');
  });

  it('stores the cursor and splash rows as the flags they stand for', () => {
    openSettingsModal('appearance');
    document.querySelector<HTMLElement>('[data-settings-row="cursor"] [data-value="off"]')!.click();
    expect(storage.getItem(PIXEL_CURSOR_STORAGE_KEY)).toBe('off');
    expect(document.documentElement.getAttribute('data-pixel-cursor')).toBe('off');
    openSettingsModal('preferences');
    const rowLabels = Array.from(document.querySelectorAll('[data-settings-panel="preferences"] .settings-row-label')).map((l) => l.textContent);
    expect(rowLabels).toEqual(['图鉴默认展示', '自定义卡片默认展示', '图鉴默认展示', '自定义卡片默认展示', '启动画面', '活动提醒', '编辑卡卡面', '卡片子图鉴']);
    document.querySelector<HTMLElement>('[data-settings-row="splash"] [data-value="off"]')!.click();
    expect(storage.getItem(SPLASH_MODE_STORAGE_KEY)).toBe('off');
    document.querySelector<HTMLElement>('[data-settings-row="splash"] [data-value="full"]')!.click();
    expect(storage.getItem(SPLASH_MODE_STORAGE_KEY)).toBeNull();
  });

  it('refreshes the panels that features register each time it opens', () => {
    const refresh = vi.fn((panel: HTMLElement) => { panel.textContent = '已登录：小智'; });
    registerSettingsPanel('account', refresh);
    openSettingsModal('account');
    openSettingsModal('account');
    expect(refresh).toHaveBeenCalledTimes(2);
    expect(modal().querySelector('[data-settings-panel="account"]')!.textContent).toBe('已登录：小智');
  });
});

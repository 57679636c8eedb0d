// @vitest-environment jsdom
import { configureStorage, WHATS_NEW_SEEN_STORAGE_KEY } from '../../src/shared/storage';
import { MemoryStorage } from '../../src/shared/storage/memory-storage';
import { registerReleaseNotes, scheduleWhatsNew } from '../../src/app/whats-new';
import { renderNotesMarkdown } from '../../src/app/whats-new-popup';

async function settle(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
  for (let i = 0; i < 5; i += 1) await vi.dynamicImportSettled();
}

let storage: MemoryStorage;
beforeEach(() => {
  vi.useFakeTimers();
  storage = new MemoryStorage();
  configureStorage({ storage });
  document.body.innerHTML = '';
  document.documentElement.removeAttribute('data-splash');
});
afterEach(() => vi.useRealTimers());

describe('release notes', () => {
  it('renders a small markdown with everything escaped', () => {
    expect(renderNotesMarkdown('# 新功能\n- **快捷导航** <b>\n- 搜索\n\n谢谢')).toBe(
      '<h3>新功能</h3><ul><li><strong>快捷导航</strong> &lt;b&gt;</li><li>搜索</li></ul><p>谢谢</p>',
    );
  });

  it('waits while the splash is up, then shows once and remembers the version', async () => {
    registerReleaseNotes('9.9.9', '- 修复');
    const seen = vi.fn();
    window.addEventListener('carvelle:whats-new-seen', seen);
    document.documentElement.setAttribute('data-splash', 'on');
    scheduleWhatsNew('9.9.9');
    await settle(1200);
    expect(document.querySelector('.whats-new')).toBeNull();
    document.documentElement.removeAttribute('data-splash');
    await settle(2000);
    expect(document.querySelector('.whats-new .modal-title')!.textContent).toBe('更新公告 · v9.9.9');
    document.querySelector<HTMLElement>('.whats-new .btn-primary')!.click();
    expect(document.querySelector('.whats-new')).toBeNull();
    expect(storage.getItem(WHATS_NEW_SEEN_STORAGE_KEY)).toBe('9.9.9');
    expect(seen).toHaveBeenCalledOnce();
    scheduleWhatsNew('9.9.9');
    await settle(5000);
    expect(document.querySelector('.whats-new')).toBeNull();
  });

  it('shows nothing for a version without notes', () => {
    scheduleWhatsNew('0.0.1');
    vi.advanceTimersByTime(5000);
    expect(document.querySelector('.whats-new')).toBeNull();
  });
});

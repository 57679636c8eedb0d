// @vitest-environment jsdom
import { TOAST_DURATION_MS, TOAST_LEAVE_MS, onToastsChange, resetToastsForTests, showToast } from '../../src/shared/ui/toast';

function toasts(): HTMLElement[] {
  return Array.from(document.querySelectorAll<HTMLElement>('#toastStack .toast'));
}
function visible(): string[] {
  return toasts().filter((t) => !t.classList.contains('is-leaving')).map((t) => t.querySelector('.toast-message')!.textContent!);
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-01-01T00:00:00Z'));
  resetToastsForTests();
});
afterEach(() => vi.useRealTimers());

describe('toasts', () => {
  it('trims, ignores empty messages and shows the tone icon', () => {
    showToast('   ');
    showToast('  已保存  ');
    showToast('读取失败', 'danger');
    showToast('提示', 'info');
    expect(visible()).toEqual(['已保存', '读取失败', '提示']);
    expect(toasts().map((t) => t.querySelector('.toast-icon')!.textContent)).toEqual(['✓', '!', 'i']);
    expect(document.getElementById('toastStack')!.getAttribute('aria-live')).toBe('polite');
  });

  it('shows the same text twice within a second once, and again after a second', () => {
    showToast('已复制');
    vi.advanceTimersByTime(999);
    showToast('已复制');
    expect(visible()).toEqual(['已复制']);
    vi.advanceTimersByTime(1);
    showToast('已复制');
    expect(visible()).toEqual(['已复制', '已复制']);
  });

  it('never drops a repeated toast that carries actions, and undoes each one', () => {
    const undoFirst = vi.fn();
    const undoSecond = vi.fn();
    showToast('已移到回收站：皮卡丘', 'success', { actions: [{ label: '撤销', run: undoFirst }] });
    vi.advanceTimersByTime(300);
    showToast('已移到回收站：皮卡丘', 'success', { actions: [{ label: '撤销', run: undoSecond }] });
    expect(visible()).toEqual(['已移到回收站：皮卡丘', '已移到回收站：皮卡丘']);
    const buttons = document.querySelectorAll<HTMLButtonElement>('.toast-action');
    expect(buttons).toHaveLength(2);
    buttons[1].click();
    buttons[0].click();
    expect(undoSecond).toHaveBeenCalledOnce();
    expect(undoFirst).toHaveBeenCalledOnce();
  });

  it('still drops a plain echo of an action toast within a second', () => {
    showToast('已删除', 'success', { actions: [{ label: '撤销', run: () => {} }] });
    vi.advanceTimersByTime(500);
    showToast('已删除');
    expect(visible()).toEqual(['已删除']);
    expect(document.querySelectorAll('.toast-action')).toHaveLength(1);
  });

  it('lets a fourth toast send the oldest away', () => {
    ['一', '二', '三', '四'].forEach((text) => showToast(text));
    expect(visible()).toEqual(['二', '三', '四']);
    vi.advanceTimersByTime(220);
    expect(toasts()).toHaveLength(3);
  });

  it('stays 2200 ms, 6000 ms with actions, or the given duration', () => {
    showToast('plain');
    showToast('with action', 'success', { actions: [{ label: '撤销', run: () => {} }] });
    showToast('custom', 'info', { durationMs: 15000 });
    vi.advanceTimersByTime(2200);
    expect(visible()).toEqual(['with action', 'custom']);
    vi.advanceTimersByTime(6000 - 2200);
    expect(visible()).toEqual(['custom']);
    vi.advanceTimersByTime(15000 - 6000);
    expect(visible()).toEqual([]);
  });

  it('runs an action and closes the toast', () => {
    const run = vi.fn();
    showToast('已删除', 'success', { actions: [{ label: '撤销', run }] });
    document.querySelector<HTMLButtonElement>('.toast-action')!.click();
    expect(run).toHaveBeenCalledOnce();
    expect(visible()).toEqual([]);
  });

  it('tells a listener the tones on screen as toasts come and go, until it unsubscribes', () => {
    const heard: string[][] = [];
    const stop = onToastsChange((tones) => heard.push(tones));
    showToast('已保存');
    showToast('保存失败', 'danger');
    vi.advanceTimersByTime(TOAST_DURATION_MS + TOAST_LEAVE_MS);
    expect(heard).toEqual([['success'], ['success', 'danger'], ['danger'], []]);
    stop();
    showToast('提示', 'info');
    expect(heard).toHaveLength(4);
  });

  it('puts message text in as text, never as markup', () => {
    showToast('<img src=x onerror=alert(1)>');
    expect(document.querySelector('#toastStack img')).toBeNull();
    expect(visible()).toEqual(['<img src=x onerror=alert(1)>']);
  });
});

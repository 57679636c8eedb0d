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

  // The stack sits at 300–500 × 796–836 (bottom centre) in these cases.
  it.each([
    ['a press under the stack, even the first of the page', { x: 400, y: 820 }, 0, 1, true],
    ['a press well clear of it', { x: 100, y: 100 }, 0, 1, false],
    ['a press under it more than five seconds ago', { x: 400, y: 820 }, 5000, 1, false],
    // Under the narrow-window zoom the press comes in unzoomed pixels, the stack's box in layout pixels.
    ['a press under it at a zoom of one half', { x: 200, y: 410 }, 0, 0.5, true],
    ['a press clear of it at a zoom of one half', { x: 400, y: 820 }, 0, 0.5, false],
  ])('places the stack at the top only for a fresh press under it: %s', async (_case, at, ageMs, zoom, top) => {
    // A fresh module: the page has shown no toast yet when the press comes.
    vi.resetModules();
    const fresh = await import('../../src/shared/ui/toast');
    const { setPageZoomFactor } = await import('../../src/shared/page-zoom');
    setPageZoomFactor(zoom);
    onTestFinished(() => {
      fresh.resetToastsForTests();
      setPageZoomFactor(1);
    });
    let stack = document.getElementById('toastStack');
    if (!stack) {
      stack = document.createElement('div');
      stack.id = 'toastStack';
      document.body.appendChild(stack);
    }
    stack.getBoundingClientRect = () => ({ left: 300, right: 500, top: 796, bottom: 836, width: 200, height: 40, x: 300, y: 796, toJSON: () => ({}) }) as DOMRect;
    document.body.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true, clientX: at.x, clientY: at.y }));
    vi.advanceTimersByTime(ageMs);
    fresh.showToast('复制失败', 'danger');
    expect(stack.classList.contains('is-top')).toBe(top);
  });

  it('puts message text in as text, never as markup', () => {
    showToast('<img src=x onerror=alert(1)>');
    expect(document.querySelector('#toastStack img')).toBeNull();
    expect(visible()).toEqual(['<img src=x onerror=alert(1)>']);
  });
});

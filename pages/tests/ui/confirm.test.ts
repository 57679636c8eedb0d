// @vitest-environment jsdom
import { confirmDialog, isConfirmOpen } from '../../src/shared/ui/confirm';

function dialog(): HTMLElement {
  return document.getElementById('confirmDialog')!;
}
function key(name: string): void {
  document.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true }));
}

describe('confirm dialog', () => {
  it('shows defaults, escapes the message and answers true on the confirm button', async () => {
    const answer = confirmDialog({ message: '删除 <b>皮卡丘</b>？\n无法恢复' });
    expect(dialog().hidden).toBe(false);
    expect(dialog().querySelector('.confirm-title')!.textContent).toBe('确认操作');
    expect(dialog().querySelector('.confirm-icon')!.textContent).toBe('?');
    expect(dialog().querySelector('.confirm-message')!.innerHTML).toBe('删除 &lt;b&gt;皮卡丘&lt;/b&gt;？<br>无法恢复');
    expect(dialog().querySelector('.confirm-ok')!.textContent).toBe('确定');
    expect(dialog().querySelector('.confirm-cancel')!.textContent).toBe('取消');
    expect(document.activeElement).toBe(dialog().querySelector('.confirm-ok'));
    dialog().querySelector<HTMLButtonElement>('.confirm-ok')!.click();
    await expect(answer).resolves.toBe(true);
    expect(dialog().hidden).toBe(true);
  });

  it.each([
    ['Escape', () => key('Escape'), false],
    ['Enter', () => key('Enter'), true],
    ['the backdrop', () => dialog().dispatchEvent(new MouseEvent('click', { bubbles: true })), false],
    ['×', () => dialog().querySelector<HTMLButtonElement>('.confirm-x')!.click(), false],
    ['the cancel button', () => dialog().querySelector<HTMLButtonElement>('.confirm-cancel')!.click(), false],
  ])('answers %s with the right value', async (_name, act, expected) => {
    const answer = confirmDialog('继续吗？');
    act();
    await expect(answer).resolves.toBe(expected);
    expect(isConfirmOpen()).toBe(false);
  });

  it('answers the first dialog false when a second opens, and reuses one element', async () => {
    const first = confirmDialog({ message: '第一个' });
    const second = confirmDialog({ message: '第二个', title: '清空', tone: 'danger', confirmText: '清空' });
    await expect(first).resolves.toBe(false);
    expect(document.querySelectorAll('#confirmDialog')).toHaveLength(1);
    expect(dialog().classList.contains('is-danger')).toBe(true);
    expect(dialog().querySelector('.confirm-icon')!.textContent).toBe('!');
    expect(dialog().querySelector('.confirm-message')!.textContent).toBe('第二个');
    key('Enter');
    await expect(second).resolves.toBe(true);
  });

  it('gives focus back to the element that had it', async () => {
    const button = document.createElement('button');
    document.body.appendChild(button);
    button.focus();
    const answer = confirmDialog('确定？');
    key('Escape');
    await answer;
    expect(document.activeElement).toBe(button);
  });
});

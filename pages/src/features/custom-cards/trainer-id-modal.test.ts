// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { GAME_ID_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { closeTrainerIdModal, openTrainerIdModal } from './trainer-id-modal';
import { loadGameSaves, resetGameSaves } from './game-saves';
import { addCards, loadCards, resetCardStore } from './store';
import type { EditCard } from '../../shared/rules';

const UID = '000042';
let storage: MemoryStorage;
const flush = (): Promise<void> => new Promise((r) => setTimeout(r, 0));
const $ = <T extends HTMLElement>(s: string): T => document.querySelector<T>(s)!;
const toasts = (): string[] => [...document.querySelectorAll('.toast-message')].map((t) => t.textContent ?? '');

function type(selector: string, value: string): void {
  const input = $<HTMLInputElement>(selector);
  input.value = value;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

beforeEach(() => {
  document.body.innerHTML = '<div class="console-frame"><div id="trainerIdModal" class="modal" hidden></div></div>';
  resetToastsForTests();
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope(UID);
  resetGameSaves();
  resetCardStore();
  loadCards();
});

describe('the trainer-ID modal', () => {
  it('cuts typed IDs to the width, registers one and lists it as default', () => {
    let changes = 0;
    openTrainerIdModal('红宝石', () => { changes += 1; });
    expect($('#trainerIdModal').parentElement).toBe(document.body);
    expect($('#trainerIdInput').getAttribute('placeholder')).toBe('5 位数字');
    expect($('#trainerIdLabel').getAttribute('title')).toBe('该作品发行于第 7 世代之前，不支持中文名称');
    type('#trainerIdInput', '12a3456');
    expect($<HTMLInputElement>('#trainerIdInput').value).toBe('12345');
    type('#trainerIdInput', '123');
    type('#trainerIdLabel', 'Brendan');
    type('#trainerIdHours', '99999');
    expect($<HTMLInputElement>('#trainerIdHours').value).toBe('29999');
    $('[data-tid-action="add"]').click();
    expect(toasts()).toContain('已登记训练家 ID #00123');
    expect(changes).toBe(1);
    expect($('.tid-row').textContent).toContain('★ 默认');
    expect($('.tid-row').textContent).toContain('#00123');
    expect(loadGameSaves().红宝石.ids[0]).toMatchObject({ id: '00123', label: 'Brendan', hours: 29999, language: 'JPN' });
  });

  it('shows the refusal of a bad ID as a danger toast', () => {
    openTrainerIdModal('红宝石');
    type('#trainerIdInput', '70000');
    type('#trainerIdLabel', 'May');
    $('[data-tid-action="add"]').click();
    expect(toasts()).toContain('第 3 世代 ID 上限是 65535');
    expect(document.querySelector('.toast-danger')).not.toBeNull();
  });

  it('GO opens HOME, and a save used by a card is locked against deletion', async () => {
    storage.setItem(`${GAME_ID_STORAGE_KEY}:${UID}`, JSON.stringify({ 宝可梦HOME: { ids: [{ id: '000001', label: 'H', language: 'ENG', hours: 0, createdAt: 1 }, { id: '000002', label: 'J', language: 'ENG', hours: 0, createdAt: 2 }], defaultId: '000001' } }));
    resetGameSaves();
    addCards([{ id: 'c1', pokemonId: 25, work: '宝可梦GO', gameId: '000001', ribbons: [] } as unknown as EditCard]);
    openTrainerIdModal('宝可梦GO');
    expect($('.tid-head h3').textContent).toBe('宝可梦HOME');
    const rows = [...document.querySelectorAll('.tid-row')];
    expect(rows[0].textContent).toContain('已绑定 1 张编辑卡');
    expect(rows[0].querySelector('[data-tid-action="delete"]')).toBeNull();
    (rows[1].querySelector('[data-tid-action="delete"]') as HTMLElement).click();
    await flush();
    expect(document.querySelector('.confirm-message')?.textContent).toBe('删除训练家 ID #000002 · J？');
    (document.querySelector('.confirm-ok') as HTMLElement).click();
    await flush();
    expect(toasts()).toContain('已删除训练家 ID #000002');
    expect(loadGameSaves().宝可梦HOME.ids.map((s) => s.id)).toEqual(['000001']);
    closeTrainerIdModal();
    expect($('#trainerIdModal').hidden).toBe(true);
  });
});

describe('the trainer ID field says what it removed', () => {
  const note = (): HTMLElement => $<HTMLInputElement>('#trainerIdInput').nextElementSibling as HTMLElement;
  it.each([
    { game: '朱', typed: '1234567', value: '123456', note: '最多 6 位数字，多出的已去掉' },
    { game: '红宝石', typed: '123456', value: '12345', note: '最多 5 位数字，多出的已去掉' },
    { game: '朱', typed: '#12 34', value: '1234', note: '只能填数字，其他字符已去掉' },
    { game: '朱', typed: '123456', value: '123456', note: '' },
  ])('$game: "$typed" becomes "$value"', ({ game, typed, value, note: text }) => {
    openTrainerIdModal(game);
    type('#trainerIdInput', typed);
    expect($<HTMLInputElement>('#trainerIdInput').value).toBe(value);
    expect($<HTMLInputElement>('#trainerIdInput').hasAttribute('maxlength')).toBe(false);
    expect(note().hidden).toBe(!text);
    expect(note().textContent).toBe(text);
  });

  it('clears the line once the field keeps what is typed, and says the same in the edit form', () => {
    openTrainerIdModal('朱');
    type('#trainerIdInput', '1234567');
    type('#trainerIdInput', '12345');
    expect(note().hidden).toBe(true);
    type('#trainerIdInput', '123');
    type('#trainerIdLabel', 'Ash');
    $('[data-tid-action="add"]').click();
    $('[data-tid-action="edit"]').click();
    type('[data-edit="000123"] [data-field="id"]', '9876543');
    const edit = $<HTMLInputElement>('[data-edit="000123"] [data-field="id"]');
    expect(edit.value).toBe('987654');
    expect((edit.nextElementSibling as HTMLElement).textContent).toBe('最多 6 位数字，多出的已去掉');
  });
});

describe('the hours and name fields say what they changed', () => {
  const noteOf = (selector: string): HTMLElement => $<HTMLInputElement>(selector).nextElementSibling as HTMLElement;
  it.each([
    { typed: '-5', value: '0', note: '时间不能是负数，已改成 0 小时' },
    { typed: '99999', value: '29999', note: '时间只能是 0–29999 小时，已改成 29999 小时' },
    { typed: '12h', value: '12', note: '时间只能填数字，其他字符已去掉' },
    { typed: '120', value: '120', note: '' },
  ])('hours "$typed" become "$value"', ({ typed, value, note }) => {
    openTrainerIdModal('朱');
    type('#trainerIdHours', typed);
    expect($<HTMLInputElement>('#trainerIdHours').value).toBe(value);
    expect(noteOf('#trainerIdHours')).toMatchObject({ hidden: !note, textContent: note });
  });

  it('a name beyond the game\'s length is cut with a word under the field', () => {
    openTrainerIdModal('朱');
    type('#trainerIdLabel', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA');
    expect($<HTMLInputElement>('#trainerIdLabel').value.length).toBeLessThan(30);
    expect(noteOf('#trainerIdLabel').textContent).toBe('名称太长，多出的已去掉');
  });
});

describe('closing the modal', () => {
  it('Escape closes the modal and marks the key as handled so the drawer stays open', () => {
    openTrainerIdModal('朱');
    const event = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    expect($('#trainerIdModal').hidden).toBe(true);
    expect(event.defaultPrevented).toBe(true);
  });
});

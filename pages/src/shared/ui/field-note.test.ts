// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { FIELD_NOTE_HTML, cutToLength, lengthCutNote, limitFieldLength, showFieldNote, wholeNumberInput } from './field-note';

describe('a whole-number field', () => {
  it.each([
    ['12', '12', ''],
    ['', '', ''],
    ['-5', '0', '时间不能是负数，已改成 0 小时'],
    ['1,200', '1200', '时间只能填数字，其他字符已去掉'],
    ['40000', '29999', '时间只能是 0–29999 小时，已改成 29999 小时'],
    ['abc', '', '时间只能填数字，其他字符已去掉'],
    ['-0', '0', '时间只能填数字，其他字符已去掉'],
  ])('"%s" keeps "%s" and says "%s"', (typed, value, note) => {
    expect(wholeNumberInput(typed, 0, 29999, '时间', ' 小时')).toEqual({ value, note });
  });
});

describe('a text field with a length', () => {
  it('cuts by characters, never inside a pair, and says so once cut; the line goes when the text fits again', () => {
    expect(cutToLength('😀😀😀', 2)).toBe('😀😀');
    document.body.innerHTML = `<label><input id="f">${FIELD_NOTE_HTML}</label>`;
    const input = document.getElementById('f') as HTMLInputElement;
    const note = () => input.nextElementSibling as HTMLElement;
    input.value = '一二三四五六七八九';
    expect(limitFieldLength(input, 8, lengthCutNote('昵称', 8, '个字符'))).toBe('一二三四五六七八');
    expect(input.value).toBe('一二三四五六七八');
    expect(note()).toMatchObject({ hidden: false, textContent: '昵称最多 8 个字符，多出的已去掉' });
    input.value = '一二三';
    limitFieldLength(input, 8, 'x');
    expect(note().hidden).toBe(true);
    input.value = '一二三四五六七八九十';
    expect(limitFieldLength(input, 8, 'x', true)).toBe('一二三四五六七八九十');
  });

  it('makes its line after a field drawn without one', () => {
    document.body.innerHTML = '<p><input id="f"><span>after</span></p>';
    const input = document.getElementById('f') as HTMLInputElement;
    showFieldNote(input, '');
    expect(input.nextElementSibling?.tagName).toBe('SPAN');
    showFieldNote(input, '已去掉');
    expect(input.nextElementSibling).toMatchObject({ className: 'field-note', textContent: '已去掉', hidden: false });
  });
});

// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { bindReviewDomGuard, clickChangesData, keyChangesData } from './dom-guard';

let unbind: () => void = () => {};
beforeEach(() => {
  document.body.innerHTML = `
    <nav class="mode-nav"><button data-view="custom"><span id="viewIcon">编辑</span></button></nav>
    <button id="settingsButton">设置</button>
    <article class="cc-card" data-card-id="c1"><h4 id="cardName">皮卡丘</h4>
      <button id="edit" data-cc-action="edit"><span id="editLabel">编辑</span></button>
      <button id="like" data-favorite-key="c1">♥</button></article>
    <section data-counter-board><div id="face" data-counter-face>12</div><span id="inBoard">看看</span></section>
    <section class="home"><div><span id="plain">看看</span></div></section>
    <button id="saveText">保存修改</button>
    <form id="form"><input id="name"><button id="submit">好</button></form>
    <input id="search" type="search">
    <div data-review-actions><button id="confirmReview" data-review-confirm>确认目前存档无误</button></div>
    <button id="export" data-backup-export>导出备份</button>
    <div id="confirmDialog" data-allow-during-review="false"><button id="cancel" data-confirm-answer="false">取消</button>
      <button id="ok" data-confirm-answer="true">确定</button></div>`;
});
afterEach(() => unbind());

const el = (id: string): Element => document.getElementById(id)!;

describe('the read-only guard on the screen', () => {
  it.each([
    ['a view button', 'viewIcon', false],
    ['the settings button', 'settingsButton', false],
    ['a card being looked at', 'cardName', false],
    ['an edit button (attribute name)', 'editLabel', true],
    ['a like button (attribute name)', 'like', true],
    ['a counter face (attribute name of the control itself)', 'face', true],
    ['text whose nearest control is a counter board', 'inBoard', true],
    ['text in containers without data attributes', 'plain', false],
    ['a button whose text saves', 'saveText', true],
    ['a text field', 'name', true],
    ['a submit button', 'submit', true],
    ['the search box', 'search', false],
    ['the review actions', 'confirmReview', false],
    ['backup export', 'export', false],
    ['"no" of any confirmation', 'cancel', false],
    ['"yes" of a confirmation not opened for the review', 'ok', true],
  ])('%s: stopped %s', (_name, id, stopped) => {
    expect(clickChangesData(el(id))).toBe(stopped);
  });

  it('stops typing in data fields, not in the search box, nor moving around', () => {
    expect(keyChangesData(el('name'), 'a', false)).toBe(true);
    expect(keyChangesData(el('name'), 'Backspace', false)).toBe(true);
    expect(keyChangesData(el('name'), 'Tab', false)).toBe(false);
    expect(keyChangesData(el('name'), 'c', true)).toBe(false);
    expect(keyChangesData(el('search'), 'a', false)).toBe(false);
    expect(keyChangesData(el('cardName'), 'a', false)).toBe(false);
  });

  it('stops the events before any other listener, only while locked, and raises the signal', () => {
    let locked = true;
    let blocked = 0;
    const heard: string[] = [];
    unbind = bindReviewDomGuard(document, { locked: () => locked, blocked: () => { blocked += 1; } });
    document.addEventListener('click', (e) => heard.push((e.target as Element).id));
    document.getElementById('form')!.addEventListener('submit', () => heard.push('submit'));
    (el('edit') as HTMLElement).click();
    (el('cardName') as HTMLElement).click();
    el('form').dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    expect(heard).toEqual(['cardName']);
    expect(blocked).toBe(2);
    locked = false;
    (el('edit') as HTMLElement).click();
    expect(heard).toEqual(['cardName', 'edit']);
  });
});

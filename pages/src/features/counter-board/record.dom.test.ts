// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: { message: string; tone: string }[] = [];
vi.mock('../../shared/ui/toast', () => ({
  showToast: (message: string, tone = 'success') => toasts.push({ message, tone }),
}));

import {
  COUNTER_CARDS_STORAGE_KEY, COUNTER_EXTRA_SLOTS_STORAGE_KEY, GAME_ID_STORAGE_KEY, configureStorage, setStorageScope,
} from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { setCardData } from '../custom-cards/card-data';
import { DATA } from '../custom-cards/fixtures/datasets';
import { allCards, configureCardStore, loadCards, resetCardStore } from '../custom-cards/store';
import { resetGameSaves } from '../custom-cards/game-saves';
import { configureCounterStore, counterState, loadCounterStore } from '../counter';
import { onCounterRecorded } from './completion';
import { closeRecordDialog, openRecordDialog } from './record-dialog';

const UID = '000042';
const KEY = 'sv::cooking::-1';

function $(selector: string): HTMLElement {
  const el = document.querySelector<HTMLElement>(selector);
  if (!el) throw new Error(`missing ${selector}`);
  return el;
}

beforeEach(() => {
  document.body.innerHTML = '';
  const storage = new MemoryStorage({
    [`${COUNTER_CARDS_STORAGE_KEY}:${UID}`]: JSON.stringify({
      [KEY]: {
        rows: [{ id: 'shiny', label: '闪光', count: 3, step: 1 }, { id: 'mark', label: '证章', count: 2, step: 1 }],
        goal: { done: true, doneAt: 10, doneCount: 3, markCounts: { 拂晓之证: 2 }, markDone: { 拂晓之证: true } },
      },
    }),
    [`${COUNTER_EXTRA_SLOTS_STORAGE_KEY}:${UID}`]: JSON.stringify([{ slotSeq: 1, version: 'sv', mode: 'cooking', pokemonId: 25 }]),
    [`${GAME_ID_STORAGE_KEY}:${UID}`]: JSON.stringify({ 朱: { ids: [{ id: '000123', label: 'Ash', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: '000123' } }),
  });
  configureStorage({ storage });
  setStorageScope(UID);
  setCardData({ ...DATA, encounterGames: { 25: ['朱', '紫'] } });
  resetGameSaves();
  resetCardStore();
  loadCards();
  configureCardStore({ now: () => 1_700_000_000_000, random: () => 0.25 });
  configureCounterStore({ now: () => 1_700_000_000_500, random: () => 0.5 });
  loadCounterStore();
  toasts.length = 0;
  closeRecordDialog();
});

describe('recording a hunt as edit cards', () => {
  it('creates the chosen cards at once with their fromCounter links and records the hunt', () => {
    const recorded: unknown[] = [];
    onCounterRecorded((t) => recorded.push(t));
    openRecordDialog('sv', 'cooking', -1);
    expect($('.cr-card h2').textContent).toBe('记录 · 加入编辑卡');
    expect($('[data-record="main"]').textContent).toBe('添加并编辑');
    $('[data-record="all"]').click();
    expect($('[data-record="main"]').textContent).toBe('批量添加 3 只');
    $('[data-record="main"]').click();

    const made = allCards().filter((c) => c.fromCounter === KEY);
    expect(made).toHaveLength(3);
    expect(made.map((c) => c.innateMark).sort()).toEqual(['', '拂晓之证', '拂晓之证']);
    expect(made.every((c) => c.pokemonId === 25 && c.shiny === 'shiny' && c.work === '朱')).toBe(true);
    expect(made[0].note).toBe('料理，闪光 3');
    const card = counterState.counterCards[KEY];
    expect(card.goal).toMatchObject({ recorded: true, recordedAt: 1_700_000_000_500 });
    expect(card.generatedCards).toEqual({ 'mark:拂晓之证': 2, none: 1 });
    expect(Object.keys(card.cardSlots ?? {}).sort()).toEqual(['goal:mark:拂晓之证#0', 'goal:mark:拂晓之证#1', 'none:none#0']);
    expect(toasts.at(-1)?.message).toMatch(/^已添加 3 张编辑卡/);
    expect(recorded).toEqual([{ version: 'sv', mode: 'cooking', target: -1 }]);

    openRecordDialog('sv', 'cooking', -1);
    expect($('.cr-card h2').textContent).toBe('添加编辑卡');
    const picks = [...document.querySelectorAll<HTMLButtonElement>('[data-record="group"]')];
    expect(picks.map((b) => b.disabled)).toEqual([true, false]);
    expect(picks[1].textContent).toContain('×2');
  });
});

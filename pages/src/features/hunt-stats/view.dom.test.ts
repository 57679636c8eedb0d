// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: { message: string; tone: string }[] = [];
vi.mock('../../shared/ui/toast', () => ({
  showToast: (message: string, tone = 'success') => toasts.push({ message, tone }),
}));

import { COUNTER_CARDS_STORAGE_KEY, CUSTOM_STORAGE_KEY, GAME_ID_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { setCardData } from '../custom-cards/card-data';
import { DATA, ballKeyOf } from '../custom-cards/fixtures/datasets';
import { loadCards, resetCardStore } from '../custom-cards/store';
import { resetGameSaves } from '../custom-cards/game-saves';
import { loadCounterStore } from '../counter';
import { downloadBlob, pictureFileName } from './picture';
import { huntList } from './index';
import { mountHuntStatistics } from './view';

const UID = '000042';
const KEY = 'sv::fixed_sl::-1';

const editCard = (id: string, extra: Record<string, unknown>) => ({
  id, createdAt: 1_700_000_000_000, updatedAt: 1_700_000_000_000, pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu',
  iconKey: '0:default', iconImage: 'images/025_pikachu_default.png', work: '朱', gameId: '000123', gender: '雄', shiny: 'shiny',
  ballKey: ballKeyOf('精灵球'), regionalPokedex: 'paldea', obtainedDateMode: 'custom', obtainedDate: '2026-01-01', ribbons: [], ...extra,
});

beforeEach(() => {
  document.body.innerHTML = '<div id="area"></div>';
  configureStorage({
    storage: new MemoryStorage({
      [`${COUNTER_CARDS_STORAGE_KEY}:${UID}`]: JSON.stringify({
        [KEY]: { cardName: '../电耗子', rows: [{ id: 'count', label: '次数', count: 35, step: 1 }], goal: { done: true, doneAt: 1_700_000_100_000, doneCount: 35, doneOdds: 4096 } },
      }),
      [`${CUSTOM_STORAGE_KEY}:${UID}`]: JSON.stringify([
        editCard('c1', { fromCounter: KEY }),
        editCard('c2', {}),
      ]),
      [`${GAME_ID_STORAGE_KEY}:${UID}`]: JSON.stringify({ 朱: { ids: [{ id: '000123', label: 'Ash', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: '000123' } }),
    }),
  });
  setStorageScope(UID);
  setCardData({ ...DATA, encounterGames: { 25: ['朱', '紫'] } });
  resetGameSaves();
  resetCardStore();
  loadCards();
  loadCounterStore();
  toasts.length = 0;
});

describe('the hunt statistics page', () => {
  it('lists the finished hunt with its luck text, a dot on the chart and the figures', () => {
    const hunts = huntList();
    expect(hunts.map((h) => h.kind)).toEqual(['counter', 'card']);
    const area = document.getElementById('area')!;
    mountHuntStatistics(area);
    expect([...area.querySelectorAll('.hs-figures strong')].map((s) => s.textContent)).toEqual(['1', '1', '0']);
    const tile = area.querySelector('[data-hunt="0"]')!;
    expect(tile.querySelector('strong')!.textContent).toBe('../电耗子');
    expect(tile.querySelector('.hs-luck')!.textContent).toMatch(/^比 \d+% 的情况更欧 · 期望的 0\.01 倍$/);
    expect(area.querySelectorAll('.hs-dot')).toHaveLength(1);
    expect(area.querySelector('.hs-dot title')!.textContent).toContain('../电耗子：35 次（闪率 1/4,096');
    expect(area.querySelectorAll('[data-hunt-picture]')).toHaveLength(1);
  });

  it('reports a picture that cannot be drawn', async () => {
    const area = document.getElementById('area')!;
    mountHuntStatistics(area);
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    area.querySelector<HTMLElement>('[data-hunt-picture="0"]')!.click();
    await new Promise((r) => setTimeout(r, 0));
    expect(toasts).toEqual([{ message: '生成图片失败，请重试', tone: 'danger' }]);
  });

  it('saves through a download anchor whose file name has no path separators', () => {
    const [hunt] = huntList();
    const names: string[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      names.push(this.download);
    });
    (URL as unknown as { createObjectURL: () => string }).createObjectURL = () => 'blob:x';
    (URL as unknown as { revokeObjectURL: () => void }).revokeObjectURL = () => {};
    downloadBlob(new Blob(['x'], { type: 'image/png' }), pictureFileName(hunt));
    expect(names).toEqual(['电耗子-35.png']);
    expect(document.querySelector('a[download]')).toBeNull();
    click.mockRestore();
  });
});

// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import {
  CUSTOM_STORAGE_KEY, CUSTOM_TRASH_STORAGE_KEY, FAVORITE_STORAGE_KEY, GAME_ID_STORAGE_KEY, OWNED_GAMES_STORAGE_KEY,
  configureStorage, setStorageScope,
} from '../../shared/storage';
import { resetCardData, setCardData } from './card-data';
import { BALLS, DATA, ballKeyOf } from './fixtures/datasets';
import {
  TRASH_MAX, addCards, allCards, cardDroppedByNextDelete, cardIsIncomplete, cardMissingFields, configureCardStore, loadCards, moveCardToTrash,
  purgeTrash, readTrash, resetCardStore, restoreFromTrash, updateCard, fillMissingTrainerIds,
} from './store';
import {
  addSave, configureGameSaves, editSave, isSaveLocked, loadGameSaves, onGameSavesChanged, removeSave, resetGameSaves, setDefaultSave,
} from './game-saves';
import { isFavorite, setFavorite } from './favorites';
import type { EditCard } from '../../shared/rules';

const UID = '000042';
const key = (base: string): string => `${base}:${UID}`;
let storage: MemoryStorage;

function card(over: Partial<EditCard> & { id: string }): EditCard {
  return {
    createdAt: '2025-01-01T00:00:00.000Z', updatedAt: '2025-01-01T00:00:00.000Z', pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu',
    iconKey: '0:home_shiny', iconImage: './assets/model_images_52poke/0025_pikachu_1_model_shiny.png', iconLabel: '皮卡丘 · 默认 · 闪光',
    formStyle: '', work: '朱', gameId: '000123', gender: '雄', shiny: 'shiny', ballKey: ballKeyOf('精灵球'), regionalPokedex: 'paldea',
    obtainedDateMode: 'custom', obtainedDate: '2025-01-01', goMode: '', goTransferWork: '', sizeMark: '', innateMark: '',
    alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '', ...over,
  };
}

function storeCards(list: unknown[]): void {
  storage.setItem(key(CUSTOM_STORAGE_KEY), JSON.stringify(list));
}

beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope(UID);
  setCardData(DATA);
  resetCardStore();
  resetGameSaves();
  let t = 1_700_000_000_000;
  configureCardStore({ now: () => t++, random: () => 0.5 });
  configureGameSaves({ now: () => 1 });
  storage.setItem(key(GAME_ID_STORAGE_KEY), JSON.stringify({ 朱: { ids: [{ id: '000123', label: 'A', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: '000123' } }));
});

describe('loading normalises every card', () => {
  it.each([
    ['an expansion alias becomes its base game', { work: '朱／紫 零之秘宝' }, { work: '朱' }],
    ['an alpha above 70 is recovered from the name', { nameZh: '皮卡丘(>70)', alphaLevel: '' }, { alphaLevel: '>70', nameZh: '皮卡丘（>70）' }],
    ['gender and form suffixes are stripped repeatedly', { nameZh: '皮卡丘（阿罗拉形态）（母）', formStyle: '' }, { nameZh: '皮卡丘', formStyle: '阿罗拉的样子' }],
    ['an older gender spelling is read as its gender', { gender: '母' }, { gender: '雌' }],
    ['the form style comes from the image label', { formStyle: '', iconLabel: '皮卡丘 · 初始帽子 · 闪光' }, { formStyle: '初始帽子' }],
    ['the image form index is repaired', { iconKey: '0:home_default', iconImage: './assets/model_images_52poke/0025_pikachu_3_model_default.png' }, { iconKey: '1:home_default' }],
    ['a ball not valid for the game falls back to an older ball field', { ballKey: ballKeyOf('精灵球（洗翠）'), ballName: '高级球' }, { ballKey: ballKeyOf('高级球') }],
    ['a ball not valid and no older field gives the default ball', { ballKey: ballKeyOf('精灵球（洗翠）') }, { ballKey: ballKeyOf('精灵球') }],
    ['Legends: Arceus defaults to the Hisui ball', { work: '传说 阿尔宙斯', ballKey: ballKeyOf('大师球') }, { ballKey: ballKeyOf('精灵球（洗翠）') }],
    ['a HOME card keeps a Hisui ball', { work: '宝可梦HOME', ballKey: ballKeyOf('精灵球（洗翠）') }, { ballKey: ballKeyOf('精灵球（洗翠）') }],
    ['a GO card keeps only its five balls', { work: '宝可梦GO', ballKey: ballKeyOf('梦境球') }, { ballKey: ballKeyOf('精灵球') }],
    ['an unknown game keeps its ball', { work: '风', ballKey: ballKeyOf('梦境球') }, { ballKey: ballKeyOf('梦境球') }],
    ['a group order that is not a position is dropped', { groupOrder: 'x' }, { id: 'a' }],
    ['non-string fields become empty', { note: 42, ribbons: ['a', 3], pokemon: { x: 1 } }, { note: '', ribbons: ['a'] }],
  ])('%s', (_name, over, expected) => {
    storeCards([{ ...card({ id: 'a' }), ...over }]);
    const [loaded] = loadCards();
    expect(loaded).toMatchObject(expected);
    expect(loaded).not.toHaveProperty('pokemon');
    if ('groupOrder' in over) expect(loaded).not.toHaveProperty('groupOrder');
  });

  it('keeps every stored ball when the balls dataset is missing', () => {
    setCardData({ balls: [] });
    storeCards([card({ id: 'a', ballKey: 'ffff' }), card({ id: 'b', work: '传说 阿尔宙斯', ballKey: ballKeyOf('大师球') })]);
    expect(loadCards().map((c) => c.ballKey)).toEqual(['ffff', ballKeyOf('大师球')]);
    setCardData({ balls: BALLS });
  });

  it('writes back only when the normalised text differs', () => {
    storeCards([card({ id: 'a' })]);
    loadCards(); // first load may settle field order
    storage.log.length = 0;
    loadCards();
    expect(storage.log).toEqual([]);
    storeCards([{ ...card({ id: 'a' }), work: '朱 零之秘宝' }]);
    storage.log.length = 0;
    loadCards();
    expect(storage.log).toEqual([`set:${key(CUSTOM_STORAGE_KEY)}`]);
  });

  it('keeps the normalised list in memory when the write-back is refused', () => {
    storeCards([{ ...card({ id: 'a' }), work: '朱 零之秘宝' }]);
    storage.failWrites = () => true;
    expect(() => loadCards()).not.toThrow();
    expect(allCards()[0].work).toBe('朱');
    storage.failWrites = null;
    expect(JSON.parse(storage.getItem(key(CUSTOM_STORAGE_KEY))!)[0].work).toBe('朱 零之秘宝');
  });

  it('reads a corrupt list as empty and leaves the stored text alone', () => {
    storage.setItem(key(CUSTOM_STORAGE_KEY), '{not json');
    expect(loadCards()).toEqual([]);
    expect(storage.getItem(key(CUSTOM_STORAGE_KEY))).toBe('{not json');
  });

  it('keeps a malformed record and reports it incomplete', () => {
    storeCards([{ id: 'x', pokemonId: 'abc' }]);
    const [loaded] = loadCards();
    expect(loaded.id).toBe('x');
    expect(cardIsIncomplete(loaded)).toBe(true);
    expect(cardIsIncomplete(loadCards().length ? card({ id: 'ok' }) : null)).toBe(false);
  });
});

describe('completeness of a card', () => {
  // The ball must be one the card's game allows; where the rules cannot tell
  // (an unknown game, no balls dataset) the stored ball stands.
  it.each([
    ['a modern ball in 朱', { ballKey: ballKeyOf('精灵球') }, false],
    ['a Hisui ball in 朱', { ballKey: ballKeyOf('精灵球（洗翠）') }, true],
    ['a modern ball in Legends: Arceus', { work: '传说 阿尔宙斯', ballKey: ballKeyOf('大师球') }, true],
    ['a Hisui ball in HOME', { work: '宝可梦HOME', ballKey: ballKeyOf('精灵球（洗翠）') }, false],
    ['a ball GO does not have', { work: '宝可梦GO', ballKey: ballKeyOf('梦境球') }, true],
    ['a ball key no dataset knows', { ballKey: 'ffff' }, true],
    ['any ball in a game the rules do not know', { work: '风', ballKey: ballKeyOf('梦境球') }, false],
  ])('%s', (_name, over, ballMissing) => {
    const missing = cardMissingFields(card({ id: 'a', ...over }));
    expect(missing.includes('球种')).toBe(ballMissing);
  });
  it('counts a 朱 card with its registered ID and an allowed ball as complete', () => {
    expect(cardMissingFields(card({ id: 'a' }))).toEqual([]);
  });

  it('tells a card added with a ball its game does not allow as incomplete', () => {
    loadCards();
    expect(addCards([card({ id: 'hisui', ballKey: ballKeyOf('精灵球（洗翠）') })])).toMatchObject({ ok: true, message: '已添加：皮卡丘（未补齐，虚化显示）' });
    expect(cardIsIncomplete(allCards()[0])).toBe(true);
  });
});

describe('adding and editing', () => {
  it('puts new cards first and marks incomplete ones in the message', () => {
    storeCards([card({ id: 'old' })]);
    loadCards();
    const result = addCards([card({ id: 'new', gender: '' })]);
    expect(result).toMatchObject({ ok: true, message: '已添加：皮卡丘（未补齐，虚化显示）' });
    expect(allCards().map((c) => c.id)).toEqual(['new', 'old']);
  });
  it('leaves the list as it was when the write fails', () => {
    loadCards();
    storage.failWrites = () => true;
    expect(addCards([card({ id: 'new' })])).toEqual({ ok: false, error: '编辑卡没存上，请检查本机存储后重试' });
    expect(allCards()).toEqual([]);
  });
  it('updates by id keeping createdAt, and says when the card is gone', () => {
    storeCards([card({ id: 'a', createdAt: 5 })]);
    loadCards();
    expect(updateCard('a', card({ id: 'zzz', createdAt: 9, note: 'hi' }))).toMatchObject({ ok: true, message: '已保存修改', value: { id: 'a', createdAt: 5, note: 'hi' } });
    expect(updateCard('gone', card({ id: 'gone' }))).toEqual({ ok: false, error: '没有找到要编辑的自定义内容' });
  });
  it('fills missing trainer IDs with the default', () => {
    storeCards([card({ id: 'a', gameId: '' }), card({ id: 'b', work: '红', gameId: '' })]);
    loadCards();
    expect(fillMissingTrainerIds()).toMatchObject({ ok: true, value: 1 });
    expect(allCards().map((c) => c.gameId)).toEqual(['000123', '']);
  });
});

describe('the recycle bin', () => {
  beforeEach(() => {
    storeCards([card({ id: 'a' }), card({ id: 'b', nameZh: '新叶喵', pokemonId: 906 })]);
    loadCards();
  });

  it('caps the bin at 25 and names the card a full bin drops', () => {
    const entries = Array.from({ length: TRASH_MAX }, (_, i) => ({ id: `t${i}`, deletedAt: i, index: 0, item: card({ id: `x${i}`, nameZh: `卡${i}` }) }));
    storage.setItem(key(CUSTOM_TRASH_STORAGE_KEY), JSON.stringify(entries));
    resetCardStore();
    loadCards();
    expect(cardDroppedByNextDelete()?.nameZh).toBe('卡24');
    expect(moveCardToTrash('a')).toMatchObject({ ok: true, message: '已移到回收站：皮卡丘' });
    const bin = readTrash();
    expect(bin).toHaveLength(TRASH_MAX);
    expect(bin[0].item.id).toBe('a');
    expect(bin.some((e) => e.item.id === 'x24')).toBe(false);
  });

  it('keeps the card when the bin cannot be written', () => {
    storage.failWrites = (k) => k.startsWith(CUSTOM_TRASH_STORAGE_KEY);
    expect(moveCardToTrash('a')).toEqual({ ok: false, error: '删除失败：回收站无法保存，原卡片已保留' });
    expect(allCards().map((c) => c.id)).toEqual(['a', 'b']);
  });

  it('puts the bin back when the list cannot be written after it', () => {
    storage.failWrites = (k) => k.startsWith(CUSTOM_STORAGE_KEY + ':');
    expect(moveCardToTrash('a')).toEqual({ ok: false, error: '删除失败：原卡片及回收站副本已保留' });
    expect(allCards().map((c) => c.id)).toEqual(['a', 'b']);
    storage.failWrites = null;
    expect(JSON.parse(storage.getItem(key(CUSTOM_TRASH_STORAGE_KEY))!)).toEqual([]);
  });

  it('restores at the old position, with a fresh id on collision and a cleared stale trainer ID', () => {
    const deleted = moveCardToTrash('a');
    if (!deleted.ok) throw new Error('delete failed');
    addCards([card({ id: 'a', nameZh: '另一张' })]);
    storage.setItem(key(GAME_ID_STORAGE_KEY), JSON.stringify({ 朱: { ids: [{ id: '000999', label: 'B', language: 'CHS', hours: 0, createdAt: 1 }], defaultId: '000999' } }));
    resetGameSaves();
    const restored = restoreFromTrash(deleted.value.id);
    expect(restored).toMatchObject({ ok: true, tone: 'info', message: '已恢复：皮卡丘；原训练家 ID 已失效，请重新选择' });
    if (!restored.ok) return;
    expect(restored.value.id).not.toBe('a');
    expect(restored.value.gameId).toBe('');
    expect(allCards().map((c) => c.nameZh)).toEqual(['皮卡丘', '另一张', '新叶喵']);
    expect(readTrash()).toEqual([]);
  });

  it('rolls a restore back when the bin cannot be updated', () => {
    const deleted = moveCardToTrash('a');
    if (!deleted.ok) throw new Error('delete failed');
    storage.failWrites = (k) => k.startsWith(CUSTOM_TRASH_STORAGE_KEY);
    expect(restoreFromTrash(deleted.value.id)).toEqual({ ok: false, error: '恢复失败：回收站无法更新，原记录已保留' });
    expect(allCards().map((c) => c.id)).toEqual(['b']);
    expect(readTrash()).toHaveLength(1);
  });

  it('keeps the bin entry when the list cannot take the restored card', () => {
    const deleted = moveCardToTrash('a');
    if (!deleted.ok) throw new Error('delete failed');
    storage.failWrites = (k) => k.startsWith(CUSTOM_STORAGE_KEY + ':');
    expect(restoreFromTrash(deleted.value.id)).toEqual({ ok: false, error: '恢复失败：卡片无法保存，回收站记录已保留' });
    expect(readTrash()).toHaveLength(1);
  });

  it('purges entries and reports a failed purge', () => {
    const deleted = moveCardToTrash('a');
    if (!deleted.ok) throw new Error('delete failed');
    storage.failWrites = () => true;
    expect(purgeTrash([deleted.value.id])).toEqual({ ok: false, error: '删除失败：回收站记录已保留' });
    storage.failWrites = null;
    expect(purgeTrash([deleted.value.id])).toMatchObject({ ok: true, value: 1 });
  });

  it('drops bin entries without ids when reading', () => {
    storage.setItem(key(CUSTOM_TRASH_STORAGE_KEY), JSON.stringify([{ id: 1, item: card({ id: 'q' }) }, { id: 't1', item: {} }, { id: 't2', item: card({ id: 'r' }) }]));
    resetCardStore();
    expect(readTrash().map((e) => e.id)).toEqual(['t2']);
  });
});

describe('game saves', () => {
  it('migrates stored IDs: strips, pads, drops empty ones, merges equal ones and follows the default', () => {
    storage.setItem(key(GAME_ID_STORAGE_KEY), JSON.stringify({
      红宝石: { ids: [{ id: '12-3' }, { id: '' }, { id: 'abc' }, { id: '00123', label: 'dup' }, { id: 7 }], defaultId: '123' },
    }));
    const saves = loadGameSaves(true);
    expect(saves.红宝石.ids.map((s) => s.id)).toEqual(['00123', '00007']);
    expect(saves.红宝石.defaultId).toBe('00123');
    expect(JSON.parse(storage.getItem(key(GAME_ID_STORAGE_KEY))!).红宝石.ids).toHaveLength(2);
    expect(JSON.parse(storage.getItem(key(OWNED_GAMES_STORAGE_KEY))!)).toEqual(['红宝石']);
  });

  it.each([
    ['红宝石', { id: '123', label: 'Ash', hours: 5, language: 'JPN' }, '已登记训练家 ID #00123'],
    ['红宝石', { id: '70000', label: 'Ash', hours: 5, language: 'JPN' }, '第 3 世代 ID 上限是 65535'],
    ['红宝石', { id: '1', label: 'Ash', hours: 5, language: 'CHS' }, '请选择语言'],
    ['朱', { id: '123', label: 'Ash', hours: 5, language: 'CHS' }, '该 ID 已存在'],
    ['朱', { id: '124', label: '', hours: 5, language: 'CHS' }, '名称不能为空'],
    ['朱', { id: '124', label: '傻逼', hours: 5, language: 'CHS' }, '保存失败：名称包含违规词，请修改后再试'],
  ])('adding to %s %o says %s', (game, input, message) => {
    const result = addSave(game, input);
    expect(result.ok ? result.message : result.error).toBe(message);
  });

  it('gives GO the saves of HOME and owns GO with HOME', () => {
    expect(addSave('宝可梦GO', { id: '42', label: 'Go', hours: 0, language: 'ENG' })).toMatchObject({ ok: true, message: '已登记训练家 ID #000042' });
    expect(JSON.parse(storage.getItem(key(OWNED_GAMES_STORAGE_KEY))!)).toEqual(['朱', '宝可梦HOME', '宝可梦GO']);
  });

  it('locks a save used by a binned card until the card is purged', () => {
    storeCards([card({ id: 'a' })]);
    loadCards();
    const deleted = moveCardToTrash('a');
    if (!deleted.ok) throw new Error('delete failed');
    expect(isSaveLocked('朱', '000123')).toBe(true);
    expect(removeSave('朱', '000123')).toMatchObject({ ok: false });
    expect(editSave('朱', '000123', { id: '555', label: 'X', hours: 99, language: 'CHS' })).toMatchObject({ ok: true });
    expect(loadGameSaves().朱.ids[0]).toMatchObject({ id: '000123', hours: 99, label: 'A' });
    purgeTrash([deleted.value.id]);
    expect(removeSave('朱', '000123')).toMatchObject({ ok: true, message: '已删除训练家 ID #000123' });
  });

  it('notifies the listeners on add, default, ID change and removal', () => {
    const calls: number[] = [];
    onGameSavesChanged(() => calls.push(1));
    addSave('朱', { id: '7', label: 'B', hours: 0, language: 'CHS' });
    setDefaultSave('朱', '000007');
    editSave('朱', '000007', { id: '8', label: 'B', hours: 0, language: 'CHS' });
    expect(loadGameSaves().朱.defaultId).toBe('000008');
    removeSave('朱', '000008');
    expect(calls).toHaveLength(4);
    expect(loadGameSaves().朱.defaultId).toBe('000123');
  });

  it('clears the game favorite when its last save goes, all in one write', () => {
    setFavorite('games', '朱', true);
    expect(removeSave('朱', '000123')).toMatchObject({ ok: true });
    expect(isFavorite('games', '朱')).toBe(false);
    expect(JSON.parse(storage.getItem(key(OWNED_GAMES_STORAGE_KEY))!)).toEqual([]);
  });

  it('leaves saves and favorites untouched when the favorites write fails', () => {
    setFavorite('games', '朱', true);
    storage.failWrites = (k) => k.startsWith(FAVORITE_STORAGE_KEY);
    expect(removeSave('朱', '000123')).toMatchObject({ ok: false });
    storage.failWrites = null;
    resetGameSaves();
    expect(loadGameSaves().朱.ids).toHaveLength(1);
    expect(isFavorite('games', '朱')).toBe(true);
  });
});

describe('favorites', () => {
  it('refuses quietly when the store is full and keeps the previous state', () => {
    storage.failWrites = () => true;
    expect(setFavorite('custom', 'a', true)).toBe(false);
    storage.failWrites = null;
    expect(isFavorite('custom', 'a')).toBe(false);
  });
});

resetCardData();

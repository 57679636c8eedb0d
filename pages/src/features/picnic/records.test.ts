// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeEach, describe, expect, it } from 'vitest';
import {
  PICNIC_COMMON_PICKS_STORAGE_KEY, PICNIC_FAVORITES_STORAGE_KEY, PICNIC_SELECTION_KEY, configureStorage, scopedKey, setStorageScope,
} from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { buildPicnicData } from './engine';
import {
  Favorite, dishCandidate, favoriteFrom, freeCandidate, newFavoriteId, normalizeFavorites, recipeCandidate, toggleFavorite,
} from './favorites-model';
import { readFavorites, toggleFavoriteStored, updateFavorite } from './favorites';
import { readCommonPicks, saveCommonPick } from './picks';
import { normalizePicnicSelection, readPicnicSelection } from './selection';

const DATA_DIR = resolve(__dirname, '../../../data/picnic');
const read = (name: string) => JSON.parse(readFileSync(resolve(DATA_DIR, name), 'utf8'));
const DATA = buildPicnicData(read('fillings.json'), read('condiments.json'), read('sandwiches.json'));
const NOW = new Date('2026-03-01T08:00:00Z');
let draws = 0;
const clock = { now: () => NOW, random: () => ((draws += 7) % 36) / 36 };

const valid: Favorite = {
  id: 'fav-a-00000', name: '我的三明治', pokemon: [{ name: '皮卡丘', dex: 25 }], type: 'Electric', purposes: ['size', 'catch'],
  fillings: [{ name: 'Ham', pieces: 3 }], condiments: ['Butter'], players: 2, hasBread: false, source: { kind: 'recipe', ref: '1' },
  createdAt: '2026-01-01T00:00:00.000Z',
};

let storage: MemoryStorage;
beforeEach(() => {
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope('123456');
  document.body.innerHTML = '';
});

describe('favourite records', () => {
  it('keeps valid entries, fills the defaults and drops every entry that breaks a rule', () => {
    const broken: [string, unknown][] = [
      ['not an object', 'x'], ['no id', { ...valid, id: '' }], ['unknown source', { ...valid, source: { kind: 'shop' } }],
      ['zero pieces', { ...valid, fillings: [{ name: 'Ham', pieces: 0 }] }], ['fractional pieces', { ...valid, fillings: [{ name: 'Ham', pieces: 1.5 }] }],
      ['condiment not a name', { ...valid, condiments: [3] }], ['five players', { ...valid, players: 5 }], ['unknown type', { ...valid, type: 'Light' }],
      ['unknown purpose', { ...valid, purposes: ['fun'] }], ['bad date', { ...valid, createdAt: 'yesterday' }], ['bad dex', { ...valid, pokemon: [{ name: 'x', dex: 0 }] }],
      ['bread as text', { ...valid, hasBread: 'no' }], ['ref not text', { ...valid, source: { kind: 'recipe', ref: 1 } }],
    ];
    const minimal = { id: 'fav-b-11111', fillings: [], condiments: ['Salt'], source: { kind: 'free' }, createdAt: '2026-02-01T00:00:00Z' };
    const list = normalizeFavorites([valid, ...broken.map(([, entry]) => entry), minimal, { ...valid, name: 'duplicate id' }]);
    expect(list).toEqual([valid, {
      id: 'fav-b-11111', name: '未命名料理', pokemon: [], type: '', purposes: [], fillings: [], condiments: ['Salt'], players: 1, hasBread: true,
      source: { kind: 'free' }, createdAt: '2026-02-01T00:00:00Z',
    }]);
    expect(normalizeFavorites([{ ...valid, purposes: ['catch', 'size'] }])[0].purposes).toEqual(['size', 'catch']);
    expect(normalizeFavorites('not a list')).toEqual([]);
  });

  it('makes ids of the time in base 36 and five random characters', () => {
    expect(newFavoriteId(NOW, () => 0.5)).toBe(`fav-${NOW.getTime().toString(36)}-iiiii`);
  });

  it('names and derives a favourite from a recipe, a common dish and free making', () => {
    const recipe = favoriteFrom(recipeCandidate(DATA.recipes[0], DATA), DATA, NOW, Math.random);
    expect(recipe).toMatchObject({ name: '#1 火腿黄油三明治', players: 1, hasBread: true, source: { kind: 'recipe', ref: '1' }, purposes: ['encounter', 'raid', 'catch'], type: 'Ground' });
    const dish = { id: 'd1', category: 'paradox', variant: '遭遇', type: 'Ground' as const, pokemon: '雄伟牙', dex: 984, fillings: [{ name: 'Ham' }], condiments: ['Butter'] };
    const sandwich = { fillings: [{ name: 'Ham', pieces: 3 }], condiments: [{ name: 'Butter' }], hasBread: true, players: 1 };
    expect(favoriteFrom(dishCandidate(dish, undefined, sandwich), DATA, NOW, Math.random)).toMatchObject({
      name: '雄伟牙 遭遇', pokemon: [{ name: '雄伟牙', dex: 984 }], type: 'Ground', source: { kind: 'common', ref: 'd1' },
    });
    const category = { id: 'encounter-shiny', label: '闪光遭遇', pick: 'type' as const, hint: '' };
    expect(dishCandidate({ ...dish, pokemon: undefined, type: 'Fire' }, category, sandwich).name).toBe('闪光遭遇 火·遭遇');
    expect(freeCandidate(sandwich, DATA).name).toBe('#1 火腿黄油三明治');
    const free = freeCandidate({ ...sandwich, hasBread: false }, DATA);
    expect(free.name).toMatch(/^自定义三明治（\S+力 \S+）$/);
  });

  it('toggles by source for recipes and by the plate for free making', () => {
    const candidate = recipeCandidate(DATA.recipes[0], DATA);
    const added = toggleFavorite([], candidate, DATA, NOW, Math.random);
    expect(added.added).toBe(true);
    expect(toggleFavorite(added.list, candidate, DATA, NOW, Math.random)).toEqual({ list: [], added: false });
    const plate = { fillings: [{ name: 'Ham', pieces: 2 }, { name: 'Tomato', pieces: 3 }], condiments: [{ name: 'Salt' }], hasBread: true, players: 1 };
    const once = toggleFavorite([], freeCandidate(plate, DATA), DATA, NOW, Math.random).list;
    const reordered = { ...plate, fillings: [...plate.fillings].reverse() };
    expect(toggleFavorite(once, freeCandidate(reordered, DATA), DATA, NOW, Math.random).added).toBe(false);
    const otherPieces = { ...plate, fillings: [{ name: 'Ham', pieces: 3 }, { name: 'Tomato', pieces: 3 }] };
    expect(toggleFavorite(once, freeCandidate(otherPieces, DATA), DATA, NOW, Math.random).added).toBe(true);
  });
});

describe('favourite store', () => {
  it('adds in front, survives reading back, refuses a blocked name and keeps an empty one as 未命名料理', () => {
    expect(toggleFavoriteStored(recipeCandidate(DATA.recipes[0], DATA), DATA, clock)).toBe('added');
    expect(toggleFavoriteStored(recipeCandidate(DATA.recipes[1], DATA), DATA, clock)).toBe('added');
    const list = readFavorites();
    expect(list.map((f) => f.source.ref)).toEqual(['2', '1']);
    expect(JSON.parse(storage.getItem(scopedKey(PICNIC_FAVORITES_STORAGE_KEY))!)).toHaveLength(2);
    expect(updateFavorite({ ...list[0], name: '傻逼三明治' })).toBe('blocked');
    expect(document.querySelector('.toast')?.textContent).toContain('保存失败：内容包含违规词，请修改后再试');
    expect(readFavorites()[0].name).toBe(list[0].name);
    expect(updateFavorite({ ...list[0], name: '   ' })).toBe('saved');
    expect(readFavorites()[0].name).toBe('未命名料理');
  });

  it('keeps the previous list and says so when the write fails', () => {
    toggleFavoriteStored(recipeCandidate(DATA.recipes[0], DATA), DATA, clock);
    storage.failWrites = () => true;
    expect(toggleFavoriteStored(recipeCandidate(DATA.recipes[2], DATA), DATA, clock)).toBe('failed');
    expect(document.querySelector('.toast')?.textContent).toContain('收藏料理没存上，请检查数据或本机存储后重试');
    storage.failWrites = null;
    expect(readFavorites()).toHaveLength(1);
  });

  it('reads an unreadable store as empty', () => {
    storage.setItem(scopedKey(PICNIC_FAVORITES_STORAGE_KEY), '{not json');
    expect(readFavorites()).toEqual([]);
  });
});

describe('common picks', () => {
  it('keeps a pick per dish, removes it with null and ignores malformed entries', () => {
    storage.setItem(scopedKey(PICNIC_COMMON_PICKS_STORAGE_KEY), JSON.stringify({ a: ['Salt'], b: 'Salt', c: [], d: [1] }));
    expect(readCommonPicks()).toEqual({ a: ['Salt'] });
    expect(saveCommonPick('e', ['Salt', 'Butter'])).toBe(true);
    expect(saveCommonPick('a', null)).toBe(true);
    expect(readCommonPicks()).toEqual({ e: ['Salt', 'Butter'] });
  });
});

describe('saved selection', () => {
  it.each([
    ['defaults for nothing stored', null, { players: 1, hasBread: true, mode: 'common', commonCategory: 'humungo-shiny', showDetails: false, fillings: [], condiments: [] }],
    ['players floored and clamped, bread off, the view back to 常用料理', { players: 7.9, hasBread: false, mode: 'free', commonCategory: 'paradox', showDetails: true },
      { players: 4, hasBread: false, mode: 'common', commonCategory: 'paradox', showDetails: true, fillings: [], condiments: [] }],
    ['an unknown category and unknown ingredients dropped, pieces clamped to the serving', {
      players: 1, commonCategory: 'nope', fillings: [{ name: 'Ham', pieces: 9 }, { name: 'Rock', pieces: 1 }, { name: 'Tomato', pieces: 0 }, { name: 'Basil', pieces: 2.7 }],
      condiments: ['Salt', { name: 'Butter' }, 'Gravel'],
    }, { players: 1, hasBread: true, mode: 'common', commonCategory: 'humungo-shiny', showDetails: false,
      fillings: [{ name: 'Ham', pieces: 3 }, { name: 'Tomato', pieces: 3 }, { name: 'Basil', pieces: 2 }], condiments: ['Salt', 'Butter'] }],
  ])('%s', (_label, stored, expected) => {
    expect(normalizePicnicSelection(stored, DATA)).toEqual(expected);
  });

  it('cuts the lists to the limits of the players', () => {
    const many = { players: 1, fillings: Array.from({ length: 9 }, () => ({ name: 'Ham', pieces: 1 })), condiments: Array(6).fill('Salt') };
    const one = normalizePicnicSelection(many, DATA);
    expect([one.fillings.length, one.condiments.length]).toEqual([6, 4]);
    storage.setItem(PICNIC_SELECTION_KEY, JSON.stringify({ ...many, players: 2 }));
    const two = readPicnicSelection(DATA);
    expect([two.fillings.length, two.condiments.length]).toEqual([9, 6]);
  });
});

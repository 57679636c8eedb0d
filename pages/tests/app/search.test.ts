import { normaliseSearchName, relativeTime, scoreItem, searchAll, searchTokens, type SearchItem } from '../../src/app/quick-nav/search';

function item(group: SearchItem['group'], names: string[], extra: string[] = [], more: Partial<SearchItem> = {}): SearchItem {
  return { group, names, extra, title: names[0], open: () => {}, ...more };
}

describe('search normalisation', () => {
  it.each([
    ['Mr. Mime', 'mr.mime'],
    ['皮卡丘（搭档）', '皮卡丘'],
    ['Farfetch’d (Galar)', 'farfetch’d'],
    ['ho-oh', 'hooh'],
    ['宝可梦·HOME', '宝可梦home'],
    ['ナ・ン_デ', 'ナンデ'],
  ])('%s → %s', (input, expected) => {
    expect(normaliseSearchName(input)).toBe(expected);
  });
});

describe('scores', () => {
  const pikachu = item('pokemon', ['皮卡丘', 'pikachu'], ['025', '#025', '25'], { number: 25 });
  const pikachuCap = item('pokemon', ['pikachu-original-cap', '皮卡丘original-cap'], ['皮卡丘', '025'], { number: 25, isForm: true });
  const raichu = item('pokemon', ['雷丘', 'raichu'], ['026'], { number: 26 });
  const card = item('mine', ['皮卡丘'], ['朱', '12345', '在学校捉到的']);

  it.each([
    [pikachu, '皮卡丘', 100],
    [pikachu, 'PIKA', 80],
    [pikachu, '卡丘', 60],
    [pikachu, '#025', 100],
    [pikachu, '25', 100],
    [pikachu, '0025', 100],
    [pikachuCap, '25', 99],
    [pikachuCap, '皮卡丘', 79],
    [raichu, '25', null],
    [card, '学校 朱', 30],
    [card, '学校 紫', null],
    [raichu, '   ', null],
  ] as const)('%#', (subject, query, expected) => {
    expect(scoreItem(subject, searchTokens(query))).toBe(expected);
  });

  it('groups in order, sorted by score then natural order', () => {
    const items = [
      item('tools', ['皮卡丘计数器']),
      item('pokemon', ['雷丘', 'raichu']),
      item('pokemon', ['皮卡丘', 'pikachu'], [], { number: 25 }),
      item('pokemon', ['皮卡丘original-cap'], [], { isForm: true, number: 25 }),
      item('mine', ['我的皮卡丘']),
    ];
    const hits = searchAll(items, '皮卡丘');
    expect([...hits.keys()]).toEqual(['mine', 'pokemon', 'tools']);
    expect(hits.get('pokemon')!.map((h) => [h.item.title, h.score])).toEqual([['皮卡丘', 100], ['皮卡丘original-cap', 79]]);
  });
});

describe('relative time', () => {
  const now = new Date('2026-03-10T12:00:00').getTime();
  it.each([
    [now - 30_000, '刚刚'],
    [now - 5 * 60_000, '5 分钟前'],
    [now - 3 * 3600_000, '3 小时前'],
    [now - 29 * 86400_000, '29 天前'],
    [new Date('2026-01-02T08:00:00').getTime(), '1/2'],
  ])('%i → %s', (at, text) => {
    expect(relativeTime(at, now)).toBe(text);
  });
});

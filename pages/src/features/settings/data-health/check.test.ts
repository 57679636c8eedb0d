import { describe, expect, it } from 'vitest';
import type { EditCard } from '../../../shared/rules/cards';
import {
  contentSignature, healthSummary, ignoreKey, modifyOnlyIssues, runHealthCheck, type HealthData, type HealthIssue, type HealthLookups,
} from './check';

const SPECIES: Record<number, { name: string; forms: number }> = { 25: { name: '皮卡丘', forms: 2 }, 6: { name: '喷火龙', forms: 1 }, 133: { name: '伊布', forms: 1 } };

const lookups: HealthLookups = {
  species: (n) => SPECIES[n] ?? null,
  isRegisteredId: (work, id) => work === '朱' && id === '000123',
  isIncomplete: (card) => !card.gender,
  gameLabel: (v) => ({ sv: '朱紫' })[v] ?? v,
  modeLabel: (m) => ({ egg: '孵蛋' })[m] ?? m,
  image: (card) => `img/${card.id}.png`,
};

function card(over: Partial<EditCard> & { id: string }): EditCard {
  return {
    createdAt: '2025-01-01T00:00:00.000Z', updatedAt: '', pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu', iconKey: '0:default',
    iconImage: 'x.png', iconLabel: '', formStyle: '', work: '朱', gameId: '000123', gender: '雄', shiny: '', ballKey: 'poke',
    regionalPokedex: '', obtainedDateMode: 'custom', obtainedDate: '2025-01-01', goMode: '', goTransferWork: '', sizeMark: '',
    innateMark: '', alphaLevel: '', ribbons: [], note: '', eventId: '', fromCounter: '', ...over,
  };
}

const empty: HealthData = {
  editCards: [], binnedCardIds: new Set(), counterCards: {}, counterSlots: [], goals: [], dexManual: {}, ignored: new Set(),
};

const byId = (issues: HealthIssue[], id: string): HealthIssue => {
  const issue = issues.find((i) => i.id === id);
  if (!issue) throw new Error(`no issue ${id} among ${issues.map((i) => i.id).join(', ')}`);
  return issue;
};

describe('the health check', () => {
  // One fixture store with one fault of every kind.
  const cards: EditCard[] = [
    card({ id: 'a', pokemonId: 9999, nameZh: '未知', shiny: 'shiny', gameId: '000123' }),       // 0 missing dex
    card({ id: 'b', iconKey: '5:default', note: '形态' }),                                      // 1 bad form
    card({ id: 'dup', updatedAt: '2025-03-01T00:00:00.000Z', note: '新' }),                     // 2 dup id, later
    card({ id: 'dup', updatedAt: '2025-02-01T00:00:00.000Z', note: '旧' }),                     // 3 dup id, earlier
    card({ id: 'same1', pokemonId: 6, ribbons: ['b', 'a'] }),                                   // 4 same content
    card({ id: 'same2', pokemonId: 6, ribbons: ['a', 'b'], updatedAt: '2025-05-05' }),          // 5 same content
    card({ id: 'lost', pokemonId: 133, gameId: '999999' }),                                     // 6 lost game id
    card({ id: 'half', pokemonId: 133, gender: '', note: '半' }),                                // 7 incomplete
  ];
  const data: HealthData = {
    ...empty,
    editCards: cards,
    binnedCardIds: new Set(['binned']),
    counterSlots: [
      { slotSeq: 1, version: 'sv', mode: 'egg', pokemonId: 25 },
      { slotSeq: 2, version: 'sv', mode: 'egg', pokemonId: 4242 },
    ],
    counterCards: {
      'sv::egg::-1': { rows: [{ id: 'r', count: 3 }], cardSlots: { s1: 'dup', s2: 'gone', s3: 'binned' } },
      'sv::egg::-2': { rows: [] },
      'sv::egg::-9': { rows: [{ id: 'r', count: 4 }] },                     // no slot of that key
      'sv::egg::9999': { rows: [{ id: 'n', type: 'note', count: 7 }] },     // species the Pokédex lacks, a note only
      'sv::egg::abc': { rows: [] },                                         // a target that is no number
      'broken-key': { rows: [{ id: 'r', count: 1 }] },                      // no game and mode
      'sv::egg::25': { rows: [{ id: 'r', count: 1 }] },                     // a built-in card: fine
    },
    goals: [
      { id: 'goal-1', source: 'pick:dex:national', ids: [25, 8888, 7777], counts: { 8888: 2 } },
      { id: 'goal-2', source: 'dex:paldea', ids: [9999] },
      { id: 'goal-3', source: 'pick:dex:national', ids: [6] },
    ],
    dexManual: { paldea: [25, 5555], 'paldea:shiny': [6], 'kanto:shiny': [4444, 3333] },
  };
  const issues = runHealthCheck(data, lookups);

  it('finds every issue, in the table order', () => {
    expect(issues.map((i) => [i.id, i.level])).toEqual([
      ['edit-missing-dex', 'error'], ['edit-bad-form', 'warn'], ['edit-dup-id', 'error'], ['edit-dup-content-1', 'warn'],
      ['edit-lost-game-id', 'warn'], ['edit-incomplete', 'info'], ['counter-missing-pokemon', 'error'],
      ['counter-orphan-entry', 'warn'], ['counter-dangling-links', 'warn'], ['goal-bad-ids', 'warn'], ['goal-bad-manual', 'warn'],
    ]);
  });

  it('words the edit-card issues with their card lists and fixes', () => {
    const missing = byId(issues, 'edit-missing-dex');
    expect(missing.title).toBe('1 张编辑卡的图鉴号找不到');
    expect(missing.detail).toBe('未知 · 闪光 · 朱 · ID 000123 · 2025-01-01。图鉴里没有这个编号，卡会显示不出图。');
    expect(missing.fixes).toEqual([{
      label: '移到回收站（1）', kind: 'trash',
      confirm: '把这 1 张图鉴号找不到的编辑卡移到回收站？\n回收站最多留 10 张，可以在编辑页右上的「回收站」里恢复。',
      plan: { type: 'trash-cards', positions: [0] },
    }]);
    expect(missing.open).toEqual({ label: '查看', cardId: 'a' });
    expect(byId(issues, 'edit-bad-form').open).toEqual({ label: '去编辑', cardId: 'b' });
    expect(byId(issues, 'edit-lost-game-id').open).toEqual({ label: '查看第一张', cardId: 'lost' });
    expect(byId(issues, 'edit-incomplete')).toMatchObject({ title: '1 张编辑卡还没补齐', fixes: [], open: { label: '去看看', cardId: 'half' } });
  });

  it('keeps the card with the later updatedAt of a shared id', () => {
    const dup = byId(issues, 'edit-dup-id');
    expect(dup.title).toBe('1 个编辑卡 id 重复');
    expect(dup.fixes[0]).toMatchObject({ label: '留最新的，其余进回收站（1）', plan: { type: 'trash-cards', positions: [3] } });
    const reversed = runHealthCheck({ ...empty, editCards: [cards[3], cards[2]] }, lookups);
    expect(byId(reversed, 'edit-dup-id').fixes[0].plan).toEqual({ type: 'trash-cards', positions: [0] });
  });

  it('groups cards by content signature (ribbons in any order), one fix per kept card, and honours the ignore list', () => {
    expect(contentSignature(cards[4])).toBe(contentSignature(cards[5]));
    expect(contentSignature(cards[4])).not.toBe(contentSignature({ ...cards[4], note: '不同' }));
    const group = byId(issues, 'edit-dup-content-1');
    expect(group.title).toBe('疑似重复：喷火龙 × 2');
    expect(group.fixes.map((f) => [f.label, f.confirm, f.plan])).toEqual([
      ['保留第 1 张', '保留第 1 张（2025-01-01T00:00:00.000Z），把另外 1 张移到回收站？', { type: 'trash-cards', positions: [5] }],
      ['保留第 2 张', '保留第 2 张（2025-05-05），把另外 1 张移到回收站？', { type: 'trash-cards', positions: [4] }],
    ]);
    expect(group.ignore).toBe(ignoreKey(['same2', 'same1']));
    expect(group.ignore).toBe('same1|same2');
    const ignored = runHealthCheck({ ...data, ignored: new Set(['same1|same2']) }, lookups);
    expect(ignored.some((i) => i.id.startsWith('edit-dup-content'))).toBe(false);
  });

  it('finds orphan counter records and counts those still holding counts', () => {
    const orphans = byId(issues, 'counter-orphan-entry');
    expect(orphans.title).toBe('4 条计数存档没有对应的计数卡');
    expect(orphans.detail).toBe('其中 2 条里还有计数。这些记录在界面上看不到，清掉不影响现有的卡。建议先导出备份。');
    expect(orphans.fixes[0].plan).toEqual({ type: 'drop-counter-records', keys: ['sv::egg::-9', 'sv::egg::9999', 'sv::egg::abc', 'broken-key'] });
    expect(orphans.fixes[0].confirm).toBe('清掉 4 条找不到计数卡的存档记录（其中 2 条带有计数）？此操作不进回收站，建议先导出备份。');
    const quiet = runHealthCheck({ ...empty, counterCards: { 'sv::egg::abc': { rows: [] } } }, lookups);
    expect(byId(quiet, 'counter-orphan-entry')).toMatchObject({ level: 'info', detail: '里面都没有计数。这些记录在界面上看不到，清掉不影响现有的卡。' });
    expect(byId(issues, 'counter-missing-pokemon')).toMatchObject({
      title: '1 张计数卡的宝可梦找不到',
      detail: '#4242（朱紫 · 孵蛋）。图鉴里没有这个编号。',
      fixes: [{ kind: 'trash', plan: { type: 'trash-slots', slots: [{ version: 'sv', mode: 'egg', slotSeq: 2 }] } }],
    });
  });

  it('finds recorded-row links to deleted edit cards (a card in the bin still exists)', () => {
    const links = byId(issues, 'counter-dangling-links');
    expect(links.title).toBe('1 张计数卡的「已记录」指向已删除的编辑卡');
    expect(links.detail.startsWith('共 1 处。')).toBe(true);
    expect(links.fixes[0].plan).toEqual({ type: 'drop-card-links', links: [{ key: 'sv::egg::-1', slot: 's2' }] });
  });

  it('finds goal ids and manual dex marks the Pokédex lacks', () => {
    expect(byId(issues, 'goal-bad-ids')).toMatchObject({
      title: '1 个「挑几只」目标里有找不到的图鉴号',
      detail: '共 2 个编号在图鉴里不存在，会让目标永远完不成。',
      fixes: [{ label: '去掉这些编号（2）', kind: 'modify', plan: { type: 'drop-goal-ids', goals: [{ index: 0, ids: [8888, 7777] }] } }],
    });
    expect(byId(issues, 'goal-bad-manual')).toMatchObject({
      title: '图鉴墙「手动点亮」里有 3 个找不到的图鉴号',
      detail: '涉及 2 面图鉴墙：paldea、kanto（闪光）。',
      fixes: [{ plan: { type: 'drop-manual', walls: [{ key: 'paldea', numbers: [5555] }, { key: 'kanto:shiny', numbers: [4444, 3333] }] } }],
    });
  });

  it('sums up, and offers the batch for the issues whose only fix edits fields', () => {
    expect(healthSummary(data, issues)).toBe('检查了 8 张编辑卡、9 条计数存档、6 项目标与图鉴墙记录，发现 10 个问题、1 条提示。');
    expect(healthSummary(empty, [])).toBe('检查了 0 张编辑卡、0 条计数存档、0 项目标与图鉴墙记录。一切正常 ✓');
    expect(modifyOnlyIssues(issues).map((i) => i.id)).toEqual(['counter-orphan-entry', 'counter-dangling-links', 'goal-bad-ids', 'goal-bad-manual']);
  });

  it('lists more than four cards as the first four and " 等 {n} 张"', () => {
    const many = Array.from({ length: 6 }, (_, i) => card({ id: `m${i}`, pokemonId: 9000 + i, nameZh: `怪${i}`, work: '', gameId: '', obtainedDate: '' }));
    const issue = byId(runHealthCheck({ ...empty, editCards: many }, lookups), 'edit-missing-dex');
    expect(issue.detail).toBe('怪0、怪1、怪2、怪3 等 6 张。图鉴里没有这个编号，卡会显示不出图。');
    expect(issue.thumbnails).toHaveLength(6);
    expect(issue.open).toBeUndefined();
  });
});

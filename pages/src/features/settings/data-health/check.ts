// The data health check: finds broken records in the edit cards, the counter
// records, the goals and the dex walls, and says how each can be mended.
// DOM-free: the data and the reference lookups come in; the fixes are plans
// that the stores carry out.
import type { EditCard } from '../../../shared/rules/cards';
import { formIndexOfIconKey } from '../../../shared/rules/pokemon';

export type HealthGroup = 'edit' | 'counter' | 'goal';
export type HealthLevel = 'error' | 'warn' | 'info';
export const GROUP_LABELS: Record<HealthGroup, string> = { edit: '编辑卡', counter: '计数卡', goal: '目标与图鉴墙' };
export const LEVEL_LABELS: Record<HealthLevel, string> = { error: '错误', warn: '注意', info: '提示' };
export const TRASH_TIP = '删掉的卡会先放进回收站';
export const MODIFY_TIP = '只改存档里的字段';

export interface SlotRef {
  version: string;
  mode: string;
  slotSeq: number;
}

/** What a fix does, carried out by the stores that own the records. */
export type FixPlan =
  | { type: 'trash-cards'; positions: number[] }
  | { type: 'trash-slots'; slots: SlotRef[] }
  | { type: 'drop-counter-records'; keys: string[] }
  | { type: 'drop-card-links'; links: { key: string; slot: string }[] }
  | { type: 'drop-goal-ids'; goals: { index: number; ids: number[] }[] }
  | { type: 'drop-manual'; walls: { key: string; numbers: number[] }[] };

export interface HealthFix {
  label: string;
  kind: 'trash' | 'modify';
  confirm: string;
  plan: FixPlan;
}

export interface HealthIssue {
  id: string;
  group: HealthGroup;
  level: HealthLevel;
  title: string;
  detail: string;
  thumbnails: string[];
  fixes: HealthFix[];
  /** Jump to a card: the button's label and the card's id. */
  open?: { label: string; cardId: string };
  /** "不是重复": the ignore-list key of a suspected-duplicate group. */
  ignore?: string;
}

export interface CounterSlot {
  slotSeq: number;
  version: string;
  mode: string;
  pokemonId: number | null;
}

export interface HealthData {
  /** The edit cards in stored order. */
  editCards: readonly EditCard[];
  /** Ids of the cards in the edit-card bin: they still exist and may come back. */
  binnedCardIds: ReadonlySet<string>;
  counterCards: Readonly<Record<string, unknown>>;
  counterSlots: readonly CounterSlot[];
  goals: readonly unknown[];
  dexManual: Readonly<Record<string, unknown>>;
  ignored: ReadonlySet<string>;
}

export interface HealthLookups {
  /** The species of a Pokédex number with its number of forms, or null when the Pokédex lacks it. */
  species(n: number): { name: string; forms: number } | null;
  /** Whether the game's trainer-ID list has the id. */
  isRegisteredId(work: string, id: string): boolean;
  isIncomplete(card: EditCard): boolean;
  gameLabel(version: string): string;
  modeLabel(mode: string, version: string): string;
  /** The card's picture address ('' for none). */
  image(card: EditCard): string;
}

const CARDS_LISTED = 4;
const THUMBNAILS_MAX = 6;

function cardText(card: EditCard, lookups: HealthLookups): string {
  const name = lookups.species(card.pokemonId)?.name || card.nameZh || (card.pokemonId > 0 ? `#${card.pokemonId}` : '');
  return [name, card.shiny === 'shiny' ? '闪光' : '', card.work, card.gameId ? `ID ${card.gameId}` : '', card.obtainedDate]
    .filter(Boolean).join(' · ');
}

/** The cards' texts joined by "、": the first 4, then " 等 {n} 张". */
export function cardList(cards: readonly EditCard[], lookups: HealthLookups): string {
  return listed(cards.map((c) => cardText(c, lookups)), '张');
}

function listed(texts: readonly string[], unit: string): string {
  const shown = texts.slice(0, CARDS_LISTED).join('、');
  return texts.length > CARDS_LISTED ? `${shown} 等 ${texts.length} ${unit}` : shown;
}

function thumbnails(cards: readonly EditCard[], lookups: HealthLookups): string[] {
  return cards.slice(0, THUMBNAILS_MAX).map((c) => lookups.image(c));
}

const timeOf = (card: EditCard): string => String(card.updatedAt || card.createdAt || '');

/** The content signature of a card: the fields two true duplicates share. */
export function contentSignature(card: EditCard): string {
  return JSON.stringify([
    card.pokemonId, card.iconKey, card.shiny, card.gender, card.work, card.gameId, card.ballKey, card.regionalPokedex,
    card.outbreakActivity ?? '', card.obtainedDateMode, card.obtainedDate, card.goMode, card.goTransferWork, card.sizeMark,
    card.innateMark, card.alphaLevel, [...card.ribbons].sort(), card.note || '', card.fromCounter || '',
  ]);
}

/** The ignore-list key of a group: its ids sorted and joined by "|". */
export function ignoreKey(ids: readonly string[]): string {
  return [...ids].sort().join('|');
}

interface Indexed {
  card: EditCard;
  position: number;
}

function editIssues(data: HealthData, lookups: HealthLookups): HealthIssue[] {
  const issues: HealthIssue[] = [];
  const cards: Indexed[] = data.editCards.map((card, position) => ({ card, position }));
  const plain = (list: Indexed[]): EditCard[] => list.map((c) => c.card);

  const missing = cards.filter(({ card }) => card.pokemonId > 0 && !lookups.species(card.pokemonId));
  if (missing.length) {
    const n = missing.length;
    issues.push({
      id: 'edit-missing-dex', group: 'edit', level: 'error',
      title: `${n} 张编辑卡的图鉴号找不到`,
      detail: `${cardList(plain(missing), lookups)}。图鉴里没有这个编号，卡会显示不出图。`,
      thumbnails: thumbnails(plain(missing), lookups),
      fixes: [{
        label: `移到回收站（${n}）`, kind: 'trash',
        confirm: `把这 ${n} 张图鉴号找不到的编辑卡移到回收站？\n回收站最多留 10 张，可以在编辑页右上的「回收站」里恢复。`,
        plan: { type: 'trash-cards', positions: missing.map((c) => c.position) },
      }],
      ...(n === 1 ? { open: { label: '查看', cardId: missing[0].card.id } } : {}),
    });
  }

  const badForm = cards.filter(({ card }) => {
    const species = lookups.species(card.pokemonId);
    return !!species && formIndexOfIconKey(card.iconKey) >= Math.max(1, species.forms);
  });
  if (badForm.length) {
    issues.push({
      id: 'edit-bad-form', group: 'edit', level: 'warn',
      title: `${badForm.length} 张编辑卡的形态不存在`,
      detail: `${cardList(plain(badForm), lookups)}。图鉴里没有这个形态，请打开编辑，重新选一下图标。`,
      thumbnails: thumbnails(plain(badForm), lookups),
      fixes: [],
      open: { label: '去编辑', cardId: badForm[0].card.id },
    });
  }

  const byId = new Map<string, Indexed[]>();
  for (const c of cards) byId.set(c.card.id, [...(byId.get(c.card.id) ?? []), c]);
  const shared = [...byId.values()].filter((group) => group.length > 1);
  if (shared.length) {
    // Per id the card changed last stays (times compared as text, as they are stored).
    const extra = shared.flatMap((group) => {
      const keep = group.reduce((best, c) => (timeOf(c.card) > timeOf(best.card) ? c : best));
      return group.filter((c) => c !== keep);
    });
    const k = extra.length;
    issues.push({
      id: 'edit-dup-id', group: 'edit', level: 'error',
      title: `${shared.length} 个编辑卡 id 重复`,
      detail: '同一个 id 被几张卡共用，修改或删除时会互相影响。修复会保留最近修改的那张，其余移到回收站。',
      thumbnails: thumbnails(plain(shared.flat()), lookups),
      fixes: [{
        label: `留最新的，其余进回收站（${k}）`, kind: 'trash',
        confirm: `保留每个 id 下最近修改的那张，把多出来的 ${k} 张移到回收站？`,
        plan: { type: 'trash-cards', positions: extra.map((c) => c.position) },
      }],
    });
  }

  const bySignature = new Map<string, Indexed[]>();
  for (const c of cards) {
    const key = contentSignature(c.card);
    const group = bySignature.get(key) ?? [];
    // Cards sharing an id are the id issue's; a group holds pairwise different ids.
    if (!group.some((g) => g.card.id === c.card.id)) group.push(c);
    bySignature.set(key, group);
  }
  let i = 0;
  for (const group of bySignature.values()) {
    if (group.length < 2) continue;
    const key = ignoreKey(group.map((c) => c.card.id));
    if (data.ignored.has(key)) continue;
    i += 1;
    const n = group.length;
    const name = lookups.species(group[0].card.pokemonId)?.name || group[0].card.nameZh || `#${group[0].card.pokemonId}`;
    issues.push({
      id: `edit-dup-content-${i}`, group: 'edit', level: 'warn',
      title: `疑似重复：${name} × ${n}`,
      detail: `${n} 张卡的宝可梦、形态、闪光、性别、作品、训练家 ID、球种、获得日期、证章、备注都一样。如果确实是抓了几只一样的，点「不是重复」；否则选一张保留，其余移到回收站。`,
      thumbnails: thumbnails(plain(group), lookups),
      fixes: group.map((kept, j) => ({
        label: `保留第 ${j + 1} 张`, kind: 'trash' as const,
        confirm: `保留第 ${j + 1} 张（${timeOf(kept.card) || '无日期'}），把另外 ${n - 1} 张移到回收站？`,
        plan: { type: 'trash-cards' as const, positions: group.filter((c) => c !== kept).map((c) => c.position) },
      })),
      ignore: key,
    });
  }

  const lostId = cards.filter(({ card }) => card.work && card.gameId && !lookups.isRegisteredId(card.work, card.gameId));
  if (lostId.length) {
    issues.push({
      id: 'edit-lost-game-id', group: 'edit', level: 'warn',
      title: `${lostId.length} 张编辑卡的训练家 ID 不在「我的游戏」里`,
      detail: `${cardList(plain(lostId), lookups)}。卡上记着这个 ID，但该作品的 ID 列表里没有；到首页「我的游戏」补上同样的 ID 就好（编辑卡不用动）。`,
      thumbnails: thumbnails(plain(lostId), lookups),
      fixes: [],
      open: { label: '查看第一张', cardId: lostId[0].card.id },
    });
  }

  const incomplete = cards.filter(({ card }) => lookups.isIncomplete(card));
  if (incomplete.length) {
    issues.push({
      id: 'edit-incomplete', group: 'edit', level: 'info',
      title: `${incomplete.length} 张编辑卡还没补齐`,
      detail: '信息不全的卡会虚化显示，也不计入收集 / 统计；补齐后自动恢复。这一项只提示，不用修复。',
      thumbnails: thumbnails(plain(incomplete), lookups),
      fixes: [],
      open: { label: '去看看', cardId: incomplete[0].card.id },
    });
  }
  return issues;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const KEY_PART = /^[A-Za-z0-9_]+$/;

/** Whether a counter record belongs to no card: see the check's rules for keys. */
function isOrphanKey(key: string, slots: readonly CounterSlot[], lookups: HealthLookups): boolean {
  const parts = key.split('::');
  if (parts.length !== 3 || !KEY_PART.test(parts[0]) || !KEY_PART.test(parts[1])) return true;
  const [version, mode, targetText] = parts;
  if (!/^-?\d+$/.test(targetText)) return true;
  const target = Number(targetText);
  if (!Number.isSafeInteger(target) || target === 0) return true;
  if (target < 0) return !slots.some((s) => s.version === version && s.mode === mode && s.slotSeq === -target);
  return !lookups.species(target);
}

function holdsCounts(record: unknown): boolean {
  if (!isRecord(record) || !Array.isArray(record.rows)) return false;
  return record.rows.some((row) => isRecord(row) && row.type !== 'note' && typeof row.count === 'number' && row.count > 0);
}

function counterIssues(data: HealthData, lookups: HealthLookups): HealthIssue[] {
  const issues: HealthIssue[] = [];
  const lost = data.counterSlots.filter((s) => s.pokemonId !== null && s.pokemonId > 0 && !lookups.species(s.pokemonId));
  if (lost.length) {
    const n = lost.length;
    const list = lost.map((s) => `#${s.pokemonId}（${lookups.gameLabel(s.version)} · ${lookups.modeLabel(s.mode, s.version)}）`);
    issues.push({
      id: 'counter-missing-pokemon', group: 'counter', level: 'error',
      title: `${n} 张计数卡的宝可梦找不到`,
      detail: `${listed(list, '张')}。图鉴里没有这个编号。`,
      thumbnails: [],
      fixes: [{
        label: `移到回收站（${n}）`, kind: 'trash',
        confirm: `把这 ${n} 张宝可梦找不到的计数卡移到回收站？\n回收站最多留 10 张，可以在计数页顶栏的「回收站」里恢复。`,
        plan: { type: 'trash-slots', slots: lost.map(({ version, mode, slotSeq }) => ({ version, mode, slotSeq })) },
      }],
    });
  }

  const orphans = Object.keys(data.counterCards).filter((key) => isOrphanKey(key, data.counterSlots, lookups));
  if (orphans.length) {
    const n = orphans.length;
    const k = orphans.filter((key) => holdsCounts(data.counterCards[key])).length;
    const detail = [k > 0 ? `其中 ${k} 条里还有计数。` : '里面都没有计数。', '这些记录在界面上看不到，清掉不影响现有的卡。', k > 0 ? '建议先导出备份。' : '']
      .join('');
    issues.push({
      id: 'counter-orphan-entry', group: 'counter', level: k > 0 ? 'warn' : 'info',
      title: `${n} 条计数存档没有对应的计数卡`,
      detail,
      thumbnails: [],
      fixes: [{
        label: `清掉这些记录（${n}）`, kind: 'modify',
        confirm: `清掉 ${n} 条找不到计数卡的存档记录${k > 0 ? `（其中 ${k} 条带有计数）` : ''}？此操作不进回收站，建议先导出备份。`,
        plan: { type: 'drop-counter-records', keys: orphans },
      }],
    });
  }

  const existing = new Set([...data.editCards.map((c) => c.id), ...data.binnedCardIds]);
  const links: { key: string; slot: string }[] = [];
  const cardsWithLinks = new Set<string>();
  for (const [key, record] of Object.entries(data.counterCards)) {
    if (!isRecord(record) || !isRecord(record.cardSlots)) continue;
    for (const [slot, id] of Object.entries(record.cardSlots)) {
      if (typeof id === 'string' && !existing.has(id)) {
        links.push({ key, slot });
        cardsWithLinks.add(key);
      }
    }
  }
  if (links.length) {
    const c = links.length;
    issues.push({
      id: 'counter-dangling-links', group: 'counter', level: 'warn',
      title: `${cardsWithLinks.size} 张计数卡的「已记录」指向已删除的编辑卡`,
      detail: `共 ${c} 处。计数卡记着“这一行已经加成编辑卡了”，可那张编辑卡已经被删。清掉后，这些行又可以重新「记录」。`,
      thumbnails: [],
      fixes: [{
        label: `清掉这些链接（${c}）`, kind: 'modify',
        confirm: `清掉 ${c} 处指向已删除编辑卡的记录链接？计数本身不受影响。`,
        plan: { type: 'drop-card-links', links },
      }],
    });
  }
  return issues;
}

function goalIssues(data: HealthData, lookups: HealthLookups): HealthIssue[] {
  const issues: HealthIssue[] = [];
  const badGoals: { index: number; ids: number[] }[] = [];
  data.goals.forEach((goal, index) => {
    if (!isRecord(goal) || typeof goal.source !== 'string' || !goal.source.startsWith('pick:') || !Array.isArray(goal.ids)) return;
    const bad = goal.ids.filter((id): id is number => typeof id === 'number' && !lookups.species(id));
    if (bad.length) badGoals.push({ index, ids: bad });
  });
  if (badGoals.length) {
    const a = badGoals.reduce((sum, g) => sum + g.ids.length, 0);
    issues.push({
      id: 'goal-bad-ids', group: 'goal', level: 'warn',
      title: `${badGoals.length} 个「挑几只」目标里有找不到的图鉴号`,
      detail: `共 ${a} 个编号在图鉴里不存在，会让目标永远完不成。`,
      thumbnails: [],
      fixes: [{ label: `去掉这些编号（${a}）`, kind: 'modify', confirm: `从目标里去掉 ${a} 个找不到的图鉴号？`, plan: { type: 'drop-goal-ids', goals: badGoals } }],
    });
  }

  const walls: { key: string; numbers: number[] }[] = [];
  for (const [key, list] of Object.entries(data.dexManual)) {
    if (!Array.isArray(list)) continue;
    const bad = list.filter((n): n is number => typeof n === 'number' && !lookups.species(n));
    if (bad.length) walls.push({ key, numbers: bad });
  }
  if (walls.length) {
    const a = walls.reduce((sum, w) => sum + w.numbers.length, 0);
    const names = walls.map((w) => (w.key.endsWith(':shiny') ? `${w.key.slice(0, -':shiny'.length)}（闪光）` : w.key));
    issues.push({
      id: 'goal-bad-manual', group: 'goal', level: 'warn',
      title: `图鉴墙「手动点亮」里有 ${a} 个找不到的图鉴号`,
      detail: `涉及 ${walls.length} 面图鉴墙：${listed(names, '面')}。`,
      thumbnails: [],
      fixes: [{
        label: `去掉这些编号（${a}）`, kind: 'modify',
        confirm: `从图鉴墙的手动点亮里去掉 ${a} 个找不到的图鉴号？其余点亮不受影响。`,
        plan: { type: 'drop-manual', walls },
      }],
    });
  }
  return issues;
}

/** Every issue in the table's order. */
export function runHealthCheck(data: HealthData, lookups: HealthLookups): HealthIssue[] {
  return [...editIssues(data, lookups), ...counterIssues(data, lookups), ...goalIssues(data, lookups)];
}

/** The summary line under the check. */
export function healthSummary(data: HealthData, issues: readonly HealthIssue[]): string {
  const a = data.editCards.length;
  const b = data.counterSlots.length + Object.keys(data.counterCards).length;
  const c = data.goals.length + Object.keys(data.dexManual).length;
  const head = `检查了 ${a} 张编辑卡、${b} 条计数存档、${c} 项目标与图鉴墙记录`;
  if (!issues.length) return `${head}。一切正常 ✓`;
  const problems = issues.filter((i) => i.level !== 'info').length;
  const tips = issues.length - problems;
  return `${head}，发现 ${problems} 个问题${tips ? `、${tips} 条提示` : ''}。`;
}

/** The issues mended by field edits alone: what "一键修复只改字段的 {n} 项" runs. */
export function modifyOnlyIssues(issues: readonly HealthIssue[]): HealthIssue[] {
  return issues.filter((i) => i.fixes.length > 0 && i.fixes.every((f) => f.kind === 'modify'));
}

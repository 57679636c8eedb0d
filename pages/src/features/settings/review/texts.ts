// The words of a pending review: the bar, the two sides and the places of a
// conflict. DOM-free.
import { COUNTER_CARDS_STORAGE_KEY, CUSTOM_STORAGE_KEY, FAVORITE_STORAGE_KEY, GAME_ID_STORAGE_KEY, HUNT_LOG_STORAGE_KEY,
  OWNED_GAMES_STORAGE_KEY } from '../../../shared/storage/keys';
import { localMinute } from '../../../shared/backup/collect';
import { countOf } from '../../../shared/backup/accounts';
import type { ReviewRecord, ReviewSide } from '../../../shared/review';

export const BAR_IMPORT = '存档待确认 · 当前只读';
export const BAR_CONFLICT = '存档冲突 · 请选择云端或本地存档';
export const BAR_FAILED = '待确认记录读取失败 · 当前只读，请先导出本机备份';
export const BAR_ACTION = '前往设置核对';
export const CHOICE_TITLE = '存档出现冲突';
export const IMPORT_CHOICE_TEXT = '导入过程未完成，请选择导入备份或导入前的本机存档，确认前只能查看。';
const PLACES_SHOWN = 8;

/** The bar's text, or null when nothing is pending. */
export function barText(review: ReviewRecord | null, failed: boolean): string | null {
  if (failed) return BAR_FAILED;
  if (!review) return null;
  return review.kind === 'cloud' && review.selected === null ? BAR_CONFLICT : BAR_IMPORT;
}

/** "编辑卡 {n} · 计数卡 {n} · 存档项目 {n}" of one side, for the profile's uid. */
export function sideSummary(entries: Readonly<Record<string, string>>, localUid: string): string {
  const cards = countOf(entries[`${CUSTOM_STORAGE_KEY}:${localUid}`], 'list');
  const counters = countOf(entries[`${COUNTER_CARDS_STORAGE_KEY}:${localUid}`], 'object');
  return `编辑卡 ${cards} · 计数卡 ${counters} · 存档项目 ${Object.keys(entries).length}`;
}

const timeOrUnknown = (at: string | null): string => (at && localMinute(at)) || '未知';

/** The label of a side's button. */
export function sideLabel(review: ReviewRecord, side: ReviewSide, localUid: string): string {
  if (side === 'cloud') {
    const [name, when] = review.kind === 'import' ? ['导入备份', '导出时间'] : ['云存档', '服务器上传时间'];
    return `${name} · ${when} ${timeOrUnknown(review.cloudAt)} · ${sideSummary(review.cloud, localUid)}`;
  }
  const name = review.kind === 'import' ? '导入前本机存档' : '本地存档';
  return `${name} · 本机记录时间 ${timeOrUnknown(review.localAt)} · ${sideSummary(review.local, localUid)}`;
}

const PLACE_NAMES: Record<string, string> = {
  [CUSTOM_STORAGE_KEY]: '编辑卡',
  [COUNTER_CARDS_STORAGE_KEY]: '计数卡',
  [FAVORITE_STORAGE_KEY]: '收藏',
  [HUNT_LOG_STORAGE_KEY]: '狩猎记录',
  [OWNED_GAMES_STORAGE_KEY]: '我的游戏',
  [GAME_ID_STORAGE_KEY]: '训练家 ID',
};

/** A conflict's place: the store's name, and the item's id (48 characters at most). */
export function placeName(conflict: { key: string; id: string | null }): string {
  const base = conflict.key.includes(':') ? conflict.key.slice(0, conflict.key.indexOf(':')) : conflict.key;
  const name = PLACE_NAMES[base] ?? base;
  return conflict.id ? `${name}（${[...conflict.id].slice(0, 48).join('')}）` : name;
}

/** The text of the choice dialog. */
export function choiceText(review: ReviewRecord): string {
  if (review.kind === 'import') return IMPORT_CHOICE_TEXT;
  const places = review.conflicts.map(placeName);
  const shown = places.slice(0, PLACES_SHOWN).join('、') + (places.length > PLACES_SHOWN ? `等 ${places.length} 处` : '');
  return `本地存档和云存档出现冲突：${shown}。请根据时间选择正确的存档；确认前不要修改这些位置。本机时间可能受设备时钟影响。`;
}

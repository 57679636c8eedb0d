// Trainer-ID and save-label rules of the game saves.

import { GAME_GO, GAME_HOME, gameInfo, normalizeWork, gamePlatform } from './games';

export const TRAINER_ID_OLD_MAX = 65535;
export const SAVE_HOURS_MAX = 29999;
export const SAVE_LABEL_BUDGET = 30;

/** Digits of a trainer ID: 5 for generations 1–6, 6 for everything else. */
export function trainerIdWidth(work: string): number {
  const gen = gameInfo(work)?.generation ?? null;
  return gen !== null && gen <= 6 ? 5 : 6;
}

/** The digits of a typed or stored ID, left-padded to the game's width ('' when none remain). */
export function padTrainerId(work: string, raw: unknown): string {
  const digits = String(raw ?? '').replace(/\D/g, '');
  if (!digits) return '';
  return digits.padStart(trainerIdWidth(work), '0');
}

/** Why an ID cannot be registered for a game, or '' when it can. */
export function trainerIdError(work: string, raw: unknown): string {
  const digits = String(raw ?? '').replace(/\D/g, '');
  if (!digits) return 'ID 必须为数字';
  const width = trainerIdWidth(work);
  if (digits.length > width) return `${normalizeWork(work)} 的 ID 最多 ${width} 位数字`;
  const gen = gameInfo(work)?.generation ?? null;
  if (gen !== null && gen <= 6 && Number(digits) > TRAINER_ID_OLD_MAX) return `第 ${gen} 世代 ID 上限是 ${TRAINER_ID_OLD_MAX}`;
  return '';
}

export const LANGUAGES: readonly { code: string; name: string }[] = [
  { code: 'JPN', name: '日本語' }, { code: 'ENG', name: 'English' }, { code: 'FRE', name: 'Français' },
  { code: 'GER', name: 'Deutsch' }, { code: 'ITA', name: 'Italiano' }, { code: 'SPA', name: 'Español' },
  { code: 'KOR', name: '한국어' }, { code: 'CHS', name: '简体中文' }, { code: 'CHT', name: '繁體中文' },
];

/** The language codes a game's saves may use. */
export function allowedLanguages(work: string): string[] {
  const name = normalizeWork(work);
  const all = LANGUAGES.map((l) => l.code);
  if (name === GAME_HOME || name === GAME_GO || gamePlatform(name) === 'SWITCH 2') return all;
  const gen = gameInfo(name)?.generation ?? null;
  if (gen === null || gen >= 7) return all;
  const western = all.slice(0, 6);
  if (gen === 1 || gen === 3) return western;
  return [...western, 'KOR'];
}

/** Whether save labels of a game may contain ideographs (generation 7 on, HOME, GO, apps). */
export function labelAllowsIdeographs(work: string): boolean {
  const name = normalizeWork(work);
  if (name === GAME_HOME || name === GAME_GO) return true;
  const info = gameInfo(name);
  if (!info) return true;
  if (info.platform === 'APP' || info.platform === 'MOBILE') return true;
  return (info.generation ?? 99) >= 7;
}

const NARROW = /[A-Za-z0-9 _\-.,!?'"&]/;
const KANA = /[\u3040-\u30ff\u31f0-\u31ff]/;
const IDEOGRAPH = /\p{Script=Han}/u;

/** A save label cut to the budget: 3 units per narrow character, 5 per kana or ideograph, others dropped. */
export function clampSaveLabel(work: string, raw: unknown): string {
  const ideographs = labelAllowsIdeographs(work);
  let used = 0;
  let out = '';
  for (const ch of String(raw ?? '')) {
    let cost = 0;
    if (NARROW.test(ch)) cost = 3;
    else if (KANA.test(ch) || (ideographs && IDEOGRAPH.test(ch))) cost = 5;
    else continue;
    if (used + cost > SAVE_LABEL_BUDGET) break;
    used += cost;
    out += ch;
  }
  return out;
}

export function clampHours(raw: unknown): number {
  const n = Math.floor(Number(String(raw ?? '').replace(/[^\d.]/g, '')) || 0);
  return Math.max(0, Math.min(SAVE_HOURS_MAX, n));
}

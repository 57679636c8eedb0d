// Benchmark of the card store on a generated collection: load and normalise
// N cards, then add one (including the write). It runs wherever a page store
// exists: under Node with an in-memory store (card-store.bench.ts) or inside
// the real web engine, where a driver calls runCardStoreBenchmark() through
// the page (the page-store quota is measured by fillUntilQuota()).

import { CUSTOM_STORAGE_KEY, scopedKey } from '../../../shared/storage';
import type { EditCard } from '../../../shared/rules';
import { addCards, loadCards } from '../store';

export function generatedCard(i: number): EditCard {
  const works = ['朱', '紫', '剑', '盾', '传说 阿尔宙斯', '宝可梦HOME', '红宝石'];
  return {
    id: `${1_600_000_000_000 + i}-bench${String(i % 10)}`, createdAt: new Date(1_600_000_000_000 + i).toISOString(),
    updatedAt: new Date(1_600_000_000_000 + i).toISOString(), pokemonId: (i % 1025) + 1, nameZh: `宝可梦${i}`, nameEn: `mon-${i}`,
    iconKey: '0:home_default', iconImage: `./assets/model_images_52poke/${String((i % 1025) + 1).padStart(4, '0')}_mon_1_model_default.png`,
    iconLabel: `宝可梦${i} · 默认`, formStyle: '', work: works[i % works.length], gameId: '000123', gender: i % 2 ? '雄' : '雌',
    shiny: i % 3 ? 'normal' : 'shiny', ballKey: 'e7b2bee781b5e79083', regionalPokedex: '', obtainedDateMode: 'custom',
    obtainedDate: '2024-05-01', goMode: '', goTransferWork: '', sizeMark: '', innateMark: '', alphaLevel: '', ribbons: i % 5 ? [] : ['冠军奖章'],
    note: i % 4 ? '' : '这是一张用于测量的卡片', eventId: '', fromCounter: '',
  };
}

export interface CardStoreBenchResult {
  cards: number;
  loadMs: number;
  addMs: number;
  storedChars: number;
}

/** Stores `count` generated cards, then times a load (with normalisation) and one add. */
export function runCardStoreBenchmark(storage: Storage, count = 10_000, now: () => number = () => performance.now()): CardStoreBenchResult {
  const text = JSON.stringify(Array.from({ length: count }, (_, i) => generatedCard(i)));
  storage.setItem(scopedKey(CUSTOM_STORAGE_KEY), text);
  const t0 = now();
  loadCards();
  const t1 = now();
  const result = addCards([generatedCard(count + 1)]);
  const t2 = now();
  if (!result.ok) throw new Error(result.error);
  return { cards: count, loadMs: t1 - t0, addMs: t2 - t1, storedChars: storage.getItem(scopedKey(CUSTOM_STORAGE_KEY))?.length ?? 0 };
}

/**
 * Adds cards in steps until the page store refuses a write; returns how many
 * cards were stored and the refusal text the user saw (the list is unchanged).
 */
export function fillUntilQuota(step = 2_000, limit = 400_000): { cards: number; error: string } {
  loadCards();
  let n = 0;
  while (n < limit) {
    const batch = Array.from({ length: step }, (_, i) => generatedCard(n + i + 1_000_000));
    const result = addCards(batch);
    if (!result.ok) return { cards: n, error: result.error };
    n += step;
  }
  return { cards: n, error: '' };
}

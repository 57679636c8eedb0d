// Bundled by binder-in-engine.mjs and executed inside the real web engine: a
// generated collection of edit cards in the binder, timed from the user's
// action to the next frame (the frame the browser paints after the render).
// The cards live in an in-memory page store: Web Storage in this engine
// refuses a list of this size before the store moves into the host database.

import { configureStorage, setStorageScope, CUSTOM_STORAGE_KEY, GAME_ID_STORAGE_KEY, scopedKey } from '../../../shared/storage';
import { MemoryStorage } from '../../../shared/storage/memory-storage';
import { loadStartupData } from '../../../shared/data/loader';
import { showView } from '../../../app/views';
import type { EditCard } from '../../../shared/rules';
import { syncCardDataFromLookups } from '../data-bridge';
import { cardData } from '../card-data';
import { loadCards, resetCardStore } from '../store';
import { loadGameSaves } from '../game-saves';
import { clearFactsCache } from '../binder/facts';
import { lastRenderTimes, renderBinderNow, resetBinderForTests } from '../binder/view';
import { closeDetailDrawer } from '../../../app/views';

const WORKS: [string, string][] = [['朱', '000123'], ['紫', '000123'], ['剑', '000777'], ['盾', '000777'], ['传说 阿尔宙斯', '000555'], ['宝可梦HOME', '000001'], ['红宝石', '00321']];

function generated(count: number): EditCard[] {
  const species = cardData().species;
  const base = Date.UTC(2024, 0, 1);
  return Array.from({ length: count }, (_, i) => {
    const s = species[(i * 7) % species.length];
    const [work, gameId] = WORKS[i % WORKS.length];
    const at = new Date(base + i * 60000).toISOString();
    return {
      id: `${base + i}-b${i}`, createdAt: at, updatedAt: at, pokemonId: s.id, nameZh: s.name_zh, nameEn: s.name_en, iconKey: '0:home_default',
      iconImage: s.images?.default || s.images?.sprite || '', iconLabel: `${s.name_zh} · 默认`, formStyle: '', work, gameId: i % 20 === 0 ? '' : gameId,
      gender: i % 2 ? '雄' : '雌', shiny: i % 3 ? 'normal' : 'shiny', ballKey: '', regionalPokedex: '', obtainedDateMode: 'custom', obtainedDate: '2024-05-01',
      goMode: '', goTransferWork: '', sizeMark: i % 11 === 0 ? '大个子之证' : '', innateMark: work === '朱' && i % 5 === 0 ? '偶遇之证' : '', alphaLevel: '',
      ribbons: i % 9 === 0 ? ['帕底亚冠军奖章'] : [], note: i % 4 ? '' : '测量用的卡片', eventId: '', fromCounter: '',
    };
  });
}

/** Resolves once the frame after the action has been painted: its animation frame, then a task after it. */
const nextFrame = (): Promise<number> => new Promise((resolve) => requestAnimationFrame(() => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => resolve(performance.now());
  channel.port2.postMessage(0);
}));

async function timeToFrame(act: () => void): Promise<number> {
  const t0 = performance.now();
  act();
  return (await nextFrame()) - t0;
}

function stats(samples: number[]): { median: number; p99: number } {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return { median: at(0.5), p99: at(0.99) };
}

/** The view as on its first visit: no drawn bar, head or grid yet. */
function freshDom(): void {
  const body = document.querySelector('#customContent [data-view-body]');
  if (body) body.innerHTML = '';
  const head = document.querySelector('#customContent [data-list-head]') as (HTMLElement & { binderHtml?: string }) | null;
  if (head) {
    head.innerHTML = '';
    head.binderHtml = undefined;
  }
  document.getElementById('customFilters')!.innerHTML = '';
}

function input(value: string): void {
  const el = document.getElementById('customSearchInput') as HTMLInputElement;
  el.focus();
  el.value = value;
  el.dispatchEvent(new Event('input', { bubbles: true }));
}

function click(selector: string): void {
  (document.querySelector(selector) as HTMLElement | null)?.click();
}

(window as unknown as { carvelleBinderBench: (count: number, rounds: number, css?: string) => Promise<unknown> }).carvelleBinderBench = async (count, rounds, css = '') => {
  // An optional style sheet, to compare what the faces' styles cost.
  if (css) document.head.insertAdjacentHTML('beforeend', `<style>${css}</style>`);
  await loadStartupData();
  syncCardDataFromLookups();
  const storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope('bench');
  storage.setItem(scopedKey(CUSTOM_STORAGE_KEY), JSON.stringify(generated(count)));
  const saves = Object.fromEntries(WORKS.map(([w, id]) => [w, { ids: [{ id, label: '测量', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: id }]));
  storage.setItem(scopedKey(GAME_ID_STORAGE_KEY), JSON.stringify(saves));
  loadGameSaves(true);
  resetCardStore();
  const loadStart = performance.now();
  loadCards();
  const loadMs = performance.now() - loadStart;
  document.documentElement.removeAttribute('data-locked');
  document.getElementById('loginOverlay')?.setAttribute('hidden', '');
  showView('custom', { remember: false, refresh: false });

  const first: number[] = [];
  const firstScript: number[] = [];
  const compute: number[] = [];
  const draw: number[] = [];
  for (let i = 0; i < rounds; i++) {
    clearFactsCache();
    resetBinderForTests();
    freshDom();
    let script = 0;
    first.push(await timeToFrame(() => {
      const t = renderBinderNow({ bar: true });
      script = t.computeMs + t.drawMs;
      compute.push(t.computeMs);
      draw.push(t.drawMs);
    }));
    firstScript.push(script);
  }
  const warm: number[] = [];
  for (let i = 0; i < rounds; i++) {
    resetBinderForTests();
    freshDom();
    warm.push(await timeToFrame(() => renderBinderNow({ bar: true })));
  }
  const gridOnly: number[] = [];
  for (let i = 0; i < rounds; i++) gridOnly.push(await timeToFrame(() => renderBinderNow({ bar: false })));
  const barOnly: number[] = [];
  for (let i = 0; i < rounds; i++) barOnly.push(await timeToFrame(() => { const b = document.getElementById('customFilters')!; b.innerHTML = b.innerHTML; }));
  const idle: number[] = [];
  for (let i = 0; i < rounds; i++) idle.push(await timeToFrame(() => undefined));
  const filter: number[] = [];
  const filterScript: number[] = [];
  for (let i = 0; i < rounds; i++) {
    filter.push(await timeToFrame(() => click('[data-cc-attr="shiny"]')));
    filterScript.push(lastRenderTimes().computeMs + lastRenderTimes().drawMs);
  }
  const keystroke: number[] = [];
  const keystrokeScript: number[] = [];
  const words = ['皮', '皮卡', '皮卡丘', '皮卡', '皮', ''];
  for (let i = 0; i < rounds; i++) {
    let listMs = 0;
    keystroke.push(await timeToFrame(() => { const t = performance.now(); input(words[i % words.length]); listMs = performance.now() - t; }));
    keystrokeScript.push(listMs + lastRenderTimes().computeMs + lastRenderTimes().drawMs);
  }
  input('');
  await nextFrame();
  const stack: number[] = [];
  for (let i = 0; i < rounds; i++) {
    stack.push(await timeToFrame(() => click('#customCardGrid [data-stack]')));
    closeDetailDrawer();
    await nextFrame();
  }
  const grid = document.querySelectorAll('#customCardGrid .custom-item-card').length;
  return {
    cards: count, loadMs, drawnCards: grid,
    idleFrame: stats(idle), gridOnly: stats(gridOnly), barOnly: stats(barOnly), firstRender: stats(first), firstRenderScript: stats(firstScript), compute: stats(compute), draw: stats(draw), warmRender: stats(warm), filterScript: stats(filterScript), keystrokeScript: stats(keystrokeScript), filterChange: stats(filter), keystroke: stats(keystroke), openStack: stats(stack),
  };
};

// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';

const toasts: string[] = [];
vi.mock('../../shared/ui/toast', () => ({ showToast: (message: string) => toasts.push(message) }));
vi.mock('../../shared/ui/confirm', () => ({ confirmDialog: vi.fn(async () => true), isConfirmOpen: () => false }));

import { COLLECTION_GOAL_HISTORY_STORAGE_KEY, COLLECTION_GOALS_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { readGoals, resetGoalStoreForTests } from '../goals';
import { bindGoalBoard, goalBoardHtml } from './goal-board';

const UID = '123456';
const GOALS = `${COLLECTION_GOALS_STORAGE_KEY}:${UID}`;
const HISTORY = `${COLLECTION_GOAL_HISTORY_STORAGE_KEY}:${UID}`;
let storage: MemoryStorage;
let root: HTMLElement;

function draw(): void {
  root.innerHTML = goalBoardHtml();
}

function setup(goals: unknown[], history: unknown[] = []): void {
  storage = new MemoryStorage({ [GOALS]: JSON.stringify(goals), [HISTORY]: JSON.stringify(history) });
  configureStorage({ storage });
  setStorageScope(UID);
  resetGoalStoreForTests();
  document.body.innerHTML = '<div id="board"></div>';
  root = document.getElementById('board')!;
  bindGoalBoard(root, draw);
  draw();
  toasts.length = 0;
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the goal board', () => {
  beforeEach(() => {
    toasts.length = 0;
  });

  it('shows a goal whose source is gone as "来源已不存在", counts its row and lets it be deleted', async () => {
    setup([{ id: 'gone', source: 'pick:dex:nowhere', ids: [1], tab: 'normal' }]);
    const row = root.querySelector('[data-goal-row="g:gone"]')!;
    expect(row.querySelector('.goal-name')!.textContent).toBe('来源已不存在');
    expect(root.querySelector('[data-goal-column="current"] .goal-column-count')!.textContent).toBe('1/12');
    (row.querySelector('[data-goal-delete="gone"]') as HTMLElement).click();
    await flush();
    expect(readGoals()).toEqual([]);
    expect(toasts).toContain('已删除目标');
    draw();
    expect(root.textContent).toContain('点击此处跳转地区图鉴墙添加');
  });

  it('refuses to move a thirteenth goal into the current column', () => {
    const current = Array.from({ length: 12 }, (_, i) => ({ id: `c${i}`, source: 'pick:dex:gone', ids: [i + 1], tab: 'normal' }));
    setup([...current, { id: 'l1', source: 'marks', tab: 'normal', term: 'long' }]);
    expect(root.querySelector('[data-goal-column="current"] .goal-column-count.is-full')).not.toBeNull();
    expect(root.textContent).toContain('还有 9 张没贴出来 · 查看全部');
    (root.querySelector('[data-goal-term="l1|current"]') as HTMLElement).click();
    expect(toasts).toEqual(['当前目标最多 12 个，先删掉 / 移出不要的']);
    expect(readGoals().find((g) => g.id === 'l1')!.term).toBe('long');
  });

  it('lists the history as text, restores a goal and deletes an entry', async () => {
    const evil = '<img src=x onerror="window.__boardHit=1">';
    setup([], [
      { id: 'gh-1', kind: 'goal', name: evil, achievedAt: 1_700_000_000_000, part: 1, total: 1, unit: '只', goal: { id: 'old', source: 'pick:dex:nowhere', ids: [1], tab: 'normal' } },
      { id: 'gh-2', kind: 'goal', name: '第二条', achievedAt: 1_690_000_000_000, part: 2, total: 2, unit: '只' },
    ]);
    (root.querySelector('[data-goal-history-toggle]') as HTMLElement).click();
    expect(root.querySelector('.goal-history-list img')).toBeNull();
    expect(root.querySelector('[data-goal-history="gh-1"] strong')!.textContent).toBe(evil);
    (root.querySelector('[data-goal-history-restore="gh-1"]') as HTMLElement).click();
    expect(toasts).toEqual(['已恢复到「当前目标」']);
    expect(readGoals().map((g) => g.id)).toEqual(['restored-gh-1']);
    draw();
    (root.querySelector('[data-goal-history-delete="gh-2"]') as HTMLElement).click();
    await flush();
    expect(JSON.parse(storage.getItem(HISTORY)!)).toEqual([]);
  });
});

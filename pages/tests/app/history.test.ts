import { HISTORY_BACK_MAX, ViewHistory, type HistoryEntry } from '../../src/app/history';

function record(history: ViewHistory, entries: HistoryEntry[]): void {
  entries.forEach((entry) => history.record(entry));
}

describe('view history', () => {
  it('home, home, games: back holds home and returns to it', () => {
    const history = new ViewHistory();
    record(history, [{ view: 'home' }, { view: 'home' }, { view: 'games' }]);
    expect(history.backLength).toBe(1);
    expect(history.goBack()).toEqual({ view: 'home' });
    expect(history.goForward()).toEqual({ view: 'games' });
    expect(history.goForward()).toBeNull();
  });

  it('replaces a bare home entry by a home sub-view instead of pushing', () => {
    const history = new ViewHistory();
    record(history, [{ view: 'games' }, { view: 'home' }, { view: 'home', sub: 'achievements' }, { view: 'counter' }]);
    expect(history.goBack()).toEqual({ view: 'home', sub: 'achievements' });
    expect(history.goBack()).toEqual({ view: 'games' });
    expect(history.goBack()).toBeNull();
  });

  it('clears the forward stack on a new visit', () => {
    const history = new ViewHistory();
    record(history, [{ view: 'home' }, { view: 'games' }, { view: 'custom' }]);
    history.goBack();
    history.record({ view: 'tools' });
    expect(history.forwardLength).toBe(0);
    expect(history.goBack()).toEqual({ view: 'games' });
  });

  it('keeps at most fifty back entries, dropping the oldest', () => {
    const history = new ViewHistory();
    const views = ['games', 'custom'] as const;
    history.record({ view: 'home' });
    for (let i = 0; i < 60; i += 1) history.record({ view: views[i % 2] });
    expect(history.backLength).toBe(HISTORY_BACK_MAX);
    let last: HistoryEntry | null = null;
    for (let entry = history.goBack(); entry; entry = history.goBack()) last = entry;
    expect(last).not.toEqual({ view: 'home' });
  });
});

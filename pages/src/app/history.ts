// View history: back and forward stacks of {view, sub} entries, kept in memory.
import type { ViewName } from '../shared/storage';

export interface HistoryEntry {
  view: ViewName;
  sub?: string;
}

export const HISTORY_BACK_MAX = 50;

function sameEntry(a: HistoryEntry | null, b: HistoryEntry): boolean {
  return !!a && a.view === b.view && (a.sub ?? '') === (b.sub ?? '');
}

export class ViewHistory {
  private back: HistoryEntry[] = [];
  private forward: HistoryEntry[] = [];
  private current: HistoryEntry | null = null;

  get entry(): HistoryEntry | null {
    return this.current;
  }

  get backLength(): number {
    return this.back.length;
  }

  get forwardLength(): number {
    return this.forward.length;
  }

  /** Records a visit; equal entries are ignored and a bare home entry is replaced by home. */
  record(input: HistoryEntry): void {
    const entry: HistoryEntry = input.view === 'home' && input.sub ? { view: 'home', sub: input.sub } : { view: input.view };
    if (sameEntry(this.current, entry)) return;
    if (this.current && entry.view === 'home' && this.current.view === 'home' && !this.current.sub) {
      this.current = entry;
      return;
    }
    if (this.current) {
      this.back.push(this.current);
      if (this.back.length > HISTORY_BACK_MAX) this.back.shift();
    }
    this.forward = [];
    this.current = entry;
  }

  /** The entry to navigate back to, or null. */
  goBack(): HistoryEntry | null {
    const target = this.back.pop();
    if (!target) return null;
    if (this.current) this.forward.push(this.current);
    this.current = target;
    return target;
  }

  goForward(): HistoryEntry | null {
    const target = this.forward.pop();
    if (!target) return null;
    if (this.current) this.back.push(this.current);
    this.current = target;
    return target;
  }
}

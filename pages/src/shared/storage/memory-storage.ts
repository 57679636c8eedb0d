// An in-memory Storage for tests and tools, which can be told to refuse writes.

export class MemoryStorage implements Storage {
  private readonly items = new Map<string, string>();
  /** Keys (or a predicate) whose setItem throws, as a full page store would. */
  failWrites: ((key: string) => boolean) | null = null;
  /** When set, every getItem throws (storage disabled). */
  failReads = false;
  /** Every change in order, as "set:key" or "remove:key". */
  readonly log: string[] = [];

  constructor(initial: Record<string, string> = {}) {
    for (const [key, value] of Object.entries(initial)) this.items.set(key, value);
  }

  get length(): number {
    return this.items.size;
  }

  key(index: number): string | null {
    return [...this.items.keys()][index] ?? null;
  }

  getItem(key: string): string | null {
    if (this.failReads) throw new Error('storage disabled');
    return this.items.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    if (this.failWrites?.(key)) {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    }
    this.log.push(`set:${key}`);
    this.items.set(key, String(value));
  }

  removeItem(key: string): void {
    this.log.push(`remove:${key}`);
    this.items.delete(key);
  }

  clear(): void {
    this.items.clear();
  }

  /** A plain copy of every key and value. */
  snapshot(): Record<string, string> {
    return Object.fromEntries(this.items);
  }

  [name: string]: unknown;
}

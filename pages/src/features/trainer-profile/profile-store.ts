// The one module that reads and writes the profile list, the login flags and the
// remembered login, and keeps the host's copies (account file, login credential)
// in step. Host writes are chained in call order; host failures never throw here.
import {
  CURRENT_USER_KEY,
  LOGIN_STORAGE_KEY,
  REMEMBER_STORAGE_KEY,
  RUN_MODE_STORAGE_KEY,
  USERS_STORAGE_KEY,
  readGlobal,
  removeGlobal,
  writeGlobal,
} from '../../shared/storage';
import type { ProfileContext } from './context';
import { mergeProfileLists } from './merge';
import {
  assignMissingUids,
  hashPlaintextPasswords,
  isWholeProfileList,
  parseProfileList,
  serialiseProfileList,
  type TrainerProfile,
} from './profile-rules';

export const ACCOUNT_WRITE_DEBOUNCE_MS = 150;

/** Danger toasts of host writes that fail where no result object reports them. */
export const ACCOUNT_DISK_WRITE_FAILED = '训练家档案没存进磁盘备份，请检查本机存储后重试';
export const REMEMBER_SAVE_FAILED = '记住登录没存上，请检查本机存储后重试';

/** Who tells the user when a host write fails: the store (a toast) or the caller (its result). */
export type FailureReport = 'toast' | 'caller';

export type RunMode = 'online' | 'offline';

export interface RememberedPair {
  u: string;
  p: string;
}

function warn(message: string, error?: unknown): void {
  console.warn(`[profile] ${message}`, error ?? '');
}

export class ProfileStore {
  private accountChain: Promise<unknown> = Promise.resolve();
  private accountTimer: unknown = null;
  private credChain: Promise<unknown> = Promise.resolve();
  private remembered: RememberedPair | null = null;

  constructor(readonly ctx: ProfileContext) {}

  // ---- the list -----------------------------------------------------------------

  /** The stored list, normalised (uids assigned in memory, nothing written). */
  readProfiles(): TrainerProfile[] {
    return assignMissingUids(parseProfileList(readGlobal(USERS_STORAGE_KEY)), this.ctx).list;
  }

  /**
   * The stored list for an operation that may write it: uids assigned and old
   * plaintext passwords hashed, saved again when that changed anything.
   */
  async loadProfiles(): Promise<TrainerProfile[]> {
    const text = readGlobal(USERS_STORAGE_KEY);
    const { list: withUids } = assignMissingUids(parseProfileList(text), this.ctx);
    const { list } = await hashPlaintextPasswords(withUids, this.ctx.hash);
    const serialised = serialiseProfileList(list);
    if (text !== null && serialised !== text) {
      try {
        writeGlobal(USERS_STORAGE_KEY, serialised);
        this.mirrorAccountsToDisk();
      } catch (error) {
        warn('档案列表整理后保存失败', error);
      }
    }
    return list;
  }

  /** Writes the page store (throws on failure), then mirrors the list to the host after the debounce. */
  saveProfiles(list: readonly TrainerProfile[]): void {
    writeGlobal(USERS_STORAGE_KEY, serialiseProfileList(list));
    this.mirrorAccountsToDisk();
  }

  /** Writes the page store (throws on failure), then the host at once; resolves whether the host has it. */
  async saveProfilesNow(list: readonly TrainerProfile[], report: FailureReport = 'toast'): Promise<boolean> {
    writeGlobal(USERS_STORAGE_KEY, serialiseProfileList(list));
    return this.writeAccountsToDiskNow(report);
  }

  /**
   * All or nothing, for a save that must not be claimed before it is kept:
   * true once the page store reads the list back and, with a host, the
   * account file holds it too; otherwise the page store is put back as it
   * was and the answer is false. A store that drops a write without an error
   * (a full disk) is caught by the read-back or by the host's own write.
   */
  async saveProfilesDurably(list: readonly TrainerProfile[]): Promise<boolean> {
    const previous = readGlobal(USERS_STORAGE_KEY);
    const text = serialiseProfileList(list);
    try {
      writeGlobal(USERS_STORAGE_KEY, text);
    } catch (error) {
      warn('档案列表保存失败', error);
      return false;
    }
    const kept = readGlobal(USERS_STORAGE_KEY) === text && (!this.ctx.host || (await this.writeAccountsToDiskNow('caller')));
    if (kept) return true;
    try {
      if (previous === null) removeGlobal(USERS_STORAGE_KEY);
      else writeGlobal(USERS_STORAGE_KEY, previous);
    } catch (error) {
      warn('档案列表恢复原状失败', error);
    }
    return false;
  }

  // ---- the host's account file --------------------------------------------------

  private pageListForDisk(): string | null {
    try {
      return serialiseProfileList(parseProfileList(readGlobal(USERS_STORAGE_KEY)));
    } catch (error) {
      // A list with plaintext is hashed by the next load; it never goes to disk as it is.
      warn('档案列表含未加密的旧密码，暂不写入磁盘', error);
      return null;
    }
  }

  private enqueueAccountWrite(report: FailureReport): Promise<boolean> {
    const host = this.ctx.host;
    const run = async (): Promise<boolean> => {
      if (!host) return false;
      const json = this.pageListForDisk();
      if (json === null) return false;
      try {
        await host.invoke('account_store_write', { json });
        return true;
      } catch (error) {
        warn('档案写入磁盘失败', error);
        if (report === 'toast') this.ctx.notify(ACCOUNT_DISK_WRITE_FAILED);
        return false;
      }
    };
    const next = this.accountChain.then(run, run);
    this.accountChain = next;
    return next;
  }

  /** Writes the current list to the host 150 ms after the last call. */
  mirrorAccountsToDisk(): void {
    if (!this.ctx.host) return;
    if (this.accountTimer !== null) this.ctx.timers.clearTimeout(this.accountTimer);
    this.accountTimer = this.ctx.timers.setTimeout(() => {
      this.accountTimer = null;
      void this.enqueueAccountWrite('toast');
    }, ACCOUNT_WRITE_DEBOUNCE_MS);
  }

  /**
   * Cancels the debounce and writes now, after any write already on its way.
   * A failure is toasted unless the caller reports it in its own result.
   */
  writeAccountsToDiskNow(report: FailureReport = 'toast'): Promise<boolean> {
    if (this.accountTimer !== null) {
      this.ctx.timers.clearTimeout(this.accountTimer);
      this.accountTimer = null;
    }
    if (!this.ctx.host) return Promise.resolve(false);
    return this.enqueueAccountWrite(report);
  }

  /**
   * Merges the host's copy into the page's list before anyone logs in, hashes
   * plaintext of old releases, and writes each side that differs from the result.
   */
  async syncAccountsFromDisk(): Promise<void> {
    const host = this.ctx.host;
    let diskText: string | null = null;
    if (host) {
      try {
        const answer = await host.invoke('account_store_read');
        diskText = typeof answer === 'string' ? answer : '';
      } catch (error) {
        warn('读取磁盘档案失败', error);
      }
    }
    // The host keeps such a file aside (account.json.damaged-…) before the merged list replaces it.
    if (diskText !== null && !isWholeProfileList(diskText)) warn('磁盘上的档案列表已损坏，按其中读得出的档案合并');
    const pageText = readGlobal(USERS_STORAGE_KEY);
    const disk = parseProfileList(diskText);
    const page = parseProfileList(pageText);
    const merged = mergeProfileLists(disk, page);
    const { list: withUids } = assignMissingUids(merged, this.ctx);
    const { list } = await hashPlaintextPasswords(withUids, this.ctx.hash);
    const text = serialiseProfileList(list);
    if (text !== (pageText ?? '[]')) {
      try {
        writeGlobal(USERS_STORAGE_KEY, text);
      } catch (error) {
        warn('合并后的档案列表保存失败', error);
        return;
      }
    }
    if (diskText !== null && text !== diskText) await this.writeAccountsToDiskNow();
  }

  // ---- login flags ----------------------------------------------------------------

  currentUserName(): string | null {
    return readGlobal(CURRENT_USER_KEY);
  }

  isLoginFlagSet(): boolean {
    return readGlobal(LOGIN_STORAGE_KEY) === 'ok';
  }

  runMode(): RunMode {
    return readGlobal(RUN_MODE_STORAGE_KEY) === 'offline' ? 'offline' : 'online';
  }

  // ---- remembered login --------------------------------------------------------------

  /** Chains a credential call; `failureToast`, when given, tells the user that it failed. */
  private enqueueCred(step: (host: NonNullable<ProfileContext['host']>) => Promise<unknown>, failureToast?: string): Promise<unknown> {
    const host = this.ctx.host;
    const run = async (): Promise<unknown> => {
      if (!host) return null;
      try {
        return await step(host);
      } catch (error) {
        warn('记住登录的本机凭据操作失败', error);
        if (failureToast) this.ctx.notify(failureToast);
        return null;
      }
    };
    const next = this.credChain.then(run, run);
    this.credChain = next;
    return next;
  }

  /** Reads the host's remembered pair into memory. */
  async loadRememberedPair(): Promise<RememberedPair | null> {
    const answer = await this.enqueueCred((host) => host.invoke('cred_load'));
    const a = answer as { username?: unknown; password?: unknown } | null;
    this.remembered = a && typeof a.username === 'string' && typeof a.password === 'string' && a.username && a.password
      ? { u: a.username, p: a.password }
      : null;
    return this.remembered;
  }

  rememberedPair(): RememberedPair | null {
    return this.remembered;
  }

  /** The remembered user name; an old stored password member is dropped on the way. */
  rememberedName(): string | null {
    const text = readGlobal(REMEMBER_STORAGE_KEY);
    if (!text) return null;
    let value: unknown;
    try {
      value = JSON.parse(text);
    } catch {
      return null;
    }
    if (typeof value !== 'object' || value === null) return null;
    const record = value as Record<string, unknown>;
    const name = typeof record.username === 'string' ? record.username : null;
    if ('password' in record) {
      try {
        if (name) writeGlobal(REMEMBER_STORAGE_KEY, JSON.stringify({ username: name }));
        else removeGlobal(REMEMBER_STORAGE_KEY);
      } catch (error) {
        warn('清除旧版记住的密码失败', error);
      }
    }
    return name;
  }

  /** After a successful login: remember the name (and the typed password in the host) or forget both. */
  applyRememberChoice(username: string, password: string, ticked: boolean): void {
    try {
      if (ticked) writeGlobal(REMEMBER_STORAGE_KEY, JSON.stringify({ username }));
      else removeGlobal(REMEMBER_STORAGE_KEY);
    } catch (error) {
      warn('记住登录保存失败', error);
    }
    if (ticked && password) {
      this.remembered = { u: username, p: password };
      void this.enqueueCred((host) => host.invoke('cred_save', { username, password }), REMEMBER_SAVE_FAILED);
    } else {
      this.remembered = null;
      void this.enqueueCred((host) => host.invoke('cred_clear'));
    }
  }

  /** Forgets the remembered login when it belongs to this name (ignoring case). */
  forgetRememberedLogin(username: string): void {
    const lower = username.toLowerCase();
    const name = this.rememberedName();
    if (name !== null && name.toLowerCase() === lower) {
      try {
        removeGlobal(REMEMBER_STORAGE_KEY);
      } catch (error) {
        warn('清除记住的登录失败', error);
      }
    }
    if (this.remembered && this.remembered.u.toLowerCase() === lower) this.remembered = null;
    // The host's pair may be stale even when the page forgot it: load and clear when it matches.
    void this.enqueueCred(async (host) => {
      const pair = (await host.invoke('cred_load')) as { username?: unknown } | null;
      if (pair && typeof pair.username === 'string' && pair.username.toLowerCase() === lower) {
        await host.invoke('cred_clear');
      }
    });
  }

  /** Resolves when every host call queued so far has finished (tests, closing). */
  async settled(): Promise<void> {
    await this.accountChain.catch(() => undefined);
    await this.credChain.catch(() => undefined);
  }
}

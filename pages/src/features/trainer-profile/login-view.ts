// The console-shaped login and registration overlay, its scan animation, the
// avatar picker and the "forgot password" dialog. Every text that comes from
// storage or the user goes in through textContent or form values, never markup.
import { FIELD_NOTE_HTML, lengthCutNote, limitFieldLength } from '../../shared/ui/field-note';
import { rememberNotice } from '../../shared/ui/notices';
import { confirmDialog } from '../../shared/ui/confirm';
import { showToast } from '../../shared/ui/toast';
import { AVATAR_CHOICES, joystickDirection, moveAvatar, type Direction } from './avatars';
import { LOGIN_MISMATCH_ERROR, registrationFormError, type LocalAuth } from './local-auth';
import { findProfile, packagedAppCanRegister, packagedAppLegacyTrainer, type TrainerProfile } from './profile-rules';
import type { ProfileStore, RunMode } from './profile-store';
import {
  SCAN_STATES,
  SPECIES_COUNT,
  boxSpritePath,
  scanNumberForName,
  scanReadout,
  type ScanState,
  type SilhouetteIndex,
} from './scan';
import { completeLogin } from './session';

export interface CloudAuth {
  /** Cloud login; may answer with the local profile and `offlineFallback` when the service cannot be reached. */
  login(username: string, password: string): Promise<{ ok: true; user: TrainerProfile; offlineFallback?: boolean } | { ok: false; error: string }>;
  register?(form: { username: string; password: string; qqId: string; avatar: string; inviteCode: string }): Promise<{ ok: true; user: TrainerProfile } | { ok: false; error: string }>;
}

/** "导入账号": a profile with its data from a backup file, with the password typed on the login page. */
export interface LoginImport {
  /** Whether the link shows, given the device's profiles. */
  visible(profiles: readonly TrainerProfile[]): boolean;
  /** Imports the picked file; the page reloads when it is done. */
  run(file: File, password: string): Promise<void>;
}

export interface LoginViewDeps {
  store: ProfileStore;
  auth: LocalAuth;
  silhouettes: () => Promise<SilhouetteIndex>;
  cloud: () => CloudAuth | null;
  importAccount?: () => LoginImport | null;
  /** True in the small login window: the overlay leaves without fading. */
  inLoginWindow: () => boolean;
  exitApp: () => Promise<void>;
  random?: () => number;
}

const REDRAW_THROTTLE_MS = 80;
const RESOLVE_AFTER_MS = 320;
const FADE_MS = 280;
const REMOVE_AFTER_MS = 400;
const JOYSTICK_RADIUS = 16;

const MODE_HINTS: Record<RunMode, string> = {
  online: '登录云账号，存档自动同步到云端（没网时按本机档案进入）',
  offline: '只用本机存档，不连接服务器、不同步；新用户可先登记纯单机档案',
};
const REGISTER_HINTS: Record<RunMode, string> = {
  offline: '只在本机保存档案，无需网络和邀请码；日后可在设置中连接云账号。请定期导出备份。',
  online: '创建云账号需要联网和邀请码，存档可自动同步。',
};
const OFFLINE_HINT_REGISTERED = '只用本机存档，不连接服务器、不同步；这台电脑已经登记过训练家档案，不能再登记新的';
/** What the login screen says in 联网 mode when this build has no cloud service at all. */
export const NO_CLOUD_SERVICE_HINT = '这个版本只在本机运行，没有云服务：联网登录也会用本机档案进入单机模式，不会同步。';
const NO_CLOUD_UNKNOWN_PROFILE = '本机没有这个档案 · 这个版本只在本机运行，请先登记本机档案';
const NO_CLOUD_CLOUD_ONLY_PROFILE = '这个档案还没在本机记过密码 · 这个版本没有云服务，无法用云账号登录';
const CLOUD_FALLBACK_TOAST = '云服务暂时无法连接，已使用本机档案进入单机模式；本次不会同步。恢复网络后可到「设置 › 云同步」切回联网模式。';
const CLOUD_UNAVAILABLE = '云服务暂时无法连接，请选择「单机档案」登记，日后可在设置中连接云账号';

/** Lengths of the registration fields and how their note lines name them. */
const REGISTER_FIELD_LIMITS: Record<string, { max: number; what: string; unit: string }> = {
  registerUsername: { max: 10, what: '训练家 ID ', unit: '位' },
  registerNickname: { max: 8, what: '昵称', unit: '个字符' },
  registerPassword: { max: 20, what: '密码', unit: '位' },
};

const OVERLAY_MARKUP = `
<div class="login-console" id="loginConsole" data-login-frame>
  <header class="login-console-top">
    <span class="login-logo"><span class="login-logo-mark" aria-hidden="true"></span>卡维尔<small>CARVELLE</small></span>
    <span class="login-title"><span class="login-title-zh" data-login-title-zh>训练家登录</span><span class="login-title-en" data-login-title-en>TRAINER LOOKUP</span></span>
    <button type="button" class="login-exit" data-login-exit title="退出程序" aria-label="退出程序">×</button>
  </header>
  <div class="login-body">
    <section class="login-screen" id="loginScreen" data-state="idle" aria-live="polite">
      <div class="login-screen-glass">
        <div class="login-silhouette" data-login-silhouette><img alt="" data-login-silhouette-img hidden></div>
        <div class="login-scan-state"><span class="login-scan-icon" data-scan-icon>○</span><span class="login-scan-en" data-scan-en>AWAITING SIGNAL</span><span class="login-scan-zh" data-scan-zh>等待输入</span></div>
        <div class="login-readout" data-scan-readout>#---  /  --------</div>
      </div>
    </section>
    <section class="login-panel">
      <form id="loginForm" class="login-form" autocomplete="off" novalidate>
        <div class="login-mode" role="radiogroup" aria-label="登录方式">
          <button type="button" role="radio" data-login-mode="online">联网登录</button>
          <button type="button" role="radio" data-login-mode="offline">单机登录</button>
        </div>
        <p class="login-hint" data-login-mode-hint></p>
        <label class="login-field"><span>训练家 ID</span><input id="loginUsername" name="username" autocomplete="username" maxlength="32" spellcheck="false"></label>
        <label class="login-field"><span>密码</span><input id="loginPassword" name="password" type="password" autocomplete="current-password" maxlength="64"></label>
        <label class="login-check"><input type="checkbox" id="loginRemember" name="loginRemember"><span>记住我</span></label>
        <p id="loginError" class="login-error" role="alert"></p>
        <div class="login-actions">
          <button type="submit" class="login-submit" data-login-submit>登录</button>
          <button type="button" class="login-link" data-login-forgot>忘记密码</button>
          <button type="button" class="login-link" data-login-import hidden>导入账号</button>
          <input type="file" accept=".json,application/json" data-login-import-file hidden>
        </div>
      </form>
      <form id="registerForm" class="login-form register-form" autocomplete="off" novalidate hidden>
        <div class="login-mode" role="radiogroup" aria-label="注册方式">
          <button type="button" role="radio" data-register-mode="offline">单机档案</button>
          <button type="button" role="radio" data-register-mode="online">云账号</button>
        </div>
        <p class="login-hint" data-register-mode-hint></p>
        <p class="login-hint login-legacy-hint" data-legacy-hint hidden>检测到 1.0 版的旧数据 · 登记你自己的训练家档案后，原来的数据会自动转过去</p>
        <label class="login-field"><span>训练家 ID</span><input id="registerUsername" name="username" spellcheck="false" placeholder="6-10 位英文字母或数字">${FIELD_NOTE_HTML}</label>
        <label class="login-field"><span>昵称</span><input id="registerNickname" name="nickname" placeholder="最多 8 个字符">${FIELD_NOTE_HTML}</label>
        <label class="login-field"><span>密码</span><input id="registerPassword" name="password" type="password" placeholder="8–20 位，字母和数字">${FIELD_NOTE_HTML}</label>
        <label class="login-field" data-invite-field hidden><span>邀请码</span><input id="registerInvite" name="inviteCode" maxlength="32"></label>
        <div class="avatar-picker" role="listbox" aria-label="选择头像" data-avatar-picker></div>
        <p class="login-error" data-register-error role="alert"></p>
        <p class="login-busy" data-register-busy hidden>正在创建档案...</p>
        <div class="login-actions"><button type="submit" class="login-submit" data-register-submit>登记档案</button></div>
      </form>
      <div id="loginRegisterSwitch" class="login-switch">
        <button type="button" id="goToRegister" class="login-link">没有档案？登记训练家</button>
        <button type="button" id="goToLogin" class="login-link">已有档案？去登录</button>
      </div>
    </section>
  </div>
  <footer class="login-controls">
    <div class="login-joystick" id="loginJoystick" aria-hidden="true"><span class="login-joystick-knob" data-joystick-knob></span></div>
    <div class="login-buttons">
      <button type="button" class="login-progress-btn" data-key="X" tabindex="-1">X</button>
      <button type="button" class="login-progress-btn" data-key="Y" tabindex="-1">Y</button>
      <button type="button" class="login-progress-btn" data-key="A" tabindex="-1">A</button>
      <button type="button" class="login-progress-btn" data-key="B" tabindex="-1">B</button>
    </div>
  </footer>
</div>
<div id="offlineRecoveryDialog" class="modal login-recovery" role="dialog" aria-modal="true" aria-labelledby="offlineRecoveryTitle" hidden>
  <form class="modal-card login-recovery-card" novalidate>
    <h2 id="offlineRecoveryTitle" class="modal-title">找回密码</h2>
    <label class="login-field"><span>训练家 ID</span><input name="username" spellcheck="false" maxlength="32"></label>
    <label class="login-field" data-recovery-code-field hidden><span data-recovery-code-label>手抄的恢复码</span><input name="code" spellcheck="false" maxlength="64"></label>
    <label class="login-field"><span>新密码（8–20 位，字母和数字）</span><input name="newPassword" type="password" maxlength="64"></label>
    <p class="login-error" data-recovery-error role="alert"></p>
    <div class="login-actions">
      <button type="button" class="login-link" data-recovery-cancel>取消</button>
      <button type="submit" class="login-submit" data-recovery-submit>重设密码</button>
    </div>
  </form>
</div>`;

function q<T extends Element = HTMLElement>(root: ParentNode, selector: string): T {
  const el = root.querySelector<T>(selector);
  if (!el) throw new Error(`login overlay is missing ${selector}`);
  return el;
}

function prefersReducedMotion(): boolean {
  try {
    return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    return false;
  }
}

function pulse(el: HTMLElement, className: string): void {
  el.classList.remove(className);
  void el.offsetWidth;
  el.classList.add(className);
}

export class LoginView {
  private overlay!: HTMLElement;
  private screen!: HTMLElement;
  private silhouetteIndex: SilhouetteIndex = {};
  private mode: 'login' | 'register' = 'login';
  private loginMode: RunMode = 'online';
  private registerMode: RunMode = 'offline';
  private avatarIndex = 0;
  private lastRedraw = 0;
  private redrawTimer: ReturnType<typeof setTimeout> | null = null;
  private resolveTimer: ReturnType<typeof setTimeout> | null = null;
  private prefilledPassword = false;
  private busy = false;
  private joystickDirection: Direction | null = null;
  private onDone: ((user: TrainerProfile) => void) | null = null;
  private readonly random: () => number;

  constructor(private readonly deps: LoginViewDeps) {
    this.random = deps.random ?? Math.random;
  }

  /** Draws the overlay and resolves nothing: `onDone` runs once a profile is in. */
  open(overlay: HTMLElement, onDone: (user: TrainerProfile) => void): void {
    this.overlay = overlay;
    this.onDone = onDone;
    overlay.innerHTML = OVERLAY_MARKUP;
    overlay.hidden = false;
    overlay.classList.remove('is-leaving');
    this.screen = q(overlay, '#loginScreen');
    this.renderAvatars();
    this.bind();
    this.loginMode = this.deps.store.runMode();
    this.setLoginMode(this.loginMode);
    this.setRegisterMode('offline');
    const list = this.deps.store.readProfiles();
    this.setMode(packagedAppCanRegister(list) ? 'register' : 'login');
    this.prefillRemembered();
    void this.deps.silhouettes().then((index) => {
      this.silhouetteIndex = index;
      // An empty field at start shows a random entry, as if one had just been read.
      this.redrawScan('resolved', this.currentName() ? undefined : this.randomNumber());
    });
  }

  // ---- modes -----------------------------------------------------------------------

  private setMode(mode: 'login' | 'register'): void {
    this.mode = mode;
    const list = this.deps.store.readProfiles();
    const canRegister = packagedAppCanRegister(list);
    this.overlay.classList.toggle('register-mode', mode === 'register');
    q(this.overlay, '#loginForm').hidden = mode !== 'login';
    q(this.overlay, '#registerForm').hidden = mode !== 'register';
    q(this.overlay, '[data-login-title-zh]').textContent = mode === 'register' ? '训练家注册' : '训练家登录';
    q(this.overlay, '[data-login-title-en]').textContent = mode === 'register' ? 'TRAINER REGISTRY' : 'TRAINER LOOKUP';
    q(this.overlay, '#loginRegisterSwitch').hidden = !canRegister;
    q(this.overlay, '#goToRegister').hidden = mode === 'register';
    q(this.overlay, '#goToLogin').hidden = mode === 'login';
    q(this.overlay, '[data-legacy-hint]').hidden = !packagedAppLegacyTrainer(list);
    q(this.overlay, '[data-login-import]').hidden = !this.deps.importAccount?.()?.visible(list);
    const focus = mode === 'register' ? '#registerUsername' : '#loginUsername';
    setTimeout(() => q<HTMLInputElement>(this.overlay, focus).focus(), 0);
  }

  /** The hint under the mode choice promises only what this computer and build can do. */
  private loginModeHint(mode: RunMode): string {
    if (mode === 'online') return this.deps.cloud() ? MODE_HINTS.online : NO_CLOUD_SERVICE_HINT;
    return packagedAppCanRegister(this.deps.store.readProfiles()) ? MODE_HINTS.offline : OFFLINE_HINT_REGISTERED;
  }

  private setLoginMode(mode: RunMode): void {
    this.loginMode = mode;
    for (const b of this.overlay.querySelectorAll<HTMLElement>('[data-login-mode]')) {
      const on = b.dataset.loginMode === mode;
      b.classList.toggle('is-active', on);
      b.setAttribute('aria-checked', String(on));
    }
    q(this.overlay, '[data-login-mode-hint]').textContent = this.loginModeHint(mode);
  }

  private setRegisterMode(mode: RunMode): void {
    this.registerMode = mode;
    for (const b of this.overlay.querySelectorAll<HTMLElement>('[data-register-mode]')) {
      const on = b.dataset.registerMode === mode;
      b.classList.toggle('is-active', on);
      b.setAttribute('aria-checked', String(on));
    }
    q(this.overlay, '[data-register-mode-hint]').textContent = REGISTER_HINTS[mode];
    q(this.overlay, '[data-invite-field]').hidden = mode !== 'online';
  }

  private prefillRemembered(): void {
    const name = this.deps.store.rememberedName();
    if (!name) return;
    const pair = this.deps.store.rememberedPair();
    q<HTMLInputElement>(this.overlay, '#loginUsername').value = name;
    q<HTMLInputElement>(this.overlay, '#loginRemember').checked = true;
    if (pair && pair.u === name) {
      q<HTMLInputElement>(this.overlay, '#loginPassword').value = pair.p;
      this.prefilledPassword = true;
    }
  }

  // ---- scan display ----------------------------------------------------------------

  private currentName(): string {
    const id = this.mode === 'register' ? '#registerUsername' : '#loginUsername';
    return q<HTMLInputElement>(this.overlay, id).value;
  }

  private randomNumber(): number {
    return 1 + Math.floor(this.random() * SPECIES_COUNT);
  }

  private setScanState(state: ScanState): void {
    const s = SCAN_STATES[state];
    this.screen.dataset.state = state;
    q(this.screen, '[data-scan-icon]').textContent = s.icon;
    q(this.screen, '[data-scan-en]').textContent = s.en;
    q(this.screen, '[data-scan-zh]').textContent = s.zh;
  }

  private showNumber(n: number): void {
    q(this.screen, '[data-scan-readout]').textContent = scanReadout(n, this.silhouetteIndex);
    const img = q<HTMLImageElement>(this.screen, '[data-login-silhouette-img]');
    if (n > 0 && this.silhouetteIndex[String(n)]) {
      img.src = boxSpritePath(n);
      img.hidden = false;
    } else {
      img.removeAttribute('src');
      img.hidden = true;
    }
  }

  /** One redraw: the number of the typed name (or `n`), in the given state. */
  private redrawScan(state: ScanState, n?: number): void {
    const number = n ?? scanNumberForName(this.currentName());
    this.showNumber(number);
    this.setScanState(number === 0 && state !== 'miss' && state !== 'match' ? 'idle' : state);
  }

  /** Redraws at most every 80 ms with a trailing one; 320 ms after the last redraw the entry reads as resolved. */
  private onNameInput(): void {
    const now = performance.now();
    const run = (): void => {
      this.lastRedraw = performance.now();
      this.redrawScan('scanning');
      pulse(this.screen, 'is-pulse');
      if (this.resolveTimer) clearTimeout(this.resolveTimer);
      this.resolveTimer = setTimeout(() => {
        this.resolveTimer = null;
        this.redrawScan('resolved');
      }, RESOLVE_AFTER_MS);
    };
    if (now - this.lastRedraw >= REDRAW_THROTTLE_MS) run();
    else if (!this.redrawTimer) {
      this.redrawTimer = setTimeout(() => {
        this.redrawTimer = null;
        run();
      }, REDRAW_THROTTLE_MS - (now - this.lastRedraw));
    }
  }

  // ---- avatar picker ----------------------------------------------------------------

  private renderAvatars(): void {
    const picker = q(this.overlay, '[data-avatar-picker]');
    picker.replaceChildren(...AVATAR_CHOICES.map((a, i) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'avatar-choice';
      b.setAttribute('role', 'option');
      b.dataset.avatar = a.key;
      b.dataset.index = String(i);
      b.title = a.name;
      b.tabIndex = -1;
      const img = document.createElement('img');
      img.src = boxSpritePath(a.number);
      img.alt = a.name;
      img.loading = 'lazy';
      b.appendChild(img);
      return b;
    }));
    this.selectAvatar(0);
  }

  private selectAvatar(index: number): void {
    this.avatarIndex = index;
    for (const b of this.overlay.querySelectorAll<HTMLElement>('.avatar-choice')) {
      const on = Number(b.dataset.index) === index;
      b.classList.toggle('is-selected', on);
      b.setAttribute('aria-selected', String(on));
      if (on) b.scrollIntoView?.({ block: 'nearest' });
    }
  }

  private moveAvatarSelection(direction: Direction): void {
    this.selectAvatar(moveAvatar(this.avatarIndex, direction));
  }

  // ---- events --------------------------------------------------------------------------

  private bind(): void {
    const o = this.overlay;
    q(o, '#goToRegister').addEventListener('click', () => this.setMode('register'));
    q(o, '#goToLogin').addEventListener('click', () => this.setMode('login'));
    for (const b of o.querySelectorAll<HTMLElement>('[data-login-mode]')) {
      b.addEventListener('click', () => this.setLoginMode(b.dataset.loginMode === 'offline' ? 'offline' : 'online'));
    }
    for (const b of o.querySelectorAll<HTMLElement>('[data-register-mode]')) {
      b.addEventListener('click', () => this.setRegisterMode(b.dataset.registerMode === 'online' ? 'online' : 'offline'));
    }
    const username = q<HTMLInputElement>(o, '#loginUsername');
    username.addEventListener('input', () => {
      if (this.prefilledPassword && username.value !== this.deps.store.rememberedName()) {
        q<HTMLInputElement>(o, '#loginPassword').value = '';
        this.prefilledPassword = false;
      }
      this.onNameInput();
    });
    username.addEventListener('change', () => this.onLoginNameChanged());
    username.addEventListener('blur', () => this.resolveOnLeave());
    const regName = q<HTMLInputElement>(o, '#registerUsername');
    regName.addEventListener('input', () => this.onNameInput());
    // The registration fields cut what is beyond their length and say so under the field
    // (a password cut without a word would not match what the user typed at the next login).
    q(o, '#registerForm').addEventListener('input', (e) => {
      const field = e.target as HTMLInputElement;
      const limit = REGISTER_FIELD_LIMITS[field.id];
      if (limit) limitFieldLength(field, limit.max, lengthCutNote(limit.what, limit.max, limit.unit), (e as InputEvent).isComposing === true);
    });
    regName.addEventListener('blur', () => this.resolveOnLeave());

    q(o, '#loginForm').addEventListener('submit', (e) => {
      e.preventDefault();
      void this.submitLogin();
    });
    q(o, '#registerForm').addEventListener('submit', (e) => {
      e.preventDefault();
      void this.submitRegister();
    });
    q(o, '[data-avatar-picker]').addEventListener('click', (e) => {
      const b = (e.target as HTMLElement).closest<HTMLElement>('.avatar-choice');
      if (b) this.selectAvatar(Number(b.dataset.index));
    });
    for (const b of o.querySelectorAll<HTMLElement>('.login-progress-btn')) {
      b.addEventListener('click', () => this.pressFaceButton(b));
    }
    for (const b of o.querySelectorAll<HTMLElement>('[data-login-exit]')) {
      b.addEventListener('click', () => void this.confirmExit());
    }
    q(o, '[data-login-forgot]').addEventListener('click', () => this.openRecovery());
    this.bindImport();
    this.bindJoystick();
    this.bindRecovery();
  }

  /** "导入账号": the engine's file picker; the password field's text goes with the file. */
  private bindImport(): void {
    const input = q<HTMLInputElement>(this.overlay, '[data-login-import-file]');
    q(this.overlay, '[data-login-import]').addEventListener('click', () => {
      if (!this.busy) input.click();
    });
    input.addEventListener('change', () => {
      const file = input.files?.[0];
      input.value = '';
      const provider = this.deps.importAccount?.();
      if (!file || !provider || this.busy) return;
      this.setBusy(true);
      void provider.run(file, q<HTMLInputElement>(this.overlay, '#loginPassword').value)
        .catch((error: unknown) => console.warn('[profile] 导入账号失败', error))
        .finally(() => this.setBusy(false));
    });
  }

  /** Leaving the field settles a scan; a miss or match just shown stays. */
  private resolveOnLeave(): void {
    const state = this.screen.dataset.state;
    if (state === 'miss' || state === 'match') return;
    this.redrawScan('resolved');
  }

  private onLoginNameChanged(): void {
    if (this.loginMode !== 'online') return;
    const profile = findProfile(this.deps.store.readProfiles(), q<HTMLInputElement>(this.overlay, '#loginUsername').value.trim());
    if (profile && !profile.cloudUid) {
      this.setLoginMode('offline');
      showToast('这是还没连接云账号的本机档案，已自动切换为单机模式登录', 'info', { durationMs: 6000 });
    }
  }

  private pressFaceButton(button: HTMLElement): void {
    if (this.mode === 'register') {
      const map: Record<string, Direction> = { X: 'up', B: 'down', Y: 'left', A: 'right' };
      const dir = map[button.dataset.key ?? ''];
      if (dir) this.moveAvatarSelection(dir);
      return;
    }
    for (const b of this.overlay.querySelectorAll('.login-progress-btn')) b.classList.toggle('is-active', b === button);
    this.redrawScan('resolved', this.randomNumber());
    pulse(this.screen, 'is-pulse');
  }

  private bindJoystick(): void {
    const stick = q(this.overlay, '#loginJoystick');
    const knob = q(stick, '[data-joystick-knob]');
    const silhouette = q(this.screen, '[data-login-silhouette]');
    let active = false;
    const move = (e: PointerEvent): void => {
      const r = stick.getBoundingClientRect();
      let dx = e.clientX - (r.left + r.width / 2);
      let dy = e.clientY - (r.top + r.height / 2);
      const len = Math.hypot(dx, dy);
      if (len > JOYSTICK_RADIUS) {
        dx = (dx / len) * JOYSTICK_RADIUS;
        dy = (dy / len) * JOYSTICK_RADIUS;
      }
      knob.style.transform = `translate(${dx}px, ${dy}px)`;
      silhouette.style.transform = `translate(${dx * 0.7}px, ${dy * 0.7}px)`;
      if (this.mode === 'register') {
        const dir = joystickDirection(dx, dy);
        if (dir && dir !== this.joystickDirection) this.moveAvatarSelection(dir);
        this.joystickDirection = dir;
      }
    };
    const reset = (): void => {
      active = false;
      this.joystickDirection = null;
      knob.style.transform = '';
      silhouette.style.transform = '';
    };
    stick.addEventListener('pointerdown', (e) => {
      active = true;
      stick.setPointerCapture?.(e.pointerId);
      move(e);
    });
    stick.addEventListener('pointermove', (e) => {
      if (active) move(e);
    });
    stick.addEventListener('pointerup', reset);
    stick.addEventListener('pointercancel', reset);
  }

  private async confirmExit(): Promise<void> {
    const ok = await confirmDialog({ title: '退出程序', message: '确认退出程序？', confirmText: '退出', tone: 'danger' });
    if (ok) await this.deps.exitApp().catch(() => showToast('无法关闭窗口，请稍后重试', 'danger'));
  }

  // ---- login ------------------------------------------------------------------------------

  private setBusy(busy: boolean): void {
    this.busy = busy;
    for (const b of this.overlay.querySelectorAll<HTMLButtonElement>('[data-login-submit], [data-register-submit], [data-recovery-submit]')) {
      b.disabled = busy;
    }
  }

  private async submitLogin(): Promise<void> {
    if (this.busy) return;
    const o = this.overlay;
    const name = q<HTMLInputElement>(o, '#loginUsername').value.trim();
    const passwordField = q<HTMLInputElement>(o, '#loginPassword');
    const password = passwordField.value;
    const remember = q<HTMLInputElement>(o, '#loginRemember').checked;
    const errorLine = q(o, '#loginError');
    errorLine.textContent = '';
    this.setBusy(true);
    this.setScanState('scanning');
    try {
      const outcome = await this.runLogin(name, password);
      if (!outcome.ok) {
        this.loginFailed(outcome.error, passwordField);
        return;
      }
      const chosen = this.loginMode;
      const runMode: RunMode = outcome.offlineFallback ? 'offline' : chosen;
      const done = completeLogin(this.deps.store, outcome.user, runMode);
      if (!done.ok) {
        this.loginFailed(done.error, passwordField);
        return;
      }
      this.deps.store.applyRememberChoice(done.user.username, password, remember);
      this.redrawScan('match');
      pulse(this.screen, 'is-pulse');
      // Without a cloud service the screen already said so; only a real connection failure is news.
      if (outcome.offlineFallback && this.deps.cloud()) showToast(CLOUD_FALLBACK_TOAST, 'info', { durationMs: 8000 });
      else rememberNotice(runMode === 'offline' ? '登录成功，当前为单机模式' : '登录成功，当前为联网模式', 'success');
      this.finish(done.user);
    } catch (error) {
      console.warn('[profile] 登录失败', error);
      this.loginFailed('', passwordField);
    } finally {
      this.setBusy(false);
    }
  }

  private async runLogin(name: string, password: string): Promise<{ ok: true; user: TrainerProfile; offlineFallback?: boolean } | { ok: false; error: string }> {
    const list = this.deps.store.readProfiles();
    const local = findProfile(list, name);
    const cloud = this.deps.cloud();
    if (this.loginMode === 'offline') {
      if (!local) return { ok: false, error: cloud ? '本机没有这个档案 · 单机模式只能进入本机已有的档案，请先用联网模式登录一次' : NO_CLOUD_UNKNOWN_PROFILE };
      if (local.cloudUid && !local.passwordHash && !local.password) {
        return { ok: false, error: cloud ? '这个档案还没在本机记过密码 · 请先用联网模式登录一次，之后就能单机进入' : NO_CLOUD_CLOUD_ONLY_PROFILE };
      }
      return this.deps.auth.packagedAppLocalLogin(name, password);
    }
    if (cloud) return cloud.login(name, password);
    // No cloud service in this build: a local profile still gets in, in offline mode.
    if (!local) return { ok: false, error: NO_CLOUD_UNKNOWN_PROFILE };
    if (local.cloudUid && !local.passwordHash && !local.password) return { ok: false, error: NO_CLOUD_CLOUD_ONLY_PROFILE };
    const result = await this.deps.auth.packagedAppLocalLogin(name, password);
    return result.ok ? { ...result, offlineFallback: true } : result;
  }

  private loginFailed(error: string, passwordField: HTMLInputElement): void {
    q(this.overlay, '#loginError').textContent = error || LOGIN_MISMATCH_ERROR;
    this.redrawScan('miss');
    pulse(this.screen, 'is-shake');
    showToast(error || '登录失败，请检查账号和密码', 'danger', { durationMs: 6000 });
    passwordField.value = '';
    this.prefilledPassword = false;
    passwordField.focus();
  }

  /** Fades the overlay out (at once in the login window or with reduced motion) and hands over. */
  private finish(user: TrainerProfile): void {
    const overlay = this.overlay;
    const immediate = prefersReducedMotion() || this.deps.inLoginWindow();
    overlay.style.setProperty('--login-fade-ms', `${immediate ? 0 : FADE_MS}ms`);
    overlay.classList.add('is-leaving');
    setTimeout(() => {
      overlay.hidden = true;
      overlay.replaceChildren();
      overlay.classList.remove('is-leaving', 'register-mode');
    }, immediate ? 0 : REMOVE_AFTER_MS);
    const done = this.onDone;
    this.onDone = null;
    done?.(user);
  }

  // ---- registration -------------------------------------------------------------------------

  private async submitRegister(): Promise<void> {
    if (this.busy) return;
    const o = this.overlay;
    const form = {
      username: q<HTMLInputElement>(o, '#registerUsername').value.trim(),
      nickname: q<HTMLInputElement>(o, '#registerNickname').value.trim(),
      password: q<HTMLInputElement>(o, '#registerPassword').value,
    };
    const errorLine = q(o, '[data-register-error]');
    const fail = (error: string): void => {
      errorLine.textContent = error;
      this.redrawScan('miss');
      pulse(this.screen, 'is-shake');
      showToast(error, 'danger', { durationMs: 6000 });
    };
    errorLine.textContent = '';
    const formError = registrationFormError(form);
    if (formError) return fail(formError);
    const avatar = AVATAR_CHOICES[this.avatarIndex]?.key ?? 'pikachu';
    const busyLine = q(o, '[data-register-busy]');
    this.setBusy(true);
    busyLine.hidden = false;
    try {
      if (this.registerMode === 'online') {
        const cloud = this.deps.cloud();
        if (!cloud?.register) return fail(CLOUD_UNAVAILABLE);
        const inviteCode = q<HTMLInputElement>(o, '#registerInvite').value.trim();
        const result = await cloud.register({ username: form.username, password: form.password, qqId: form.nickname, avatar, inviteCode });
        if (!result.ok) return fail(result.error);
        const done = completeLogin(this.deps.store, result.user, 'online');
        if (!done.ok) return fail(done.error);
        rememberNotice('云账号注册成功，已进入联网模式', 'success');
        this.redrawScan('match');
        this.finish(done.user);
        return;
      }
      const result = await this.deps.auth.packagedAppLocalRegister({ username: form.username, password: form.password, qqId: form.nickname, avatar });
      if (!result.ok) return fail(result.error);
      if (result.recoveryCode) await this.showRecoveryCode('请抄写并妥善保存此恢复码：', result.recoveryCode, '忘记本机密码时可用它重设。恢复码只显示这一次。');
      const done = completeLogin(this.deps.store, result.user, 'offline');
      if (!done.ok) return fail(done.error);
      rememberNotice(`本机档案注册成功，已进入单机模式${result.migrated ? '；旧档案数据已转入' : ''}`, 'success');
      this.redrawScan('match');
      pulse(this.screen, 'is-pulse');
      this.finish(done.user);
    } catch (error) {
      console.warn('[profile] 注册失败', error);
      fail('本机存储空间不足，档案未保存，请清理空间后重试');
    } finally {
      busyLine.hidden = true;
      this.setBusy(false);
    }
  }

  private showRecoveryCode(before: string, code: string, after: string, title = '保存单机档案恢复码'): Promise<boolean> {
    return confirmDialog({ title, message: `${before}\n${code}\n${after}`, confirmText: '我已保存', cancelText: '稍后保存' });
  }

  // ---- forgot password ------------------------------------------------------------------------

  private openRecovery(): void {
    const dialog = q(this.overlay, '#offlineRecoveryDialog');
    const form = q<HTMLFormElement>(dialog, 'form');
    form.reset();
    q<HTMLInputElement>(form, 'input[name="username"]').value = q<HTMLInputElement>(this.overlay, '#loginUsername').value.trim();
    q(dialog, '[data-recovery-code-field]').hidden = true;
    q(dialog, '[data-recovery-error]').textContent = '';
    dialog.hidden = false;
    q<HTMLInputElement>(form, 'input[name="username"]').focus();
  }

  private closeRecovery(): void {
    q(this.overlay, '#offlineRecoveryDialog').hidden = true;
  }

  private bindRecovery(): void {
    const dialog = q(this.overlay, '#offlineRecoveryDialog');
    const form = q<HTMLFormElement>(dialog, 'form');
    q(dialog, '[data-recovery-cancel]').addEventListener('click', () => this.closeRecovery());
    dialog.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        this.closeRecovery();
      }
    });
    form.addEventListener('submit', (e) => {
      e.preventDefault();
      void this.submitRecovery(form);
    });
  }

  private async submitRecovery(form: HTMLFormElement): Promise<void> {
    if (this.busy) return;
    const dialog = q(this.overlay, '#offlineRecoveryDialog');
    const username = q<HTMLInputElement>(form, 'input[name="username"]').value.trim();
    const code = q<HTMLInputElement>(form, 'input[name="code"]').value.trim();
    const newPassword = q<HTMLInputElement>(form, 'input[name="newPassword"]').value;
    const errorLine = q(dialog, '[data-recovery-error]');
    const codeField = q(dialog, '[data-recovery-code-field]');
    const fail = (error: string): void => {
      errorLine.textContent = error;
      showToast(error, 'danger', { durationMs: 6000 });
    };
    errorLine.textContent = '';
    const profile = findProfile(this.deps.store.readProfiles(), username);
    if (!profile || profile.cloudUid) {
      // Cloud accounts are recovered through the cloud service with their cloud code.
      q(dialog, '[data-recovery-code-label]').textContent = '云恢复码';
      codeField.hidden = false;
      return fail('云账号需要输入云恢复码（在「账号」页生成过的）。没生成过的话，请联系管理员重设密码');
    }
    this.setBusy(true);
    try {
      if (code) {
        const result = await this.deps.auth.packagedAppLocalResetWithRecovery(username, code, newPassword);
        if (!result.ok) return fail(result.error);
        if (result.warning) showToast(result.warning, 'danger', { durationMs: 8000 });
        this.closeRecovery();
        await this.showRecoveryCode('请用新密码登录。新的恢复码：', result.recoveryCode, '旧恢复码已失效，换电脑时要用，请保存新码。', '密码已重设');
      } else {
        const result = await this.deps.auth.packagedAppLocalResetOnDevice(username, newPassword);
        if (!result.ok) {
          if (result.needRecoveryCode) {
            q(dialog, '[data-recovery-code-label]').textContent = '手抄的恢复码';
            codeField.hidden = false;
          }
          return fail(result.error);
        }
        if (result.warning) showToast(result.warning, 'danger', { durationMs: 8000 });
        this.closeRecovery();
        showToast('密码已重设，请用新密码登录', 'success');
      }
      this.setMode('login');
      q<HTMLInputElement>(this.overlay, '#loginUsername').value = username;
      q<HTMLInputElement>(this.overlay, '#loginPassword').value = '';
      this.redrawScan('resolved');
    } catch (error) {
      console.warn('[profile] 重设密码失败', error);
      fail('重设密码失败，请稍后重试');
    } finally {
      this.setBusy(false);
    }
  }
}

// Hot keys of the floating ball: key strings ("Alt+Shift+D"), how a recorded
// key press becomes one, how they are shown, which keys are registered for
// which slot, and the one chained task that registers them.

export const KEY_MODIFIERS = ['Ctrl', 'Alt', 'Shift', 'Super'] as const;
export type KeyModifier = (typeof KEY_MODIFIERS)[number];

const NAMED_CODES: readonly string[] = [
  'Space', 'Enter', 'Tab', 'Backquote', 'Minus', 'Equal', 'BracketLeft', 'BracketRight', 'Backslash', 'Semicolon',
  'Quote', 'Comma', 'Period', 'Slash', 'Insert', 'Delete', 'Home', 'End', 'PageUp', 'PageDown', 'ArrowUp',
  'ArrowDown', 'ArrowLeft', 'ArrowRight', 'NumpadAdd', 'NumpadSubtract', 'NumpadMultiply', 'NumpadDivide',
  'NumpadDecimal', 'NumpadEnter',
];

const MODIFIER_CODES = new Set([
  'ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight', 'MetaLeft', 'MetaRight', 'OSLeft', 'OSRight',
]);
const MODIFIER_KEYS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper']);

function isKeyName(name: string): boolean {
  return /^[A-Z0-9]$/.test(name) || /^F([1-9]|1\d|2[0-4])$/.test(name) || /^Numpad\d$/.test(name) || NAMED_CODES.includes(name);
}

export interface KeyChord {
  modifiers: KeyModifier[];
  key: string;
}

/** A stored key string, or null when it is not one ("" is "none" and also null here). */
export function parseKeyString(text: unknown): KeyChord | null {
  if (typeof text !== 'string' || !text) return null;
  const parts = text.split('+');
  const key = parts.pop() ?? '';
  if (!isKeyName(key)) return null;
  const modifiers: KeyModifier[] = [];
  for (const part of parts) {
    const modifier = KEY_MODIFIERS.find((m) => m === part);
    if (!modifier || modifiers.includes(modifier)) return null;
    modifiers.push(modifier);
  }
  modifiers.sort((a, b) => KEY_MODIFIERS.indexOf(a) - KEY_MODIFIERS.indexOf(b));
  return { modifiers, key };
}

/** The canonical form: modifiers in the order Ctrl, Alt, Shift, Super, then the key. */
export function keyString(chord: KeyChord): string {
  return [...chord.modifiers, chord.key].join('+');
}

/** One form of a key string to compare by ("Shift+Alt+D" and "Alt+Shift+D" are one key). */
export function canonicalKeyString(text: string): string {
  const chord = parseKeyString(text);
  return chord ? keyString(chord) : '';
}

export interface RecordedKeyEvent {
  code: string;
  key: string;
  repeat?: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

export type RecordOutcome =
  | { kind: 'ignore' }
  | { kind: 'cancel' }
  | { kind: 'needs-modifier' }
  | { kind: 'key'; value: string };

/** The key name of a physical key (the produced character when the code is not one we name). */
export function keyNameOf(code: string, key: string): string | null {
  let m = /^Key([A-Z])$/.exec(code);
  if (m) return m[1];
  m = /^Digit(\d)$/.exec(code);
  if (m) return m[1];
  if (/^F([1-9]|1\d|2[0-4])$/.test(code) || /^Numpad\d$/.test(code) || NAMED_CODES.includes(code)) return code;
  if (/^[a-z0-9]$/i.test(key)) return key.toUpperCase();
  if (/^F([1-9]|1\d|2[0-4])$/.test(key)) return key;
  return null;
}

/** What a key press means while a key button records. */
export function recordKey(event: RecordedKeyEvent): RecordOutcome {
  if (event.repeat || MODIFIER_CODES.has(event.code) || MODIFIER_KEYS.has(event.key)) return { kind: 'ignore' };
  if (event.key === 'Escape' || event.code === 'Escape') return { kind: 'cancel' };
  const name = keyNameOf(event.code, event.key);
  if (!name) return { kind: 'ignore' };
  const modifiers: KeyModifier[] = [];
  if (event.ctrlKey) modifiers.push('Ctrl');
  if (event.altKey) modifiers.push('Alt');
  if (event.shiftKey) modifiers.push('Shift');
  if (event.metaKey) modifiers.push('Super');
  if (!modifiers.length) return { kind: 'needs-modifier' };
  return { kind: 'key', value: keyString({ modifiers, key: name }) };
}

/** The hint of a press without a modifier; the logo key has the desktop's name. */
export function needsModifierHint(platform: KeyPlatform): string {
  return `要带 Ctrl / Alt / Shift / ${logoKeyName(platform)} 中至少一个，再按一次试试；Esc 取消。`;
}

export type KeyPlatform = 'linux' | 'windows';

function logoKeyName(platform: KeyPlatform): string {
  return platform === 'windows' ? 'Win' : 'Super';
}

const DISPLAY_NAMES: Readonly<Record<string, string>> = {
  Backquote: '`', Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Backslash: '\\', Semicolon: ';',
  Quote: "'", Comma: ',', Period: '.', Slash: '/', ArrowUp: '↑', ArrowDown: '↓', ArrowLeft: '←', ArrowRight: '→',
  PageUp: 'PgUp', PageDown: 'PgDn', Delete: 'Del', Insert: 'Ins',
};

/** How a key string is shown: "Alt + Shift + D", "Super + 小键盘 Add", "未设置". */
export function displayKey(text: string, platform: KeyPlatform = 'linux'): string {
  if (!text) return '未设置';
  const chord = parseKeyString(text);
  if (!chord) return text;
  const parts = chord.modifiers.map((m) => (m === 'Super' ? logoKeyName(platform) : m));
  const key = chord.key;
  parts.push(DISPLAY_NAMES[key] ?? (key.startsWith('Numpad') ? `小键盘 ${key.slice('Numpad'.length)}` : key));
  return parts.join(' + ');
}

// ---- which keys are registered -------------------------------------------------------

export type HotkeySlot = 'open' | 'close' | 'plus' | 'minus' | 'prev' | 'next';
export type HotkeyAction = 'open' | 'close' | 'toggle' | 'plus' | 'minus' | 'prev' | 'next';

export interface HotkeyPrefs {
  openKey: string;
  closeKey: string;
  quickKeys: boolean;
  plusKey: string;
  minusKey: string;
  prevKey: string;
  nextKey: string;
}

export interface PlannedKey {
  slot: HotkeySlot;
  action: HotkeyAction;
  key: string;
}

export interface HotkeyPlan {
  keys: PlannedKey[];
  errors: Partial<Record<HotkeySlot, string>>;
}

export const DUPLICATE_KEY_MESSAGE = '和上面的快捷键重复了，换一个。';
export const KEY_TAKEN_MESSAGE = '注册失败：可能被别的程序占用了，换一个试试。';

const COUNTING: readonly [HotkeySlot, keyof HotkeyPrefs][] = [
  ['plus', 'plusKey'], ['minus', 'minusKey'], ['prev', 'prevKey'], ['next', 'nextKey'],
];

/** The keys to register, in order, and the slots refused as duplicates. */
export function planHotkeys(prefs: HotkeyPrefs, context: { active: boolean; recording: boolean }, platform: KeyPlatform = 'linux'): HotkeyPlan {
  const plan: HotkeyPlan = { keys: [], errors: {} };
  if (!context.active || context.recording) return plan;
  const open = canonicalKeyString(prefs.openKey);
  const close = canonicalKeyString(prefs.closeKey);
  if (open && open === close) {
    plan.keys.push({ slot: 'open', action: 'toggle', key: open });
  } else {
    if (open) plan.keys.push({ slot: 'open', action: 'open', key: open });
    if (close) plan.keys.push({ slot: 'close', action: 'close', key: close });
  }
  if (!prefs.quickKeys) return plan;
  for (const [slot, field] of COUNTING) {
    const key = canonicalKeyString(prefs[field] as string);
    if (!key) continue;
    if (plan.keys.some((k) => k.key === key)) {
      plan.errors[slot] = `${displayKey(key, platform)} ${DUPLICATE_KEY_MESSAGE}`;
      continue;
    }
    plan.keys.push({ slot, action: slot as HotkeyAction, key });
  }
  return plan;
}

/** The slot's error for a refused registration: the host's own words unless another program holds the key. */
export function registrationError(key: string, hostError: string, platform: KeyPlatform = 'linux'): string {
  const held = !hostError || hostError.includes('占用');
  return `${displayKey(key, platform)} ${held ? KEY_TAKEN_MESSAGE : hostError}`;
}

/** The toast when the desktop refused hot keys the host had accepted (the portal binds them later). */
export function shortcutFailedToast(keys: readonly string[], platform: KeyPlatform = 'linux'): string {
  return `全局快捷键注册失败：${keys.map((key) => displayKey(key, platform)).join('、')}`;
}

export interface HotkeyPorts {
  unregisterAll(): Promise<void>;
  register(key: string): Promise<void>;
}

export interface HotkeyOutcome {
  registered: PlannedKey[];
  errors: Partial<Record<HotkeySlot, string>>;
}

/**
 * Registration runs as one chained task: every sync unregisters everything
 * first, so two syncs never overlap and a later one always wins.
 */
export class HotkeyRegistrar {
  private chain: Promise<unknown> = Promise.resolve();
  private current: HotkeyOutcome = { registered: [], errors: {} };

  constructor(private readonly ports: HotkeyPorts, private readonly platform: KeyPlatform = 'linux') {}

  get outcome(): HotkeyOutcome {
    return this.current;
  }

  sync(plan: HotkeyPlan): Promise<HotkeyOutcome> {
    const run = async (): Promise<HotkeyOutcome> => {
      const outcome: HotkeyOutcome = { registered: [], errors: { ...plan.errors } };
      try {
        await this.ports.unregisterAll();
      } catch (error) {
        console.warn('[ball] 注销快捷键失败', error);
      }
      for (const planned of plan.keys) {
        try {
          await this.ports.register(planned.key);
          outcome.registered.push(planned);
        } catch (error) {
          outcome.errors[planned.slot] = registrationError(planned.key, error instanceof Error ? error.message : String(error), this.platform);
        }
      }
      this.current = outcome;
      return outcome;
    };
    const next = this.chain.then(run, run);
    this.chain = next.catch(() => undefined);
    return next;
  }

  /**
   * Keys the host dropped after accepting them (the desktop refused or the user cancelled): after any
   * sync under way they are no longer registered and their slots carry the error. Answers the keys dropped.
   */
  dropFailed(shortcuts: readonly string[], hostError: string): Promise<PlannedKey[]> {
    const run = (): PlannedKey[] => {
      const failed = new Set(shortcuts.map(canonicalKeyString).filter(Boolean));
      const dropped = this.current.registered.filter((k) => failed.has(k.key));
      if (!dropped.length) return [];
      const errors = { ...this.current.errors };
      for (const k of dropped) errors[k.slot] = registrationError(k.key, hostError, this.platform);
      this.current = { registered: this.current.registered.filter((k) => !failed.has(k.key)), errors };
      return dropped;
    };
    const next = this.chain.then(run, run);
    this.chain = next.catch(() => undefined);
    return next;
  }

  /** The action of a pressed key string, if it is registered now. */
  actionOf(shortcut: string): HotkeyAction | null {
    const key = canonicalKeyString(shortcut);
    return this.current.registered.find((k) => k.key === key)?.action ?? null;
  }
}

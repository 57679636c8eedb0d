// The markup of the ball's panels: the hub, the card panel's switch bar, the
// tool header, the settings and the peek. Every text from storage is escaped.

import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { displayKey, type HotkeySlot, type KeyPlatform } from './hotkeys';
import { PANEL_SCALES, obsHint, type CaptureSource } from './protocol';
import { SNAP_DISTANCES, type FloatingBallPrefs, type KeyField } from './prefs';
import type { HubGroup, SwitchBar } from './hub';

export interface HubCardView {
  key: string;
  name: string;
  sprite: string;
  count: string;
  recent: boolean;
}

export interface HubView {
  groups: { key: string; label: string; count: number }[];
  shown: string;
  cards: HubCardView[];
  empty: string | null;
  tools: { key: string; label: string; available: boolean }[];
}

export function boxSpritePath(pokemonId: number): string {
  return `assets/box_sprites/regular/${String(pokemonId).padStart(4, '0')}.png`;
}

export function groupLabel(gameName: string, methodName: string): string {
  return `${gameName}·${methodName}`;
}

export function hubHtml(view: HubView): string {
  const options = view.groups.map((g) =>
    `<option value="${escapeAttr(g.key)}"${g.key === view.shown ? ' selected' : ''}>${escapeHtml(g.label)}（${g.count}）</option>`).join('');
  const shown = view.groups.find((g) => g.key === view.shown);
  const cards = view.empty
    ? `<div class="cbh-empty"><p>${escapeHtml(view.empty)}</p><button type="button" class="ns-px-btn" data-ball-hub="add">去计数模块添加</button></div>`
    : `<div class="cbh-group"><select class="cbh-select" data-ball-hub-group aria-label="计数卡分组">${options}</select>
        <span class="cbh-count">${shown ? shown.count : 0} 张</span></div>
       <ul class="cbh-cards">${view.cards.map((c) => `<li><button type="button" class="cbh-card" data-ball-card="${escapeAttr(c.key)}">
          <img src="${escapeAttr(c.sprite)}" alt="" class="cbh-sprite">
          <span class="cbh-name">${escapeHtml(c.name)}${c.recent ? '<em class="cbh-recent">上次</em>' : ''}</span>
          <b class="cbh-num">${escapeHtml(c.count)}</b></button></li>`).join('')}</ul>`;
  const tools = view.tools.map((t) =>
    `<button type="button" class="cbh-tool" data-ball-tool="${escapeAttr(t.key)}"${t.available ? '' : ' disabled title="还在制作中"'}>${escapeHtml(t.label)}${t.available ? '' : '<small>暂未开放</small>'}</button>`).join('');
  return `<header class="cbp-head"><h2>选择功能</h2><button type="button" class="cbp-icon" data-ball-panel="settings" aria-label="悬浮球设置" title="悬浮球设置">⚙</button></header>
    <section class="cbh-section"><h3>计数卡（进行中）</h3>${cards}</section>
    <section class="cbh-section"><h3>小工具</h3><div class="cbh-tools">${tools}</div></section>
    <footer class="cbp-foot"><button type="button" class="ns-px-btn" data-ball-panel="main">回卡维尔主窗口</button></footer>`;
}

export function cardBarHtml(bar: SwitchBar, label: string): string {
  return `<button type="button" class="cbp-icon" data-ball-switch="prev" aria-label="上一张"${bar.prev ? '' : ' disabled'}>‹</button>
    <button type="button" class="cbb-label" data-ball-switch="group" data-group="${escapeAttr(bar.groupKey)}" title="在这一组里挑卡">${escapeHtml(label)}</button>
    <span class="cbb-pos">${escapeHtml(bar.position)}</span>
    <button type="button" class="cbp-icon" data-ball-switch="next" aria-label="下一张"${bar.next ? '' : ' disabled'}>›</button>
    <button type="button" class="cbp-icon" data-ball-panel="hub" aria-label="选择功能" title="选择功能">☰</button>
    <button type="button" class="cbp-icon" data-ball-panel="settings" aria-label="悬浮球设置" title="悬浮球设置">⚙</button>`;
}

export function toolHeaderHtml(label: string): string {
  return `<h2>${escapeHtml(label)}</h2>
    <button type="button" class="cbp-icon" data-ball-panel="hub" aria-label="选择功能" title="选择功能">☰</button>
    <button type="button" class="cbp-icon" data-ball-panel="settings" aria-label="悬浮球设置" title="悬浮球设置">⚙</button>`;
}

export interface SettingsView {
  prefs: FloatingBallPrefs;
  recording: KeyField | null;
  recordHint: string;
  errors: Partial<Record<HotkeySlot, string>>;
  tick: boolean;
  platform: KeyPlatform;
  capture: CaptureSource;
  /** One short line each for what this desktop cannot do. */
  notes: string[];
}

function choice(pref: string, options: readonly { value: string | number | boolean; label: string }[], current: unknown, disabled = false): string {
  return `<span class="cbs-choices" role="group">${options.map((o) =>
    `<button type="button" class="cbs-choice${o.value === current ? ' is-on' : ''}" data-ball-pref="${pref}" data-value="${escapeAttr(String(o.value))}" aria-pressed="${o.value === current}"${disabled ? ' disabled' : ''}>${escapeHtml(o.label)}</button>`).join('')}</span>`;
}

const ON_OFF = [{ value: true, label: '开' }, { value: false, label: '关' }];
const SIDES = [{ value: 'right', label: '靠右' }, { value: 'left', label: '靠左' }];

function row(label: string, control: string, hint = ''): string {
  return `<div class="cbs-row"><span class="cbs-label">${escapeHtml(label)}</span>${control}</div>${hint ? `<p class="cbs-hint">${escapeHtml(hint)}</p>` : ''}`;
}

const SLOT_OF: Record<KeyField, HotkeySlot> = {
  openKey: 'open', closeKey: 'close', plusKey: 'plus', minusKey: 'minus', prevKey: 'prev', nextKey: 'next',
};

function keyRow(view: SettingsView, field: KeyField, label: string, disabled = false): string {
  const recording = view.recording === field;
  const error = view.errors[SLOT_OF[field]];
  const text = recording ? '请按下新的快捷键…' : displayKey(view.prefs[field], view.platform);
  return `<div class="cbs-row"><span class="cbs-label">${escapeHtml(label)}</span>
    <button type="button" class="cbs-key${recording ? ' is-recording' : ''}" data-ball-key="${field}"${disabled ? ' disabled' : ''}>${escapeHtml(text)}</button>
    <button type="button" class="cbs-clear" data-ball-key-clear="${field}" aria-label="清除" title="清除"${disabled || !view.prefs[field] ? ' disabled' : ''}>×</button></div>
    ${recording && view.recordHint ? `<p class="cbs-hint is-warn" role="status">${escapeHtml(view.recordHint)}</p>` : ''}
    ${error ? `<p class="cbs-error" role="alert" data-ball-key-error="${SLOT_OF[field]}">${escapeHtml(error)}</p>` : ''}`;
}

export function settingsHtml(view: SettingsView): string {
  const p = view.prefs;
  const counting: [KeyField, string][] = view.tick
    ? [['plusKey', '勾下一个'], ['minusKey', '撤销'], ['prevKey', '上一行'], ['nextKey', '下一行']]
    : [['plusKey', '当前行 +1'], ['minusKey', '当前行 −1'], ['prevKey', '上一行'], ['nextKey', '下一行']];
  const panelKeys = view.tick
    ? ['Space / → 勾', '← 撤销', '↑ 上一行', '↓ 下一行']
    : ['Space / → 当前行 +1', '← 当前行 −1', '↑ 上一行', '↓ 下一行'];
  return `<header class="cbp-head"><h2>悬浮球设置</h2><button type="button" class="cbp-icon" data-ball-panel="back" aria-label="关闭设置" title="关闭（Esc）">×</button></header>
    <div class="cbs-body">
      ${view.notes.map((n) => `<p class="cbs-note">${escapeHtml(n)}</p>`).join('')}
      ${row('边缘吸附', choice('snap', ON_OFF, p.snap))}
      ${row('吸附距离', choice('snapDistance', SNAP_DISTANCES, p.snapDistance, !p.snap))}
      ${row('计数面板', choice('panelSide', SIDES, p.panelSide))}
      ${row('右键面板', choice('menuSide', SIDES, p.menuSide), '面板默认在球的这一侧展开；这一侧放不下（球贴着屏幕边）时自动换到另一侧。')}
      ${row('面板大小', choice('panelScale', PANEL_SCALES, p.panelScale))}
      ${row('OBS 采集模式', choice('obsMode', ON_OFF, p.obsMode), p.obsMode ? obsHint(view.capture) : '')}
      ${keyRow(view, 'openKey', '展开面板')}
      ${keyRow(view, 'closeKey', '收起面板')}
      <h3 class="cbs-subtitle">快捷键位</h3>
      ${row('游戏中也能按', choice('quickKeys', ON_OFF, p.quickKeys))}
      ${counting.map(([field, label]) => keyRow(view, field, label, !p.quickKeys)).join('')}
      <h3 class="cbs-subtitle">面板键位</h3>
      <ul class="cbs-panel-keys">${panelKeys.map((k) => `<li>${escapeHtml(k)}</li>`).join('')}</ul>
      <button type="button" class="ns-px-btn cbs-reset" data-ball-pref-reset>恢复默认</button>
    </div>`;
}

export interface PeekView {
  image: string;
  name: string;
  badge: string;
  rowLabel: string;
  count: string;
  openKey: string;
  closeKey: string;
  plusKey: string | null;
  tick: boolean;
}

export function peekHtml(view: PeekView): string {
  const lines = [
    `展开 ${view.openKey}`,
    `收起 ${view.closeKey}`,
    ...(view.plusKey ? [`${view.tick ? '勾' : '+1'} ${view.plusKey}`] : []),
    view.tick ? '面板里 Space/→ 勾 · ← 撤销 · ↑↓ 换行' : '面板里 Space/→ +1 · ← −1 · ↑↓ 换行',
  ];
  return `<div class="cbk-head">${view.image ? `<img src="${escapeAttr(view.image)}" alt="">` : '<span class="img-placeholder" aria-hidden="true"></span>'}
      <div><strong>${escapeHtml(view.name)}</strong><span class="cbk-badge">${escapeHtml(view.badge)}</span></div></div>
    <p class="cbk-row">${escapeHtml(view.rowLabel)} <b>${escapeHtml(view.count)}</b></p>
    <ul class="cbk-keys">${lines.map((l) => `<li>${escapeHtml(l)}</li>`).join('')}</ul>`;
}

export type { HubGroup };

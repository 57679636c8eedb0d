// The preferences panel: display defaults, splash, reminders, card face, sub-dex mode.
import {
  CARD_DETAIL_PREF, DISPLAY_PREF_FIELDS, NEWS_REMIND_PREF, SINGLE_DEX_PREF, SPLASH_PREF,
  readDisplayPrefs, readPref, saveDisplayPref, savePref, type ChoicePref, type DisplayPrefs,
} from '../../shared/state/ui-prefs';
import { renderChoiceRow } from './choice-row';

function group(title: string): HTMLElement {
  const heading = document.createElement('h3');
  heading.className = 'settings-section-title';
  heading.textContent = title;
  return heading;
}

function displayRow(id: keyof DisplayPrefs, label: string, prefs: DisplayPrefs): HTMLElement {
  return renderChoiceRow({
    id,
    label,
    choices: DISPLAY_PREF_FIELDS[id].choices.map(([value, text]) => ({ value, label: text })),
    current: prefs[id],
    onChoose: (value) => saveDisplayPref(id, value as DisplayPrefs[typeof id]),
  });
}

function prefRow<V extends string>(id: string, label: string, pref: ChoicePref<V>): HTMLElement {
  return renderChoiceRow({ id, label, choices: pref.choices, current: readPref(pref), onChoose: (value) => savePref(pref, value as V) });
}

export function renderPreferencesPanel(panel: HTMLElement): void {
  const extra = Array.from(panel.querySelectorAll<HTMLElement>('[data-settings-extra]'));
  const prefs = readDisplayPrefs();
  panel.replaceChildren(
    group('贴图展示选择'),
    displayRow('pokedexImage', '图鉴默认展示', prefs),
    displayRow('customImage', '自定义卡片默认展示', prefs),
    group('卡片默认展示'),
    displayRow('pokedexCards', '图鉴默认展示', prefs),
    displayRow('customCards', '自定义卡片默认展示', prefs),
    group('其他'),
    prefRow('splash', '启动画面', SPLASH_PREF),
    prefRow('news-remind', '活动提醒', NEWS_REMIND_PREF),
    prefRow('card-detail', '编辑卡卡面', CARD_DETAIL_PREF),
    prefRow('single-dex', '卡片子图鉴', SINGLE_DEX_PREF),
    ...extra,
  );
}

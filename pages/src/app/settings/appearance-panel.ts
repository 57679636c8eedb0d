// The appearance panel: theme grid, font, cursor, background drift, motion, tool icons.
// Every choice takes effect at once.
import {
  FLOOR_DRIFT_PREF, MOTION_PREF, PIXEL_CURSOR_PREF, THEME_PREF, TOOLS_ICON_PREF, readPref, savePref, type ThemeName, type ChoicePref,
} from '../../shared/state/ui-prefs';
import { FONT_STYLE_CHOICES, readFontStyle, saveFontStyle, type FontStyleChoice } from '../../shared/state/font-style';
import { showToast } from '../../shared/ui/toast';
import { escapeAttr, escapeHtml } from '../../shared/ui/escape';
import { renderChoiceRow } from './choice-row';

function themeGrid(): HTMLElement {
  const grid = document.createElement('div');
  grid.id = 'themeGrid';
  grid.className = 'theme-grid';
  grid.setAttribute('role', 'radiogroup');
  grid.setAttribute('aria-label', '主题');
  const current = readPref(THEME_PREF);
  grid.innerHTML = THEME_PREF.choices.map((choice) => `
    <button type="button" class="theme-swatch${choice.value === current ? ' active' : ''}" role="radio" aria-checked="${choice.value === current}" data-theme-value="${escapeAttr(choice.value)}">
      <span class="theme-preview theme-preview-${escapeAttr(choice.value)}" aria-hidden="true"><i></i><i></i><i></i></span>
      <span class="theme-name">${escapeHtml(choice.label)}</span>
    </button>`).join('');
  grid.addEventListener('click', (event) => {
    const button = (event.target as HTMLElement).closest<HTMLElement>('[data-theme-value]');
    if (!button) return;
    const value = button.dataset.themeValue as ThemeName;
    if (!savePref(THEME_PREF, value)) return;
    grid.querySelectorAll<HTMLElement>('[data-theme-value]').forEach((item) => {
      const on = item === button;
      item.classList.toggle('active', on);
      item.setAttribute('aria-checked', String(on));
    });
  });
  return grid;
}

function prefRow<V extends string>(id: string, label: string, pref: ChoicePref<V>): HTMLElement {
  return renderChoiceRow({
    id,
    label,
    choices: pref.choices,
    current: readPref(pref),
    onChoose: (value) => savePref(pref, value as V),
  });
}

export function renderAppearancePanel(panel: HTMLElement): void {
  const resolution = panel.querySelector<HTMLElement>('[data-settings-row="resolution"]');
  panel.replaceChildren();
  const title = document.createElement('h3');
  title.className = 'settings-section-title';
  title.textContent = '主题';
  panel.append(title, themeGrid());
  panel.append(renderChoiceRow({
    id: 'font',
    label: '字体',
    choices: FONT_STYLE_CHOICES,
    current: readFontStyle(),
    onChoose: (value) => {
      try {
        saveFontStyle(value as FontStyleChoice);
        return true;
      } catch (error) {
        console.warn('[prefs] 字体偏好保存失败', error);
        showToast('字体偏好保存失败，请重试', 'danger');
        return false;
      }
    },
  }));
  const fontHint = document.createElement('p');
  fontHint.className = 'settings-hint';
  fontHint.id = 'settingsFontAutoHint';
  panel.append(fontHint);
  panel.append(prefRow('cursor', '鼠标', PIXEL_CURSOR_PREF));
  panel.append(prefRow('drift', '背景', FLOOR_DRIFT_PREF));
  panel.append(prefRow('motion', '动态效果', MOTION_PREF));
  panel.append(prefRow('tool-icons', '功能图标', TOOLS_ICON_PREF));
  if (resolution) panel.append(resolution);
  else {
    const slot = document.createElement('div');
    slot.className = 'settings-row';
    slot.dataset.settingsRow = 'resolution';
    slot.dataset.desktopOnly = '';
    slot.hidden = true;
    panel.append(slot);
  }
}

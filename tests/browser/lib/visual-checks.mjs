// The visual checks, run inside the page over the visible elements of a
// target's scope (lib/visual-targets.mjs). Each returns a list of findings,
// each one line that names the element, so a failing test says what to fix.
import { js } from './app-steps.mjs';

// Shared by every check: which elements are seen, how to name one.
const PRELUDE = String.raw`
  const scopes = [...document.querySelectorAll(arguments[0])].filter((el) => el.getClientRects().length > 0);
  const seen = (el) => {
    if (!el.getClientRects().length) return false;
    const style = getComputedStyle(el);
    if (style.visibility !== 'visible') return false;
    for (let e = el; e; e = e.parentElement) if (getComputedStyle(e).opacity === '0') return false;
    const r = el.getBoundingClientRect();
    return r.width > 0 && r.height > 0;
  };
  const all = [...new Set(scopes.flatMap((s) => [s, ...s.querySelectorAll('*')]))].filter(seen);
  const name = (el) => {
    const cls = [...el.classList].slice(0, 2).map((c) => '.' + c).join('');
    const id = el.id ? '#' + el.id : '';
    const text = (el.textContent || el.getAttribute('aria-label') || '').replace(/\s+/g, ' ').trim().slice(0, 24);
    return el.tagName.toLowerCase() + id + cls + (text ? ' "' + text + '"' : '');
  };
  const ownText = (el) => [...el.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim());
`;

/** Text boxes whose content is wider than the box (or cut off below) without an ellipsis on purpose. */
export const overflowFindings = (app, scope) => js(app, PRELUDE + String.raw`
  const out = [];
  for (const el of all) {
    const style = getComputedStyle(el);
    if (style.display === 'inline' || style.display === 'contents') continue;
    if (!el.textContent.trim()) continue;
    if (['INPUT', 'SELECT', 'TEXTAREA', 'svg', 'CANVAS'].includes(el.tagName)) continue;
    const ellipsis = style.textOverflow === 'ellipsis' || (style.webkitLineClamp && style.webkitLineClamp !== 'none');
    const scrollX = ['auto', 'scroll'].includes(style.overflowX);
    const scrollY = ['auto', 'scroll'].includes(style.overflowY);
    if (!scrollX && !ellipsis && el.scrollWidth > el.clientWidth + 1 && el.clientWidth > 0) {
      out.push(name(el) + ' is ' + el.scrollWidth + ' px wide in ' + el.clientWidth);
      continue;
    }
    const clipsY = ['hidden', 'clip'].includes(style.overflowY);
    if (clipsY && !scrollY && !ellipsis && el.scrollHeight > el.clientHeight + 1 && el.clientHeight > 0) {
      out.push(name(el) + ' is cut off: ' + el.scrollHeight + ' px of text in ' + el.clientHeight);
    }
  }
  return out;`, [scope]);

/** Text whose computed colour stands less than 4.5:1 (3:1 from 24 px, or 18.66 px bold) against what is behind it. */
export const contrastFindings = (app, scope) => js(app, PRELUDE + String.raw`
  // computed colours come as rgb()/rgba(), or as color(srgb r g b / a) with 0–1 channels (color-mix)
  const parse = (c) => {
    const srgb = c.match(/color\(srgb ([^)]+)\)/);
    if (srgb) { const p = srgb[1].split(/[ /]+/).filter(Boolean).map(Number); return { r: p[0] * 255, g: p[1] * 255, b: p[2] * 255, a: p.length > 3 ? p[3] : 1 }; }
    const m = c.match(/rgba?\(([^)]+)\)/); if (!m) return null;
    const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number); return { r: p[0], g: p[1], b: p[2], a: p.length > 3 ? p[3] : 1 };
  };
  const over = (top, bottom) => ({ r: top.r * top.a + bottom.r * (1 - top.a), g: top.g * top.a + bottom.g * (1 - top.a), b: top.b * top.a + bottom.b * (1 - top.a), a: 1 });
  const lum = (c) => { const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; }; return 0.2126 * f(c.r) + 0.7152 * f(c.g) + 0.0722 * f(c.b); };
  // The colour behind an element: its own and its ancestors' background colours laid over each other,
  // or null where a picture or gradient is the first thing behind it (not measurable from colours).
  const behind = (el) => {
    const layers = [];
    for (let e = el; e; e = e.parentElement) {
      const s = getComputedStyle(e);
      const c = parse(s.backgroundColor);
      if (c && c.a > 0) { layers.push(c); if (c.a >= 1) break; }
      else if (s.backgroundImage !== 'none' && !layers.length) return null;
    }
    let colour = { r: 255, g: 255, b: 255, a: 1 };
    for (const layer of layers.reverse()) colour = over(layer, colour);
    return colour;
  };
  const out = [];
  for (const el of all) {
    if (!ownText(el)) continue;
    if (el.closest(':disabled, [aria-disabled="true"], .is-disabled')) continue;
    const style = getComputedStyle(el);
    const bg = behind(el);
    if (!bg) continue;
    let fg = parse(style.color);
    let alpha = fg.a;
    for (let e = el; e; e = e.parentElement) alpha *= Number(getComputedStyle(e).opacity);
    fg = over({ ...fg, a: alpha }, bg);
    const ratio = (Math.max(lum(fg), lum(bg)) + 0.05) / (Math.min(lum(fg), lum(bg)) + 0.05);
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    const need = large ? 3 : 4.5;
    if (ratio + 0.005 < need) out.push(name(el) + ' ' + ratio.toFixed(2) + ':1 (needs ' + need + ')');
  }
  return out;`, [scope]);

/** Pokémon pictures drawn at anything but a whole multiple of their natural size, or smoothed. */
export const pictureFindings = (app, scope) => js(app, PRELUDE + String.raw`
  const out = [];
  for (const img of all.filter((el) => el.tagName === 'IMG')) {
    const src = img.getAttribute('src') || '';
    if (!/box_sprites\/|images\/\d{3,4}_/.test(src)) continue;
    if (!img.complete || !img.naturalWidth) {
      // a lazy picture outside the window has not been asked for yet
      const r = img.getBoundingClientRect();
      if (img.loading === 'lazy' && (r.bottom < 0 || r.top > innerHeight)) continue;
      out.push(name(img) + ' ' + src + ' did not load'); continue;
    }
    const style = getComputedStyle(img);
    const box = { w: img.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight), h: img.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom) };
    const fit = style.objectFit;
    let sx = box.w / img.naturalWidth, sy = box.h / img.naturalHeight;
    if (fit === 'contain' || fit === 'scale-down') { sx = sy = Math.min(sx, sy); if (fit === 'scale-down') sx = sy = Math.min(sx, 1); }
    if (fit === 'cover') sx = sy = Math.max(sx, sy);
    if (fit === 'none') sx = sy = 1;
    const whole = (s) => s >= 0.999 && Math.abs(s - Math.round(s)) < 0.01;
    if (!whole(sx) || !whole(sy) || Math.abs(sx - sy) > 0.01) out.push(name(img) + ' ' + src.split('/').pop() + ' drawn at ' + sx.toFixed(2) + '×' + sy.toFixed(2));
    else if (style.imageRendering !== 'pixelated' && style.imageRendering !== 'crisp-edges') out.push(name(img) + ' is smoothed (' + style.imageRendering + ')');
  }
  return out;`, [scope]);

// Chip-like toggles: what marks one chosen to the eye, and what tells it to assistive technology.
const CHIP = '.chip, .odds-chip, .odds-tab, .pn-tab, .pn-subtab, .dex-mode, .dex-form, .dex-group, .dex-game, .dex-tab, .ce-game, .ce-ball, .ce-ribbon, .ce-image, .segmented-option, .theme-swatch, [data-settings-tab], .cr-group button, .pn-herba-pair, .pn-type-button, .pn-pick, .login-mode button';

/**
 * Chip groups whose chosen chip is not exposed (aria-pressed, aria-checked or
 * aria-selected "true"), or whose chosen and other chips look the same.
 */
export const chipStateFindings = (app, scope) => js(app, PRELUDE + String.raw`
  const chips = all.filter((el) => el.matches(arguments[1]));
  const groups = new Map();
  for (const chip of chips) {
    const group = chip.parentElement;
    if (!groups.has(group)) groups.set(group, []);
    groups.get(group).push(chip);
  }
  const chosenByLook = (el) => /(^|\s)(active|is-active|is-selected|is-on)(\s|$)/.test(el.className);
  const state = (el) => el.getAttribute('aria-pressed') ?? el.getAttribute('aria-checked') ?? el.getAttribute('aria-selected');
  const look = (el) => { const s = getComputedStyle(el); return [s.backgroundColor, s.color, s.borderTopColor, s.fontWeight, s.boxShadow].join('|'); };
  const out = [];
  for (const [group, members] of groups) {
    const chosen = members.filter((m) => chosenByLook(m) || state(m) === 'true');
    if (!chosen.length) continue;
    for (const m of members) {
      if (m.tagName !== 'BUTTON' && m.getAttribute('role') === null) continue;
      const s = state(m);
      if (s === null) out.push(name(m) + ' in ' + name(group) + ' does not expose whether it is chosen');
      else if ((s === 'true') !== chosenByLook(m) && /(active|is-active|is-selected|is-on)/.test(members.map((x) => x.className).join(' '))) out.push(name(m) + ' looks ' + (chosenByLook(m) ? 'chosen' : 'not chosen') + ' but says ' + s);
    }
    const others = members.filter((m) => !chosen.includes(m) && !m.disabled);
    for (const c of chosen) {
      const twin = others.find((o) => look(o) === look(c));
      if (twin) out.push(name(c) + ' looks like the unchosen ' + name(twin));
    }
  }
  return out;`, [scope, CHIP]);

/**
 * Controls that show no focus ring when reached from the keyboard: each is
 * focused after a key press, and must then draw an outline or a changed box
 * shadow of its own.
 */
export const focusFindings = (app, scope) => js(app, PRELUDE + String.raw`
  const controls = all.filter((el) => el.matches('button, a[href], input:not([type="hidden"]), select, textarea, summary, [tabindex]:not([tabindex="-1"])') && !el.disabled);
  const out = [];
  const before = document.activeElement;
  for (const el of controls.slice(0, 400)) {
    const restStyle = getComputedStyle(el);
    const rest = restStyle.boxShadow, restBg = restStyle.backgroundColor;
    el.focus({ preventScroll: true });
    if (document.activeElement !== el) continue;
    const s = getComputedStyle(el);
    // a ring (outline or shadow), or a highlight of the whole control (menus, lists)
    const ring = (s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2) || (s.boxShadow !== rest && s.boxShadow !== 'none') || s.backgroundColor !== restBg;
    if (!ring) out.push(name(el) + ' shows no focus ring');
  }
  before?.focus?.({ preventScroll: true });
  return out;`, [scope]);

import {
  automaticFont,
  automaticTarget,
  chooseResolution,
  fitWindowed,
  fontAutoHint,
  loginWindowLayout,
  narrowWindowZoom,
  resolutionChoices,
  zoomForTarget,
  type Size,
} from './resolution';

const m = (width: number, height: number): Size => ({ width, height });
const keys = (monitor: Size, f: number, pixel: boolean): string[] => resolutionChoices(monitor, f, pixel).map((c) => c.key);

describe('resolution choices', () => {
  it.each([
    // monitor, scale, pixel font, keys offered
    [m(1366, 768), 1, true, ['auto']],
    [m(1366, 768), 1, false, ['auto', '1366x768', '1280x720']],
    [m(1366, 768), 2, true, ['auto']],
    [m(1366, 768), 2, false, ['auto', '1366x768']],
    [m(1920, 1080), 1, true, ['auto']],
    [m(1920, 1080), 1, false, ['auto', '1920x1080', '1600x900', '1366x768', '1280x720']],
    [m(1920, 1080), 2, true, ['auto']],
    [m(1920, 1080), 2, false, ['auto', '1920x1080']],
    [m(2560, 1440), 1, true, ['auto', '2560x1440', '1920x1080', '1600x900', '1366x768', '1280x720']],
    [m(2560, 1440), 1, false, ['auto', '2560x1440', '1920x1080', '1600x900', '1366x768', '1280x720']],
    [m(2560, 1440), 2, false, ['auto', '2560x1440']],
    [m(3840, 2160), 1, true, ['auto', '3840x2160', '2560x1440', '1920x1080', '1600x900', '1366x768', '1280x720']],
    // one preset fits at scale 2, so 0.8 of the monitor is added; 2/3 repeats 2560 and 1/2 is too small
    [m(3840, 2160), 2, false, ['auto', '3840x2160', '3072x1728', '2560x1440']],
  ])('%j at scale %s, pixel font %s', (monitor, f, pixel, expected) => {
    expect(keys(monitor, f, pixel)).toEqual(expected);
  });

  it.each([
    [m(1920, 1080), 1, '自动适应（推荐 · 1.25 倍 清晰）', m(1536, 864)],
    [m(1366, 768), 1, '自动适应（推荐 · 1 倍 清晰）', m(1366, 768)],
    [m(1920, 1080), 2, '自动适应（推荐 · 1.25 倍 清晰）', m(3072, 1728)],
    [m(1366, 768), 2, '自动适应（推荐 · 1 倍 清晰）', m(2732, 1536)],
  ])('pixel choice on %j at scale %s', (monitor, f, label, target) => {
    const [auto] = resolutionChoices(monitor, f, true);
    expect(auto).toEqual({ key: 'auto', label, target });
    // whatever the system scale, the layout in CSS pixels is the monitor over the pixel scale
    expect(monitor.width / (f * zoomForTarget(monitor, target))).toBeCloseTo(target.width / f);
  });

  it('labels the native size and the presets', () => {
    const labels = resolutionChoices(m(1920, 1080), 1, false).map((c) => c.label);
    expect(labels.slice(0, 3)).toEqual(['自动适应（推荐）', '1920 × 1080（原生，不缩放）', '1600 × 900']);
  });

  it('labels further pixel scales with their layout', () => {
    // ratios 1.107 at scale 1 and 0.885 at 1.25: both sharp, the closer to 1 first
    const choices = resolutionChoices(m(1700, 956), 1, true);
    expect(choices.map((c) => c.key)).toEqual(['auto', 'px1.25']);
    expect(choices[1].label).toBe('1.25 倍整数缩放（排版 1360 × 765）');
  });

  it('an unknown stored key falls back to the first choice', () => {
    const choices = resolutionChoices(m(1920, 1080), 1, false);
    expect(chooseResolution(choices, '1600x900').key).toBe('1600x900');
    expect(chooseResolution(choices, '9999x1').key).toBe('auto');
    expect(chooseResolution(choices, null).key).toBe('auto');
  });
});

describe('automatic target', () => {
  it.each([
    [m(1366, 768), 1, false, m(1552, 873)],
    [m(1366, 768), 2, false, m(2239, 1259)],
    [m(1920, 1080), 1, false, m(1536, 864)],
    [m(1920, 1080), 2, false, m(2667, 1500)],
    [m(2560, 1440), 1, false, m(1542, 867)],
    [m(2560, 1440), 1, true, m(1552, 873)],
    [m(2560, 1440), 2, false, m(3084, 1735)],
    [m(3840, 2160), 1, false, m(1536, 864)],
    [m(3840, 2160), 2, false, m(3072, 1728)],
    // a zoom of exactly one keeps the monitor's own size
    [m(1536, 864), 1, false, m(1536, 864)],
  ])('%j at scale %s, pixel font %s → %j', (monitor, f, pixel, expected) => {
    expect(automaticTarget(monitor, f, pixel)).toEqual(expected);
  });
});

describe('automatic font and its hint', () => {
  it.each([
    [m(1920, 1080), 1, 'pixel'],
    [m(1366, 768), 1, 'pixel'],
    [m(2560, 1440), 1, 'normal'],
    [m(3840, 2160), 2, 'normal'],
  ])('%j at scale %s → %s', (monitor, f, font) => {
    expect(automaticFont(monitor, f)).toBe(font);
  });

  it.each([
    [m(1920, 1080), 1, 'auto', '已检测：本机屏幕（1920×1080，系统缩放 100%）适合像素字体，使用 1.25 倍缩放，字边清晰。'],
    [m(3840, 2160), 1.5, 'auto', '已检测：本机屏幕（3840×2160，系统缩放 150%）凑不出清晰的整数倍缩放，已自动使用普通字体（可随分辨率连续缩放）。'],
    [m(2560, 1440), 1, 'pixel', '提示：本机屏幕（2560×1440，系统缩放 100%）凑不出清晰的整数倍缩放，像素字体可能略糊；选「自动」会换成普通字体。'],
    [m(2560, 1440), 1, 'normal', null],
    [m(1920, 1080), 1, 'pixel', null],
  ] as const)('%j at %s with font %s', (monitor, f, style, hint) => {
    expect(fontAutoHint(monitor, f, style)).toBe(hint);
  });
});

describe('window sizes', () => {
  it.each([
    [m(1920, 1080), 1, 1, m(1044, 610)],
    [m(1366, 768), 1, 1, m(1044, 610)],
    [m(1280, 600), 1, 600 * 0.9 / 610, m(Math.round(1044 * (540 / 610)), 540)],
    [m(1920, 1080), 2, 486 / 610, m(832, 486)],
  ])('login window on %j at scale %s', (monitor, f, scale, size) => {
    const layout = loginWindowLayout(monitor, f);
    expect(layout.scale).toBeCloseTo(scale, 10);
    expect(layout.size).toEqual(size);
  });

  it('fits a windowed layout into the work area minus the frame', () => {
    expect(fitWindowed(m(1536, 864), m(1920, 1040), m(0, 0))).toEqual({ size: m(1536, 864), zoom: 1 });
    const fitted = fitWindowed(m(1920, 1080), m(1920, 1040), m(2, 30));
    expect(fitted.size).toEqual(m(Math.round(1920 * (1010 / 1080)), 1010));
    expect(fitted.zoom).toBeCloseTo(fitted.size.width / 1920);
  });

  it.each([
    [1280, false, 1],
    [1060, false, 1],
    [848, false, 0.8],
    [848, true, 1],
    [0, false, 1],
  ])('narrow window of %s CSS px (login or ball %s) zooms %s', (width, special, zoom) => {
    expect(narrowWindowZoom(width, special)).toBeCloseTo(zoom);
  });
});

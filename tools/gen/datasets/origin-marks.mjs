// Origin marks: the package's pictures under origin_marks_52poke/ with the icon names the
// games catalogue uses, and a small list naming them. Paldea and Z-A have no picture.
import { folderIndex } from '../../images/sprites.mjs';

/** Package name → [icon name of the catalogue, Chinese label]. */
export const ORIGIN_MARKS = {
  'game-boy': ['GB_icon', 'GB标志'],
  pentagon: ['Blue_pentagon', '五边形标志'],
  clover: ['Black_clover', '三叶草标志'],
  'lets-go': ["Let's_Go_icon", "Let's Go标志"],
  galar: ['Galar_icon', '伽勒尔标志'],
  'sinnoh-gen8': ['Sinnoh_icon', '神奥标志'],
  hisui: ['Arceus_icon', '洗翠标志'],
  go: ['GO_icon', 'GO标志'],
};
export const MISSING_ORIGIN_MARKS = ['Paldea_icon', 'Z-A_icon'];

export function originMarks(ctx, env) {
  const marks = folderIndex('misc/origin-marks/home').filter((n) => ORIGIN_MARKS[n]).map((name) => {
    const [icon, zh] = ORIGIN_MARKS[name];
    return {
      key: icon,
      name_zh: ctx.coverage.name('origin marks', icon, zh, icon),
      local: env.images.add(`misc/origin-marks/home/${name}.png`, `origin_marks_52poke/${icon}.png`),
    };
  });
  env.report.note(`origin marks: no picture for ${MISSING_ORIGIN_MARKS.join(', ')} in the sources`);
  return { ...env.meta('pokesprite'), count: marks.length, marks };
}

// Origin marks: the package's pictures under origin_marks_52poke/{name}_icon.png, and a
// small list naming them so the games catalogue can point at a file that exists.
import { folderIndex } from '../../images/sprites.mjs';

const ZH = {
  'game-boy': 'GB标志', pentagon: '五边形标志', clover: '三叶草标志', 'lets-go': "Let's Go标志",
  galar: '伽勒尔标志', 'sinnoh-gen8': '神奥标志', hisui: '洗翠标志', go: 'GO标志',
};

export function originMarks(ctx, env) {
  const marks = folderIndex('misc/origin-marks/home').map((name) => ({
    key: name,
    name_zh: ctx.coverage.name('origin marks', name, ZH[name], name),
    local: env.images.add(`misc/origin-marks/home/${name}.png`, `origin_marks_52poke/${name}_icon.png`),
  }));
  return { ...env.meta('pokesprite'), count: marks.length, marks };
}

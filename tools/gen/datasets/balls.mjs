// The 38 balls: names from PokéAPI (simplified Chinese), the Hisuian ones as the catch
// calculator labels them, pictures from the sprite package.
import { pad3 } from '../../images/sprites.mjs';

/** [sprite name, PokéAPI item identifier, generation, variant, category, fixed Chinese name]. */
export const BALLS = [
  ['poke', 'poke-ball', 1], ['great', 'great-ball', 1], ['ultra', 'ultra-ball', 1], ['master', 'master-ball', 1],
  ['safari', 'safari-ball', 1],
  ['level', 'level-ball', 2], ['lure', 'lure-ball', 2], ['moon', 'moon-ball', 2], ['friend', 'friend-ball', 2],
  ['love', 'love-ball', 2], ['heavy', 'heavy-ball', 2], ['fast', 'fast-ball', 2], ['sport', 'sport-ball', 2],
  ['premier', 'premier-ball', 3], ['repeat', 'repeat-ball', 3], ['timer', 'timer-ball', 3], ['nest', 'nest-ball', 3],
  ['net', 'net-ball', 3], ['dive', 'dive-ball', 3], ['luxury', 'luxury-ball', 3],
  ['heal', 'heal-ball', 4], ['quick', 'quick-ball', 4], ['dusk', 'dusk-ball', 4], ['cherish', 'cherish-ball', 4],
  ['park', 'park-ball', 4],
  ['dream', 'dream-ball', 5],
  ['beast', 'beast-ball', 7],
  ['strange', 'strange-ball', 8, '现代', '精灵球', '奇异球'],
  ['hisuian-poke', 'lapoke-ball', 8, '洗翠', '洗翠球', '精灵球'],
  ['hisuian-great', 'lagreat-ball', 8, '洗翠', '洗翠球', '超级球'],
  ['hisuian-ultra', 'laultra-ball', 8, '洗翠', '洗翠球', '高级球'],
  ['hisuian-heavy', 'laheavy-ball', 8, '洗翠', '洗翠球', '沉重球'],
  ['leaden', 'laleaden-ball', 8, '洗翠', '洗翠球', '超重球'],
  ['gigaton', 'lagigaton-ball', 8, '洗翠', '洗翠球', '巨重球'],
  ['feather', 'lafeather-ball', 8, '洗翠', '洗翠球', '飞羽球'],
  ['wing', 'lawing-ball', 8, '洗翠', '洗翠球', '飞翼球'],
  ['jet', 'lajet-ball', 8, '洗翠', '洗翠球', '飞梭球'],
  ['origin', 'laorigin-ball', 8, '洗翠', '重要', '起源球'],
];

const GEN_ZH = ['', '一', '二', '三', '四', '五', '六', '七', '八', '九'];
export const generationLabel = (n) => `第${GEN_ZH[n]}世代`;

/** Key of a ball: the hex of its display name's UTF-8 bytes. */
export const ballKey = (name) => Buffer.from(name, 'utf8').toString('hex');

const LATEST = { 1: '朱／紫', 2: '朱／紫', 3: '朱／紫', 4: '朱／紫', 5: '朱／紫', 7: '朱／紫', 8: '传说 阿尔宙斯' };

export function balls(ctx, env) {
  const itemId = new Map(ctx.table('items').map((i) => [i.identifier, ctx.int(i.id)]));
  const names = ctx.names('item_names', 'item_id');
  const prose = ctx.groupBy(ctx.table('item_prose'), (r) => ctx.int(r.item_id));
  const list = BALLS.map(([sprite, identifier, gen, variant = '现代', category = '精灵球', fixedZh], i) => {
    const id = itemId.get(identifier);
    const name_zh = fixedZh ?? ctx.zh('balls', names, id, identifier);
    if (fixedZh) ctx.coverage.name('balls', identifier, fixedZh, null);
    const display_name = variant === '洗翠' && ['poke', 'great', 'ultra', 'heavy'].includes(sprite.replace('hisuian-', '')) && sprite.startsWith('hisuian-')
      ? `${name_zh}（洗翠）` : name_zh;
    const key = ballKey(display_name);
    const local_image = env.images.add(`items/ball/${sprite}.png`, `balls/${pad3(i + 1)}_${key}.png`);
    const en = (prose.get(id) ?? []).find((r) => r.local_language_id === '9');
    const description = en ? en.short_effect.replace(/\s+/g, ' ').trim() : '';
    return {
      key,
      name_zh,
      display_name,
      name_en: ctx.en(names, id) || identifier,
      variant,
      first_generation: generationLabel(gen),
      generation_number: gen,
      category,
      local_image,
      latest_version: sprite === 'strange' ? '传说 阿尔宙斯' : (variant === '洗翠' ? '传说 阿尔宙斯' : LATEST[gen]),
      description,
      other_descriptions: [],
    };
  });
  if (list.some((b) => !b.description)) env.report.note('balls: descriptions are the English short effects of PokéAPI (no Chinese item text in the source)');
  return { ...env.meta('pokeapi', 'pokesprite'), count: list.length, balls: list };
}

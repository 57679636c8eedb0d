// Ribbons and marks: the sprite package's pictures under our names, Chinese names from
// our table (English kept and reported where the official Chinese name is not certain).
import { folderIndex, pad3 } from '../../images/sprites.mjs';
import { RIBBON_ZH, EXTRA_RIBBONS, MARKS } from '../tables/ribbons-marks.mjs';
import { generationLabel } from './balls.mjs';

const ACRONYMS = { pokemon: 'Pokémon' };
export const titleCase = (slug) => slug.split('-').map((w) => ACRONYMS[w] ?? (w[0].toUpperCase() + w.slice(1))).join(' ');
/** File-name form of an English name: words joined by "_", only letters, digits and "-". */
export const fileWord = (name) => name.replace(/[^A-Za-z0-9 -]/g, '').trim().replace(/\s+/g, '_');

const CONTEST = /^(cool|beauty|cute|smart|tough)-ribbon|contest|-master-ribbon$|twinkling-star/;
const BATTLE = /champion|battle|tower|master-rank|winning|victory|ability|skillful|expert|training/;

function ribbonCategory(slug) {
  if (/^(coolness|beauty|cuteness|cleverness|toughness)-master/.test(slug) || CONTEST.test(slug)) return '华丽大赛奖章';
  if (BATTLE.test(slug)) return '对战奖章';
  return '纪念奖章';
}

function ribbonGeneration(slug) {
  if (slug.endsWith('-hoenn') || /^(champion|winning|victory|artist|effort|marine|land|sky|country|national|earth|world)-ribbon$/.test(slug)) return 3;
  if (slug.endsWith('-sinnoh') || /^(ability|great-ability|double-ability|multi-ability|pair-ability|world-ability|alert|shock|downcast|careless|relax|snooze|smile|gorgeous|royal|gorgeous-royal|footprint|record|history|legend|red|green|blue|festival|carnival|classic|premier|sinnoh-champion)-ribbon$/.test(slug)) return 4;
  if (/^(kalos-champion|hoenn-champion|contest-memory|battle-memory|training|skillful-battler|expert-battler|best-friends)-ribbon/.test(slug)) return 6;
  if (/^(alola-champion|battle-royal-master|battle-tree-great|battle-tree-master)-ribbon$/.test(slug)) return 7;
  if (/^(galar-champion|tower-master|master-rank|hisui|twinkling-star|coolness-master|beauty-master|cuteness-master|cleverness-master|toughness-master|contest-star)-ribbon$/.test(slug)) return 8;
  if (/^paldea-champion/.test(slug)) return 9;
  return null;
}

export function ribbons(ctx, env) {
  const classic = folderIndex('misc/ribbon').filter((n) => n !== 'gen8');
  const gen8 = folderIndex('misc/ribbon/gen8');
  const base = classic.filter((n) => !n.endsWith('-gold'));
  const slugs = [...base, ...gen8.filter((n) => !base.includes(n)), ...EXTRA_RIBBONS.filter((n) => !base.includes(n) && !gen8.includes(n))];
  const list = slugs.map((slug, i) => {
    const name_en = titleCase(slug);
    const files = [];
    if (classic.includes(slug)) files.push(`misc/ribbon/${slug}.png`);
    if (classic.includes(`${slug}-gold`)) files.push(`misc/ribbon/${slug}-gold.png`);
    if (gen8.includes(slug)) files.push(`misc/ribbon/gen8/${slug}.png`);
    const images = files.map((from, k) => ({ url: '', local: env.images.add(from, `ribbons/${pad3(i + 1)}_${fileWord(name_en)}_${k + 1}.png`) }));
    const gen = ribbonGeneration(slug);
    return {
      name_zh: ctx.coverage.name('ribbons', slug, RIBBON_ZH[slug], name_en),
      name_ja: '',
      name_en,
      category: ribbonCategory(slug),
      first_generation: gen ? generationLabel(gen) : '',
      images,
      descriptions: {},
      locations: {},
      title: '',
      notes: '',
    };
  });
  env.report.note(`ribbons: ${list.length} entries (the sprite package's ${slugs.length - EXTRA_RIBBONS.length} plus ${EXTRA_RIBBONS.join(', ')}); descriptions, locations and titles have no source and are empty`);
  return { ...env.meta('pokesprite', 'carvelle'), count: list.length, ribbons: list };
}

export function marks(ctx, env) {
  const files = folderIndex('misc/mark');
  const list = MARKS.map(([sprite, name_en, zh, gen, probability], i) => ({
    name_zh: ctx.coverage.name('marks', sprite, zh, name_en),
    name_ja: '',
    name_en,
    category: gen === 8 ? '第八世代起' : '第九世代起',
    first_generation: generationLabel(gen),
    images: files.includes(sprite)
      ? [{ url: '', local: env.images.add(`misc/mark/${sprite}.png`, `marks/${pad3(i + 1)}_${fileWord(name_en)}_1.png`) }]
      : [],
    descriptions: {},
    methods: {},
    title: '',
    probability,
    notes: '',
  }));
  return { ...env.meta('pokesprite', 'carvelle'), count: list.length, marks: list };
}

// Facts and invariants of the committed datasets, and their freshness against the sources.
import { describe, it, expect } from 'vitest';
import { readFileSync, existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { FORM_CODES } from './tables/form-codes.mjs';
import { subDexLabel } from '../../pages/src/shared/rules/versions.ts';
import { PACKAGE_DIR } from '../images/sprites.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const DATA = join(ROOT, 'pages/data');
const read = (p) => JSON.parse(readFileSync(join(DATA, p), 'utf8'));
const index = read('pokedex/pokedex_index.json');
const byId = new Map(index.map((s) => [s.id, s]));
const manifest = new Map(JSON.parse(readFileSync(join(ROOT, 'tools/images/manifest.json'), 'utf8')).files);

describe('species index', () => {
  it('holds species 1–1025 in national order, each with a Chinese name and a form', () => {
    expect(index.map((s) => s.id)).toEqual(Array.from({ length: 1025 }, (_, i) => i + 1));
    const bad = index.filter((s) => !/[\u4e00-\u9fff]/.test(s.name_zh) || !s.forms.length || !s.forms.some((f) => f.is_default));
    expect(bad.map((s) => s.id)).toEqual([]);
  });

  it('numbers battle forms with unique ids and keeps cosmetic forms on the species number', () => {
    const ids = index.flatMap((s) => s.forms.filter((f) => f.pokemon_id !== s.id).map((f) => f.pokemon_id));
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids.every((id) => id > 10000)).toBe(true);
    const names = index.flatMap((s) => s.forms.map((f) => f.name));
    expect(new Set(names).size).toBe(names.length);
  });

  it.each([
    [25, '皮卡丘', ['electric'], '电'],
    [6, '喷火龙', ['fire', 'flying'], '火'],
    [1017, '厄诡椪', ['grass'], '草'],
  ])('#%i is %s of type %j', (id, zh, types, firstTypeZh) => {
    const s = byId.get(id);
    expect(s.name_zh).toBe(zh);
    expect(s.types.map((t) => t.name)).toEqual(types);
    expect(s.types[0].name_zh).toBe(firstTypeZh);
  });

  it.each([
    [6, ['charizard-mega-x', 'charizard-mega-y', 'charizard-gmax']],
    [479, ['rotom-heat', 'rotom-wash', 'rotom-frost', 'rotom-fan', 'rotom-mow']],
    [1017, ['ogerpon-wellspring-mask', 'ogerpon-hearthflame-mask', 'ogerpon-cornerstone-mask']],
    [201, ['unown-b', 'unown-exclamation', 'unown-question']],
  ])('#%i lists the forms %j', (id, forms) => {
    const names = byId.get(id).forms.map((f) => f.name);
    for (const f of forms) expect(names).toContain(f);
  });

  it('leaves the image empty where the sprite package has no picture, and fills it where it has one', () => {
    expect(byId.get(1017).images).toEqual({ default: '', shiny: '', sprite: '', female: '', female_shiny: '' });
    expect(byId.get(25).images.sprite).toBe('images/025_pikachu_sprite.png');
    expect(byId.get(25).images.default).toBe('assets/box_sprites/regular/0025.png');
  });

  it.each([[133, 1, '雄 87.5% / 雌 12.5%'], [132, -1, '无性别'], [29, 8, '雄 0% / 雌 100%']])(
    '#%i has gender rate %i (%s)', (id, rate, text) => {
      expect(byId.get(id).gender_rate).toBe(rate);
      expect(byId.get(id).gender_ratio).toBe(text);
    });

  it('resolves every slug of the form code table', () => {
    const names = new Set(index.flatMap((s) => s.forms.map((f) => f.name)));
    expect(Object.keys(FORM_CODES).filter((slug) => !names.has(slug))).toEqual([]);
  });
});

describe('regional dexes', () => {
  const current = read('pokedex/regional_pokedex_52poke.json').pokedexes;
  const legacy = read('pokedex/regional_pokedex_legacy.json').pokedexes;
  it('has every dex key with entries inside the national dex', () => {
    expect(current.map((d) => d.key)).toEqual(['national', 'kanto', 'johto', 'hoenn', 'sinnoh', 'unova', 'kalos_central', 'kalos_coastal', 'kalos_mountain', 'alola', 'galar', 'isle_of_armor', 'crown_tundra', 'hisui', 'paldea', 'kitakami', 'blueberry', 'lumiose']);
    expect(legacy.map((d) => d.key)).toEqual(['johto_gsc', 'hoenn_rse', 'unova_bw', 'alola_sm']);
    for (const d of [...current, ...legacy]) {
      expect(d.entries.length).toBeGreaterThan(0);
      for (const e of d.entries) {
        expect(byId.get(e.pokemon_id)?.name_zh).toBe(e.name_zh);
        expect(e.dex_no).toBeGreaterThanOrEqual(0);
      }
      expect(new Set(d.pokemon_ids).size).toBe(d.pokemon_ids.length);
    }
  });
  it.each([['paldea', 906, 1], ['paldea', 25, 74], ['galar', 810, 1], ['national', 1025, 1025]])(
    'the %s dex number of #%i is %i', (key, id, no) => {
      const d = current.find((x) => x.key === key);
      expect(d.entries.find((e) => e.pokemon_id === id)?.dex_no).toBe(no);
    });
});

describe('one naming', () => {
  it('names every dex as the card rules label it', () => {
    for (const file of ['pokedex/regional_pokedex_52poke.json', 'pokedex/regional_pokedex_legacy.json']) {
      for (const d of read(file).pokedexes) expect([d.key, d.name]).toEqual([d.key, d.key === 'national' ? '全国图鉴' : subDexLabel(d.key)]);
    }
  });

  it('gives every form a Chinese name', () => {
    const forms = index.flatMap((s) => s.forms.filter((f) => !(f.is_default && f.name === s.name_en)).map((f) => [f.name, f.form_zh]));
    expect(forms.filter(([, zh]) => !/[\u4e00-\u9fff！？A-Z]/.test(zh ?? ''))).toEqual([]);
  });

  it.each([
    ['raichu-alola', '阿罗拉的样子'], ['meowth-galar', '伽勒尔的样子'], ['growlithe-hisui', '洗翠的样子'],
    ['tauros-paldea-blaze-breed', '帕底亚的样子（火炽种）'], ['charizard-gmax', '超极巨化'], ['charizard-mega-x', '超级喷火龙Ｘ'],
    ['raichu-mega-y', '超级雷丘Ｙ'], ['pikachu-original-cap', '初始帽子'], ['arceus-fire', '属性：火'],
    ['genesect-douse', '水流卡带'], ['poltchageist-counterfeit', '冒牌货的样子'], ['ogerpon-cornerstone-mask', '础石面具'],
    ['raticate-totem-alola', '霸主（阿罗拉的样子）'], ['alcremie-ruby-cream-berry-sweet', '奶香红钻·野莓糖饰'],
  ])('form %s reads %s', (slug, zh) => {
    expect(index.flatMap((s) => s.forms).find((f) => f.name === slug)?.form_zh).toBe(zh);
  });
});

describe('machines, type chart and distributions', () => {
  const tm = read('pokedex/tm_dex.json').versions;
  const version = (key) => tm.find((v) => v.key === key);
  it.each([
    ['dp', 'HM01', 15], ['dp', 'HM08', 431], ['rb', 'HM05', 148], ['swsh', 'TR00', 14], ['swsh', 'TR99', 776],
    ['bdsp', 'TM93', 15], ['bdsp', 'TM100', 431], ['sv', 'TM001', 36],
  ])('%s %s teaches move %i', (key, code, moveId) => {
    expect(version(key).tms.find((t) => t.code === code)?.moveId).toBe(moveId);
  });

  it('writes no hidden machine past HM08 and none in Brilliant Diamond/Shining Pearl, and marks the gapped list', () => {
    const codes = tm.flatMap((v) => v.tms.map((t) => `${v.key}:${t.code}`));
    expect(codes.filter((c) => /HM(\d+)$/.test(c) && Number(c.match(/HM(\d+)$/)[1]) > 8)).toEqual([]);
    expect(version('bdsp').tms.some((t) => t.code.startsWith('HM'))).toBe(false);
    expect(tm.filter((v) => v.incomplete).map((v) => v.key)).toEqual(['bdsp']);
    const learnsets = read('pokedex/learnsets.json');
    expect(learnsets.machines.dp['15']).toBe('HM01');
    expect(learnsets.machines.bdsp['15']).toBe('TM93');
  });

  it('lists the machines TM, TR, HM, each by number', () => {
    const order = { TM: 0, TR: 1, HM: 2 };
    for (const v of tm) {
      const keys = v.tms.map((t) => [order[t.code.slice(0, 2)], Number(t.code.slice(2))]);
      expect(keys).toEqual([...keys].sort((a, b) => a[0] - b[0] || a[1] - b[1]));
    }
  });

  it('has the current type chart', () => {
    const { types, efficacy } = read('pokedex/type_chart.json');
    expect(types).toHaveLength(18);
    const factor = (a, d) => efficacy[a][d] ?? 1;
    expect([factor('fire', 'grass'), factor('water', 'fire'), factor('normal', 'ghost'), factor('dragon', 'fairy'), factor('steel', 'fairy'), factor('ghost', 'steel')])
      .toEqual([2, 2, 0, 0, 2, 1]);
    expect(types.find((t) => t.key === 'electric').name_zh).toBe('电');
  });

  it('fills distributions only with what the simulator holds', () => {
    const { events, generations } = read('pokedex/events_dex.json');
    expect(events.length).toBeGreaterThan(1000);
    expect(events.map((e) => e.id)).toEqual(events.map((_, i) => i + 1));
    expect(generations.map((g) => g.gen)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(events.every((e) => e.title === '' && e.date === '' && e.ot === '' && e.tid === '' && e.source_url === '')).toBe(true);
    expect(new Set(events.map((e) => e.shiny))).toEqual(new Set(['是', '不定', '否']));
    const koraidon = events.find((e) => e.pokemon_id === 1007 && e.shiny === '是');
    expect(koraidon).toMatchObject({ gen: 9, level: 100, ball: '贵重球', nature: '固执', games: ['朱／紫'], custom_versions: ['sv'] });
    expect(events.filter((e) => e.gen <= 7 && !e.versions_text.startsWith("Let's")).every((e) => e.games.length === 0)).toBe(true);
  });
});

describe('tool and detail datasets', () => {
  it('has the capture rates of the general table', () => {
    const { rates } = read('pokedex/capture_rates.json');
    expect(rates['150']).toBe(3);
    expect(rates['25']).toBe(190);
    expect(Object.keys(rates)).toHaveLength(1025);
  });
  it.each([
    ['lgpe', 153, 25, 152], ['pla', 242, 399, 1], ['bdsp', 493, 493, 494], ['sv', null, 906, 10],
  ])('the %s table has its game\'s species', (game, count, present, absent) => {
    const { rates } = read(`pokedex/${game}_capture_rates_rotomlabs.json`);
    if (count) expect(Object.keys(rates)).toHaveLength(count);
    expect(rates[String(present)]).toBeGreaterThan(0);
    expect(rates[String(absent)]).toBeUndefined();
  });
  it('names the 25 natures in Chinese', () => {
    const natures = Object.values(read('pokedex/pokemon_profiles.json').natures);
    expect(natures).toHaveLength(25);
    expect(natures.every(([zh]) => /[\u4e00-\u9fff]/.test(zh))).toBe(true);
    expect(natures.find((n) => n[1] === 'Adamant')).toEqual(['固执', 'Adamant', 'attack', 'special_attack']);
  });
  it('knows a Scarlet/Violet TM, a Chinese move and a Chinese ability', () => {
    const ls = read('pokedex/learnsets.json');
    expect(ls.machines.sv['36']).toBe('TM001');
    expect(ls.moves['85'].slice(0, 4)).toEqual(['十万伏特', 'Thunderbolt', 'electric', 2]);
    expect(ls.pokemon['25'].sv.L).toContainEqual([36, 85]);
    expect(ls.pokemon['25'].rb.M).toContain(85);
    expect(Object.keys(ls.pokemon['25'])).toEqual(ls.versionGroups.map((g) => g.key));
    expect(read('pokedex/pokemon_profiles.json').abilities['9']).toEqual(['静电', 'Static']);
    const sv = read('pokedex/tm_dex.json').versions.find((v) => v.key === 'sv');
    expect(sv.tms.find((t) => t.code === 'TM001').moveId).toBe(36);
  });
  it('has 38 balls with unique keys and Hisuian display names', () => {
    const { balls } = read('collections/balls_52poke.json');
    expect(balls).toHaveLength(38);
    expect(new Set(balls.map((b) => b.key)).size).toBe(38);
    expect(balls.map((b) => b.display_name)).toContain('精灵球（洗翠）');
    for (const b of balls) expect(b.key).toBe(Buffer.from(b.display_name).toString('hex'));
  });
  it('numbers the marks the way the mark rules expect', () => {
    const { marks } = read('collections/marks_52poke.json');
    const no = (zh) => marks.findIndex((m) => m.name_zh === zh) + 1;
    expect([no('正午之证'), no('浓雾之证'), no('命运之证'), no('偶遇之证'), no('未知之证'), no('淘气之证'), no('不振之证')]).toEqual([1, 12, 13, 16, 17, 18, 45]);
    for (const name of ['捡拾之证', '搭档之证', '美食之证', '最强之证', '头目之证', '大个子之证']) expect(no(name)).toBeGreaterThan(45);
  });
  it('has the 35 fillings, 23 condiments and 151 recipes with Chinese names', () => {
    const fillings = read('picnic/fillings.json');
    const condiments = read('picnic/condiments.json');
    const recipes = read('picnic/sandwiches.json');
    expect([fillings.length, condiments.length, recipes.length]).toEqual([35, 23, 151]);
    const names = new Set([...fillings, ...condiments].map((i) => i.name));
    for (const r of recipes) for (const n of [...r.fillings, ...r.condiments]) expect(names.has(n)).toBe(true);
    expect(condiments.filter((c) => c.herba).map((c) => c.zhName)).toContain('秘传：辣味料');
    expect(recipes.map((r) => r.number)).toEqual(Array.from({ length: 151 }, (_, i) => i + 1));
    expect([...fillings, ...condiments, ...recipes].every((x) => x.image === undefined || x.image === '')).toBe(true);
  });
});

/** Every picture path a dataset names, in the form the pages store it. */
function imagePaths(value, out = new Set()) {
  if (Array.isArray(value)) for (const v of value) imagePaths(v, out);
  else if (value && typeof value === 'object') {
    for (const [k, v] of Object.entries(value)) {
      if (typeof v === 'string' && v && (k === 'local_image' || k === 'local' || k === 'image' || /^(default|shiny|sprite|female|female_shiny)$/.test(k))) out.add(v);
      else imagePaths(v, out);
    }
  }
  return out;
}

describe('images', () => {
  const datasets = ['pokedex/pokedex_index.json', 'collections/balls_52poke.json', 'collections/ribbons_52poke.json', 'collections/marks_52poke.json', 'collections/origin_marks.json', 'pokedex/items_held.json', 'pokedex/items_key.json'];
  it('names only pictures that the copy step brings from the sprite package', () => {
    const missing = [];
    for (const p of datasets) {
      for (const path of imagePaths(read(p))) {
        const asset = path.replace(/^assets\//, '');
        const from = manifest.get(asset);
        if (!from || !existsSync(join(PACKAGE_DIR, from))) missing.push(`${p}: ${path}`);
      }
    }
    expect(missing).toEqual([]);
  });
  it('never names a picture that the asset rules would rename to .webp', () => {
    const renamed = [...imagePaths(index)].filter((p) => /^images\/.*_(default|shiny)\.png$/.test(p) && !p.includes('_female_'));
    expect(renamed).toEqual([]);
  });
});

describe.runIf(existsSync(resolve(ROOT, '../shared/data/pokeapi-csv')))('freshness', () => {
  it('regenerates byte-identical files from the sources', async () => {
    const { generate, MANIFEST_PATH } = await import('./index.mjs');
    const result = generate();
    const stale = [];
    for (const [path, text] of result.files) {
      const committed = existsSync(join(DATA, path)) ? readFileSync(join(DATA, path), 'utf8') : null;
      if (committed !== text) stale.push(path);
    }
    expect(stale).toEqual([]);
    expect(JSON.parse(readFileSync(MANIFEST_PATH, 'utf8')).files).toEqual(result.manifest);
  }, 60_000);
});

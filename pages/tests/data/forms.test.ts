import { homeImageOf, homeVariantCode, indexImageOf, modelVariantCode, withCosmeticForms, FORM_CODES } from '../../src/shared/data/forms';
import type { ModelImage, SpeciesRecord } from '../../src/shared/data/types';

const blank = { default: '', shiny: '', sprite: '', female: '', female_shiny: '' };

function species(id: number, slug: string, extraForms: string[] = []): SpeciesRecord {
  const images = { ...blank, default: `images/${id}_${slug}_default.png`, shiny: `images/${id}_${slug}_shiny.png` };
  return {
    id, name_zh: slug, name_en: slug, types: [{ slot: 1, name: 'fairy', name_zh: '妖精' }], gender_ratio: '', gender_rate: 8,
    has_gender_diff: false, images, game_indices: [], base_stats: {}, weight_kg: 1,
    forms: [
      { pokemon_id: id, name: slug, is_default: true, types: [{ slot: 1, name: 'fairy', name_zh: '妖精' }], images },
      ...extraForms.map((name, i) => ({ pokemon_id: 10000 + i, name, is_default: false, types: [], images: { ...blank } })),
    ],
  };
}

function model(mode: string, code: string, order: number, slug = 'x'): ModelImage {
  return { order, mode, local: `model_assets/images_52poke/0001_${slug}_${order}_model_${mode}.png`, file_page: `File:HOME0001${code}${mode === 'shiny' ? '_s' : ''}.png` };
}

describe('HOME variant codes', () => {
  it.each([
    ['charizard-mega-x', 'charizard', 'MX'],
    ['charizard-mega-y', 'charizard', 'MY'],
    ['venusaur-mega', 'venusaur', 'M'],
    ['venusaur-gmax', 'venusaur', 'GM'],
    ['toxtricity-amped-gmax', 'toxtricity', 'GM'],
    ['urshifu-rapid-strike-gmax', 'urshifu', 'RGM'],
    ['vulpix-alola', 'vulpix', 'A'],
    ['darmanitan-galar-zen', 'darmanitan', 'GZ'],
    ['growlithe-hisui', 'growlithe', 'H'],
    ['wooper-paldea', 'wooper', 'P'],
    ['minior-red-meteor', 'minior', ''],
    ['minior-red', 'minior', 'R'],
    ['floette-eternal', 'floette', 'E'],
    ['rotom-fan', 'rotom', 'FA'],
    ['pikachu', 'pikachu', ''],
    ['maushold-family-of-three', 'maushold', ''],
  ])('%s → %j', (name, slug, code) => {
    expect(homeVariantCode({ name }, slug)).toBe(code);
  });

  it('prefers an explicit home_variant', () => {
    expect(homeVariantCode({ name: 'vulpix-alola', home_variant: 'Z' }, 'vulpix')).toBe('Z');
  });

  it('has the 116 slugs of the form code table', () => {
    expect(Object.keys(FORM_CODES)).toHaveLength(116);
  });

  it.each([
    ['File:HOME0669O.png', 'O'],
    ['File:HOME0669.png', ''],
    ['File:HOME_003M.png', 'M'],
    ['File:HOME0666Pok_s.png', 'POK'],
  ])('reads the code of %s', (file_page, code) => {
    expect(modelVariantCode({ file_page, local: 'x.png' })).toBe(code);
  });
});

describe('cosmetic forms', () => {
  it('replaces the default form of flabebe with the colours that have models, first', () => {
    const models = [model('default', '', 1), model('default', 'O', 2), model('shiny', 'O', 3), model('default', 'B', 4)];
    const result = withCosmeticForms(species(669, 'flabebe'), models);
    expect(result.forms.map((form) => form.name)).toEqual(['flabebe-red', 'flabebe-orange', 'flabebe-blue']);
    const red = result.forms[0];
    expect(red.images.default).toBe('images/669_flabebe_default.png');
    const orange = result.forms[1];
    expect(orange).toMatchObject({ pokemon_id: 669, is_default: false, home_variant: 'O' });
    expect(orange.images.default).toBe('./assets/model_images_52poke/0001_x_2_model_default.png');
    expect(orange.images.shiny).toBe('./assets/model_images_52poke/0001_x_3_model_shiny.png');
    expect(orange.types).toEqual(result.forms[0].types);
  });

  it('appends forms for other species and skips codes without a model', () => {
    const result = withCosmeticForms(species(412, 'burmy'), [model('default', '', 1), model('default', 'S', 2)]);
    expect(result.forms.map((form) => form.name)).toEqual(['burmy', 'burmy-sandy']);
  });

  it('does not duplicate forms that exist by name', () => {
    const result = withCosmeticForms(species(412, 'burmy', ['burmy-sandy']), [model('default', 'S', 2), model('default', 'G', 3)]);
    expect(result.forms.map((form) => form.name)).toEqual(['burmy', 'burmy-sandy', 'burmy-trash']);
  });

  it('takes every alcremie code but the empty one and GM, keys lower-cased', () => {
    const models = [model('default', '', 1), model('default', 'GM', 2), model('default', 'RC', 3), model('default', 'MA', 4)];
    const result = withCosmeticForms(species(869, 'alcremie'), models);
    expect(result.forms.map((form) => form.name)).toEqual(['alcremie', 'alcremie-ma', 'alcremie-rc']);
  });

  it('leaves species outside the table and species without models alone', () => {
    const plain = species(25, 'pikachu');
    expect(withCosmeticForms(plain, [model('default', 'O', 1)])).toBe(plain);
    const burmy = species(412, 'burmy');
    expect(withCosmeticForms(burmy, undefined)).toBe(burmy);
  });
});

describe('form images', () => {
  const models = [model('default', '', 1), model('shiny', '', 2), model('default', 'A', 3), model('female', '', 4)];

  it.each([
    ['A', 'default', 3],
    ['A', 'shiny', 3],
    ['', 'female', 4],
    ['A', 'female_shiny', 3],
    ['', 'shiny', 2],
    ['Q', 'default', 1],
  ] as const)('code %j in mode %s picks image %i', (code, mode, order) => {
    expect(homeImageOf(models, code, mode)).toContain(`_${order}_model_`);
  });

  it('gives nothing without model images', () => {
    expect(homeImageOf([], 'A', 'default')).toBe('');
  });

  it('falls back from a missing index image to default, shiny, sprite', () => {
    const s = species(3, 'venusaur');
    const form = { name: 'venusaur', images: { ...blank, sprite: 'images/003_venusaur_sprite.png' } };
    expect(indexImageOf(s, form, 'shiny')).toBe('./assets/images/003_venusaur_sprite.png');
    const female = { name: 'venusaur-female', images: { ...blank } };
    const withFemale = { images: { ...blank, female: 'images/003_venusaur_female.png' } };
    expect(indexImageOf(withFemale, female, 'default')).toBe('./assets/images/003_venusaur_female.png');
  });
});

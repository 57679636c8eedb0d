import { assetPath, dataPath, safeImageAddress } from '../../src/shared/data/paths';

describe('dataPath', () => {
  it.each([
    ['pokedex/pokedex_index.json', './data/pokedex/pokedex_index.json'],
    ['  pokedex\\tm_dex.json ', './data/pokedex/tm_dex.json'],
    ['/pokedex/x.json', './data/pokedex/x.json'],
    ['data/pokedex/x.json', 'data/pokedex/x.json'],
    ['./data/pokedex/x.json', './data/pokedex/x.json'],
    ['https://example.org/x.json', 'https://example.org/x.json'],
    ['blob:carvelle://app/1234', 'blob:carvelle://app/1234'],
    ['public/data/pokedex/x.json', 'data/pokedex/x.json'],
  ])('%s → %s', (input, expected) => {
    expect(dataPath(input)).toBe(expected);
  });
});

describe('assetPath', () => {
  it.each([
    ['images/001_bulbasaur_default.png', './assets/images/001_bulbasaur_default.webp'],
    ['images/001_bulbasaur_shiny.png', './assets/images/001_bulbasaur_shiny.webp'],
    ['images/003_venusaur_female.png', './assets/images/003_venusaur_female.png'],
    ['images/003_venusaur_female_shiny.png', './assets/images/003_venusaur_female_shiny.png'],
    ['images/025_pikachu_sprite.png', './assets/images/025_pikachu_sprite.png'],
    ['model_assets/images_52poke/0669_flabebe_1_model_default.png', './assets/model_images_52poke/0669_flabebe_1_model_default.png'],
    ['assets/box_sprites/regular/0001.png', './assets/box_sprites/regular/0001.png'],
    ['balls\\001_key.png', './assets/balls/001_key.png'],
    ['/ribbons/001_Champion_Ribbon_1.png', './assets/ribbons/001_Champion_Ribbon_1.png'],
    ['https://media.example.org/a_default.png', 'https://media.example.org/a_default.png'],
    ['', ''],
  ])('%s → %s', (input, expected) => {
    expect(assetPath(input)).toBe(expected);
  });
});

describe('safeImageAddress', () => {
  it.each([
    ['javascript:alert(1)', ''],
    ['JavaScript:alert(1)', ''],
    ['vbscript:x', ''],
    ['file:///etc/passwd', ''],
    ['images/a.png" onerror="alert(1)', ''],
    ["images/a.png' onerror='x", ''],
    ['images/<script>.png', ''],
    ['url(x)', ''],
    ['images\\a.png', ''],
    ['images/a b.png', ''],
    ['images/a\u0000.png', ''],
    ['images/a\n.png', ''],
    ['data:text/html;base64,PHNjcmlwdD4=', ''],
    ['data:image/svg+xml;base64,PHN2Zz4=', ''],
    ['data:image/png;base64,iVBORw0KGgo=', 'data:image/png;base64,iVBORw0KGgo='],
    ['https://example.org/a.png', 'https://example.org/a.png'],
    ['blob:carvelle://app/5d1f', 'blob:carvelle://app/5d1f'],
    ['images/001_bulbasaur_default.png', './assets/images/001_bulbasaur_default.webp'],
  ])('%j → %j', (input, expected) => {
    expect(safeImageAddress(input)).toBe(expected);
  });

  it('refuses values that are not strings', () => {
    expect(safeImageAddress(undefined)).toBe('');
    expect(safeImageAddress({ toString: () => 'images/a.png' })).toBe('');
  });
});

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Learnsets } from '../../shared/data/lazy';
import type { SpeciesRecord } from '../../shared/data/types';
import { formDisplayName } from '../../shared/rules';
import {
  buildEntries, countsOf, defaultState, effectiveSort, filterAndSort, queryWords, regionOfForm, speciesByIdentity, toggleType,
  type FilterContext, type PokedexState,
} from './entries';
import { evolutionTrees, hatchSteps, learnersOf, moveGroups, moveTables, statTier, typeMatchups } from './facts';

const DATA = join(__dirname, '../../../data');
const INDEX: SpeciesRecord[] = JSON.parse(readFileSync(join(DATA, 'pokedex/pokedex_index.json'), 'utf8'));
const CHART = JSON.parse(readFileSync(join(DATA, 'pokedex/type_chart.json'), 'utf8'));
const ENTRIES = buildEntries(INDEX);

const families: Record<number, number[]> = { 172: [172, 25, 26], 25: [172, 25, 26], 26: [172, 25, 26] };
function context(extra: Partial<FilterContext> = {}): FilterContext {
  return {
    dexSpecies: new Map([['paldea', new Set([906, 25, 26, 194, 980])]]),
    dexNumbers: new Map([['paldea', new Map([[906, 1], [25, 74], [26, 75], [194, 40], [980, 41]])]]),
    owned: new Set([25]),
    isFavorite: (key) => key === '26:1',
    family: (id) => families[id] ?? [id],
    ...extra,
  };
}
const state = (patch: Partial<PokedexState> = {}): PokedexState => ({ ...defaultState(), ...patch });
const keys = (list: { key: string }[]) => list.map((e) => e.key);

describe('Pokédex entries', () => {
  it('hold every species once, its counted forms and the regional forms of the others', () => {
    expect(new Set(ENTRIES.filter((e) => e.formIndex === 0).map((e) => e.species.id)).size).toBe(1025);
    const pikachu = ENTRIES.filter((e) => e.species.id === 25).map((e) => e.form.name);
    expect(pikachu).toEqual(['pikachu', 'pikachu-original-cap', 'pikachu-hoenn-cap', 'pikachu-sinnoh-cap', 'pikachu-unova-cap', 'pikachu-kalos-cap', 'pikachu-alola-cap']);
    expect(ENTRIES.filter((e) => e.species.id === 26).map((e) => [e.form.name, e.region, e.formName])).toEqual([['raichu', '', ''], ['raichu-alola', 'alola', '阿罗拉的样子']]);
    // Totem and cap forms are no regional forms; Mega forms get no card of their own.
    expect(ENTRIES.some((e) => e.form.name === 'raticate-totem-alola' || e.form.name === 'charizard-mega-x')).toBe(false);
  });

  it.each([
    ['raichu-alola', 'alola'], ['tauros-paldea-aqua-breed', 'paldea'], ['pikachu-alola-cap', ''], ['marowak-totem', ''], ['meowth-galar', 'galar'],
  ])('form %s has the region word "%s"', (slug, region) => {
    const species = INDEX.find((s) => s.forms.some((f) => f.name === slug))!;
    expect(regionOfForm(species.forms.find((f) => f.name === slug)!, species)).toBe(region);
  });

  it('reads the Chinese form name of the index for the card rules too', () => {
    const pikachu = INDEX.find((s) => s.id === 25)!;
    expect(formDisplayName(pikachu, pikachu.forms.findIndex((f) => f.name === 'pikachu-original-cap'))).toBe('初始帽子');
  });
});

describe('Pokédex filters and sorts', () => {
  const sample = ENTRIES.filter((e) => [906, 25, 26, 194, 980, 172, 1].includes(e.species.id) && [0, 1, 7].includes(e.formIndex));

  it.each([
    ['a species by name widens to its family', { query: '皮卡丘' }, ['25:0', '25:7', '26:0', '26:1', '172:0']],
    ['a number with and without padding', { query: '#0906' }, ['906:0']],
    ['the "#NNN " a picked species writes is dropped', { query: '#025 皮卡丘' }, ['25:0', '25:7', '26:0', '26:1', '172:0']],
    ['a form word searches the entries', { query: 'alola' }, ['26:1']],
    ['a regional dex keeps its species', { region: 'paldea' }, ['25:0', '25:7', '26:0', '26:1', '194:0', '194:1', '906:0', '980:0']],
    ['types must all be the form\'s', { types: ['electric', 'psychic'] }, ['26:1']],
    ['regional forms of one region', { regionalForms: 'paldea' }, ['194:1']],
    ['owned species', { status: 'owned' }, ['25:0', '25:7']],
    ['favourites', { favorites: 'favorite' }, ['26:1']],
    ['generation I', { generation: 1 }, ['1:0', '25:0', '25:7', '26:0', '26:1']],
  ] as [string, Partial<PokedexState>, string[]][])('%s', (_label, patch, expected) => {
    expect(keys(filterAndSort(sample, state(patch), context())).sort()).toEqual([...expected].sort());
  });

  it('sorts by the regional number only with a regional dex; entries without one go last', () => {
    const regional = filterAndSort(sample, state({ sort: 'regional-asc', region: 'paldea' }), context({ dexNumbers: new Map([['paldea', new Map([[906, 1], [194, 40], [25, 74]])]]) }));
    expect(keys(regional)).toEqual(['906:0', '194:0', '194:1', '25:0', '25:7', '26:0', '26:1', '980:0']);
    expect(effectiveSort({ sort: 'regional-asc', region: '' })).toBe('id-asc');
    expect(keys(filterAndSort(sample, state({ sort: 'regional-desc' }), context())).slice(0, 2)).toEqual(['1:0', '25:0']);
  });

  it('sorts by English name, regional forms by their form name', () => {
    const list = filterAndSort(sample.filter((e) => [25, 26].includes(e.species.id)), state({ sort: 'name-asc' }), context());
    expect(keys(list)).toEqual(['25:0', '25:7', '26:0', '26:1']);
  });

  it('keeps at most two types and counts species and regional forms', () => {
    expect(toggleType(toggleType(toggleType([], 'fire'), 'water'), 'grass')).toEqual(['water', 'grass']);
    expect(toggleType(['fire', 'water'], 'fire')).toEqual(['water']);
    expect(countsOf(filterAndSort(sample, state(), context()))).toEqual({ total: 10, species: 8, regional: 2 });
    expect(queryWords('  #0025  Pikachu ')).toEqual(['pikachu']);
    expect(speciesByIdentity(sample, ['nothing-like-this'])).toBeNull();
  });
});

describe('detail facts', () => {
  it.each([
    [20, [5140, 2560, 5100]],
    [5, [1285, 640, 1275]],
  ])('%i egg cycles give the steps of each game group', (cycles, steps) => {
    const rows = hatchSteps(cycles);
    expect(rows.map((r) => r.steps)).toEqual(steps);
    expect(rows.map((r) => r.games)).toEqual(['第七世代及以前', '剑／盾、朱／紫', '晶灿钻石／明亮珍珠']);
    expect(rows[0].text).toBe(`约 ${steps[0]} 步`);
  });

  it.each([[49, 1], [50, 2], [79, 2], [80, 3], [99, 3], [100, 4], [129, 4], [130, 5], [255, 5]])('base stat %i is tier %i', (v, tier) => {
    expect(statTier(v)).toBe(tier);
  });

  it.each([
    [['grass', 'poison'], { '4 倍': [], '2 倍': ['flying', 'fire', 'psychic', 'ice'], '1/2': ['fighting', 'water', 'electric', 'fairy'], '1/4': ['grass'], 无效: [] }],
    [['normal', 'ghost'], { 无效: ['normal', 'fighting', 'ghost'] }],
    [['electric'], { '2 倍': ['ground'], '1/2': ['flying', 'steel', 'electric'] }],
  ] as [string[], Record<string, string[]>][])('types %j take these multipliers', (types, expected) => {
    const groups = Object.fromEntries(typeMatchups(CHART, types).map((g) => [g.label, g.types.map((t) => t.key)]));
    for (const [label, list] of Object.entries(expected)) expect(groups[label] ?? []).toEqual(list);
  });

  it('builds the evolution tree 皮丘 → 皮卡丘 → 雷丘 and branches', () => {
    const profiles = JSON.parse(readFileSync(join(DATA, 'pokedex/pokemon_profiles.json'), 'utf8'));
    const pikachu = evolutionTrees(profiles.evolution[String(profiles.species['25'].chain)].edges);
    expect(pikachu.map((n) => n.speciesId)).toEqual([172]);
    expect(pikachu[0].children.map((n) => n.speciesId)).toEqual([25]);
    expect(pikachu[0].children[0].children.map((n) => [n.speciesId, n.how])).toEqual([[26, '使用雷之石']]);
    const eevee = evolutionTrees(profiles.evolution[String(profiles.species['133'].chain)].edges);
    expect(eevee[0].children.map((n) => n.speciesId)).toEqual([134, 135, 136, 196, 197, 470, 471, 700]);
    expect(evolutionTrees([])).toEqual([]);
  });
});

describe('move tables', () => {
  const data: Learnsets = {
    versionGroups: [{ key: 'rb', label: '红／蓝', gen: 1 }, { key: 'sv', label: '朱／紫', gen: 9 }, { key: 'champions', label: '宝可梦冠军', gen: 9 }],
    moves: {
      85: ['十万伏特', 'Thunderbolt', 'electric', 2, 90, 100, 15], 15: ['居合斩', 'Cut', 'normal', 1, 50, 95, 30],
      14: ['剑舞', 'Swords Dance', 'normal', 0, null, null, 20], 1: ['拍击', 'Pound', 'normal', 1, 40, 100, 35],
    },
    overrides: { rb: { 85: ['electric', 95, 100, 15] } },
    za: {},
    machines: { sv: { 85: 'TM126', 14: 'TM075' }, rb: { 85: 'TM24', 15: 'HM01', 14: 'TM03' } },
    pokemon: { 25: { rb: { L: [[0, 1], [26, 85]], M: [15, 85, 14] }, sv: { M: [85, 14] }, champions: { M: [85] } } },
  };

  it('defaults to the latest group but the champions one', () => {
    expect(moveGroups(data, data.pokemon['25'])).toEqual({ groups: data.versionGroups.map(({ key, label }) => ({ key, label })), initial: 'sv' });
  });

  it('lists levels with "进化" for 0, machines TM before HM by number, with the group\'s older values and split', () => {
    const tables = moveTables(data, data.pokemon['25'].rb as Record<string, unknown>, 'rb');
    expect(tables.map((t) => t.kind)).toEqual(['L', 'M']);
    expect(tables[0].rows.map((r) => [r.first, r.values.nameZh, r.values.power])).toEqual([['进化', '拍击', 40], ['26', '十万伏特', 95]]);
    expect(tables[1].rows.map((r) => r.first)).toEqual(['TM03', 'TM24', 'HM01']);
    // Before generation 4 the category follows the type: electric is special, normal physical.
    expect(tables[1].rows.map((r) => r.values.category)).toEqual([0, 2, 1]);
  });

  it('finds the learners of a move in any group and list', () => {
    expect([...learnersOf(data, 85)]).toEqual([[25, ['rb', 'sv', 'champions']]]);
    expect([...learnersOf(data, 1)]).toEqual([[25, ['rb']]]);
    expect(learnersOf(data, 999).size).toBe(0);
  });
});

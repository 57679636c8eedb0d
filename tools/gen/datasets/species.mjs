// The species and form model every Pokédex dataset is built from: one record per species
// with its battle forms (PokéAPI pokemon rows, ids 10001+) and the cosmetic forms of the
// species whose looks we list, each with the box sprites the package has for it.
import { createRequire } from 'node:module';
import { COSMETIC_FORMS, FORM_CODES } from '../tables/form-codes.mjs';
import { TYPE_KEYS } from '../tables/games.mjs';
import { pad3, pad4 } from '../../images/sprites.mjs';

const require = createRequire(import.meta.url);
export const SPECIES_MAX = 1025;
const STAT_KEYS = { 1: 'hp', 2: 'attack', 3: 'defense', 4: 'special_attack', 5: 'special_defense', 6: 'speed' };

/** Text of the gender split, female share in eighths (−1 genderless). */
export function genderRatioText(rate) {
  if (rate < 0) return '无性别';
  const female = (rate / 8) * 100;
  const fmt = (n) => `${Number.isInteger(n) ? n : n.toFixed(1).replace(/\.0$/, '')}%`;
  return `雄 ${fmt(100 - female)} / 雌 ${fmt(female)}`;
}

/**
 * Forms the sprite package draws under another name: the same look (totems, colour
 * variants of Minior's shell, Power Construct Zygarde, Sinistea's authenticity) or a
 * shared Gigantamax picture. A "female:" name is the package's female picture.
 */
export const SPRITE_ALIASES = {
  'darmanitan-galar-standard': 'darmanitan-galar',
  'calyrex-ice': 'calyrex-ice-rider',
  'calyrex-shadow': 'calyrex-shadow-rider',
  'toxtricity-amped-gmax': 'toxtricity-gmax',
  'toxtricity-low-key-gmax': 'toxtricity-gmax',
  'urshifu-single-strike-gmax': 'urshifu-gmax',
  'sinistea-phony': 'sinistea', 'sinistea-antique': 'sinistea',
  'polteageist-phony': 'polteageist', 'polteageist-antique': 'polteageist',
  'zygarde-10-power-construct': 'zygarde-10', 'zygarde-50-power-construct': 'zygarde',
  'greninja-battle-bond': 'greninja',
  'rockruff-own-tempo': 'rockruff',
  'raticate-totem-alola': 'raticate-alola', 'marowak-totem': 'marowak-alola',
  'mimikyu-totem-disguised': 'mimikyu', 'xerneas-neutral': 'xerneas',
  'meowstic-female': 'female:meowstic', 'indeedee-female': 'female:indeedee', 'basculegion-female': 'female:basculegion',
};

/** Candidate sprite names of a PokéAPI form identifier, most specific first. */
export function spriteCandidates(formIdentifier, pokemonIdentifier, speciesSlug, isDefaultForm) {
  const out = [formIdentifier, pokemonIdentifier];
  if (formIdentifier.endsWith('-sweet')) out.push(formIdentifier.slice(0, -'-sweet'.length));
  for (const id of [formIdentifier, pokemonIdentifier]) {
    if (SPRITE_ALIASES[id]) out.push(SPRITE_ALIASES[id]);
    if (/-totem$/.test(id)) out.push(id.slice(0, -'-totem'.length));
    if (/^minior-[a-z]+-meteor$/.test(id)) out.push('minior');
  }
  if (isDefaultForm) out.push(speciesSlug);
  return [...new Set(out.filter(Boolean))];
}

export function buildSpecies(ctx, images) {
  return ctx.once('species', () => {
    const { table, int } = ctx;
    const typeKey = new Map(table('types').map((t) => [int(t.id), t.identifier]));
    const typeNames = ctx.names('type_names', 'type_id');
    const typeZh = new Map();
    for (const [id, key] of typeKey) {
      if (TYPE_KEYS.includes(key)) typeZh.set(key, ctx.zh('types', typeNames, id, key));
    }
    const speciesNames = ctx.names('pokemon_species_names', 'pokemon_species_id');
    const formNames = ctx.names('pokemon_form_names', 'pokemon_form_id', 'form_name');
    const npmZh = require('pokemon/data/zh-hans.json');
    const typesByPokemon = ctx.groupBy(table('pokemon_types'), (r) => int(r.pokemon_id));
    const formTypes = ctx.groupBy(table('pokemon_form_types'), (r) => int(r.pokemon_form_id));
    const statsByPokemon = ctx.groupBy(table('pokemon_stats'), (r) => int(r.pokemon_id));
    const pokemonBySpecies = ctx.groupBy(table('pokemon'), (r) => int(r.species_id));
    const formsByPokemon = ctx.groupBy(table('pokemon_forms'), (r) => int(r.pokemon_id));
    const versionSlug = new Map(table('versions').map((v) => [int(v.id), v.identifier]));
    const gameIndices = ctx.groupBy(table('pokemon_game_indices'), (r) => int(r.pokemon_id));

    const typesOf = (rows) => (rows ?? [])
      .slice().sort((a, b) => int(a.slot) - int(b.slot))
      .map((r) => { const name = typeKey.get(int(r.type_id)); return { slot: int(r.slot), name, name_zh: typeZh.get(name) ?? name }; });
    const statsOf = (pokemonId) => {
      const o = {};
      for (const k of Object.values(STAT_KEYS)) o[k] = 0;
      for (const r of statsByPokemon.get(pokemonId) ?? []) if (STAT_KEYS[r.stat_id]) o[STAT_KEYS[r.stat_id]] = int(r.base_stat);
      return o;
    };

    const species = [];
    for (const s of table('pokemon_species')) {
      const id = int(s.id);
      if (id < 1 || id > SPECIES_MAX) continue;
      const slug = s.identifier;
      const pzh = speciesNames.get(id)?.get(12);
      const name_zh = ctx.coverage.name('species', `#${id} ${slug}`, pzh || npmZh[id - 1], speciesNames.get(id)?.get(9));
      if (!pzh && npmZh[id - 1]) ctx.coverage.section('species').notes = [...(ctx.coverage.section('species').notes ?? []), `#${id}: Chinese name from the pokemon package`];
      const rows = (pokemonBySpecies.get(id) ?? []).slice().sort((a, b) => int(b.is_default) - int(a.is_default) || int(a.id) - int(b.id));
      const forms = [];
      for (const p of rows) {
        const pid = int(p.id);
        const defaultForm = (formsByPokemon.get(pid) ?? []).find((f) => f.is_default === '1') ?? (formsByPokemon.get(pid) ?? [])[0];
        const form = {
          pokemon_id: pid,
          name: p.identifier,
          is_default: p.is_default === '1',
          form_zh: formZhName(ctx, formNames, defaultForm),
          types: typesOf(typesByPokemon.get(pid)),
          images: images.formImages(id, p.identifier, spriteCandidates(defaultForm?.identifier ?? p.identifier, p.identifier, slug, p.is_default === '1'), pid),
          weight_kg: int(p.weight) / 10,
          height_m: int(p.height) / 10,
          base_stats: statsOf(pid),
          ...(FORM_CODES[p.identifier] !== undefined ? { home_variant: FORM_CODES[p.identifier] } : {}),
        };
        if (!form.form_zh) delete form.form_zh;
        forms.push(form);
      }
      addCosmeticForms(ctx, { id, slug, forms, formsByPokemon, formTypes, typesOf, typeKey, formNames, images });
      const def = forms.find((f) => f.is_default) ?? forms[0];
      const defaultRow = rows.find((r) => r.is_default === '1') ?? rows[0];
      const gender_rate = int(s.gender_rate);
      species.push({
        id,
        name_zh,
        name_en: slug,
        types: def?.types ?? [],
        gender_ratio: genderRatioText(gender_rate),
        gender_rate,
        has_gender_diff: s.has_gender_differences === '1',
        images: images.speciesImages(id, slug, def),
        forms,
        game_indices: [...new Set((gameIndices.get(int(defaultRow?.id)) ?? [])
          .map((g) => int(g.version_id)).sort((a, b) => a - b).map((v) => versionSlug.get(v)))],
        base_stats: def?.base_stats ?? statsOf(0),
        weight_kg: def?.weight_kg ?? 0,
        _species: s,
      });
    }
    return { species, typeZh };
  });
}

function formZhName(ctx, formNames, formRow) {
  if (!formRow || !formRow.form_identifier) return '';
  const id = ctx.int(formRow.id);
  const names = formNames.get(id);
  if (!names) return '';
  return ctx.coverage.name('form names', `${formRow.identifier}`, names.get(12), names.get(9));
}

function addCosmeticForms(ctx, { id, slug, forms, formsByPokemon, formTypes, typesOf, formNames, images }) {
  const cosmetic = COSMETIC_FORMS[slug];
  if (!cosmetic) return;
  const def = forms.find((f) => f.is_default);
  const rows = (formsByPokemon.get(def.pokemon_id) ?? []).slice().sort((a, b) => ctx.int(a.form_order) - ctx.int(b.form_order));
  const listed = cosmetic.forms ? new Map(cosmetic.forms) : null;
  const made = [];
  for (const row of rows) {
    const key = row.form_identifier;
    if (!key || (listed && !listed.has(key))) continue;
    if (!listed && row.is_default === '1') continue;
    if (forms.some((f) => f.name === row.identifier)) continue;
    if (listed && cosmetic.replaceDefault && key === 'red') continue; // the default form is the red flower
    const code = listed ? listed.get(key) : alcremieCode(key);
    const fid = ctx.int(row.id);
    const ownTypes = formTypes.get(fid);
    const form = {
      pokemon_id: id,
      name: row.identifier,
      is_default: false,
      form_zh: formZhName(ctx, formNames, row),
      home_variant: code,
      types: ownTypes ? typesOf(ownTypes) : def.types,
      images: images.formImages(id, row.identifier, spriteCandidates(row.identifier, row.identifier, slug, false), null),
      weight_kg: def.weight_kg,
      height_m: def.height_m,
      base_stats: def.base_stats,
    };
    if (!form.form_zh) delete form.form_zh;
    made.push(form);
  }
  forms.push(...made);
}

/** Alcremie's variants have no fixed letters: the cream and sweet words, upper case (unique per variant). */
export function alcremieCode(key) {
  return key.replace(/-sweet$/, '').toUpperCase();
}

export { pad3, pad4 };

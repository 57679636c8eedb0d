// The species and form model every Pokédex dataset is built from: one record per species
// with its battle forms (PokéAPI pokemon rows, ids 10001+) and the cosmetic forms of the
// species whose looks we list, each with the box sprites the package has for it.
import { createRequire } from 'node:module';
import { COSMETIC_FORMS, FORM_CODES } from '../tables/form-codes.mjs';
import { BORROWED_FORM_NAMES, CORRECTED_FORM_NAMES, OWN_FORM_NAMES, RULE_FORM_NAMES, UNNAMED_FORM_ROWS, ruleFormName } from '../tables/form-names.mjs';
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
          form_zh: formZhName(ctx, formNames, defaultForm, { slug, zh: name_zh }),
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
      addCosmeticForms(ctx, { id, slug, speciesZh: name_zh, forms, formsByPokemon, formTypes, typesOf, typeKey, formNames, images });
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

/** The Chinese name of every PokéAPI form row that has one (simplified Chinese only), by slug. */
function sourceFormNames(ctx, formNames) {
  return ctx.once('form-names-by-slug', () => {
    const out = new Map();
    for (const row of ctx.table('pokemon_forms')) {
      const zh = formNames.get(ctx.int(row.id))?.get(12);
      if (zh) out.set(row.identifier, zh);
    }
    return out;
  });
}

function namesByIdentifier(ctx, table, namesTable, idKey) {
  return ctx.once(`zh-by-identifier:${table}`, () => {
    const names = ctx.names(namesTable, idKey);
    return new Map(ctx.table(table).map((r) => [r.identifier, names.get(ctx.int(r.id))?.get(12) ?? '']));
  });
}

/**
 * A form's Chinese name: a corrected source name, the source's own, then the names our
 * tables make from the form's words, a sibling, an item or ability, or our own wording
 * (those are counted as ours in the report); English only when nothing applies.
 */
function formZhName(ctx, formNames, formRow, species) {
  if (!formRow || !formRow.form_identifier) return '';
  const slug = formRow.identifier;
  if (UNNAMED_FORM_ROWS.includes(slug)) return '';
  const section = 'form names';
  const source = sourceFormNames(ctx, formNames);
  if (CORRECTED_FORM_NAMES[slug]) return ctx.coverage.ours(section, slug, CORRECTED_FORM_NAMES[slug][0], `corrected: ${CORRECTED_FORM_NAMES[slug][1]}`);
  if (source.has(slug)) return ctx.coverage.name(section, slug, source.get(slug), null);
  const named = (s) => CORRECTED_FORM_NAMES[s]?.[0] ?? source.get(s) ?? RULE_FORM_NAMES[s] ?? OWN_FORM_NAMES[s] ?? '';
  if (RULE_FORM_NAMES[slug]) return ctx.coverage.ours(section, slug, RULE_FORM_NAMES[slug], 'the card rules\' default style');
  const items = namesByIdentifier(ctx, 'items', 'item_names', 'item_id');
  const types = namesByIdentifier(ctx, 'types', 'type_names', 'type_id');
  const byRule = ruleFormName(slug, species.slug, {
    speciesZh: species.zh,
    formZh: named,
    itemZh: (identifier) => items.get(identifier) ?? '',
    typeZh: (identifier) => types.get(identifier) ?? '',
  });
  if (byRule) return ctx.coverage.ours(section, slug, byRule, 'form words');
  const borrowed = BORROWED_FORM_NAMES[slug];
  if (borrowed) {
    const abilities = namesByIdentifier(ctx, 'abilities', 'ability_names', 'ability_id');
    let zh = '';
    if (borrowed.form) zh = named(borrowed.form);
    else if (borrowed.item) zh = items.get(borrowed.item) ?? '';
    else if (borrowed.ability) zh = abilities.get(borrowed.ability) ?? '';
    else if (borrowed.pattern) zh = named(borrowed.pattern[0]).replace(borrowed.pattern[1], borrowed.pattern[2]);
    const from = borrowed.form ?? borrowed.item ?? borrowed.ability ?? borrowed.pattern?.[0];
    if (zh) return ctx.coverage.ours(section, slug, zh, `from ${from}`);
  }
  if (OWN_FORM_NAMES[slug]) return ctx.coverage.ours(section, slug, OWN_FORM_NAMES[slug], 'ours');
  return ctx.coverage.name(section, slug, null, formNames.get(ctx.int(formRow.id))?.get(9));
}

function addCosmeticForms(ctx, { id, slug, speciesZh, forms, formsByPokemon, formTypes, typesOf, formNames, images }) {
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
      form_zh: formZhName(ctx, formNames, row, { slug, zh: speciesZh }),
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

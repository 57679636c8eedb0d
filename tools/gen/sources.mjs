// The inputs of the generator and their revisions. `generated_at` of every dataset comes
// from here, never from the clock, so the same inputs give byte-identical files; change
// SOURCE_DATE together with a source revision.
import { resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readFileSync } from 'node:fs';

const here = dirname(fileURLToPath(import.meta.url));
export const ROOT = resolve(here, '../..');
export const SHARED_DATA = resolve(ROOT, '../shared/data');
export const POKEAPI_DIR = resolve(SHARED_DATA, 'pokeapi-csv');
export const PICNIC_DIR = resolve(SHARED_DATA, 'sv-picnic');
export const OUT_DIR = resolve(ROOT, 'pages/data');

const pkgVersion = (name) => JSON.parse(readFileSync(resolve(ROOT, 'node_modules', name, 'package.json'), 'utf8')).version;

export const SOURCE_DATE = '2026-12-31T00:00:00Z';

export function sourceInfo() {
  return {
    pokeapi: { name: 'PokéAPI', url: 'https://github.com/PokeAPI/pokeapi', revision: 'bbef3d99ddfa8277f726414c89b471267aef8a8e', licence: 'BSD-3-Clause' },
    showdown: { name: 'pokemon-showdown', url: 'https://www.npmjs.com/package/pokemon-showdown', revision: pkgVersion('pokemon-showdown'), licence: 'MIT' },
    pokemon: { name: 'pokemon', url: 'https://www.npmjs.com/package/pokemon', revision: pkgVersion('pokemon'), licence: 'MIT' },
    pokesprite: { name: 'pokesprite-images', url: 'https://www.npmjs.com/package/pokesprite-images', revision: pkgVersion('pokesprite-images'), licence: 'MIT' },
    picnic: { name: 'sv-picnic', url: 'a public Scarlet/Violet sandwich simulator data folder', revision: 'ed87eaebf9282e3f87b871ccd2c26f65c9026d14', licence: 'see CREDITS' },
    carvelle: { name: '卡维尔 tables', url: '', revision: '1', licence: 'project' },
  };
}

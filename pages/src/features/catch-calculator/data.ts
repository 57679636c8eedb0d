// The seven capture-rate tables, loaded together once per page life. A failed
// load is not kept, so the next opening of the calculator tries again.

import { fetchJson } from '../../shared/data/fetch';
import { CaptureTables } from './engine';
import { GameId } from './games';

const GENERAL_FILE = 'pokedex/capture_rates.json';
const GAME_FILES: readonly [GameId, string][] = [
  ['lgpe', 'pokedex/lgpe_capture_rates_rotomlabs.json'],
  ['swsh', 'pokedex/swsh_capture_rates_rotomlabs.json'],
  ['bdsp', 'pokedex/bdsp_capture_rates_rotomlabs.json'],
  ['pla', 'pokedex/pla_capture_rates_rotomlabs.json'],
  ['sv', 'pokedex/sv_capture_rates_rotomlabs.json'],
  ['za', 'pokedex/za_capture_rates_rotomlabs.json'],
];

/** The `rates` object of a capture file: integer rates 0–255 by National number; anything else fails the load. */
export function ratesOf(file: unknown, path: string): Record<string, number> {
  const rates = file && typeof file === 'object' ? (file as { rates?: unknown }).rates : undefined;
  if (!rates || typeof rates !== 'object' || Array.isArray(rates)) throw new Error(`${path}：缺少 rates`);
  const out: Record<string, number> = {};
  for (const [key, value] of Object.entries(rates as Record<string, unknown>)) {
    if (typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= 255) out[key] = value;
  }
  return out;
}

type Loader = <T>(path: string) => Promise<T>;

let pending: Promise<CaptureTables> | null = null;

export function loadCaptureTables(load: Loader = fetchJson): Promise<CaptureTables> {
  if (pending) return pending;
  const request = Promise.all([GENERAL_FILE, ...GAME_FILES.map(([, path]) => path)].map((path) => load<unknown>(path).then((file) => ratesOf(file, path))))
    .then(([general, ...games]) => ({
      general,
      byGame: Object.fromEntries(GAME_FILES.map(([game], index) => [game, games[index]])) as CaptureTables['byGame'],
    }));
  pending = request;
  request.catch((error) => {
    if (pending === request) pending = null;
    console.warn('[tool] 捕获度数据读取失败', error);
  });
  return request;
}

/** Tests start from an empty cache. */
export function resetCaptureTables(): void {
  pending = null;
}

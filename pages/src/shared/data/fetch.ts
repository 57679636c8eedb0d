// The two ways every part reads a dataset: soft (fallback on any failure, no
// caching) and cached (one request per path, shared, retried after a failure).
import { dataPath } from './paths';

type Fetcher = (input: string) => Promise<Response>;

let fetcher: Fetcher = (input) => fetch(input);
const cache = new Map<string, Promise<unknown>>();

/** Tests inject their own fetch. */
export function configureFetch(next: Fetcher | null): void {
  fetcher = next ?? ((input) => fetch(input));
  cache.clear();
}

/** Fetches and parses JSON; throws "静态数据读取失败：{status}" on a non-success status. */
export async function fetchJson<T>(path: string): Promise<T> {
  const response = await fetcher(dataPath(path));
  if (!response.ok) throw new Error(`静态数据读取失败：${response.status}`);
  return (await response.json()) as T;
}

/** The parsed dataset, or the fallback on a bad status, a network or a parse error. */
export async function softFetch<T>(path: string, fallback: T): Promise<T> {
  try {
    return await fetchJson<T>(path);
  } catch (error) {
    console.warn(`[data] 读取 ${path} 失败`, error);
    return fallback;
  }
}

/** Like softFetch, but callers of the same path share one request; a failure is forgotten. */
export function cachedFetch<T>(path: string, fallback: T): Promise<T> {
  const key = dataPath(path);
  const existing = cache.get(key);
  if (existing) return existing.then((value) => value as T, () => fallback);
  const request = fetchJson<T>(path);
  cache.set(key, request);
  return request.catch((error) => {
    if (cache.get(key) === request) cache.delete(key);
    console.warn(`[data] 读取 ${path} 失败`, error);
    return fallback;
  });
}

// The picnic datasets, loaded once per page life: fillings, condiments and the
// fixed recipes are needed; the common dishes are optional (without them only
// the common-dish view says so). A failed load is retried on the next opening.

import { fetchJson } from '../../shared/data/fetch';
import { CommonDishes, normalizeCommonDishes } from './dishes';
import { PicnicData, buildPicnicData } from './engine';

export const PICNIC_FILES = {
  fillings: 'picnic/fillings.json',
  condiments: 'picnic/condiments.json',
  recipes: 'picnic/sandwiches.json',
  common: 'picnic/common-dishes.json',
} as const;

export interface PicnicDatasets {
  data: PicnicData;
  /** Null when the common-dish file is missing or unusable. */
  common: CommonDishes | null;
}

type Loader = <T>(path: string) => Promise<T>;

let pending: Promise<PicnicDatasets> | null = null;

export function loadPicnicDatasets(load: Loader = fetchJson): Promise<PicnicDatasets> {
  if (pending) return pending;
  const common = load<unknown>(PICNIC_FILES.common).then(normalizeCommonDishes, (error) => {
    console.warn('[tool] 常用料理数据读取失败', error);
    return null;
  });
  const request = Promise.all([load<unknown>(PICNIC_FILES.fillings), load<unknown>(PICNIC_FILES.condiments), load<unknown>(PICNIC_FILES.recipes), common])
    .then(([fillings, condiments, recipes, dishes]) => {
      const data = buildPicnicData(fillings, condiments, recipes);
      if (!data.fillings.length || !data.condiments.length) throw new Error('野餐数据为空');
      return { data, common: dishes };
    });
  pending = request;
  const forget = () => { if (pending === request) pending = null; };
  request.then((loaded) => { if (!loaded.common) forget(); }, (error) => {
    forget();
    console.warn('[tool] 野餐数据读取失败', error);
  });
  return request;
}

export function resetPicnicDatasets(): void {
  pending = null;
}

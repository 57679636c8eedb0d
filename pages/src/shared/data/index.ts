// The reference data: catalog, fetchers, paths, forms and images, lookups, lazy loaders.
export * from './catalog';
export * from './fetch';
export * from './paths';
export * from './forms';
export * from './lookups';
export * from './loader';
export * from './lazy';
export * from './moves';
export type * from './types';

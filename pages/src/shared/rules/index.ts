// The collection's shared rules: game catalogue, card versions and sub-dexes,
// card identity and completeness, species rules (gender, balls, marks,
// ribbons, images), trainer IDs and the blocked-word check. DOM-free.

export * from './games';
export * from './versions';
export * from './pokemon';
export * from './cards';
export * from './trainer-ids';
export * from './blocked-words';
export type * from './types';

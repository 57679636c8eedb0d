// The one placeholder every view draws where a Pokémon has no picture (species
// 906 and later, newer forms): a tile in the species' type colours with a
// ball-shaped silhouette, the national number and the Chinese name, sized to
// the frame the real box sprite would fill. The tile is the same everywhere,
// so a missing picture reads as "not drawn yet", never as a broken image.
import { escapeAttr, escapeHtml, padSpeciesNumber } from './escape';

/** Frames for box sprites (68 × 56): the pixel size each one draws them at. */
export const PICTURE_FRAMES = {
  half: { width: 34, height: 28 },
  '1x': { width: 68, height: 56 },
  '2x': { width: 136, height: 112 },
  '3x': { width: 204, height: 168 },
} as const;
export type PictureFrame = keyof typeof PICTURE_FRAMES;

/** The type colours of the whole application (the style sheets' `.type-*` use the same). */
export const TYPE_COLOURS: Readonly<Record<string, string>> = {
  normal: '#9a9a7a', fighting: '#c0392b', flying: '#8f7fe0', poison: '#9b4aa0', ground: '#d6b25e', rock: '#b59d3a',
  bug: '#98ae22', ghost: '#6a5590', steel: '#9fa0b8', fire: '#ea6d2c', water: '#5f86e8', grass: '#6cbf4a',
  electric: '#e9c22e', psychic: '#f0577e', ice: '#86cfd0', dragon: '#6c3ef0', dark: '#6b5647', fairy: '#e591a8',
};
const NO_TYPE_COLOUR = '#8a8088';

export interface PlaceholderSubject {
  /** National number (1–1025); 0 or less draws no number. */
  id: number;
  nameZh: string;
  /** Type names in slot order ("grass", or the dataset's `{ name }` records); unknown names draw grey. */
  types?: readonly (string | { name?: string })[];
}

export interface PlaceholderOptions {
  frame?: PictureFrame;
  /** Extra classes, e.g. the feature's own picture class so its layout rules apply. */
  className?: string;
}

function typeColours(types: PlaceholderSubject['types']): [string, string] {
  const names = (types ?? []).map((t) => (typeof t === 'string' ? t : t?.name ?? '')).filter(Boolean);
  const first = TYPE_COLOURS[names[0] ?? ''] ?? NO_TYPE_COLOUR;
  const second = TYPE_COLOURS[names[1] ?? ''] ?? first;
  return [first, second];
}

/**
 * The placeholder tile's markup. The name and number are escaped; the colours
 * and sizes come from fixed tables, so the style attribute carries no input.
 */
export function pokemonPlaceholderHtml(subject: PlaceholderSubject, options: PlaceholderOptions = {}): string {
  const frame = options.frame && PICTURE_FRAMES[options.frame] ? options.frame : '2x';
  const { width, height } = PICTURE_FRAMES[frame];
  const [a, b] = typeColours(subject.types);
  const id = Number.isFinite(subject.id) && subject.id > 0 ? Math.trunc(subject.id) : 0;
  const number = id ? `#${padSpeciesNumber(id)}` : '';
  const name = String(subject.nameZh ?? '').trim();
  const label = `${[number, name].filter(Boolean).join(' ')}（暂无图片）`;
  const size = frame === 'half' ? ' is-tiny' : frame === '1x' ? ' is-small' : '';
  const extra = options.className ? ` ${options.className}` : '';
  return `<span class="pkm-placeholder${size}${escapeAttr(extra)}" role="img" aria-label="${escapeAttr(label)}" title="${escapeAttr(label)}" data-placeholder-frame="${frame}"`
    + ` style="--pkm-a:${a};--pkm-b:${b};--pkm-w:${width}px;--pkm-h:${height}px">`
    + `${number ? `<span class="pkm-placeholder-no">${escapeHtml(number)}</span>` : ''}`
    + `${name ? `<span class="pkm-placeholder-name">${escapeHtml(name)}</span>` : ''}</span>`;
}

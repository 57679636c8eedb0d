// Data and asset paths, and the one gate every image address from stored data
// passes before it reaches the page.

const PASSTHROUGH = /^(?:https?:|data:|blob:)/i;
// Old project folders that addresses written by earlier releases may start with.
const OLD_PROJECT_PREFIX = /^(?:[A-Za-z]:)?(?:\.{0,2}\/)*(?:[^/]*\/)*?(?:public|dist|pokedex-app|carvelle-app|app)\/(?=(?:data|assets|images|images_52poke|model_assets|model_images_52poke|balls|items|ribbons|marks|shiny_icons|fonts|game_covers_52poke|origin_marks_52poke|picnic|trainer_avatars_52poke)\/)/i;

const ASSET_FOLDERS = new Set([
  'balls', 'fonts', 'game_covers_52poke', 'images', 'images_52poke', 'items', 'marks', 'model_images_52poke',
  'origin_marks_52poke', 'picnic', 'ribbons', 'shiny_icons', 'trainer_avatars_52poke',
]);

function cleanPath(path: unknown): string {
  let text = String(path ?? '').trim().replace(/\\/g, '/');
  if (!text || PASSTHROUGH.test(text)) return text;
  text = text.replace(OLD_PROJECT_PREFIX, '');
  return text;
}

function stripLeading(text: string): string {
  return text.replace(/^(?:\.\/)+/, '').replace(/^\/+/, '');
}

/** "pokedex/x.json" → "./data/pokedex/x.json"; web, data and blob addresses stay. */
export function dataPath(path: unknown): string {
  const text = cleanPath(path);
  if (!text || PASSTHROUGH.test(text)) return text;
  if (text.startsWith('./data/')) return text;
  const bare = stripLeading(text);
  if (bare.startsWith('data/')) return text.startsWith('data/') ? text : `./${bare}`;
  return `./data/${bare}`;
}

/** Maps a dataset's image path to the archive's ./assets/ folder. */
export function assetPath(path: unknown): string {
  const text = cleanPath(path);
  if (!text || PASSTHROUGH.test(text)) return text;
  let bare = stripLeading(text).replace(/^model_assets\/images_52poke\//, 'model_images_52poke/');
  if (bare.startsWith('assets/')) bare = `./${bare}`;
  else if (ASSET_FOLDERS.has(bare.split('/')[0])) bare = `./assets/${bare}`;
  else if (text.startsWith('./')) bare = `./${bare}`;
  if (bare.startsWith('./assets/images/')) {
    const file = bare.slice(bare.lastIndexOf('/') + 1);
    if (!file.includes('_female_') && /_(?:default|shiny)\.png$/i.test(file)) bare = bare.replace(/\.png$/i, '.webp');
  }
  return bare;
}

const IMAGE_DATA_URL = /^data:image\/(?:png|gif|jpeg|webp|avif|bmp)[;,]/i;
// Characters that could leave a quoted attribute or a CSS url(), or hide a scheme.
const REFUSED_CHARACTERS = /["'<>()\\\s\u0000-\u001f\u007f]/;

/**
 * An address from stored data made safe for src attributes and CSS url():
 * "" for quotes, angle brackets, parentheses, backslashes, white space or control
 * characters, and for any scheme but http(s), blob and image data URLs.
 */
export function safeImageAddress(value: unknown): string {
  if (typeof value !== 'string') return '';
  const text = value.trim();
  if (!text || REFUSED_CHARACTERS.test(text)) return '';
  const scheme = /^([A-Za-z][A-Za-z0-9+.-]*):/.exec(text);
  if (scheme) {
    const name = scheme[1].toLowerCase();
    if (name === 'http' || name === 'https' || name === 'blob') return text;
    if (name === 'data') return IMAGE_DATA_URL.test(text) ? text : '';
    return '';
  }
  return assetPath(text);
}
